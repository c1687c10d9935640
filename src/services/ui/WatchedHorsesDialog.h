// The watched-horse lists of the shared services component: the watched
// horses running on the shown day (with venue, race and horse number), or
// all watched horses (with their birth years, which tell namesakes apart).
// The user can set and clear marks in the list; a cleared horse stays
// listed until the list is read again, so a slip can be undone.
// Double-clicking a runner of the day marks its race on the card. The day's
// list and the list of all horses are two windows, opened side by side.
#pragma once

#include "services/WatchedHorses.h"

#include <QDialog>

class QLabel;
class QTableWidget;

namespace rv {

class MainWindowHost;
class WatchMarkBar;

class WatchedHorsesDialog : public QDialog {
  Q_OBJECT
 public:
  enum class Scope { Day, All };

  explicit WatchedHorsesDialog(QWidget* parent = nullptr);

  void setHost(MainWindowHost* host);
  // Reads the list again: for Scope::Day the horses of day `yyyymmdd` in
  // the `prefix` race tables.
  void load(Scope scope, const QString& prefix = QString(), const QString& yyyymmdd = QString());
  void changeMark(int row, bool set);
  void chooseRace(int row);

  Scope scope() const { return m_scope; }
  const QVector<WatchedHorse>& horses() const { return m_horses; }
  QString message() const;

 private:
  MainWindowHost* m_host = nullptr;
  Scope m_scope = Scope::All;
  QVector<WatchedHorse> m_horses;
  QTableWidget* m_list = nullptr;
  QLabel* m_message = nullptr;
  WatchMarkBar* m_markBar = nullptr;
};

}  // namespace rv
