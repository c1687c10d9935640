// Window of the demo race viewer (see RaceViewerWindow.h).
#include "viewer/ui/RaceViewerWindow.h"

#include "platform/ui/WindowHelpers.h"
#include "viewer/HandOverWatcher.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace rv {

namespace {

// A number cell that sorts by value; cells without a value sort last.
class NumberItem : public QTableWidgetItem {
 public:
  // An empty value gets no text but keeps its right alignment. Values show one decimal place, so
  // 12.34 shows as 12.3.
  explicit NumberItem(const std::optional<double>& v) : m_value(v) {
    if (v) setText(QString::number(*v, 'f', 1));
    setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  bool operator<(const QTableWidgetItem& other) const override {
    // Against a cell of another kind, the base class's text comparison is used.
    const auto* o = dynamic_cast<const NumberItem*>(&other);
    if (!o) return QTableWidgetItem::operator<(other);
    if (!m_value || !o->m_value) {
      // Two empty cells compare equal. When only one cell is empty, it counts as greater in
      // ascending order and smaller in descending order, so it ends up last either way.
      if (m_value.has_value() == o->m_value.has_value()) return false;
      // A descending sort reverses the comparison; empties must still end last.
      const QTableWidget* table = tableWidget();
      const bool descending =
          table && table->horizontalHeader()->sortIndicatorOrder() == Qt::DescendingOrder;
      return descending ? !m_value.has_value() : m_value.has_value();
    }
    return *m_value < *o->m_value;
  }

 private:
  std::optional<double> m_value;
};

// The order must agree with kFirstIndexColumn and kFirstScoreColumn: two fixed columns, then the
// four indices, then the four scores.
QStringList columnCaptions() {
  QStringList c = {QStringLiteral("馬番"), QStringLiteral("馬名")};
  for (const QString& s : sheetIndexCaptions()) c << s;
  for (const QString& s : sheetScoreCaptions()) c << s;
  return c;
}

}  // namespace

RaceViewerWindow::RaceViewerWindow(const QString& iniPath, const RaceSheetSources& sources, QWidget* parent)
    : QWidget(parent), m_sources(sources) {
  setObjectName(QStringLiteral("frmRVView"));
  setWindowTitle(QStringLiteral("RVView（デモ）"));
  m_title = new QLabel(this);
  m_title->setObjectName(QStringLiteral("lblRace"));
  QFont big = m_title->font();
  big.setPointSize(big.pointSize() + 3);
  big.setBold(true);
  m_title->setFont(big);
  m_conditions = new QLabel(this);
  m_conditions->setObjectName(QStringLiteral("lblConditions"));
  m_message = new QLabel(this);
  m_message->setObjectName(QStringLiteral("lblMessage"));
  m_message->setWordWrap(true);
  m_message->setStyleSheet(QStringLiteral("color: #b00000;"));

  const QStringList captions = columnCaptions();
  m_runners = new QTableWidget(0, captions.size(), this);
  m_runners->setObjectName(QStringLiteral("tblRunners"));
  m_runners->setHorizontalHeaderLabels(captions);
  m_runners->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_runners->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_runners->verticalHeader()->hide();
  m_runners->setSortingEnabled(true);
  // Three rows, one each for count, mean and standard deviation, with the same columns as the
  // runners table.
  m_summary = new QTableWidget(3, captions.size(), this);
  m_summary->setObjectName(QStringLiteral("tblSummary"));
  m_summary->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_summary->horizontalHeader()->hide();
  m_summary->setVerticalHeaderLabels({QStringLiteral("件数"), QStringLiteral("平均"), QStringLiteral("標準偏差")});
  // With the row header hidden, fill() writes the row captions into the name column instead.
  m_summary->verticalHeader()->hide();
  // The height fits exactly three default rows plus a few pixels, which is why both scroll bars
  // can stay off.
  m_summary->setFixedHeight(3 * m_summary->verticalHeader()->defaultSectionSize() + 4);
  m_summary->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_summary->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The statistics line up under the runners' columns.
  connect(m_runners->horizontalHeader(), &QHeaderView::sectionResized, this,
          [this](int column, int, int size) { m_summary->setColumnWidth(column, size); });
  // Horizontal scrolling of the runners is mirrored onto the summary, so each statistic stays
  // under its column even though the summary has no scroll bar of its own.
  connect(m_runners->horizontalScrollBar(), &QScrollBar::valueChanged, m_summary->horizontalScrollBar(),
          &QScrollBar::setValue);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_title);
  layout->addWidget(m_conditions);
  layout->addWidget(m_message);
  layout->addWidget(m_runners, 1);
  layout->addWidget(m_summary);
  // These widths are set after the sectionResized connection, so each one is copied to the summary
  // as well.
  m_runners->setColumnWidth(0, 50);
  m_runners->setColumnWidth(1, 180);
  for (int c = kFirstIndexColumn; c < captions.size(); ++c) m_runners->setColumnWidth(c, 90);
  resize(1120, 560);

  // The watcher is a child of the window and is deleted with it.
  m_watcher = new HandOverWatcher(iniPath, this);
  connect(m_watcher, &HandOverWatcher::handOver, this, &RaceViewerWindow::showHandOver);
  // This first read runs before the second connection below, so the race shown at start does not
  // force the window to the front.
  m_watcher->reread();
  // From now on a hand-over comes from the main window, whose double click
  // found this viewer running: the race is shown, and the window is brought
  // to the front for the user who asked for it.
  connect(m_watcher, &HandOverWatcher::handOver, this, [this](const QString& key) {
    // Only a non-empty key brings the window forward. The lambda takes just the signal's first
    // argument.
    if (!key.isEmpty()) comeForward();
  });
}

void RaceViewerWindow::comeForward() {
  // Clears only the minimised bit, so states such as maximised are kept.
  if (isMinimized()) setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  if (!isVisible()) show();
  ForceForeground(this);
}

void RaceViewerWindow::showHandOver(const QString& key, const QString& message) {
  if (key.isEmpty()) {
    // An empty key drops any earlier race, so the window shows only the message.
    m_sheet = RaceSheet();
    m_sheet.message = message;
  } else {
    // The returned sheet may have found false and a message when the key is unknown or a source
    // cannot be read.
    m_sheet = loadRaceSheet(key, m_sources);
  }
  fill();
}

void RaceViewerWindow::fill() {
  m_title->setText(m_sheet.found ? m_sheet.title() : QString());
  m_conditions->setText(m_sheet.found ? m_sheet.conditions : QString());
  m_message->setText(m_sheet.message);
  m_message->setVisible(!m_sheet.message.isEmpty());
  // Sorting is off while the rows are filled. With it on, the table re-sorts after each setItem,
  // and rows would move under the loop's index.
  m_runners->setSortingEnabled(false);
  m_runners->setRowCount(static_cast<int>(m_sheet.runners.size()));
  for (int row = 0; row < m_sheet.runners.size(); ++row) {
    const SheetRunner& r = m_sheet.runners[row];
    // The horse number sorts by its integer value but shows its own text. toInt gives 0 for text
    // that is not a number.
    auto* number = new NumberItem(r.horseNumber.toInt());
    number->setText(r.horseNumber);
    m_runners->setItem(row, 0, number);
    m_runners->setItem(row, 1, new QTableWidgetItem(r.name));
    for (int i = 0; i < kSheetIndexCount; ++i) {
      m_runners->setItem(row, kFirstIndexColumn + i, new NumberItem(r.value[i]));
      m_runners->setItem(row, kFirstScoreColumn + i, new NumberItem(r.score[i]));
    }
  }
  m_runners->setSortingEnabled(true);
  // After each refill, the table is sorted by horse number in ascending order, whatever column was
  // sorted before.
  m_runners->sortByColumn(0, Qt::AscendingOrder);
  // Every summary cell is replaced by an empty item, so a race that was not found leaves the
  // summary blank.
  for (int row = 0; row < 3; ++row)
    for (int c = 0; c < m_summary->columnCount(); ++c) m_summary->setItem(row, c, new QTableWidgetItem);
  if (!m_sheet.found) return;
  // The row captions go under the horse-name column, because the summary's row header is hidden.
  m_summary->item(0, 1)->setText(QStringLiteral("件数"));
  m_summary->item(1, 1)->setText(QStringLiteral("平均"));
  m_summary->item(2, 1)->setText(QStringLiteral("標準偏差"));
  for (int i = 0; i < kSheetIndexCount; ++i) {
    const SheetSummary& s = m_sheet.summary[i];
    const int c = kFirstIndexColumn + i;
    // The count always has a value; mean and deviation only when stored. The count shows no
    // decimals and the others show two, so a mean of 52.5 shows as 52.50.
    const std::optional<double> values[] = {double(s.count), s.mean, s.standardDeviation};
    for (int row = 0; row < 3; ++row) {
      QTableWidgetItem* item = m_summary->item(row, c);
      if (values[row]) item->setText(QString::number(*values[row], 'f', row == 0 ? 0 : 2));
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
  }
}

// Returns what the label shows. The label is hidden when this text is empty.
QString RaceViewerWindow::messageText() const { return m_message->text(); }

}  // namespace rv
