// The programs of the suite that the main window's commands start, by the
// control name of the command, and their start from the program folder.
#pragma once

#include <QString>
#include <QStringList>

namespace rv {

// The program started by a menu command or toolbar button ("mnuMapi" →
// "RVMapi.exe", "tlbKakei" → "RODidod.exe"); empty for any other name.
QString suiteProgramOf(const QString& command);

// Every control name that starts a program of the suite.
QStringList suiteProgramControls();

// Whether a control that starts a suite program can be used now: its
// program is a file of the program folder. When it is not, `toolTip` names
// the program and the folder it is looked for in.
struct SuiteProgramState {
  bool installed = true;
  QString toolTip;  // empty when installed
};
SuiteProgramState suiteProgramState(const QString& program);
// The same for an add-in's program, given by its full path.
SuiteProgramState addinProgramState(const QString& path);

// Starts `program` of the program folder unless it already runs. A missing
// program is logged under `procedure` and the user is told.
void startSuiteProgram(const QString& program, const QString& procedure);

}  // namespace rv
