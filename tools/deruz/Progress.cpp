// Progress of the demo data's creation (see Progress.h).
#include "Progress.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace deruz {

namespace {

// Every hook ignores its arguments. Work can therefore report its steps the same way whether or
// not anything is shown.
class SilentProgress : public ProgressSink {
 public:
  void begin(const ProgressJob&, int) override {}
  void advance(int, const ProgressStep&) override {}
  void end(bool, const std::string&) override {}
};

// Turns an eight-character yyyymmdd into yyyy/mm/dd, so "20230916" becomes "2023/09/16". A text of
// any other length, including an empty one, comes back unchanged.
std::string slashed(const std::string& ymd) {
  return ymd.size() == 8 ? ymd.substr(0, 4) + '/' + ymd.substr(4, 2) + '/' + ymd.substr(6, 2) : ymd;
}

// Function-local statics are built on first use, so reportError and lastReportedError share one
// mutex and one text without a global constructor.
std::mutex& errorMutex() {
  static std::mutex m;
  return m;
}

std::string& errorText() {
  static std::string text;
  return text;
}

}  // namespace

// Code tables, the past weeks, their indexes, the current week, the horse
// master and the previous runs.
int progressStepCount(int pastWeeks) { return pastWeeks + 5; }

// Only PastWeek reads `week`. A Kind value outside the enumerators falls out of the switch and
// gets an empty text.
std::string stepTextEnglish(const ProgressStep& step) {
  switch (step.kind) {
    case ProgressStep::Kind::CodeTables: return "code tables (voza_code.mdb)";
    case ProgressStep::Kind::PastWeek: return "past races, week of " + slashed(step.week) + " (voza_data.mdb)";
    case ProgressStep::Kind::PastIndexes: return "indexes of the past races (voza_data.mdb)";
    case ProgressStep::Kind::CurrentWeek: return "this week's races (voza_this.mdb)";
    case ProgressStep::Kind::HorseMaster: return "horse master (voza_this.mdb)";
    case ProgressStep::Kind::PreviousRuns: return "previous runs of this week's runners (voza_this.mdb)";
  }
  return {};
}

// Gives the same cases as stepTextEnglish, with the same empty result for an unknown Kind.
std::string stepTextJapanese(const ProgressStep& step) {
  switch (step.kind) {
    case ProgressStep::Kind::CodeTables: return "コードデータを作成しています（voza_code.mdb）";
    case ProgressStep::Kind::PastWeek:
      return "過去のレースを作成しています（" + slashed(step.week) + "の週、voza_data.mdb）";
    case ProgressStep::Kind::PastIndexes: return "過去のレースの索引を作成しています（voza_data.mdb）";
    case ProgressStep::Kind::CurrentWeek: return "今週のレースを作成しています（voza_this.mdb）";
    case ProgressStep::Kind::HorseMaster: return "競走馬データを作成しています（voza_this.mdb）";
    case ProgressStep::Kind::PreviousRuns: return "前走データを作成しています（voza_this.mdb）";
  }
  return {};
}

// One static instance serves every caller. The returned reference stays valid for the whole run.
ProgressSink& silentProgress() {
  static SilentProgress sink;
  return sink;
}

// Non-positive totals or counts give 0, and counts at or past the total give 100. Otherwise the
// count is widened before multiplying so done*100 cannot overflow an int, and the result is
// truncated: 3 of 7 gives 300/7 = 42.
int progressPercent(int done, int total) {
  if (total <= 0 || done <= 0) return 0;
  if (done >= total) return 100;
  return static_cast<int>(static_cast<long long>(done) * 100 / total);
}

// The total is kept for advance, because advance receives only the finished count.
void LineProgress::begin(const ProgressJob& job, int total) {
  m_total = total;
  std::fprintf(m_out, "DeRuz: creating demo data (this week and %d past year%s) in %s\n", job.years,
               job.years == 1 ? "" : "s", job.folder.c_str());
  // Flushing after each line makes progress appear at once even when `out` is a pipe or file with
  // full buffering.
  std::fflush(m_out);
}

// `done` counts steps finished before `step` starts, so the first step prints 0% and the last
// never prints 100%; end prints that.
void LineProgress::advance(int done, const ProgressStep& step) {
  std::fprintf(m_out, "DeRuz: [%3d%%] %s\n", progressPercent(done, m_total), stepTextEnglish(step).c_str());
  std::fflush(m_out);
}

// On failure the given error text is printed as is; an empty one leaves nothing after "failed: ".
void LineProgress::end(bool ok, const std::string& error) {
  if (ok) std::fprintf(m_out, "DeRuz: [100%%] done\n");
  else std::fprintf(m_out, "DeRuz: failed: %s\n", error.c_str());
  std::fflush(m_out);
}

// Only an exact "lines", "window" or "none" decides the mode. Any other non-empty value, like an
// unset or empty one, falls through to detection. Example: input is a pipe, there is no display,
// and output is a terminal, which gives Lines.
ProgressMode chooseProgressMode(const char* override, bool inputIsTerminal, bool outputIsTerminal,
                                bool displayAvailable) {
  if (override && *override) {
    if (std::strcmp(override, "lines") == 0) return ProgressMode::Lines;
    if (std::strcmp(override, "window") == 0) return ProgressMode::Window;
    if (std::strcmp(override, "none") == 0) return ProgressMode::Silent;
  }
  // A program that starts the data manager gives it a pipe for input (and
  // often its own terminal for output): it is not typed at a terminal.
  if (inputIsTerminal) return ProgressMode::Lines;
  // Input is not a terminal here, so a started program with a display gets a window.
  if (displayAvailable) return ProgressMode::Window;
  // With no display, terminal output alone still earns progress lines; otherwise nothing is shown.
  return outputIsTerminal ? ProgressMode::Lines : ProgressMode::Silent;
}

// A variable that is set but empty counts as no display.
bool displayAvailable() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

// The message is printed before the lock is taken. The kept text is replaced under the lock, so
// only the latest report survives.
void reportError(const std::string& text) {
  std::fprintf(stderr, "DeRuz: %s\n", text.c_str());
  std::lock_guard<std::mutex> lock(errorMutex());
  errorText() = text;
}

// Returns a copy taken under the lock, so a concurrent reportError cannot change the text while it
// is read.
std::string lastReportedError() {
  std::lock_guard<std::mutex> lock(errorMutex());
  return errorText();
}

}  // namespace deruz
