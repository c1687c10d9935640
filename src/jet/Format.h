// The Format function of the SQL dialect, also called by the C++ side: one
// place for the format rules. Supported pattern families:
//
//   text     "@" placeholders filled from the right (blanks when the text
//            is short, surplus characters at the front); "@@@@\/@@\/@@",
//            "@@\/@@", "@@@@/@@/@@"
//   number   "0" (digit or 0) and "#" (digit or nothing), one ".", literal
//            ":" "/" "-" " "; rounds half away from zero: "0", "0.0", "00",
//            "000", "0000", "00:00"
//   date     yyyy yy m mm d dd h hh n nn s ss aaa (Japanese one-character
//            weekday) aaaa, any letter case, "m"/"mm" right after an hour
//            means minutes: "yyyymmdd", "yy", "hh:nn", "hhnn", "HHMMSS",
//            "hh:nn:ss", "YYYYMMDD"
//
// "\x" is the literal x in every family. A pattern outside these families
// is error 5 (never a guess).
#pragma once

#include "jet/JetError.h"

#include <QString>
#include <QVariant>

namespace jet {

// Formats `value` with `pattern`. A null value gives "". A value the
// family cannot read (a text that is no number for a number pattern, no
// date for a date pattern) comes back as its text unchanged.
QString format(const QVariant& value, const QString& pattern, Error& err);

// True when `pattern` belongs to one of the supported families.
bool isKnownFormatPattern(const QString& pattern);

// The text form of a value as concatenation and Format see it: integers in
// decimal, other numbers with up to 15 significant digits and no trailing
// zeros ("2", "0.5"), dates "yyyy/mm/dd" plus " hh:mm:ss" when there is a
// time, booleans "True"/"False", a null "".
QString textOf(const QVariant& value);

}  // namespace jet
