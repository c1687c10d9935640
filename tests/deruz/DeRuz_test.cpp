// The demo data manager run as a real program on real folders: the files it
// creates (tables, columns, version mark, determinism, plausibility), the
// updates by kind of data (weekly switch, last-minute data), refusals that
// change nothing, and the first-time set-up through VOZA.INI. The files are
// read back through the engine layer, as the system reads them.
#include "TestEnvironment.h"

#include "db/SavedQueries.h"
#include "jet/Database.h"
#include "platform/IniFile.h"
#include "settings/AppSettings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <map>

namespace {

using jet::Database;
using jet::RecordsetType;

// Tables the system reaches in the VOZA files, with the columns that its
// statements and texts name (the others only need to exist).
struct ExpectedTable {
  const char* file;
  const char* table;
  QStringList columns;
};

const QStringList kProgram = {"レースキー", "年月日", "開催区分", "発走時間", "距離", "芝ダ障害コード", "種別",
                              "条件", "重量", "レース名", "レース名短縮", "グレード", "チェック", "ユーザ短評",
                              "ユーザメモ"};
const QStringList kRunner = {"レースキー", "馬番", "競走成績キー", "血統登録番号", "ＩＤＭ", "激走指数", "総合指数"};
const QStringList kLastMinute = {"レースキー", "馬番", "競走成績キー", "直前総合指数", "直前パドック指数"};
const QStringList kPreviousRun = {
    "レースキー", "馬番", "競走成績キー", "血統登録番号", "年月日", "馬名", "距離", "芝ダ障害コード", "右左", "内外",
    "馬場状態", "種別", "条件", "記号Ａ", "記号Ｂ", "記号Ｃ", "重量", "グレード", "レース名略称", "頭数", "着順",
    "異常区分", "タイム", "斤量", "騎手名", "調教師名", "確定単勝オッズ", "確定単勝人気順位", "ＩＤＭ", "素点",
    "馬場差", "ペース", "出遅", "位置取", "不利", "前不利", "中不利", "後不利", "レース", "コース取り", "上昇度コード",
    "クラスコード", "馬体コード", "気配コード", "レースペース", "馬ペース", "テン指数", "上がり指数", "ペース指数",
    "レースＰ指数", "1(2)着馬名", "1(2)着タイム差", "前３Ｆ", "後３Ｆ", "備考", "確定複勝オッズ", "10時単勝オッズ",
    "10時複勝オッズ", "コーナー順位1", "コーナー順位2", "コーナー順位3", "コーナー順位4", "前３Ｆ先頭差",
    "後３Ｆ先頭差", "騎手コード", "調教師コード", "特記1", "特記2", "特記3", "特記4", "特記5", "特記6"};
const QStringList kPreviousRunExtra = {
    "競走成績キー", "馬具1", "馬具2", "馬具3", "馬具4", "馬具5", "馬具6", "馬具7", "馬具8", "脚元総合1", "脚元総合2",
    "脚元総合3", "脚元左前1", "脚元左前2", "脚元左前3", "脚元右前1", "脚元右前2", "脚元右前3", "脚元左後1",
    "脚元左後2", "脚元左後3", "脚元右後1", "脚元右後2", "脚元右後3", "パドックコメント", "馬具コメント",
    "脚元コメント", "レースコメント"};

const std::vector<ExpectedTable>& expectedTables() {
  static const std::vector<ExpectedTable> tables = {
      {"code", "CJRAコード変換", {}}, {"code", "Cクラス", {}},
      {"code", "Cグレード", {"グレードコード", "グレード"}}, {"code", "Cコース取り", {}},
      {"code", "C異常区分", {}}, {"code", "C印", {}}, {"code", "C気配", {"気配コード", "気配"}},
      {"code", "C脚元", {"脚元コード", "脚元短縮"}}, {"code", "C脚質", {}}, {"code", "C距離適性", {}},
      {"code", "C競走記号Ａ", {}}, {"code", "C競走記号Ｂ", {}}, {"code", "C競走記号Ｃ", {}},
      {"code", "C競走種別", {"競走種別コード", "競走種別"}},
      {"code", "C競走条件", {"競走条件コード", "競走条件", "競走条件短縮"}}, {"code", "C系統", {}},
      {"code", "C重適性", {}}, {"code", "C重量", {"重量コード"}}, {"code", "C上昇度", {"上昇度コード", "上昇度"}},
      {"code", "C場", {"場コード", "場"}}, {"code", "C調教タイプ", {}}, {"code", "C調教矢印", {}},
      {"code", "C蹄", {}}, {"code", "C天候", {}}, {"code", "C特記", {"特記コード", "特記短縮"}},
      {"code", "C馬記号", {}}, {"code", "C馬具", {"馬具コード", "馬具短縮"}},
      {"code", "C馬場状態", {"馬場状態コード", "馬場状態"}}, {"code", "C馬体", {"馬体コード", "馬体"}},
      {"code", "C毛色", {}},
      {"data", "D競走馬データ", kRunner}, {"data", "D成績データ", {}}, {"data", "D成績レースデータ", {}},
      {"data", "D成績拡張データ", {}}, {"data", "D調教分析データ", {"レースキー"}},
      {"data", "D直前情報データ", kLastMinute}, {"data", "D番組データ", kProgram}, {"data", "D払戻情報データ", {}},
      {"this", "Sアドイン管理", {"ソフトID", "名称", "パス", "買い目出力", "起動オプション"}},
      {"this", "Sアドイン項目管理", {"ソフトID", "区分", "MDB名", "テーブル名", "項目名", "説明"}},
      {"this", "T騎手マスタ", {}}, {"this", "T競走馬データ", kRunner}, {"this", "T競走馬拡張データ", {}},
      {"this", "T成績データ", {}}, {"this", "T成績レースデータ", {}}, {"this", "T成績拡張データ", {}},
      {"this", "T前走データ", kPreviousRun}, {"this", "T前走拡張データ", kPreviousRunExtra},
      {"this", "T調教師マスタ", {}}, {"this", "T調教分析データ", {"レースキー"}},
      {"this", "T直前情報データ", kLastMinute},
      {"this", "T馬基本データ", {"血統登録番号", "チェック", "ユーザ短評", "ユーザメモ"}},
      {"this", "T番組データ", kProgram}, {"this", "T払戻情報データ", {}}, {"this", "T分析結果テーブル", {}},
      {"this", "Tオッズ３連複", {}}, {"this", "Tオッズワイド", {}}, {"this", "Tオッズ単複", {}},
      {"this", "Tオッズ馬単", {}}, {"this", "Tオッズ馬連", {}}, {"this", "Tオッズ枠連", {}},
      {"this", "T基準オッズ３連複", {}}, {"this", "T基準オッズワイド", {}}, {"this", "T基準オッズ単複", {}},
      {"this", "T基準オッズ馬単", {}}, {"this", "T基準オッズ馬連", {}}, {"this", "T基準オッズ枠連", {}}};
  return tables;
}

struct RunResult {
  int exitCode = -1;
  QString out, err;
};

// The test's environment without a display and without a progress choice:
// the data manager then works silently, as when nothing can show it.
QProcessEnvironment quietEnvironment() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "DERUZ_PROGRESS"}) env.remove(name);
  return env;
}

RunResult runDeruz(const QStringList& args, const QProcessEnvironment& env = quietEnvironment()) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(testenv::builtProgram(QStringLiteral("DeRuz.exe")), args);
  RunResult r;
  if (!p.waitForFinished(180000)) return r;
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = QString::fromUtf8(p.readAllStandardOutput());
  r.err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

QString filePath(const QString& dir, const QString& which) {
  return dir + QStringLiteral("/voza_") + which + QStringLiteral(".mdb");
}

// Makes demo files; the week of 2024-11-09 (a Saturday) is the current week.
QString initDemo(const QString& hint, const QStringList& extra = {}) {
  const QString dir = testenv::freshDir(hint);
  const RunResult r = runDeruz(QStringList{"--init", dir, "--years", "1", "--today", "20241109", "--seed", "42"} + extra);
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  return dir;
}

void pointIniAt(const QString& dir) {
  ASSERT_TRUE(rv::iniWriteString("main", "DBDir", dir + "/", rv::vozaIniPath()));
}

std::unique_ptr<Database> openDb(const QString& path) {
  jet::Error err;
  auto db = Database::open(path, err);
  EXPECT_TRUE(db) << err.text.toStdString();
  return db;
}

// All rows of a query as text lines ("a|b|c"), through the engine layer.
QStringList rows(Database& db, const QString& sql) {
  jet::Error err;
  auto rs = db.openRecordset(sql, RecordsetType::Snapshot, err);
  EXPECT_TRUE(rs) << sql.toStdString() << ": " << err.text.toStdString();
  QStringList out;
  if (!rs) return out;
  while (!rs->eof()) {
    QStringList cells;
    for (int i = 0; i < rs->fieldCount(); ++i) cells << rs->value(i, err).toString();
    out << cells.join(QLatin1Char('|'));
    rs->moveNext();
  }
  return out;
}

QString single(Database& db, const QString& sql) {
  const QStringList r = rows(db, sql);
  return r.isEmpty() ? QString() : r.front();
}

// Digest of every table's rows, in key order, read with raw SQLite.
QByteArray contentDigest(const QString& path) {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return {};
  QStringList tables;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name", -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  for (const QString& t : tables) {
    hash.addData(t.toUtf8());
    const QByteArray sql = "SELECT * FROM \"" + t.toUtf8() + "\" ORDER BY 1, 2";
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) continue;
    while (sqlite3_step(st) == SQLITE_ROW) {
      for (int i = 0; i < sqlite3_column_count(st); ++i) {
        const unsigned char* v = sqlite3_column_text(st, i);
        hash.addData(v ? QByteArray(reinterpret_cast<const char*>(v)) : QByteArray("\x01NULL"));
        hash.addData("|");
      }
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return hash.result();
}

QByteArray folderDigest(const QString& dir) {
  return contentDigest(filePath(dir, "this")) + contentDigest(filePath(dir, "data"));
}

TEST(DeRuzInit, CreatesEveryLinkedTableWithTheNamedColumnsAndTheVersionMark) {
  const QString dir = initDemo("tables");
  std::map<QString, std::unique_ptr<Database>> files;
  for (const char* which : {"this", "data", "code"}) {
    files[which] = openDb(filePath(dir, which));
    ASSERT_TRUE(files[which]);
    jet::Error err;
    EXPECT_EQ(files[which]->property("Subject", err), "Ver7.2") << which;
  }
  EXPECT_EQ(expectedTables().size(), 67u);  // rows 1-67 of the link list live in the VOZA files
  for (const ExpectedTable& t : expectedTables()) {
    Database& db = *files[t.file];
    EXPECT_TRUE(db.tableExists(t.table)) << t.table;
    QStringList cols;
    for (const QString& c : t.columns) cols << "[" + c + "]";
    const QString sql = "SELECT " + (cols.isEmpty() ? QStringLiteral("*") : cols.join(", ")) + " FROM [" +
                        t.table + "] WHERE 1 = 0";
    jet::Error err;
    EXPECT_TRUE(db.openRecordset(sql, RecordsetType::Snapshot, err)) << sql.toStdString() << ": " << err.text.toStdString();
  }
  const QString marked = initDemo("mark", {"--version-mark", "Ver7.1"});
  jet::Error err;
  EXPECT_EQ(openDb(filePath(marked, "code"))->property("Subject", err), "Ver7.1");
}

TEST(DeRuzInit, SameSeedGivesSameContentAndNeverOverwrites) {
  const QString a = initDemo("seedA");
  const QString b = initDemo("seedB");
  for (const char* which : {"this", "data", "code"})
    EXPECT_EQ(contentDigest(filePath(a, which)), contentDigest(filePath(b, which))) << which;
  const QString c = testenv::freshDir("seedC");
  ASSERT_EQ(runDeruz({"--init", c, "--years", "1", "--today", "20241109", "--seed", "43"}).exitCode, 0);
  EXPECT_NE(contentDigest(filePath(a, "data")), contentDigest(filePath(c, "data")));
  // A second --init into a folder with databases is refused and leaves them alone.
  const QByteArray before = folderDigest(a);
  EXPECT_NE(runDeruz({"--init", a, "--years", "1", "--today", "20241109", "--seed", "9"}).exitCode, 0);
  EXPECT_EQ(folderDigest(a), before);
}

TEST(DeRuzInit, ContentLooksLikeARealRacingDatabase) {
  const QString dir = initDemo("real");
  auto data = openDb(filePath(dir, "data"));
  auto code = openDb(filePath(dir, "code"));
  auto week = openDb(filePath(dir, "this"));
  ASSERT_TRUE(data && code && week);
  // The current week: Saturday and Sunday, 2 or 3 venues each with 12 races.
  EXPECT_EQ(rows(*week, "SELECT 年月日 FROM T番組データ GROUP BY 年月日 ORDER BY 年月日"),
            QStringList({"20241109", "20241110"}));
  // Venues: JRA codes with their names, the key built from venue, year, meeting, day and race.
  EXPECT_EQ(rows(*code, "SELECT 場コード & ':' & 場 FROM C場 ORDER BY 場コード"),
            QStringList({"01:札幌", "02:函館", "03:福島", "04:新潟", "05:東京", "06:中山", "07:中京", "08:京都",
                         "09:阪神", "10:小倉"}));
  EXPECT_EQ(single(*data, "SELECT Count(*) FROM D番組データ WHERE Mid(レースキー,1,2) < '01' Or Mid(レースキー,1,2) > '10' "
                          "Or Mid(レースキー,3,2) <> Mid(年月日,3,2) Or CInt(Mid(レースキー,7,2)) < 1 Or CInt(Mid(レースキー,7,2)) > 12"),
            "0");
  for (const QString& line : rows(*data, "SELECT 年月日, Count(*) FROM D番組データ GROUP BY 年月日")) {
    const int races = line.section('|', 1).toInt();
    EXPECT_TRUE(races == 24 || races == 36) << line.toStdString();
  }
  // Each venue of a day keeps one meeting side, and the sides of a day differ.
  EXPECT_EQ(single(*data, "SELECT Count(*) FROM (SELECT 年月日, 開催区分 FROM D番組データ "
                          "GROUP BY 年月日, 開催区分 HAVING Count(*) <> 12)"),
            "0");
  // 8 to 18 runners, post times through the day, graded races, holiday Mondays.
  EXPECT_EQ(single(*data, "SELECT Min(n) & '-' & Max(n) FROM (SELECT Count(*) AS n FROM D競走馬データ GROUP BY レースキー)"),
            "8-18");
  EXPECT_EQ(single(*data, "SELECT Min(発走時間) & '-' & Max(発走時間) FROM D番組データ"), "0950-1600");
  EXPECT_GE(single(*data, "SELECT Count(*) FROM D番組データ WHERE グレード = '1'").toInt(), 20);
  EXPECT_EQ(single(*data, "SELECT レース名 FROM D番組データ WHERE 年月日 = '20231224' AND グレード = '1'"), "有馬記念");
  EXPECT_GE(single(*data, "SELECT Count(*) FROM (SELECT 年月日 FROM D番組データ WHERE 曜日 = '月' GROUP BY 年月日)").toInt(), 2);
  // Indices spread within a race; watched horses among this week's runners.
  EXPECT_EQ(single(*data, "SELECT Count(*) FROM (SELECT レースキー FROM D競走馬データ GROUP BY レースキー "
                          "HAVING StDev(ＩＤＭ) < 1.5 Or StDev(総合指数) < 1.5)"),
            "0");
  EXPECT_GT(single(*week, "SELECT Count(*) FROM T競走馬データ INNER JOIN T馬基本データ "
                          "ON T競走馬データ.血統登録番号 = T馬基本データ.血統登録番号 WHERE T馬基本データ.チェック <> ''")
                .toInt(),
            0);
  // A horse runs at most once a day, so the result key is unique.
  EXPECT_EQ(single(*data, "SELECT Count(*) FROM (SELECT 競走成績キー FROM D競走馬データ GROUP BY 競走成績キー "
                          "HAVING Count(*) > 1)"),
            "0");
  // Previous runs of this week's runners come from the stored races.
  EXPECT_GT(single(*week, "SELECT Count(*) FROM T前走データ").toInt(), 500);
}

// Graded races run on their own weekend with their grade, age class
// (種別: 11 two-year-olds, 12 three-year-olds, 13 three and up, 14 four and
// up) and distance; other races never borrow their names, a race named
// after a month runs in that month, and a horse's name is its own.
TEST(DeRuzInit, GradedRacesKeepTheirCalendarAndNamesAreNotRepeated) {
  const QString dir = initDemo("calendar");
  auto data = openDb(filePath(dir, "data"));
  auto week = openDb(filePath(dir, "this"));
  ASSERT_TRUE(data && week);
  struct Known {
    const char* name;
    const char* line;  // 年月日|グレード|種別|距離
  };
  const Known known[] = {
      {"ジャパンカップ", "20231126|1|13|2400"}, {"有馬記念", "20231224|1|13|2500"},
      {"報知杯弥生賞", "20240303|2|12|2000"},   {"桜花賞", "20240407|1|12|1600"},
      {"東京優駿（日本ダービー）", "20240526|1|12|2400"}, {"菊花賞", "20241020|1|12|3000"},
      {"天皇賞（秋）", "20241027|1|13|2000"},
  };
  for (const Known& k : known)
    EXPECT_EQ(rows(*data, QStringLiteral("SELECT 年月日 & '|' & グレード & '|' & 種別 & '|' & 距離 FROM D番組データ "
                                         "WHERE レース名 = '%1'").arg(QString::fromUtf8(k.name))),
              QStringList{QString::fromUtf8(k.line)})
        << k.name;
  EXPECT_EQ(single(*data, "SELECT Count(*) FROM D番組データ WHERE (レース名 = '弥生賞' Or レース名短縮 = '弥生賞') "
                          "And グレード <> '2'"),
            "0");
  EXPECT_EQ(single(*data, "SELECT Count(*) FROM D番組データ WHERE (レース名 LIKE '水無月*' And Mid(年月日,5,2) <> '06') "
                          "Or (レース名 LIKE '師走*' And Mid(年月日,5,2) <> '12')"),
            "0");
  EXPECT_LE(single(*week, "SELECT Max(n) FROM (SELECT Count(*) AS n FROM T馬基本データ GROUP BY 馬名)").toInt(), 2);
}

// The system's own statements on the demo files: a working database with
// links to every VOZA table, the saved queries and the race card queries.
TEST(DeRuzInit, TheSystemsQueriesRunOnTheDemoData) {
  const QString dir = initDemo("queries");
  jet::Error err;
  auto rv = Database::create(dir + "/RV.mdb", err);
  ASSERT_TRUE(rv) << err.text.toStdString();
  for (const ExpectedTable& t : expectedTables())
    ASSERT_FALSE(rv->createLink(t.table, filePath(dir, t.file), t.table)) << t.table;
  ASSERT_FALSE(rv->execute("CREATE TABLE C芝ダ障害 (芝ダ障害コード TEXT(1), 芝ダート TEXT(4))"));
  for (const char* row : {"('1', '芝')", "('2', 'ダ')", "('3', '障害')"})
    ASSERT_FALSE(rv->execute(QString("INSERT INTO C芝ダ障害 (芝ダ障害コード, 芝ダート) VALUES ") + row));
  for (const rv::SavedQuery& q : rv::workingDatabaseQueries())
    ASSERT_FALSE(rv->createQuery(q.name, q.sql)) << q.name.toStdString();

  const QString runners = single(*rv, "SELECT Count(*) FROM T競走馬データ");
  EXPECT_EQ(single(*rv, "SELECT Count(*) FROM Q偏差値（ＩＤＭ）"), runners);
  EXPECT_EQ(single(*rv, "SELECT Count(*) FROM Q偏差値（前日情報）"), runners);
  EXPECT_EQ(single(*rv, "SELECT Count(*) FROM Q標準偏差（ＩＤＭ・過去分） WHERE ＩＤＭ標準偏差 Is Null"), "0");
  // Previous runs: every row names its venue and a race text.
  EXPECT_EQ(single(*rv, "SELECT Count(*) FROM 前走データ"), single(*rv, "SELECT Count(*) FROM T前走データ"));
  EXPECT_EQ(single(*rv, "SELECT Count(*) FROM 前走データ WHERE 場 Is Null Or 場 = '' Or レース名 Is Null Or レース名 = ''"), "0");
  // Race card: the inner joins with the code tables keep every race of the day.
  const QString card =
      "SELECT T番組データ.レースキー, T番組データ.開催区分, C競走種別.競走種別, C競走条件.競走条件短縮, "
      "C芝ダ障害.芝ダート, T番組データ.距離 "
      "FROM (((T番組データ INNER JOIN C芝ダ障害 ON T番組データ.芝ダ障害コード = C芝ダ障害.芝ダ障害コード) "
      "INNER JOIN C競走種別 ON T番組データ.種別 = C競走種別.競走種別コード) "
      "INNER JOIN C競走条件 ON T番組データ.条件 = C競走条件.競走条件コード) "
      "INNER JOIN C重量 ON T番組データ.重量 = C重量.重量コード "
      "WHERE T番組データ.年月日 = '%1' ORDER BY T番組データ.開催区分, T番組データ.レースキー ";
  EXPECT_EQ(rows(*rv, card.arg("20241109")).size(), 36);
  EXPECT_EQ(rows(*rv, QString(card).replace("T番組データ", "D番組データ").arg("20241103")).size(),
            single(*rv, "SELECT Count(*) FROM D番組データ WHERE 年月日 = '20241103'").toInt());
  // Past grade races: blank grades stay out, graded ones are listed.
  const QString graded = rows(*rv, "SELECT グレード FROM D番組データ WHERE グレード<>' ' GROUP BY グレード").join(",");
  EXPECT_EQ(graded, "1,2,3,5,6");
}

TEST(DeRuzUpdate, WeeklySwitchMovesRacesWithTheirAnnotationsIntact) {
  const QString dir = initDemo("switch");
  pointIniAt(dir);
  const QString annotated =
      "SELECT レースキー, チェック, ユーザ短評, ユーザメモ FROM %1 WHERE 年月日 >= '20241109' AND "
      "(チェック Is Not Null Or ユーザ短評 Is Not Null Or ユーザメモ Is Not Null) ORDER BY レースキー";
  QString before;
  {
    auto week = openDb(filePath(dir, "this"));
    ASSERT_TRUE(week);
    // The user's own annotations, including a quote and a tag-only memo.
    ASSERT_FALSE(week->execute("UPDATE T番組データ SET チェック = '見送', ユーザ短評 = 'It''s wet', "
                               "ユーザメモ = '%BC{65535}%AD{20241108}%ED{20241108}' WHERE レースキー = '05246401'"));
    ASSERT_FALSE(week->execute("UPDATE T馬基本データ SET チェック = '本命', ユーザメモ = '%AD{20241108}%ED{20241108}x' "
                               "WHERE 血統登録番号 IN (SELECT 血統登録番号 FROM T競走馬データ WHERE レースキー = '05246402')"));
    before = rows(*week, annotated.arg("T番組データ")).join('\n');
  }
  ASSERT_GE(before.count('\n'), 1);
  const RunResult r = runDeruz({"VOZA", "0", "20241116"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

  auto week = openDb(filePath(dir, "this"));
  auto data = openDb(filePath(dir, "data"));
  ASSERT_TRUE(week && data);
  EXPECT_EQ(rows(*week, "SELECT 年月日 FROM T番組データ GROUP BY 年月日"), QStringList({"20241116", "20241117"}));
  EXPECT_EQ(single(*week, "SELECT Count(*) FROM T番組データ WHERE チェック Is Not Null"), "0");
  EXPECT_EQ(rows(*data, annotated.arg("D番組データ")).join('\n').toStdString(), before.toStdString());
  EXPECT_EQ(single(*data, "SELECT ユーザ短評 FROM D番組データ WHERE レースキー = '05246401'"), "It's wet");
  // The old week is complete in the past tables; the horse's mark stays.
  EXPECT_EQ(single(*data, "SELECT Count(*) FROM D番組データ WHERE 年月日 = '20241110'"),
            single(*data, "SELECT Count(*) FROM D成績レースデータ WHERE 年月日 = '20241110'"));
  EXPECT_GT(single(*data, "SELECT Count(*) FROM D直前情報データ WHERE 年月日 = '20241109'").toInt(), 0);
  EXPECT_EQ(single(*week, "SELECT Count(*) FROM T馬基本データ WHERE チェック = '本命' AND ユーザメモ = '%AD{20241108}%ED{20241108}x'"),
            single(*data, "SELECT Count(*) FROM D競走馬データ WHERE レースキー = '05246402'"));
  jet::Error err;
  EXPECT_EQ(week->property("DeRuzWeek", err), "20241116");
}

TEST(DeRuzInit, MemoColumnsKeepTextThatLooksLikeANumber) {
  const QString dir = initDemo("memo");
  auto week = openDb(filePath(dir, "this"));
  ASSERT_TRUE(week);
  ASSERT_FALSE(week->execute("UPDATE T番組データ SET ユーザメモ = '0012', ユーザ短評 = '007' WHERE レースキー = '05246401'"));
  EXPECT_EQ(single(*week, "SELECT ユーザメモ FROM T番組データ WHERE レースキー = '05246401'"), "0012");
  EXPECT_EQ(single(*week, "SELECT ユーザ短評 FROM T番組データ WHERE レースキー = '05246401'"), "007");
}

TEST(DeRuzUpdate, DataPackWithinTheWeekAndAcrossSkippedWeeks) {
  const QString dir = initDemo("pack");
  pointIniAt(dir);
  // A day that is loaded already, and a weekday without races, change nothing.
  const QByteArray before = folderDigest(dir);
  EXPECT_EQ(runDeruz({"VOZA", "0", "20241109"}).exitCode, 0);
  EXPECT_EQ(runDeruz({"VOZA", "0", "20241107"}).exitCode, 0);
  EXPECT_EQ(folderDigest(dir), before);
  // A missing day of the week is loaded again.
  {
    auto week = openDb(filePath(dir, "this"));
    ASSERT_FALSE(week->execute("DELETE * FROM T番組データ WHERE 年月日 = '20241110'"));
    ASSERT_FALSE(week->execute("DELETE * FROM T競走馬データ WHERE 年月日 = '20241110'"));
  }
  ASSERT_EQ(runDeruz({"VOZA", "0", "20241110"}).exitCode, 0);
  {
    auto week = openDb(filePath(dir, "this"));
    EXPECT_EQ(single(*week, "SELECT Count(*) FROM T番組データ WHERE 年月日 = '20241110'"), "36");
    EXPECT_GT(single(*week, "SELECT Count(*) FROM T競走馬データ WHERE 年月日 = '20241110'").toInt(), 36 * 8);
  }
  // Two weeks ahead: the skipped week goes straight into the past tables.
  ASSERT_EQ(runDeruz({"VOZA", "0", "20241126"}).exitCode, 0);
  auto week = openDb(filePath(dir, "this"));
  auto data = openDb(filePath(dir, "data"));
  EXPECT_EQ(rows(*week, "SELECT 年月日 FROM T番組データ GROUP BY 年月日"), QStringList({"20241130", "20241201"}));
  EXPECT_EQ(rows(*data, "SELECT 年月日 FROM D番組データ WHERE 年月日 >= '20241109' GROUP BY 年月日"),
            QStringList({"20241109", "20241110", "20241116", "20241117", "20241123", "20241124"}));
  EXPECT_EQ(single(*data, "SELECT Count(*) FROM D払戻情報データ WHERE 年月日 = '20241124'"),
            single(*data, "SELECT Count(*) FROM D番組データ WHERE 年月日 = '20241124'"));
}

TEST(DeRuzUpdate, LastMinuteDataArrivesForThatDayOnly) {
  const QString dir = initDemo("tyb");
  pointIniAt(dir);
  {
    auto week = openDb(filePath(dir, "this"));
    EXPECT_EQ(single(*week, "SELECT Count(*) FROM T直前情報データ"), "0");
  }
  const RunResult r = runDeruz({"TYB", "0", "20241109"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  auto week = openDb(filePath(dir, "this"));
  EXPECT_EQ(single(*week, "SELECT Count(*) FROM T直前情報データ"),
            single(*week, "SELECT Count(*) FROM T競走馬データ WHERE 年月日 = '20241109'"));
  EXPECT_EQ(single(*week, "SELECT Count(*) FROM T直前情報データ WHERE 年月日 <> '20241109'"), "0");
  // Every race gets a spread of 直前総合指数; only scratched runners have none.
  EXPECT_EQ(single(*week, "SELECT Count(*) FROM (SELECT レースキー FROM T直前情報データ GROUP BY レースキー "
                          "HAVING StDev(直前総合指数) Is Null Or StDev(直前総合指数) < 1)"),
            "0");
  EXPECT_EQ(single(*week, "SELECT Count(*) FROM T直前情報データ WHERE 直前総合指数 Is Null AND 取消フラグ <> '1'"), "0");
  // Results, payouts and the rest follow with their kinds.
  for (const char* kind : {"SEC", "HJC", "SKB", "CYA", "OV"})
    EXPECT_EQ(runDeruz({kind, "0", "20241110"}).exitCode, 0) << kind;
  EXPECT_EQ(single(*week, "SELECT Count(*) FROM T払戻情報データ WHERE 年月日 = '20241110'"),
            single(*week, "SELECT Count(*) FROM T番組データ WHERE 年月日 = '20241110'"));
  EXPECT_EQ(single(*week, "SELECT Count(*) FROM T成績データ WHERE 着順 = '01'"),
            single(*week, "SELECT Count(*) FROM T番組データ WHERE 年月日 = '20241110'"));
}

TEST(DeRuzUpdate, RefusalsExitNonZeroAndChangeNothing) {
  const QString dir = initDemo("refuse");
  pointIniAt(dir);
  const QByteArray before = folderDigest(dir);
  const QStringList cases[] = {
      {"XYZ", "0", "20241109"},   // unknown kind
      {"SEC", "0", "20241340"},   // no such date
      {"SEC", "0", "2024119"},    // not yyyymmdd
      {"TYB", "0", "20241116"},   // a day of a later week
      {"HJC", "0", "20241108"},   // a day of this week without races
      {"VOZA", "0", "20241102"},  // a day of an earlier week
      {"SEC", "0"},               // incomplete command line
  };
  for (const QStringList& args : cases) {
    const RunResult r = runDeruz(args);
    EXPECT_NE(r.exitCode, 0) << args.join(' ').toStdString();
    EXPECT_FALSE(r.err.isEmpty()) << args.join(' ').toStdString();
  }
  EXPECT_EQ(folderDigest(dir), before);
}

TEST(DeRuzUpdate, WaitsForACompactionAndGivesUpWithAMessage) {
  const QString dir = initDemo("locked");
  pointIniAt(dir);
  const QByteArray before = folderDigest(dir);
  const int fd = ::open(filePath(dir, "this").toUtf8().constData(), O_RDWR);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  const RunResult r = runDeruz({"SEC", "0", "20241109"});
  ::close(fd);
  EXPECT_NE(r.exitCode, 0);
  EXPECT_TRUE(r.err.contains("locked")) << r.err.toStdString();
  EXPECT_EQ(folderDigest(dir), before);
}

TEST(DeRuzSetup, WritesTheFoldersOnceAndThenSaysTheyAreSet) {
  const QString root = testenv::freshDir("setup");
  QProcessEnvironment env = quietEnvironment();
  env.insert("HOME", root + "/home");
  env.insert("XDG_CONFIG_HOME", root + "/config");
  QDir().mkpath(root + "/home");
  const QString ini = root + "/config/VOZA/VOZA.INI";
  QDir().mkpath(root + "/config/VOZA");
  ASSERT_TRUE(rv::iniWriteString("RVMngr", "AutoOdds", "1", ini));  // other settings stay

  const RunResult first = runDeruz({}, env);
  ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
  const QString dbDir = rv::iniReadString("main", "DBDir", "", ini);
  const QString lzhDir = rv::iniReadString("main", "LzhDir", "", ini);
  EXPECT_EQ(dbDir, root + "/home/VOZA/DB/");
  EXPECT_EQ(lzhDir, root + "/home/VOZA/LZH/");
  EXPECT_TRUE(QDir(lzhDir).exists());
  for (const char* which : {"this", "data", "code"}) EXPECT_TRUE(QFile::exists(dbDir + "voza_" + which + ".mdb"));
  EXPECT_EQ(rv::iniReadString("RVMngr", "AutoOdds", "", ini), "1");

  const QByteArray data = contentDigest(dbDir + "voza_this.mdb");
  const RunResult second = runDeruz({}, env);
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_TRUE(second.out.contains("folders are set")) << second.out.toStdString();
  EXPECT_EQ(contentDigest(dbDir + "voza_this.mdb"), data);
}

// Progress of a creation: lines for a terminal, nothing without a terminal
// or display, and a window that closes itself once the data is made.
QStringList progressLines(const QString& out) {
  QStringList lines;
  for (const QString& line : out.split(u'\n'))
    if (line.startsWith("DeRuz: [")) lines << line;
  return lines;
}

TEST(DeRuzProgress, LinesTellEveryStepUpToDone) {
  QProcessEnvironment env = quietEnvironment();
  env.insert("DERUZ_PROGRESS", "lines");
  const QString dir = testenv::freshDir("lines");
  const RunResult r =
      runDeruz({"--init", dir, "--years", "1", "--today", "20241109", "--seed", "42"}, env);
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.startsWith("DeRuz: creating demo data (this week and 1 past year) in " + dir + "\n"))
      << r.out.toStdString();
  const QStringList lines = progressLines(r.out);
  ASSERT_FALSE(lines.isEmpty());
  // Weeks 2023/11/11 to 2024/11/02 are stored; the week of 2024/11/09 is the current one.
  const QStringList weeks = lines.filter("past races, week of ");
  ASSERT_EQ(weeks.size(), 52);
  EXPECT_TRUE(weeks.front().contains("week of 2023/11/11")) << weeks.front().toStdString();
  EXPECT_TRUE(weeks.back().contains("week of 2024/11/02")) << weeks.back().toStdString();
  for (const char* step : {"code tables", "indexes of the past races", "this week's races", "horse master",
                           "previous runs"})
    EXPECT_EQ(lines.filter(step).size(), 1) << step;
  int last = -1;
  for (const QString& line : lines) {
    const int percent = line.mid(8, 3).trimmed().toInt();
    EXPECT_GE(percent, last) << line.toStdString();
    last = percent;
  }
  EXPECT_EQ(lines.back(), "DeRuz: [100%] done");
  EXPECT_EQ(lines.filter("[100%]").size(), 1);  // only the end is complete
}

TEST(DeRuzProgress, WithoutTerminalItIsSilentOrShowsAWindowThatClosesItself) {
  struct Case {
    const char* mode;  // DERUZ_PROGRESS; "" = chosen from the situation
  };
  for (const Case& c : {Case{""}, Case{"window"}}) {
    QProcessEnvironment env = quietEnvironment();
    if (*c.mode) {
      env.insert("DERUZ_PROGRESS", c.mode);
      env.insert("QT_QPA_PLATFORM", "offscreen");
    }
    const QString dir = testenv::freshDir("quiet");
    const RunResult r =
        runDeruz({"--init", dir, "--years", "1", "--today", "20241109", "--seed", "42"}, env);
    EXPECT_EQ(r.exitCode, 0) << c.mode << ": " << r.err.toStdString();
    EXPECT_TRUE(progressLines(r.out).isEmpty()) << c.mode << ": " << r.out.toStdString();
    for (const char* which : {"this", "data", "code"}) EXPECT_TRUE(QFile::exists(filePath(dir, which))) << c.mode;
  }
}

TEST(DeRuzHelp, SaysItIsAStandInThatMakesSyntheticData) {
  const RunResult r = runDeruz({"--help"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(r.out.contains("stand-in")) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains("synthetic"));
}

}  // namespace
