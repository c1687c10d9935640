// Publishing the deviation score columns as add-in items.
#include "db/AddinItemRows.h"

#include "platform/Log.h"

namespace rv {

const QVector<AddinItemRow>& mainAddinItemRows() {
  static const QVector<AddinItemRow> rows = {
      // テーブル名                 項目名          説明
      {"偏差値（ＩＤＭ）",         "ＩＤＭ偏差値",  "IDMの偏差値"},
      {"偏差値（激走指数）",       "激走偏差値",    "激走指数の偏差値"},
      {"偏差値（前日情報）",       "前日偏差値",    "前日総合指数の偏差値"},
      {"偏差値（直前情報）",       "直前偏差値",    "直前総合指数の偏差値"},
  };
  return rows;
}

namespace {

jet::Error replaceRows(jet::Database& vozaThis, const QString& hensaMdbPath) {
  if (jet::Error err = vozaThis.execute(QStringLiteral("DELETE * FROM Sアドイン項目管理 WHERE ソフトID = 'RVMain';")))
    return err;

  bool first = true;
  for (const AddinItemRow& row : mainAddinItemRows()) {
    // The path is quoted by the one helper, so a quote in a folder name
    // cannot break the statement.
    const QString sql = QStringLiteral("INSERT INTO Sアドイン項目管理 ") +
                        "(ソフトID , 区分 , MDB名,テーブル名 , 項目名 , 説明) VALUES " + "('RVMain' , 'B' , " +
                        jet::sqlQuote(hensaMdbPath) + " , '" + row.table + "' , '" + row.column + "' , '" +
                        row.description + "')";
    if (jet::Error err = vozaThis.execute(sql)) return err;
    if (first) {
      logProgress(QStringLiteral("Main"),
                  "dbsVozaT.RecordsAffected [" + QString::number(vozaThis.recordsAffected()) + "]");
      first = false;
    }
  }
  return jet::Error::none();
}

}  // namespace

jet::Error PublishAddinItems(jet::Database& vozaThis, const QString& hensaMdbPath) {
  // One transaction: one write to disk. Statements that ran before a
  // failing one stay done, as they would without it.
  const bool inTransaction = !vozaThis.beginTrans();
  jet::Error err = replaceRows(vozaThis, hensaMdbPath);
  if (inTransaction) {
    const jet::Error commitErr = vozaThis.commitTrans();
    if (!err) err = commitErr;
  }
  return err;
}

}  // namespace rv
