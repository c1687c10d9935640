#include "platform/ui/QtPrompter.h"

#include "platform/AppState.h"
#include "platform/ui/WindowHelpers.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QTimer>

#include <cstdio>
#include <vector>

namespace rv {

namespace {

struct ButtonSpec {
  QMessageBox::StandardButton button;
  MsgAnswer answer;
};

std::vector<ButtonSpec> buttonsOf(MsgButtons b) {
  switch (b) {
    case MsgButtons::Ok: return {{QMessageBox::Ok, MsgAnswer::Ok}};
    case MsgButtons::OkCancel: return {{QMessageBox::Ok, MsgAnswer::Ok}, {QMessageBox::Cancel, MsgAnswer::Cancel}};
    case MsgButtons::YesNo: return {{QMessageBox::Yes, MsgAnswer::Yes}, {QMessageBox::No, MsgAnswer::No}};
    case MsgButtons::YesNoCancel:
      return {{QMessageBox::Yes, MsgAnswer::Yes}, {QMessageBox::No, MsgAnswer::No},
              {QMessageBox::Cancel, MsgAnswer::Cancel}};
    case MsgButtons::RetryCancel:
      return {{QMessageBox::Retry, MsgAnswer::Retry}, {QMessageBox::Cancel, MsgAnswer::Cancel}};
    case MsgButtons::AbortRetryIgnore:
      return {{QMessageBox::Abort, MsgAnswer::Abort}, {QMessageBox::Retry, MsgAnswer::Retry},
              {QMessageBox::Ignore, MsgAnswer::Ignore}};
  }
  return {{QMessageBox::Ok, MsgAnswer::Ok}};
}

QMessageBox::Icon iconOf(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::None: return QMessageBox::NoIcon;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Error: return QMessageBox::Critical;
  }
  return QMessageBox::NoIcon;
}

// Room the window manager takes beside the title text, in text lines: the
// title bar's icon and its three buttons, each about a line high, and the
// margins between them.
constexpr int kTitleBarAllowanceLines = 8;
// Room beside a line of the text, in text lines: the box's icon and the
// margins around the text.
constexpr int kIconAndMarginsLines = 5;

// True while one of the program's always-on-top windows shows (the splash,
// the clock display): a plain box would open behind it.
bool anyStayOnTopWindowShows() {
  for (const QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) return true;
  return false;
}

}  // namespace

QWidget* QtPrompter::ownerWindow() const {
  // A dialog that asked comes first: the box belongs in front of it.
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  if (m_splash && m_splash->isVisible()) return m_splash;
  if (QWidget* active = QApplication::activeWindow()) return active;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && qobject_cast<QMainWindow*>(w)) return w;
  return nullptr;
}

void QtPrompter::prepareBox(QMessageBox& mb) const {
  // A message box leaves little room beside its title for the title bar's
  // icon and buttons, and the window manager then cuts a long title short;
  // and past half a screen's width it wraps its text wherever a line is
  // full, in the middle of a word. A spacer across the box's grid keeps the
  // box wide enough for its title (in the bold face most title bars use)
  // and for each line of its text, up to the width of the screen.
  QFont titleFont = mb.font();
  titleFont.setBold(true);
  const QFontMetrics titleMetrics(titleFont);
  int width = titleMetrics.horizontalAdvance(mb.windowTitle()) + kTitleBarAllowanceLines * titleMetrics.height();

  const QFontMetrics textMetrics(mb.font());
  int longestLine = 0;
  for (const QString& line : mb.text().split(QLatin1Char('\n')))
    longestLine = qMax(longestLine, textMetrics.horizontalAdvance(line));
  width = qMax(width, longestLine + kIconAndMarginsLines * textMetrics.height());

  if (const QScreen* screen = mb.screen())
    width = qMin(width, screen->availableGeometry().width() - kIconAndMarginsLines * textMetrics.height());
  if (auto* grid = qobject_cast<QGridLayout*>(mb.layout()))
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

// The box is the owner's child window, so it opens centred over the owner
// and the window manager keeps it in front of it. While an always-on-top
// window shows (the splash, the clock display), the box is always-on-top
// too: a plain window never rises above it, whatever its owner.
MsgAnswer QtPrompter::ask(const MessageBox& box) {
  const QString title = box.title.isEmpty() ? kAppTitle : box.title;
  if (appState().Headless) {
    const MsgAnswer answer = defaultAnswer(box);
    std::fprintf(stderr, "[message box] %s\n%s\n[answered with the default button]\n",
                 title.toUtf8().constData(), box.text.toUtf8().constData());
    return answer;
  }
  Qt::WindowFlags flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint;
  if (anyStayOnTopWindowShows()) flags |= Qt::WindowStaysOnTopHint;
  QWidget* owner = ownerWindow();
  QMessageBox mb(iconOf(box.icon), title, box.text, QMessageBox::NoButton, owner, flags);
  prepareBox(mb);
  const auto specs = buttonsOf(box.buttons);
  for (const auto& s : specs) mb.addButton(s.button);
  // Without a window to stand over (a second start, before the splash) the
  // box opens in the middle of the screen, not where the window manager
  // puts new windows.
  if (!owner) {
    mb.adjustSize();
    centreOverOpener(mb, nullptr);
  }
  const int def = (box.defaultButton >= 0 && box.defaultButton < int(specs.size())) ? box.defaultButton : 0;
  mb.setDefaultButton(specs[def].button);
  // Once shown, the box is raised and takes the focus (the window manager
  // may otherwise leave the focus on the window the user looked at).
  QTimer::singleShot(0, &mb, [&mb] {
    mb.raise();
    mb.activateWindow();
  });
  const auto clicked = static_cast<QMessageBox::StandardButton>(mb.exec());
  for (const auto& s : specs)
    if (s.button == clicked) return s.answer;
  return defaultAnswer(box);
}

void QtPrompter::status(const QString& text) {
  if (m_sink) m_sink(text);
  processEvents();
}

void QtPrompter::processEvents() { QCoreApplication::processEvents(); }

QtPrompter& qtPrompter() {
  static QtPrompter p;
  return p;
}

}  // namespace rv
