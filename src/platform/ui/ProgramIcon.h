// The program's icon, shown in the title bar of every window of the
// program, its demo viewer and the demo data manager. One picture,
// ":/icons/ironharvester.png" (src/platform/ui/icons/), compiled into each
// program as a Qt resource: replacing that file changes it everywhere.
#pragma once

#include <QIcon>

namespace rv {

// The icon; a null icon where the resource is not compiled in.
QIcon programIcon();

// Makes the icon the default of every window of the application (windows
// that set their own icon keep theirs).
void useProgramIconForAllWindows();

}  // namespace rv
