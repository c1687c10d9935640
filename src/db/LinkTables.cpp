// Re-creation of the linked tables of RV.mdb.
#include "db/LinkTables.h"

#include "db/DbAccess.h"
#include "db/StartupStatus.h"
#include "platform/FieldRecord.h"
#include "platform/Log.h"
#include "settings/AppSettings.h"

#include <QFileInfo>
#include <QSet>

#include <utility>

namespace rv {
namespace {

QVector<LinkedTable> buildFixedLinks() {
  // Source file   tables, in link order
  const QVector<std::pair<LinkSource, QStringList>> groups = {
      {LinkSource::VozaCode,
       {"CJRAコード変換", "Cクラス", "Cグレード", "Cコース取り", "C異常区分", "C印", "C気配", "C脚元",
        "C脚質", "C距離適性", "C競走記号Ａ", "C競走記号Ｂ", "C競走記号Ｃ", "C競走種別", "C競走条件",
        "C系統", "C重適性", "C重量", "C上昇度", "C場", "C調教タイプ", "C調教矢印", "C蹄", "C天候",
        "C特記", "C馬記号", "C馬具", "C馬場状態", "C馬体", "C毛色"}},
      {LinkSource::VozaData,
       {"D競走馬データ", "D成績データ", "D成績レースデータ", "D成績拡張データ", "D調教分析データ",
        "D直前情報データ", "D番組データ", "D払戻情報データ"}},
      {LinkSource::VozaThis,
       {"Sアドイン管理", "Sアドイン項目管理", "T騎手マスタ", "T競走馬データ", "T競走馬拡張データ",
        "T成績データ", "T成績レースデータ", "T成績拡張データ", "T前走データ", "T前走拡張データ",
        "T調教師マスタ", "T調教分析データ", "T直前情報データ", "T馬基本データ", "T番組データ",
        "T払戻情報データ", "T分析結果テーブル", "Tオッズ３連複", "Tオッズワイド", "Tオッズ単複",
        "Tオッズ馬単", "Tオッズ馬連", "Tオッズ枠連", "T基準オッズ３連複", "T基準オッズワイド",
        "T基準オッズ単複", "T基準オッズ馬単", "T基準オッズ馬連", "T基準オッズ枠連"}},
      {LinkSource::Hensa,
       {"レース単位情報（ＩＤＭ）", "レース単位情報（激走指数）", "レース単位情報（前日情報）",
        "レース単位情報（直前情報）", "偏差値（ＩＤＭ・過去分）", "偏差値（激走指数・過去分）",
        "偏差値（前日情報・過去分）", "偏差値（直前情報・過去分）"}},
      {LinkSource::View, {"表示項目設定"}},
      {LinkSource::Analyze, {"T本日のお気に入り"}},
  };
  QVector<LinkedTable> links;
  for (const auto& [source, names] : groups) {
    for (const QString& name : names) links.append({name, source});
  }
  return links;
}

const QString kAddinItemPairsSql = QStringLiteral(
    "SELECT MDB名 , テーブル名 FROM Sアドイン項目管理 GROUP BY MDB名 , テーブル名 ORDER BY MDB名 , テーブル名;");

}  // namespace

const QVector<LinkedTable>& fixedLinkedTables() {
  static const QVector<LinkedTable> links = buildFixedLinks();
  return links;
}

QString linkSourcePath(LinkSource source) {
  const AppSettings& s = settings();
  switch (source) {
    case LinkSource::VozaCode: return s.VozaCodePath;
    case LinkSource::VozaData: return s.VozaDataPath;
    case LinkSource::VozaThis: return s.VozaThisPath;
    case LinkSource::Hensa: return s.HensaMdbPath;
    case LinkSource::View: return s.ViewMdbPath;
    case LinkSource::Analyze: return s.AnalyzeMdbPath;
  }
  return {};
}

namespace {

const QString kRemakeProcedure = QStringLiteral("RemakeLinkTableRVEx");

jet::Error cannotOpenRv() { return openFailure(settings().RvMdbPath, {}); }

void logLinkFailure(const jet::Error& err, const QString& sourcePath, const QString& tableName) {
  logError(kRemakeProcedure, err.number, err.text);
  logError(QString(), err.number, "リンク失敗[" + tableName + "][" + sourcePath + "]");
}

// Replaces one link on an open RV.mdb (or logs the failure when RV.mdb could
// not be opened). "Item not found" is no failure at either step: there may
// be no old link. Inside a batch's transaction the link has a savepoint of
// its own, so a failed link leaves the batch's other links as they are.
// False when the link failed (and was logged).
bool relink(jet::Database* db, const QString& sourcePath, const QString& tableName, bool inTransaction) {
  showStartupStatus("リンク再作成中です\n" + tableName);
  if (!db) {
    logLinkFailure(cannotOpenRv(), sourcePath, tableName);
    return false;
  }
  auto failed = [](const jet::Error& err) { return err && err.number != jet::kItemNotFound; };
  const bool own = inTransaction && !db->beginTrans();
  jet::Error err = db->deleteObject(tableName);
  if (!failed(err)) err = db->createLink(tableName, sourcePath, tableName);
  if (own) {
    if (failed(err)) db->rollback();
    else if (jet::Error released = db->commitTrans()) err = released;
  }
  if (failed(err)) {
    logLinkFailure(err, sourcePath, tableName);
    return false;
  }
  return true;
}

// Source files whose links share one open of RV.mdb: the engine attaches
// at most ten files to one connection.
constexpr int kSourcesPerBatch = 8;

// Makes links on one open of RV.mdb in one transaction: one write to disk
// for the batch instead of one per link. When the transaction itself cannot
// be committed, the batch is made again link by link, each written on its
// own, so that every link that can be made is made and every one that
// cannot has its own log entry.
void relinkBatch(const QVector<std::pair<QString, QString>>& batch) {  // (source path, table)
  bool ok = false;
  DbHandle db = DBOpn(settings().RvMdbPath, ok);
  jet::Database* rv = ok ? db.get() : nullptr;
  const bool inTransaction = rv && !rv->beginTrans();
  for (const auto& [sourcePath, table] : batch) relink(rv, sourcePath, table, inTransaction);
  if (inTransaction) {
    if (jet::Error err = rv->commitTrans()) {
      logError(kRemakeProcedure, err.number, err.text);
      rv->rollback();
      for (const auto& [sourcePath, table] : batch) relink(rv, sourcePath, table, false);
    }
  }
  if (rv) rv->close();
}

// Makes a list of links in batches of at most kSourcesPerBatch source files.
void relinkAll(const QVector<std::pair<QString, QString>>& links) {  // (source path, table)
  QVector<std::pair<QString, QString>> batch;
  QSet<QString> sources;
  for (const auto& link : links) {
    if (!sources.contains(link.first) && sources.size() == kSourcesPerBatch) {
      relinkBatch(batch);
      batch.clear();
      sources.clear();
    }
    sources.insert(link.first);
    batch.append(link);
  }
  if (!batch.isEmpty()) relinkBatch(batch);
}

}  // namespace

void RemakeLinkTables() {
  QVector<std::pair<QString, QString>> links;
  for (const LinkedTable& link : fixedLinkedTables()) links.append({linkSourcePath(link.source), link.name});
  relinkAll(links);
}

void RemakeLinkTableRVEx(const QString& sourcePath, const QString& tableName) {
  relinkAll({{sourcePath, tableName}});
}

jet::Error LinkAddinItemTables() {
  bool ok = false;
  DbHandle db = DBOpn(settings().RvMdbPath, ok);
  if (!ok || !db) return cannotOpenRv();
  RsHandle rs = TBOpn(*db, kAddinItemPairsSql, ok);
  if (!ok || !rs) {
    db->close();
    return jet::Error::make(jet::kObjectNotSet, kAddinItemPairsSql);
  }

  // The pairs are read in full before any link is made, so that no reader
  // of RV.mdb is open while the links are written.
  QVector<std::pair<QString, QString>> links;
  FieldRecord record;
  for (; !rs->eof(); rs->moveNext()) {
    TBTak(record, *rs);
    const QString mdb = record.Value(QStringLiteral("MDB名"));
    const QString table = record.Value(QStringLiteral("テーブル名"));
    if (!mdb.isEmpty() && !table.isEmpty() && QFileInfo::exists(mdb)) links.append({mdb, table});
  }
  rs->close();
  db->close();

  relinkAll(links);
  return jet::Error::none();
}

}  // namespace rv
