// The command table on its own: rows run by name, a name has one handler.
#include "mainscreen/CommandTable.h"

#include "LogReader.h"

#include <gtest/gtest.h>

namespace {

// Registers two rows, one from a lambda that returns nothing and one from a CommandHandler that
// returns EndProgram; both are accepted, and the void lambda's row reports Done when run.
TEST(CommandTable, RunsTheRowOfANameAndReportsItsOutcome) {
  rv::CommandTable table;
  QStringList ran;
  EXPECT_TRUE(table.add(QStringLiteral("mnuReplace"), [&] { ran << QStringLiteral("mnuReplace"); }));
  EXPECT_TRUE(table.add(QStringLiteral("mnuCompaction"), rv::CommandHandler([&] {
                          ran << QStringLiteral("mnuCompaction");
                          return rv::CommandOutcome::EndProgram;
                        })));

  EXPECT_EQ(table.run(QStringLiteral("mnuReplace")), rv::CommandOutcome::Done);
  EXPECT_EQ(table.run(QStringLiteral("mnuCompaction")), rv::CommandOutcome::EndProgram);
  EXPECT_EQ(ran, (QStringList{"mnuReplace", "mnuCompaction"}));

  // A name without a row (a menu title, the drop-down button, "") does nothing.
  ran.clear();
  // The lookup is exact and case-sensitive: "mnureplace" differs from the registered "mnuReplace"
  // only in case and still finds no row, and the empty name is treated like any other name without
  // a row.
  for (const char* other : {"mnuTools", "tlbSearchMenu", "", "mnureplace"})
    EXPECT_EQ(table.run(QString::fromUtf8(other)), rv::CommandOutcome::Done) << other;
  EXPECT_TRUE(ran.isEmpty());

  EXPECT_TRUE(table.has(QStringLiteral("mnuReplace")));
  EXPECT_FALSE(table.has(QStringLiteral("mnuTools")));
  // names() comes back sorted rather than in registration order: mnuCompaction was added second
  // but is listed first.
  EXPECT_EQ(table.names(), (QStringList{"mnuCompaction", "mnuReplace"}));
}

TEST(CommandTable, ASecondHandlerForANameIsRefusedAndLoggedAndTheFirstStays) {
  rv::CommandTable table;
  QStringList ran;
  ASSERT_TRUE(table.add(QStringLiteral("mnuClipCopy"), [&] { ran << QStringLiteral("first"); }));

  struct Case {
    const char* name;
    rv::CommandHandler handler;
  };
  // Three refused adds: a name that already has a row, the empty name, and an empty handler for a
  // name not yet registered. Each must fail and log its name in parentheses, so the empty name is
  // logged as "()".
  const Case cases[] = {
      {"mnuClipCopy", [&] {
         ran << QStringLiteral("second");
         return rv::CommandOutcome::Done;
       }},
      {"", [] { return rv::CommandOutcome::Done; }},
      {"mnuHelp", rv::CommandHandler()},
  };
  for (const Case& c : cases) {
    testenv::clearLog();
    const QString name = QString::fromUtf8(c.name);
    EXPECT_FALSE(table.add(name, c.handler)) << c.name;
    EXPECT_TRUE(testenv::logContains(QStringLiteral("CommandTable_add"), QLatin1Char('(') + name + QLatin1Char(')')))
        << c.name;
  }

  // None of the refused adds created a row, and the run below shows the duplicate did not replace
  // the first handler.
  EXPECT_EQ(table.names(), QStringList{"mnuClipCopy"});
  table.run(QStringLiteral("mnuClipCopy"));
  EXPECT_EQ(ran, QStringList{"first"});
}

}  // namespace
