// A stand-in add-in for the rollover tests: copied into a test folder under
// an add-in's program name, it records each start by appending its process
// id to "<its own path>.started" and then stays alive (at most 60 s) so that
// a second start can see it running.
#include <fstream>
#include <string>

#include <climits>
#include <unistd.h>

int main() {
  char self[PATH_MAX] = {};
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return 1;
  {
    std::ofstream marker(std::string(self, static_cast<size_t>(n)) + ".started", std::ios::app);
    marker << ::getpid() << '\n';
  }
  for (int i = 0; i < 600; ++i) ::usleep(100 * 1000);
  return 0;
}
