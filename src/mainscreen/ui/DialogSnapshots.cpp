#include "mainscreen/ui/DialogSnapshots.h"

#include "dialogs/ui/frmRVMOpt.h"
#include "dialogs/ui/frmRVSelRace.h"
#include "mainscreen/ui/frmRVMain.h"

#include <QWidget>

namespace rv {

const std::vector<DialogSnapshot>& dialogSnapshots() {
  // One row per window; a new dialog adds its row here.
  // The options dialog is pictured once per tab: "frmRVMOpt" (its first
  // tab) and "frmRVMOpt:1" to "frmRVMOpt:4".
  const auto options = [](int tab) {
    return [tab](frmRVMain&) -> std::unique_ptr<QWidget> {
      auto dialog = std::make_unique<frmRVMOpt>();
      dialog->Form_Load();
      dialog->showTab(tab);
      return dialog;
    };
  };
  static const std::vector<DialogSnapshot> rows{
      {QStringLiteral("frmRVMOpt"), options(0)},
      {QStringLiteral("frmRVMOpt:1"), options(1)},
      {QStringLiteral("frmRVMOpt:2"), options(2)},
      {QStringLiteral("frmRVMOpt:3"), options(3)},
      {QStringLiteral("frmRVMOpt:4"), options(4)},
      {QStringLiteral("frmRVSelRace"),
       [](frmRVMain&) -> std::unique_ptr<QWidget> {
         auto dialog = std::make_unique<frmRVSelRace>();
         dialog->setFormCaption(QStringLiteral("オッズ取得レース選択"));
         dialog->Form_Load();
         return dialog;
       }},
  };
  return rows;
}

QStringList dialogSnapshotNames() {
  QStringList names;
  for (const DialogSnapshot& row : dialogSnapshots()) names << row.name;
  return names;
}

std::unique_ptr<QWidget> openDialogForSnapshot(const QString& name, frmRVMain& mainWindow) {
  for (const DialogSnapshot& row : dialogSnapshots()) {
    if (row.name == name) return row.open(mainWindow);
  }
  return nullptr;
}

}  // namespace rv
