// Window helpers: bringing a window to the front and the folder chooser.
#pragma once

#include <QString>

class QRect;
class QWidget;

namespace rv {

// Raises `window` to the top and activates it without moving or resizing
// it, then lets pending window events run. Does nothing for nullptr.
void ForceForeground(QWidget* window);

// Moves `window` (not yet shown, or shown) so that it stands centred over
// `opener`'s window, kept on the opener's screen; without an opener (or a
// hidden one) centred on the primary screen.
void centreOverOpener(QWidget& window, const QWidget* opener);
// The same over an opener's frame given in screen coordinates (another
// program's window); an empty `openerFrame` centres on the primary screen.
void centreOverFrame(QWidget& window, const QRect& openerFrame);

// Shows the folder chooser (folders only) titled `title` over `owner`,
// starting at `initialFolder` (the current directory when empty). Returns
// the chosen folder's full path without a trailing "/", or "" when the
// user cancels.
QString BrowseForFolder(QWidget* owner, const QString& title, const QString& initialFolder);

}  // namespace rv
