// Times `DeRuz.exe --init` for many years of past races (default 20, about
// 70,000 races and 1,000,000 runners) and reports wall-clock and CPU time,
// the numbers of rows and the file sizes. The target is under 60 s.
//
//   bench_deruz_init [YEARS] [path of DeRuz.exe]
//
// By default DeRuz.exe is taken from the folder of this program (the build
// folder). The files go to a temporary folder that is removed afterwards.
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string programFolder() {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  buf[n] = '\0';
  return std::filesystem::path(buf).parent_path().string();
}

long long count(const std::string& file, const char* table) {
  sqlite3* db = nullptr;
  long long n = -1;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    const std::string sql = std::string("SELECT COUNT(*) FROM \"") + table + "\"";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string years = argc > 1 ? argv[1] : "20";
  const std::string program = argc > 2 ? argv[2] : programFolder() + "/DeRuz.exe";
  char pattern[] = "/tmp/deruz-bench-XXXXXX";
  if (!::mkdtemp(pattern)) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string dir = std::string(pattern) + "/db";
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("DERUZ_PROGRESS", "none", 1);  // the work alone, no progress lines or window
    ::execl(program.c_str(), program.c_str(), "--init", dir.c_str(), "--years", years.c_str(), "--today",
            "20241109", "--seed", "1", static_cast<char*>(nullptr));
    std::perror("exec");
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  ::wait4(pid, &status, 0, &usage);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "DeRuz.exe --init failed\n");
    std::filesystem::remove_all(pattern);
    return 1;
  }
  const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  const std::string data = dir + "/voza_data.mdb";
  std::printf("DeRuz.exe --init --years %s: %.1f s wall, %.1f s CPU (target: under 60 s wall)\n", years.c_str(),
              wall, cpu);
  std::printf("  D番組データ %lld races, D競走馬データ %lld runners, D払戻情報データ %lld rows\n",
              count(data, "D番組データ"), count(data, "D競走馬データ"), count(data, "D払戻情報データ"));
  for (const char* f : {"voza_this.mdb", "voza_data.mdb", "voza_code.mdb"})
    std::printf("  %s: %.0f MB\n", f,
                static_cast<double>(std::filesystem::file_size(dir + "/" + f)) / (1024.0 * 1024.0));
  std::filesystem::remove_all(pattern);
  return wall < 60.0 ? 0 : 2;
}
