// The minute tick of the automatic acquisition.
#include "acquisition/AutoAcquisition.h"

#include "deviation/DayFavourites.h"
#include "deviation/HensaMenuCommands.h"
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

namespace rv {

namespace {

const QString kTimer = QStringLiteral("timAuto_Timer");
const QString kGetTyokuzen = QStringLiteral("GetTyokuzen");
const QString kGetSeiseki = QStringLiteral("GetSeiseki");
constexpr int kTypeMismatch = 13;

QString ymd(const QDate& day) { return day.toString(QStringLiteral("yyyyMMdd")); }

}  // namespace

AutoAcquisition::AutoAcquisition() = default;

void AutoAcquisition::timAuto_Timer() {
  const QDateTime now = clock().now();
  const QString nowText = minuteText(now.time());
  if (nowText == m_doneMinute) {
    if (m_deferred.any() && !BusyGuard::busy()) {
      const QString kept = m_hooks.statusText ? m_hooks.statusText() : QString();
      setStatus(kAutoAcquisitionStatus);
      runDeferred();
      setStatus(kept);
    }
    return;
  }
  const MinuteBacklog work = minutesToWork(GetSetting(kMinuteMarkerSection, kMinuteMarkerKey), now);
  if (work.givenUp > 0)
    logError(kTimer, 0,
             QStringLiteral("自動取得の時刻 %1〜%2 (%3分) は処理しませんでした")
                 .arg(minuteText(work.firstGivenUp.time()), minuteText(work.lastGivenUp.time()))
                 .arg(work.givenUp));
  if (work.minutes.isEmpty()) {
    // Nothing new; what was kept for later waits for the next tick.
    m_doneMinute = nowText;
    return;
  }

  const QString kept = m_hooks.statusText ? m_hooks.statusText() : QString();
  setStatus(kAutoAcquisitionStatus);
  m_tyokuzenDone = m_seisekiDone = false;
  for (const QDateTime& minute : work.minutes) {
    workMinute(minute);
    // Stored after each minute's work: a minute is never worked twice, and
    // one whose work was cut short is the next tick's.
    SaveSetting(kMinuteMarkerSection, kMinuteMarkerKey, minuteText(minute.time()));
  }
  if (m_deferred.any() && !BusyGuard::busy()) runDeferred();
  setStatus(kept);
  m_doneMinute = nowText;
}

void AutoAcquisition::workMinute(const QDateTime& minute) {
  if (minute.time() == QTime(0, 0)) midnightRestart();
  m_odds.GetOdds(minute);
  GetTyokuzen(minute);
  GetSeiseki(minute);
  if (isGetDataMinute(minute.time(), settings().GetDataTime)) startAccountBook();
}

void AutoAcquisition::midnightRestart() {
  const BusyGuard busy(kTimer);
  if (!busy) {
    m_deferred.midnight = true;
    return;
  }
  m_deferred.midnight = false;
  StopResidentProcess();
  if (m_hooks.adjustClock) m_hooks.adjustClock();
  if (const jet::Error err = StartResidentProcess()) logError(kTimer, err.number, err.text);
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
  if (!readRaceKeys(postedRaceQuery(ymd(minute.date()), *target), procedure, keys)) return false;
  return !keys.isEmpty();
}

void AutoAcquisition::GetTyokuzen(const QDateTime& minute) {
  if (m_tyokuzenDone) return;
  if (raceAtTarget(minute, AutoBranch::Tyokuzen, kGetTyokuzen, m_reportedTyokuzen)) fetchTyokuzen(minute.date());
}

void AutoAcquisition::GetSeiseki(const QDateTime& minute) {
  if (m_seisekiDone) return;
  if (raceAtTarget(minute, AutoBranch::Seiseki, kGetSeiseki, m_reportedSeiseki)) fetchSeiseki(minute.date());
}

void AutoAcquisition::fetchTyokuzen(QDate day) {
  const BusyGuard busy(kGetTyokuzen);
  if (!busy) {
    logProgress(kGetTyokuzen, QStringLiteral("処理中のコマンドの終了後に取得します (") +
                                  BusyGuard::runningCommand() + QLatin1Char(')'));
    m_deferred.tyokuzenDay = day;
    return;
  }
  m_deferred.tyokuzenDay = QDate();
  m_tyokuzenDone = true;
  DownloadVozaData(QStringLiteral("TYBR"), ymd(day));
  if (m_hooks.recalcAfterTyokuzen) {
    m_hooks.recalcAfterTyokuzen();
  } else {
    RecalcAfterAcquisition(QStringLiteral("TY"), StatusTexts::Silent, [] { RecalcDayFavourites(QString()); });
  }
}

void AutoAcquisition::fetchSeiseki(QDate day) {
  const BusyGuard busy(kGetSeiseki);
  if (!busy) {
    logProgress(kGetSeiseki, QStringLiteral("処理中のコマンドの終了後に取得します (") +
                                 BusyGuard::runningCommand() + QLatin1Char(')'));
    m_deferred.seisekiDay = day;
    return;
  }
  m_deferred.seisekiDay = QDate();
  m_seisekiDone = true;
  DownloadVozaData(QStringLiteral("SEC"), ymd(day));
  DownloadVozaData(QStringLiteral("HJC"), ymd(day));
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
