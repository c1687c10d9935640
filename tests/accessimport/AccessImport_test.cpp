// Real Access files brought into the engine's format: every field type
// with its edge values, the whole VOZA folder against what this system's
// own data manager writes, an update that keeps the annotations made here,
// and damaged sources that leave the target alone.
#include "accessimport/FileImport.h"
#include "jet/Database.h"
#include "AccessFixtures.h"
#include "TestEnvironment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using namespace rv::accessimport;

// An empty directory makes every test here skip instead of fail.
QString fixtures() { return testenv::accessFixturesDir(); }

// Used as the first statement of a test, so the skip comes before any fixture is opened.
#define REQUIRE_FIXTURES()                                                      \
  if (fixtures().isEmpty()) GTEST_SKIP() << "the Access fixtures are not here"

// The values of one SQL query on a file, each as "type:value" (SQLite's
// storage class and quote()), rows joined by "|".
QString query(const QString& path, const QString& sql) {
  // The file is opened read-only. An error in preparing the statement gives one row, "error: …",
  // so a broken query shows up in the failing comparison instead of as an empty result.
  sqlite3* db = nullptr;
  sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  QStringList rows;
  if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
    rows << QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db));
  } else {
    while (sqlite3_step(st) == SQLITE_ROW) {
      QStringList cells;
      for (int i = 0; i < sqlite3_column_count(st); ++i)
        cells << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
      rows << cells.join(u',');
    }
  }
  // sqlite3_finalize accepts a null statement, so it is also called after a failed prepare.
  sqlite3_finalize(st);
  sqlite3_close(db);
  return rows.join(u'|');
}

struct ProgramRun {
  int exitCode = -1;
  QString out, err;
};

// Waits up to four minutes. A crash or any other abnormal end gives an exit code of -1.
ProgramRun runProgram(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(240000);
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
          QString::fromUtf8(p.readAllStandardError())};
}

// A file that cannot be opened gives an empty array.
QByteArray fileDigest(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

TEST(AccessImport, EveryFieldTypeKeepsItsExactValues) {
  REQUIRE_FIXTURES();
  // Each test makes its own fresh folder, so nothing is left over from an earlier run.
  const QString target = testenv::freshDir(QStringLiteral("types")) + QStringLiteral("/types.mdb");
  const ImportOutcome out = importAccessFile(fixtures() + QStringLiteral("/jet-types/types.mdb"), target, {});
  ASSERT_TRUE(out.ok()) << out.error.toStdString();

  // %1 is a column or an expression over it, and %2 is the row number. Each case compares the
  // storage class and the quoted value as one text.
  const QString row = QStringLiteral("SELECT typeof(%1), quote(%1) FROM 型見本 WHERE 番号 = %2");
  struct Case {
    const char* column;
    int number;
    const char* expected;
  } cases[] = {
      {"文字", 1, "text,'馬名ＡＢＣ'"},
      {"文字", 2, "null,NULL"},  // Null and a zero-length text stay apart
      {"文字", 3, "text,''"},
      {"文字", 4, "text,'a\tb\nc\"d\\'"},
      {"instr(メモ, char(13, 10))", 4, "integer,3"},
      {"文字", 5, "text,'ｶﾅ半角'"},
      {"length(メモ)", 1, "integer,3000"},  // long-value pages
      {"substr(メモ, -3)", 4, "text,'\\終🐎'"},  // outside the BMP
      {"真偽", 1, "integer,-1"},
      {"真偽", 2, "integer,0"},
      {"バイト", 1, "integer,200"},
      {"バイト", 4, "integer,255"},
      {"整数", 1, "integer,-32768"},
      {"整数", 3, "integer,32767"},
      {"長整数", 1, "integer,2147483647"},
      {"長整数", 3, "integer,-2147483648"},
      {"通貨", 3, "real,-98765.4321"},
      {"通貨", 5, "real,0.0001"},
      {"倍精度", 3, "real,1.0e+300"},
      {"倍精度", 2, "null,NULL"},
      {"日時", 1, "text,'2026-12-12 15:40:00'"},
      {"日時", 3, "text,'1899-12-30 00:00:00'"},
      {"日時", 4, "text,'1899-12-29 12:00:00'"},
      {"日時", 5, "text,'1800-01-01 06:30:15'"},
      {"length(バイナリ)", 1, "integer,256"},
      {"hex(バイナリ)", 4, "text,'0001'"},
  };
  // Each failure names the expression and the row, so several wrong values show up in a single
  // run.
  for (const Case& c : cases)
    EXPECT_EQ(query(target, row.arg(QString::fromUtf8(c.column)).arg(c.number)), QString::fromUtf8(c.expected))
        << c.column << " of row " << c.number;

  // Field types, the automatic number with its last number, the keys.
  EXPECT_EQ(query(target, QStringLiteral("SELECT group_concat(type, ' ') FROM pragma_table_info('型見本')")),
            QStringLiteral("COUNTER TEXT(10) MEMO TEXT BIT BYTE SHORT LONG CURRENCY SINGLE DOUBLE DATETIME LONGBINARY"));
  // _jet_counters keeps the last automatic number, 5, so the insert below must get 6.
  EXPECT_EQ(query(target, QStringLiteral("SELECT \"last\" FROM _jet_counters")), QStringLiteral("5"));
  // The primary key is unique and the 日時 index is not. The next check requires that index to be
  // descending (desc = 1).
  EXPECT_EQ(query(target, QStringLiteral("SELECT name, \"unique\" FROM pragma_index_list('型見本') ORDER BY name")),
            QStringLiteral("型見本$PrimaryKey,1|型見本$日時,0"));
  EXPECT_EQ(query(target, QStringLiteral("SELECT desc FROM pragma_index_xinfo('型見本$日時') WHERE cid >= 0")),
            QStringLiteral("1"));
  // NOT NULL is kept even on a table without rows.
  EXPECT_EQ(query(target, QStringLiteral("SELECT \"notnull\" FROM pragma_table_info('空の表') WHERE name = 'キー'")),
            QStringLiteral("1"));

  // The engine layer opens it as its own: properties, new automatic numbers.
  jet::Error err;
  // Reopened through the engine layer. The insert leaves 番号 out, so the counter has to supply it.
  auto db = jet::Database::open(target, err);
  ASSERT_TRUE(db) << err.text.toStdString();
  EXPECT_EQ(db->property(QStringLiteral("Subject"), err), QStringLiteral("Ver7.2"));
  EXPECT_EQ(db->property(QStringLiteral("Title"), err), QStringLiteral("型見本"));
  // A false result from execute() is taken as success throughout these tests.
  ASSERT_FALSE(db->execute(QStringLiteral("INSERT INTO 型見本 (文字) VALUES ('新')")));
  // Closed before the raw SQLite read, so that read sees the written row.
  db->close();
  EXPECT_EQ(query(target, QStringLiteral("SELECT 番号 FROM 型見本 WHERE 文字 = '新'")), QStringLiteral("6"));

  // The other Access versions: Jet 3, Jet 4 with compressed text, ACE.
  struct Generic {
    // Each source is converted into its own fresh folder and checked by one aggregate query.
    const char* file;
    const char* sql;
    const char* expected;
  } generic[] = {
      {"testV1997.mdb", "SELECT count(*), max(B), sum(E), max(G), min(I) FROM Table1", "2,hijklmnop,333333333,1981-12-12 00:00:00,-1"},
      {"testV2007.accdb", "SELECT count(*), max(B), sum(E), max(G), min(I) FROM Table1", "2,hijklmnop,333333333,1981-12-12 00:00:00,-1"},
      {"testUnicodeCompV2003.mdb", "SELECT group_concat(Unicode, '/') FROM \"Table\" WHERE ID IN (3, 5)", "Мир/漢字仮名交じり文"},
      {"test2V2000.mdb", "SELECT count(*) FROM MSP_PROJECTS", "1"},
  };
  for (const Generic& g : generic) {
    const QString file = QString::fromUtf8(g.file);
    const QString converted = testenv::freshDir(QStringLiteral("generic")) + u'/' + file;
    const ImportOutcome o = importAccessFile(fixtures() + QStringLiteral("/jet-generic/") + file, converted, {});
    ASSERT_TRUE(o.ok()) << o.error.toStdString();
    EXPECT_EQ(query(converted, QString::fromUtf8(g.sql)), QString::fromUtf8(g.expected)) << g.file << ": " << g.sql;
  }
}

TEST(AccessImport, TheVozaFolderEqualsWhatTheDataManagerWrites) {
  REQUIRE_FIXTURES();
  const QString dest = testenv::freshDir(QStringLiteral("voza")) + QStringLiteral("/DB");
  // The command-line importer is run on the whole fixture folder, with the target DB folder as its
  // second argument.
  const ProgramRun run = runProgram(testenv::builtProgram(QStringLiteral("rv-import")),
                             {fixtures() + QStringLiteral("/jet-voza"), dest});
  // On failure, the program's error output is shown.
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  // Not on a terminal: one line per table, one per file.
  EXPECT_EQ(run.out.count(QStringLiteral(" rows\n")), 68 + 3) << run.out.toStdString();
  // Each table line has the form "file: table N rows".
  EXPECT_TRUE(run.out.contains(QStringLiteral("voza_this.mdb: T馬基本データ 24792 rows\n")));

  // Tables, column names and types in order, every value, the properties:
  // as in the files the demo data manager writes for the same week.
  const ProgramRun digest = runProgram(testenv::helperProgram(QStringLiteral("table_digest")), {dest});
  // The digest helper lists the whole converted folder as text lines, one per item it compares.
  ASSERT_EQ(digest.exitCode, 0) << digest.err.toStdString();
  QFile expected(QStringLiteral(RV_SOURCE_DIR "/tests/accessimport/voza_expected.txt"));
  ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
  const QStringList want = QString::fromUtf8(expected.readAll()).split(u'\n', Qt::SkipEmptyParts);
  const QStringList got = digest.out.split(u'\n', Qt::SkipEmptyParts);
  // The sizes are compared first, then the lines pairwise up to the shorter list, so a mismatch
  // points at the first differing line.
  EXPECT_EQ(got.size(), want.size());
  for (qsizetype i = 0; i < std::min(got.size(), want.size()); ++i) EXPECT_EQ(got[i], want[i]);

  // Spot values read through the engine layer.
  jet::Error err;
  auto db = jet::Database::open(dest + QStringLiteral("/voza_this.mdb"), err);
  ASSERT_TRUE(db) << err.text.toStdString();
  // A Snapshot recordset gives one aggregate row.
  auto rs = db->openRecordset(QStringLiteral("SELECT Count(*) AS n, Min(年月日) AS d FROM T番組データ"),
                              jet::RecordsetType::Snapshot, err);
  ASSERT_TRUE(rs) << err.text.toStdString();
  // 72 races, with the earliest date 20261212; the update test below expects the same race count.
  EXPECT_EQ(rs->value(0, err).toInt(), 72);
  EXPECT_EQ(rs->value(1, err).toString(), QStringLiteral("20261212"));
}

TEST(AccessImport, AnUpdateKeepsTheAnnotationsMadeHere) {
  REQUIRE_FIXTURES();
  const QString source = fixtures() + QStringLiteral("/jet-voza");
  const QString dest = testenv::freshDir(QStringLiteral("update"));
  const QString thisFile = dest + QStringLiteral("/voza_this.mdb"), dataFile = dest + QStringLiteral("/voza_data.mdb");
  // Both files are first imported as new targets, giving the state that the update later starts
  // from.
  for (const QString& f : {QStringLiteral("voza_this.mdb"), QStringLiteral("voza_data.mdb")})
    ASSERT_TRUE(importAccessFile(source + u'/' + f, dest + u'/' + f, {}).ok());

  // Keys are chosen from the imported data: a race without a mark, a race already marked on the
  // Access side together with that mark, the latest D race and a horse without a mark. min() over
  // no rows is NULL and reads as empty.
  const QString tRace = query(thisFile, QStringLiteral("SELECT min(レースキー) FROM T番組データ WHERE チェック IS NULL"));
  const QString annotated = query(thisFile, QStringLiteral("SELECT min(レースキー) FROM T番組データ WHERE チェック IS NOT NULL"));
  const QString accessMark = query(thisFile, QStringLiteral("SELECT チェック FROM T番組データ WHERE レースキー = '%1'").arg(annotated));
  const QString dRace = query(dataFile, QStringLiteral("SELECT max(レースキー) FROM D番組データ"));
  const QString horse = query(thisFile, QStringLiteral("SELECT min(血統登録番号) FROM T馬基本データ WHERE チェック IS NULL"));
  const QString raceName = query(thisFile, QStringLiteral("SELECT レース名 FROM T番組データ WHERE レースキー = '%1'").arg(tRace));
  // Every key must exist, or the later checks would compare empty texts.
  ASSERT_FALSE(tRace.isEmpty() || annotated.isEmpty() || dRace.isEmpty() || horse.isEmpty());

  // The state of a week earlier, as the user left it here: dRace was still
  // in the T tables and marked there; other marks, an add-in row of this
  // system, a changed race name and an extra race.
  {
    jet::Error err;
    auto data = jet::Database::open(dataFile, err);
    ASSERT_TRUE(data);
    // dRace is taken out of the D table and put back into T with a mark, short comment and memo,
    // as if it had not moved yet.
    ASSERT_FALSE(data->execute(QStringLiteral("DELETE * FROM D番組データ WHERE レースキー = '%1'").arg(dRace)));
    data->close();
    auto db = jet::Database::open(thisFile, err);
    ASSERT_TRUE(db);
    for (const QString& sql : {
             QStringLiteral("INSERT INTO T番組データ (レースキー, チェック, ユーザ短評, ユーザメモ) VALUES ('%1', '2', '移った', '先週のメモ')").arg(dRace),
             QStringLiteral("UPDATE T番組データ SET チェック = '1', ユーザメモ = 'ここのメモ', レース名 = 'LOCAL' WHERE レースキー = '%1'").arg(tRace),
             QStringLiteral("UPDATE T番組データ SET チェック = Null WHERE レースキー = '%1'").arg(annotated),
             QStringLiteral("INSERT INTO T番組データ (レースキー, チェック) VALUES ('99999999', '3')"),
             QStringLiteral("UPDATE T馬基本データ SET チェック = '1' WHERE 血統登録番号 = '%1'").arg(horse),
             QStringLiteral("INSERT INTO Sアドイン項目管理 (ソフトID, 区分, テーブル名, 項目名) VALUES ('RVMain', 'B', 'T', 'X')"),
         })
      ASSERT_FALSE(db->execute(sql)) << sql.toStdString();
    // Closed before the import, so the importer reads every change made here.
    db->close();
  }

  // In the order of a folder's import: voza_data.mdb first.
  for (const QString& f : {QStringLiteral("voza_data.mdb"), QStringLiteral("voza_this.mdb")}) {
    // The data file comes first, in the order of a folder import. Each file must report Updated,
    // not Unchanged.
    const ImportOutcome out = importAccessFile(source + u'/' + f, dest + u'/' + f, {}, UpdateMode::Always);
    ASSERT_EQ(out.kind, ImportOutcome::Kind::Updated) << out.error.toStdString();
  }

  const QString race = QStringLiteral("SELECT チェック, ユーザ短評, ユーザメモ, レース名 FROM %1 WHERE レースキー = '%2'");
  // tRace keeps its mark and memo. The short comment is empty, and the name returns from the
  // source in place of LOCAL.
  EXPECT_EQ(query(thisFile, race.arg(QStringLiteral("T番組データ"), tRace)),
            QStringLiteral("1,,ここのメモ,") + raceName);  // marks kept, the rest from the Access side
  // The mark that was cleared here comes back as the Access side's value.
  EXPECT_EQ(query(thisFile, race.arg(QStringLiteral("T番組データ"), annotated)).section(u',', 0, 0), accessMark);
  // Both the moved race and the extra race 99999999 are gone from T.
  EXPECT_EQ(query(thisFile, QStringLiteral("SELECT count(*) FROM T番組データ WHERE レースキー IN ('%1', '99999999')").arg(dRace)),
            QStringLiteral("0"));
  // The first three cells, the mark, short comment and memo, of the D row of dRace.
  EXPECT_EQ(query(dataFile, race.arg(QStringLiteral("D番組データ"), dRace)).section(u',', 0, 2),
            QStringLiteral("2,移った,先週のメモ"));  // followed the race into the D tables
  EXPECT_EQ(query(thisFile, QStringLiteral("SELECT チェック FROM T馬基本データ WHERE 血統登録番号 = '%1'").arg(horse)),
            QStringLiteral("1"));
  // The T table holds the source's 72 races again after the extra and moved rows are dropped.
  EXPECT_EQ(query(thisFile, QStringLiteral("SELECT count(*) FROM T番組データ")), QStringLiteral("72"));
  // The add-in row written here survives the update.
  EXPECT_EQ(query(thisFile, QStringLiteral("SELECT ソフトID, 項目名 FROM Sアドイン項目管理")), QStringLiteral("RVMain,X"));
  EXPECT_EQ(query(thisFile, QStringLiteral("SELECT value FROM _jet_properties WHERE name = 'Subject'")), QStringLiteral("Ver7.2"));

  // The same source again: left alone, without a write.
  const QByteArray before = fileDigest(thisFile);
  // With the default mode, an unchanged source reports Unchanged, and the file's bytes must stay
  // identical.
  EXPECT_EQ(importAccessFile(source + QStringLiteral("/voza_this.mdb"), thisFile, {}).kind, ImportOutcome::Kind::Unchanged);
  EXPECT_EQ(fileDigest(thisFile), before);
}

TEST(AccessImport, ADamagedSourceLeavesTheTargetAsItWas) {
  REQUIRE_FIXTURES();
  const QString dir = testenv::freshDir(QStringLiteral("damaged"));
  QFile good(fixtures() + QStringLiteral("/jet-voza/voza_code.mdb"));
  ASSERT_TRUE(good.open(QIODevice::ReadOnly));
  const QByteArray bytes = good.readAll();
  QByteArray zeroed = bytes;
  // Bytes 122880 to 126975 are zeroed, which is page 30 at 4096 bytes a page.
  zeroed.replace(30 * 4096, 4096, QByteArray(4096, '\0'));  // a data page of Cクラス
  struct Case {
    const char* name;
    QByteArray content;
    // Each case also names the table, or the reason, that the error must mention.
    const char* told;  // what the error names besides the file
  } cases[] = {
      {"truncated", bytes.left(300000), "C競走記号Ａ"},
      {"zeroed page", zeroed, "Cクラス"},
      {"not Access", QByteArray("Standard text, not a database\n"), "not an Access file"},
  };
  for (const Case& c : cases) {
    // The same source path is overwritten with each case's bytes.
    const QString source = dir + QStringLiteral("/voza_code.mdb");
    QFile s(source);
    ASSERT_TRUE(s.open(QIODevice::WriteOnly | QIODevice::Truncate));
    s.write(c.content);
    s.close();
    // A target folder with an earlier good file, and one without.
    const QString earlier = testenv::freshDir(QStringLiteral("earlier"));
    // The earlier target is made by importing types.mdb under the name voza_code.mdb. The copy is
    // then removed, so that file is the folder's only one.
    ASSERT_TRUE(QFile::copy(fixtures() + QStringLiteral("/jet-types/types.mdb"), earlier + QStringLiteral("/x.mdb")));
    ASSERT_TRUE(importAccessFile(earlier + QStringLiteral("/x.mdb"), earlier + QStringLiteral("/voza_code.mdb"), {}).ok());
    QFile::remove(earlier + QStringLiteral("/x.mdb"));
    const QByteArray before = fileDigest(earlier + QStringLiteral("/voza_code.mdb"));
    const QString empty = testenv::freshDir(QStringLiteral("empty"));

    // The program must fail for both targets, and its error output must name the source path and
    // the `told` text.
    for (const QString& target : {earlier, empty}) {
      const ProgramRun run = runProgram(testenv::builtProgram(QStringLiteral("rv-import")),
                                 {source, target + QStringLiteral("/voza_code.mdb")});
      EXPECT_NE(run.exitCode, 0) << c.name;
      EXPECT_TRUE(run.err.contains(source) && run.err.contains(QString::fromUtf8(c.told)))
          << c.name << ": " << run.err.toStdString();
    }
    // The earlier file is unchanged byte for byte.
    EXPECT_EQ(fileDigest(earlier + QStringLiteral("/voza_code.mdb")), before) << c.name;
    // No temporary or partial file is left next to it.
    EXPECT_EQ(QDir(earlier).entryList(QDir::Files), QStringList{QStringLiteral("voza_code.mdb")}) << c.name;
    // The empty target folder stays empty.
    EXPECT_TRUE(QDir(empty).entryList(QDir::Files).isEmpty()) << c.name;
  }
}

}  // namespace
