// Start of RVMain to the picture of its loaded main window, and the
// program's peak resident memory.
//
//   bench_main_window_start INSTALL_DIR [RUNS]
//
// INSTALL_DIR is an install folder (cmake --install) whose settings already
// point at VOZA data (run ./run.sh or RVMain --snapshot there once, so no
// weekly switch and no first-start set-up happens). Each run starts
// "RVMain --snapshot" there headless with the caller's HOME and
// XDG_CONFIG_HOME, and measures the wall time until it has written the
// picture of the race card and ended, and its peak resident set size.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s INSTALL_DIR [RUNS]\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  std::vector<double> times;
  long peakKb = 0;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
      if (chdir(dir.c_str()) != 0) _exit(127);
      setenv("QT_QPA_PLATFORM", "offscreen", 1);
      const std::string picture = "/tmp/bench_main_window_start.png";
      execl("./RVMain", "RVMain", "--snapshot", picture.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "run %d: RVMain did not end normally (status %d)\n", i + 1, status);
      return 1;
    }
    times.push_back(ms);
    peakKb = std::max(peakKb, usage.ru_maxrss);
  }
  std::sort(times.begin(), times.end());
  std::printf("start to picture of the race card: best %.0f ms, median %.0f ms over %d runs\n",
              times.front(), times[times.size() / 2], runs);
  std::printf("peak resident memory: %.1f MB\n", peakKb / 1024.0);
  return 0;
}
