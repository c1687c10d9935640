// Text conversions shared by the SQL functions of the engine layer and the
// C++ code of the system: trimming of half-width and full-width blanks and
// conversion to half-width characters. One implementation each, so a value
// trimmed or converted in SQL and in C++ always comes out the same.
#pragma once

#include <QString>

namespace jet {

// Removes blanks (U+0020 and the ideographic space U+3000) at both ends.
QString trim(const QString& text);
// Removes those blanks at the start only / at the end only.
QString ltrim(const QString& text);
QString rtrim(const QString& text);

// Converts to half-width characters: full-width ASCII letters, digits and
// symbols (U+FF01..U+FF5E), the ideographic space, the Japanese punctuation
// that has half-width forms and full-width katakana become their half-width
// forms. A voiced or semi-voiced katakana is split into the half-width base
// character and its mark (ガ -> ｶﾞ, パ -> ﾊﾟ). Every other character stays.
QString toHalfWidth(const QString& text);

// The reverse of toHalfWidth: half-width ASCII letters, digits and symbols
// (U+0021..U+007E), the blank, the half-width Japanese punctuation and
// half-width katakana become full-width; a half-width base character followed
// by its voiced or semi-voiced mark becomes the one combined character
// (ｶﾞ -> ガ, ﾊﾟ -> パ). Every other character stays.
QString toFullWidth(const QString& text);

}  // namespace jet
