// Memo tags: reading one tag and stripping all of them, on the memo shapes
// users and garbled data produce.
#include "annotations/MemoTag.h"

#include <gtest/gtest.h>

namespace {

struct TagCase {
  const char* memo;
  const char* name;
  const char* value;
};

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

}  // namespace
