// What SQL writes store when a value does not fit its field's declaration,
// counters that never give a number twice, and "&" over two Nulls.
#include "jet/Database.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace jet;

namespace {

class FieldRules : public ::testing::Test {
 protected:
  void SetUp() override {
    Error err;
    m_path = testenv::freshDir(QStringLiteral("fieldrules")) + "/r.mdb";
    m_db = Database::create(m_path, err);
    ASSERT_TRUE(m_db) << err.text.toStdString();
    exec("CREATE TABLE T (K TEXT(8), L LONG, S SHORT, B BYTE, F SINGLE, C CURRENCY, D DATETIME, M MEMO, "
         "CONSTRAINT PrimaryKey PRIMARY KEY (K))");
  }

  void exec(const QString& sql) {
    const Error err = m_db->execute(sql);
    ASSERT_TRUE(err.ok()) << sql.toStdString() << " -> " << err.number << " " << err.text.toStdString();
  }

  // The first field of the first row as text ("NULL" for a null, "-" for no row).
  QString scalar(const QString& sql) {
    Error err;
    auto rs = m_db->openRecordset(sql, RecordsetType::Snapshot, err);
    if (!rs) return QStringLiteral("ERROR %1").arg(err.number);
    if (rs->eof()) return QStringLiteral("-");
    const QVariant v = rs->value(0, err);
    return v.isNull() ? QStringLiteral("NULL") : v.toString();
  }

  QString m_path;
  std::unique_ptr<Database> m_db;
};

}  // namespace

TEST_F(FieldRules, ActionQueriesStoreOnlyWhatTheDeclarationAllows) {
  struct Case {
    const char* name;
    const char* insert;     // VALUES of (K, <column>)
    const char* column;
    const char* stored;     // what is read back; "-" when the row was left out
    long long affected;
  };
  const Case cases[] = {
      {"fraction into LONG rounds half to even", "('a', 2.5)", "L", "2", 1},
      {"fraction into LONG rounds up", "('b', 2.7)", "L", "3", 1},
      {"text that is a number into LONG", "('c', '41')", "L", "41", 1},
      {"text into LONG becomes Null", "('d', 'abc')", "L", "NULL", 1},
      {"LONG out of range becomes Null", "('e', 3000000000)", "L", "NULL", 1},
      {"SHORT out of range becomes Null", "('f', 40000)", "S", "NULL", 1},
      {"BYTE below zero becomes Null", "('g', -1)", "B", "NULL", 1},
      {"SINGLE holds a 32-bit float", "('h', 0.1)", "F", "0.10000000149011612", 1},
      {"CURRENCY keeps four decimals", "('i', 1.23456)", "C", "1.2346", 1},
      {"date text into DATETIME", "('j', '2005/04/28')", "Format(D, 'yyyymmdd')", "20050428", 1},
      {"text into DATETIME becomes Null", "('k', 'soon')", "D", "NULL", 1},
      {"number into MEMO is its text", "('l', 12)", "M", "12", 1},
      {"Null key is left out and not counted", "(Null, 1)", "L", "-", 0},
  };
  for (const Case& c : cases) {
    const QString column = QString::fromUtf8(c.column);
    const QString target = column.startsWith("Format") ? QStringLiteral("D") : column;
    exec(QStringLiteral("INSERT INTO T (K, %1) VALUES %2").arg(target, QString::fromUtf8(c.insert)));
    EXPECT_EQ(m_db->recordsAffected(), c.affected) << c.name;
    const QString key = QString::fromUtf8(c.insert).mid(2, 1);
    const QString where = c.affected ? QStringLiteral("K = '%1'").arg(key) : QStringLiteral("K Is Null");
    EXPECT_EQ(scalar(QStringLiteral("SELECT %1 FROM T WHERE %2").arg(column, where)).toStdString(), c.stored) << c.name;
  }
}

TEST_F(FieldRules, TooLongTextFailsTheStatementAndWritesNothing) {
  exec("INSERT INTO T (K) VALUES ('a')");
  for (const char* sql : {"INSERT INTO T (K) VALUES ('123456789012')", "UPDATE T SET K = '123456789012'",
                          "INSERT INTO T (K) SELECT K & '12345678' FROM T"}) {
    const Error err = m_db->execute(QString::fromUtf8(sql));
    EXPECT_EQ(err.number, kFieldTooSmall) << sql;
  }
  EXPECT_EQ(scalar("SELECT Count(*) FROM T"), "1");
  EXPECT_EQ(scalar("SELECT K FROM T"), "a");
  // A column copied from a wider text column is checked too.
  exec("CREATE TABLE N (K TEXT(2))");
  exec("INSERT INTO T (K) VALUES ('abc')");
  EXPECT_EQ(m_db->execute("INSERT INTO N SELECT T.K FROM T").number, kFieldTooSmall);
  exec("INSERT INTO N SELECT Q.K FROM (SELECT K FROM T WHERE K = 'zz') AS Q");
  // Eight full-width characters fit a TEXT(8).
  exec("INSERT INTO T (K) VALUES ('ＡＢＣＤＥＦＧＨ')");
  EXPECT_EQ(m_db->recordsAffected(), 1);
}

TEST_F(FieldRules, UpdateAndInsertSelectFollowTheSameRules) {
  exec("INSERT INTO T (K, L) VALUES ('a', 1)");
  exec("INSERT INTO T (K, L) VALUES ('b', 2)");
  exec("UPDATE T SET L = L + 0.7, S = 'x'");
  EXPECT_EQ(scalar("SELECT L FROM T WHERE K = 'a'"), "2");
  EXPECT_EQ(scalar("SELECT S FROM T WHERE K = 'b'"), "NULL");
  // A key set to Null leaves that row as it was.
  exec("UPDATE T SET K = Null WHERE K = 'a'");
  EXPECT_EQ(m_db->recordsAffected(), 0);
  exec("CREATE TABLE U (K TEXT(8), L LONG)");
  exec("INSERT INTO U SELECT K & 'x' AS K, L * 1.5 AS L FROM T");
  EXPECT_EQ(m_db->recordsAffected(), 2);
  EXPECT_EQ(scalar("SELECT L FROM U WHERE K = 'ax'"), "3");
}

// Values copied from a file written by another program, which holds
// whatever it was given: a copy into a field of the same declaration stores
// only what the field allows and leaves the other rows out, whether the
// statement tests the values itself (text columns only) or the table's
// checks do (a whole-number column copied too); a check of the table that
// is no field rule stays in force.
TEST_F(FieldRules, CopiesFromAnotherProgramsFileKeepTheDeclarations) {
  const QString foreign = testenv::freshDir(QStringLiteral("foreign")) + "/f.db";
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(foreign.toUtf8().constData(), &raw), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(raw,
                         "CREATE TABLE R (K TEXT(4), L LONG);"
                         "INSERT INTO R VALUES ('abcd', 1), ('abcde', 2), ('ＡＢＣＤ', 3), (1234, 4), (12345, 5), "
                         "(Null, 6), ('bad', 'x'), ('ok', 2.0);"
                         "CREATE TABLE X (K TEXT(4), CHECK (K <> 'bad'))",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(raw);
  ASSERT_TRUE(m_db->createLink("R", foreign, "R").ok());
  ASSERT_TRUE(m_db->createLink("X", foreign, "X").ok());
  exec("CREATE TABLE N (K TEXT(4), L LONG)");
  exec("CREATE TABLE W (K TEXT(4), L LONG)");
  const struct {
    const char* sql;
    const char* table;
    long long affected;
    const char* rows;
  } cases[] = {
      {"INSERT INTO N (K) SELECT R.K FROM R", "N", 6, "NULL,1234,abcd,bad,ok,ＡＢＣＤ"},
      {"INSERT INTO W SELECT R.K, R.L FROM R", "W", 5, "NULL,1234,abcd,ok,ＡＢＣＤ"},
      {"INSERT INTO X (K) SELECT R.K FROM R WHERE R.K <> 'abcde' AND R.K <> '12345'", "X", 4, "1234,abcd,ok,ＡＢＣＤ"},
  };
  for (const auto& c : cases) {
    exec(QString::fromUtf8(c.sql));
    EXPECT_EQ(m_db->recordsAffected(), c.affected) << c.sql;
    Error err;
    auto rs = m_db->openRecordset(QStringLiteral("SELECT K FROM %1 ORDER BY K").arg(QLatin1String(c.table)),
                                  RecordsetType::Snapshot, err);
    ASSERT_TRUE(rs);
    QStringList keys;
    for (; !rs->eof(); rs->moveNext()) keys << (rs->value(0, err).isNull() ? QStringLiteral("NULL") : rs->value(0, err).toString());
    EXPECT_EQ(keys.join(u',').toStdString(), c.rows) << c.sql;
  }
}

TEST_F(FieldRules, IndexWithPrimaryHoldsNoNull) {
  exec("CREATE TABLE P (code TEXT(2), name TEXT(10))");
  exec("CREATE INDEX PrimaryKey ON P (code ASC) WITH PRIMARY");
  exec("INSERT INTO P (code, name) VALUES (Null, 'x')");
  exec("INSERT INTO P (code, name) VALUES (Null, 'y')");
  exec("INSERT INTO P (code, name) VALUES ('01', 'z')");
  EXPECT_EQ(scalar("SELECT Count(*) FROM P"), "1");
  exec("UPDATE P SET code = Null");
  EXPECT_EQ(scalar("SELECT code FROM P"), "01");
  exec("DROP INDEX PrimaryKey ON P");
  exec("INSERT INTO P (code, name) VALUES (Null, 'x')");
  EXPECT_EQ(scalar("SELECT Count(*) FROM P"), "2");
}

TEST_F(FieldRules, CounterNeverGivesANumberTwiceAlsoAfterCompaction) {
  exec("CREATE TABLE Q (ID COUNTER, MODE INTEGER)");
  for (int i = 0; i < 3; ++i) exec("INSERT INTO Q (MODE) VALUES (1)");
  exec("DELETE * FROM Q WHERE ID = 3");
  exec("INSERT INTO Q (MODE) VALUES (2)");
  EXPECT_EQ(scalar("SELECT ID FROM Q WHERE MODE = 2"), "4");
  // An explicit number moves the counter on.
  exec("INSERT INTO Q (ID, MODE) VALUES (10, 3)");
  exec("DELETE * FROM Q WHERE ID >= 4");
  m_db->close();
  const QString compacted = m_path + ".c.mdb";
  ASSERT_TRUE(compactDatabase(m_path, compacted).ok());
  Error err;
  m_db = Database::open(compacted, err);
  ASSERT_TRUE(m_db);
  exec("INSERT INTO Q (MODE) VALUES (4)");
  EXPECT_EQ(scalar("SELECT ID FROM Q WHERE MODE = 4"), "11");
}

TEST_F(FieldRules, ConcatenationOfNullsIsNull) {
  const struct {
    const char* expr;
    const char* value;
  } cases[] = {{"Null & Null", "NULL"}, {"Null & 'a'", "a"}, {"'a' & Null", "a"}, {"Null & Null & 'b'", "b"}};
  for (const auto& c : cases)
    EXPECT_EQ(scalar(QStringLiteral("SELECT %1 AS X").arg(QString::fromUtf8(c.expr))).toStdString(), c.value) << c.expr;
}
