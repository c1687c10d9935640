// How the demo data manager tells what it is doing while it creates demo
// data (which takes half a minute for three years): the work reports its
// steps to a progress sink, and the sink shows them. Started from a
// terminal it prints progress lines; started by another program without a
// terminal but with a display, a small window of its own shows them
// (ui/ProgressWindow); without either it works silently. The steps and
// their texts need no widget, so they can be checked without one.
#pragma once

#include <cstdio>
#include <string>

namespace deruz {

// One step of the demo data's creation.
struct ProgressStep {
  enum class Kind {
    CodeTables,    // voza_code.mdb
    PastWeek,      // one stored week of voza_data.mdb; `week` is its Saturday
    PastIndexes,   // the indexes of the stored weeks
    CurrentWeek,   // this week's races and the masters in voza_this.mdb
    HorseMaster,   // the horse master
    PreviousRuns,  // the previous runs of this week's runners
  };
  Kind kind = Kind::CodeTables;
  std::string week;  // yyyymmdd of the week's Saturday (PastWeek only)
};

// The number of steps of a creation with `pastWeeks` stored weeks.
int progressStepCount(int pastWeeks);

// What the step does, in English for the terminal and in Japanese for the window.
std::string stepTextEnglish(const ProgressStep& step);
std::string stepTextJapanese(const ProgressStep& step);

// What a creation makes: the folder and the number of past years.
struct ProgressJob {
  std::string folder;
  int years = 0;
};

class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  // The creation starts; it takes `total` steps.
  virtual void begin(const ProgressJob& job, int total) = 0;
  // `step` starts; `done` steps are finished.
  virtual void advance(int done, const ProgressStep& step) = 0;
  // The creation ended: `ok`, or failed for the reason `error`.
  virtual void end(bool ok, const std::string& error) = 0;
};

// A sink that shows nothing.
ProgressSink& silentProgress();

// Prints one line per step to `out` ("DeRuz: [ 42%] past races, week of
// 2023/09/16"), and a last line when done or failed.
class LineProgress : public ProgressSink {
 public:
  explicit LineProgress(std::FILE* out) : m_out(out) {}
  void begin(const ProgressJob& job, int total) override;
  void advance(int done, const ProgressStep& step) override;
  void end(bool ok, const std::string& error) override;

 private:
  std::FILE* m_out;
  int m_total = 1;
};

// The percentage of `done` steps out of `total` (0 to 100).
int progressPercent(int done, int total);

enum class ProgressMode { Silent, Lines, Window };

// How to show progress: "DERUZ_PROGRESS" (`override`: "lines", "window" or
// "none") decides when set. Otherwise: lines when standard input is a
// terminal (typed by hand); else a window when a display is available (a
// program started us, as RVMain does with a pipe for input); else lines
// when standard output is a terminal; else nothing.
ProgressMode chooseProgressMode(const char* override, bool inputIsTerminal, bool outputIsTerminal,
                                bool displayAvailable);

// Whether the environment names a display (DISPLAY or WAYLAND_DISPLAY).
bool displayAvailable();

// Writes "DeRuz: " + `text` to standard error and keeps it as the last
// error, which the progress window shows when the creation fails.
void reportError(const std::string& text);
std::string lastReportedError();

}  // namespace deruz
