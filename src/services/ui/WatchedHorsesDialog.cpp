// Watched-horse list windows (see WatchedHorsesDialog.h).
#include "services/ui/WatchedHorsesDialog.h"

#include "services/ListDayText.h"
#include "services/MainWindowHost.h"
#include "services/ui/CompactList.h"
#include "services/ui/WatchMarkBar.h"

#include "platform/ui/DialogKeys.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace rv {

WatchedHorsesDialog::WatchedHorsesDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmWatchedHorses"));
  // The list gets its columns only in load, because they depend on the scope.
  m_list = new QTableWidget(this);
  m_list->setObjectName(QStringLiteral("lstHorses"));
  m_markBar = new WatchMarkBar(this);
  m_message = new QLabel(this);
  m_message->setObjectName(QStringLiteral("lblMessage"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_list, 1);
  layout->addWidget(m_markBar);
  layout->addWidget(m_message);
  resize(620, 400);
  connect(m_markBar, &WatchMarkBar::markRequested, this, [this](bool set) { changeMark(m_list->currentRow(), set); });
  connect(m_list, &QTableWidget::cellDoubleClicked, this, [this](int row) { chooseRace(row); });
  // The buttons follow the current row; -1, or a row past the hits, disables them.
  connect(m_list, &QTableWidget::currentCellChanged, this,
          [this](int row) { m_markBar->setHorseChosen(row >= 0 && row < m_horses.size()); });
  // No button runs on Enter: a mark is set or cleared by its own button.
  keepOnlyDefaultButton(*this, nullptr);
}

void WatchedHorsesDialog::setHost(MainWindowHost* host) {
  m_host = host;
  m_markBar->setHost(host);
}

// Each load replaces scope, hits and columns, so one window can switch between the day's list and
// the full list; for Scope::All, prefix and day are not used.
void WatchedHorsesDialog::load(Scope scope, const QString& prefix, const QString& yyyymmdd) {
  m_scope = scope;
  const WatchedList list = scope == Scope::Day ? WatchedHorses::runningOn(prefix, yyyymmdd) : WatchedHorses::all();
  m_horses = list.horses;
  const QString longName(9, QChar(0x30A2));
  QVector<CompactColumn> columns;
  int stretch = 0;
  if (scope == Scope::Day) {
    setWindowTitle(QStringLiteral("今日の注目馬 ") + listDayText(yyyymmdd));
    columns = {{QStringLiteral("場"), QStringLiteral("東京")}, {QStringLiteral("R"), QStringLiteral("12R")},
               {QStringLiteral("馬番"), QStringLiteral("18")},  {QStringLiteral("馬名"), longName},
               {QStringLiteral("印"), QStringLiteral("注目注目")}, {QStringLiteral("レース名"), QString(8, QChar(0x30A2))}};
    // Column 5, the race name, stretches in the day's list; in the full list it is column 3, the
    // short comment.
    stretch = 5;
  } else {
    setWindowTitle(QStringLiteral("全ての注目馬"));
    columns = {{QStringLiteral("馬名"), longName},
               {QStringLiteral("生年"), QStringLiteral("0000")},
               {QStringLiteral("印"), QStringLiteral("注目注目")},
               {QStringLiteral("ユーザ短評"), QString(8, QChar(0x30A2))}};
    stretch = 3;
  }
  // Items and columns are cleared before the new set-up, so no cells or captions from the other
  // scope remain.
  m_list->clear();
  m_list->setRowCount(0);
  setUpCompactList(*m_list, columns, stretch);
  m_list->setRowCount(static_cast<int>(m_horses.size()));
  for (int i = 0; i < m_horses.size(); ++i) {
    const WatchedHorse& h = m_horses[i];
    // Each cell list must follow the column order above: the mark is column 4 in the day's list
    // and column 2 in the full list, as changeMark assumes.
    const QStringList cells =
        scope == Scope::Day
            ? QStringList{h.venue, QString::number(h.raceNumber) + u'R', h.horseNumber, h.name, h.mark, h.raceName}
            : QStringList{h.name, h.birthYear, h.mark, h.shortComment};
    for (int c = 0; c < cells.size(); ++c) m_list->setItem(i, c, new QTableWidgetItem(cells[c]));
  }
  // A load failure takes precedence over the empty and count messages.
  if (!list.ok) m_message->setText(QStringLiteral("注目馬を読み込めませんでした"));
  else if (m_horses.isEmpty())
    m_message->setText(scope == Scope::Day ? QStringLiteral("この日に出走する注目馬はいません")
                                           : QStringLiteral("注目馬はいません"));
  else m_message->setText(QStringLiteral("%1頭").arg(m_horses.size()));
  // When there are hits, the first row becomes current.
  if (!m_horses.isEmpty()) m_list->setCurrentCell(0, 0);
  m_markBar->setHorseChosen(!m_horses.isEmpty());
}

void WatchedHorsesDialog::changeMark(int row, bool set) {
  if (row < 0 || row >= m_horses.size()) return;
  bool ok = false;
  const QString mark = m_markBar->apply(m_horses[row].horseId, set, ok);
  if (!ok) return;
  // One horse may run in several listed races; every row of it follows.
  const int markColumn = m_scope == Scope::Day ? 4 : 2;
  // The id is copied before the loop, since the loop overwrites the rows' marks.
  const QString id = m_horses[row].horseId;
  for (int i = 0; i < m_horses.size(); ++i) {
    if (m_horses[i].horseId != id) continue;
    m_horses[i].mark = mark;
    if (QTableWidgetItem* item = m_list->item(i, markColumn)) item->setText(mark);
  }
}

void WatchedHorsesDialog::chooseRace(int row) {
  // Only the day's list has a race for each row; the full list ignores double clicks. markRace's
  // result is not checked and no day is selected here.
  if (m_scope != Scope::Day || row < 0 || row >= m_horses.size() || !m_host) return;
  m_host->markRace(m_horses[row].raceKey);
}

QString WatchedHorsesDialog::message() const { return m_message->text(); }

}  // namespace rv
