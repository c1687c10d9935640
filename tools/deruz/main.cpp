// DeRuz.exe: a stand-in for the suite's outside data manager. It makes
// synthetic VOZA data so that the system can run and be tested end to end;
// it downloads nothing.
#include "Commands.h"
#include "Progress.h"
#include "ui/ProgressWindow.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>

namespace {

// Printed to standard output on --help, -h or /?, after which main returns 0.
void printHelp() {
  std::printf(
      "DeRuz.exe - demo data manager (a stand-in for the real data manager).\n"
      "It makes synthetic VOZA data; it downloads nothing from anywhere.\n"
      "\n"
      "Usage:\n"
      "  DeRuz.exe                      first-time set-up: when VOZA.INI has no DBDir, creates\n"
      "                                 $HOME/VOZA/DB and $HOME/VOZA/LZH, writes DBDir and LzhDir\n"
      "                                 and creates demo data there\n"
      "  DeRuz.exe --init DIR [--years N] [--today yyyymmdd] [--seed S] [--version-mark TEXT]\n"
      "                                 creates voza_this.mdb, voza_data.mdb and voza_code.mdb in\n"
      "                                 DIR: the week of --today (default: today) in the T tables,\n"
      "                                 N years (default 3) of earlier weeks in the D tables;\n"
      "                                 the same seed gives the same files; VOZA.INI is not read\n"
      "  DeRuz.exe KIND 0 yyyymmdd      updates the files in DBDir of VOZA.INI for one day:\n"
      "                                 VOZA  data pack (a day of a later week: weekly switch)\n"
      "                                 TYBR  latest last-minute information   TYB  last-minute information\n"
      "                                 SEC   results   SKB  extended results   HJC  payouts\n"
      "                                 CYA   training analysis   OV  base odds (trifecta)\n"
      "  DeRuz.exe --help               this text\n"
      "\n"
      "While it creates demo data (set-up and --init) it tells its progress: as lines\n"
      "when started from a terminal, in a small window of its own when started by\n"
      "another program on a display (as RVMain starts it), else not at all.\n"
      "DERUZ_PROGRESS=lines|window|none in the environment chooses instead.\n");
}

// Accepts only text that strtol reads to its very end as a base-10 number: "12" and "-3" give 12
// and -3, while "", "x" or "12x" return false and leave out as it was.
bool parseInt(const char* text, int& out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (!end || *end != '\0' || end == text) return false;
  out = static_cast<int>(v);
  return true;
}

// Takes the calendar day in local time, not UTC; tm_year counts years from 1900 and tm_mon months
// from 0, hence the +1900 and +1.
deruz::Day realToday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return deruz::dayFromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// Runs a creation with its progress shown as the start-up situation asks.
int withProgress(int& argc, char** argv, const std::function<int(deruz::ProgressSink&)>& work) {
  // The mode follows DERUZ_PROGRESS when it is set, else whether standard input and output are
  // terminals and whether a display can be reached.
  switch (deruz::chooseProgressMode(std::getenv("DERUZ_PROGRESS"), ::isatty(STDIN_FILENO) == 1,
                                    ::isatty(STDOUT_FILENO) == 1, deruz::displayAvailable())) {
    case deruz::ProgressMode::Lines: {
      deruz::LineProgress lines(stdout);
      return work(lines);
    }
    // argc goes by reference because the Qt application inside takes it as int&; the work then
    // runs on a thread of its own while the window's event loop runs here.
    case deruz::ProgressMode::Window: return deruz::runWithProgressWindow(argc, argv, work);
    case deruz::ProgressMode::Silent: break;
  }
  // Silent, and any mode the switch does not name, runs the work with the sink that shows nothing.
  return work(deruz::silentProgress());
}

// Every option takes the argument after it, which the loop skips with ++i; an option given last
// has no value and falls to the unknown-option branch, so "--init DIR --years" exits 2.
int initFromArgs(int argc, char** argv) {
  deruz::InitOptions o;
  o.today = realToday();
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--init" && hasValue) {
      o.dir = argv[++i];
    } else if (arg == "--years" && hasValue) {
      if (!parseInt(argv[++i], o.years) || o.years < 0 || o.years > 40) {
        std::fprintf(stderr, "DeRuz: --years takes a number from 0 to 40\n");
        return 2;
      }
    } else if (arg == "--today" && hasValue) {
      if (!deruz::parseYmd(argv[++i], o.today)) {
        std::fprintf(stderr, "DeRuz: --today takes a date yyyymmdd (1990-2089), not %s\n", argv[i]);
        return 2;
      }
    } else if (arg == "--seed" && hasValue) {
      // No check here: seedFromText turns any text into a seed, so equal texts give equal files.
      o.seed = deruz::seedFromText(argv[++i]);
    } else if (arg == "--version-mark" && hasValue) {
      o.versionMark = argv[++i];
    } else {
      std::fprintf(stderr, "DeRuz: unknown or incomplete option %s (see --help)\n", arg.c_str());
      return 2;
    }
  }
  if (o.dir.empty()) {
    std::fprintf(stderr, "DeRuz: --init needs a folder\n");
    return 2;
  }
  int y, m, d;
  deruz::ymdFromDay(o.today, y, m, d);
  // The D tables reach back o.years years from today's year; for example today in 2000 with
  // --years 11 gives 1989 and is refused.
  if (y - o.years < 1990) {
    std::fprintf(stderr, "DeRuz: the data may not start before 1990\n");
    return 2;
  }
  // o is copied so that the progress pointer goes into the copy; capturing o by reference holds
  // because withProgress runs the work before it returns.
  return withProgress(argc, argv, [&o](deruz::ProgressSink& progress) {
    deruz::InitOptions withSink = o;
    withSink.progress = &progress;
    return deruz::runInit(withSink);
  });
}

}  // namespace

// Arguments choose one of four paths: none means first-time set-up, a help word prints the text,
// --init creates files in a folder, and anything else must be KIND 0 yyyymmdd for one day's
// update.
int main(int argc, char** argv) {
  // Each connection stays on the thread that opened it; no allocation statistics.
  sqlite3_config(SQLITE_CONFIG_MULTITHREAD);
  sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  if (argc == 1) return withProgress(argc, argv, [](deruz::ProgressSink& progress) { return deruz::runSetup(progress); });
  const std::string first = argv[1];
  if (first == "--help" || first == "-h" || first == "/?") {
    printHelp();
    return 0;
  }
  // The whole argv goes on; initFromArgs reads --init again in its loop, so the options may come
  // in any order.
  if (first == "--init") return initFromArgs(argc, argv);
  // KIND 0 yyyymmdd
  if (!deruz::isKnownKind(first)) {
    std::fprintf(stderr, "DeRuz: unknown kind of data \"%s\" (known: VOZA CYA TYBR TYB HJC SEC SKB OV)\n",
                 first.c_str());
    return 2;
  }
  int zero = 0;
  // Exactly three arguments after the program name; the second must parse as a whole number.
  if (argc != 4 || !parseInt(argv[2], zero)) {
    std::fprintf(stderr, "DeRuz: usage: DeRuz.exe %s 0 yyyymmdd\n", first.c_str());
    return 2;
  }
  deruz::Day day = 0;
  if (!deruz::parseYmd(argv[3], day)) {
    std::fprintf(stderr, "DeRuz: \"%s\" is not a day yyyymmdd\n", argv[3]);
    return 2;
  }
  // The update's result becomes the exit status.
  return deruz::runUpdate(first, day);
}
