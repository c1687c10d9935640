// The shared services component (see SharedServices.h).
#include "services/ui/SharedServices.h"

#include "services/DatabaseMaintenance.h"
#include "services/MainWindowHost.h"
#include "services/ui/ClockDisplay.h"
#include "services/ui/HorseSearchDialog.h"
#include "services/ui/RaceSearchDialog.h"
#include "services/ui/WatchedHorsesDialog.h"

#include "platform/ui/WindowHelpers.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QScreen>

namespace rv {

namespace {

// Set on a window once it has a place of its own (beside the other list, or
// centred at its first showing); later showings keep where the user left it.
constexpr char kPlaced[] = "rvPlaced";

// The window the user opened a service from: the active one, else the main
// window.
const QWidget* openerWindow(MainWindowHost* host) {
  if (const QWidget* active = QApplication::activeWindow()) return active;
  return dynamic_cast<const QWidget*>(host);
}

void present(QWidget* w, MainWindowHost* host) {
  if (!w->isVisible() && !w->property(kPlaced).toBool()) centreOverOpener(*w, openerWindow(host));
  w->setProperty(kPlaced, true);
  w->show();
  w->raise();
  w->activateWindow();
}

// A list window that opens while the other list shows goes beside it (to
// its right, else to its left; when neither side has room, the two are
// moved to stand side by side in the middle of the screen; on a screen too
// narrow for both, a step down and right) so that neither hides the other.
void placeBeside(QWidget* list, QWidget* other) {
  if (!other || !other->isVisible() || list->isVisible()) return;
  list->setProperty(kPlaced, true);
  const QRect o = other->frameGeometry();
  const int width = list->frameGeometry().width();
  const int gap = 8;
  const QRect screen = other->screen() ? other->screen()->availableGeometry() : QRect();
  if (!screen.isValid()) {
    list->move(o.topLeft() + QPoint(40, 40));
    return;
  }
  if (o.right() + gap + width <= screen.right()) {
    list->move(o.right() + 1 + gap, o.top());
  } else if (o.left() - gap - width >= screen.left()) {
    list->move(o.left() - gap - width, o.top());
  } else if (o.width() + gap + width <= screen.width()) {
    const int left = screen.left() + (screen.width() - o.width() - gap - width) / 2;
    other->move(left, o.top());
    list->move(left + o.width() + gap, o.top());
  } else {
    list->move(o.topLeft() + QPoint(40, 40));
  }
}

}  // namespace

SharedServices& SharedServices::instance() {
  static SharedServices* services = new SharedServices;  // lives for the whole run
  return *services;
}

void SharedServices::setHost(MainWindowHost* host) {
  // The clock panel belongs to the window that took it; another window (or
  // none) gets a panel of its own when it shows the clock.
  if (host != m_host) delete m_clock;
  m_host = host;
  if (m_raceSearch) m_raceSearch->setHost(host);
  if (m_horseSearch) m_horseSearch->setHost(host);
  for (WatchedHorsesDialog* list : {m_watchedDay.data(), m_watchedAll.data()})
    if (list) list->setHost(host);
}

ClockDisplay* SharedServices::clockDisplay() {
  // A panel of the main window's status bar; the window owns it, so it goes
  // with the window and a later window gets a new one.
  if (!m_clock) {
    m_clock = new ClockDisplay;
    if (m_host) m_host->addStatusPanel(m_clock);
  }
  return m_clock;
}

RaceSearchDialog* SharedServices::raceSearch() {
  if (!m_raceSearch) {
    m_raceSearch = new RaceSearchDialog;
    m_raceSearch->setHost(m_host);
  }
  return m_raceSearch;
}

HorseSearchDialog* SharedServices::horseSearch() {
  if (!m_horseSearch) {
    m_horseSearch = new HorseSearchDialog;
    m_horseSearch->setHost(m_host);
  }
  return m_horseSearch;
}

WatchedHorsesDialog* SharedServices::watchedHorses(WatchedHorsesDialog::Scope scope) {
  QPointer<WatchedHorsesDialog>& list = scope == WatchedHorsesDialog::Scope::Day ? m_watchedDay : m_watchedAll;
  if (!list) {
    list = new WatchedHorsesDialog;
    list->setHost(m_host);
  }
  return list;
}

QMenu* SharedServices::searchMenu() {
  if (!m_menu) {
    m_menu = new QMenu;
    m_menu->setObjectName(QStringLiteral("mnuSharedSearch"));
    m_menu->addAction(QStringLiteral("馬名検索(&U)"), [this] {
      int r = 0;
      op17(r);
    });
    m_menu->addAction(QStringLiteral("レース名検索(&R)"), [this] {
      int r = 0;
      op18(r);
    });
  }
  return m_menu;
}

void SharedServices::op1() { clockDisplay()->showAndRefresh(); }

void SharedServices::op2() {
  if (m_clock) m_clock->hideDisplay();
}

int SharedServices::op3() { return 0; }

void SharedServices::op4(int& r) { r = compactSuiteDatabases() ? 1 : 0; }

void SharedServices::op5(int&) {
  WatchedHorsesDialog* list = watchedHorses(WatchedHorsesDialog::Scope::Day);
  list->load(WatchedHorsesDialog::Scope::Day, m_prefix, m_day);
  placeBeside(list, m_watchedAll);
  present(list, m_host);
}

void SharedServices::op6(int&) {
  WatchedHorsesDialog* list = watchedHorses(WatchedHorsesDialog::Scope::All);
  list->load(WatchedHorsesDialog::Scope::All);
  placeBeside(list, m_watchedDay);
  present(list, m_host);
}

void SharedServices::op7(QString& s) { m_prefix = s; }

void SharedServices::op9(QString& s) { m_day = s; }

void SharedServices::op11() {}

void SharedServices::op12() {}

void SharedServices::op13() {}

void SharedServices::op14(int&) { searchMenu()->popup(QCursor::pos()); }

void SharedServices::op15(int&) { backupWeeklyFiles(); }

void SharedServices::op16() {
  for (QWidget* w : std::initializer_list<QWidget*>{m_raceSearch, m_horseSearch, m_watchedDay, m_watchedAll, m_menu})
    if (w) w->close();
}

void SharedServices::op17(int&) { present(horseSearch(), m_host); }

void SharedServices::op18(int&) { present(raceSearch(), m_host); }

}  // namespace rv
