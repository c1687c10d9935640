// The program's UI font (see UiFont.h).
#include "platform/ui/UiFont.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

namespace rv {

QStringList uiFontPreference() {
  return {QStringLiteral("IPAGothic"), QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")};
}

QString chooseUiFontFamily(const QStringList& installed, const QStringList& preferred) {
  // The preference order decides, not the installed order. With installed {"noto sans cjk jp",
  // "ipagothic"}, the result is "ipagothic", spelled as in the installed list.
  for (const QString& want : preferred) {
    for (const QString& have : installed)
      if (have.compare(want, Qt::CaseInsensitive) == 0) return have;
  }
  return {};
}

QString installUiFont(QApplication& app) {
  const QString family = chooseUiFontFamily(QFontDatabase::families());
  if (family.isEmpty()) return {};  // the system default stays
  QFont f = QApplication::font();
  // Only the family list is replaced, so the current application font keeps its point size and
  // other attributes.
  f.setFamilies({family});
  app.setFont(f);
  return family;
}

}  // namespace rv
