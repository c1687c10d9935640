// Field types from declared column types (the table in Catalog.h) and the
// conversion of values between the database and QVariant by field type.
#pragma once

#include "jet/JetError.h"
#include "jet/Recordset.h"

#include <QString>
#include <QVariant>

#include <utility>

namespace jet {

// The field type a declared SQLite column type names; `size` receives n of
// TEXT(n) (else -1). Unknown or empty declared types give Text.
FieldType fieldTypeFromDeclared(const QString& declared, int* size = nullptr);

// A stored value as the recordset shows it: dates as QDateTime, the rest as
// stored (qlonglong, double, QString); null as an invalid QVariant.
QVariant valueForField(FieldType type, const QVariant& stored);

// The values a whole-number field holds: Byte 0..255, Integer (SHORT)
// -32768..32767, Long -2^31..2^31-1.
std::pair<double, double> integerRange(FieldType type);

// The CHECK constraint that tables made by the engine carry for a column of
// this declaration (`column` quoted), or an empty text when there is none:
// whole numbers must be integers in range, TEXT(n) no longer than n.
QString fieldRuleCheck(const QString& column, const QString& declared);

// A value to be written into a field of `type` (and `size` for text):
// 3421 when it cannot be converted (not a number or a date, out of the
// field's range), 3163 when a text is too long. Whole-number fields round
// half to even, a Single holds what a 32-bit float holds, a Currency keeps
// four decimal places.
QVariant valueForStorage(FieldType type, int size, const QVariant& value, Error& err);

}  // namespace jet
