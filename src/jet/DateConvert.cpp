// Date conversions (see DateConvert.h).
#include "jet/DateConvert.h"

#include <QRegularExpression>

#include <cmath>

namespace jet {

namespace {
// Day zero of the day numbers: dayNumber and fromDayNumber count from this date, and toDateTime
// puts a text holding only a time on it.
const QDate kEpoch(1899, 12, 30);
}

std::optional<QDate> dateFromYmd(const QString& text) {
  // Only plain ASCII digits pass, so "2004-5-9", " 20040509" or a sign are refused before any
  // number is read.
  if (text.size() != 8) return std::nullopt;
  for (QChar c : text)
    if (c < u'0' || c > u'9') return std::nullopt;
  // Out-of-range parts such as "20040230" make an invalid QDate, which the next check turns into
  // nullopt.
  const QDate d(text.left(4).toInt(), text.mid(4, 2).toInt(), text.mid(6, 2).toInt());
  if (!d.isValid()) return std::nullopt;
  return d;
}

QString ymdText(const QDate& date) { return date.toString(QStringLiteral("yyyyMMdd")); }

QString displayText(const QDate& date) { return date.toString(QStringLiteral("yyyy/MM/dd")); }

std::optional<QDate> dateFromDisplay(const QString& text) {
  // Each separator is matched on its own, so mixed forms like "2004/05-09" are accepted too, as is
  // whitespace around the date.
  static const QRegularExpression re(QStringLiteral("^\\s*(\\d{4})[/-](\\d{1,2})[/-](\\d{1,2})\\s*$"));
  const auto m = re.match(text);
  if (!m.hasMatch()) return std::nullopt;
  const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  if (!d.isValid()) return std::nullopt;
  return d;
}

// Example: 1900-01-01 12:00 gives 2 days plus 0.5, so 2.5; 1899-12-29 06:00 gives -1 days and a
// fraction of 0.25, so -1.25.
double dayNumber(const QDateTime& dateTime) {
  const double days = static_cast<double>(kEpoch.daysTo(dateTime.date()));
  const double fraction = dateTime.time().msecsSinceStartOfDay() / 86400000.0;
  // Before the epoch the fraction counts away from zero, as in the original arithmetic.
  return days >= 0 ? days + fraction : days - fraction;
}

// The inverse of dayNumber: trunc goes toward zero and the fraction is taken as an absolute value,
// so -1.25 gives 1899-12-29 06:00 again. The clamp keeps a fraction that rounds up to a full day
// (such as 0.9999999999) at 23:59:59.999 on the same date.
QDateTime fromDayNumber(double days) {
  const double whole = std::trunc(days);
  const double fraction = std::fabs(days - whole);
  const QDate date = kEpoch.addDays(static_cast<qint64>(whole));
  const int msecs = static_cast<int>(std::llround(fraction * 86400000.0));
  return QDateTime(date, QTime(0, 0).addMSecs(std::min(msecs, 86399999)));
}

QString storageText(const QDateTime& dateTime) {
  return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Only QDate, QDateTime and the listed number types are taken directly. Every other type, a bool
// included, is read through its text form.
std::optional<QDateTime> toDateTime(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return std::nullopt;
  switch (value.typeId()) {
    case QMetaType::QDateTime: return value.toDateTime();
    case QMetaType::QDate: return QDateTime(value.toDate(), QTime(0, 0));
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt:
    case QMetaType::ULongLong: case QMetaType::Double: case QMetaType::Float:
      return fromDayNumber(value.toDouble());
    default: break;
  }
  const QString text = value.toString().trimmed();
  static const QRegularExpression re(QStringLiteral(
      "^(?:(\\d{4})[/-](\\d{1,2})[/-](\\d{1,2}))?(?:[ T]*(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?$"));
  const auto m = re.match(text);
  // Both parts of the pattern are optional, so the empty text matches and has to be refused here.
  if (!m.hasMatch() || text.isEmpty()) return std::nullopt;
  QDate date = kEpoch;
  if (!m.captured(1).isEmpty()) {
    date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid()) return std::nullopt;
  }
  QTime time(0, 0);
  if (!m.captured(4).isEmpty()) {
    // A missing seconds group captures "", and toInt turns that into 0.
    time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!time.isValid()) return std::nullopt;
  }
  return QDateTime(date, time);
}

}  // namespace jet
