// The main window's widgets, load, resize and unload.
#include "mainscreen/ui/frmRVMain.h"

#include "acquisition/AutoAcquisition.h"
#include "db/Compaction.h"
#include "db/DbAccess.h"
#include "dialogs/ui/frmRVCheckRace.h"
#include "jet/DateConvert.h"
#include "mainscreen/AutoAcquisitionCommands.h"
#include "mainscreen/AddinCommands.h"
#include "mainscreen/GridInteractions.h"
#include "mainscreen/AcquisitionCommands.h"
#include "suite/DeruzCommands.h"
#include "suite/ResidentProcess.h"
#include "mainscreen/ui/AddinToolBar.h"
#include "mainscreen/ui/MainMenuWiring.h"
#include "platform/ui/ElidedLabel.h"
#include "mainscreen/ui/MainMenus.h"
#include "mainscreen/ui/OptionCommand.h"
#include "mainscreen/ui/RaceCardTableModel.h"
#include "mainscreen/ui/RaceCardView.h"
#include "mainscreen/ui/SuiteProgramControls.h"
#include "pastraces/ui/frmRVKako.h"
#include "services/ui/SharedServices.h"
#include "platform/AppState.h"
#include "platform/BusyGuard.h"
#include "platform/Log.h"
#include "platform/Prompter.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/ProgramIcon.h"
#include "platform/ui/WindowHelpers.h"
#include "platform/ui/WindowTwips.h"
#include "settings/AppSettings.h"
#include "settings/SettingsNotifier.h"
#include "timesync/AdjustClock.h"
#include "timesync/SNTPControl.h"
#include "timesync/SNTPControlSettings.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSessionManager>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTimer>

#include <cstdlib>

namespace rv {

namespace {

const QString kFormName = QStringLiteral("frmRVMain");
const QString kNoDataText = QStringLiteral("「DEruz」を使用してVOZAデータを取得してください");
// Panel 1 while a close waits for the running command.
const QString kClosePendingText =
    QStringLiteral("実行中の処理が終わりしだい終了します。");
const QString kQueryUnload = QStringLiteral("Form_QueryUnload");

// Grid position inside the window's client area, in pixels.
// The date list's entries: the day as a date (Qt::UserRole, currentData)
// and the day's text "yyyy/mm/dd" without the weekday the list shows.
constexpr int kDayTextRole = Qt::UserRole + 1;
constexpr int kGridLeftPx = 4;
constexpr int kGridTopPx = 34;
// The first start's size: the whole card with its race texts readable.
constexpr int kFirstStartWidthPx = 1040;
constexpr int kFirstStartHeightPx = 720;
// A remembered window counts as on a screen while this much of its title
// bar is there to take hold of.
constexpr int kTitleStripPx = 24;
constexpr int kTitleGripPx = 120;

// The 16-pixel "on" / "off" switch pictures of the status bar.
QPixmap picture(const QString& name) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const bool on = name == QLatin1String("on");
  p.setPen(QColor(60, 60, 60));
  p.setBrush(on ? QColor(40, 190, 60) : QColor(170, 170, 170));
  p.drawEllipse(2, 2, 12, 12);
  return pm;
}

QLabel* makePanel(QWidget* parent, const QString& key) {
  auto* l = new QLabel(parent);
  l->setObjectName(QStringLiteral("stbStatus_") + key);
  l->setContentsMargins(4, 0, 4, 0);
  return l;
}

}  // namespace

frmRVMain::frmRVMain(QWidget* parent, SharedServicesApi* services)
    : QMainWindow(parent), m_services(services ? services : &sharedServices()) {
  setObjectName(kFormName);
  // One main window per program: its close is what ends the program.
  appState().ProgramEnding = false;
  m_endProcess = [](int code) { std::exit(code); };
  m_sntp = new SNTPControl(this);
  m_raceDay = new ShownRaceDay(this);
  buildControls();
  buildStatusBar();
  installMenus();
  m_autoAcquisition = std::make_unique<AutoAcquisition>();
  AutoAcquisitionHooks& autoHooks = m_autoAcquisition->hooks();
  autoHooks.statusText = [this] { return m_panelStatus->text(); };
  autoHooks.setStatusText = [this](const QString& text) { setStatusText(text); };
  autoHooks.adjustClock = [this] { m_commands->mnuClock_Click(); };
  m_timAuto = new QTimer(this);
  m_timAuto->setObjectName(QStringLiteral("timAuto"));
  m_timAuto->setInterval(1000);
  connect(m_timAuto, &QTimer::timeout, this, &frmRVMain::timAuto_Timer);
  // What shows settings follows every reload of the record.
  connect(&settingsNotifier(), &SettingsNotifier::reloaded, this, &frmRVMain::followSettings);
  // A logout asks the application to commit its data first; a quit that
  // bypassed the window's close still unloads it.
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { endSession(); });
    connect(app, &QCoreApplication::aboutToQuit, this, &frmRVMain::applicationQuitting);
  }
}

// The program's end belonged to this window; a later one (tests open
// several in one process) starts afresh.
frmRVMain::~frmRVMain() { appState().ProgramEnding = false; }

void frmRVMain::buildControls() {
  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("clientArea"));
  setCentralWidget(client);

  m_lblDate = new QLabel(QStringLiteral("日付"), client);
  m_lblDate->setObjectName(QStringLiteral("lblDate"));
  m_lblDate->setGeometry(kGridLeftPx + 4, 6, 34, 22);

  m_cmbDate = new QComboBox(client);
  m_cmbDate->setObjectName(QStringLiteral("cmbDate"));
  m_cmbDate->setGeometry(kGridLeftPx + 40, 5, 120, 24);
  m_cmbDate->setMaxVisibleItems(20);
  // Every choice in the list fills the card, also a choice of the day
  // already shown (a refill): activated comes for each choice by mouse,
  // keyboard or wheel, the index signals only for a different day. Changes
  // made by code (the load, selectDate) fill the card themselves.
  connect(m_cmbDate, &QComboBox::activated, this, [this] { ViewData(); });
  // The wheel changes the day only when the list has the keyboard: a wheel
  // turned over it on the way to the card changes nothing.
  m_cmbDate->setFocusPolicy(Qt::StrongFocus);
  m_cmbDate->installEventFilter(this);

  m_cmdKako = new QPushButton(QStringLiteral("過去の重賞..."), client);
  m_cmdKako->setObjectName(QStringLiteral("cmdKako"));
  m_cmdKako->setGeometry(kGridLeftPx + 168, 4, 110, 26);
  connect(m_cmdKako, &QPushButton::clicked, this, [this] { cmdKako_Click(); });

  m_lblNonDataMsg = new QLabel(kNoDataText, client);
  m_lblNonDataMsg->setObjectName(QStringLiteral("lblNonDataMsg"));
  m_lblNonDataMsg->setAlignment(Qt::AlignCenter);

  m_sprData = new RaceCardView(client);
  m_model = new RaceCardTableModel(*m_raceDay, this);
  m_sprData->setModel(m_model);
  m_model->setFont(m_sprData->font());
  m_sprData->move(kGridLeftPx, kGridTopPx);
  m_sprData->raise();
  connect(m_raceDay, &ShownRaceDay::drawingChanged, this, &frmRVMain::gridDrawing);
  connect(m_sprData, &RaceCardView::cellClicked, this, &frmRVMain::sprData_Click);
  connect(m_sprData, &RaceCardView::cellDoubleClicked, this, &frmRVMain::sprData_DblClick);
  connect(m_sprData, &RaceCardView::cellRightClicked, this, &frmRVMain::sprData_RightClick);
  connect(m_sprData, &RaceCardView::stepRequested, this, &frmRVMain::sprData_Step);
  connect(m_sprData, &RaceCardView::openRequested, this, &frmRVMain::sprData_OpenMarked);
  connect(m_sprData, &RaceCardView::menuRequested, this, &frmRVMain::sprData_MenuKey);

  // Tab goes from the card to the date list, then to the past-races button.
  setTabOrder(m_sprData, m_cmbDate);
  setTabOrder(m_cmbDate, m_cmdKako);

  // The toolbar area above the card can change its height while the window
  // keeps its size (a toolbar moved, hidden or wrapped); the card is laid
  // out again then too.
  client->installEventFilter(this);
}

void frmRVMain::buildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("stbStatus"));
  bar->setSizeGripEnabled(false);
  // A status text too long for the panel ends in "…" and shows whole in
  // the panel's tooltip.
  m_panelStatus = new ElidedLabel(bar);
  m_panelStatus->setObjectName(QStringLiteral("stbStatus_1"));
  m_panelStatus->setContentsMargins(4, 0, 4, 0);
  m_panelOdds = makePanel(bar, QStringLiteral("Odds"));
  m_panelTyokuzen = makePanel(bar, QStringLiteral("Tyokuzen"));
  m_panelCheck = makePanel(bar, QStringLiteral("Check"));
  // A long status text (a full path) does not widen the window.
  m_panelStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  bar->addWidget(m_panelStatus, 1);
  bar->addPermanentWidget(m_panelOdds);
  bar->addPermanentWidget(m_panelTyokuzen);
  bar->addPermanentWidget(m_panelCheck);
}

void frmRVMain::installMenus() {
  m_commands = std::make_unique<MenuCommands>(*this, *m_services);
  registerWindowCommands();
  m_commands->registerCommands(m_commandTable);
  m_acquisition = std::make_unique<AcquisitionCommands>(*this, *m_commands);
  m_acquisition->registerCommands(m_commandTable);
  addAutoAcquisitionCommands(m_commandTable, *this);
  registerOptionCommand(m_commandTable, *this);
  registerAddinCommands(m_commandTable);
  m_menus = std::make_unique<MainMenus>(*this);
  m_addinToolBar = new AddinToolBar(*this, m_commandTable);
  // A command that must end the program at once (a failed compaction) ends
  // the process the same way a failed compaction at unload does.
  m_wiring = std::make_unique<MainMenuWiring>(*m_menus, m_commandTable, *this,
                                              [this] { m_endProcess(1); });
  MainMenuWiring::fillWidgetHooks(m_commands->hooks(), *this);
}

// The commands that only the window can run: they use its grid, its view
// switch and its marked race.
void frmRVMain::registerWindowCommands() {
  m_commandTable.add(QStringLiteral("mnuClipCopy"), [this] { mnuClipCopy_Click(); });
  m_commandTable.add(QStringLiteral("mnuEditCheck"), [this] { mnuEditCheck_Click(); });
  m_commandTable.add(QStringLiteral("tlbCheckRace"), [this] { tlbCheckRace_Click(); });
}

QMenu* frmRVMain::raceMenu() const { return m_menus->raceMenu(); }

int frmRVMain::toPixels(int twips) const { return twipsToPixels(*this, twips); }
int frmRVMain::toTwips(int pixels) const { return pixelsToTwips(*this, pixels); }

void frmRVMain::Form_Load() {
  setWindowTitle(kAppTitle + QStringLiteral(" - メイン画面（番組表）"));
  setWindowIcon(programIcon());
  Log::instance().SetFormName(kFormName);
  setMinimumSize(toPixels(kMinWindowWidth), toPixels(kMinWindowHeight));

  applyPlacement(*this, placementAtLoad());
  Form_Resize();

  prompter().processEvents();
  SetCombo();
  if (m_cmbDate->count() > 0) {
    m_cmbDate->setCurrentIndex(0);
    ViewData();
    // The keyboard starts on the card: its arrow keys move the marker, not
    // the day. The first race is marked, so the user sees where it is.
    if (m_raceDay->markedRaceKey().isEmpty()) m_raceDay->step(CardStep::Down);
    m_sprData->setFocus();
  }

  m_addinToolBar->LoadAddinMenu();
  refreshSuiteProgramControls(*this);
  followSettings();
  adjustClockAtLoad();
  sharedServicesAtLoad();
  ForceForeground(this);
  m_timAuto->start();
}

Placement frmRVMain::placementAtLoad() const {
  QList<ScreenArea> screens;
  for (const QScreen* s : QGuiApplication::screens()) {
    const QRect r = s->availableGeometry();
    screens << ScreenArea{toTwips(r.left()), toTwips(r.top()), toTwips(r.width()), toTwips(r.height())};
  }
  if (const QScreen* primary = QGuiApplication::primaryScreen()) {
    // The primary screen first: an off-screen window comes back there.
    const QRect r = primary->availableGeometry();
    screens.prepend(ScreenArea{toTwips(r.left()), toTwips(r.top()), toTwips(r.width()), toTwips(r.height())});
  }
  if (screens.isEmpty()) screens << ScreenArea{0, 0, toTwips(1920), toTwips(1080)};

  // The first start: centred on the screen, large enough for the whole card
  // to be read, as far as the screen allows.
  if (!hasStoredWindowPlacement(placementSection())) {
    const ScreenArea& s = screens.front();
    const int width = qBound(kMinWindowWidth, toTwips(kFirstStartWidthPx), s.width - toTwips(40));
    const int height = qBound(kMinWindowHeight, toTwips(kFirstStartHeightPx), s.height - toTwips(60));
    return clampSize(centredOn(s, width, height));
  }
  // A stored value that is not a number is logged and replaced by its
  // default; the rest of the load still runs.
  QRect desktop;
  for (const QScreen* s : QGuiApplication::screens()) desktop |= s->geometry();
  if (desktop.isEmpty()) desktop = QRect(0, 0, 1920, 1080);
  Placement p = clampPlacement(readPlacement(), toTwips(desktop.right() + 1), toTwips(desktop.bottom() + 1));
  // A position remembered on a screen that is no longer there comes back.
  p = bringOntoScreens(p, screens, toTwips(kTitleStripPx), toTwips(kTitleGripPx));
  return clampSize(p);
}

void frmRVMain::timAuto_Timer() {
  m_timAuto->stop();
  m_autoAcquisition->timAuto_Timer();
  // The window may have been closed while the work let events run.
  if (!m_unloaded) m_timAuto->start();
}

void frmRVMain::adjustClockAtLoad() {
  loadSNTPControlProperties(*m_sntp);
  // A request that ends without setting the clock (no answer, a name that
  // does not resolve, a refused answer, no right to set the clock) says why
  // in panel 1; the panel is the connection's context so a late outcome
  // never reaches a closed window.
  connect(m_sntp, &SNTPControl::statusText, m_panelStatus, &QLabel::setText);
  // Asks the time server and sets the clock when TimePrepare is "1"; only a
  // start that fails at once shows a message box.
  rv::adjustClockAtLoad(*m_sntp, settings(), prompter());
}

void frmRVMain::sharedServicesAtLoad() {
  m_services->setHost(this);
  m_services->op3();  // its value is not used
  m_services->op1();
}

void frmRVMain::sharedServicesAtUnload() {
  // Each step runs whatever the one before did.
  m_services->op2();
  m_services->op16();
  // The past-races window unloads with the main window (the closing flag
  // is set, so it no longer only hides).
  if (m_kako) m_kako->close();
  m_services->op11();
  m_services->op12();
  m_services->op13();
  m_services->setHost(nullptr);
}

void frmRVMain::followSettings() {
  setSwitchPanels();
  m_menus->applyIpatSetting(settings().Syurui);
}

void frmRVMain::setSwitchPanels() {
  auto show = [this](QLabel* panel, const PanelState& state) {
    // The switch picture in front of the panel's text, drawn as one image.
    const QFontMetrics fm(panel->font());
    QPixmap pm(16 + 4 + fm.horizontalAdvance(state.text), qMax(16, fm.height()));
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.drawPixmap(0, (pm.height() - 16) / 2, picture(state.on ? QStringLiteral("on") : QStringLiteral("off")));
    p.setPen(palette().color(QPalette::WindowText));
    p.setFont(panel->font());
    p.drawText(QRect(20, 0, pm.width() - 20, pm.height()), Qt::AlignLeft | Qt::AlignVCenter, state.text);
    p.end();
    panel->setPixmap(pm);
    panel->setAccessibleName(state.text);
    panel->setToolTip(state.toolTip);
  };
  show(m_panelOdds, oddsPanel(settings()));
  show(m_panelTyokuzen, tyokuzenPanel(settings()));
}

QString frmRVMain::panelText(const QString& key) const {
  if (key == QLatin1String("Odds")) return m_panelOdds->accessibleName();
  if (key == QLatin1String("Tyokuzen")) return m_panelTyokuzen->accessibleName();
  if (key == QLatin1String("Check")) return m_panelCheck->text();
  return m_panelStatus->text();
}

QString frmRVMain::panelToolTip(const QString& key) const {
  if (key == QLatin1String("Odds")) return m_panelOdds->toolTip();
  if (key == QLatin1String("Tyokuzen")) return m_panelTyokuzen->toolTip();
  return QString();
}

void frmRVMain::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  Form_Resize();
}

bool frmRVMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == centralWidget() && event->type() == QEvent::Resize) Form_Resize();
  if (watched == m_cmbDate && event->type() == QEvent::Wheel && !m_cmbDate->hasFocus()) return true;
  return QMainWindow::eventFilter(watched, event);
}

void frmRVMain::Form_Resize() {
  if (isMinimized()) return;
  // Never smaller than the minimum size, also where the window manager does
  // not keep to it; the resize this causes lays the card out again.
  const MinimumSizeKeeper::Size minimum{toPixels(kMinWindowWidth), toPixels(kMinWindowHeight)};
  if (const auto kept = m_minimumSize.correction({width(), height()}, minimum))
    resize(kept->width, kept->height);

  QWidget* client = centralWidget();
  const int statusPx = statusBar()->isVisible() ? statusBar()->sizeHint().height() : 0;
  const int innerW = toTwips(client->width());
  const int innerH = toTwips(client->height() + statusPx);
  const CardLayout l =
      computeCardLayout(innerW, innerH, toTwips(kGridLeftPx), toTwips(kGridTopPx), toTwips(statusPx));

  m_sprData->setUpdatesEnabled(false);
  for (int i = 0; i < CardGrid::kColumns; ++i)
    m_sprData->setColumnWidth(i, qMax(0, toPixels(l.columnWidths[i])));
  const int rowPx = qMax(1, toPixels(l.rowHeight));
  for (int r = 0; r < CardGrid::kRows; ++r) m_sprData->setRowHeight(r, rowPx);
  m_sprData->verticalHeader()->setDefaultSectionSize(rowPx);
  m_sprData->resize(qMax(0, toPixels(l.gridWidth)), qMax(0, toPixels(l.gridHeight)));
  // Drawing stays suspended while a fill is under way.
  m_sprData->setUpdatesEnabled(m_raceDay->grid().drawing());

  m_lblNonDataMsg->setGeometry(toPixels(l.labelLeft), toPixels(l.labelTop), toPixels(l.labelWidth),
                               m_lblNonDataMsg->sizeHint().height());
}

void frmRVMain::gridDrawing(bool on) {
  if (!on) {
    m_sprData->setUpdatesEnabled(false);
    m_sprData->setVisible(m_raceDay->grid().visible());
    return;
  }
  // The model has taken the new cells (cellsReset comes first); a changed
  // row count rebuilt the view's rows, which forgets their sizes, and the
  // layout gives them back.
  Form_Resize();
  m_sprData->setVisible(m_raceDay->grid().visible());
  m_sprData->setUpdatesEnabled(true);
}

void frmRVMain::hideCard() {
  m_raceDay->hideCard();
  m_sprData->hide();
}

void frmRVMain::SetCombo() {
  // A list that cannot be read (the working database does not open) is
  // left as it is.
  // Each entry keeps its day as item data, so a choice is never read back
  // from the list's text.
  if (const std::optional<QVector<RaceDayEntry>> days = RaceCardFill::dayEntries()) {
    m_cmbDate->clear();
    for (const RaceDayEntry& d : *days) {
      // Shown with its weekday; the day's own text is kept beside it.
      m_cmbDate->addItem(d.listText(), d.day);
      m_cmbDate->setItemData(m_cmbDate->count() - 1, d.text, kDayTextRole);
    }
  }
  // Without a day the grid is hidden, so the no-data label behind it shows
  // (at load, also when the working database did not open, and after the
  // data manager left no data).
  if (m_cmbDate->count() == 0) hideCard();
}

void frmRVMain::ViewData() {
  // Without a day in the list the card stays hidden behind the no-data
  // label; there is nothing to fill.
  if (m_cmbDate->count() == 0) return;
  const FillResult r = m_raceDay->fill(m_cmbDate->currentData().toDate(), currentDateText());
  if (r != FillResult::Failed) m_panelCheck->setText(m_raceDay->checkPanelText());
  if (r == FillResult::Filled) ForceForeground(this);
}

bool frmRVMain::selectDate(const QString& yyyymmdd) {
  const std::optional<QDate> day = jet::dateFromYmd(yyyymmdd);
  if (!day) return false;
  const int at = m_cmbDate->findData(*day);
  if (at < 0) return false;
  m_cmbDate->setCurrentIndex(at);
  ViewData();
  return true;
}

QString frmRVMain::currentDate() const {
  return m_cmbDate->count() > 0 ? m_raceDay->currentDate() : QString();
}
QString frmRVMain::currentDateText() const {
  // The day's own text, not the shown one with its weekday.
  const QVariant text = m_cmbDate->currentData(kDayTextRole);
  return text.isValid() ? text.toString() : m_cmbDate->currentText();
}
QString frmRVMain::tablePrefix() const { return m_raceDay->tablePrefix(); }

// The two-state button has already taken its new state when it is clicked:
// the card shows the view that matches it.
void frmRVMain::tlbCheckRace_Click() {
  const QAction* button = m_menus->action(QStringLiteral("tlbCheckRace"));
  setCheckView(button && button->isChecked());
}

void frmRVMain::setCheckView(bool down) {
  if (QAction* button = m_menus->action(QStringLiteral("tlbCheckRace"))) {
    const QSignalBlocker quiet(button);
    button->setChecked(down);
  }
  m_raceDay->setCheckView(down);
  ViewData();
}

void frmRVMain::addStatusPanel(QWidget* panel) { statusBar()->addPermanentWidget(panel); }

void frmRVMain::setStatusText(const QString& text) {
  // The panel keeps one line: a status text in two lines (what is done,
  // then the file) is shown on one, so the status bar, and the card above
  // it, never change height.
  QString line = text;
  line.replace(QLatin1String("\r\n"), QLatin1String(" "));
  line.replace(QLatin1Char('\n'), QLatin1Char(' '));
  // While a close waits for the running command, the panel keeps saying so.
  if (!m_closePending || m_unloaded) m_panelStatus->setText(line);
  prompter().processEvents();
}

bool frmRVMain::markRace(const QString& raceKey) { return m_raceDay->markRace(raceKey); }

QString frmRVMain::markedRaceKey() const { return m_raceDay->markedRaceKey(); }

QString frmRVMain::cardText() const { return m_raceDay->cardText(); }

void frmRVMain::mnuClipCopy_Click() {
  if (!m_raceDay->grid().visible()) return;
  QApplication::clipboard()->setText(cardText());
}

void frmRVMain::sprData_Click(int col, int row) {
  m_raceDay->click(col, row);
}

void frmRVMain::sprData_RightClick(int col, int row, const QPoint& globalPos) {
  if (!isRaceCell(col, row)) return;
  sprData_Click(col, row);
  if (!appState().Headless) raceMenu()->popup(globalPos);
}

void frmRVMain::sprData_DblClick(int col, int row) {
  // A viewer started now opens centred over this window (it reads the
  // window's frame from its environment).
  const QRect frame = frameGeometry();
  qputenv("RVVIEW_OPENER",
          QStringLiteral("%1,%2,%3,%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()).toLatin1());
  m_raceDay->doubleClick(col, row);
}

void frmRVMain::sprData_Step(CardStep step) { m_raceDay->step(step); }

void frmRVMain::sprData_OpenMarked() {
  if (m_raceDay->markedRaceKey().isEmpty()) return;
  const CardGrid& grid = m_raceDay->grid();
  sprData_DblClick(grid.currentColumn(), grid.currentRow());
}

void frmRVMain::sprData_MenuKey() {
  if (m_raceDay->markedRaceKey().isEmpty()) return;
  const CardGrid& grid = m_raceDay->grid();
  const int col = grid.currentColumn(), row = grid.currentRow();
  // The menu opens at the marked race's cell, as it would under the pointer.
  const QRect cell = m_sprData->visualRect(m_model->index(row - 1, col - 1));
  sprData_RightClick(col, row, m_sprData->viewport()->mapToGlobal(cell.center()));
  // Opened from the keyboard, its first entry is highlighted: Enter runs it.
  if (!appState().Headless && !raceMenu()->actions().isEmpty())
    raceMenu()->setActiveAction(raceMenu()->actions().first());
}

void frmRVMain::cmdKako_Click() {
  // A window of its own (no parent): it stays open beside the main window
  // and is hidden, not destroyed, when the user closes it.
  if (!m_kako) {
    m_kako = std::make_unique<frmRVKako>(*this);
    m_kako->setWindowIcon(windowIcon());
  }
  m_kako->showWindow();
}

void frmRVMain::mnuEditCheck_Click() {
  // The race of the grid's active cell, as the fill stored its key.
  const CardGrid& grid = m_raceDay->grid();
  const QString key = checkRaceKeyAt(grid, grid.currentColumn(), grid.currentRow());
  if (key.isEmpty()) return;
  frmRVCheckRace dialog(this);
  if (dialog.openRace(tablePrefix(), key) != CheckRaceLoad::Loaded) return;
  checkRaceState().CheckDataChanged = false;
  runModalDialog(dialog);
  if (checkRaceState().CheckDataChanged) {
    // The refill redraws the card: the race stays marked where it was.
    const QString marked = markedRaceKey();
    ViewData();
    if (!marked.isEmpty() && markedRaceKey() != marked) markRace(marked);
  }
  m_sprData->setFocus();
}

void frmRVMain::restoreDefaultSize() {
  showNormal();
  move(0, 0);
  resize(toPixels(kMinWindowWidth), toPixels(kMinWindowHeight));
}

void frmRVMain::bringToFront() { ForceForeground(this); }

void frmRVMain::closeWindow() { close(); }

void frmRVMain::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    Log::instance().SetFormName(kFormName);
    // A program of the suite copied in or removed meanwhile.
    refreshSuiteProgramControls(*this);
  }
  QMainWindow::changeEvent(event);
}

void frmRVMain::closeEvent(QCloseEvent* event) {
  // A command that waits for an outside program lets window events run, so
  // the close box and Alt+F4 arrive in the middle of it: the window stays
  // until the command has ended.
  if (!m_unloaded && BusyGuard::busy()) {
    event->ignore();
    postponeClose();
    return;
  }
  if (!m_unloaded) Form_Unload();
  event->accept();
}

void frmRVMain::postponeClose() {
  appState().ProgramEnding = true;
  if (m_closePending) return;
  m_closePending = true;
  logProgress(kQueryUnload, QStringLiteral("実行中の処理 (") + BusyGuard::runningCommand() +
                                QStringLiteral(") の終了後にプログラムを終了します"));
  m_panelStatus->setText(kClosePendingText);
  const QPointer<frmRVMain> self(this);
  BusyGuard::whenFree([self] {
    if (self && !self->m_unloaded) self->close();
  });
}

void frmRVMain::endSession() {
  if (m_unloaded) return;
  logProgress(kQueryUnload, QStringLiteral("セッションの終了のためプログラムを終了します"));
  appState().ProgramEnding = true;
  if (BusyGuard::busy()) {
    postponeClose();
    StopRunningDeruz();
    return;
  }
  close();
}

void frmRVMain::applicationQuitting() {
  if (m_unloaded) return;
  appState().ProgramEnding = true;
  StopRunningDeruz();
  Form_Unload();
}

void frmRVMain::Form_Unload() {
  m_unloaded = true;
  // From here on no command, data manager run or resident process begins.
  appState().ProgramEnding = true;
  m_timAuto->stop();
  m_autoAcquisition->saveMarker();
  if (!isMinimized()) savePlacement(placementOf(*this));
  saveSNTPControlProperties(*m_sntp);
  StopResidentProcess();

  const QString viewPath = settings().ViewMdbPath;
  setStatusText(QStringLiteral("データベースの最適化中です（") + viewPath + QStringLiteral("）。"));
  if (!DBComp(viewPath)) {
    showMessage(QStringLiteral("起動時にエラーが発生しました。(RVViewD.mdb)\nシステムを終了します。"),
                MsgIcon::Error, MsgButtons::Ok, 0,
                kAppTitle + QStringLiteral(" - データベース最適化 (RVViewD.mdb)"));
    Log::instance().Write(0, QStringLiteral("データベース最適化失敗（RVViewD.mdb）のため異常終了しました。"),
                          QStringLiteral("Main"), 0, true);
    m_endProcess(1);
    return;
  }
  setStatusText(QString());

  appState().MainWindowClosing = true;
  sharedServicesAtUnload();
  Log::instance().Write(0, QStringLiteral("終了しました"), QStringLiteral("Form_Unload"), 0, true);
}

}  // namespace rv
