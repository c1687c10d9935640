// Jet LIKE patterns compiled to a regular expression (see LikePattern.h).
#include "jet/LikePattern.h"

namespace jet {

// Builds one anchored, case-insensitive regular expression; every character other than *, ?, # or
// a bracket set is escaped so it matches itself. Example: "a[!0-9]*" becomes \A(?:a[^0-9].*)\z.
LikePattern::LikePattern(const QString& pattern) {
  QString re = QStringLiteral("\\A(?:");
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const QChar c = pattern[i];
    if (c == u'*') re += QStringLiteral(".*");
    else if (c == u'?') re += u'.';
    else if (c == u'#') re += QStringLiteral("[0-9]");
    else if (c == u'[') {
      // A "[" with no closing "]" ends the translation: it and everything after it are matched
      // literally.
      const qsizetype end = pattern.indexOf(u']', i + 1);
      if (end < 0) {
        re += QRegularExpression::escape(pattern.mid(i));
        break;
      }
      QString set = pattern.mid(i + 1, end - i - 1);
      QString cls = QStringLiteral("[");
      qsizetype k = 0;
      if (set.startsWith(u'!')) {
        cls += u'^';
        k = 1;
      }
      for (; k < set.size(); ++k) {
        const QChar s = set[k];
        // A hyphen between two set characters stays a range; at either end of the set it is
        // escaped and matches a literal hyphen, as are the regex-special characters.
        if (s == u'-' && k > 0 && k + 1 < set.size()) cls += u'-';
        else if (s == u'\\' || s == u']' || s == u'[' || s == u'^' || s == u'-') cls += u'\\' + QString(s);
        else cls += s;
      }
      cls += u']';
      if (set.isEmpty()) cls = QString();  // "[]" matches nothing-length text
      re += cls;
      i = end;
    } else {
      re += QRegularExpression::escape(QString(c));
    }
  }
  // \A and \z make the whole text match, and DotMatchesEverything lets * and ? match line breaks
  // too.
  re += QStringLiteral(")\\z");
  m_regex = QRegularExpression(re, QRegularExpression::CaseInsensitiveOption |
                                       QRegularExpression::DotMatchesEverythingOption |
                                       QRegularExpression::UseUnicodePropertiesOption);
}

bool LikePattern::matches(const QString& text) const { return m_regex.match(text).hasMatch(); }

}  // namespace jet
