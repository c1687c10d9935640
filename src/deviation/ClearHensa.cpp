// ClearHensa: moves the scores of finished races out of the current-week
// tables, run on RV.mdb where the deviation tables are links.
#include "deviation/ClearHensa.h"

#include "db/DbAccess.h"
#include "deviation/HensaIndices.h"
#include "platform/KillPoint.h"
#include "platform/Log.h"
#include "settings/AppSettings.h"

namespace rv {

namespace {

const QString kSource = QStringLiteral("ClearHensa");

// Only the group whose T番組データ key is Null passes the HAVING. So the result has one row when some
// IDM score row's race has left the program, and no row at all otherwise; the caller tests eof,
// not the count.
const QString kProbe = QStringLiteral(
    "SELECT Count(偏差値（ＩＤＭ）.レースキー) AS レースキーのカウント "
    "FROM 偏差値（ＩＤＭ） LEFT JOIN T番組データ ON 偏差値（ＩＤＭ）.レースキー = T番組データ.レースキー "
    "GROUP BY T番組データ.レースキー "
    "HAVING (((T番組データ.レースキー) Is Null))");

// Copies every row of the index's current score table whose race is no longer in T番組データ into its
// past table. The past table must accept all columns that t.* selects.
QString copyToPastSql(const HensaIndex& ix) {
  const QString t = ix.scoreTable();
  return QStringLiteral("INSERT INTO ") + ix.pastScoreTable() + QStringLiteral(" ") +
         QStringLiteral("SELECT ") + t + QStringLiteral(".* ") + QStringLiteral("FROM ") + t +
         QStringLiteral(" ") + QStringLiteral("LEFT JOIN T番組データ ON ") + t +
         QStringLiteral(".レースキー = T番組データ.レースキー ") +
         QStringLiteral("WHERE T番組データ.レースキー IS NULL");
}

// Uses the same join and condition as the copy, so inside the transaction it removes exactly the
// rows just copied.
QString deleteGoneSql(const HensaIndex& ix) {
  const QString t = ix.scoreTable();
  return QStringLiteral("DELETE ") + t + QStringLiteral(".*, T番組データ.レースキー, * ") +
         QStringLiteral("FROM ") + t + QStringLiteral(" LEFT JOIN T番組データ ON ") + t +
         QStringLiteral(".レースキー = T番組データ.レースキー ") +
         QStringLiteral("WHERE T番組データ.レースキー IS NULL");
}

// Returns false just as the nothing-to-move case does, so a caller tells the two apart only by
// `failure`, which is set here and not on an empty probe.
bool fail(jet::Database* db, const jet::Error& e, jet::Error* failure) {
  logError(kSource, e.number, e.text);
  if (failure) *failure = e;
  if (db) db->close();  // an open transaction is rolled back with it
  return false;
}

// Every table the move names: the four score tables, their past tables and
// the race table. They are links, whose source files must be attached
// before the transaction begins.
QStringList tablesOfTheMove() {
  // One race table plus a score table and a past table per index: nine names.
  QStringList names{QStringLiteral("T番組データ")};
  for (const HensaIndex& ix : hensaIndicesRunOrder()) names << ix.scoreTable() << ix.pastScoreTable();
  return names;
}

}  // namespace

bool ClearHensa(const std::function<bool()>& beforeCommit, jet::Error* failure) {
  bool ok = false;
  DbHandle db = DBOpn(settings().RvMdbPath, ok);
  if (!ok || !db) return fail(nullptr, jet::Error::make(jet::kObjectNotSet, QStringLiteral("RV.mdb could not be opened")), failure);

  {
    RsHandle rs = TBOpr(*db, kProbe, ok);
    if (!ok || !rs) return fail(db.get(), jet::Error::make(jet::kObjectNotSet, QStringLiteral("probe failed")), failure);
    const bool gone = !rs->eof();
    rs->close();
    // Nothing to move: the database is closed, `failure` stays unset, and no table is attached or
    // changed.
    if (!gone) {
      db->close();
      return false;
    }
  }

  if (const jet::Error e = db->attachLinks(tablesOfTheMove()); e) return fail(db.get(), e, failure);
  if (const jet::Error e = db->beginTrans(); e) return fail(db.get(), e, failure);
  for (const HensaIndex& ix : hensaIndicesRunOrder()) {
    if (const jet::Error e = db->execute(copyToPastSql(ix)); e) return fail(db.get(), e, failure);
  }
  // All four copies come before any deletion, and both halves share one transaction, so a process
  // ended at this point leaves no row moved.
  killPoint("ClearHensa.copied");
  for (const HensaIndex& ix : hensaIndicesRunOrder()) {
    if (const jet::Error e = db->execute(deleteGoneSql(ix)); e) return fail(db.get(), e, failure);
  }
  // A false answer rolls everything back through fail, which closes the database while the
  // transaction is still open.
  if (beforeCommit && !beforeCommit())
    return fail(db.get(), jet::Error::make(jet::kGeneral, QStringLiteral("the move was not committed")), failure);
  if (const jet::Error e = db->commitTrans(); e) return fail(db.get(), e, failure);
  db->close();
  return true;
}

}  // namespace rv
