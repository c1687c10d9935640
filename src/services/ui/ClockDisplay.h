// The small always-on-top display of the current time that the clock
// command shows: the time of the Clock seam, refreshed every second while
// it is shown.
#pragma once

#include <QLabel>
#include <QTimer>

namespace rv {

class ClockDisplay : public QLabel {
  Q_OBJECT
 public:
  explicit ClockDisplay(QWidget* parent = nullptr);

  // Shows the display and writes the time now.
  void showAndRefresh();
  // Hides it and stops refreshing.
  void hideDisplay();
  // Writes the current time ("yyyy/MM/dd HH:mm:ss").
  void refresh();

 private:
  QTimer m_timer;
};

}  // namespace rv
