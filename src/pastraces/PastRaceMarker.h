// The marked row of the past grade-race list and the rules that move it:
// a click marks the clicked row, the end of a fill marks the newest day,
// and scrolling carries the mark along so that it never leaves the visible
// rows. Rows are the grid's 1-based rows (row 0 is the header); 0 means
// no row is marked.
#pragma once

#include <QtGlobal>

namespace rv {

// Background colour of the marked row (red 255, green 255, blue 200).
inline constexpr quint32 kMarkedRowColour = 13172735;

class PastRaceMarker {
 public:
  int markedRow() const { return m_row; }

  // A click on `row` marks it; the header row (0) changes nothing.
  void click(int row);

  // The end of a fill with `rowCount` rows shown `visible` at a time: the
  // first visible row that shows the last rows, and the last row (the
  // newest day) marked. Returns the first visible row (at least 1).
  int afterFill(int rowCount, int visible);

  // The grid now shows rows `top` to top + visible - 1: a marked row above
  // them moves to `top`, one below them to the last visible row.
  void scrolled(int top, int visible);

  // Forgets the mark (an emptied list).
  void clear() { m_row = 0; }

 private:
  int m_row = 0;
};

}  // namespace rv
