// Window helpers: bringing a window to the front and the folder chooser.
#pragma once

#include <QString>

class QWidget;

namespace rv {

// Raises `window` to the top and activates it without moving or resizing
// it, then lets pending window events run. Does nothing for nullptr.
void ForceForeground(QWidget* window);

// Shows the folder chooser (folders only) titled `title` over `owner`,
// starting at `initialFolder` (the current directory when empty). Returns
// the chosen folder's full path without a trailing "/", or "" when the
// user cancels.
QString BrowseForFolder(QWidget* owner, const QString& title, const QString& initialFolder);

}  // namespace rv
