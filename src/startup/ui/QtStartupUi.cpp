#include "startup/ui/QtStartupUi.h"

#include "dialogs/ui/frmRVMOpt.h"
#include "platform/AppState.h"
#include "platform/ui/QtPrompter.h"
#include "startup/ui/frmRVStartUp.h"

#include <QApplication>
#include <QProgressDialog>
#include <QScreen>

#include <cstdio>
#include <utility>

namespace rv {

QtStartupUi::QtStartupUi(MainWindowFactory mainWindow) : m_factory(std::move(mainWindow)) {}
QtStartupUi::~QtStartupUi() {
  m_progress.reset();
  qtPrompter().setStatusSink({});
  qtPrompter().setSplash(nullptr);
}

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
  qtPrompter().setSplash(splash);
}

void QtStartupUi::showProgress(const QString& text, int percent) {
  if (appState().Headless) return;
  if (!m_progress) {
    // Above the splash window, which owns it; no cancel: a conversion
    // stopped half-way would only have to start again.
    m_progress = std::make_unique<QProgressDialog>(m_splash.get());
    m_progress->setWindowTitle(QStringLiteral("データベースの変換"));
    m_progress->setCancelButton(nullptr);
    m_progress->setRange(0, 100);
    m_progress->setMinimumDuration(0);
    m_progress->setMinimumWidth(420);
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->show();
  }
  m_progress->setLabelText(text);
  m_progress->setValue(percent);
  QApplication::processEvents();
}

void QtStartupUi::closeProgress() { m_progress.reset(); }

void QtStartupUi::closeSplash() {
  routeStatusToMainWindow();
  qtPrompter().setSplash(nullptr);
  m_splash.reset();
}

void QtStartupUi::routeStatusToMainWindow() {
  QWidget* main = m_mainWindow.get();
  if (main && m_factory.setStatusText)
    qtPrompter().setStatusSink(
        [main, set = m_factory.setStatusText](const QString& text) { set(*main, text); });
  else
    qtPrompter().setStatusSink({});
}

bool QtStartupUi::showOptionsDialog() {
  // A headless run has no one to fill in the dialog: it counts as cancelled.
  if (appState().Headless) {
    std::fprintf(stderr, "RVMain: the options dialog was cancelled (no display).\n");
    return false;
  }
  // Owned by the splash window (when there is one), so that it shows above it.
  frmRVMOpt dialog(m_splash.get());
  dialog.Form_Load();
  return dialog.exec() == QDialog::Accepted;
}

bool QtStartupUi::showMainWindow() {
  if (!m_factory.create) return false;
  m_mainWindow = m_factory.create();
  if (!m_mainWindow) return false;
  m_mainWindow->show();
  // Without a splash window (debug start) nothing else routes the status
  // line to the main window.
  if (!m_splash) routeStatusToMainWindow();
  return true;
}

}  // namespace rv
