// Declared column types and value conversions (see FieldTypes.h).
#include "jet/FieldTypes.h"

#include "jet/DateConvert.h"
#include "jet/NumberConvert.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace jet {

// Only TEXT, VARCHAR or CHAR followed by "(n)" sets a size: "VARCHAR(50)" gives Text and 50, while
// a plain "TEXT" falls through to the table below and keeps -1.
FieldType fieldTypeFromDeclared(const QString& declared, int* size) {
  if (size) *size = -1;
  const QString upper = declared.trimmed().toUpper();
  static const QRegularExpression textSize(QStringLiteral("^(?:TEXT|VARCHAR|CHAR)\\s*\\(\\s*(\\d+)"));
  if (const auto m = textSize.match(upper); m.hasMatch()) {
    if (size) *size = m.captured(1).toInt();
    return FieldType::Text;
  }
  // The first word before whitespace or "(" decides: "DECIMAL(10,2)" gives "DECIMAL" and "DOUBLE
  // PRECISION" gives "DOUBLE". An empty declaration gives "", which no entry lists.
  const QString word = upper.section(QRegularExpression(QStringLiteral("[\\s(]")), 0, 0);
  //  declared word                                       field type
  static const struct { const char* words; FieldType type; } kMap[] = {
      {"MEMO LONGTEXT",                                   FieldType::Memo},
      {"BIT BOOLEAN YESNO",                               FieldType::Boolean},
      {"BYTE TINYINT",                                    FieldType::Byte},
      {"SHORT SMALLINT",                                  FieldType::Integer},
      {"LONG INTEGER INT COUNTER BIGINT",                 FieldType::Long},
      {"CURRENCY MONEY",                                  FieldType::Currency},
      {"SINGLE",                                          FieldType::Single},
      {"DOUBLE REAL FLOAT NUMERIC DECIMAL",               FieldType::Double},
      {"DATETIME DATE TIME TIMESTAMP",                    FieldType::Date},
  };
  // The word must equal one listed word exactly, so "NUMBER" or "VARCHAR2" end up as Text.
  for (const auto& entry : kMap)
    if (QString::fromLatin1(entry.words).split(u' ').contains(word)) return entry.type;
  return FieldType::Text;
}

// Only a Date field whose stored value is a text is converted. Such a text that toDateTime cannot
// read is passed through unchanged, and so is every other value.
QVariant valueForField(FieldType type, const QVariant& stored) {
  if (!stored.isValid() || stored.isNull()) return {};
  if (type == FieldType::Date && stored.typeId() == QMetaType::QString) {
    if (const auto dt = toDateTime(stored)) return *dt;
  }
  return stored;
}

// The default branch serves Long and any other type handed in. fieldRuleCheck and valueForStorage
// call this only for the three whole-number types.
std::pair<double, double> integerRange(FieldType type) {
  switch (type) {
    case FieldType::Byte: return {0, 255};
    case FieldType::Integer: return {-32768, 32767};
    default: return {-2147483648.0, 2147483647.0};
  }
}

// `column` goes into the constraint unchanged. For a SMALLINT column c the result is "CHECK (c IS
// NULL OR (typeof(c) = 'integer' AND c BETWEEN -32768 AND 32767))". typeof also rejects a real
// like 3.0 or a text. TEXT(0) gets no check.
QString fieldRuleCheck(const QString& column, const QString& declared) {
  int size = -1;
  const FieldType field = fieldTypeFromDeclared(declared, &size);
  if (field == FieldType::Byte || field == FieldType::Integer || field == FieldType::Long) {
    const auto [low, high] = integerRange(field);
    return QStringLiteral("CHECK (%1 IS NULL OR (typeof(%1) = 'integer' AND %1 BETWEEN %2 AND %3))")
        .arg(column)
        .arg(static_cast<qint64>(low))
        .arg(static_cast<qint64>(high));
  }
  if (field == FieldType::Text && size > 0) return QStringLiteral("CHECK (length(%1) <= %2)").arg(column).arg(size);
  return {};
}

QVariant valueForStorage(FieldType type, int size, const QVariant& value, Error& err) {
  // The error is reset first, so a null value and every successful conversion return with no
  // error. Every `break` below ends in the 3421 conversion error at the bottom.
  err = Error::none();
  if (!value.isValid() || value.isNull()) return {};
  switch (type) {
    case FieldType::Date: {
      const auto dt = toDateTime(value);
      if (!dt) break;
      return storageText(*dt);
    }
    case FieldType::Boolean: {
      // True is stored as -1 and false as 0. Besides a bool, the words True and False in any case
      // are read, and any other number that is not zero gives -1: "2" gives -1.
      if (value.typeId() == QMetaType::Bool) return value.toBool() ? -1 : 0;
      const QString t = value.toString().trimmed();
      if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return -1;
      if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return 0;
      const auto n = toNumber(value);
      if (!n) break;
      return *n != 0 ? -1 : 0;
    }
    case FieldType::Byte: case FieldType::Integer: case FieldType::Long: {
      const auto n = toNumber(value);
      if (!n) break;
      // Rounding happens before the range check, so 255.5 rounds half to even to 256 and is
      // refused for a Byte, while 254.5 becomes 254.
      const double rounded = roundHalfEven(*n);
      const auto [low, high] = integerRange(type);
      if (!(rounded >= low && rounded <= high)) break;  // also NaN
      return static_cast<qlonglong>(rounded);
    }
    case FieldType::Single: {
      const auto n = toNumber(value);
      if (!n || !std::isfinite(*n) || std::fabs(*n) > std::numeric_limits<float>::max()) break;
      // The value is narrowed to float and then widened again. For example 0.1 is stored as
      // 0.100000001490116…
      return static_cast<double>(static_cast<float>(*n));  // what a 32-bit float holds
    }
    case FieldType::Currency: {
      const auto n = toNumber(value);
      if (!n || !std::isfinite(*n) || std::fabs(*n) > 922337203685477.5807) break;
      // Example: 1.23456 is scaled to 12345.6, rounded to 12346 and stored as 1.2346.
      return roundHalfEven(*n * 10000.0) / 10000.0;  // four decimal places
    }
    case FieldType::Double: {
      const auto n = toNumber(value);
      if (!n || !std::isfinite(*n)) break;
      return *n;
    }
    case FieldType::Text: case FieldType::Memo: {
      const QString t = value.typeId() == QMetaType::QString ? value.toString() : value.toString();
      // Length is counted in QString units. Memo, and Text with no size (size <= 0), have no
      // limit.
      if (type == FieldType::Text && size > 0 && t.size() > size) {
        err = Error::make(kFieldTooSmall, QStringLiteral("The field is too small to accept the amount of data (%1 > %2 characters)")
                                              .arg(t.size())
                                              .arg(size));
        return {};
      }
      return t;
    }
  }
  err = Error::make(kConversionError, QStringLiteral("Data type conversion error: '%1'").arg(value.toString()));
  return {};
}

}  // namespace jet
