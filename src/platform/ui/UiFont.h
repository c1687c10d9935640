// The one Japanese UI font of every window of the program: chosen once at
// application start from the installed families, so digits and kana of one
// text have the same face and size.
#pragma once

#include <QString>
#include <QStringList>

class QApplication;

namespace rv {

// The families tried, in this order: "IPAGothic" (fonts-ipafont-gothic, which
// the README's set-up installs), "IPAPGothic", "Noto Sans CJK JP"; when none
// is installed the system's default font stays.
QStringList uiFontPreference();

// The first family of `preferred` that is in `installed` (compared without
// regard to case), spelled as installed; empty when none is.
QString chooseUiFontFamily(const QStringList& installed, const QStringList& preferred = uiFontPreference());

// Sets the chosen family as the application font (keeping the default
// size). Returns the family set, empty when the default font stays.
QString installUiFont(QApplication& app);

}  // namespace rv
