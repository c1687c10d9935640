// The start-up's user interface in the running program: the splash window,
// the options dialog and the main window.
#pragma once

#include "startup/StartupUi.h"

#include <memory>

class QWidget;

namespace rv {

class frmRVStartUp;
class frmRVMain;

class QtStartupUi : public StartupUi {
 public:
  QtStartupUi();
  ~QtStartupUi() override;

  void showSplash() override;
  void closeSplash() override;
  bool showOptionsDialog() override;
  bool showMainWindow() override;

  frmRVStartUp* splash() const { return m_splash.get(); }
  // The main window once shown (for the --snapshot picture); null before.
  QWidget* mainWindow() const;
  frmRVMain* mainForm() const { return m_mainWindow.get(); }

 private:
  std::unique_ptr<frmRVStartUp> m_splash;
  void routeStatusToMainWindow();

  std::unique_ptr<frmRVMain> m_mainWindow;
};

}  // namespace rv
