// Test helper: appends every byte read on standard input to the file named
// by its first argument, and ends when the bytes so far end in "END" or at
// end of input.
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  FILE* out = std::fopen(argv[1], "ab");
  if (out == nullptr) return 3;
  std::string seen;
  char buf[256];
  for (;;) {
    const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    if (n <= 0) break;
    std::fwrite(buf, 1, static_cast<size_t>(n), out);
    std::fflush(out);
    seen.append(buf, static_cast<size_t>(n));
    if (seen.size() >= 3 && seen.compare(seen.size() - 3, 3, "END") == 0) break;
  }
  std::fclose(out);
  return 0;
}
