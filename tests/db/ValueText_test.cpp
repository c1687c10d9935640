// Value texts of field records: the text form written by TBTak and the
// date/time texts read back by TBGiv.
#include "db/ValueText.h"

#include <gtest/gtest.h>

namespace {

TEST(ValueTextTest, WritesValuesAsTheirTextForm) {
  const struct {
    QVariant value;
    QString text;
  } cases[] = {
      {QVariant(), QString()},
      {QVariant(QMetaType(QMetaType::QString)), QString()},
      {QVariant(true), QStringLiteral("True")},
      {QVariant(42LL), QStringLiteral("42")},
      {QVariant(-7), QStringLiteral("-7")},
      {QVariant(480.5), QStringLiteral("480.5")},
      {QVariant(0.1 + 0.2), QStringLiteral("0.3")},
      {QVariant(1.0 / 3.0), QStringLiteral("0.333333333333333")},
      {QVariant(502.0), QStringLiteral("502")},
      {QVariant(QDateTime(QDate(2004, 5, 9), QTime(0, 0))), QStringLiteral("2004/05/09")},
      {QVariant(QDateTime(QDate(2004, 5, 9), QTime(9, 5, 7))), QStringLiteral("2004/05/09 9:05:07")},
      {QVariant(QDateTime(QDate(1899, 12, 30), QTime(13, 0))), QStringLiteral("13:00:00")},
      {QVariant(QStringLiteral("ガイスト")), QStringLiteral("ガイスト")},
  };
  for (const auto& c : cases) EXPECT_EQ(rv::valueText(c.value), c.text) << c.text.toStdString();

  // Booleans are stored as -1/0 and singles as doubles: the field type decides.
  EXPECT_EQ(rv::valueText(QVariant(-1LL), jet::FieldType::Boolean), QStringLiteral("True"));
  // The same -1 and 0 that read as True and False here would print as numbers without the Boolean
  // field type, as the Long case below shows.
  EXPECT_EQ(rv::valueText(QVariant(0LL), jet::FieldType::Boolean), QStringLiteral("False"));
  // double(0.1f) holds the float's widened value, slightly above 0.1; only with the Single field
  // type is it printed at single precision, giving "0.1".
  EXPECT_EQ(rv::valueText(QVariant(double(0.1f)), jet::FieldType::Single), QStringLiteral("0.1"));
  EXPECT_EQ(rv::valueText(QVariant(-1LL), jet::FieldType::Long), QStringLiteral("-1"));
}

// Dates may use slashes, dashes or a T before the time, and surrounding spaces are ignored. A time
// alone takes the 1899-12-30 date. An impossible day, hour 25, undelimited digits or plain words
// give no value.
TEST(ValueTextTest, ReadsDateAndTimeParts) {
  const struct {
    const char* text;
    // An invalid QDateTime here means the parser must return an empty optional.
    QDateTime expected;  // invalid = no date
  } cases[] = {
      {"2004/05/09", QDateTime(QDate(2004, 5, 9), QTime(0, 0))},
      {"2004-5-9 13:05", QDateTime(QDate(2004, 5, 9), QTime(13, 5))},
      {" 2004/05/09 9:05:07 ", QDateTime(QDate(2004, 5, 9), QTime(9, 5, 7))},
      {"2004-05-09T23:59:59", QDateTime(QDate(2004, 5, 9), QTime(23, 59, 59))},
      {"9:30", QDateTime(QDate(1899, 12, 30), QTime(9, 30))},
      {"2004/02/30", QDateTime()},
      {"25:00", QDateTime()},
      {"20040509", QDateTime()},
      {"abc", QDateTime()},
  };
  for (const auto& c : cases) {
    const std::optional<QDateTime> parsed = rv::parseDateTimeText(QString::fromUtf8(c.text));
    if (c.expected.isValid()) {
      // ASSERT ends the test here, so an empty optional is never dereferenced on the next line.
      ASSERT_TRUE(parsed.has_value()) << c.text;
      EXPECT_EQ(*parsed, c.expected) << c.text;
    } else {
      EXPECT_FALSE(parsed.has_value()) << c.text;
    }
  }
}

}  // namespace
