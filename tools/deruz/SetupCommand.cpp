// No arguments: the first-time set-up of the data manager. When VOZA.INI
// names no database folder, it makes a database folder and a data storage
// folder under $HOME/VOZA, creates demo data in the database folder and
// only then writes DBDir and LzhDir, so that VOZA.INI never points at a
// folder without databases.
#include "Commands.h"

#include "Schema.h"

#include "platform/IniFile.h"
#include "settings/AppSettings.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <ctime>

namespace deruz {

int runSetup(ProgressSink& progress) {
  const QString ini = rv::vozaIniPath();
  const QString dbDir =
      rv::iniReadString(QStringLiteral("main"), QStringLiteral("DBDir"), QString(), ini).trimmed();
  if (!dbDir.isEmpty()) {
    const QString lzhDir =
        rv::iniReadString(QStringLiteral("main"), QStringLiteral("LzhDir"), QString(), ini).trimmed();
    std::printf("DeRuz: the folders are set: database folder %s, data storage folder %s\n",
                dbDir.toStdString().c_str(), lzhDir.toStdString().c_str());
    return 0;
  }
  const QString home = QDir::homePath();
  const QString newDbDir = home + QStringLiteral("/VOZA/DB/");
  const QString newLzhDir = home + QStringLiteral("/VOZA/LZH/");
  if (!QDir().mkpath(newDbDir) || !QDir().mkpath(newLzhDir)) {
    std::fprintf(stderr, "DeRuz: cannot create the folders under %s/VOZA\n", home.toStdString().c_str());
    return 1;
  }
  // Demo data unless a complete set of files is already there.
  int present = 0;
  for (VozaFile f : {VozaFile::This, VozaFile::Data, VozaFile::Code})
    present += QFileInfo::exists(newDbDir + QLatin1String(fileName(f))) ? 1 : 0;
  if (present != 3) {
    InitOptions o;
    o.dir = newDbDir.toStdString();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    o.today = dayFromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    o.progress = &progress;
    if (const int rc = runInit(o); rc != 0) return rc;
  }
  if (!rv::iniWriteString(QStringLiteral("main"), QStringLiteral("DBDir"), newDbDir, ini) ||
      !rv::iniWriteString(QStringLiteral("main"), QStringLiteral("LzhDir"), newLzhDir, ini)) {
    std::fprintf(stderr, "DeRuz: cannot write %s\n", ini.toStdString().c_str());
    return 1;
  }
  std::printf("DeRuz: set-up done: DBDir=%s, LzhDir=%s (%s)\n", newDbDir.toStdString().c_str(),
              newLzhDir.toStdString().c_str(), ini.toStdString().c_str());
  return 0;
}

}  // namespace deruz
