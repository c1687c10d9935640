#include "startup/ui/QtStartupUi.h"

#include "mainscreen/ui/frmRVMain.h"
#include "platform/ui/QtPrompter.h"
#include "startup/ui/frmRVStartUp.h"

#include <QApplication>
#include <QScreen>

#include <cstdio>

namespace rv {

QtStartupUi::QtStartupUi() = default;
QtStartupUi::~QtStartupUi() { qtPrompter().setStatusSink({}); }

QWidget* QtStartupUi::mainWindow() const { return m_mainWindow.get(); }

void QtStartupUi::showSplash() {
  m_splash = std::make_unique<frmRVStartUp>();
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect r = screen->availableGeometry();
    m_splash->move(r.center() - m_splash->rect().center());
  }
  m_splash->show();
  frmRVStartUp* splash = m_splash.get();
  qtPrompter().setStatusSink([splash](const QString& text) { splash->setStatus(text); });
}

void QtStartupUi::closeSplash() {
  routeStatusToMainWindow();
  m_splash.reset();
}

void QtStartupUi::routeStatusToMainWindow() {
  frmRVMain* main = m_mainWindow.get();
  if (main)
    qtPrompter().setStatusSink([main](const QString& text) { main->setStatusText(text); });
  else
    qtPrompter().setStatusSink({});
}

bool QtStartupUi::showOptionsDialog() {
  std::fprintf(stderr, "RVMain: the options dialog is not available in this build.\n");
  return false;
}

bool QtStartupUi::showMainWindow() {
  m_mainWindow = std::make_unique<frmRVMain>();
  m_mainWindow->Form_Load();
  m_mainWindow->show();
  // Without a splash window (debug start) nothing else routes the status
  // line to the main window.
  if (!m_splash) routeStatusToMainWindow();
  return true;
}

}  // namespace rv
