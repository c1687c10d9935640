// Timing of INI reads on a big shared VOZA.INI.
//
//   bench_ini_reads [--mb N] [--dir DIR]
//
// Writes a VOZA.INI of about N MB (default 60): the sections this program
// reads at the top and the bottom, between them a big section of another
// program's keys. Then measures, with the file's time set a minute back:
// the first read (the file is read and parsed), many further reads of the
// keys GetIniFile reads, a whole GetIniFile (VOZA.INI and RV.INI), and a
// write through the INI module followed by the GetIniFile reads right after
// it, and the same reads after another program rewrote the file (it is then
// younger than the clock-tick window and is compared by content at each
// read). For comparison it measures what each read cost when every read
// read and split the whole file.
#include "platform/AppState.h"
#include "platform/IniFile.h"
#include "platform/Log.h"
#include "settings/AppSettings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

namespace {

// The reads of GetIniFile on VOZA.INI, in its order.
const char* const kVozaKeys[][2] = {
    {"main", "DBDir"},       {"main", "LzhDir"},          {"main", "UserID"},          {"main", "Passwd"},
    {"FILENAME", "LOGDAT"},  {"FILENAME", "LOGMAX"},      {"PAT", "ID"},               {"PAT", "Password"},
    {"RVMngr", "AutoOdds"},  {"RVMngr", "OddsInterval"},  {"RVMngr", "AutoTyokuzen"},  {"RVMngr", "TyokuzenInterval"},
    {"RVMngr", "AutoBataiju"}, {"RVMngr", "BataijuInterval"}, {"RVMngr", "AutoSeiseki"}, {"RVMngr", "SeisekiInterval"},
    {"RVMngr", "TimePrepare"}, {"RVMngr", "DataBackup"},  {"RVMngr", "SEDAI"},           {"PAT", "Syurui"},
    {"PAT", "INET-ID"},      {"PAT", "P-ARS"},            {"RVPat", "IpatTimeout"},
};

QByteArray bigIni(qint64 bytes) {
  QByteArray out;
  out.reserve(bytes + 4096);
  out += "[main]\r\nDBDir=/data/VOZA\r\nLzhDir=/data/lzh\r\nUserID=user01\r\nRVDir=/opt/rv/\r\n";
  out += "[RVAutoHistory]\r\n";
  for (qint64 i = 0; out.size() < bytes; ++i)
    out += "Race" + QByteArray::number(i) + "=20240512,0101,OddsE1,1,fetched\r\n";
  out += "[FILENAME]\r\nLOGDAT=RV.log\r\nLOGMAX=10000\r\n";
  out += "[RVMngr]\r\nAutoOdds=1\r\nOddsInterval=20\r\nSEDAI=3\r\n";
  out += "[PAT]\r\nID=12345678\r\nSyurui=2\r\n[RVPat]\r\nIpatTimeout=10\r\n";
  return out;
}

// One read as it was made before reads were cached: the whole file read and
// split into lines, the section and key searched line by line.
QByteArray uncachedRead(const QString& path, const QByteArray& section, const QByteArray& key) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QList<QByteArray> lines = f.readAll().split('\n');
  bool in = false;
  for (QByteArray line : lines) {
    line = line.trimmed();
    if (line.startsWith('[')) {
      if (in) break;
      in = line.mid(1, line.indexOf(']') - 1).compare(section, Qt::CaseInsensitive) == 0;
      continue;
    }
    const qsizetype eq = line.indexOf('=');
    if (in && eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) return line.mid(eq + 1).trimmed();
  }
  return {};
}

double ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int mb = 60;
  QString dir = QDir::temp().absoluteFilePath(QStringLiteral("rv-bench-ini"));
  const QStringList args = app.arguments();
  for (int i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == QStringLiteral("--mb")) mb = args[i + 1].toInt();
    if (args[i] == QStringLiteral("--dir")) dir = args[i + 1];
  }
  QDir().mkpath(dir);
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir + QStringLiteral("/config")));
  QDir::setCurrent(dir);
  rv::appState().setInstallFolder(dir + QLatin1Char('/'));
  const QString voza = rv::vozaIniPath();

  {
    QFile f(voza);
    if (!f.open(QIODevice::WriteOnly)) return 1;
    f.write(bigIni(qint64(mb) * 1024 * 1024));
    f.flush();
    f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-60), QFileDevice::FileModificationTime);
  }
  std::printf("VOZA.INI: %.1f MB\n", QFile(voza).size() / 1048576.0);

  QElapsedTimer t;
  t.start();
  const QString first = rv::iniReadString(QStringLiteral("RVPat"), QStringLiteral("IpatTimeout"), QString(), voza);
  std::printf("first read (file read and parsed): %.1f ms -> %s\n", ms(t), qPrintable(first));

  const int rounds = 1000;
  t.restart();
  int n = 0;
  for (int r = 0; r < rounds; ++r)
    for (const auto& k : kVozaKeys) {
      rv::iniReadString(QLatin1String(k[0]), QLatin1String(k[1]), QString(), voza);
      ++n;
    }
  std::printf("%d further reads: %.1f ms, %.2f us per read\n", n, ms(t), ms(t) * 1000 / n);

  t.restart();
  const bool loaded = rv::GetIniFile();
  std::printf("GetIniFile (VOZA.INI and RV.INI): %.2f ms%s\n", ms(t), loaded ? "" : " (failed)");

  t.restart();
  rv::iniWriteString(QStringLiteral("main"), QStringLiteral("RVDir"), dir + QLatin1Char('/'), voza);
  std::printf("one write through the INI module: %.1f ms\n", ms(t));
  t.restart();
  for (const auto& k : kVozaKeys) rv::iniReadString(QLatin1String(k[0]), QLatin1String(k[1]), QString(), voza);
  std::printf("the %zu GetIniFile reads right after that write: %.2f ms\n",
              std::size(kVozaKeys), ms(t));

  {
    QFile f(voza);
    const QByteArray bytes = [&] {
      f.open(QIODevice::ReadOnly);
      return f.readAll();
    }();
    f.close();
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
  }
  t.restart();
  for (const auto& k : kVozaKeys) rv::iniReadString(QLatin1String(k[0]), QLatin1String(k[1]), QString(), voza);
  std::printf("the %zu GetIniFile reads right after another program rewrote the file: %.1f ms\n",
              std::size(kVozaKeys), ms(t));

  t.restart();
  const QByteArray old = uncachedRead(voza, "RVPat", "IpatTimeout");
  const double one = ms(t);
  std::printf("for comparison, one read as before (whole file read and split): %.1f ms -> %s; "
              "%zu such reads: about %.1f s\n",
              one, old.constData(), std::size(kVozaKeys), one * std::size(kVozaKeys) / 1000);
  QFile::remove(voza);
  return 0;
}
