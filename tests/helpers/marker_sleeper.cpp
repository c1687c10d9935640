// Test helper: appends one line "ran PID" to the file named by
// $RV_TEST_MARKER, then sleeps for $RV_TEST_SLEEP_MS milliseconds (none when
// unset) and exits 0. Stands in for a program that works a while and is
// waited for; the lines count how often it was started, and the pid lets a
// test end it.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>

int main() {
  const char* path = std::getenv("RV_TEST_MARKER");
  if (!path) return 2;
  std::FILE* f = std::fopen(path, "a");
  if (!f) return 1;
  std::fprintf(f, "ran %ld\n", static_cast<long>(getpid()));
  std::fclose(f);
  long ms = 0;
  if (const char* sleep = std::getenv("RV_TEST_SLEEP_MS")) ms = std::strtol(sleep, nullptr, 10);
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  return 0;
}
