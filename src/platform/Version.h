// The program's own version numbers and the texts built from them.
#pragma once

#include <QString>

namespace rv {

struct ProgramVersion {
  int major = RV_VERSION_MAJOR;
  int minor = RV_VERSION_MINOR;
  int revision = RV_VERSION_REVISION;
};

// "Ver 0.15 ( build 0883 )": revision zero-filled to at least four digits.
QString splashCaption(const ProgramVersion& v = {});
// "Version 0.15.883 起動しました".
QString startedLogLine(const ProgramVersion& v = {});

}  // namespace rv
