// CalcHensaKako: the full recomputation of the past deviation statistics and
// scores, with the compaction of the emptied deviation database in between.
#include "deviation/CalcHensaKako.h"

#include "db/Compaction.h"
#include "db/DbAccess.h"
#include "deviation/HensaIndices.h"
#include "deviation/IndexValueCheck.h"
#include "deviation/PastRunRecord.h"
#include "platform/KillPoint.h"
#include "platform/Log.h"
#include "platform/Prompter.h"
#include "settings/AppSettings.h"
#include "platform/AppState.h"

#include <QFileInfo>
#include <QStringList>

namespace rv {

namespace {

const QString kSource = QStringLiteral("CalcHensaKako");

QStringList deleteStatements() {
  QStringList out;
  for (const HensaIndex& ix : hensaIndicesTableOrder()) out << QStringLiteral("DELETE * FROM ") + ix.statsTable();
  for (const HensaIndex& ix : hensaIndicesTableOrder()) out << QStringLiteral("DELETE * FROM ") + ix.pastScoreTable();
  return out;
}

// The eight steps: statistics first, because the past score queries read
// the statistics tables.
QStringList computeStatements() {
  QStringList stats;
  QStringList scores;
  for (const HensaIndex& ix : hensaIndicesRunOrder()) {
    stats << QStringLiteral("INSERT INTO ") + ix.statsTable() + QStringLiteral(" SELECT ") + ix.pastStatsQuery() +
                 QStringLiteral(".* FROM ") + ix.pastStatsQuery();
    scores << QStringLiteral("INSERT INTO ") + ix.pastScoreTable() + QStringLiteral(" SELECT ") +
                  ix.pastScoreQuery() + QStringLiteral(".* FROM ") + ix.pastScoreQuery() + QStringLiteral(";");
  }
  return stats + scores;
}

// The result-key indexes of the four past score tables are taken away while
// the tables are emptied and refilled and built again afterwards: one sorted
// index build costs a fraction of a million inserts into an index whose keys
// arrive in random order. The guard builds them again on every way out; a
// run that never got there (the program ended) leaves them to
// CreateHensaTables at the next start.
class ResultKeyIndexesSuspended {
 public:
  ResultKeyIndexesSuspended() { run(QStringLiteral("DROP INDEX 競走成績キー ON %1")); }
  ~ResultKeyIndexesSuspended() {
    if (!m_dismissed) run(QStringLiteral("CREATE INDEX 競走成績キー ON %1 (競走成績キー ASC)"));
  }
  // For a run that ends the program: nothing more is done to the files.
  void dismiss() { m_dismissed = true; }

 private:
  // Runs `pattern` for each past score table on RVHensaD.mdb itself; an
  // index that is already gone or already there is no failure.
  static void run(const QString& pattern) {
    bool ok = false;
    DbHandle db = DBOpn(settings().HensaMdbPath, ok);
    if (!ok || !db) return;
    for (const HensaIndex& ix : hensaIndicesTableOrder()) db->execute(pattern.arg(ix.pastScoreTable()));
    db->close();
  }
  bool m_dismissed = false;
};

HensaKakoOutcome fail(jet::Database* db, const jet::Error& e) {
  logError(kSource, e.number, e.text);
  if (db) db->close();
  return HensaKakoOutcome::Failed;
}

DbHandle openRv(jet::Error& err) {
  bool ok = false;
  DbHandle db = DBOpn(settings().RvMdbPath, ok);
  if (!ok || !db) {
    err = jet::Error::make(jet::kObjectNotSet, QStringLiteral("RV.mdb could not be opened"));
    return nullptr;
  }
  return db;
}

}  // namespace

HensaKakoOutcome CalcHensaKako() {
  jet::Error err;
  DbHandle db = openRv(err);
  if (!db) return fail(nullptr, err);

  // On disk before anything is deleted: a run that does not reach its end
  // is never taken for a finished one (see PastRunRecord.h).
  QString recordError;
  if (!writePastRunRecord(recordError))
    return fail(db.get(), jet::Error::make(jet::kPathFileAccess,
                                           QStringLiteral("過去分偏差値計算の記録を書き込めません: ") + recordError));

  prompter().status(QStringLiteral("一旦、過去分の偏差値データを削除します。"));
  ResultKeyIndexesSuspended indexes;
  for (const QString& sql : deleteStatements()) {
    if (const jet::Error e = db->execute(sql); e) return fail(db.get(), e);
  }
  killPoint("CalcHensaKako.deleted");

  // RV.mdb reaches RVHensaD.mdb through its links; it is closed while the
  // deviation database is compacted so that no handle of this process keeps
  // the file open during the swap.
  db->close();
  db.reset();
  const QString hensaPath = QFileInfo(settings().HensaMdbPath).absoluteFilePath();
  prompter().status(QStringLiteral("偏差値データのデータベースの最適化中です（") + hensaPath +
                    QStringLiteral("）。しばらくお待ちください"));
  if (!DBComp(hensaPath)) {
    showMessage(QStringLiteral("データベースの最適化中にエラーが発生しました。(RVHensaD.mdb)") + QLatin1Char('\n') +
                    QStringLiteral("システムを終了します。"),
                MsgIcon::Error, MsgButtons::Ok, 0,
                kAppTitle + QStringLiteral(" - データベース最適化") + QStringLiteral("（") + hensaPath +
                    QStringLiteral("）"));
    logError(QStringLiteral("Main"), jet::kGeneral,
             QStringLiteral("データベース最適化失敗（RVHensaD.mdb）のため異常終了しました。"));
    indexes.dismiss();
    return HensaKakoOutcome::EndProgram;
  }

  db = openRv(err);
  if (!db) return fail(nullptr, err);
  const QStringList steps = computeStatements();
  for (int i = 0; i < steps.size(); ++i) {
    prompter().status(QStringLiteral("偏差値（過去分）一括計算中です。しばらくお待ちください。(%1/%2)")
                          .arg(i + 1)
                          .arg(steps.size()));
    if (const jet::Error e = db->execute(steps[i]); e) return fail(db.get(), e);
    killPoint(QStringLiteral("CalcHensaKako.step%1").arg(i + 1).toUtf8().constData());
  }
  // Past index values that are no number were left out as Nulls; one entry
  // tells how many.
  const auto& all = hensaIndicesRunOrder();
  logNonNumericIndexValues(*db, QStringLiteral("D"), QVector<HensaIndex>(all.begin(), all.end()), kSource);
  db->close();
  if (!removePastRunRecord())
    logError(kSource, jet::kPathFileAccess, QStringLiteral("過去分偏差値計算の記録を削除できません: ") + pastRunRecordPath());
  return HensaKakoOutcome::Done;
}

}  // namespace rv
