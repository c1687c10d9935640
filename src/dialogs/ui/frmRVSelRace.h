// The race selection for automatic acquisition: a 12 x 3 grid of ticks
// (races 1 to 12 by meeting sides E, W, L) for one mode, chosen by the
// caption the opener sets before showing the dialog. 更新 writes the 36 keys
// of the mode, OK writes and closes, ｷｬﾝｾﾙ closes without writing. The
// header buttons of the grid (corner, a race's row, a side's column) tick
// or clear their block.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmRVSelRace;
}

namespace rv {

class RaceSelectionModel;

class frmRVSelRace : public QDialog {
  Q_OBJECT
 public:
  explicit frmRVSelRace(QWidget* parent = nullptr);
  ~frmRVSelRace() override;

  // The caption to open with (FORM_CAPTTION): "オッズ取得レース選択",
  // "馬体重取得レース選択" or "競走成績取得レース選択". Set before Form_Load.
  void setFormCaption(const QString& caption) { m_caption = caption; }

  // Sets the caption and mode, fills the grid from VOZA.INI.
  void Form_Load();

  RaceSelectionModel& model() const { return *m_model; }

  // The grid's header buttons: column and row 1-based as in the grid, where
  // row 1 and column 1 are the headers (1, 1 the corner).
  void sprSelRace_ButtonClicked(int column, int row);

 private:
  bool cmdApply_Click();
  void cmdOK_Click();
  void cmdCancel_Click();

  std::unique_ptr<Ui::frmRVSelRace> m_ui;
  RaceSelectionModel* m_model;
  QString m_caption;
  QString m_mode;
};

}  // namespace rv
