// Database files in Access format met at start-up: the VOZA files (the
// user is asked whether to convert the folder's Access files) and the
// program's own files (converted, told in one message). Each converted
// file keeps its original beside it as "<name>.access".
#pragma once

namespace rv {

class StartupUi;

// When a VOZA file of the database folder is in Access format: asks
// (on top of the splash, Yes the default) whether to convert the folder's
// Access files; Yes converts them with a progress window. False ends the
// program: the user said No, or a file could not be converted (the user
// is told which and why).
bool convertAccessVozaFolder(StartupUi& ui);

// Converts the program's own database files that are in Access format and
// tells the user in one message. False (the user told) when one of them
// could not be converted.
bool convertOwnAccessFiles(StartupUi& ui);

}  // namespace rv
