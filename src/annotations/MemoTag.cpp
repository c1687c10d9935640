// Reading and stripping the tags of a race memo.
#include "annotations/MemoTag.h"

namespace rv {

QString GetMemoTag(const QString& memo, const QString& name) {
  const QString opening = QLatin1Char('%') + name + QLatin1Char('{');
  const qsizetype found = memo.indexOf(opening, 0, Qt::CaseSensitive);
  if (found < 0) return QString();
  const qsizetype valueStart = found + opening.size();
  const qsizetype close = memo.indexOf(QLatin1Char('}'), valueStart);
  if (close < 0) return QString();
  return memo.mid(valueStart, close - valueStart);
}

QString StripMemoTags(const QString& memo) {
  QString s = memo;
  qsizetype a = s.indexOf(QLatin1Char('%'));
  while (a >= 0) {
    const qsizetype b = s.indexOf(QLatin1Char('{'), a);
    if (b < 0) break;
    const qsizetype c = s.indexOf(QLatin1Char('}'), b);
    if (c < 0) break;
    s = s.left(a) + s.mid(c + 1);
    a = s.indexOf(QLatin1Char('%'));
  }
  return s;
}

}  // namespace rv
