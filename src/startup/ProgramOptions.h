// The command line of RVMain: its own options, the texts of --help and
// --version, and the arguments handed on to the start-up ("/DEBUG" and
// anything else that does not begin with "-").
#pragma once

#include <QString>
#include <QStringList>

namespace rv {

struct ProgramOptions {
  enum class Action { Run, Help, Version, UsageError };
  Action action = Action::Run;
  QString error;  // UsageError: what is wrong, e.g. "unknown option --x"

  bool snapshot = false;  // --snapshot or --snapshot-dialog: no display
  QString snapshotFile;
  QString dialogName;  // --snapshot-dialog NAME FILE
  QString dialogFile;
  QString date;      // --date yyyy/mm/dd
  QString cardText;  // --card-text FILE
  QStringList startupArguments;
};

// `arguments` without the program name. The first --help or --version wins
// over everything after it; an unknown option or one without its value is a
// usage error.
ProgramOptions parseProgramOptions(const QStringList& arguments);

// The --help text for `programName`, every option with one line.
QString usageText(const QString& programName);
// The --version text: "iron-harvester 0.9.1".
QString versionText();

}  // namespace rv
