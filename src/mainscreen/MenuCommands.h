// What the commands of the main window's menu bar, its main toolbar and the
// race context menu do. MenuCommands registers its handlers in the command
// table by control name; the widgets (ui/MainMenus, ui/MainMenuWiring) only
// run the table's row of a triggered control. Everything a command does goes
// through the main window host, the shared services component and the
// platform's process, settings and prompter seams, so tests run every
// command with fakes and without a widget.
//
// A command never ends the process itself: when the program must end at once
// (a failed compaction) the command returns CommandOutcome::EndProgram and
// the caller ends it.
#pragma once

#include "mainscreen/CommandTable.h"
#include "services/MainWindowHost.h"
#include "services/SharedServicesApi.h"

#include <QString>

#include <functional>

namespace rv {

// The name of the help document in the program folder.
inline const QString kHelpDocument = QStringLiteral("RV.html");

// What the commands need from outside this class; every member may be left
// empty.
struct MenuCommandHooks {
  // Asks the favourites component to recalculate today's favourites.
  std::function<void()> recalcFavourites;
  // true: hourglass pointer and main window disabled; false: undone.
  std::function<void(bool busy)> setBusy;
  // Told when the data button begins (true) and ends (false) its run of
  // the acquisition commands, so that a failure in one of them is still
  // told at the end.
  std::function<void(bool running)> vozaBatch;
  // Opens a document with the desktop's viewer; false when that failed.
  std::function<bool(const QString& path)> openDocument;
};

class MenuCommands {
 public:
  MenuCommands(MainWindowHost& host, SharedServicesApi& services);

  MenuCommandHooks& hooks() { return m_hooks; }

  // Registers the commands this class runs in `table`: the menu entries
  // (except the clipboard copy, the race check entry and the commands not
  // built yet), the toolbar buttons tlbVOZA, tlbTodayAna and tlbQuit, and
  // the drop-down entries bmnuRaceName and bmnuUmaName. tlbVOZA runs the
  // rows mnuPack, mnuCY, mnuTY, mnuHJ, mnuSe, mnuSK of the same table in
  // this order, whoever registered them. The object and the table must
  // outlive every run of these rows.
  void registerCommands(CommandTable& table);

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
  CommandOutcome vozaButton(const CommandTable& table);
  void raceNameSearch();   // operation 18
  void horseNameSearch();  // operation 17
  void setBusy(bool busy);

  MainWindowHost& m_host;
  SharedServicesApi& m_services;
  MenuCommandHooks m_hooks;
};

}  // namespace rv
