// RVMain's own options are taken off the command line with their values;
// everything else goes to the start-up; --help and --version win.
#include <gtest/gtest.h>

#include "startup/ProgramOptions.h"

using rv::ProgramOptions;

// Own options consume their values in place: --date takes one item, --snapshot-dialog takes two,
// and --card-text takes the next item even if it starts with "--". The only "--snapshot" here is
// card text, yet snapshot is true, so --snapshot-dialog sets it. The unknown items, "/debug" and
// "extra", pass through to the start-up in their order.
TEST(ProgramOptions, OwnOptionsTakeTheirValuesAndTheRestGoesToTheStartUp) {
  const ProgramOptions o = rv::parseProgramOptions(
      {QStringLiteral("/debug"), QStringLiteral("--date"), QStringLiteral("2024/05/12"), QStringLiteral("--snapshot-dialog"),
       QStringLiteral("frmRVKako"), QStringLiteral("k.png"), QStringLiteral("--card-text"), QStringLiteral("--snapshot"),
       QStringLiteral("extra")});
  EXPECT_EQ(o.action, ProgramOptions::Action::Run);
  EXPECT_EQ(o.date, QStringLiteral("2024/05/12"));
  EXPECT_TRUE(o.snapshot);
  EXPECT_EQ(o.dialogName, QStringLiteral("frmRVKako"));
  EXPECT_EQ(o.dialogFile, QStringLiteral("k.png"));
  EXPECT_EQ(o.cardText, QStringLiteral("--snapshot"));  // a value is taken as it is
  EXPECT_EQ(o.startupArguments, (QStringList{QStringLiteral("/debug"), QStringLiteral("extra")}));
}

// The scan ends at the first decisive item. -h or --version before a wrong option wins, but --bad
// before --help gives a UsageError naming --bad. --snapshot-dialog with only one value left is an
// error too.
TEST(ProgramOptions, HelpAndVersionWinOverLaterWrongOptions) {
  EXPECT_EQ(rv::parseProgramOptions({QStringLiteral("-h"), QStringLiteral("--bad")}).action, ProgramOptions::Action::Help);
  EXPECT_EQ(rv::parseProgramOptions({QStringLiteral("--version"), QStringLiteral("--snapshot")}).action,
            ProgramOptions::Action::Version);
  const ProgramOptions late = rv::parseProgramOptions({QStringLiteral("--bad"), QStringLiteral("--help")});
  EXPECT_EQ(late.action, ProgramOptions::Action::UsageError);
  EXPECT_EQ(late.error, QStringLiteral("unknown option --bad"));
  EXPECT_EQ(rv::parseProgramOptions({QStringLiteral("--snapshot-dialog"), QStringLiteral("frmRVKako")}).error,
            QStringLiteral("option --snapshot-dialog needs a NAME and a FILE"));
}
