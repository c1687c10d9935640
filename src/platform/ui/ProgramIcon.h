// The program's icon, shown in the title bar of every window of the
// program, its demo viewer and the demo data manager. It is the package's
// icon (packaging/icons/, one PNG per size rendered from the SVG there),
// compiled into each program as a Qt resource: the desktop entry and every
// title bar show the same picture.
#pragma once

#include <QIcon>

namespace rv {

// The icon; a null icon where the resource is not compiled in.
QIcon programIcon();

// Makes the icon the default of every window of the application (windows
// that set their own icon keep theirs).
void useProgramIconForAllWindows();

}  // namespace rv
