// The frame around a data command that makes the main window busy for its
// run: on entry the command's progress text goes into status-bar panel 1
// (window events run so it is seen), the pointer becomes the hourglass and
// the window is disabled; on leaving, however the command ended, the window
// is brought to the front, enabled, the pointer is normal again and panel 1
// is cleared. While the window is disabled its events keep running (the
// waits for the data manager are event loops), so it repaints but takes no
// input.
#pragma once

#include "services/MainWindowHost.h"

#include <QString>

#include <functional>

namespace rv {

// true: hourglass pointer and window disabled; false: undone.
using SetBusyFn = std::function<void(bool busy)>;

// What panel 1 says when a command has ended: `what` it did, or that it had
// nothing to do, followed by the time, "直前情報データを取得しました（15:02）".
QString commandDoneText(const QString& what);

class BusyFrame {
 public:
  // A null `message` (QString()) leaves panel 1 alone on entry and on
  // leaving; the window is still disabled and brought back.
  BusyFrame(MainWindowHost& host, SetBusyFn setBusy, const QString& message);
  ~BusyFrame();

  BusyFrame(const BusyFrame&) = delete;
  BusyFrame& operator=(const BusyFrame&) = delete;

 private:
  MainWindowHost& m_host;
  SetBusyFn m_setBusy;
  bool m_ownsPanel;
};

}  // namespace rv
