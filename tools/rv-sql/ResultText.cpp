// Field texts of rv-sql's output.
#include "ResultText.h"

#include <QDateTime>
#include <QLocale>

namespace rvsql {

QString fieldText(const QVariant& value) {
  // An invalid and a null value both give an empty field, so a null prints the same as an empty
  // text.
  if (!value.isValid() || value.isNull()) return QString();
  switch (value.typeId()) {
    case QMetaType::Bool:
      return value.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float:
      // FloatingPointShortest picks the fewest digits that read back to the same double, so 0.1
      // prints as "0.1" and not with trailing noise digits.
      return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDateTime:
      return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
      return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    default: {
      QString text = value.toString();
      // Backslashes are doubled first: an escape added later, such as "\t", then stays
      // distinguishable from a literal backslash followed by "t", and its own backslash is not
      // doubled again.
      text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
      text.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
      text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
      text.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
      return text;
    }
  }
}

}  // namespace rvsql
