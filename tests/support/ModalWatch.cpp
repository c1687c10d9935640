/*
 * Polls every 10 ms for the active modal widget with the given object name; the timer stops before
 * the action runs, so the action gets that widget only once.
 */
#include "ModalWatch.h"

#include <QApplication>

namespace testenv {

ModalWatch::ModalWatch(const QString& objectName, std::function<void(QWidget&)> action) {
  m_timer.setInterval(10);
  QObject::connect(&m_timer, &QTimer::timeout, [this, objectName, action = std::move(action)] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal->objectName() != objectName) return;
    m_timer.stop();
    action(*modal);
  });
  m_timer.start();
}

}  // namespace testenv
