// Keeping the clock control's properties between runs, with the window that
// holds it: "SNTPServerName", "SNTPServerPort" and "Synchronizing" in the
// per-user settings store, in the window's own section.
#pragma once

#include <QString>

namespace rv {

class SNTPControl;

// The main window's section of the per-user settings store.
inline const QString kMainWindowSettingsSection = QStringLiteral("RVMain\\frmRVMainSettings");

// Sets the three properties from the store. A missing key gives the
// default ("", 123, false); a port that is not a number from 1 to 65535 is
// logged and gives 123. Ignored, like any change, while a request is
// outstanding.
void loadSNTPControlProperties(SNTPControl& control,
                               const QString& section = kMainWindowSettingsSection);

// Stores the three properties (Synchronizing as "True"/"False").
void saveSNTPControlProperties(const SNTPControl& control,
                               const QString& section = kMainWindowSettingsSection);

}  // namespace rv
