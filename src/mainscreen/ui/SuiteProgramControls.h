// The menu entries and toolbar buttons that start another program of the
// suite, shown as usable only while that program is installed: a missing
// program's controls are disabled and their tooltip names the program and
// the folder it is looked for in. The window checks again whenever it is
// activated, so a program copied in later works without a restart. The
// add-in drop-down's entries are treated alike, by their program's path.
#pragma once

class QWidget;

namespace rv {

// Enables or disables every such control among `window`'s children.
void refreshSuiteProgramControls(QWidget& window);

}  // namespace rv
