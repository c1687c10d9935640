// Keeping the user's annotations through an update (see LocalAnnotations.h).
#include "accessimport/LocalAnnotations.h"

#include "accessimport/AccessFile.h"
#include "accessimport/TableCopy.h"

#include <QDir>
#include <QFileInfo>

#include <QHash>
#include <QStringList>

#include <sqlite3.h>

namespace rv::accessimport {

namespace {

// Values kept by key; the tables of one rule share one pool, so that a
// race that moved from T番組データ to D番組データ finds its values.
struct KeptValues {
  // The pool is the name of the temp table of saved values; it is plain ASCII and is put into the
  // SQL unquoted.
  const char* pool;
  QStringList tables;
  QString key;
  QStringList columns;
};

// There are two rules: race values by race key, shared by the T and D tables, and horse marks by
// registration number.
const QList<KeptValues>& keptValues() {
  static const QList<KeptValues> rules{
      {"keep_race", {QStringLiteral("T番組データ"), QStringLiteral("D番組データ")}, QStringLiteral("レースキー"),
       {QStringLiteral("チェック"), QStringLiteral("ユーザ短評"), QStringLiteral("ユーザメモ")}},
      {"keep_horse", {QStringLiteral("T馬基本データ")}, QStringLiteral("血統登録番号"), {QStringLiteral("チェック")}},
  };
  return rules;
}

// Add-in tables whose local rows of other programs are kept.
const QStringList& addinTables() {
  static const QStringList tables{QStringLiteral("Sアドイン管理"), QStringLiteral("Sアドイン項目管理")};
  return tables;
}
// The add-in column whose value tells a row kept here from one that comes from the Access side.
const QString kAddinId = QStringLiteral("ソフトID");

// Column 1 of table_info is the column name. The list is empty when the table is missing from that
// schema or the statement cannot be prepared.
QStringList columnsOf(sqlite3* db, const QString& schema, const QString& table) {
  QStringList out;
  sqlite3_stmt* st = nullptr;
  const QString sql = QStringLiteral("PRAGMA %1.table_info(%2)").arg(schema, quoteName(table));
  if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW)
      out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
  }
  sqlite3_finalize(st);
  return out;
}

bool hasColumns(sqlite3* db, const QString& table, const QStringList& wanted,
                const QString& schema = QStringLiteral("main")) {
  const QStringList have = columnsOf(db, schema, table);
  // A table that does not exist in the schema counts as lacking the columns.
  if (have.isEmpty()) return false;
  for (const QString& c : wanted)
    if (!have.contains(c, Qt::CaseInsensitive)) return false;
  return true;
}

// Index 0 gives "keep_addin_0", one temp table per add-in table.
QString addinKeep(int i) { return QStringLiteral("keep_addin_%1").arg(i); }

}  // namespace

QStringList annotationSiblings(const QString& target) {
  const QFileInfo info(target);
  QStringList out;
  // voza_this.mdb comes before voza_data.mdb. Target itself is left out, and so is a sibling still
  // in Access format, because it is only attached as a SQLite file.
  for (const QString& name : {QStringLiteral("voza_this.mdb"), QStringLiteral("voza_data.mdb")}) {
    const QFileInfo sibling(info.dir(), name);
    if (sibling.exists() && sibling.absoluteFilePath() != info.absoluteFilePath() && !isAccessFile(sibling.absoluteFilePath()))
      out << sibling.absoluteFilePath();
  }
  return out;
}

bool saveLocalAnnotations(sqlite3* db, const QStringList& siblings, QString& error) {
  for (const KeptValues& rule : keptValues()) {
    const QString pool = QString::fromLatin1(rule.pool);
    // The key is the pool's primary key, so the pool holds one row per race or horse across all
    // the tables and files it reads.
    QStringList defs{quoteName(rule.key) + QStringLiteral(" PRIMARY KEY")}, names, notNull, merge;
    for (const QString& c : rule.columns) {
      defs << quoteName(c);
      names << quoteName(c);
      notNull << quoteName(c) + QStringLiteral(" IS NOT NULL");
      // coalesce keeps a value already in the pool and takes the incoming one only where the pool
      // has Null. main is read first, so its values win and the siblings only fill gaps: if main
      // has a Null mark and the memo "x", and a sibling has the mark 1, the pool keeps the mark 1
      // and the memo "x".
      merge << QStringLiteral("%1 = coalesce(%2.%1, excluded.%1)").arg(quoteName(c), pool);
    }
    // Drops a pool left over from an earlier update on the same connection.
    if (!runSql(db, QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(pool), error)) return false;
    if (!runSql(db, QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(pool, defs.join(QStringLiteral(", "))), error))
      return false;
    for (const QString& schema : QStringList(QStringLiteral("main")) + siblings) {
      for (const QString& table : rule.tables) {
        // A table that is missing from this schema, or lacks the key or any kept column, is
        // skipped.
        if (!hasColumns(db, table, QStringList(rule.key) + rule.columns, schema)) continue;
        // Only rows with a key and at least one value that is not Null are saved.
        const QString sql = QStringLiteral("INSERT INTO temp.%1 (%2, %3) SELECT %2, %3 FROM %7.%4 WHERE %2 IS NOT NULL AND (%5) "
                                           "ON CONFLICT (%2) DO UPDATE SET %6")
                                .arg(pool, quoteName(rule.key), names.join(QStringLiteral(", ")), quoteName(table),
                                     notNull.join(QStringLiteral(" OR ")), merge.join(QStringLiteral(", ")), schema);
        if (!runSql(db, sql, error)) return false;
      }
    }
  }
  for (int i = 0; i < addinTables().size(); ++i) {
    const QString table = addinTables()[i];
    if (!runSql(db, QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(addinKeep(i)), error)) return false;
    // An add-in table without ソフトID gets no snapshot, and the restore then skips it, because the
    // temp table does not exist.
    if (!hasColumns(db, table, {kAddinId})) continue;
    if (!runSql(db, QStringLiteral("CREATE TEMP TABLE %1 AS SELECT * FROM main.%2").arg(addinKeep(i), quoteName(table)),
                error))
      return false;
  }
  return true;
}

bool restoreLocalAnnotations(sqlite3* db, QHash<QString, qint64>& keptRows, QString& error) {
  // Cleared first, so only this update's counts are reported.
  keptRows.clear();
  for (const KeptValues& rule : keptValues()) {
    const QString pool = QString::fromLatin1(rule.pool);
    for (const QString& table : rule.tables) {
      if (!hasColumns(db, table, QStringList(rule.key) + rule.columns)) continue;
      QStringList sets;
      for (const QString& c : rule.columns)
        sets << QStringLiteral("%1 = coalesce((SELECT k.%1 FROM temp.%2 AS k WHERE k.%3 = main.%4.%3), %1)")
                    .arg(quoteName(c), pool, quoteName(rule.key), quoteName(table));
      // The WHERE keeps the UPDATE to rows whose key was saved.
      const QString sql = QStringLiteral("UPDATE main.%1 SET %2 WHERE %3 IN (SELECT %3 FROM temp.%4)")
                              .arg(quoteName(table), sets.join(QStringLiteral(", ")), quoteName(rule.key), pool);
      if (!runSql(db, sql, error)) return false;
    }
    if (!runSql(db, QStringLiteral("DROP TABLE temp.%1").arg(pool), error)) return false;
  }
  for (int i = 0; i < addinTables().size(); ++i) {
    const QString table = addinTables()[i];
    // An empty column list means no snapshot was taken for this table.
    const QStringList saved = columnsOf(db, QStringLiteral("temp"), addinKeep(i));
    if (saved.isEmpty()) continue;
    if (hasColumns(db, table, {kAddinId})) {
      const QStringList now = columnsOf(db, QStringLiteral("main"), table);
      QStringList common;
      // Only columns present in both the snapshot and the remade table are copied, so a column
      // dropped on the Access side is left out.
      for (const QString& c : saved)
        if (now.contains(c, Qt::CaseInsensitive)) common << quoteName(c);
      const QString list = common.join(QStringLiteral(", "));
      const QString id = quoteName(kAddinId);
      // Puts back only the saved rows whose ソフトID the new table lacks: if the snapshot has ids A,
      // B and Z and the import brought A and B, only Z's rows come back.
      const QString sql = QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM temp.%3 WHERE %4 IS NOT NULL AND %4 NOT IN "
                                         "(SELECT %4 FROM main.%1 WHERE %4 IS NOT NULL)")
                              .arg(quoteName(table), list, addinKeep(i), id);
      if (!runSql(db, sql, error)) return false;
      // sqlite3_changes gives the number of rows that INSERT added, which is the extra row count
      // countsMatch expects.
      keptRows[table] = sqlite3_changes(db);
    }
    if (!runSql(db, QStringLiteral("DROP TABLE temp.%1").arg(addinKeep(i)), error)) return false;
  }
  return true;
}

}  // namespace rv::accessimport
