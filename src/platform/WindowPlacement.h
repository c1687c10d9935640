// Where a window stands and how large it is, in twips, as the per-user
// settings store keeps it: four keys "MainLeft", "MainTop", "MainWidth",
// "MainHeight" of the window's own section, each stored as text. The main
// window and the past grade-race list keep theirs this way.
#pragma once

#include <QString>

namespace rv {

struct WindowPlacement {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// The stored placement of `section`; a key that is missing reads as its
// value in `defaults`. A stored value that is not a number is logged under
// "Form_Load" (error 13) and its default used, so one bad key does not cost
// the others.
WindowPlacement readWindowPlacement(const QString& section, const WindowPlacement& defaults);

void saveWindowPlacement(const QString& section, const WindowPlacement& p);

// A left edge that is negative or beyond `screenWidth` becomes 0, the top
// likewise with `screenHeight` (all in twips): the window stays reachable.
WindowPlacement clampToScreen(WindowPlacement p, int screenWidth, int screenHeight);

}  // namespace rv
