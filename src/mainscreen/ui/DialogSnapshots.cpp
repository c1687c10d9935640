#include "mainscreen/ui/DialogSnapshots.h"

#include "dialogs/ui/frmRVCheckRace.h"
#include "mainscreen/GridInteractions.h"
#include "dialogs/ui/frmRVMOpt.h"
#include "dialogs/ui/frmRVSelRace.h"
#include "mainscreen/ui/frmRVMain.h"
#include "db/DbAccess.h"
#include "db/QueryRows.h"
#include "services/ui/HorseSearchDialog.h"
#include "services/ui/RaceSearchDialog.h"
#include "services/ui/WatchedHorsesDialog.h"
#include "settings/AppSettings.h"
#include "pastraces/ui/frmRVKako.h"

#include <QWidget>

namespace rv {

namespace {

// The race check for the marked race, else for the first race of the card.
std::unique_ptr<QWidget> openCheckRace(frmRVMain& mainWindow) {
  QString key = mainWindow.markedRaceKey();
  const CardGrid& grid = mainWindow.grid();
  for (int row = 2; key.isEmpty() && row <= grid.rowCount(); ++row)
    for (int col = 4; key.isEmpty() && col <= CardGrid::kColumns; col += 3) key = checkRaceKeyAt(grid, col, row);
  if (key.isEmpty()) return nullptr;
  auto dialog = std::make_unique<frmRVCheckRace>(&mainWindow);
  if (dialog->openRace(mainWindow.tablePrefix(), key) != CheckRaceLoad::Loaded) return nullptr;
  return dialog;
}

// The first horse name that several horses share, so that the horse search
// shows how namesakes are told apart; "" when every name is unique.
QString firstNamesake() {
  bool ok = false;
  DbHandle db = DBOpn(settings().RvMdbPath, ok, true);
  QVector<Row> rows;
  if (!ok || !db ||
      !selectRows(*db,
                  QStringLiteral("SELECT 馬名 FROM T馬基本データ GROUP BY 馬名 HAVING Count(*) > 1 ORDER BY 馬名"),
                  QStringLiteral("DialogSnapshots"), rows) ||
      rows.isEmpty())
    return QString();
  return text(rows.front()[0]);
}

std::unique_ptr<QWidget> horseSearch(frmRVMain& mainWindow) {
  auto dialog = std::make_unique<HorseSearchDialog>();
  dialog->setHost(&mainWindow);
  const QString name = firstNamesake();
  dialog->searchFor(name.isEmpty() ? QStringLiteral("ー") : name);
  return dialog;
}

std::unique_ptr<QWidget> raceSearch(frmRVMain& mainWindow) {
  auto dialog = std::make_unique<RaceSearchDialog>();
  dialog->setHost(&mainWindow);
  dialog->searchFor(QStringLiteral("ＡＪＣＣ"));  // found through the short name
  return dialog;
}

std::unique_ptr<QWidget> watchedHorses(frmRVMain& mainWindow, WatchedHorsesDialog::Scope scope) {
  auto dialog = std::make_unique<WatchedHorsesDialog>();
  dialog->setHost(&mainWindow);
  dialog->load(scope, mainWindow.tablePrefix(), mainWindow.currentDate());
  return dialog;
}

}  // namespace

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
      {QStringLiteral("frmRVCheckRace"), openCheckRace},
      {QStringLiteral("frmHorseNameSearch"), horseSearch},
      {QStringLiteral("frmRaceNameSearch"), raceSearch},
      {QStringLiteral("frmWatchedHorses"),
       [](frmRVMain& w) { return watchedHorses(w, WatchedHorsesDialog::Scope::Day); }},
      {QStringLiteral("frmWatchedHorsesAll"),
       [](frmRVMain& w) { return watchedHorses(w, WatchedHorsesDialog::Scope::All); }},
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
      {QStringLiteral("frmRVKako"),
       [](frmRVMain& mainWindow) -> std::unique_ptr<QWidget> {
         // Shown first, so the list fills at the size it is pictured at.
         auto window = std::make_unique<frmRVKako>(mainWindow);
         window->show();
         window->ViewData();
         return window;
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
