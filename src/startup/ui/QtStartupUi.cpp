#include "startup/ui/QtStartupUi.h"

#include "platform/ui/QtPrompter.h"
#include "startup/ui/frmRVStartUp.h"

#include <QApplication>
#include <QScreen>

#include <cstdio>

namespace rv {

QtStartupUi::QtStartupUi() = default;
QtStartupUi::~QtStartupUi() { qtPrompter().setStatusSink({}); }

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
  qtPrompter().setStatusSink({});
  m_splash.reset();
}

bool QtStartupUi::showOptionsDialog() {
  std::fprintf(stderr, "RVMain: the options dialog is not available in this build.\n");
  return false;
}

bool QtStartupUi::showMainWindow() { return false; }

}  // namespace rv
