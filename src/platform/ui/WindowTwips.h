// A window's pixels and the twips (1/1440 inch) in which its stored
// placement and minimum size are kept, at the window's logical resolution
// (96 dots per inch where the screen reports none).
#pragma once

#include "platform/WindowPlacement.h"

class QWidget;

namespace rv {

int twipsToPixels(const QWidget& window, int twips);
int pixelsToTwips(const QWidget& window, int pixels);

// Where `window` stands and how large it is, in twips.
WindowPlacement placementOf(const QWidget& window);

// Moves and resizes `window` to `p` (in twips).
void applyPlacement(QWidget& window, const WindowPlacement& p);

}  // namespace rv
