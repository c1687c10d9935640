// The current-time display that the clock command shows: a panel of the main
// window's status bar with the time of the Clock seam ("yyyy/MM/dd
// HH:mm:ss"), refreshed every second while it is shown. It is never a window
// of its own, so it covers no part of the race card.
#pragma once

#include <QLabel>
#include <QTimer>

namespace rv {

class ClockDisplay : public QLabel {
  Q_OBJECT
 public:
  explicit ClockDisplay(QWidget* parent = nullptr);

  // Writes the time now, shows the panel and refreshes it every second. A
  // display that no window has taken only keeps its text: it never shows as
  // a window of its own.
  void showAndRefresh();
  // Hides it and stops refreshing.
  void hideDisplay();
  // Writes the current time ("yyyy/MM/dd HH:mm:ss").
  void refresh();

 private:
  QTimer m_timer;
};

}  // namespace rv
