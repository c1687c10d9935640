// The splash window shown while the start-up runs: a borderless window
// with a picture, two title labels with the version caption and the status
// label. Pressing a mouse button anywhere on it lets the user drag it.
#pragma once

#include <QWidget>

class QLabel;

namespace rv {

class frmRVStartUp : public QWidget {
  Q_OBJECT
 public:
  explicit frmRVStartUp(QWidget* parent = nullptr);

  // Shows `text` in the status label and repaints it at once.
  void setStatus(const QString& text);

  QLabel* lblTitle(int index) const { return m_titles[index]; }
  QLabel* Label2() const { return m_status; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  QLabel* m_titles[2] = {nullptr, nullptr};
  QLabel* m_status = nullptr;
  QPoint m_dragOffset;
  bool m_dragging = false;
};

}  // namespace rv
