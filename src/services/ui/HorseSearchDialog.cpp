// Horse-name search window (see HorseSearchDialog.h).
#include "services/ui/HorseSearchDialog.h"

#include "services/ListDayText.h"
#include "services/MainWindowHost.h"
#include "services/ui/CompactList.h"
#include "services/ui/WatchMarkBar.h"

#include "platform/ui/DialogKeys.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace rv {

namespace {

// What tells namesakes apart stands beside the name: birth year, sex, sire.
enum HorseColumn { HName, HBorn, HSex, HSire, HMark };
// RunColumn indexes the run list in the order runColumns() gives its columns, so the two must
// change together; RRace, the last, is the column that stretches.
enum RunColumn { RDay, RVenue, RNumber, RHorseNumber, RFinish, RRace };

// The longest horse name has nine characters; a mark four.
const QString kLongName = QString(9, QChar(0x30A2));

// The samples fix the narrow columns' widths; HSire stretches, so its sample is only its smallest
// width, and the mark's four-character sample matches the longest mark.
QVector<CompactColumn> horseColumns() {
  return {{QStringLiteral("馬名"), kLongName},
          {QStringLiteral("生年"), QStringLiteral("0000")},
          {QStringLiteral("性"), QStringLiteral("牝")},
          {QStringLiteral("父"), kLongName},
          {QStringLiteral("印"), QStringLiteral("注目注目")}};
}

// The day sample has the width of a full date; the race-name sample is only a minimum, because
// that column takes whatever width the other columns leave.
QVector<CompactColumn> runColumns() {
  return {{QStringLiteral("日付"), QStringLiteral("0000/00/00")},
          {QStringLiteral("場"), QStringLiteral("東京")},
          {QStringLiteral("R"), QStringLiteral("12R")},
          {QStringLiteral("馬番"), QStringLiteral("18")},
          {QStringLiteral("着順"), QStringLiteral("18(降着)")},
          {QStringLiteral("レース名"), QString(8, QChar(0x30A2))}};
}

// The table is a child of `parent`, which therefore owns it; setUpCompactList on a table widget
// also creates the columns and their captions from `columns`.
QTableWidget* makeList(QWidget* parent, const QString& name, const QVector<CompactColumn>& columns,
                       int stretchColumn) {
  auto* list = new QTableWidget(parent);
  list->setObjectName(name);
  setUpCompactList(*list, columns, stretchColumn);
  return list;
}

// Every cell is centred vertically; numbers pass Qt::AlignRight so their digits line up. Once
// setItem is called, the table owns the item.
QTableWidgetItem* item(const QString& text, Qt::Alignment alignment = Qt::AlignLeft) {
  auto* i = new QTableWidgetItem(text);
  i->setTextAlignment(alignment | Qt::AlignVCenter);
  return i;
}

}  // namespace

HorseSearchDialog::HorseSearchDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmHorseNameSearch"));
  setWindowTitle(QStringLiteral("馬名検索"));
  m_text = new QLineEdit(this);
  m_text->setObjectName(QStringLiteral("txtName"));
  m_text->setPlaceholderText(QStringLiteral("馬名の一部（全角・半角どちらでも）"));
  auto* find = new QPushButton(QStringLiteral("検索(&F)"), this);
  find->setObjectName(QStringLiteral("cmdFind"));
  find->setDefault(true);
  // The horse list stretches its sire column and the run list its race-name column, so each fits
  // its share of the width without a horizontal scroll bar.
  m_horseList = makeList(this, QStringLiteral("lstHorses"), horseColumns(), HSire);
  m_runList = makeList(this, QStringLiteral("lstRuns"), runColumns(), RRace);
  m_markBar = new WatchMarkBar(this);
  m_message = new QLabel(this);
  m_message->setObjectName(QStringLiteral("lblMessage"));

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("馬名"), this));
  top->addWidget(m_text, 1);
  top->addWidget(find);
  auto* lists = new QHBoxLayout;
  // Stretch factors 2 and 3 split any width beyond the two minimums in a 2:3 ratio between horses
  // and runs.
  lists->addWidget(m_horseList, 2);
  lists->addWidget(m_runList, 3);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(lists, 1);
  layout->addWidget(m_markBar);
  layout->addWidget(m_message);
  // The width is at least 900 and at least the layout's minimum plus 60: a minimum of 1000 gives
  // 1060, a minimum of 700 gives 900.
  resize(qMax(minimumSizeHint().width() + 60, 900), 460);

  connect(find, &QPushButton::clicked, this, &HorseSearchDialog::search);
  connect(m_text, &QLineEdit::returnPressed, this, &HorseSearchDialog::search);
  // The lambda keeps only the new current row; that row is -1 when no cell is current, and
  // showRuns then empties the run list.
  connect(m_horseList, &QTableWidget::currentCellChanged, this, [this](int row) { showRuns(row); });
  connect(m_runList, &QTableWidget::cellDoubleClicked, this, [this](int row) { chooseRun(row); });
  // The mark is applied to whichever horse row is current when the button is clicked.
  connect(m_markBar, &WatchMarkBar::markRequested, this,
          [this](bool set) { changeMark(m_horseList->currentRow(), set); });
  // Find is passed here as the window's one default button, so Enter in the dialog searches; the
  // watched list passes nullptr to have none.
  keepOnlyDefaultButton(*this, find);
}

void HorseSearchDialog::setHost(MainWindowHost* host) {
  m_host = host;
  m_markBar->setHost(host);
}

void HorseSearchDialog::searchFor(const QString& text) {
  m_text->setText(text);
  search();
}

void HorseSearchDialog::search() {
  // Each search replaces the hits, and the old runs are dropped first, so an empty result never
  // leaves the previous horse's runs on view.
  const HorseSearchResult result = HorseNameSearch::find(m_text->text());
  m_horses = result.hits;
  m_runs.clear();
  m_runList->setRowCount(0);
  {
    // The list is filled quietly; the first horse's runs are shown once at
    // the end (the current cell may already be the first row, which would
    // raise no change).
    const QSignalBlocker quiet(m_horseList);
    m_horseList->setRowCount(static_cast<int>(m_horses.size()));
    for (int i = 0; i < m_horses.size(); ++i) {
      const HorseHit& h = m_horses[i];
      m_horseList->setItem(i, HName, item(h.name));
      m_horseList->setItem(i, HBorn, item(h.birthYear, Qt::AlignRight));
      m_horseList->setItem(i, HSex, item(h.sex, Qt::AlignHCenter));
      m_horseList->setItem(i, HSire, item(h.sire));
      m_horseList->setItem(i, HMark, item(h.mark));
    }
    if (!m_horses.isEmpty()) m_horseList->setCurrentCell(0, 0);
  }
  m_message->setText(m_horses.isEmpty() ? result.message
                                        : QStringLiteral("%1頭見つかりました").arg(m_horses.size()));
  // showRuns runs after the count is written, so if the runs fail to load, its failure text
  // replaces the count.
  if (!m_horses.isEmpty()) showRuns(0);
  // Set and clear work only while there is a horse to apply them to.
  m_markBar->setHorseChosen(!m_horses.isEmpty());
}

void HorseSearchDialog::showRuns(int row) {
  m_runs.clear();
  // A row outside the hits, such as -1, leaves m_runs empty, so the loop below clears the list.
  if (row >= 0 && row < m_horses.size()) {
    bool ok = false;
    m_runs = HorseNameSearch::runs(m_horses[row].horseId, ok);
    if (!ok) m_message->setText(QStringLiteral("出走歴を読み込めませんでした"));
  }
  m_runList->setRowCount(static_cast<int>(m_runs.size()));
  for (int i = 0; i < m_runs.size(); ++i) {
    const HorseRun& r = m_runs[i];
    m_runList->setItem(i, RDay, item(listDayText(r.date)));
    m_runList->setItem(i, RVenue, item(r.venue));
    // Race number 11 shows as "11R".
    m_runList->setItem(i, RNumber, item(QString::number(r.raceNumber) + u'R', Qt::AlignRight));
    m_runList->setItem(i, RHorseNumber, item(r.horseNumber, Qt::AlignRight));
    m_runList->setItem(i, RFinish, item(r.finish, Qt::AlignRight));
    m_runList->setItem(i, RRace, item(r.raceName));
  }
}

void HorseSearchDialog::chooseRun(int row) {
  // The day must be selected on the main window before the race can be marked; if the day is not
  // in its list, nothing is marked.
  if (row < 0 || row >= m_runs.size() || !m_host) return;
  const HorseRun& run = m_runs[row];
  if (!m_host->selectDate(run.date)) {
    m_message->setText(QStringLiteral("%1 は日付リストにありません").arg(listDayText(run.date)));
    return;
  }
  if (!m_host->markRace(run.raceKey)) m_message->setText(QStringLiteral("このレースは番組表に表示されていません"));
}

void HorseSearchDialog::changeMark(int row, bool set) {
  // apply has already told the user about an empty mark or a failed write, so a failure changes
  // nothing here. After a clear, `mark` is empty and the cell goes blank.
  if (row < 0 || row >= m_horses.size()) return;
  bool ok = false;
  const QString mark = m_markBar->apply(m_horses[row].horseId, set, ok);
  if (!ok) return;
  m_horses[row].mark = mark;
  // The cell may not exist, so it is checked before its text is set.
  if (QTableWidgetItem* cell = m_horseList->item(row, HMark)) cell->setText(mark);
}

QString HorseSearchDialog::message() const { return m_message->text(); }

}  // namespace rv
