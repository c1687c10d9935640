// The three things the demo data manager does: create demo files (--init),
// update the files for one kind of data and one day (KIND 0 yyyymmdd), and
// the first-time set-up of the database folders (no arguments). Each
// returns the process exit code and writes its messages to stdout/stderr.
#pragma once

#include "Calendar.h"
#include "Progress.h"

#include <cstdint>
#include <string>

namespace deruz {

struct InitOptions {
  std::string dir;
  int years = 3;
  Day today = 0;
  uint64_t seed = 1;
  std::string versionMark = "Ver7.2";
  ProgressSink* progress = nullptr;  // where the steps are told; nowhere when null
};

int runInit(const InitOptions& options);

// Kinds of data: VOZA, CYA, TYBR, TYB, HJC, SEC, SKB, OV.
bool isKnownKind(const std::string& kind);
int runUpdate(const std::string& kind, Day day);
// Same, with the database folder given directly (the folder of the three files).
int runUpdateIn(const std::string& dbDir, const std::string& kind, Day day);

// Creates the demo data (when it does) with its steps told to `progress`.
int runSetup(ProgressSink& progress);

// Seed from command-line text: a decimal number, or any other text hashed.
uint64_t seedFromText(const std::string& text);

}  // namespace deruz
