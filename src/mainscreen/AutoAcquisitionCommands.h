// The rows of the command table for the resident process's two menu
// commands, "PAT制御を停止(&E)" (mnuExitProcess) and "当日の払戻情報取得(&H)"
// (mnuGetHJ), whose work is in acquisition/ResidentCommands.
#pragma once

#include "mainscreen/CommandTable.h"
#include "services/MainWindowHost.h"

namespace rv {

// `host` gives mnuGetHJ the date list's day; it must outlive the rows.
void addAutoAcquisitionCommands(CommandTable& table, MainWindowHost& host);

}  // namespace rv
