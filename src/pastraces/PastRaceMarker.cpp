// Marking rules of the past grade-race list.
#include "pastraces/PastRaceMarker.h"

#include <algorithm>

namespace rv {

void PastRaceMarker::click(int row) {
  if (row >= 1) m_row = row;
}

int PastRaceMarker::afterFill(int rowCount, int visible) {
  // Example: 30 rows with 10 visible give top 21 and mark row 30; an empty fill clears the mark
  // and returns 1.
  m_row = std::max(rowCount, 0);
  return std::max(1, rowCount - std::max(visible, 1) + 1);
}

void PastRaceMarker::scrolled(int top, int visible) {
  // Without a mark, scrolling marks nothing.
  if (m_row == 0) return;
  if (m_row < top) m_row = top;
  const int lastVisible = top + std::max(visible, 1) - 1;
  if (m_row > lastVisible) m_row = lastVisible;
}

}  // namespace rv
