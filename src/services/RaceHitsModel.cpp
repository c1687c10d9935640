// Result list model of the race-name search (see RaceHitsModel.h).
#include "services/RaceHitsModel.h"

#include "services/ListDayText.h"

namespace rv {

// Replaces the whole list in one model reset, so attached views drop their selection and reread
// every row; the vector is moved in rather than copied.
void RaceHitsModel::setHits(QVector<RaceHit> hits) {
  beginResetModel();
  m_hits = std::move(hits);
  endResetModel();
}

// A flat table: only the invisible root has rows, and any valid parent reports none, so a view
// never treats a row as having children.
int RaceHitsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_hits.size());
}

int RaceHitsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

// Columns outside the enum give empty text; race number 11 becomes "11R".
QString RaceHitsModel::cellText(const RaceHit& hit, int column) {
  switch (column) {
    case Day:
      return listDayText(hit.date);
    case Venue: return hit.venue;
    case Number: return QString::number(hit.raceNumber) + u'R';
    case Name: return hit.listName();
    case Grade: return hit.gradeText();
    default: return QString();
  }
}

QVariant RaceHitsModel::data(const QModelIndex& index, int role) const {
  // The row bound guards against an index left over from before setHits made the list shorter.
  if (!index.isValid() || index.row() >= m_hits.size()) return {};
  if (role == Qt::DisplayRole) return cellText(m_hits[index.row()], index.column());
  // Only the race-number column is right-aligned; every other role returns an empty value, so the
  // view uses its defaults.
  if (role == Qt::TextAlignmentRole && index.column() == Number)
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

QVariant RaceHitsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  // The captions follow the order of the Column enum; a section outside 0 to ColumnCount-1 gets no
  // caption.
  static const char* captions[] = {"日付", "場", "R", "レース名", "グレード"};
  return section >= 0 && section < ColumnCount ? QString::fromUtf8(captions[section]) : QVariant();
}

}  // namespace rv
