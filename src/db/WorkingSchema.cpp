// Rebuilds the working database RV.mdb: code tables, request tables and
// saved queries. RV.mdb holds nothing that must survive a start.
#include "db/WorkingSchema.h"

#include "db/DbAccess.h"
#include "db/SavedQueries.h"
#include "jet/Database.h"
#include "jet/DatabaseFiles.h"
#include "jet/ExclusiveFileLock.h"
#include "platform/Log.h"
#include "settings/AppSettings.h"

#include <QFile>
#include <QFileInfo>

namespace rv {
namespace {

const QString kProcedure = QStringLiteral("CheckDatabaseRV");

// A code table: name, code column, text column with its size, and the rows
// (code, text) in code order.
struct CodeTable {
  QString name, codeColumn, textColumn;
  int textSize;
  QVector<std::pair<QString, QString>> rows;
};

const QVector<CodeTable>& codeTables() {
  static const QVector<CodeTable> tables = {
      // table          code column      text column  size  rows
      {"C見習印",       "印コード",      "印",        2,    {{"1", "☆"}, {"2", "△"}, {"3", "▲"}}},
      {"C芝ダ障害",     "芝ダ障害コード", "芝ダート",  4,    {{"1", "芝"}, {"2", "ダ"}, {"3", "障害"}}},
      {"C性別",         "性別コード",    "性別",      2,    {{"1", "牡"}, {"2", "牝"}, {"3", "セ"}}},
  };
  return tables;
}

// The seven columns that follow ID in both request tables.
const QString kRequestColumns = QStringLiteral(
    "MODE INTEGER, "
    "年月日 TEXT(8), "
    "レースキー TEXT(8), "
    "式別 TEXT(50), "
    "馬枠 TEXT(50), "
    "金額 INTEGER, "
    "処理日時 DATETIME ); ");

// The error of deleting a file that another program holds open.
constexpr int kPermissionDenied = 70;

// Removes the old RV.mdb. Fails, leaving it as it is, while any program has
// the file open through the engine layer; the exclusive lock keeps others
// out until it is gone.
jet::Error deleteOldFile(const QString& path) {
  if (!QFileInfo::exists(path)) return jet::Error::none();
  jet::ExclusiveFileLock lock;
  QString why;
  switch (lock.tryAcquire(path, &why)) {
    case jet::ExclusiveFileLock::Outcome::InUse:
      return jet::Error::make(kPermissionDenied,
                              QStringLiteral("他のプログラムが使用中のため削除できません (%1)").arg(path));
    case jet::ExclusiveFileLock::Outcome::Failed:
      return jet::Error::make(kPermissionDenied, why + " (" + path + ")");
    case jet::ExclusiveFileLock::Outcome::Locked:
      break;
  }
  if (!jet::removeDatabaseFile(path)) {
    return jet::Error::make(kPermissionDenied, QStringLiteral("削除できません (%1)").arg(path));
  }
  return jet::Error::none();
}

}  // namespace

QStringList workingDatabaseStatements() {
  QStringList s;
  for (const CodeTable& t : codeTables()) {
    s << "CREATE TABLE " + t.name + " " + "(" + t.codeColumn + " TEXT(1), " + t.textColumn + " TEXT(" +
             QString::number(t.textSize) + ")); ";
    s << "CREATE INDEX PrimaryKey ON " + t.name + " (" + t.codeColumn + " ASC) WITH PRIMARY";
    for (const auto& [code, text] : t.rows) {
      s << "INSERT INTO " + t.name + " (" + t.codeColumn + ", " + t.textColumn + " ) VALUES ('" + code +
               "', '" + text + "' )";
    }
  }
  s << "CREATE TABLE PAT通信tbl " + QStringLiteral("(ID COUNTER , ") + kRequestColumns;
  s << QStringLiteral("CREATE INDEX ID ON PAT通信tbl (ID ASC)");
  s << "CREATE TABLE PAT通信tblWK " + QStringLiteral("(ID INTEGER, ") + kRequestColumns;
  s << QStringLiteral("CREATE INDEX ID ON PAT通信tblWK (ID ASC)");
  return s;
}

void CheckDatabaseRV() {
  const QString path = settings().RvMdbPath;

  if (jet::Error err = deleteOldFile(path)) {
    logError(kProcedure, err.number, err.text);
    return;
  }

  bool ok = false;
  DbHandle db = DBOpn(path, ok);
  if (!ok || !db) {
    logError(kProcedure, jet::kObjectNotSet, QStringLiteral("RV.mdb を作成できません (%1)").arg(path));
    return;
  }

  // The whole build is one transaction: one write to disk instead of one
  // per statement. A failure ends the operation with what is written so far.
  db->beginTrans();
  auto fail = [&](const jet::Error& err) {
    db->commitTrans();
    db->close();
    logError(kProcedure, err.number, err.text);
  };

  for (const QString& statement : workingDatabaseStatements()) {
    jet::Error err = db->execute(statement);
    if (err && err.number != jet::kObjectExists) return fail(err);
  }
  for (const SavedQuery& q : workingDatabaseQueries()) {
    jet::Error err = db->createQuery(q.name, q.sql);
    if (err && err.number != jet::kObjectExists) return fail(err);
  }
  db->commitTrans();
  db->close();
}

}  // namespace rv
