// Test helper: stands in for an outside program (installed under that
// program's name, e.g. DeRuz.exe or RODidod.exe). Appends one line to the
// file named by $RV_TEST_MARKER: its own file name, then its arguments,
// separated by "|"; then exits 0.
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  const char* path = std::getenv("RV_TEST_MARKER");
  if (!path) return 2;
  std::FILE* f = std::fopen(path, "a");
  if (!f) return 1;
  const char* name = std::strrchr(argv[0], '/');
  std::fputs(name ? name + 1 : argv[0], f);
  for (int i = 1; i < argc; ++i) std::fprintf(f, "|%s", argv[i]);
  std::fputs("\n", f);
  std::fclose(f);
  return 0;
}
