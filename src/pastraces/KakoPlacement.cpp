// Stored placement of the past grade-race window.
#include "pastraces/KakoPlacement.h"

#include <algorithm>

namespace rv {

QString kakoPlacementSection() { return QStringLiteral("RVMain\\frmRVKakoSettings"); }

KakoPlacement readKakoPlacement(int screenWidth, int screenHeight) {
  // When nothing is stored, the window opens at the top-left corner at its minimum size of 9600 x
  // 7200 twips.
  KakoPlacement p = readWindowPlacement(kakoPlacementSection(), {0, 0, kKakoMinWidth, kKakoMinHeight});
  // A smaller stored size is raised, so a stored width of 4800 becomes 9600.
  p.width = std::max(p.width, kKakoMinWidth);
  p.height = std::max(p.height, kKakoMinHeight);
  return clampToScreen(p, screenWidth, screenHeight);
}

void saveKakoPlacement(const KakoPlacement& p) { saveWindowPlacement(kakoPlacementSection(), p); }

}  // namespace rv
