// Turns the text a user typed into a name search into the Jet LIKE
// conditions that find it: the text is matched literally (the wildcards
// "*", "?", "#" and "[" of the dialect are bracketed, quotes are doubled),
// and in its half-width and full-width forms as well, so "ﾀﾞｰﾋﾞｰ", "ダービー"
// and "AJCC"/"ＡＪＣＣ" find the same names. The text is never trimmed: a
// search for blanks looks for blanks.
#pragma once

#include <QString>
#include <QStringList>

namespace rv {

// The forms of `typed` that a search compares, without repeats: as typed,
// half-width, full-width, and the full-width form in upper and lower case
// (full-width letters differ by case where half-width ones do not).
QStringList searchForms(const QString& typed);

// The LIKE operand (a quoted SQL literal) that matches names containing
// `text` literally.
QString likeContainsLiteral(const QString& text);

// "(c1 LIKE x OR c2 LIKE x OR ...)" over every column and every search form
// of `typed`. `typed` must not be empty.
QString nameSearchCondition(const QStringList& columns, const QString& typed);

// True when `name` contains one of the search forms of `typed`, compared
// as the search's LIKE compares (letter case ignored): whether a row was
// found through this column.
bool containsSearchText(const QString& name, const QString& typed);

// The message shown instead of results when the search text is empty.
inline const QString kEmptySearchMessage = QStringLiteral("検索する文字を入力して下さい");
// The message shown when a search found nothing.
inline const QString kNothingFoundMessage = QStringLiteral("該当するデータはありません");

}  // namespace rv
