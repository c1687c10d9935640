// Times the conversion of Access files with rv-import against the pipeline
// a user would build by hand from Debian's tools (mdb-schema and mdb-export
// of each table into sqlite3 .import), side by side in one run, and
// reports the peak memory of rv-import per file (flat in the number of
// rows: rows are streamed) and the time of an update that changes nothing.
// Targets: rv-import at least 2x faster than the pipeline; an update that
// changes nothing under 10 % of a full import.
//
//   bench_access_import [ACCESS_FOLDER] [path of rv-import]
//
// ACCESS_FOLDER defaults to the shared fixtures' jet-voza folder. The
// files go to a temporary folder that is removed afterwards.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string programFolder() {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  buf[n] = '\0';
  return fs::path(buf).parent_path().string();
}

struct Measured {
  double seconds = 0;
  double cpuSeconds = 0;  // user + system, the child and what it waited for
  long maxRssKiB = 0;
  int status = -1;
};

// Runs argv with standard output and error to /dev/null; wall time and the
// child's peak resident memory.
Measured run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  Measured m;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) return m;
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  m.maxRssKiB = usage.ru_maxrss;
  m.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  m.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  posix_spawn_file_actions_destroy(&actions);
  return m;
}

// The hand-made pipeline for every .mdb of `source` into `target`.
const char* kPipeline =
    "set -e\n"
    "for f in \"$1\"/*.mdb; do\n"
    "  db=\"$2/$(basename \"$f\")\"\n"
    "  mdb-schema \"$f\" sqlite | sqlite3 \"$db\"\n"
    "  mdb-tables -1 \"$f\" | while IFS= read -r t; do\n"
    "    mdb-export \"$f\" \"$t\" | sqlite3 \"$db\" \".import --csv --skip 1 /dev/stdin \\\"$t\\\"\"\n"
    "  done\n"
    "done\n";

}  // namespace

int main(int argc, char** argv) {
  const std::string source = argc > 1 ? argv[1] : "/work/shared/fixtures/jet-voza";
  const std::string rvImport = argc > 2 ? argv[2] : programFolder() + "/rv-import";
  const fs::path work = fs::temp_directory_path() / ("bench_access_import." + std::to_string(getpid()));
  fs::create_directories(work / "ours");
  fs::create_directories(work / "pipeline");

  std::printf("source: %s\n", source.c_str());
  const Measured ours = run({rvImport, source, (work / "ours").string()});
  const Measured pipeline = run({"/bin/sh", "-c", kPipeline, "pipeline", source, (work / "pipeline").string()});
  // rv-import writes each file to disk (fsync) before it takes its name;
  // the pipeline does not, so the CPU time is given beside the wall time.
  std::printf("full import, rv-import:                    %6.2f s wall, %6.2f s CPU (exit %d)\n", ours.seconds,
              ours.cpuSeconds, ours.status);
  std::printf("full import, mdb-export | sqlite3 .import: %6.2f s wall, %6.2f s CPU (exit %d)\n", pipeline.seconds,
              pipeline.cpuSeconds, pipeline.status);
  if (ours.seconds > 0 && ours.cpuSeconds > 0)
    std::printf("  speed-up: %.1fx wall, %.1fx CPU (target >= 2x)\n", pipeline.seconds / ours.seconds,
                pipeline.cpuSeconds / ours.cpuSeconds);

  const Measured unchanged = run({rvImport, source, (work / "ours").string()});
  const Measured forced = run({rvImport, "--force", source, (work / "ours").string()});
  std::printf("update, nothing changed:                  %7.3f s = %.1f %% of the full import (target < 10 %%)\n",
              unchanged.seconds, 100.0 * unchanged.seconds / ours.seconds);
  std::printf("update, same content read again (--force): %5.2f s\n", forced.seconds);

  std::printf("peak memory of rv-import per file (rows streamed):\n");
  for (const auto& entry : fs::directory_iterator(source)) {
    if (entry.path().extension() != ".mdb") continue;
    const fs::path target = work / ("one_" + entry.path().filename().string());
    const Measured one = run({rvImport, entry.path().string(), target.string()});
    std::printf("  %-16s %8.1f MB file: %6ld KiB peak, %.2f s\n", entry.path().filename().c_str(),
                static_cast<double>(fs::file_size(entry.path())) / 1e6, one.maxRssKiB, one.seconds);
  }
  fs::remove_all(work);
  return 0;
}
