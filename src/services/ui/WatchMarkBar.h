// The row of controls with which the horse lists set and clear a horse's
// watch mark: a box for the mark (注目 unless typed otherwise) and two
// buttons. It writes the mark and has the main window refill its card, so
// the card's watched-horse counts follow at once; its own window then comes
// back to the front, since the refill brings the main window forward. The
// buttons work only while the list has a horse chosen.
#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace rv {

class MainWindowHost;

class WatchMarkBar : public QWidget {
  Q_OBJECT
 public:
  explicit WatchMarkBar(QWidget* parent = nullptr);

  void setHost(MainWindowHost* host) { m_host = host; }
  // Enables the two buttons while a horse of the list is chosen.
  void setHorseChosen(bool chosen);
  // Sets (`set` true, with the box's mark) or clears the mark of `horseId`,
  // then has the main window refill its card. Returns the mark now stored
  // ("" after clearing); `ok` is false, after telling the user, when the
  // mark is empty or the write failed.
  QString apply(const QString& horseId, bool set, bool& ok);

 Q_SIGNALS:
  // The user asked to set (true) or clear (false) the mark of the selected horse.
  void markRequested(bool set);

 private:
  MainWindowHost* m_host = nullptr;
  QLineEdit* m_mark = nullptr;
  QPushButton* m_set = nullptr;
  QPushButton* m_clear = nullptr;
};

}  // namespace rv
