/*
 * Thin wrappers: DebugMode is read from appState on every call, so status texts follow its current
 * value.
 */
#include "startup/RolloverStatus.h"

#include "platform/Log.h"
#include "platform/Prompter.h"
#include "startup/AppState.h"

namespace rv {

void showStartupStatus(const QString& text) {
  if (!appState().DebugMode) prompter().status(text);
}

void logStartup(const QString& text) { logProgress(QStringLiteral("Main"), text); }

}  // namespace rv
