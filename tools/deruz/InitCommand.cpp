// --init: creates the three VOZA files with synthetic data. Each file is
// filled inside one transaction with the journal off (nobody else knows the
// new files yet); the large past-race tables get their indexes after
// loading. On failure the files made so far are removed again.
#include "Commands.h"

#include "CodeTables.h"
#include "Schema.h"
#include "SqliteFile.h"
#include "WeekData.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace deruz {

namespace {

// Properties that later commands read back.
const char* kSeedProperty = "DeRuzSeed";
const char* kWeekProperty = "DeRuzWeek";

// Folder of this program with a trailing "/": the install folder, as the
// data manager is installed beside the system.
std::string installFolder() {
  char buf[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "./";
  std::string path(buf, static_cast<size_t>(n));
  return path.substr(0, path.rfind('/') + 1);
}

bool fail(SqliteFile& db, const char* what) {
  const std::string why = !db.error().empty() ? db.error()
                         : db.handle()        ? sqlite3_errmsg(db.handle())
                                              : "unknown error";
  reportError(std::string(what) + ": " + why);
  return false;
}

// Counts the finished steps and tells the sink which one starts.
class StepCounter {
 public:
  explicit StepCounter(ProgressSink& sink) : m_sink(sink) {}
  void start(ProgressStep::Kind kind, const std::string& week = std::string()) {
    m_sink.advance(m_done, ProgressStep{kind, week});
  }
  void finish() { ++m_done; }

 private:
  ProgressSink& m_sink;
  int m_done = 0;
};

bool makeFolder(const std::string& dir) {
  std::string path;
  for (size_t i = 0; i <= dir.size(); ++i) {
    if (i == dir.size() || dir[i] == '/') {
      if (!path.empty() && ::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    if (i < dir.size()) path += dir[i];
  }
  struct stat st {};
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

enum class IndexesNow { All, None };

// New file with the engine catalog, the version mark and the empty tables
// of `which`. Small files get their indexes at once; the big one after
// loading, which sorts each index once instead of searching it per row.
bool createFile(SqliteFile& db, const std::string& path, VozaFile which,
                const std::string& mark, IndexesNow indexesNow) {
  if (!db.open(path, SqliteFile::Mode::CreateNew)) return fail(db, "cannot create the file");
  if (!db.exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA temp_store=MEMORY; "
               "PRAGMA page_size=16384; PRAGMA cache_size=-262144; PRAGMA locking_mode=EXCLUSIVE; PRAGMA threads=2; BEGIN") ||
      !db.createCatalog() || !db.setProperty("Subject", mark))
    return fail(db, "cannot prepare the file");
  for (const TableDef& t : allTables()) {
    if (t.file != which) continue;
    if (!db.exec(createTableSql(t))) return fail(db, "cannot create a table");
    if (indexesNow == IndexesNow::All)
      for (const std::string& sql : createIndexSql(t))
        if (!db.exec(sql)) return fail(db, "cannot create an index");
  }
  return true;
}

bool createIndexes(SqliteFile& db, VozaFile which) {
  for (const TableDef& t : allTables()) {
    if (t.file != which) continue;
    for (const std::string& sql : createIndexSql(t))
      if (!db.exec(sql)) return fail(db, "cannot create an index");
  }
  return true;
}

bool buildCode(const std::string& path, const InitOptions& o, StepCounter& steps) {
  steps.start(ProgressStep::Kind::CodeTables);
  SqliteFile db;
  if (!createFile(db, path, VozaFile::Code, o.versionMark, IndexesNow::All)) return false;
  if (!writeCodeTables(db)) return fail(db, "cannot fill the code tables");
  if (!db.exec("COMMIT")) return fail(db, "cannot commit");
  steps.finish();
  return true;
}

// Bounded hand-over of finished weeks from the making thread to the writer.
class BatchQueue {
 public:
  void push(RaceBatch batch) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_space.wait(lock, [&] { return m_items.size() < 16 || m_stopped; });
    if (m_stopped) return;
    m_items.push_back(std::move(batch));
    m_ready.notify_one();
  }
  // False once closed and drained.
  bool pop(RaceBatch& out) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_ready.wait(lock, [&] { return !m_items.empty() || m_closed; });
    if (m_items.empty()) return false;
    out = std::move(m_items.front());
    m_items.pop_front();
    m_space.notify_one();
    return true;
  }
  void close() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_closed = true;
    m_ready.notify_all();
  }
  void stop() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopped = true;
    m_items.clear();
    m_space.notify_all();
  }
  bool stopped() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stopped;
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_ready, m_space;
  std::deque<RaceBatch> m_items;
  bool m_closed = false, m_stopped = false;
};

bool buildData(const std::string& path, const InitOptions& o, Day firstSaturday, Day currentSaturday,
               HorseSet& horses, StepCounter& steps) {
  SqliteFile db;
  if (!createFile(db, path, VozaFile::Data, o.versionMark, IndexesNow::None)) return false;
  RaceTables tables(db, "D", o.seed);
  // A second thread makes the races while this one writes them.
  BatchQueue queue;
  std::thread maker([&] {
    for (Day sat = firstSaturday; sat < currentSaturday && !queue.stopped(); sat += 7)
      queue.push(finishedWeek(o.seed, sat));
    queue.close();
  });
  bool written = true;
  RaceBatch batch;
  // Weeks come in order, one batch each.
  Day week = firstSaturday;
  while (queue.pop(batch)) {
    if (!written) continue;
    steps.start(ProgressStep::Kind::PastWeek, ymdText(week));
    if (!writeFinishedBatch(tables, batch, Annotations::Rare, &horses)) {
      written = false;
      queue.stop();
      continue;
    }
    steps.finish();
    week += 7;
  }
  maker.join();
  if (!written) return fail(db, "cannot write past races");
  steps.start(ProgressStep::Kind::PastIndexes);
  // Small sort buffers let the sorter work on several runs in parallel.
  if (!db.exec("PRAGMA cache_size=-16384; PRAGMA threads=2") || !createIndexes(db, VozaFile::Data)) return false;
  if (!db.exec("COMMIT")) return fail(db, "cannot commit");
  steps.finish();
  return true;
}

bool buildThis(const std::string& path, const std::string& dataPath, const InitOptions& o,
               Day currentSaturday, HorseSet& pastHorses, StepCounter& steps) {
  steps.start(ProgressStep::Kind::CurrentWeek);
  SqliteFile db;
  if (!createFile(db, path, VozaFile::This, o.versionMark, IndexesNow::All)) return false;
  if (!db.setProperty(kSeedProperty, std::to_string(o.seed)) ||
      !db.setProperty(kWeekProperty, ymdText(currentSaturday)))
    return fail(db, "cannot write properties");
  if (!writePeople(db, o.seed, currentSaturday - 4)) return fail(db, "cannot write the masters");
  // An installation that ran the former deviation add-in still lists it
  // (the system removes that row at its start); it is never started with it.
  Statement addin(db, insertSql("Sアドイン管理", {"ソフトID", "名称", "パス", "買い目出力", "起動オプション"}));
  addin.text(1, "RVHensa").text(2, "偏差値計算").text(3, installFolder() + "RVHensa.exe").text(4, "0").text(5, "");
  addin.step();
  if (!addin.done()) return fail(db, "cannot write the add-in table");
  // The current week: days before today are finished, the others carry the pack.
  RaceTables tables(db, "T", o.seed);
  std::vector<Horse> weekHorses;
  for (const RacingDay& rd : racingDaysOfWeek(currentSaturday)) {
    if (!writePackDay(tables, o.seed, rd, rd.day < o.today, Annotations::Frequent, &weekHorses))
      return fail(db, "cannot write the current week");
  }
  steps.finish();
  // Horse master: this week's runners first (some of them watched), then every past runner.
  steps.start(ProgressStep::Kind::HorseMaster);
  if (!writeHorses(db, o.seed, weekHorses, 0.06)) return fail(db, "cannot write horses");
  std::vector<Horse> batch;
  for (int year = pastHorses.firstYear(); year <= pastHorses.lastYear(); ++year) {
    for (int serial = 0; serial < kHorsesPerYear; ++serial) {
      if (!pastHorses.contains(year, serial)) continue;
      batch.push_back(horse(o.seed, year, serial));
      if (batch.size() >= 4096) {
        if (!writeHorses(db, o.seed, batch, 0.003)) return fail(db, "cannot write horses");
        batch.clear();
      }
    }
  }
  if (!writeHorses(db, o.seed, batch, 0.003)) return fail(db, "cannot write horses");
  steps.finish();
  steps.start(ProgressStep::Kind::PreviousRuns);
  if (!db.attach(dataPath, "vozadata") ||
      !writePreviousRuns(db, "vozadata", currentSaturday - 4))
    return fail(db, "cannot write previous runs");
  if (!db.exec("COMMIT")) return fail(db, "cannot commit");
  steps.finish();
  return true;
}

}  // namespace

int runInit(const InitOptions& o) {
  ProgressSink& progress = o.progress ? *o.progress : silentProgress();
  if (!makeFolder(o.dir)) {
    reportError("cannot create the folder " + o.dir);
    return 1;
  }
  const std::string base = o.dir + (o.dir.back() == '/' ? "" : "/");
  const std::string thisPath = base + fileName(VozaFile::This);
  const std::string dataPath = base + fileName(VozaFile::Data);
  const std::string codePath = base + fileName(VozaFile::Code);
  for (const std::string& p : {thisPath, dataPath, codePath}) {
    if (::access(p.c_str(), F_OK) == 0) {
      reportError(p + " already exists; --init never overwrites a database");
      return 1;
    }
  }
  int y, m, d;
  ymdFromDay(o.today, y, m, d);
  const Day currentSaturday = weekSaturday(o.today);
  const Day firstSaturday = weekSaturday(dayFromYmd(y - o.years, m, std::min(d, 28)));
  HorseSet horses(y - o.years - 12, y);
  progress.begin(ProgressJob{o.dir, o.years}, progressStepCount((currentSaturday - firstSaturday) / 7));
  StepCounter steps(progress);
  const bool ok = buildCode(codePath, o, steps) &&
                  buildData(dataPath, o, firstSaturday, currentSaturday, horses, steps) &&
                  buildThis(thisPath, dataPath, o, currentSaturday, horses, steps);
  if (!ok) {
    for (const std::string& p : {thisPath, dataPath, codePath}) ::unlink(p.c_str());
    progress.end(false, lastReportedError());
    return 1;
  }
  progress.end(true, std::string());
  std::printf("DeRuz: demo data created in %s (current week %s, past weeks from %s)\n",
              o.dir.c_str(), ymdText(currentSaturday).c_str(), ymdText(firstSaturday).c_str());
  return 0;
}

uint64_t seedFromText(const std::string& text) {
  bool digits = !text.empty() && text.size() <= 19;
  for (char c : text) digits &= c >= '0' && c <= '9';
  return digits ? std::stoull(text) : hashText(text);
}

}  // namespace deruz
