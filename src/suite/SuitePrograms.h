// The programs of the suite that the main window's commands start, by the
// control name of the command, and their start from the program folder.
#pragma once

#include <QString>

namespace rv {

// The program started by a menu command ("mnuMapi" → "RVMapi.exe"); empty
// for any other name.
QString suiteProgramOf(const QString& command);

// Starts `program` of the program folder unless it already runs. A missing
// program is logged under `procedure` and the user is told.
void startSuiteProgram(const QString& program, const QString& procedure);

}  // namespace rv
