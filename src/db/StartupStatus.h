// The status line of the start-up checks: a text shown on the splash
// window's label (and pending window events processed), suppressed in
// debug mode.
#pragma once

#include "platform/Prompter.h"
#include "platform/AppState.h"

#include <QString>

namespace rv {

// Shows `text` on the status line unless the program runs in debug mode.
inline void showStartupStatus(const QString& text) {
  if (!appState().DebugMode) prompter().status(text);
}

}  // namespace rv
