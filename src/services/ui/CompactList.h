// How the result lists of the search and watched-horse windows are set up:
// compact rows as on the race card (the text's line height and two pixels
// of padding above and below), one row selected at a time, and columns that
// fit the list's width: each narrow column as wide as its widest expected
// text, one column taking what is left, so no horizontal scroll bar shows.
#pragma once

#include <QStringList>
#include <QVector>

class QTableView;
class QTableWidget;

namespace rv {

// One column of a compact list: its caption and the widest text it is
// expected to hold (`sample`); the stretching column's sample is its
// smallest useful width.
struct CompactColumn {
  QString caption;
  QString sample;
};

// The row height of a compact list in `view`'s font.
int compactRowHeight(const QTableView& view);

// Sets `view` up as a compact, read-only single-row-selection list with
// the widths of `columns`; `stretchColumn` takes the rest of the width.
// The list's minimum width is what the columns need (compactListWidth).
// The captions come from the view's model.
void setUpCompactList(QTableView& view, const QVector<CompactColumn>& columns, int stretchColumn);

// The same for a table widget, which also gets its columns and their
// captions from `columns`.
void setUpCompactList(QTableWidget& table, const QVector<CompactColumn>& columns, int stretchColumn);

// The width the columns of `columns` need together (with the stretching
// column at its sample's width), plus the frame: what a window must give
// the list so that it fits without a horizontal scroll bar.
int compactListWidth(const QTableView& view, const QVector<CompactColumn>& columns);

}  // namespace rv
