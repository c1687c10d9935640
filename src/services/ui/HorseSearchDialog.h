// The horse-name search window of the shared services component: a text box
// for part of a name, the horses found (name, birth year, sex, sire and
// watch mark, so that namesakes can be told apart), the runs of the
// selected horse (day, venue, race number, horse number, finishing
// position, race name), and the watch-mark controls. Choosing a run selects its day on the main window
// and marks the race.
#pragma once

#include "services/HorseNameSearch.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QTableWidget;

namespace rv {

class MainWindowHost;
class WatchMarkBar;

class HorseSearchDialog : public QDialog {
  Q_OBJECT
 public:
  explicit HorseSearchDialog(QWidget* parent = nullptr);

  void setHost(MainWindowHost* host);
  void search();
  // Puts `text` into the text box and searches for it.
  void searchFor(const QString& text);
  // Lists the runs of horse row `row`.
  void showRuns(int row);
  // Shows the race of run row `row` on the main window.
  void chooseRun(int row);
  // Sets or clears the mark of horse row `row` (see WatchMarkBar::apply).
  void changeMark(int row, bool set);

  const QVector<HorseHit>& horses() const { return m_horses; }
  const QVector<HorseRun>& runs() const { return m_runs; }
  QString message() const;

 private:
  MainWindowHost* m_host = nullptr;
  QVector<HorseHit> m_horses;
  QVector<HorseRun> m_runs;
  QLineEdit* m_text = nullptr;
  QTableWidget* m_horseList = nullptr;
  QTableWidget* m_runList = nullptr;
  QLabel* m_message = nullptr;
  WatchMarkBar* m_markBar = nullptr;
};

}  // namespace rv
