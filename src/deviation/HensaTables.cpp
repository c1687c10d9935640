// Creation and upgrade of the deviation database's tables. The statements
// are Jet SQL run through the engine layer on RVHensaD.mdb itself.
#include "deviation/HensaTables.h"

#include "db/DbAccess.h"
#include "deviation/HensaIndices.h"
#include "settings/AppSettings.h"

#include <QStringList>

namespace rv {

namespace {

const QString kResultKey = QStringLiteral("競走成績キー");

bool s_pastRestructured = false;

QString createStatsTableSql(const HensaIndex& ix) {
  const QString& p = ix.statPrefix;
  return QStringLiteral("CREATE TABLE ") + ix.statsTable() + QStringLiteral(" ") +
         QStringLiteral("(レースキー TEXT(8), %1平均 SINGLE, %1標準偏差 SINGLE, %1分散 SINGLE, "
                        "%1最大 SINGLE, %1最小 SINGLE, ")
             .arg(p) +
         QStringLiteral("CONSTRAINT PrimaryKey PRIMARY KEY (レースキー));");
}

QString createScoreTableSql(const QString& table, const QString& scoreColumn) {
  return QStringLiteral("CREATE TABLE ") + table + QStringLiteral(" ") +
         QStringLiteral("(レースキー TEXT(8), 馬番 TEXT(2), 競走成績キー TEXT(16), ") + scoreColumn +
         QStringLiteral(" SINGLE, ") + QStringLiteral("CONSTRAINT PrimaryKey PRIMARY KEY (レースキー, 馬番));");
}

QString createResultKeyIndexSql(const QString& table) {
  return QStringLiteral("CREATE INDEX 競走成績キー ") + QStringLiteral("ON ") + table +
         QStringLiteral(" (競走成績キー ASC)");
}

struct ScoreTable {
  QString name;
  QString scoreColumn;
  bool past;
};

// The eight score tables in the order they are created and checked.
QVector<ScoreTable> scoreTables() {
  QVector<ScoreTable> out;
  for (const HensaIndex& ix : hensaIndicesTableOrder()) {
    out.push_back({ix.scoreTable(), ix.scoreColumn, false});
    out.push_back({ix.pastScoreTable(), ix.scoreColumn, true});
  }
  return out;
}

// Whether `table` has a column `field`, read from an empty selection of it.
bool tableHasField(jet::Database& db, const QString& table, const QString& field, jet::Error& err) {
  auto rs = db.openRecordset(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE False"),
                             jet::RecordsetType::Snapshot, err);
  if (!rs) return false;
  const bool has = rs->fieldIndex(field) >= 0;
  rs->close();
  return has;
}

}  // namespace

bool pastHensaTablesRestructured() { return s_pastRestructured; }
void resetPastHensaTablesRestructured() { s_pastRestructured = false; }

HensaTablesResult CreateHensaTables() {
  HensaTablesResult result;
  bool ok = false;
  jet::Error failure;
  DbHandle db = DBOpn(settings().HensaMdbPath, ok, false, QString(), &failure);
  if (!ok || !db) {
    result.error = openFailure(settings().HensaMdbPath, failure);
    return result;
  }

  // Missing tables, in a fixed order: the statistics tables, then each
  // index's current and past score tables.
  for (const HensaIndex& ix : hensaIndicesTableOrder()) {
    if (TBChk(*db, ix.statsTable()) != 0) continue;
    if (jet::Error e = db->execute(createStatsTableSql(ix)); e) {
      result.error = e;
      db->close();
      return result;
    }
  }
  for (const ScoreTable& t : scoreTables()) {
    if (TBChk(*db, t.name) != 0) continue;
    jet::Error e = db->execute(createScoreTableSql(t.name, t.scoreColumn));
    if (!e) e = db->execute(createResultKeyIndexSql(t.name));
    if (e) {
      result.error = e;
      db->close();
      return result;
    }
  }

  // Older layout: score tables without 競走成績キー. A failing statement is
  // skipped; what the earlier ones did stays done.
  for (const ScoreTable& t : scoreTables()) {
    jet::Error err;
    if (tableHasField(*db, t.name, kResultKey, err)) {
      // A past run that ended the program between taking the index away and
      // building it again left the table without it; "exists" is the usual
      // answer and is ignored.
      db->execute(createResultKeyIndexSql(t.name));
      continue;
    }
    if (err) continue;
    if (!t.past) db->execute(QStringLiteral("DELETE * FROM ") + t.name);
    const jet::Error added = db->execute(QStringLiteral("ALTER TABLE ") + t.name +
                                         QStringLiteral(" ADD COLUMN 競走成績キー TEXT(16)"));
    db->execute(createResultKeyIndexSql(t.name));
    if (!added && t.past) result.pastRestructured = true;
  }

  db->close();
  if (result.pastRestructured) s_pastRestructured = true;
  return result;
}

}  // namespace rv
