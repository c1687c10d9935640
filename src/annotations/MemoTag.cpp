// Reading, stripping and writing the tags of a race memo.
#include "annotations/MemoTag.h"

namespace rv {

QString GetMemoTag(const QString& memo, const QString& name) {
  const QString opening = QLatin1Char('%') + name + QLatin1Char('{');
  // The search covers the whole memo, the free text included. For example, with name "FC" on
  // "%FC{255}x", found is 0, valueStart 4, close 7, and the result is "255".
  const qsizetype found = memo.indexOf(opening, 0, Qt::CaseSensitive);
  if (found < 0) return QString();
  const qsizetype valueStart = found + opening.size();
  // The value ends at the first "}", so a value can never contain one.
  const qsizetype close = memo.indexOf(QLatin1Char('}'), valueStart);
  if (close < 0) return QString();
  return memo.mid(valueStart, close - valueStart);
}

QString StripMemoTags(const QString& memo) {
  QString s = memo;
  qsizetype a = s.indexOf(QLatin1Char('%'));
  while (a >= 0) {
    const qsizetype b = s.indexOf(QLatin1Char('{'), a);
    if (b < 0) break;
    const qsizetype c = s.indexOf(QLatin1Char('}'), b);
    if (c < 0) break;
    // Each removal shortens s and the search restarts from its start, so the loop ends. For
    // example, "a%X{1}b" gives a=1, b=3, c=5 and becomes "ab".
    s = s.left(a) + s.mid(c + 1);
    a = s.indexOf(QLatin1Char('%'));
  }
  return s;
}

QString MemoSplit::tag(const QString& name) const {
  // With duplicate names, the first one in memo order wins.
  for (const auto& [tagName, value] : tags)
    if (tagName == name) return value;
  return QString();
}

MemoSplit SplitMemo(const QString& memo) {
  const auto isTagLetter = [](QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); };
  MemoSplit split;
  qsizetype at = 0;
  // Index at+4 must exist, so a trailing "%XY{" ends the run and stays in the text.
  while (at + 4 < memo.size() && memo[at] == QLatin1Char('%') && isTagLetter(memo[at + 1]) &&
         isTagLetter(memo[at + 2]) && memo[at + 3] == QLatin1Char('{')) {
    const qsizetype close = memo.indexOf(QLatin1Char('}'), at + 4);
    // An unclosed tag ends the run and is kept as text.
    if (close < 0) break;
    const QString name = memo.mid(at + 1, 2);
    split.tags.append({name, memo.mid(at + 4, close - at - 4)});
    at = close + 1;
    if (name == QLatin1String("ED")) break;
  }
  // This is everything after the last tag read, kept exactly.
  split.text = memo.mid(at);
  return split;
}

QString BuildMemoValue(const MemoContents& contents) {
  const auto tag = [](const char* name, const QString& value) {
    return QLatin1Char('%') + QLatin1String(name) + QLatin1Char('{') + value + QLatin1Char('}');
  };
  QString memo;
  // A foreColour of 0 gives "%FC{0}".
  if (contents.foreColour != kMemoDefaultForeColour) memo += tag("FC", QString::number(contents.foreColour));
  if (contents.backColour != kMemoDefaultBackColour) memo += tag("BC", QString::number(contents.backColour));
  memo += tag("AD", contents.addDate);
  // ED is written last, matching SplitMemo's stop after ED, so free text that begins like a tag is
  // not taken for one.
  memo += tag("ED", contents.editDate);
  return memo + contents.text;
}

}  // namespace rv
