// What the start-up needs from the user interface, so that the sequence
// itself needs no widget: the splash window, the options dialog and the
// main window. The Qt implementation lives in startup/ui; tests use a fake.
#pragma once

#include <QString>

namespace rv {

class StartupUi {
 public:
  virtual ~StartupUi() = default;
  // Shows the splash window (not modal) and routes status texts to it.
  virtual void showSplash() = 0;
  virtual void closeSplash() = 0;
  // Shows the options dialog modally. False when it was cancelled or no
  // dialog could be shown.
  virtual bool showOptionsDialog() = 0;
  // Shows the main window (not modal). False when the program has no main
  // window to show.
  virtual bool showMainWindow() = 0;
  // A progress window above the splash while files are converted: `text`
  // says what is being done, `percent` how far (0..100). Shown by the first
  // call, closed by closeProgress. Without a window nothing is shown.
  virtual void showProgress(const QString& text, int percent) {
    (void)text;
    (void)percent;
  }
  virtual void closeProgress() {}
};

}  // namespace rv
