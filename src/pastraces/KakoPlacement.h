// Where the past grade-race window stands and how large it is, in twips:
// kept in the per-user settings store under "RVMain\frmRVKakoSettings"
// (keys "MainLeft", "MainTop", "MainWidth", "MainHeight", stored as text),
// with the defaults 0, 0, 9600, 7200.
#pragma once

#include "platform/WindowPlacement.h"

#include <QString>

namespace rv {

inline constexpr int kKakoMinWidth = 9600;   // twips
inline constexpr int kKakoMinHeight = 7200;  // twips

using KakoPlacement = WindowPlacement;

QString kakoPlacementSection();

// The stored placement, its edges clamped to the screen (a left edge that
// is negative or beyond `screenWidth` becomes 0, the top likewise) and its
// size to at least 9600 x 7200. A stored value that is not a number is
// logged under "Form_Load" and its default used.
KakoPlacement readKakoPlacement(int screenWidth, int screenHeight);

void saveKakoPlacement(const KakoPlacement& p);

}  // namespace rv
