// The tags at the front of a race memo: "%", a two-letter name, "{", the
// value, "}" (no escaping). They carry the check mark's colours (FC, BC) and
// the first and last save dates (AD, ED); the user's free text follows them.
// The functions are pure; the readers are case-sensitive.
#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace rv {

// The value of the first tag called `name` (the two letters only), or ""
// when it is absent or has no closing "}".
QString GetMemoTag(const QString& memo, const QString& name);

// `memo` with its tags removed. A removed span runs from the first "%" to
// the first "}" after the first "{" that follows it; stripping stops at a
// "%" with no "{" (or no "}") after it, which stays in the text.
QString StripMemoTags(const QString& memo);

// A memo split into the run of tags at its front and the free text after
// it. The run ends at the first text that is no complete tag ("%", two
// letters A-Z, "{", a value, "}") and after an ED tag, the last one that a
// save writes; everything after it is the user's text, kept exactly, so a
// "%", "{" or "}" that the user typed is neither cut out nor read as a tag.
struct MemoSplit {
  QList<std::pair<QString, QString>> tags;  // name and value, in memo order
  QString text;
  // The value of the first tag `name` of the run; "" when it has none.
  QString tag(const QString& name) const;
};
MemoSplit SplitMemo(const QString& memo);

// The check mark's colours when a memo carries no FC or BC tag: white text
// on red. These values are never written as tags.
inline constexpr qint64 kMemoDefaultForeColour = 16777215;
inline constexpr qint64 kMemoDefaultBackColour = 255;

// What a saved memo holds: the check mark's colours (Windows colour values),
// the first and the last save day (yyyymmdd) and the user's free text.
struct MemoContents {
  qint64 foreColour = kMemoDefaultForeColour;
  qint64 backColour = kMemoDefaultBackColour;
  QString addDate;
  QString editDate;
  QString text;
};

// The memo value: "%FC{n}" unless the text colour is the default, "%BC{n}"
// unless the background is the default, "%AD{..}", "%ED{..}", then the free
// text, nothing between them. The values are written as given.
QString BuildMemoValue(const MemoContents& contents);

}  // namespace rv
