// Value texts of field records; see ValueText.h.
#include "db/ValueText.h"

#include "jet/DateConvert.h"


namespace rv {

namespace {

// The zero day of the date serial: a date equal to it with a non-midnight time is shown as the
// time alone.
const QDate kZeroDay(1899, 12, 30);

QString numberText(double value, int digits) {
  // Prints `digits` significant digits without trailing zeros, and the exponent letter is
  // upper-cased, so 0.00001 gives "1E-05".
  QString text = QString::number(value, 'g', digits);
  return text.replace(QLatin1Char('e'), QLatin1Char('E'));
}

QString dateTimeText(const QDate& date, const QTime& time) {
  // An invalid time counts as midnight, so a date alone prints as "yyyy/MM/dd".
  const bool midnight = !time.isValid() || time == QTime(0, 0);
  if (date == kZeroDay && !midnight) return time.toString(QStringLiteral("H:mm:ss"));
  QString text = date.toString(QStringLiteral("yyyy/MM/dd"));
  if (!midnight) text += QLatin1Char(' ') + time.toString(QStringLiteral("H:mm:ss"));
  return text;
}

}  // namespace

QString valueText(const QVariant& value, jet::FieldType type) {
  if (!value.isValid() || value.isNull()) return QString();
  // The field type is checked before the value's own type, so an integer -1 from a Boolean field
  // gives "True".
  if (type == jet::FieldType::Boolean && value.canConvert<qlonglong>())
    return value.toLongLong() != 0 ? QStringLiteral("True") : QStringLiteral("False");
  // A Single field keeps 7 digits even when its value arrives as a double, so 0.1f widened to
  // 0.100000001 prints "0.1".
  if (type == jet::FieldType::Single && value.canConvert<double>()) return numberText(value.toDouble(), 7);
  switch (value.typeId()) {
    case QMetaType::Bool:
      return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
      return numberText(value.toDouble(), 15);
    case QMetaType::Float:
      return numberText(value.toDouble(), 7);
    case QMetaType::QDateTime: {
      const QDateTime stamp = value.toDateTime();
      return dateTimeText(stamp.date(), stamp.time());
    }
    case QMetaType::QDate:
      return dateTimeText(value.toDate(), QTime());
    case QMetaType::QTime:
      // A time is placed on the zero day, so 13:05 gives "13:05:00", while midnight gives
      // "1899/12/30".
      return dateTimeText(kZeroDay, value.toTime());
    default:
      return value.toString();
  }
}

std::optional<QDateTime> parseDateTimeText(const QString& text) {
  return jet::toDateTime(QVariant(text));
}

}  // namespace rv
