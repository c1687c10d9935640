// Number conversions shared by the SQL functions CInt/CLng and the C++
// side: round half to even, as the original language does; a text that is
// not a number is a conversion error (13), a null is error 94, a result out
// of range error 6.
#pragma once

#include "jet/JetError.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace jet {

// Reads a value as a number: numbers as they are, booleans as -1/0, texts
// after trimming blanks ("12", "-3.5", "1e3"). nullopt for anything else
// (an empty text included).
std::optional<double> toNumber(const QVariant& value);

// Rounds half to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double roundHalfEven(double value);

// CInt: 16-bit result. Errors as in the header comment.
qint16 cint(const QVariant& value, Error& err);
// CLng: 32-bit result.
qint32 clng(const QVariant& value, Error& err);

}  // namespace jet
