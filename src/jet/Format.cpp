// The Format function (see Format.h): the pattern is split into literal
// and placeholder items, its family decided, and the value rendered.
#include "jet/Format.h"

#include "jet/DateConvert.h"
#include "jet/NumberConvert.h"

#include <cmath>
#include <vector>

namespace jet {

namespace {

// Unknown is also the family of a default Pattern, so each `return {}` in parse marks the pattern
// as unsupported.
enum class Family { Text, Number, Date, Unknown };

// One item of a parsed pattern: a literal character or a placeholder token.
struct Item {
  bool literal = false;
  QString text;  // literal text or token (lower case for date tokens)
};

struct Pattern {
  Family family = Family::Unknown;
  std::vector<Item> items;
};

// ',' is in this list, but every caller excludes it, so a comma always makes a pattern
// unsupported. '.' is a literal here, except in a pure number pattern, where it is the decimal
// point.
bool isLiteralPunct(QChar c) {
  return c == u'/' || c == u':' || c == u'-' || c == u' ' || c == u'(' || c == u')' ||
         c == u',' || c == u'.';
}

// Before any item is built, the whole pattern is scanned once to decide whether it is a
// placeholder (@, 0, #) pattern. In that case the letters of dates are no longer tokens, and any
// letter is refused.
Pattern parse(const QString& pattern) {
  Pattern p;
  bool hasAt = false, hasDigit = false, hasDate = false;
  for (QChar c : pattern) {
    if (c == u'@') hasAt = true;
    else if (c == u'0' || c == u'#') hasDigit = true;
  }
  const QString dateLetters = QStringLiteral("ymdhnsa");
  for (qsizetype i = 0; i < pattern.size();) {
    const QChar c = pattern[i];
    if (c == u'\\') {
      // A backslash at the very end has nothing to escape, so the pattern is unsupported. The same
      // holds for a quote that is never closed.
      if (i + 1 >= pattern.size()) return {};
      p.items.push_back({true, QString(pattern[i + 1])});
      i += 2;
      continue;
    }
    if (c == u'"') {
      const qsizetype end = pattern.indexOf(u'"', i + 1);
      if (end < 0) return {};
      p.items.push_back({true, pattern.mid(i + 1, end - i - 1)});
      i = end + 1;
      continue;
    }
    // In a text pattern, '.' falls to the literal branch. Any other character that is neither a
    // placeholder nor allowed punctuation ends parsing with Unknown.
    if (hasAt || hasDigit) {
      if (c == u'@' || c == u'0' || c == u'#') p.items.push_back({false, QString(c)});
      else if (c == u'.' && hasDigit && !hasAt) p.items.push_back({false, QStringLiteral(".")});
      else if (isLiteralPunct(c) && c != u',') p.items.push_back({true, QString(c)});
      else return {};
      ++i;
      continue;
    }
    const QChar lower = c.toLower();
    if (dateLetters.contains(lower)) {
      qsizetype j = i;
      while (j < pattern.size() && pattern[j].toLower() == lower) ++j;
      const QString token = pattern.mid(i, j - i).toLower();
      static const QStringList known = {
          QStringLiteral("yyyy"), QStringLiteral("yy"), QStringLiteral("m"),  QStringLiteral("mm"),
          QStringLiteral("d"),    QStringLiteral("dd"), QStringLiteral("h"),  QStringLiteral("hh"),
          QStringLiteral("n"),    QStringLiteral("nn"), QStringLiteral("s"),  QStringLiteral("ss"),
          QStringLiteral("aaa"),  QStringLiteral("aaaa")};
      if (!known.contains(token)) return {};
      p.items.push_back({false, token});
      hasDate = true;
      i = j;
      continue;
    }
    if (isLiteralPunct(c) && c != u',') {
      p.items.push_back({true, QString(c)});
      ++i;
      continue;
    }
    return {};
  }
  // Mixing @ with 0/# gives Unknown. So does a pattern made only of literals, or an empty pattern,
  // because nothing sets a family for them.
  if (hasAt && !hasDigit) p.family = Family::Text;
  else if (hasDigit && !hasAt) p.family = Family::Number;
  else if (hasDate && !hasAt && !hasDigit) p.family = Family::Date;
  return p;
}

// Placeholders are filled from the right. With "@@@@@" and "123" the result is "  123". With
// "@@/@@" and "12345" the first placeholder takes "12" and the result is "123/45". With
// "@@@@/@@/@@" and "20040509" the result is "2004/05/09".
QString formatText(const QString& text, const Pattern& p) {
  int slots = 0;
  for (const Item& it : p.items)
    if (!it.literal) ++slots;
  const int len = static_cast<int>(text.size());
  QString out;
  int pos = 0;      // next character of text to place
  int slot = 0;     // placeholder index
  const int blanks = std::max(0, slots - len);
  for (const Item& it : p.items) {
    if (it.literal) {
      out += it.text;
      continue;
    }
    if (slot < blanks) {
      out += u' ';
    } else if (slot == blanks && len > slots) {
      const int take = len - slots + 1;  // surplus goes to the first placeholder
      out += text.mid(pos, take);
      pos += take;
    } else {
      out += text.mid(pos, 1);
      ++pos;
    }
    ++slot;
  }
  return out;
}

// The "." item splits the items into an integer part and a fraction part. Each "0" or "#" after
// the point is one decimal place.
QString formatNumber(double value, const Pattern& p) {
  // Split placeholders into integer and fraction parts.
  std::vector<const Item*> intItems, fracItems;
  bool afterPoint = false;
  for (const Item& it : p.items) {
    if (!it.literal && it.text == QStringLiteral(".")) {
      afterPoint = true;
      continue;
    }
    (afterPoint ? fracItems : intItems).push_back(&it);
  }
  int decimals = 0;
  for (const Item* it : fracItems)
    if (!it->literal) ++decimals;
  const bool negative = value < 0;
  const double scaled = std::fabs(value) * std::pow(10.0, decimals);
  // The tiny relative bias lifts products that fall just below .5 in binary: 2.345 with "0.00"
  // scales to 234.49999999999997, which becomes 235 and then "2.35".
  const double rounded = std::round(scaled + scaled * 1e-12);  // half away from zero
  QString digits = QString::number(rounded, 'f', 0);
  QString fracDigits;
  if (decimals > 0) {
    while (digits.size() <= decimals) digits.prepend(u'0');
    fracDigits = digits.right(decimals);
    digits.chop(decimals);
  }
  // With the lone zero removed, a "0" placeholder prints 0 and a "#" prints nothing: 0.5 gives
  // "0.5" with "0.0" and ".5" with "#.0".
  if (digits == QStringLiteral("0")) digits.clear();  // placeholders decide about a lone zero

  // Integer part, right to left.
  QString intOut;
  qsizetype remaining = digits.size();
  int firstSlot = -1;
  for (int i = 0; i < static_cast<int>(intItems.size()); ++i)
    if (!intItems[i]->literal) { firstSlot = i; break; }
  for (int i = static_cast<int>(intItems.size()) - 1; i >= 0; --i) {
    const Item* it = intItems[i];
    if (it->literal) {
      intOut.prepend(it->text);
      continue;
    }
    // The leftmost placeholder takes all digits still left, so no digit is lost: 12345 with
    // "00:00" gives "123:45", and 5 gives "00:05".
    if (i == firstSlot && remaining > 0) {
      intOut.prepend(digits.left(remaining));
      remaining = 0;
    } else if (remaining > 0) {
      intOut.prepend(digits[remaining - 1]);
      --remaining;
    } else if (it->text == QStringLiteral("0")) {
      intOut.prepend(u'0');
    }
  }
  QString fracOut;
  if (afterPoint) {
    fracOut = QStringLiteral(".");
    int k = 0;
    // A "#" zero is held back and is written only when a later digit is printed: 1.5 with "0.##"
    // gives "1.5".
    QString pending;  // '#' digits wait until a later nonzero digit needs them
    for (const Item* it : fracItems) {
      if (it->literal) { fracOut += it->text; continue; }
      const QChar d = fracDigits[k++];
      if (it->text == QStringLiteral("0")) { fracOut += pending + d; pending.clear(); }
      else if (d != u'0') { fracOut += pending + d; pending.clear(); }
      else pending += d;
    }
  }
  // The minus sign is dropped when the rounded value is zero: -0.004 with "0.00" gives "0.00".
  const bool allZero = rounded == 0;
  return (negative && !allZero ? QStringLiteral("-") : QString()) + intOut + fracOut;
}

QString formatDate(const QDateTime& dt, const Pattern& p) {
  static const QString weekdays = QStringLiteral("月火水木金土日");
  QString out;
  bool lastWasHour = false;
  for (size_t i = 0; i < p.items.size(); ++i) {
    const Item& it = p.items[i];
    if (it.literal) { out += it.text; continue; }
    QString t = it.text;
    // The previous placeholder decides between month and minute, because literals do not reset
    // lastWasHour. The next placeholder counts too. So "hh:mm" and "HHMMSS" print minutes, and
    // "yyyymmdd" prints the month.
    if (t == u"m" || t == u"mm") {
      bool beforeSecond = false;
      for (size_t j = i + 1; j < p.items.size(); ++j)
        if (!p.items[j].literal) { beforeSecond = p.items[j].text.startsWith(u's'); break; }
      if (lastWasHour || beforeSecond) t = t == u"m" ? QStringLiteral("n") : QStringLiteral("nn");
    }
    lastWasHour = t.startsWith(u'h');
    const QDate d = dt.date();
    const QTime tm = dt.time();
    // yyyy is zero-padded to four digits. yy takes the year modulo 100, and the two-digit tokens
    // pad to 2.
    auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QChar(u'0')); };
    if (t == u"yyyy") out += QStringLiteral("%1").arg(d.year(), 4, 10, QChar(u'0'));
    else if (t == u"yy") out += two(d.year() % 100);
    else if (t == u"m") out += QString::number(d.month());
    else if (t == u"mm") out += two(d.month());
    else if (t == u"d") out += QString::number(d.day());
    else if (t == u"dd") out += two(d.day());
    else if (t == u"h") out += QString::number(tm.hour());
    else if (t == u"hh") out += two(tm.hour());
    else if (t == u"n") out += QString::number(tm.minute());
    else if (t == u"nn") out += two(tm.minute());
    else if (t == u"s") out += QString::number(tm.second());
    else if (t == u"ss") out += two(tm.second());
    else if (t == u"aaa") out += weekdays[d.dayOfWeek() - 1];
    else if (t == u"aaaa") out += QString(weekdays[d.dayOfWeek() - 1]) + QStringLiteral("曜日");
  }
  return out;
}

}  // namespace

// This uses the same parse as format, so it is true exactly when format would not raise error 5.
bool isKnownFormatPattern(const QString& pattern) { return parse(pattern).family != Family::Unknown; }

QString textOf(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return {};
  switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double: case QMetaType::Float: {
      const double d = value.toDouble();
      // A whole double below 1e15 prints without a fraction (2.0 gives "2"). Anything else uses 15
      // significant digits ('g', 15), so 0.5 gives "0.5" and 1e15 gives "1e+15". Integer types
      // fall to the default toString.
      if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
        return QString::number(static_cast<qint64>(d));
      return QString::number(d, 'g', 15);
    }
    case QMetaType::QDate: return displayText(value.toDate());
    case QMetaType::QDateTime: {
      const QDateTime dt = value.toDateTime();
      QString s = displayText(dt.date());
      // The time is added only when it is not midnight, so a pure date reads "2004/05/09".
      if (dt.time() != QTime(0, 0)) s += u' ' + dt.time().toString(QStringLiteral("HH:mm:ss"));
      return s;
    }
    default: return value.toString();
  }
}

QString format(const QVariant& value, const QString& pattern, Error& err) {
  err = Error::none();
  const Pattern p = parse(pattern);
  // The pattern is checked before the value, so an unsupported pattern gives error 5 even for a
  // null value.
  if (p.family == Family::Unknown) {
    err = Error::make(kInvalidProcedureCall,
                      QStringLiteral("Format pattern '%1' is not supported").arg(pattern));
    return {};
  }
  if (!value.isValid() || value.isNull()) return {};
  switch (p.family) {
    case Family::Text: return formatText(textOf(value), p);
    case Family::Number: {
      std::optional<double> n;
      // Dates are formatted as their day number with a number pattern: 1900-01-01 with "0" gives
      // "2".
      if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate)
        n = dayNumber(*toDateTime(value));
      else
        n = toNumber(value);
      if (!n) return textOf(value);
      return formatNumber(*n, p);
    }
    case Family::Date: {
      const auto dt = toDateTime(value);
      if (!dt) return textOf(value);
      return formatDate(*dt, p);
    }
    case Family::Unknown: break;
  }
  return {};
}

}  // namespace jet
