// Text form of the values that rv-sql prints: one field of a result line.
#pragma once

#include <QString>
#include <QVariant>

namespace rvsql {

// A null is empty, an integer is written in decimal, a floating-point
// number in the shortest text that reads back to the same value, a boolean
// as -1 or 0, a date and time as "yyyy-MM-dd HH:mm:ss"; tabs and line breaks
// inside a text are written as "\t" and "\n" so that a row stays one line.
QString fieldText(const QVariant& value);

}  // namespace rvsql
