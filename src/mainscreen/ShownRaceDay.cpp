// The shown race day: fill, marks and stored race keys, with their signals.
#include "mainscreen/ShownRaceDay.h"

#include "acquisition/AcquisitionTip.h"
#include "mainscreen/GridInteractions.h"
#include "platform/Clock.h"

namespace rv {

ShownRaceDay::ShownRaceDay(QObject* parent) : QObject(parent) {
  // The card's marker: white text on black.
  m_marker.attach(&m_grid);
  m_marker.setFirstColour(kColourWhite);
  m_marker.setSecondColour(kColourBlack);
  m_grid.setDrawingObserver([this](bool on) {
    // The cells are announced once they are complete, never half written.
    if (on) Q_EMIT cellsReset();
    Q_EMIT drawingChanged(on);
  });
}

void ShownRaceDay::setCheckView(bool on) {
  if (on == m_checkView) return;
  m_checkView = on;
  Q_EMIT viewChanged(on);
}

FillResult ShownRaceDay::fill(const QDate& day, const QString& label) {
  const QDate before = m_fill.currentDay();
  const FillResult result =
      m_fill.ViewData(day, label, m_checkView ? CardView::Checks : CardView::RaceCard);
  if (m_fill.currentDay() != before) Q_EMIT dayChanged(m_fill.currentDay());
  return result;
}

void ShownRaceDay::hideCard() { m_grid.setVisible(false); }

void ShownRaceDay::click(int col, int row) {
  if (!isRaceCell(col, row)) return;
  const int previousCol = m_grid.currentColumn(), previousRow = m_grid.currentRow();
  sprDataClick(m_marker, m_grid, col, row);
  if (previousCol >= 2) {
    const QVector<int> was = blockColumnsOf(previousCol);
    Q_EMIT cellsChanged(was.first(), previousRow, was.last(), previousRow);
  }
  const QVector<int> now = blockColumnsOf(col);
  Q_EMIT cellsChanged(now.first(), row, now.last(), row);
  Q_EMIT markerMoved(col, row);
}

bool ShownRaceDay::step(CardStep step) {
  if (!m_grid.visible()) return false;
  const std::optional<CardCellPos> next =
      nextRaceCell(m_grid, m_grid.currentColumn(), m_grid.currentRow(), step);
  if (!next) return false;
  click(next->col, next->row);
  return true;
}

QString ShownRaceDay::doubleClick(int col, int row) { return sprDataDblClick(m_grid, col, row); }

bool ShownRaceDay::markRace(const QString& raceKey) {
  // Found among the keys the fill stored: a race of another day with the
  // same venue and number is not on the card, nor is a row cut off.
  if (raceKey.isEmpty()) return false;
  for (int row = 2; row <= m_grid.rowCount(); ++row) {
    for (int block = 0; block < 3; ++block) {
      const int raceCol = 3 * block + 4;
      if (m_grid.raceKey(raceCol, row) == raceKey) {
        click(raceCol, row);
        return true;
      }
    }
  }
  return false;
}

QString ShownRaceDay::markedRaceKey() const { return rv::markedRaceKey(m_grid); }

QString ShownRaceDay::toolTip(int col, int row) const {
  const QString tip = m_grid.cell(col, row).toolTip;
  const QString key = m_grid.raceKey(col, row);
  if (tip.isEmpty() || key.isEmpty() || m_checkView || tablePrefix() != QLatin1String("T") ||
      day() != clock().now().date())
    return tip;
  const QString acquisition = raceAcquisitionTip(key);
  return acquisition.isEmpty() ? tip : tip + QLatin1Char('\n') + acquisition;
}

QString ShownRaceDay::cardText() const { return rv::cardText(m_grid); }

}  // namespace rv
