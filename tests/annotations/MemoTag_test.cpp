// Memo tags: reading one tag and stripping all of them, on the memo shapes
// users and garbled data produce.
#include "annotations/MemoTag.h"

#include <gtest/gtest.h>

namespace {

// One lookup: the memo, the tag name, and the value expected back.
struct TagCase {
  const char* memo;
  const char* name;
  const char* value;
};

// The first occurrence wins, and empty or unclosed braces give an empty value. A name matches only
// right after a "%", so "C{" finds nothing inside "%FC{1}".
TEST(MemoTag, GetMemoTagReadsTheFirstClosedTag) {
  const TagCase cases[] = {
      {"", "FC", ""},
      {"%FC{255}%BC{65535}abc", "FC", "255"},
      {"%FC{255}%BC{65535}abc", "BC", "65535"},
      {"%FC{}x", "FC", ""},
      {"%FC{1}%FC{2}", "FC", "1"},
      {"%fc{1}", "FC", ""},             // names are case-sensitive
      {"50% off {sale} now", "FC", ""},
      {"%FC{12", "FC", ""},             // no closing brace
      {"%BC{65535}%FC{0}", "FC", "0"},  // order does not matter
      {"%AD{20040502}%ED{20040509}本命", "ED", "20040509"},
      {"%FC{1}", "C{", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rv::GetMemoTag(QString::fromUtf8(c.memo), QString::fromUtf8(c.name)),
              QString::fromUtf8(c.value))
        << c.memo << " / " << c.name;
  }
}

// Stripping ignores the name's case, unlike lookup. Each span runs from "%" to the next "}", so "%
// off {sale}" goes and "50 now" remains. A "%" with no brace after it, as in "100% sure", is left
// alone.
TEST(MemoTag, StripMemoTagsRemovesEveryClosedSpan) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"%FC{255}%BC{65535}abc", "abc"},
      {"%FC{}x", "x"},
      {"%fc{1}", ""},
      {"50% off {sale} now", "50 now"},
      {"100% sure", "100% sure"},
      {"%AD{20040502}%ED{20040509}本命", "本命"},
      {"%FC{12", "%FC{12"},             // unclosed tag stays
      {"%AD{1}a%b", "a%b"},             // a "%" with no "{" after it ends the stripping
      {"a%X{1}b%Y{2}c", "abc"},
  };
  for (const auto& [memo, stripped] : cases) {
    EXPECT_EQ(rv::StripMemoTags(QString::fromUtf8(memo)), QString::fromUtf8(stripped)) << memo;
  }
}

// Fore 16777215 and back 255 are the colours left out. Tags go FC, BC, AD, ED in that order, and
// the text follows verbatim, even when it holds "%" and braces.
TEST(MemoTag, BuildMemoValueWritesColoursOnlyWhenNotDefaultAndReadsBack) {
  struct BuildCase {
    qint64 fore, back;
    const char* text;
    const char* memo;
  };
  const BuildCase cases[] = {
      {16777215, 255, "本命", "%AD{20040502}%ED{20040509}本命"},
      {0, 255, "", "%FC{0}%AD{20040502}%ED{20040509}"},
      {16777215, 65535, "x", "%BC{65535}%AD{20040502}%ED{20040509}x"},
      {255, 16777215, "50% off {sale}", "%FC{255}%BC{16777215}%AD{20040502}%ED{20040509}50% off {sale}"},
  };
  for (const auto& c : cases) {
    rv::MemoContents contents;
    contents.foreColour = c.fore;
    contents.backColour = c.back;
    contents.addDate = QStringLiteral("20040502");
    contents.editDate = QStringLiteral("20040509");
    contents.text = QString::fromUtf8(c.text);
    const QString memo = rv::BuildMemoValue(contents);
    EXPECT_EQ(memo, QString::fromUtf8(c.memo));
    EXPECT_EQ(rv::GetMemoTag(memo, QStringLiteral("AD")), QStringLiteral("20040502")) << c.memo;
    EXPECT_EQ(rv::GetMemoTag(memo, QStringLiteral("ED")), QStringLiteral("20040509")) << c.memo;
  }
}

// Only the leading tag run is split off. Once ED is read, the rest is user text even if it looks
// like a tag. A repeated FC keeps the first value. A lowercase or unclosed tag leaves the whole
// memo as text.
TEST(MemoTag, SplitMemoKeepsTheUsersTextAfterTheTagRunExactly) {
  struct SplitCase {
    const char* memo;
    const char* fc;
    const char* ad;
    const char* ed;
    const char* text;
  };
  const SplitCase cases[] = {
      {"", "", "", "", ""},
      {"%FC{255}%BC{65535}abc", "255", "", "", "abc"},
      {"%FC{}x", "", "", "", "x"},
      {"%FC{1}%FC{2}", "1", "", "", ""},
      {"%AD{20040502}%ED{20040509}50% off {sale} now", "", "20040502", "20040509", "50% off {sale} now"},
      {"%AD{20040502}%ED{20040509}%FC{1}", "", "20040502", "20040509", "%FC{1}"},  // after ED: user text
      {"%AD{20040502}%ED{20040509}%{}'", "", "20040502", "20040509", "%{}'"},
      {"100% sure", "", "", "", "100% sure"},
      {"%fc{1}", "", "", "", "%fc{1}"},
      {"%FC{12", "", "", "", "%FC{12"},
      {"%FC{1}", "1", "", "", ""},
  };
  for (const auto& c : cases) {
    const rv::MemoSplit split = rv::SplitMemo(QString::fromUtf8(c.memo));
    EXPECT_EQ(split.tag(QStringLiteral("FC")), QString::fromUtf8(c.fc)) << c.memo;
    EXPECT_EQ(split.tag(QStringLiteral("AD")), QString::fromUtf8(c.ad)) << c.memo;
    EXPECT_EQ(split.tag(QStringLiteral("ED")), QString::fromUtf8(c.ed)) << c.memo;
    EXPECT_EQ(split.text, QString::fromUtf8(c.text)) << c.memo;
  }
}

}  // namespace
