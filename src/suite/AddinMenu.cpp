// Entries of the add-in drop-down and the start of an add-in.
#include "suite/AddinMenu.h"

#include "db/DbAccess.h"
#include "jet/TextConvert.h"
#include "platform/FieldRecord.h"
#include "platform/Log.h"
#include "platform/Process.h"

namespace rv {

namespace {

// The menu read and the start of a picked add-in log under different source names.
const QString kMenuSource = QStringLiteral("LoadAddinMenu");
const QString kStartSource = QStringLiteral("tlbSub_ButtonMenuClick");
constexpr int kObjectNotSet = 91;

}  // namespace

// Opens the working database and reads the add-in table in 名称 order, keeping each row's ソフトID, 名称
// and trimmed パス. Any failure, including a failed step to the next row, logs and returns nothing
// rather than a partial list.
std::optional<QVector<AddinMenuEntry>> readAddinMenuEntries(const QString& rvMdbPath) {
  bool ok = false;
  DbHandle db = DBOpn(rvMdbPath, ok, true);
  if (!ok || !db) {
    logError(kMenuSource, kObjectNotSet, QStringLiteral("データベースを開けません。(") + rvMdbPath + QLatin1Char(')'));
    return std::nullopt;
  }
  RsHandle rs = TBOpn(*db, QStringLiteral("SELECT * FROM Sアドイン管理 ORDER BY 名称"), ok);
  if (!ok || !rs) {
    logError(kMenuSource, kObjectNotSet, QStringLiteral("Sアドイン管理を読めません"));
    return std::nullopt;
  }
  QVector<AddinMenuEntry> entries;
  while (!rs->eof()) {
    FieldRecord row;
    TBTak(row, *rs);
    entries.push_back({row.Value(QStringLiteral("ソフトID")), row.Value(QStringLiteral("名称")),
                       jet::trim(row.Value(QStringLiteral("パス")))});
    if (const jet::Error err = rs->moveNext()) {
      logError(kMenuSource, err.number, err.text);
      return std::nullopt;
    }
  }
  return entries;
}

// Both parts are trimmed first. A path counts as already quoted only when it starts and ends with
// a double quote and has none in between, so "C:\a b\x.exe" in quotes is kept as it is, while "a"
// "b" goes through quoteCommandWord. Empty options leave the program word alone, with no trailing
// blank.
QString addinCommandLine(const QString& path, const QString& options) {
  const QString program = jet::trim(path);
  const QString rest = jet::trim(options);
  // The path is one word even when a folder name has blanks; a path stored
  // in quotes already is that word as it is. The options are handed on as
  // written.
  const bool quoted = program.size() >= 2 && program.startsWith(QLatin1Char('"')) &&
                      program.endsWith(QLatin1Char('"')) && !program.mid(1, program.size() - 2).contains(QLatin1Char('"'));
  const QString word = quoted ? program : quoteCommandWord(program);
  return rest.isEmpty() ? word : word + QLatin1Char(' ') + rest;
}

qint64 startAddin(const QString& rvMdbPath, const QString& key) {
  bool ok = false;
  DbHandle db = DBOpn(rvMdbPath, ok, true);
  if (!ok || !db) {
    logError(kStartSource, kObjectNotSet, QStringLiteral("データベースを開けません。(") + rvMdbPath + QLatin1Char(')'));
    return 0;
  }
  // The key is passed through jet::sqlQuote before it joins the statement, and only the first
  // matching row is used.
  RsHandle rs = TBOpn(*db, QStringLiteral("SELECT * FROM Sアドイン管理 WHERE ソフトID = ") + jet::sqlQuote(key), ok);
  if (!ok || !rs) {
    logError(kStartSource, kObjectNotSet, QStringLiteral("Sアドイン管理を読めません"));
    return 0;
  }
  // An unknown key returns 0 without a log entry.
  if (rs->eof()) return 0;
  FieldRecord row;
  TBTak(row, *rs);
  const QString path = row.Value(QStringLiteral("パス"));
  const QString commandLine = addinCommandLine(path, row.Value(QStringLiteral("起動オプション")));
  // A blank path is logged with error number 53 and starts nothing, even though the command line
  // above was already built.
  if (jet::trim(path).isEmpty()) {
    logError(kStartSource, 53, QStringLiteral("アドインのプログラムがありません [") + key + QLatin1Char(']'));
    return 0;
  }
  // A pid of 0 means the start failed; it is logged and returned as is.
  const qint64 pid = StartProgram(commandLine, kShowNormal);
  if (pid == 0)
    logError(kStartSource, 53, QStringLiteral("アドインを起動できません [") + key + QStringLiteral("][") + commandLine +
                                   QLatin1Char(']'));
  return pid;
}

}  // namespace rv
