// Where a window stands and how large it is, in twips, as the per-user
// settings store keeps it: four keys "MainLeft", "MainTop", "MainWidth",
// "MainHeight" of the window's own section, each stored as text. The main
// window and the past grade-race list keep theirs this way.
#pragma once

#include <QList>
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

// Whether the store holds a placement of `section` (a window that was
// closed before); without one a window is placed where the user looks.
bool hasStoredWindowPlacement(const QString& section);

// A screen's area, in the unit of the placement.
struct ScreenArea {
  int left = 0, top = 0, width = 0, height = 0;
};

// A remembered placement whose title strip (its top `titleHeight`, at
// least `grip` wide) lies on none of `screens` (a screen since removed, a
// smaller screen) is brought back onto the first screen: an edge that is
// off it goes to that screen's left or top edge. A placement that can
// still be grabbed on some screen, or an empty screen list, stays as it is.
WindowPlacement bringOntoScreens(WindowPlacement p, const QList<ScreenArea>& screens, int titleHeight, int grip);

// A window of `width` x `height` centred on `area`; larger than the area, it
// starts at its left or top edge.
WindowPlacement centredOn(const ScreenArea& area, int width, int height);

}  // namespace rv
