// Test helper: creates the file named by $RV_TEST_MARKER and exits 0.
// Stands in for a program that the system starts and waits for.
#include <cstdio>
#include <cstdlib>

int main() {
  const char* path = std::getenv("RV_TEST_MARKER");
  if (!path) return 2;
  std::FILE* f = std::fopen(path, "w");
  if (!f) return 1;
  std::fputs("ran\n", f);
  std::fclose(f);
  return 0;
}
