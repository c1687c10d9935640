// The options dialog: five tabs of settings of VOZA.INI and RV.INI. The
// dialog fills its controls from the settings record, keeps the check-box
// rules (an interval and its spin follow their switch; the clock and backup
// switches ask before a change the user makes, never while the dialog
// loads) and hands what it shows to applyOptions (OptionsApplyPlan), which
// checks, writes and reloads.
//
// Controls of a control array carry the array's name and index as object
// name, e.g. "txtOptFolder(0)".
#pragma once

#include "dialogs/OptionsApplyPlan.h"
#include "dialogs/OptionsValues.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QSpinBox;

namespace Ui {
class frmRVMOpt;
}

namespace rv {

class frmRVMOpt : public QDialog {
  Q_OBJECT
 public:
  // Chooses a folder: owner, title, starting folder; empty when cancelled.
  using FolderChooser = std::function<QString(QWidget*, const QString&, const QString&)>;

  explicit frmRVMOpt(QWidget* parent = nullptr, OptionsApplyHooks hooks = {});
  ~frmRVMOpt() override;

  // Centres the dialog and fills every control from settings().
  void Form_Load();

  // What the controls show now.
  OptionsValues values() const;

  bool isLoading() const { return m_loading; }
  // True after an apply that completed.
  bool isApplied() const { return m_applied; }

  // Replaces the folder chooser (QFileDialog by default).
  void setFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }
  // Shows tab `index` (0 共通 ... 4 ターンアトリエ).
  void showTab(int index);

 private:
  void fill(const OptionsValues& v);
  void connectControls();
  void showNumbersWithUnits();

  void cmdApply_Click();
  void cmdOK_Click();
  void cmdCancel_Click();
  void cmdOptFolder_Click(int index);
  void cmdSelRace_Click(int index);
  void chkAutoOdds_Click(int index);
  void chkAutoTyokuzen_Click();
  void chkPrepare_Click();
  void chkBackup_Click();

  // Enables or disables a spin and gives its label the normal or disabled
  // look.
  void setIntervalEnabled(QSpinBox* spin, QLabel* label, bool enabled);
  // Applies what the dialog shows; true when the apply completed.
  bool apply();

  std::unique_ptr<Ui::frmRVMOpt> m_ui;
  OptionsApplyHooks m_hooks;
  FolderChooser m_chooseFolder;
  bool m_loading = false;
  bool m_applied = false;
};

}  // namespace rv
