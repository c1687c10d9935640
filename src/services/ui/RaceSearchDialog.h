// The race-name search window of the shared services component: a text box
// for part of a name, a result list (day, venue, race number, name, grade;
// a race found through its short name shows that name too) and a message
// line. Choosing a race (double click, Enter or 表示) selects
// its day on the main window and marks the race on the card.
#pragma once

#include "services/RaceHitsModel.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QTableView;

namespace rv {

class MainWindowHost;

class RaceSearchDialog : public QDialog {
  Q_OBJECT
 public:
  explicit RaceSearchDialog(QWidget* parent = nullptr);

  void setHost(MainWindowHost* host) { m_host = host; }
  // Runs the search for the text box's text and fills the list.
  void search();
  // Puts `text` into the text box and searches for it.
  void searchFor(const QString& text);
  // Shows the race of list row `row` on the main window.
  void choose(int row);

  const RaceHitsModel& results() const { return m_model; }
  QString message() const;

 private:
  MainWindowHost* m_host = nullptr;
  RaceHitsModel m_model;
  QLineEdit* m_text = nullptr;
  QTableView* m_list = nullptr;
  QLabel* m_message = nullptr;
};

}  // namespace rv
