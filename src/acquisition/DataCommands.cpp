// The data commands of the main window, without widgets: the window is
// reached through MainWindowHost and the hooks, DeRuz through
// DownloadVozaData, times through the clock seam.
#include "acquisition/DataCommands.h"

#include "acquisition/RaceDays.h"
#include "db/DbAccess.h"
#include "deviation/DayFavourites.h"
#include "deviation/HensaMenuCommands.h"
#include "jet/DateConvert.h"
#include "jet/JetError.h"
#include "platform/AppState.h"
#include "platform/BusyGuard.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "settings/AppSettings.h"
#include "suite/ResidentProcess.h"

#include <QTime>

#include <type_traits>

namespace rv {

namespace {

// Progress texts of panel 1.
const QString kPackText = QStringLiteral("VOZAデータを取得しています。しばらくお待ちください。");
const QString kTyText = QStringLiteral("最新直前情報を取得しています。しばらくお待ちください。");
const QString kHjText = QStringLiteral("払戻情報データを取得しています。しばらくお待ちください。");
const QString kSeText = QStringLiteral("成績データを取得しています。しばらくお待ちください。");
const QString kSkText = QStringLiteral("成績拡張データを取得しています。しばらくお待ちください。");
const QString kOvText = QStringLiteral("基準オッズ３連単データを取得しています。しばらくお待ちください。");
// What panel 1 says when the favourites could not be recomputed on request.
const QString kFavouritesFailedText =
    QStringLiteral("「お気に入り」の再計算に失敗しました。詳しくはログを参照してください。");

// What panel 1 says when a command has ended: what it did (or that there
// was nothing to do) and when, so the user sees that it ran.
QString doneText(const QString& what) { return commandDoneText(what); }
QString fetchedText(const QString& data) { return doneText(data + QStringLiteral("を取得しました")); }
QString noRaceDayText(const QString& data) {
  return doneText(data + QStringLiteral("：取得の対象となるレースがありません"));
}

// After 17:00 the pack command also fetches tomorrow's pack.
const QTime kTomorrowFrom(17, 0);

QString today() { return jet::ymdText(clock().now().date()); }

// Opens RV.mdb for a command; a failure is logged under `procedure`.
DbHandle openWorkingDatabase(const QString& procedure, bool& ok) {
  DbHandle db = DBOpn(settings().RvMdbPath, ok);
  if (!ok || !db) {
    ok = false;
    logError(procedure, jet::kObjectNotSet, QStringLiteral("データベースを開けません (") + settings().RvMdbPath + u')');
    return nullptr;
  }
  return db;
}

// Runs `read` on the working database, opened for it and closed after;
// `ok` is false after a failure, logged under `procedure`.
template <typename Read>
std::invoke_result_t<Read, jet::Database&> readWorkingDatabase(const QString& procedure, bool& ok, Read read) {
  DbHandle db = openWorkingDatabase(procedure, ok);
  if (!ok) return {};
  auto result = read(*db);
  db->close();
  return result;
}

// The days a per-day command asks for: today alone when today has races,
// else every race day. `todayHasRaces` tells which. `ok` false after a
// logged failure.
QStringList todayOrEveryRaceDay(const QString& procedure, DayListText text, bool& todayHasRaces, bool& ok) {
  todayHasRaces = false;
  const QString day = today();
  const QStringList days = readWorkingDatabase(procedure, ok, [&](jet::Database& db) {
    todayHasRaces = raceDayLoaded(db, day, procedure, ok);
    if (!ok) return QStringList();
    return todayHasRaces ? QStringList{day} : loadedRaceDays(db, text, procedure, ok);
  });
  return ok ? days : QStringList();
}

// The main window was asked to close: what is left of a command is not
// begun.
bool ending() { return appState().ProgramEnding; }

bool dayHasRaces(const QString& day, const QString& procedure, bool& ok) {
  return readWorkingDatabase(procedure, ok, [&](jet::Database& db) { return raceDayLoaded(db, day, procedure, ok); });
}

}  // namespace

DataCommands::DataCommands(MainWindowHost& host, DataCommandHooks hooks) : m_host(host), m_hooks(std::move(hooks)) {}

bool DataCommands::refused(const BusyGuard& busy, const QString& procedure) {
  if (busy) {
    if (m_batchDepth == 0) m_failures.clear();
    return false;
  }
  logBusyRefusal(procedure);
  // While the window waits to close, panel 1 keeps saying so.
  if (!ending()) m_host.setStatusText(kBusyRefusedText);
  return true;
}

void DataCommands::finish(const QString& done) {
  if (!m_failures.isEmpty()) {
    m_host.setStatusText(m_failures.text());
    return;
  }
  // Inside a batch the batch's end says what was done; while the window
  // waits to close, panel 1 keeps saying so.
  if (m_batchDepth == 0 && !done.isEmpty() && !ending()) m_host.setStatusText(done);
}

void DataCommands::beginBatch() {
  if (m_batchDepth++ == 0) m_failures.clear();
}

void DataCommands::endBatch() {
  if (m_batchDepth > 0) --m_batchDepth;
  if (m_batchDepth == 0) finish(fetchedText(QStringLiteral("VOZAデータ")));
}

void DataCommands::downloadEach(const QString& kind, const QStringList& days) {
  for (const QString& day : days) {
    if (ending()) return;
    m_failures.add(kind, day, DownloadVozaData(kind, day));
  }
}

int DataCommands::recalcFavourites(int* runners) {
  return m_hooks.recalcFavourites ? m_hooks.recalcFavourites() : RecalcDayFavourites(QString(), runners);
}

void DataCommands::GetVozaData(int dayOffset) {
  const QString day = jet::ymdText(clock().now().date().addDays(dayOffset));
  const BusyFrame frame(m_host, m_hooks.setBusy, kPackText);
  downloadEach(QStringLiteral("VOZA"), {day});
  if (ending()) return;
  m_host.SetCombo();
  // The refilled list stands on its newest day without having filled the
  // card; selecting it shows the races just brought in.
  if (const QString first = m_host.currentDateText(); !first.isEmpty())
    m_host.selectDate(QString(first).remove(u'/'));
  RecalcAfterAcquisition(QStringLiteral("ALL"), StatusTexts::Shown, [this] { recalcFavourites(); });
}

void DataCommands::mnuPack_Click() {
  const QString procedure = QStringLiteral("mnuPack_Click");
  const BusyGuard busy(procedure);
  if (refused(busy, procedure)) return;
  bool ok = false;
  bool fetched = false;
  if (!dayHasRaces(today(), procedure, ok) && ok) {
    StopResidentProcess();
    GetVozaData(0);
    if (ending()) return;
    if (m_hooks.clockCommand) m_hooks.clockCommand();
    RestartResidentProcess(procedure);
    fetched = true;
  }
  if (!ok || ending()) return finish(QString());

  const QDateTime now = clock().now();
  if (now.time() > kTomorrowFrom) {
    const QString tomorrow = jet::ymdText(now.date().addDays(1));
    if (!dayHasRaces(tomorrow, procedure, ok) && ok) {
      StopResidentProcess();
      GetVozaData(1);
      RestartResidentProcess(procedure);
      fetched = true;
    }
  }
  if (!ok) return finish(QString());
  const QString pack = QStringLiteral("VOZAデータパック");
  finish(fetched ? fetchedText(pack)
                 : doneText(pack + (now.time() > kTomorrowFrom ? QStringLiteral("：本日分・明日分とも取得済みです")
                                                                : QStringLiteral("：本日分は取得済みです"))));
}

void DataCommands::mnuCY_Click() {
  const QString procedure = QStringLiteral("mnuCY_Click");
  const BusyGuard busy(procedure);
  if (refused(busy, procedure)) return;
  bool ok = false;
  const QStringList days = readWorkingDatabase(
      procedure, ok, [&](jet::Database& db) { return daysWithoutTrainingAnalysis(db, procedure, ok); });
  if (ok && !days.isEmpty()) {
    // No progress text of its own, but the window is busy while DeRuz runs
    // so that nothing else is started meanwhile.
    const BusyFrame frame(m_host, m_hooks.setBusy, QString());
    downloadEach(QStringLiteral("CYA"), days);
  }
  const QString training = QStringLiteral("調教分析データ");
  if (!ok) return finish(QString());
  finish(days.isEmpty() ? doneText(training + QStringLiteral("：取得が必要な日はありません")) : fetchedText(training));
}

void DataCommands::mnuTY_Click() {
  const QString procedure = QStringLiteral("mnuTY_Click");
  const BusyGuard busy(procedure);
  if (refused(busy, procedure)) return;
  QString done;
  {
    const BusyFrame frame(m_host, m_hooks.setBusy, kTyText);
    bool ok = false;
    bool todayHasRaces = false;
    const QStringList days = todayOrEveryRaceDay(procedure, DayListText::Plain, todayHasRaces, ok);
    if (ok) {
      const QString kind = todayHasRaces ? QStringLiteral("TYBR") : QStringLiteral("TYB");
      downloadEach(kind, days);
      if (!ending()) RecalcAfterAcquisition(QStringLiteral("TY"), StatusTexts::Shown, [this] { recalcFavourites(); });
      const QString data = deruzKindName(QStringLiteral("TYB"));
      done = days.isEmpty() ? noRaceDayText(data) : fetchedText(data);
    }
  }
  finish(done);
}

void DataCommands::todayOrEveryDay(const QString& procedure, const QString& kind, const QString& message,
                                   bool twoBlanks) {
  const BusyGuard busy(procedure);
  if (refused(busy, procedure)) return;
  QString done;
  {
    const BusyFrame frame(m_host, m_hooks.setBusy, message);
    bool ok = false;
    bool todayHasRaces = false;
    const QStringList days = todayOrEveryRaceDay(
        procedure, twoBlanks ? DayListText::TwoBlanks : DayListText::Plain, todayHasRaces, ok);
    downloadEach(kind, days);
    if (ok) done = days.isEmpty() ? noRaceDayText(deruzKindName(kind)) : fetchedText(deruzKindName(kind));
  }
  finish(done);
}

void DataCommands::mnuHJ_Click() {
  todayOrEveryDay(QStringLiteral("mnuHJ_Click"), QStringLiteral("HJC"), kHjText, false);
}

void DataCommands::mnuSe_Click() {
  todayOrEveryDay(QStringLiteral("mnuSe_Click"), QStringLiteral("SEC"), kSeText, false);
}

void DataCommands::mnuSK_Click() {
  todayOrEveryDay(QStringLiteral("mnuSK_Click"), QStringLiteral("SKB"), kSkText, true);
}

void DataCommands::mnuOv_Click() {
  const QString procedure = QStringLiteral("mnuOv_Click");
  const BusyGuard busy(procedure);
  if (refused(busy, procedure)) return;
  QString done;
  {
    const BusyFrame frame(m_host, m_hooks.setBusy, kOvText);
    bool ok = false;
    const QStringList days = readWorkingDatabase(
        procedure, ok, [&](jet::Database& db) { return loadedRaceDays(db, DayListText::Plain, procedure, ok); });
    downloadEach(QStringLiteral("OV"), days);
    const QString data = deruzKindName(QStringLiteral("OV"));
    if (ok) done = days.isEmpty() ? noRaceDayText(data) : fetchedText(data);
  }
  finish(done);
}

void DataCommands::mnuReFebo_Click() {
  const QString procedure = QStringLiteral("mnuReFebo_Click");
  const BusyGuard busy(procedure);
  if (refused(busy, procedure)) return;
  int runners = -1;
  if (recalcFavourites(&runners) != 0) {
    m_host.setStatusText(kFavouritesFailedText);
    return;
  }
  m_host.setStatusText(runners >= 0 ? doneText(QStringLiteral("「お気に入り」%1頭を再計算しました").arg(runners))
                                    : doneText(QStringLiteral("「お気に入り」を再計算しました")));
}

}  // namespace rv
