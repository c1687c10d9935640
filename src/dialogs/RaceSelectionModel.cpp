/*
 * Holds the 36 stored cell texts of one race-selection mode and shows them to a view as check
 * boxes. setCells swaps in a whole grid with a model reset, while setData and the header clicks
 * change cells in place and emit dataChanged for the check-state role only. Unticking stores an
 * empty text, so an edited cell holds "1" or empty. Texts loaded through setCells stay as given
 * until that cell is changed.
 */
#include "dialogs/RaceSelectionModel.h"

namespace rv {

namespace {

const QString kTicked = QStringLiteral("1");

}  // namespace

RaceSelectionModel::RaceSelectionModel(QObject* parent) : QAbstractTableModel(parent) {
  // A new model starts with every cell ticked, the same as a store whose keys are all missing.
  for (auto& row : m_cells) row.fill(kTicked);
}

void RaceSelectionModel::setCells(const RaceSelectionCells& cells) {
  beginResetModel();
  m_cells = cells;
  endResetModel();
}

bool RaceSelectionModel::isTicked(int race, int side) const {
  // Indexes without a check: race must be 1-12 (it is made 0-based here) and side 0-2.
  return m_cells[race - 1][side] == kTicked;
}

void RaceSelectionModel::clickCorner() { toggleBlock(0, kSelRaceRaces - 1, 0, kSelRaceSides - 1); }
void RaceSelectionModel::clickRow(int row) {
  // A row outside 0-11 is ignored instead of toggled.
  if (row >= 0 && row < kSelRaceRaces) toggleBlock(row, row, 0, kSelRaceSides - 1);
}
void RaceSelectionModel::clickColumn(int column) {
  if (column >= 0 && column < kSelRaceSides) toggleBlock(0, kSelRaceRaces - 1, column, column);
}

void RaceSelectionModel::toggleBlock(int firstRow, int lastRow, int firstColumn, int lastColumn) {
  // For example, a row with E and W at "1" and L at "0" is not all ticked, so all three become
  // "1"; a second click finds them all ticked and clears them to empty.
  bool allTicked = true;
  for (int r = firstRow; r <= lastRow; ++r)
    for (int c = firstColumn; c <= lastColumn; ++c) allTicked = allTicked && m_cells[r][c] == kTicked;
  const QString text = allTicked ? QString() : kTicked;
  for (int r = firstRow; r <= lastRow; ++r)
    for (int c = firstColumn; c <= lastColumn; ++c) m_cells[r][c] = text;
  // One signal covers the whole rectangle, from its top-left to its bottom-right index.
  Q_EMIT dataChanged(index(firstRow, firstColumn), index(lastRow, lastColumn), {Qt::CheckStateRole});
}

int RaceSelectionModel::rowCount(const QModelIndex& parent) const {
  // A flat table: only the invalid root index has rows or columns.
  return parent.isValid() ? 0 : kSelRaceRaces;
}
int RaceSelectionModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kSelRaceSides;
}

QVariant RaceSelectionModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const QString& text = m_cells[index.row()][index.column()];
  switch (role) {
    case Qt::CheckStateRole:
      return text == kTicked ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
      return Qt::AlignCenter;
    case Qt::AccessibleTextRole:
      return text == kTicked ? QStringLiteral("取得する") : QStringLiteral("取得しない");
    default:
      return {};
  }
}

bool RaceSelectionModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::CheckStateRole) return false;
  // Anything but Qt::Checked, including PartiallyChecked, clears the cell to empty text.
  const bool ticked = value.toInt() == Qt::Checked;
  m_cells[index.row()][index.column()] = ticked ? kTicked : QString();
  Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
  return true;
}

Qt::ItemFlags RaceSelectionModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // User-checkable and enabled are the two flags CenteredTickDelegate::editorEvent needs before it
  // toggles a cell.
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
}

QVariant RaceSelectionModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role == Qt::DisplayRole) {
    // Vertical section 0 reads "1R" and section 11 reads "12R".
    if (orientation == Qt::Vertical) return QString::number(section + 1) + QStringLiteral("R");
    static const char* const kSides[kSelRaceSides] = {"東 (E)", "西 (W)", "ローカル (L)"};
    // Horizontal sections index kSides, so only sections 0-2 are valid here.
    return QString::fromUtf8(kSides[section]);
  }
  if (role == Qt::ToolTipRole) {
    return orientation == Qt::Vertical ? QStringLiteral("このレースの3つをまとめて切り替えます")
                                       : QStringLiteral("この12レースをまとめて切り替えます");
  }
  return {};
}

}  // namespace rv
