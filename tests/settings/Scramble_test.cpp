#include <gtest/gtest.h>

#include "settings/Scramble.h"

namespace {

TEST(Scramble, RoundTripsLettersAndDigits) {
  const QString all = QStringLiteral(
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  for (const QString& t : {QStringLiteral("ab"), QStringLiteral("Pass123"),  // odd length
                           QStringLiteral("zz"), all}) {
    const std::optional<QString> s = rv::Scramble(t);
    ASSERT_TRUE(s.has_value()) << qPrintable(t);
    EXPECT_TRUE(s->startsWith(QLatin1Char('#')));
    EXPECT_EQ(s->size(), 1 + 2 * t.size());
    EXPECT_FALSE(s->contains(t)) << "scrambled form shows the password";
    for (qsizetype i = 1; i < s->size(); ++i) EXPECT_TRUE(s->at(i).isDigit());
    EXPECT_EQ(rv::Unscramble(*s), t);
  }
}

TEST(Scramble, CodesAreDistinctSoEveryCharacterReadsBack) {
  // Each character paired with a fixed one: a clash of two codes would
  // make one of them read back as the other.
  const QString all = QStringLiteral(
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  for (const QChar c : all) {
    const QString t = QString(c) + QStringLiteral("Q");
    EXPECT_EQ(rv::Unscramble(*rv::Scramble(t)), t);
  }
}

TEST(Scramble, CharactersOutsideTheAlphabetAreDropped) {
  EXPECT_EQ(rv::Unscramble(*rv::Scramble(QStringLiteral("ab-c!d馬ｱ"))), QStringLiteral("abcd"));
}

TEST(Scramble, TooShortInputFails) {
  EXPECT_FALSE(rv::Scramble(QString()).has_value());
  EXPECT_FALSE(rv::Scramble(QStringLiteral("a")).has_value());
  EXPECT_FALSE(rv::Scramble(QStringLiteral("a!!!")).has_value());  // one alphabet character
  EXPECT_FALSE(rv::Unscramble(QStringLiteral("#")).has_value());
  EXPECT_TRUE(rv::Unscramble(QStringLiteral("#123")).has_value());  // three digits are enough
  EXPECT_FALSE(rv::Unscramble(QStringLiteral("#1")).has_value());
}

TEST(Unscramble, PlainValuesReadBackUnchanged) {
  for (const QString& v : {QString(), QStringLiteral("plain pass"), QStringLiteral("x#12345"),
                           QStringLiteral("パスワード")})
    EXPECT_EQ(rv::Unscramble(v), v);
}

TEST(Unscramble, GroupsWithoutACodeAddNothing) {
  // Digits "53" "01" "34": the codes of 'a', no character, 'b' (rotated and
  // swapped as stored).
  EXPECT_EQ(rv::Unscramble(QStringLiteral("#315403")), QStringLiteral("ab"));
}

}  // namespace
