// The race check dialog (【注目レース】データ入力): the check mark of a race
// with its colours, the short comment and the memo, saved into the race's
// row. What is read, checked and written is CheckRaceEditor's; this class
// shows the entry, runs the colour buttons and the two toolbar buttons.
//
// Keyboard: OK (tlbSave) is the default button, Esc closes as ｷｬﾝｾﾙ
// (tlbQuit); Return in the memo starts a new line.
#pragma once

#include "dialogs/CheckRaceEditor.h"

#include <QColor>
#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class frmRVCheckRace;
}

namespace rv {

class frmRVCheckRace : public QDialog {
  Q_OBJECT
 public:
  // The colour chooser: the colour picked, or an invalid colour when the
  // user cancelled. QColorDialog unless a test hands in its own.
  using ColourChooser = std::function<QColor(const QColor& initial, QWidget* parent)>;

  // Loads the dialog (Form_Load): the check-mark box in the colours last
  // chosen in this run. `workingDbPath` as for CheckRaceEditor.
  explicit frmRVCheckRace(QWidget* parent = nullptr, const QString& workingDbPath = QString());
  ~frmRVCheckRace() override;

  // Fills the dialog for race `raceKey` of the tables of `tablePrefix`:
  // the list of marks in use, the race key, the race's texts, and its
  // colours and dates when it has a check mark. Anything but Loaded means
  // the dialog is not to be shown (a failure is logged "mnuEditCheck_Click").
  CheckRaceLoad openRace(const QString& tablePrefix, const QString& raceKey);

  void setColourChooser(ColourChooser chooser) { m_chooser = std::move(chooser); }

  // The entry as the controls hold it.
  CheckRaceEntry entry() const;

  // "tlbSave": saves and closes (stays open, nothing written, when the mark
  // is too long or the save fails); "tlbQuit": closes without saving.
  void tlbMain_ButtonClick(const QString& key);
  void cmdForeColor_Click();
  void cmdBackColor_Click();

 private:
  void showColours();

  std::unique_ptr<Ui::frmRVCheckRace> m_ui;
  CheckRaceEditor m_editor;
  QString m_flgTD;
  CheckMarkColours m_colours;
  ColourChooser m_chooser;
};

}  // namespace rv
