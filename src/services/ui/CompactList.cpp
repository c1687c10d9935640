// Compact result lists (see CompactList.h).
#include "services/ui/CompactList.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>

namespace rv {

namespace {

// Room beside a cell's text: the style's margins on both sides.
constexpr int kCellPadding = 12;

// The wider of the sample text in the cell font and the caption in the header font, plus padding:
// a 60 px sample under a 30 px caption gives 72.
int columnWidth(const QTableView& view, const CompactColumn& column) {
  const QFontMetrics cell(view.font());
  const QFontMetrics header(view.horizontalHeader()->font());
  return qMax(cell.horizontalAdvance(column.sample), header.horizontalAdvance(column.caption)) + kCellPadding;
}

}  // namespace

// One font line plus 4 px, which is smaller than many styles' default row height.
int compactRowHeight(const QTableView& view) { return QFontMetrics(view.font()).height() + 4; }

void setUpCompactList(QTableView& view, const QVector<CompactColumn>& columns, int stretchColumn) {
  view.setSelectionBehavior(QAbstractItemView::SelectRows);
  view.setSelectionMode(QAbstractItemView::SingleSelection);
  view.setEditTriggers(QAbstractItemView::NoEditTriggers);
  view.setWordWrap(false);
  view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QHeaderView* rows = view.verticalHeader();
  rows->hide();
  // Minimum sizes are lowered to 0 so that the fixed row height and narrow columns are not raised
  // to the style's minimum.
  rows->setMinimumSectionSize(0);
  rows->setSectionResizeMode(QHeaderView::Fixed);
  rows->setDefaultSectionSize(compactRowHeight(view));
  QHeaderView* header = view.horizontalHeader();
  // Only the chosen column stretches; a stretchColumn outside the column range leaves every column
  // interactive with its measured width.
  header->setStretchLastSection(false);
  header->setMinimumSectionSize(0);
  for (int c = 0; c < columns.size(); ++c) {
    if (c == stretchColumn) {
      header->setSectionResizeMode(c, QHeaderView::Stretch);
    } else {
      header->setSectionResizeMode(c, QHeaderView::Interactive);
      view.setColumnWidth(c, columnWidth(view, columns[c]));
    }
  }
  // The horizontal scroll bar is always off, so the minimum width is what keeps every column
  // visible.
  view.setMinimumWidth(compactListWidth(view, columns));
}

void setUpCompactList(QTableWidget& table, const QVector<CompactColumn>& columns, int stretchColumn) {
  QStringList captions;
  for (const CompactColumn& c : columns) captions << c.caption;
  // The column count and captions must be set before the shared setup sizes columns from them;
  // QTableWidget derives from QTableView, so the cast only selects the other overload.
  table.setColumnCount(static_cast<int>(columns.size()));
  table.setHorizontalHeaderLabels(captions);
  setUpCompactList(static_cast<QTableView&>(table), columns, stretchColumn);
}

// Counts every column at its measured width, the stretched one included, plus the frame on both
// sides.
int compactListWidth(const QTableView& view, const QVector<CompactColumn>& columns) {
  int width = 2 * view.frameWidth();
  for (const CompactColumn& c : columns) width += columnWidth(view, c);
  // The vertical scroll bar of a long list takes its width from the columns.
  return width + view.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

}  // namespace rv
