// The past grade-race window's widgets, load, fill, resize and unload.
#include "pastraces/ui/frmRVKako.h"

#include "pastraces/KakoPlacement.h"
#include "pastraces/PastRaceSource.h"
#include "pastraces/ui/PastRaceTableModel.h"
#include "platform/AppState.h"
#include "platform/BusyGuard.h"
#include "platform/Log.h"
#include "platform/Prompter.h"
#include "platform/ui/WindowHelpers.h"
#include "platform/ui/WindowTwips.h"
#include "services/MainWindowHost.h"
#include "settings/AppSettings.h"

#include <QAction>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace rv {

namespace {

const QString kFormName = QStringLiteral("frmRVKako");
const QString kSearchingText = QStringLiteral("検索中です。しばらくお待ちください。");

// The progress bar and the window are repainted at most this often while
// the list fills, so the events do not slow the fill down.
constexpr int kEventIntervalMs = 30;

}  // namespace

frmRVKako::frmRVKako(MainWindowHost& host, QWidget* parent) : QMainWindow(parent), m_host(host) {
  setObjectName(kFormName);
  setWindowTitle(QStringLiteral("番組表データ日付選択"));
  buildControls();
  buildMenus();
  Form_Load();
}

frmRVKako::~frmRVKako() = default;

void frmRVKako::buildControls() {
  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("clientArea"));
  setCentralWidget(client);
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(4, 4, 4, 4);

  m_model = new PastRaceTableModel(m_list, m_marker, this);
  m_sprData = new QTableView(client);
  m_sprData->setObjectName(QStringLiteral("sprData"));
  m_sprData->setModel(m_model);
  // The mark is the only highlight: the row colour of the marked day.
  m_sprData->setSelectionMode(QAbstractItemView::NoSelection);
  m_sprData->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_sprData->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  m_sprData->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_sprData->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_sprData->setWordWrap(true);
  m_sprData->verticalHeader()->hide();
  m_sprData->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  m_sprData->horizontalHeader()->setHighlightSections(false);
  // Two lines of text per row: the meeting, then its race.
  const int rowPx = 2 * m_sprData->fontMetrics().lineSpacing() + 8;
  m_sprData->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  m_sprData->verticalHeader()->setDefaultSectionSize(rowPx);
  m_sprData->installEventFilter(this);
  m_sprData->viewport()->installEventFilter(this);
  layout->addWidget(m_sprData);

  connect(m_sprData->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            if (!m_following && current.isValid()) sprData_Click(current.row() + 1);
          });
  connect(m_sprData, &QTableView::doubleClicked, this,
          [this](const QModelIndex& index) { sprData_DblClick(index.row() + 1); });
  connect(m_sprData->verticalScrollBar(), &QScrollBar::valueChanged, this,
          [this](int value) { sprData_Scroll(value + 1); });

  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("stbStatus"));
  m_panelStatus = new QLabel(bar);
  m_panelStatus->setObjectName(QStringLiteral("stbStatus_1"));
  m_panelStatus->setContentsMargins(4, 0, 4, 0);
  m_panelStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  bar->addWidget(m_panelStatus, 1);
  m_prgbWait = new QProgressBar(bar);
  m_prgbWait->setObjectName(QStringLiteral("prgbWait"));
  m_prgbWait->setTextVisible(false);
  m_prgbWait->setFixedWidth(240);
  m_prgbWait->setMaximumHeight(bar->fontMetrics().height());
  m_prgbWait->setValue(0);
  m_prgbWait->hide();
  bar->addPermanentWidget(m_prgbWait);
}

void frmRVKako::buildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
  file->setObjectName(QStringLiteral("mnuFile"));
  QAction* quit = file->addAction(QStringLiteral("閉じる(&Q)"));
  quit->setObjectName(QStringLiteral("mnuQuit"));
  connect(quit, &QAction::triggered, this, &QWidget::close);

  QMenu* view = menuBar()->addMenu(QStringLiteral("表示(&V)"));
  view->setObjectName(QStringLiteral("mnuView"));
  QAction* standard = view->addAction(QStringLiteral("標準の大きさ･位置に戻す(&D)"));
  standard->setObjectName(QStringLiteral("mnuDefault"));
  connect(standard, &QAction::triggered, this, &frmRVKako::mnuDefault_Click);

  QToolBar* tools = new QToolBar(QStringLiteral("tlbMain"), this);
  tools->setObjectName(QStringLiteral("tlbMain"));
  tools->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  tools->setMovable(false);
  addToolBar(Qt::TopToolBarArea, tools);
  QAction* close = tools->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("閉じる"));
  close->setObjectName(QStringLiteral("tlbQuit"));
  close->setToolTip(QStringLiteral("この画面を閉じます"));
  connect(close, &QAction::triggered, this, &QWidget::close);

  // Esc closes (hides) the window wherever the keyboard is in it.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, &QWidget::close);
}

int frmRVKako::toPixels(int twips) const { return twipsToPixels(*this, twips); }

int frmRVKako::toTwips(int pixels) const { return pixelsToTwips(*this, pixels); }

void frmRVKako::Form_Load() {
  Log::instance().SetFormName(kFormName);
  m_filled = false;
  setMinimumSize(toPixels(kKakoMinWidth), toPixels(kKakoMinHeight));
  QSize screen(1920, 1080);
  if (QScreen* s = QGuiApplication::primaryScreen()) screen = s->size();
  const bool remembered = hasStoredWindowPlacement(kakoPlacementSection());
  applyPlacement(*this, readKakoPlacement(toTwips(screen.width()), toTwips(screen.height())));
  // Never closed before: it opens centred over the main window.
  if (!remembered) centreOverOpener(*this, dynamic_cast<const QWidget*>(&m_host));
  prompter().processEvents();
}

void frmRVKako::showWindow() {
  if (isMinimized()) showNormal();
  show();
  ForceForeground(this);
  // The keyboard starts on the list: its arrow keys move the mark.
  m_sprData->setFocus();
}

void frmRVKako::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
  QMainWindow::changeEvent(event);
}

void frmRVKako::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Where the window system does not activate a shown window (no window
  // manager, offscreen), the first showing still fills the list.
  QTimer::singleShot(0, this, [this] {
    if (!isVisible()) return;
    if (!m_filled) Form_Activate();
    if (m_newestPending) showNewest();
  });
}

void frmRVKako::Form_Activate() {
  Log::instance().SetFormName(kFormName);
  if (m_filled) return;
  m_filled = true;
  ViewData();
}

void frmRVKako::ViewData() {
  if (m_filling) return;
  m_filling = true;
  m_filled = true;
  setStatusText(kSearchingText);
  m_prgbWait->setMaximum(1);
  m_prgbWait->setValue(0);
  m_prgbWait->show();
  prompter().processEvents();

  m_sprData->setUpdatesEnabled(false);
  QElapsedTimer sinceEvents;
  sinceEvents.start();
  fillPastRaceList(settings().RvMdbPath, m_list, [&](int done, int total) {
    if (done == 0) m_prgbWait->setMaximum(qMax(total, 1));
    m_prgbWait->setValue(done);
    if (sinceEvents.elapsed() >= kEventIntervalMs) {
      prompter().processEvents();
      sinceEvents.restart();
    }
  });

  // Also after a failure the days read so far are shown.
  m_model->reload();
  m_filling = false;
  m_newestPending = true;
  if (isVisible()) showNewest();
  m_sprData->setUpdatesEnabled(true);
  m_sprData->show();
  setStatusText(QString());
  m_prgbWait->setValue(0);
  m_prgbWait->hide();
}

void frmRVKako::showNewest() {
  m_newestPending = false;
  // The view lays its rows out now, so the scroll range fits the new rows.
  m_sprData->doItemsLayout();
  const int before = m_marker.markedRow();
  const int top = m_marker.afterFill(m_list.size(), visibleRows());
  m_following = true;
  m_sprData->verticalScrollBar()->setValue(top - 1);
  m_following = false;
  followMark(before);
}

int frmRVKako::visibleRows() const {
  const int rowPx = m_sprData->verticalHeader()->defaultSectionSize();
  return rowPx > 0 ? qMax(1, m_sprData->viewport()->height() / rowPx) : 1;
}

void frmRVKako::followMark(int before) {
  m_model->markMoved(before);
  const int row = m_marker.markedRow();
  if (row < 1 || row > m_model->rowCount()) return;
  const int column = qMax(0, m_sprData->currentIndex().column());
  m_following = true;
  m_sprData->setCurrentIndex(m_model->index(row - 1, column));
  m_following = false;
}

void frmRVKako::sprData_Click(int row) {
  const int before = m_marker.markedRow();
  m_marker.click(row);
  followMark(before);
}

void frmRVKako::sprData_DblClick(int row) {
  if (row < 1 || row > m_list.size()) return;
  // A window of its own, so it takes input while the main window runs a
  // command; switching the main window's day then would cut into it.
  if (BusyGuard::busy() || appState().ProgramEnding) {
    logBusyRefusal(QStringLiteral("sprData_DblClick"));
    if (!appState().ProgramEnding) m_host.setStatusText(kBusyRefusedText);
    return;
  }
  sprData_Click(row);
  m_following = true;
  m_sprData->setCurrentIndex(m_model->index(row - 1, 0));
  m_following = false;
  const PastRaceDay& day = m_list.days()[row - 1];
  if (!m_host.selectDate(day.ymd)) {
    // The data changed since the list was filled.
    logError(QStringLiteral("sprData_DblClick"), 0,
             QStringLiteral("日付の一覧にない日です (") + day.text + QLatin1Char(')'));
    m_host.setStatusText(day.text + QStringLiteral(" はメイン画面の日付の一覧にありません。データが変わった可能性があります。"));
  }
}

void frmRVKako::sprData_Scroll(int top) {
  if (m_filling || m_following || m_newestPending) return;
  // The keyboard may have moved the current row before the view scrolled
  // to it: the mark goes with the current row first.
  const QModelIndex current = m_sprData->currentIndex();
  if (current.isValid() && current.row() + 1 != m_marker.markedRow()) m_marker.click(current.row() + 1);
  const int before = m_marker.markedRow();
  m_marker.scrolled(top, visibleRows());
  if (m_marker.markedRow() != before) followMark(before);
}

bool frmRVKako::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_sprData->viewport() && event->type() == QEvent::Resize) {
    // The viewport's new width is known once its resize event is handled.
    QTimer::singleShot(0, this, &frmRVKako::layoutColumns);
  }
  if (watched == m_sprData && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      // Enter on the grid is a double click on the marked day.
      sprData_DblClick(m_marker.markedRow());
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void frmRVKako::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  Form_Resize();
}

void frmRVKako::Form_Resize() {
  if (isMinimized()) return;
  layoutColumns();
}

void frmRVKako::layoutColumns() {
  // The day column fits its text; the three meeting columns share the rest
  // of the grid's inner width (the width beside its scroll bar).
  const int dayPx = m_sprData->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00")) + 24;
  const int inner = m_sprData->viewport()->width();
  m_sprData->setColumnWidth(0, dayPx);
  const int meetingPx = qMax(40, (inner - dayPx) / 3);
  for (int c = 1; c <= 3; ++c) m_sprData->setColumnWidth(c, meetingPx);
  // Fewer rows may fit now: the mark stays among the visible ones.
  sprData_Scroll(m_sprData->verticalScrollBar()->value() + 1);
}

void frmRVKako::mnuDefault_Click() {
  showNormal();
  move(0, 0);
  resize(toPixels(kKakoMinWidth), toPixels(kKakoMinHeight));
}

void frmRVKako::closeEvent(QCloseEvent* event) { Form_Unload(event); }

void frmRVKako::Form_Unload(QCloseEvent* event) {
  if (!isMinimized() && isVisible()) saveKakoPlacement(placementOf(*this));
  hide();
  // Until the main window unloads the window only hides, keeping its list
  // for the next opening.
  if (appState().MainWindowClosing)
    event->accept();
  else
    event->ignore();
}

void frmRVKako::setStatusText(const QString& text) { m_panelStatus->setText(text); }

QString frmRVKako::statusText() const { return m_panelStatus->text(); }

}  // namespace rv
