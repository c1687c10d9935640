// Runs a modal dialog. Headless runs have no user to answer it: the dialog
// is closed as if cancelled, and that is written to standard error.
#pragma once

class QDialog;

namespace rv {

// Returns QDialog::Accepted or QDialog::Rejected.
int runModalDialog(QDialog& dialog);

}  // namespace rv
