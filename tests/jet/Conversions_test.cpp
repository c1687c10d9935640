// The shared text, number and date conversions, as the C++ side calls them
// and as the SQL functions run them on a real connection.
#include "jet/Database.h"
#include "jet/DateConvert.h"
#include "jet/Format.h"
#include "jet/NumberConvert.h"
#include "jet/TextConvert.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace jet;

TEST(Format, PatternsOfTheSystem) {
  struct Case {
    QVariant value;
    const char* pattern;
    const char* expected;
  };
  const QDateTime sunday(QDate(2004, 5, 9), QTime(9, 5, 7));
  // The @ places are filled from the right: "123" in "@@\/@@" leaves the first place blank ("
  // 1/23"), while "123456" puts the surplus before the first place ("1234/56"). The pattern "0"
  // rounds 2.5 up to "3", unlike cint below, "0.0" prints -0.04 as "0.0" with no sign, and a text
  // that is not a number ("abc") comes back unchanged.
  const Case cases[] = {
      {QStringLiteral("20040509"), "@@@@\\/@@\\/@@", "2004/05/09"},
      {QStringLiteral("20040509"), "@@@@/@@/@@", "2004/05/09"},
      {QStringLiteral("0509"), "@@\\/@@", "05/09"},
      {QStringLiteral("123"), "@@\\/@@", " 1/23"},
      {QStringLiteral("123456"), "@@\\/@@", "1234/56"},
      {sunday, "aaa", "日"},
      {QStringLiteral("2004/05/10"), "aaa", "月"},
      {sunday, "yyyymmdd", "20040509"},
      {sunday, "YYYYMMDD", "20040509"},
      {sunday, "yy", "04"},
      {sunday, "hh:nn", "09:05"},
      {sunday, "hhnn", "0905"},
      {sunday, "HHMMSS", "090507"},
      {QDateTime(QDate(1899, 12, 30), QTime(0, 1, 5)), "hh:nn:ss", "00:01:05"},
      {5, "0", "5"},
      {QStringLiteral("05"), "0", "5"},
      {2.5, "0", "3"},
      {7, "00", "07"},
      {3, "000", "003"},
      {12, "0000", "0012"},
      {930, "00:00", "09:30"},
      {1.25, "0.0", "1.3"},
      {36.0, "0.0", "36.0"},
      {-0.04, "0.0", "0.0"},
      {QStringLiteral("abc"), "0", "abc"},
  };
  for (const Case& c : cases) {
    Error err;
    EXPECT_EQ(format(c.value, QString::fromUtf8(c.pattern), err), QString::fromUtf8(c.expected))
        << c.pattern << " of " << c.value.toString().toStdString();
    EXPECT_TRUE(err.ok());
  }
  // A null value formats to a null QString.
  Error err;
  EXPECT_EQ(format(QVariant(), "0", err), QString());
  // Each unknown pattern, including "@@0", which mixes text and number places, and "0,000", must
  // set kInvalidProcedureCall, and isKnownFormatPattern must reject it as well, so a pattern can
  // be checked before it is used.
  for (const char* unknown : {"qqq", "@@0", "Currency", "0,000", "ggg"}) {
    format(1, QString::fromLatin1(unknown), err);
    EXPECT_EQ(err.number, kInvalidProcedureCall) << unknown;
    EXPECT_FALSE(isKnownFormatPattern(QString::fromLatin1(unknown))) << unknown;
  }
}

// Full-width letters, digits, brackets, spaces and katakana become half-width, and a voiced kana
// turns into its base plus a separate mark (ガ → ｶﾞ); kanji and hiragana are kept. All three trims
// remove the ideographic space as well as the ASCII space.
TEST(TextConvert, HalfWidthAndTrim) {
  EXPECT_EQ(toHalfWidth("ＮＨＫマイルＣ　ガパ"), QString("NHKﾏｲﾙC ｶﾞﾊﾟ"));
  EXPECT_EQ(toHalfWidth("ﾐｼｮｳﾘ１２３（Ａ）ヴ・ー"), QString("ﾐｼｮｳﾘ123(A)ｳﾞ･ｰ"));
  EXPECT_EQ(toHalfWidth("漢字ひらがな"), QString("漢字ひらがな"));
  EXPECT_EQ(trim("　 a b　 "), QString("a b"));
  EXPECT_EQ(ltrim("　 a "), QString("a "));
  EXPECT_EQ(rtrim(" a　"), QString(" a"));
  EXPECT_EQ(trim("　"), QString());
}

// A base followed by its mark is joined back into one voiced kana (ｶﾞ → ガ), so these names survive
// a round trip through half-width.
TEST(TextConvert, FullWidthReversesHalfWidth) {
  EXPECT_EQ(toFullWidth("NHKﾏｲﾙC ｶﾞﾊﾟ"), QString("ＮＨＫマイルＣ　ガパ"));
  EXPECT_EQ(toFullWidth("ｳﾞｨｸﾄﾘｰ･ﾛｰﾄﾞ"), QString("ヴィクトリー・ロード"));
  // A mark without a base stays a mark of its own; other text is kept.
  EXPECT_EQ(toFullWidth("ﾞ漢字ガ"), QString("゛漢字ガ"));
  for (const char* text : {"ＡＪＣＣ", "シルクロードＳ", "ダービー卿チャレンジＴ"})
    EXPECT_EQ(toFullWidth(toHalfWidth(QString::fromUtf8(text))), QString::fromUtf8(text)) << text;
}

TEST(NumberConvert, BankersRoundingAndErrors) {
  struct Case {
    QVariant value;
    int expected;
  };
  // cint and clng round halves to the even neighbour (2.5 → 2, 3.5 → 4, -2.5 → -2, "-3.5" → -4),
  // accept a number text with spaces around it, and turn true into -1.
  const Case cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {1.4999, 1}, {QStringLiteral(" 07 "), 7},
                        {QStringLiteral("11"), 11}, {QStringLiteral("-3.5"), -4}, {true, -1}};
  for (const Case& c : cases) {
    Error err;
    EXPECT_EQ(cint(c.value, err), c.expected) << c.value.toString().toStdString();
    EXPECT_EQ(clng(c.value, err), c.expected);
    EXPECT_TRUE(err.ok());
  }
  Error err;
  // err is reused, and each failing call must set its own number: a text that is not a number or
  // is empty gives kTypeMismatch, and a null gives kInvalidUseOfNull.
  cint(QStringLiteral("1R"), err);
  EXPECT_EQ(err.number, kTypeMismatch);
  cint(QStringLiteral(""), err);
  EXPECT_EQ(err.number, kTypeMismatch);
  cint(QVariant(), err);
  EXPECT_EQ(err.number, kInvalidUseOfNull);
  // 40000 is above the 16-bit maximum of 32767, so cint overflows while clng returns it unchanged.
  cint(40000, err);
  EXPECT_EQ(err.number, kOverflow);
  EXPECT_EQ(clng(40000, err), 40000);
}

// dayNumber counts whole days from 1899-12-30 as day 0 and puts the time of day in the fraction:
// 1899-12-31 at noon is 1 + 0.5 = 1.5, and 38116.75 is 2004-05-09 at 18:00. dateFromYmd rejects
// both an impossible date and a text of seven digits.
TEST(DateConvert, BothWays) {
  EXPECT_EQ(dateFromYmd("20040509"), QDate(2004, 5, 9));
  EXPECT_FALSE(dateFromYmd("20040231").has_value());
  EXPECT_FALSE(dateFromYmd("2004059").has_value());
  EXPECT_EQ(ymdText(QDate(2004, 5, 9)), QString("20040509"));
  EXPECT_EQ(displayText(QDate(2004, 5, 9)), QString("2004/05/09"));
  EXPECT_EQ(dateFromDisplay("2004/5/9"), QDate(2004, 5, 9));
  EXPECT_DOUBLE_EQ(dayNumber(QDateTime(QDate(1899, 12, 31), QTime(12, 0))), 1.5);
  EXPECT_DOUBLE_EQ(dayNumber(QDateTime(QDate(2004, 5, 9), QTime(0, 0))), 38116.0);
  EXPECT_EQ(fromDayNumber(38116.75), QDateTime(QDate(2004, 5, 9), QTime(18, 0)));
  EXPECT_EQ(storageText(QDateTime(QDate(2004, 5, 9), QTime(18, 0))), QString("2004-05-09 18:00:00"));
  EXPECT_EQ(toDateTime(QStringLiteral("2004-05-09 18:00:00")), QDateTime(QDate(2004, 5, 9), QTime(18, 0)));
  // A time with no date falls on the base day 1899-12-30.
  EXPECT_EQ(toDateTime(QStringLiteral("17:30")), QDateTime(QDate(1899, 12, 30), QTime(17, 30)));
  EXPECT_FALSE(toDateTime(QStringLiteral("tomorrow")).has_value());
}

TEST(SqlFunctions, RunTheSameRulesInsideStatements) {
  Error err;
  auto db = Database::create(testenv::freshDir("fn") + "/f.mdb", err);
  ASSERT_TRUE(db);
  ASSERT_TRUE(db->execute("CREATE TABLE t (k TEXT(8), v SINGLE, s TEXT(20))").ok());
  ASSERT_TRUE(db->execute("INSERT INTO t (k, v, s) VALUES ('05042811', 2.5, '　ﾃｽﾄ　')").ok());
  ASSERT_TRUE(db->execute("INSERT INTO t (k, v, s) VALUES ('abc', NULL, NULL)").ok());
  auto rs = db->openRecordset(
      "SELECT Format(k, '@@@@\\/@@\\/@@') AS f, IIf(IsNull(v), 0, CInt(v)) AS c, 7 \\ 2 AS d, 7 / 2 AS q, 7 Mod 2 AS m, "
      "Trim(s) & '|' AS t, s & k AS cat, k LIKE '05##[0-9]*' AS l, k LIKE 'ABC' AS i, IsNull(v) AS n "
      "FROM t ORDER BY k",
      RecordsetType::Snapshot, err);
  ASSERT_TRUE(rs) << err.text.toStdString();
  auto text = [&](const char* field) { return textOf(rs->value(QString::fromLatin1(field), err)); };
  EXPECT_EQ(text("f"), QString("0504/28/11"));
  EXPECT_EQ(text("c"), QString("2"));
  EXPECT_EQ(text("d"), QString("3"));
  EXPECT_EQ(text("q"), QString("3.5"));
  EXPECT_EQ(text("m"), QString("1"));
  EXPECT_EQ(text("t"), QString("ﾃｽﾄ|"));
  // Comparisons and IsNull yield -1 for true and 0 for false.
  EXPECT_EQ(text("l"), QString("-1"));
  EXPECT_EQ(text("n"), QString("0"));
  rs->moveNext();
  EXPECT_EQ(text("cat"), QString("abc"));  // NULL & text is the text
  EXPECT_EQ(text("i"), QString("-1"));     // LIKE ignores letter case
  EXPECT_EQ(text("n"), QString("-1"));
  // A conversion error inside a statement is the conversion's error number.
  EXPECT_FALSE(db->openRecordset("SELECT CInt(k) FROM t WHERE k = 'abc'", RecordsetType::Snapshot, err));
  EXPECT_EQ(err.number, kTypeMismatch);
}

TEST(SqlFunctions, StDevAndVarAreStableSampleStatistics) {
  Error err;
  auto db = Database::create(testenv::freshDir("stat") + "/s.mdb", err);
  // The four values of group a are 1000000000 plus 4, 7, 13 and 16, with mean 10 above that
  // offset; the squared deviations are 36 + 9 + 9 + 36 = 90, and dividing by n - 1 = 3 gives the
  // sample variance 30.
  ASSERT_TRUE(db->execute("CREATE TABLE v (g TEXT(1), x DOUBLE)").ok());
  // Large offset, small spread: a naive sum of squares loses the variance.
  for (const char* x : {"1000000004", "1000000007", "1000000013", "1000000016"})
    ASSERT_TRUE(db->execute(QStringLiteral("INSERT INTO v VALUES ('a', %1)").arg(QLatin1String(x))).ok());
  ASSERT_TRUE(db->execute("INSERT INTO v VALUES ('b', 5)").ok());
  ASSERT_TRUE(db->execute("INSERT INTO v VALUES ('b', NULL)").ok());
  auto rs = db->openRecordset("SELECT g, Var(x) AS va, StDev(x) AS sd FROM v GROUP BY g", RecordsetType::Snapshot, err);
  ASSERT_TRUE(rs) << err.text.toStdString();
  EXPECT_DOUBLE_EQ(rs->value("va", err).toDouble(), 30.0);
  EXPECT_DOUBLE_EQ(rs->value("sd", err).toDouble(), std::sqrt(30.0));
  rs->moveNext();
  EXPECT_FALSE(rs->value("va", err).isValid());  // one value (the null is not counted)
  EXPECT_FALSE(rs->value("sd", err).isValid());
}
