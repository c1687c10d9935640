// The main window's menu and toolbar commands: their rows of the command
// table, and the handlers themselves.
#include "mainscreen/MenuCommands.h"

#include "acquisition/BusyFrame.h"
#include "deviation/HensaMenuCommands.h"
#include "platform/AppState.h"
#include "platform/BusyGuard.h"
#include "platform/Log.h"
#include "platform/Prompter.h"
#include "platform/UserSettings.h"
#include "platform/Version.h"
#include "suite/DeruzCommands.h"
#include "suite/ResidentProcess.h"
#include "suite/SuitePrograms.h"

#include <QFileInfo>

namespace rv {

namespace {

// The acquisition commands that the toolbar's data button runs, in order.
const QStringList kVozaButtonCommands{
    QStringLiteral("mnuPack"), QStringLiteral("mnuCY"), QStringLiteral("mnuTY"),
    QStringLiteral("mnuHJ"),   QStringLiteral("mnuSe"), QStringLiteral("mnuSK")};

// Builds the procedure name a command is logged and started under by appending "_Click" to its
// control name, so "mnuRVA" becomes "mnuRVA_Click".
QString procedureOf(const QString& command) { return command + QStringLiteral("_Click"); }

// The error number that mnuHelp_Click logs when the help document is not a file in the program
// folder.
constexpr int kFileNotFound = 53;

// True when `busy` could not take the mark: another long command runs (its
// waits let window events, and so this command, through). Panel 1 says so.
bool refusedWhileBusy(const BusyGuard& busy, MainWindowHost& host, const QString& procedure) {
  // A guard that took the mark lets the command go on; only a refused guard logs the refusal and
  // puts kBusyRefusedText into panel 1.
  if (busy) return false;
  logBusyRefusal(procedure);
  host.setStatusText(kBusyRefusedText);
  return true;
}

}  // namespace

// Only references are kept, so the host and the services object must outlive this object and every
// table row it registers.
MenuCommands::MenuCommands(MainWindowHost& host, SharedServicesApi& services)
    : m_host(host), m_services(services) {}

void MenuCommands::registerCommands(CommandTable& table) {
  // The suite's programs that a menu entry starts.
  for (const char* name : {"mnuMapi", "mnuRVA", "mnuFavorites", "mnuKakeibo", "mnuAddin"}) {
    // The name is copied into a QString and captured by value, so each row keeps its own command
    // after the loop; for example, "mnuMapi" starts suiteProgramOf("mnuMapi") under
    // "mnuMapi_Click".
    const QString command = QString::fromLatin1(name);
    table.add(command, [command] { startSuiteProgram(suiteProgramOf(command), procedureOf(command)); });
  }
  table.add(QStringLiteral("mnuQuit"), [this] { m_host.closeWindow(); });
  table.add(QStringLiteral("mnuDEruz"), [this] { mnuDEruz_Click(); });
  table.add(QStringLiteral("mnuTodayAna"), [this] { mnuTodayAna_Click(); });
  table.add(QStringLiteral("mnuCheckUmaToday"), [this] { mnuCheckUmaToday_Click(); });
  table.add(QStringLiteral("mnuCheckUmaAll"), [this] { mnuCheckUmaAll_Click(); });
  table.add(QStringLiteral("mnuRaceName"), [this] { raceNameSearch(); });
  table.add(QStringLiteral("mnuUmeName"), [this] { horseNameSearch(); });
  table.add(QStringLiteral("mnuFindMenu"), [this] {
    int r = 0;
    m_services.op14(r);
  });
  table.add(QStringLiteral("mnuClock"), [this] { mnuClock_Click(); });
  table.add(QStringLiteral("mnuReplace"), [this] { m_host.ViewData(); });
  table.add(QStringLiteral("mnuDefault"), [this] { m_host.restoreDefaultSize(); });
  table.add(QStringLiteral("mnuHensa"), [] { rv::mnuHensa_Click(); });
  // Maps the deviation module's outcome onto the table's outcome: only EndProgram passes through,
  // so the caller can end the process, and every other outcome becomes Done.
  table.add(QStringLiteral("mnuHensaKako"), CommandHandler([] {
              return rv::mnuHensaKako_Click() == HensaCommandOutcome::EndProgram ? CommandOutcome::EndProgram
                                                                                 : CommandOutcome::Done;
            }));
  table.add(QStringLiteral("mnuCompaction"), CommandHandler([this] { return mnuCompaction_Click(); }));
  table.add(QStringLiteral("mnuBackup"), [this] { mnuBackup_Click(); });
  table.add(QStringLiteral("mnuHelp"), [this] { mnuHelp_Click(); });
  table.add(QStringLiteral("mnuAbout"), [this] { mnuAbout_Click(); });

  // The main toolbar and its drop-down menu.
  const CommandTable* rows = &table;
  // The table's address is captured rather than the rows themselves. The data button therefore
  // looks up mnuPack through mnuSK when it runs, so those rows may be registered after this one or
  // by another part.
  table.add(QStringLiteral("tlbVOZA"), CommandHandler([this, rows] { return vozaButton(*rows); }));
  table.add(QStringLiteral("tlbTodayAna"), [this] { todayAnalysis(QStringLiteral("tlbMain_ButtonClick")); });
  table.add(QStringLiteral("tlbQuit"), [this] { m_host.closeWindow(); });
  table.add(QStringLiteral("bmnuRaceName"), [this] { raceNameSearch(); });
  table.add(QStringLiteral("bmnuUmaName"), [this] { horseNameSearch(); });
}

// Returns the outcome of the last command run, or Done if none ran. If mnuTY returns EndProgram,
// for example, mnuHJ, mnuSe and mnuSK are skipped and EndProgram is returned.
CommandOutcome MenuCommands::vozaButton(const CommandTable& table) {
  if (m_hooks.vozaBatch) m_hooks.vozaBatch(true);
  CommandOutcome outcome = CommandOutcome::Done;
  for (const QString& command : kVozaButtonCommands) {
    // A close of the window waits for the running command; the batch's
    // later commands are not begun.
    if (appState().ProgramEnding) break;
    outcome = table.run(command);
    if (outcome == CommandOutcome::EndProgram) break;
  }
  // Reached on every path out of the loop, an early break included, so a hook told true is always
  // told false afterwards.
  if (m_hooks.vozaBatch) m_hooks.vozaBatch(false);
  return outcome;
}

void MenuCommands::raceNameSearch() {
  int r = 0;
  m_services.op18(r);
}

void MenuCommands::horseNameSearch() {
  int r = 0;
  m_services.op17(r);
}

// Pending window events are handled between operation 2 and operation 1.
void MenuCommands::mnuClock_Click() {
  m_services.op2();
  prompter().processEvents();
  m_services.op1();
}

void MenuCommands::mnuTodayAna_Click() { todayAnalysis(QStringLiteral("mnuTodayAna_Click")); }

void MenuCommands::todayAnalysis(const QString& procedure) {
  // The host's current date text is saved under RVToday/Today/Date before the program starts.
  SaveAppSetting(QStringLiteral("RVToday"), QStringLiteral("Today"), QStringLiteral("Date"),
                 m_host.currentDateText());
  startSuiteProgram(suiteProgramOf(QStringLiteral("mnuTodayAna")), procedure);
}

void MenuCommands::mnuDEruz_Click() {
  const QString procedure = QStringLiteral("mnuDEruz_Click");
  const BusyGuard busy(procedure);
  if (refusedWhileBusy(busy, m_host, procedure)) return;
  // The busy state is switched on only after the guard is held; both returns below switch it off
  // again.
  setBusy(true);
  // The resident process is stopped for the whole DeRuz run and restarted only if the program is
  // not ending.
  StopResidentProcess();
  ExecDEruz(DeruzWait::UntilEnded);
  // The window was asked to close while DeRuz ran: nothing more is begun.
  if (appState().ProgramEnding) {
    setBusy(false);
    return;
  }
  RestartResidentProcess(procedure);
  mnuClock_Click();
  m_host.SetCombo();
  // The refilled list stands on its first entry (the newest day) without
  // having filled the card: selecting it shows that day's races, which the
  // data manager may just have brought in.
  if (const QString first = m_host.currentDateText(); !first.isEmpty())
    m_host.selectDate(QString(first).remove(u'/'));
  // Recalculates for all races with status texts shown, passing the favourites hook, which may be
  // empty.
  RecalcAfterAcquisition(QStringLiteral("ALL"), StatusTexts::Shown, m_hooks.recalcFavourites);
  m_host.bringToFront();
  setBusy(false);
  m_host.setStatusText(commandDoneText(QStringLiteral("DeRuzが終了し、偏差値を再計算しました")));
}

CommandOutcome MenuCommands::mnuCompaction_Click() {
  const BusyGuard busy(QStringLiteral("mnuCompaction_Click"));
  // A refusal returns Done, so a busy refusal never ends the program.
  if (refusedWhileBusy(busy, m_host, QStringLiteral("mnuCompaction_Click"))) return CommandOutcome::Done;
  StopResidentProcess();
  int result = 0;
  m_services.op4(result);
  // A result of 0 from operation 4 counts as failure. The program then ends without the resident
  // process being restarted.
  if (result == 0) {
    logError(QStringLiteral("mnuCompaction_Click"), 0,
             QStringLiteral("データベース最適化に失敗したため終了します。"));
    return CommandOutcome::EndProgram;
  }
  RestartResidentProcess(QStringLiteral("mnuCompaction_Click"));
  return CommandOutcome::Done;
}

void MenuCommands::mnuBackup_Click() {
  const BusyGuard busy(QStringLiteral("mnuBackup_Click"));
  if (refusedWhileBusy(busy, m_host, QStringLiteral("mnuBackup_Click"))) return;
  StopResidentProcess();
  int r = 0;
  // The resident process is restarted whatever operation 15 wrote into `r`.
  m_services.op15(r);
  RestartResidentProcess(QStringLiteral("mnuBackup_Click"));
}

void MenuCommands::mnuCheckUmaToday_Click() {
  // The prefix and the date are copied into locals because operations 7 and 9 take their arguments
  // by reference.
  QString prefix = m_host.tablePrefix();
  m_services.op7(prefix);
  QString day = m_host.currentDate();
  m_services.op9(day);
  int r = 0;
  m_services.op5(r);
}

void MenuCommands::mnuCheckUmaAll_Click() {
  int r = 0;
  m_services.op6(r);
}

void MenuCommands::mnuHelp_Click() {
  const QString procedure = QStringLiteral("mnuHelp_Click");
  const QString path = appState().ProgramDir + kHelpDocument;
  if (!QFileInfo(path).isFile()) {
    logError(procedure, kFileNotFound, QStringLiteral("ファイルが見つかりません。(") + path + QLatin1Char(')'));
    showMessage(QStringLiteral("ヘルプ「") + kHelpDocument + QStringLiteral("」が見つかりません。\n") +
                    QStringLiteral("インストールフォルダ（") + appState().ProgramDir +
                    QStringLiteral("）にありません。"),
                MsgIcon::Warning);
    return;
  }
  // When no openDocument hook is set, nothing is opened and no message is shown. Only a hook that
  // returns false leads to the log entry and the warning.
  if (m_hooks.openDocument && !m_hooks.openDocument(path)) {
    logError(procedure, 0, QStringLiteral("ヘルプを開けませんでした。(") + path + QLatin1Char(')'));
    showMessage(QStringLiteral("ヘルプ「") + kHelpDocument + QStringLiteral("」を開けませんでした。\n") + path +
                    QStringLiteral("\nHTMLファイルを開くブラウザが見つかりません。\nブラウザをインストールするか、"
                                   "このファイルを直接開いて下さい。"),
                MsgIcon::Warning);
  }
}

QString MenuCommands::aboutText() {
  const ProgramVersion v;
  // The version numbers come from a default-built ProgramVersion. Numbers 1, 2 and 3 give the
  // title followed by a new line and "Version 1.2.3".
  return kAppTitle + QStringLiteral("\nVersion %1.%2.%3").arg(v.major).arg(v.minor).arg(v.revision);
}

void MenuCommands::mnuAbout_Click() {
  showMessage(aboutText(), MsgIcon::Information, MsgButtons::Ok, 0,
              QStringLiteral("バージョン情報 - ") + kAppTitle);
}

// Does nothing when the hook is empty, so commands run without a window, as in tests.
void MenuCommands::setBusy(bool busy) {
  if (m_hooks.setBusy) m_hooks.setBusy(busy);
}

}  // namespace rv
