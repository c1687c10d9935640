// The minute tick of the automatic acquisition.
#include "acquisition/AutoAcquisition.h"

#include "deviation/DayFavourites.h"
#include "deviation/HensaMenuCommands.h"
#include "jet/DateConvert.h"
#include "platform/AppState.h"
#include "platform/BusyGuard.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Process.h"
#include "platform/Prompter.h"
#include "platform/UserSettings.h"
#include "settings/AppSettings.h"
#include "suite/DeruzCommands.h"
#include "suite/ResidentProcess.h"

#include <utility>

namespace rv {

namespace {

const QString kTimer = QStringLiteral("timAuto_Timer");
const QString kGetTyokuzen = QStringLiteral("GetTyokuzen");
const QString kGetSeiseki = QStringLiteral("GetSeiseki");
constexpr int kTypeMismatch = 13;
// What panel 1 says when the resident process could not be started again
// after the midnight restart and its retries.
const QString kResidentDownText =
    QStringLiteral("常駐プロセス（ZUVeru.exe）を再起動できませんでした。詳しくはログを参照してください。");

// The main window was asked to close: no work that runs a program begins.
bool ending() { return appState().ProgramEnding; }

// True when `busy` holds the mark, and the fetch runs now: `deferred` is
// cleared. Otherwise `day` is kept in `deferred` for a later tick (not
// while the program is ending: then nothing is kept).
bool runsNow(const BusyGuard& busy, const QString& procedure, QDate day, QDate& deferred) {
  if (busy) {
    deferred = QDate();
    return true;
  }
  if (ending()) {
    deferred = QDate();
    return false;
  }
  logProgress(procedure, QStringLiteral("処理中のコマンドの終了後に取得します (") + BusyGuard::runningCommand() +
                             QLatin1Char(')'));
  deferred = day;
  return false;
}

}  // namespace

AutoAcquisition::AutoAcquisition() = default;

AutoAcquisition::~AutoAcquisition() { saveMarker(); }

void AutoAcquisition::saveMarker() {
  if (!m_markerLoaded || m_marker == m_storedMarker) return;
  SaveSetting(kMinuteMarkerSection, kMinuteMarkerKey, m_marker);
  m_storedMarker = m_marker;
}

void AutoAcquisition::timAuto_Timer() {
  const QDateTime now = clock().now();
  if (!m_markerLoaded) {
    m_marker = m_storedMarker = GetSetting(kMinuteMarkerSection, kMinuteMarkerKey);
    m_markerLoaded = true;
  }
  if (ending()) return;
  const MinuteBacklog work =
      minuteText(now.time()) == m_marker
          ? MinuteBacklog{}
          : minutesToWork(m_marker, now, m_markerFromThisRun ? MarkerOrigin::ThisRun : MarkerOrigin::EarlierRun,
                          kMaxCatchUpMinutes, m_markerAt);
  if (work.clockMovedBack)
    logProgress(kTimer, QStringLiteral("時計が戻されました (%1 → %2)。%2 から処理します")
                            .arg(m_markerAt.toString(QStringLiteral("yyyy/MM/dd HH:mm")),
                                 now.toString(QStringLiteral("yyyy/MM/dd HH:mm"))));
  // Not an error: after a pause of the program (or a very long run) the
  // oldest missed minutes are simply left out.
  if (work.givenUp > 0)
    logProgress(kTimer, QStringLiteral("自動取得の時刻 %1〜%2 (%3分) は処理しませんでした")
                            .arg(minuteText(work.firstGivenUp.time()), minuteText(work.lastGivenUp.time()))
                            .arg(work.givenUp));
  const bool deferredDue = m_deferred.any() && !BusyGuard::busy();
  if (work.minutes.isEmpty() && !deferredDue) return;

  QString kept = m_hooks.statusText ? m_hooks.statusText() : QString();
  setStatus(kAutoAcquisitionStatus);
  m_tyokuzenDone = m_seisekiDone = false;
  for (const QDateTime& minute : work.minutes) {
    // A close of the window waits for the running work; later minutes
    // are the next run's.
    if (ending()) break;
    const bool didWork = workMinute(minute);
    // After each minute's work: a minute is never worked twice, and one
    // whose work was cut short is the next tick's.
    storeMarker(minute, didWork);
  }
  if (m_deferred.any() && !BusyGuard::busy() && !ending()) runDeferred();
  if (!m_panelNote.isEmpty()) kept = std::exchange(m_panelNote, QString());
  setStatus(kept);
}

void AutoAcquisition::storeMarker(const QDateTime& minute, bool didWork) {
  m_marker = minuteText(minute.time());
  m_markerAt = minute;
  m_markerFromThisRun = true;
  if (didWork || !m_storedAt.isValid() || m_storedAt.secsTo(minute) >= 60LL * kMarkerSaveMinutes ||
      m_storedAt.secsTo(minute) < 0) {
    saveMarker();
    m_storedAt = minute;
  }
}

bool AutoAcquisition::workMinute(const QDateTime& minute) {
  bool did = false;
  if (minute.time() == QTime(0, 0))
    did = midnightRestart();
  else if (m_residentRetries > 0)
    did = retryResidentStart();
  did = m_odds.GetOdds(minute, m_races) != 0 || did;
  did = GetTyokuzen(minute) || did;
  did = GetSeiseki(minute) || did;
  m_races.close();
  if (isGetDataMinute(minute.time(), settings().GetDataTime)) {
    startAccountBook();
    did = true;
  }
  return did;
}

bool AutoAcquisition::midnightRestart() {
  const BusyGuard busy(kTimer);
  if (!busy) {
    m_deferred.midnight = true;
    return true;
  }
  m_deferred.midnight = false;
  m_residentRetries = 0;
  StopResidentProcess();
  if (ending()) return true;
  if (m_hooks.adjustClock) m_hooks.adjustClock();
  if (!RestartResidentProcess(kTimer)) {
    // Tried again in each of the next minutes, a bounded number of times.
    m_residentRetries = 1;
    logError(kTimer, 0, QStringLiteral("常駐プロセスを再起動できません。次の分から再試行します"));
  }
  return true;
}

bool AutoAcquisition::retryResidentStart() {
  // A command that holds the mark stopped the resident process itself and
  // starts it when it ends.
  if (BusyGuard::busy() || ending()) return false;
  if (RestartResidentProcess(kTimer)) {
    logProgress(kTimer, QStringLiteral("常駐プロセスを再起動しました (再試行 %1 回目)").arg(m_residentRetries));
    m_residentRetries = 0;
    return true;
  }
  logError(kTimer, 0,
           QStringLiteral("常駐プロセスを再起動できません (再試行 %1/%2 回目)")
               .arg(m_residentRetries)
               .arg(kResidentRestartRetries));
  if (m_residentRetries >= kResidentRestartRetries) {
    m_residentRetries = 0;
    m_panelNote = kResidentDownText;
  } else {
    ++m_residentRetries;
  }
  return true;
}

bool AutoAcquisition::raceAtTarget(const QDateTime& minute, AutoBranch branch, const QString& procedure,
                                   QString& reported) {
  const BranchSetting s = branchSetting(settings(), branch);
  if (!s.on) return false;
  const std::optional<QString> target = targetPostTime(branch, minute.time(), s.interval);
  if (!target) {
    if (reported != s.interval) {
      reported = s.interval;
      logError(procedure, kTypeMismatch,
               intervalKey(branch) + QStringLiteral(" : ") + s.interval +
                   QStringLiteral(" は分の値として読めません (0〜59)"));
    }
    return false;
  }
  reported.clear();
  QStringList keys;
  if (!m_races.readRaceKeys(postedRaceQuery(jet::ymdText(minute.date()), *target), procedure, keys)) return false;
  return !keys.isEmpty();
}

bool AutoAcquisition::GetTyokuzen(const QDateTime& minute) {
  if (m_tyokuzenDone || !raceAtTarget(minute, AutoBranch::Tyokuzen, kGetTyokuzen, m_reportedTyokuzen))
    return false;
  m_races.close();  // the data manager writes what the handle reads
  fetchTyokuzen(minute.date());
  return true;
}

bool AutoAcquisition::GetSeiseki(const QDateTime& minute) {
  if (m_seisekiDone || !raceAtTarget(minute, AutoBranch::Seiseki, kGetSeiseki, m_reportedSeiseki))
    return false;
  m_races.close();
  fetchSeiseki(minute.date());
  return true;
}

void AutoAcquisition::fetchTyokuzen(QDate day) {
  const BusyGuard busy(kGetTyokuzen);
  if (!runsNow(busy, kGetTyokuzen, day, m_deferred.tyokuzenDay)) return;
  m_tyokuzenDone = true;
  DownloadVozaData(QStringLiteral("TYBR"), jet::ymdText(day));
  if (ending()) return;
  if (m_hooks.recalcAfterTyokuzen) {
    m_hooks.recalcAfterTyokuzen();
  } else {
    RecalcAfterAcquisition(QStringLiteral("TY"), StatusTexts::Silent, [] { RecalcDayFavourites(QString()); });
  }
}

void AutoAcquisition::fetchSeiseki(QDate day) {
  const BusyGuard busy(kGetSeiseki);
  if (!runsNow(busy, kGetSeiseki, day, m_deferred.seisekiDay)) return;
  m_seisekiDone = true;
  DownloadVozaData(QStringLiteral("SEC"), jet::ymdText(day));
  DownloadVozaData(QStringLiteral("HJC"), jet::ymdText(day));
}

void AutoAcquisition::runDeferred() {
  // Each step takes the busy guard itself; a command started in between
  // keeps the rest for a later tick.
  if (m_deferred.midnight) midnightRestart();
  if (m_deferred.tyokuzenDay.isValid()) fetchTyokuzen(m_deferred.tyokuzenDay);
  if (m_deferred.seisekiDay.isValid()) fetchSeiseki(m_deferred.seisekiDay);
}

void AutoAcquisition::startAccountBook() {
  bool startFailed = false;
  ShellIfNotRunning(quoteCommandWord(appState().InstallDir + QStringLiteral("RODidod.exe")) +
                        QStringLiteral(" /AUTO"),
                    kShowNormal, &startFailed);
  if (startFailed) logError(kTimer, 53, QStringLiteral("RODidod.exe /AUTO を起動できません"));
}

void AutoAcquisition::setStatus(const QString& text) {
  if (m_hooks.setStatusText) m_hooks.setStatusText(text);
  prompter().processEvents();
}

}  // namespace rv
