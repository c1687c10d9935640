#include "Commands.h"
#include <cstdio>
namespace deruz {
bool isKnownKind(const std::string& kind) {
  for (const char* k : {"VOZA", "CYA", "TYBR", "TYB", "HJC", "SEC", "SKB", "OV"})
    if (kind == k) return true;
  return false;
}
int runUpdate(const std::string&, Day) { std::fprintf(stderr, "not yet\n"); return 3; }
int runUpdateIn(const std::string&, const std::string&, Day) { return 3; }
int runSetup() { return 3; }
}
