// What the commands of the main window's menu bar, its main toolbar and the
// race context menu do. The widgets (ui/MainMenus, ui/MainMenuWiring) only
// forward a triggered control's name here; everything a command does goes
// through the main window host, the shared services component and the
// platform's process, settings and prompter seams, so tests run every
// command with fakes and without a widget.
//
// A command never ends the process itself: when the program must end at once
// (a failed compaction) the command returns CommandOutcome::EndProgram and
// the caller ends it.
#pragma once

#include "services/MainWindowHost.h"
#include "services/SharedServicesApi.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace rv {

enum class CommandOutcome {
  Done,        // ran, declined or did nothing
  EndProgram,  // end the program at once, without the window's unload
};

// Commands that are in the menus but whose work is built by other parts of
// the main screen (data acquisition, request queue, options dialog, race
// check dialog, clipboard copy of the card). They reach
// MenuCommandHooks::pendingCommand with their control name.
const QStringList& pendingMenuCommands();

// The name of the help document in the install folder.
inline const QString kHelpDocument = QStringLiteral("RV.html");

// What the commands need from outside this class; every member may be left
// empty.
struct MenuCommandHooks {
  // Runs one of pendingMenuCommands(); when empty such a command only writes
  // a log entry under its procedure name.
  std::function<CommandOutcome(const QString& command)> pendingCommand;
  // Asks the favourites component to recalculate today's favourites.
  std::function<void()> recalcFavourites;
  // true: hourglass pointer and main window disabled; false: undone.
  std::function<void(bool busy)> setBusy;
  // Opens a document with the desktop's viewer; false when that failed.
  std::function<bool(const QString& path)> openDocument;
};

class MenuCommands {
 public:
  MenuCommands(MainWindowHost& host, SharedServicesApi& services);

  MenuCommandHooks& hooks() { return m_hooks; }

  // Runs the menu command with this control name ("mnuHensa", ...). A name
  // that is no command (a menu title, "") does nothing.
  CommandOutcome runMenuCommand(const QString& name);
  // A click on a main toolbar button with this key; the drop-down button
  // without a key and any other key do nothing. Logged as
  // "tlbMain_ButtonClick".
  CommandOutcome runToolbarButton(const QString& key);
  // A click on an entry of the toolbar's drop-down menu ("bmnuRaceName",
  // "bmnuUmaName"); any other key does nothing. Logged as
  // "tlbMain_ButtonMenuClick".
  CommandOutcome runToolbarMenu(const QString& key);

  // Single commands that other parts call directly. The long ones (the
  // data manager, compaction, backup) hold the BusyGuard for their run; one
  // that arrives while another command holds it does nothing but put
  // kBusyRefusedText into panel 1.
  void mnuClock_Click();      // operation 2, events, operation 1
  void mnuTodayAna_Click();   // stored date, then "RVToday.exe"
  void mnuDEruz_Click();      // the data manager for the user, then recalculation
  CommandOutcome mnuCompaction_Click();
  void mnuBackup_Click();
  void mnuCheckUmaToday_Click();
  void mnuCheckUmaAll_Click();
  void mnuHelp_Click();
  void mnuAbout_Click();

  // The text of the about box: application title and version numbers.
  static QString aboutText();

 private:
  void todayAnalysis(const QString& procedure);
  CommandOutcome runPending(const QString& command);
  void restartResidentProcess(const QString& procedure);
  void setBusy(bool busy);

  MainWindowHost& m_host;
  SharedServicesApi& m_services;
  MenuCommandHooks m_hooks;
};

}  // namespace rv
