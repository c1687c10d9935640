// The demo data manager's own small window: what it creates, where, the
// step it is at and a progress bar. It shows when the creation begins and
// closes itself when the creation is done; a failure stays on screen with
// its reason until the user closes it.
#pragma once

#include "../Progress.h"

#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace deruz {

class ProgressWindow : public QWidget {
  Q_OBJECT
 public:
  explicit ProgressWindow(QWidget* parent = nullptr);

  void begin(const ProgressJob& job, int total);
  void advance(int done, const ProgressStep& step);
  // Closes the window after a success; shows the reason of a failure.
  void end(bool ok, const std::string& error);

 Q_SIGNALS:
  // The window went away (closed by itself or by the user).
  void dismissed();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QLabel* m_what = nullptr;
  QLabel* m_where = nullptr;
  QLabel* m_step = nullptr;
  QProgressBar* m_bar = nullptr;
  QPushButton* m_close = nullptr;
};

// Runs `work` on a thread of its own while a progress window shows its
// steps; returns the exit code of `work` once it has ended and the window
// has gone. `argc`/`argv` are handed to the Qt application.
int runWithProgressWindow(int& argc, char** argv, const std::function<int(ProgressSink&)>& work);

}  // namespace deruz
