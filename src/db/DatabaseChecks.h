// Start-up checks of the database files: the version mark of the VOZA
// files, the display-item table of RVViewD.mdb and the analysis database
// RVAnalyze.mdb.
//
// CheckDatabaseVersion and CheckDisplayItemTable handle no engine error of
// their own: they hand it to the caller in `raised` (the start-up decides
// whether it ends the program), as an unhandled error would reach the
// start-up's handler.
#pragma once

#include "jet/JetError.h"

#include <QString>

namespace rv {

// The lowest version mark of a VOZA file that the system accepts.
inline const QString kRequiredVozaVersion = QStringLiteral("Ver7.2");

// True when the mark is at least kRequiredVozaVersion. The comparison is
// textual, by character codes, as the data manager's marks have always
// been compared: "Ver7.3" passes, "Ver7.1" and "Ver10.0" do not.
bool isVozaVersionAccepted(const QString& mark);

// Reads the version mark ("Subject" property) of the VOZA file at `path`.
// Too old: logs under "CheckDatabaseVersion", tells the user and returns
// false. An engine error (file cannot be opened, no mark) is put into
// `raised` and the result is false.
bool CheckDatabaseVersion(const QString& path, jet::Error& raised);

// Creates the table 表示項目設定 with its two indexes in ViewMdbPath when it
// does not exist; an existing table is left as it is. Engine errors are
// returned.
jet::Error CheckDisplayItemTable();

// Restores AnalyzeMdbPath when it is missing (from its ".001" backup, else
// from the template RVAnalyze_init.mdb of the install folder) or holds no
// table (from the newest good one of its ".bak" and generations, else from
// the template, telling the user both files) and compacts it. False means the program must end: every failure has been shown to the
// user (and logged) already.
bool CheckDatabaseRVA();

}  // namespace rv
