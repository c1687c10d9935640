// Test helper: sleeps for the number of milliseconds in its first argument
// (30 seconds when there is none or it is no number), then ends.
#include <chrono>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
  long ms = 30000;
  if (argc > 1) {
    char* end = nullptr;
    const long v = std::strtol(argv[1], &end, 10);
    if (end != argv[1] && *end == '\0') ms = v;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  return 0;
}
