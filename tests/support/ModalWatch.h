// Acts on a modal window of the code under test once it is up: while the
// watch lives, a timer looks every 10 ms for the active modal widget with
// the given object name and hands it once to the action, then stops.
// Create the watch before the call that opens the window.
#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace testenv {

class ModalWatch {
 public:
  ModalWatch(const QString& objectName, std::function<void(QWidget&)> action);

 private:
  QTimer m_timer;
};

}  // namespace testenv
