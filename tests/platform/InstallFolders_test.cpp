// The data folder rule: a program folder this user can write to holds the
// data too; otherwise the data goes to $XDG_DATA_HOME/iron-harvester/
// (~/.local/share/iron-harvester/ without a usable variable), made owner-only.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include "TestEnvironment.h"
#include "platform/InstallFolders.h"

namespace {

// One row of the parameter table below: the folder the program lives in is made read-only or left
// writable, XDG_DATA_HOME is set as given, and the expected kind of result is named.
struct RuleCase {
  const char* name;
  bool readOnlyProgramFolder;
  const char* xdgDataHome;  // nullptr: unset; "@": a fresh absolute folder
  const char* expected;     // "program", "xdg" or "home"
};

// SetUp saves XDG_DATA_HOME and TearDown puts it back, so a case that unsets or overrides the
// variable does not leak into later tests.
class DataFolderRule : public ::testing::TestWithParam<RuleCase> {
 protected:
  void SetUp() override { m_savedXdg = qgetenv("XDG_DATA_HOME"); }
  void TearDown() override {
    // qgetenv gives a null array only when the variable is unset, so a variable that was set but
    // empty is restored as empty rather than removed.
    if (m_savedXdg.isNull())
      qunsetenv("XDG_DATA_HOME");
    else
      qputenv("XDG_DATA_HOME", m_savedXdg);
  }
  QByteArray m_savedXdg;
};

TEST_P(DataFolderRule, ChoosesTheFolder) {
  const RuleCase& c = GetParam();
  // The trailing slash matters: the "program" case compares the result with this exact string.
  const QString program = testenv::freshDir(QStringLiteral("program")) + QLatin1Char('/');
  const QString xdg = testenv::freshDir(QStringLiteral("xdg"));
  // "@" becomes the fresh folder, so "@" expects xdg + "/iron-harvester/"; "" and "relative/share"
  // are passed on unchanged and must fall back to the home folder.
  if (c.xdgDataHome == nullptr)
    qunsetenv("XDG_DATA_HOME");
  else
    qputenv("XDG_DATA_HOME", QString::fromUtf8(c.xdgDataHome).replace(QLatin1Char('@'), xdg).toUtf8());
  if (c.readOnlyProgramFolder) QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);

  const QString chosen = rv::dataFolderFor(program);
  // Write permission comes back right after the call and before any check, so the folder is
  // writable again whatever the outcome.
  QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  const QString expected = QString::fromUtf8(c.expected);
  if (expected == u"program")
    EXPECT_EQ(chosen, program);
  else if (expected == u"xdg")
    EXPECT_EQ(chosen, xdg + QStringLiteral("/iron-harvester/"));
  else
    EXPECT_EQ(chosen, QDir::homePath() + QStringLiteral("/.local/share/iron-harvester/"));
}

// The last argument names each instance after RuleCase::name, so a failure reads as e.g.
// Cases/DataFolderRule.ChoosesTheFolder/ReadOnlyProgramFolderEmptyXdg.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataFolderRule,
    ::testing::Values(RuleCase{"WritableProgramFolder", false, "@", "program"},
                      RuleCase{"ReadOnlyProgramFolderWithXdg", true, "@", "xdg"},
                      RuleCase{"ReadOnlyProgramFolderWithoutXdg", true, nullptr, "home"},
                      RuleCase{"ReadOnlyProgramFolderEmptyXdg", true, "", "home"},
                      RuleCase{"ReadOnlyProgramFolderRelativeXdg", true, "relative/share", "home"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DataFolderRule, ASystemWideProgramFolderNeverHoldsData) {
  // Whoever runs the program, the superuser included.
  EXPECT_EQ(rv::dataFolderFor(QStringLiteral("/usr/lib/iron-harvester/")), rv::userDataFolder());
}

}  // namespace
