// Test helper: appends one line to the file named by $RV_TEST_MARKER with
// its arguments (after the program name) separated by "|", then exits 0.
// Stands in for a program whose command line is under test.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const char* path = std::getenv("RV_TEST_MARKER");
  if (!path) return 2;
  std::FILE* f = std::fopen(path, "a");
  if (!f) return 1;
  for (int i = 1; i < argc; ++i) std::fprintf(f, "%s%s", i > 1 ? "|" : "", argv[i]);
  std::fputs("\n", f);
  std::fclose(f);
  return 0;
}
