// Conversions between field values and the value texts that field records
// carry: a value's text form as the original language's string conversion
// writes it, and a date/time text read back into a date and time.
#pragma once

#include "jet/Recordset.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

namespace rv {

// Text form of a value of a field of `type`: empty for a null;
// "True"/"False" for a boolean (a Boolean field or a bool); integers in
// decimal; floating-point numbers with up to 15 significant digits (7 for a
// Single field) and no trailing zeros;
// dates as "yyyy/MM/dd", with " H:mm:ss" when the time is not midnight, and
// a time alone ("H:mm:ss") when the date is the zero day 1899-12-30.
QString valueText(const QVariant& value, jet::FieldType type = jet::FieldType::Text);

// Reads the date part and the time part of a text such as "2004/05/09",
// "2004-5-9 13:05:00" or "9:30" (a time alone lies on 1899-12-30).
// Empty when the text is no date or time.
std::optional<QDateTime> parseDateTimeText(const QString& text);

}  // namespace rv
