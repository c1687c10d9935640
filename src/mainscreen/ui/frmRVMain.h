// The main window: caption and icon, the date list and the past-races
// button, the race card grid, the no-data label and the status bar with its
// switch panels; its load, resize and unload. The shown race day (day,
// cells, marks, race keys, view) is a ShownRaceDay, the arithmetic comes
// from MainWindowLayout; this class only shows and forwards the date list
// and the grid's mouse events to it.
#pragma once

#include "mainscreen/CardGrid.h"
#include "mainscreen/CommandTable.h"
#include "services/MainWindowHost.h"
#include "mainscreen/MainWindowLayout.h"
#include "mainscreen/MenuCommands.h"
#include "mainscreen/ShownRaceDay.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;

namespace rv {

class AcquisitionCommands;
class AutoAcquisition;
class AddinToolBar;
class MainMenus;
class MainMenuWiring;
class RaceCardTableModel;
class RaceCardView;
class SNTPControl;
class frmRVKako;

class frmRVMain : public QMainWindow, public MainWindowHost {
  Q_OBJECT
 public:
  // `services`: the shared services component the window calls (the
  // process-wide one when nullptr; tests hand in a recording one).
  explicit frmRVMain(QWidget* parent = nullptr, SharedServicesApi* services = nullptr);
  ~frmRVMain() override;

  // Runs the load (placement, date list and first fill, panels ...). Called
  // once, before the window is shown.
  void Form_Load();

  // MainWindowHost
  void setStatusText(const QString& text) override;
  void addStatusPanel(QWidget* panel) override;
  void SetCombo() override;
  void ViewData() override;
  bool selectDate(const QString& yyyymmdd) override;
  QString currentDate() const override;
  QString currentDateText() const override;
  QString tablePrefix() const override;
  bool markRace(const QString& raceKey) override;
  QString markedRaceKey() const override;
  QString cardText() const override;
  void restoreDefaultSize() override;
  void bringToFront() override;
  void closeWindow() override;

  // The two views of the card: the check view while the tlbCheckRace button
  // is down. Switching refills the card.
  void setCheckView(bool down);
  bool checkView() const { return m_raceDay->checkView(); }

  // Shows the "Odds" and "Tyokuzen" panels from the settings record.
  void setSwitchPanels();
  // The switch panels and the IPAT menu from the settings record: at load
  // and whenever GetIniFile has reloaded it (settingsNotifier()).
  void followSettings();

  // Copies the card to the clipboard (nothing while the grid is hidden).
  void mnuClipCopy_Click();

  // Grid mouse events with 1-based grid columns and rows.
  void sprData_Click(int col, int row);
  void sprData_RightClick(int col, int row, const QPoint& globalPos);
  void sprData_DblClick(int col, int row);
  // Grid keys: a step of the marker, Enter on the marked race (as a double
  // click on it), the menu key (as a right click on it). Without a marked
  // race Enter and the menu key do nothing.
  void sprData_Step(CardStep step);
  void sprData_OpenMarked();
  void sprData_MenuKey();

  // Fills the command table (the window's own rows, the menu commands', the
  // acquisition's, the options' and the add-ins'), puts the menu bar, the
  // main toolbar, the add-in toolbar and the race context menu into the
  // window and connects them to the table.
  void installMenus();
  const MainMenus& menus() const { return *m_menus; }
  AddinToolBar& addinToolBar() const { return *m_addinToolBar; }
  MenuCommands& commands() { return *m_commands; }
  // The one table from control name to handler that every menu entry,
  // toolbar button and context-menu entry runs through.
  const CommandTable& commandTable() const { return m_commandTable; }
  SNTPControl& sntpControl() { return *m_sntp; }

  // The automatic acquisition's timer: a one-second tick from the end of
  // the load until the unload; each tick disables it while its work runs
  // (which lets window events run) and enables it again, also after an
  // error.
  void timAuto_Timer();
  QTimer* autoTimer() const { return m_timAuto; }
  AutoAcquisition& autoAcquisition() { return *m_autoAcquisition; }

  // The user's session ends (a logout), which cannot wait: a data manager
  // run under way is stopped, nothing more of its command is begun, and the
  // window unloads in order as soon as the command has unwound (at once
  // when none runs).
  void endSession();
  // A close was asked for while a command held the busy mark: the window
  // closes once that command has ended.
  bool closePending() const { return m_closePending; }

  // What ends the process at once after a failed compaction at unload
  // (std::exit by default; tests replace it).
  void setProcessEnd(std::function<void(int)> end) { m_endProcess = std::move(end); }

  // Read-only access for the views, tests and --card-text.
  const CardGrid& grid() const { return m_raceDay->grid(); }
  const SelectionMarker& marker() const { return m_raceDay->marker(); }
  // The shown race day, for the windows and commands that work on it.
  ShownRaceDay& raceDay() { return *m_raceDay; }
  const ShownRaceDay& raceDay() const { return *m_raceDay; }
  RaceCardView* gridView() const { return m_sprData; }
  QString panelText(const QString& key) const;
  // The past grade-race window, once cmdKako has opened it (else nullptr).
  frmRVKako* pastRacesWindow() const { return m_kako.get(); }
  // What the button cmdKako does: shows the past grade-race window without
  // blocking, creating it on the first click.
  void cmdKako_Click();
  QString panelToolTip(const QString& key) const;
  QMenu* raceMenu() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void buildControls();
  // Where the window opens: the stored placement, brought onto a screen;
  // centred at a size that shows the whole card on the first start.
  Placement placementAtLoad() const;
  void buildStatusBar();
  void Form_Resize();
  void Form_Unload();
  // A close asked for while a command runs: panel 1 says that the program
  // ends after it, and the close follows when the busy mark is given back.
  void postponeClose();
  // The application quits without having closed the window (its event
  // loops were told to exit): ends what runs and unloads.
  void applicationQuitting();
  void mnuEditCheck_Click();
  void tlbCheckRace_Click();
  void registerWindowCommands();
  void adjustClockAtLoad();
  void sharedServicesAtLoad();
  void sharedServicesAtUnload();
  // The grid's drawing switched: suspended while a fill rewrites the cells;
  // on resume the view shows the cells as they are and is laid out again.
  void gridDrawing(bool on);
  void hideCard();
  int toPixels(int twips) const;
  int toTwips(int pixels) const;

  ShownRaceDay* m_raceDay = nullptr;
  RaceCardTableModel* m_model = nullptr;
  RaceCardView* m_sprData = nullptr;
  QComboBox* m_cmbDate = nullptr;
  QLabel* m_lblDate = nullptr;
  QPushButton* m_cmdKako = nullptr;
  QLabel* m_lblNonDataMsg = nullptr;
  QLabel* m_panelStatus = nullptr;
  QLabel* m_panelOdds = nullptr;
  QLabel* m_panelTyokuzen = nullptr;
  QLabel* m_panelCheck = nullptr;
  SharedServicesApi* m_services = nullptr;
  SNTPControl* m_sntp = nullptr;
  QTimer* m_timAuto = nullptr;
  std::unique_ptr<AutoAcquisition> m_autoAcquisition;
  CommandTable m_commandTable;
  std::unique_ptr<MenuCommands> m_commands;
  std::unique_ptr<AcquisitionCommands> m_acquisition;
  std::unique_ptr<MainMenus> m_menus;
  std::unique_ptr<MainMenuWiring> m_wiring;
  AddinToolBar* m_addinToolBar = nullptr;
  std::unique_ptr<frmRVKako> m_kako;
  MinimumSizeKeeper m_minimumSize;
  bool m_unloaded = false;
  bool m_closePending = false;
  std::function<void(int)> m_endProcess;
};

}  // namespace rv
