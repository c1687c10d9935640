// Status line and "Main" log lines of the start-up steps of this folder.
// Status texts are shown only outside DebugMode; log lines always go to the
// log under the source "Main".
#pragma once

#include <QString>

namespace rv {

// Shows `text` on the splash window's status line (not in DebugMode) and
// lets pending window events run.
void showStartupStatus(const QString& text);
// Writes a progress entry under "Main".
void logStartup(const QString& text);

}  // namespace rv
