// The start-up's user interface in the running program: the splash window,
// the options dialog and the main window.
#pragma once

#include "startup/StartupUi.h"

#include <QString>

#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

namespace rv {

class frmRVStartUp;

// How the program's wiring hands its main window to the start-up, which
// knows no window class of the main screen: `create` builds the window and
// runs its load (the start-up then shows it); `setStatusText` writes a text
// to the status line of a window `create` returned. Without `create` the
// program has no main window to show.
struct MainWindowFactory {
  std::function<std::unique_ptr<QWidget>()> create;
  std::function<void(QWidget& window, const QString& text)> setStatusText;
};

class QtStartupUi : public StartupUi {
 public:
  explicit QtStartupUi(MainWindowFactory mainWindow = {});
  ~QtStartupUi() override;

  void showSplash() override;
  void closeSplash() override;
  bool showOptionsDialog() override;
  bool showMainWindow() override;
  void showProgress(const QString& text, int percent) override;
  void closeProgress() override;

  frmRVStartUp* splash() const { return m_splash.get(); }
  // The main window once shown (for the --snapshot picture); null before.
  QWidget* mainWindow() const;

 private:
  std::unique_ptr<frmRVStartUp> m_splash;
  void routeStatusToMainWindow();

  MainWindowFactory m_factory;
  std::unique_ptr<QWidget> m_mainWindow;
  std::unique_ptr<QProgressDialog> m_progress;
};

}  // namespace rv
