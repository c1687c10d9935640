/*
 * Turns the command line, without the program name, into a ProgramOptions value in one
 * left-to-right pass, and builds the --help and --version texts. An option that takes values
 * consumes the arguments after it without checking them, so in "--date -h" the "-h" becomes the
 * date, not a help request. Repeating an option overwrites its earlier value.
 */
#include "startup/ProgramOptions.h"

#include "platform/Version.h"

namespace rv {

ProgramOptions parseProgramOptions(const QStringList& arguments) {
  ProgramOptions o;
  // Every usage error leaves through this lambda, which sets the action and returns a copy of the
  // options gathered so far.
  const auto fail = [&o](const QString& text) {
    o.action = ProgramOptions::Action::UsageError;
    o.error = text;
    return o;
  };
  for (int i = 0; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    // Values an option takes; false when the command line ends before them.
    const auto values = [&](int count) { return i + count < arguments.size(); };
    if (a == u"--help" || a == u"-h") {
      o.action = ProgramOptions::Action::Help;
      return o;
    }
    if (a == u"--version") {
      o.action = ProgramOptions::Action::Version;
      return o;
    }
    if (a == u"--snapshot") {
      // Worked case: for {"--snapshot"} alone, i is 0 and 0 + 1 < 1 is false, so the missing FILE
      // is reported.
      if (!values(1)) return fail(QStringLiteral("option --snapshot needs a FILE"));
      o.snapshot = true;
      o.snapshotFile = arguments[++i];
    } else if (a == u"--snapshot-dialog") {
      if (!values(2)) return fail(QStringLiteral("option --snapshot-dialog needs a NAME and a FILE"));
      // --snapshot-dialog sets snapshot but leaves snapshotFile empty.
      o.snapshot = true;
      o.dialogName = arguments[++i];
      o.dialogFile = arguments[++i];
    } else if (a == u"--date") {
      if (!values(1)) return fail(QStringLiteral("option --date needs a day (yyyy/mm/dd)"));
      o.date = arguments[++i];
    } else if (a == u"--card-text") {
      if (!values(1)) return fail(QStringLiteral("option --card-text needs a FILE"));
      o.cardText = arguments[++i];
    } else if (a.startsWith(QLatin1Char('-'))) {
      return fail(QStringLiteral("unknown option ") + a);
    } else {
      o.startupArguments << a;
    }
  }
  return o;
}

QString usageText(const QString& programName) {
  return QStringLiteral(
             "Usage: %1 [/DEBUG] [OPTION]...\n"
             "Iron Harvester (アイアンハーベスター): checks the settings and the race database,\n"
             "keeps the deviation scores up to date and shows the race card.\n"
             "\n"
             "  /DEBUG                       data in ~/Iron Harvester; no splash, no deviation\n"
             "                               runs, no weekly-switch test, no .bak copies\n"
             "  --snapshot FILE              run without a display (boxes answered with their\n"
             "                               default) and write a picture of the main window\n"
             "  --snapshot-dialog NAME FILE  the same, then open the window NAME and write\n"
             "                               its picture to FILE\n"
             "  --date yyyy/mm/dd            select that day in the date list\n"
             "  --card-text FILE             write the race card as tab-separated text to FILE\n"
             "  -h, --help                   print this help and exit\n"
             "  --version                    print the version and exit\n")
      .arg(programName);
}

QString versionText() {
  const ProgramVersion v;
  // The version numbers come from a default-constructed ProgramVersion.
  return QStringLiteral("iron-harvester %1.%2.%3").arg(v.major).arg(v.minor).arg(v.revision);
}

}  // namespace rv
