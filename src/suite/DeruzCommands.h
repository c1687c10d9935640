// Running the outside data manager DeRuz: with a kind of data and a day,
// or without arguments so that the user works in its own window.
#pragma once

#include <QString>

namespace rv {

enum class DeruzWait { NoWait, UntilEnded };

// Starts InstallDir + "DeRuz.exe" without arguments; with UntilEnded returns
// when it has ended (window events keep running). Errors are logged under
// "ExecDEruz".
void ExecDEruz(DeruzWait wait);

// The command line for one kind and day: InstallDir + "DeRuz.exe KIND 0 yyyymmdd",
// the program quoted when the install folder has blanks.
QString deruzCommandLine(const QString& kind, const QString& day);

// Runs DeRuz for one kind and day and returns when it has ended. Errors are
// logged under "DownloadVozaData".
void DownloadVozaData(const QString& kind, const QString& day);

}  // namespace rv
