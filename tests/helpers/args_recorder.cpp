// Test helper: appends one line to the file named by $RV_TEST_MARKER with
// its arguments (after the program name) separated by "|", then exits.
// Stands in for a program whose command line is under test, e.g. the data
// manager.
//  - $RV_TEST_WATCH_PID: the line ends with " watched=alive" or
//    " watched=gone", whether that process existed while this one ran.
//  - $RV_TEST_SLEEP_MS: sleeps that long before exiting (a slow download).
//  - $RV_TEST_WAIT_FILE: before exiting, waits until that file exists (a
//    download that ends when the test says so).
//  - $RV_TEST_FAIL_KIND / $RV_TEST_EXIT_CODE: exits with that code when the
//    first argument (the kind of data) equals the kind, or always when no
//    kind is given; 0 otherwise.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <signal.h>
#include <thread>

int main(int argc, char** argv) {
  const char* path = std::getenv("RV_TEST_MARKER");
  if (!path) return 2;
  std::FILE* f = std::fopen(path, "a");
  if (!f) return 1;
  for (int i = 1; i < argc; ++i) std::fprintf(f, "%s%s", i > 1 ? "|" : "", argv[i]);
  if (const char* watched = std::getenv("RV_TEST_WATCH_PID")) {
    const long pid = std::strtol(watched, nullptr, 10);
    std::fprintf(f, " watched=%s", pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0 ? "alive" : "gone");
  }
  std::fputs("\n", f);
  std::fclose(f);
  if (const char* sleep = std::getenv("RV_TEST_SLEEP_MS")) {
    const long ms = std::strtol(sleep, nullptr, 10);
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
  if (const char* release = std::getenv("RV_TEST_WAIT_FILE")) {
    for (;;) {
      if (std::FILE* r = std::fopen(release, "r")) {
        std::fclose(r);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  const char* code = std::getenv("RV_TEST_EXIT_CODE");
  if (!code) return 0;
  const char* kind = std::getenv("RV_TEST_FAIL_KIND");
  if (kind && (argc < 2 || std::strcmp(kind, argv[1]) != 0)) return 0;
  return static_cast<int>(std::strtol(code, nullptr, 10));
}
