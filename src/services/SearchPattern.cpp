// Literal, width-blind name conditions for the searches (see SearchPattern.h).
#include "services/SearchPattern.h"

#include "jet/Database.h"
#include "jet/TextConvert.h"

namespace rv {

QStringList searchForms(const QString& typed) {
  const QString full = jet::toFullWidth(typed);
  QStringList forms;
  // Repeats are dropped in first-seen order, so text that is already full-width, for example,
  // yields fewer forms.
  for (const QString& f : {typed, jet::toHalfWidth(typed), full, full.toUpper(), full.toLower()})
    if (!forms.contains(f)) forms << f;
  return forms;
}

QString likeContainsLiteral(const QString& text) {
  QString pattern = QStringLiteral("*");
  for (QChar c : text) {
    // Characters with a meaning in a Jet pattern stand alone in a set.
    if (c == u'*' || c == u'?' || c == u'#' || c == u'[') pattern += u'[' + QString(c) + u']';
    else pattern += c;
  }
  pattern += u'*';
  return jet::sqlQuote(pattern);
}

QString nameSearchCondition(const QStringList& columns, const QString& typed) {
  QStringList terms;
  for (const QString& form : searchForms(typed)) {
    const QString operand = likeContainsLiteral(form);
    // Every form is tried against every column, so two columns and three forms give six ORed
    // terms.
    for (const QString& column : columns) terms << column + QStringLiteral(" LIKE ") + operand;
  }
  return u'(' + terms.join(QStringLiteral(" OR ")) + u')';
}

bool containsSearchText(const QString& name, const QString& typed) {
  // Empty text counts as not found in any name.
  if (typed.isEmpty()) return false;
  for (const QString& form : searchForms(typed))
    if (name.contains(form, Qt::CaseInsensitive)) return true;
  return false;
}

}  // namespace rv
