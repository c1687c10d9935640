// The main window's menu and toolbar commands: one dispatch table from
// control name to handler, and the handlers themselves.
#include "mainscreen/MenuCommands.h"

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

QString procedureOf(const QString& command) { return command + QStringLiteral("_Click"); }

constexpr int kFileNotFound = 53;

// True when `busy` could not take the mark: another long command runs (its
// waits let window events, and so this command, through). Panel 1 says so.
bool refusedWhileBusy(const BusyGuard& busy, MainWindowHost& host, const QString& procedure) {
  if (busy) return false;
  logProgress(procedure, QStringLiteral("処理中のため実行しません (") + BusyGuard::runningCommand() + QLatin1Char(')'));
  host.setStatusText(kBusyRefusedText);
  return true;
}

}  // namespace

const QStringList& pendingMenuCommands() {
  static const QStringList commands{
      QStringLiteral("mnuPack"),     QStringLiteral("mnuCY"),          QStringLiteral("mnuTY"),
      QStringLiteral("mnuHJ"),       QStringLiteral("mnuSe"),          QStringLiteral("mnuSK"),
      QStringLiteral("mnuOv"),       QStringLiteral("mnuReFebo"),      QStringLiteral("mnuGetHJ"),
      QStringLiteral("mnuExitProcess"), QStringLiteral("mnuOption"),   QStringLiteral("mnuEditCheck"),
      QStringLiteral("mnuClipCopy")};
  return commands;
}

MenuCommands::MenuCommands(MainWindowHost& host, SharedServicesApi& services)
    : m_host(host), m_services(services) {}

CommandOutcome MenuCommands::runMenuCommand(const QString& name) {
  if (pendingMenuCommands().contains(name)) return runPending(name);
  if (name == QLatin1String("mnuTodayAna")) {
    mnuTodayAna_Click();
  } else if (const QString program = suiteProgramOf(name); !program.isEmpty()) {
    startSuiteProgram(program, procedureOf(name));
  } else if (name == QLatin1String("mnuQuit")) {
    m_host.closeWindow();
  } else if (name == QLatin1String("mnuDEruz")) {
    mnuDEruz_Click();
  } else if (name == QLatin1String("mnuCheckUmaToday")) {
    mnuCheckUmaToday_Click();
  } else if (name == QLatin1String("mnuCheckUmaAll")) {
    mnuCheckUmaAll_Click();
  } else if (name == QLatin1String("mnuRaceName")) {
    int r = 0;
    m_services.op18(r);
  } else if (name == QLatin1String("mnuUmeName")) {
    int r = 0;
    m_services.op17(r);
  } else if (name == QLatin1String("mnuFindMenu")) {
    int r = 0;
    m_services.op14(r);
  } else if (name == QLatin1String("mnuClock")) {
    mnuClock_Click();
  } else if (name == QLatin1String("mnuReplace")) {
    m_host.ViewData();
  } else if (name == QLatin1String("mnuDefault")) {
    m_host.restoreDefaultSize();
  } else if (name == QLatin1String("mnuHensa")) {
    mnuHensa_Click();
  } else if (name == QLatin1String("mnuHensaKako")) {
    if (rv::mnuHensaKako_Click() == HensaCommandOutcome::EndProgram) return CommandOutcome::EndProgram;
  } else if (name == QLatin1String("mnuCompaction")) {
    return mnuCompaction_Click();
  } else if (name == QLatin1String("mnuBackup")) {
    mnuBackup_Click();
  } else if (name == QLatin1String("mnuHelp")) {
    mnuHelp_Click();
  } else if (name == QLatin1String("mnuAbout")) {
    mnuAbout_Click();
  }
  return CommandOutcome::Done;
}

CommandOutcome MenuCommands::runToolbarButton(const QString& key) {
  if (key == QLatin1String("tlbVOZA")) {
    for (const QString& command : kVozaButtonCommands)
      if (runPending(command) == CommandOutcome::EndProgram) return CommandOutcome::EndProgram;
  } else if (key == QLatin1String("tlbCheckRace")) {
    m_host.ViewData();
  } else if (key == QLatin1String("tlbTodayAna")) {
    todayAnalysis(QStringLiteral("tlbMain_ButtonClick"));
  } else if (key == QLatin1String("tlbQuit")) {
    m_host.closeWindow();
  }
  return CommandOutcome::Done;
}

CommandOutcome MenuCommands::runToolbarMenu(const QString& key) {
  int r = 0;
  if (key == QLatin1String("bmnuRaceName"))
    m_services.op18(r);
  else if (key == QLatin1String("bmnuUmaName"))
    m_services.op17(r);
  return CommandOutcome::Done;
}

void MenuCommands::mnuClock_Click() {
  m_services.op2();
  prompter().processEvents();
  m_services.op1();
}

void MenuCommands::mnuTodayAna_Click() { todayAnalysis(QStringLiteral("mnuTodayAna_Click")); }

void MenuCommands::todayAnalysis(const QString& procedure) {
  SaveAppSetting(QStringLiteral("RVToday"), QStringLiteral("Today"), QStringLiteral("Date"),
                 m_host.currentDateText());
  startSuiteProgram(suiteProgramOf(QStringLiteral("mnuTodayAna")), procedure);
}

void MenuCommands::mnuDEruz_Click() {
  const QString procedure = QStringLiteral("mnuDEruz_Click");
  const BusyGuard busy(procedure);
  if (refusedWhileBusy(busy, m_host, procedure)) return;
  setBusy(true);
  StopResidentProcess();
  ExecDEruz(DeruzWait::UntilEnded);
  restartResidentProcess(procedure);
  mnuClock_Click();
  m_host.SetCombo();
  // The refilled list stands on its first entry (the newest day) without
  // having filled the card: selecting it shows that day's races, which the
  // data manager may just have brought in.
  if (const QString first = m_host.currentDateText(); !first.isEmpty())
    m_host.selectDate(QString(first).remove(u'/'));
  RecalcAfterAcquisition(QStringLiteral("ALL"), StatusTexts::Shown, m_hooks.recalcFavourites);
  m_host.bringToFront();
  setBusy(false);
  m_host.setStatusText(QString());
}

CommandOutcome MenuCommands::mnuCompaction_Click() {
  const BusyGuard busy(QStringLiteral("mnuCompaction_Click"));
  if (refusedWhileBusy(busy, m_host, QStringLiteral("mnuCompaction_Click"))) return CommandOutcome::Done;
  StopResidentProcess();
  int result = 0;
  m_services.op4(result);
  if (result == 0) {
    logError(QStringLiteral("mnuCompaction_Click"), 0,
             QStringLiteral("データベース最適化に失敗したため終了します。"));
    return CommandOutcome::EndProgram;
  }
  restartResidentProcess(QStringLiteral("mnuCompaction_Click"));
  return CommandOutcome::Done;
}

void MenuCommands::mnuBackup_Click() {
  const BusyGuard busy(QStringLiteral("mnuBackup_Click"));
  if (refusedWhileBusy(busy, m_host, QStringLiteral("mnuBackup_Click"))) return;
  StopResidentProcess();
  int r = 0;
  m_services.op15(r);
  restartResidentProcess(QStringLiteral("mnuBackup_Click"));
}

void MenuCommands::mnuCheckUmaToday_Click() {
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
  const QString path = appState().InstallDir + kHelpDocument;
  if (!QFileInfo(path).isFile()) {
    logError(procedure, kFileNotFound, QStringLiteral("ファイルが見つかりません。(") + path + QLatin1Char(')'));
    showMessage(QStringLiteral("ヘルプ「") + kHelpDocument + QStringLiteral("」が見つかりません。\n") +
                    QStringLiteral("インストールフォルダ（") + appState().InstallDir +
                    QStringLiteral("）にありません。"),
                MsgIcon::Warning);
    return;
  }
  if (m_hooks.openDocument && !m_hooks.openDocument(path))
    logError(procedure, 0, QStringLiteral("ヘルプを開けませんでした。(") + path + QLatin1Char(')'));
}

QString MenuCommands::aboutText() {
  const ProgramVersion v;
  return kAppTitle + QStringLiteral("\nVersion %1.%2.%3").arg(v.major).arg(v.minor).arg(v.revision);
}

void MenuCommands::mnuAbout_Click() {
  showMessage(aboutText(), MsgIcon::Information, MsgButtons::Ok, 0,
              QStringLiteral("バージョン情報 - ") + kAppTitle);
}

CommandOutcome MenuCommands::runPending(const QString& command) {
  if (m_hooks.pendingCommand) return m_hooks.pendingCommand(command);
  logProgress(procedureOf(command), QStringLiteral("このコマンドはまだ使用できません。"));
  return CommandOutcome::Done;
}

void MenuCommands::restartResidentProcess(const QString& procedure) {
  if (const jet::Error err = StartResidentProcess()) logError(procedure, err.number, err.text);
}

void MenuCommands::setBusy(bool busy) {
  if (m_hooks.setBusy) m_hooks.setBusy(busy);
}

}  // namespace rv
