// The folders of src/ are layered: a folder includes only the folders below
// it that tests/layering/allowed_includes.txt names, and no two folders
// include each other, directly or through others. The checks run on the
// real source tree, and on a small tree written here so that a failure is
// seen to name the file, the line and the edge at fault.
#include "IncludeScan.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace layering;

namespace {

const QString kSrcDir = QStringLiteral(RV_SOURCE_DIR "/src");
const QString kTablePath = QStringLiteral(RV_SOURCE_DIR "/tests/layering/allowed_includes.txt");

QString lines(const QStringList& texts) { return texts.join(u'\n'); }

void writeFile(const QString& path, const QString& text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  f.write(text.toUtf8());
}

Table readTableOrFail(const QString& path) {
  QStringList errors;
  const Table table = readTable(path, errors);
  EXPECT_TRUE(errors.isEmpty()) << lines(errors).toStdString();
  return table;
}

TEST(Layering, EveryFolderOfSrcHasALineInTheTableAndTheTableNamesNoOtherFolder) {
  const Table table = readTableOrFail(kTablePath);
  const QStringList folders = topFolders(kSrcDir);
  ASSERT_FALSE(folders.isEmpty());
  for (const QString& folder : folders)
    EXPECT_TRUE(table.contains(folder)) << "src/" << folder.toStdString() << " has no line in " << kTablePath.toStdString();
  for (auto it = table.begin(); it != table.end(); ++it) {
    EXPECT_TRUE(folders.contains(it.key())) << "the table names no folder of src/: " << it.key().toStdString();
    for (const QString& lower : it.value())
      EXPECT_TRUE(folders.contains(lower)) << it.key().toStdString() << " may include " << lower.toStdString()
                                           << ", which is no folder of src/";
  }
}

TEST(Layering, TheAllowedTableFormsNoCycle) {
  const QStringList cycle = findCycle(readTableOrFail(kTablePath));
  EXPECT_TRUE(cycle.isEmpty()) << "allowed includes form a cycle: " << cycle.join(QStringLiteral(" -> ")).toStdString();
}

TEST(Layering, EveryIncludeOfAnotherFolderIsAllowedByTheTable) {
  const QVector<Include> includes = scanIncludes(kSrcDir);
  ASSERT_FALSE(includes.isEmpty());
  const QStringList forbidden = forbiddenIncludes(includes, readTableOrFail(kTablePath));
  EXPECT_TRUE(forbidden.isEmpty()) << "includes the layering does not allow:\n" << lines(forbidden).toStdString();
}

TEST(Layering, NoTwoFoldersIncludeEachOtherDirectlyOrThroughOthers) {
  const QVector<Include> includes = scanIncludes(kSrcDir);
  const QStringList cycle = findCycle(graphOf(includes));
  EXPECT_TRUE(cycle.isEmpty()) << "folders include each other: " << describeCycle(cycle, includes).toStdString();
}

TEST(Layering, SourcesOutsideUiFoldersIncludeNoWidgetHeader) {
  const QStringList found = widgetIncludesOutsideUi(scanIncludes(kSrcDir));
  EXPECT_TRUE(found.isEmpty()) << lines(found).toStdString();
}

// The checks on a tree with known faults: "low" is included by "high" as the
// table allows; "high" and "side" include each other; a core source of
// "high" includes a widget header.
TEST(Layering, ChecksNameTheFileTheLineAndTheEdgeOfEachFault) {
  const QString root = testenv::freshDir(QStringLiteral("layers"));
  const QString src = root + QStringLiteral("/src");
  writeFile(src + QStringLiteral("/main.cpp"), QStringLiteral("#include \"high/ui/Window.h\"\n"));
  writeFile(src + QStringLiteral("/low/Low.h"), QStringLiteral("#pragma once\n#include <QString>\n"));
  writeFile(src + QStringLiteral("/low/Low.cpp"),
            QStringLiteral("#include \"low/Low.h\"\n\n// #include \"side/Commented.h\" is no include\n"));
  writeFile(src + QStringLiteral("/high/High.cpp"),
            QStringLiteral("#include \"high/High.h\"\n#include \"low/Low.h\"\n#include \"side/Side.h\"\n"
                           "#include \"notafolder/X.h\"\n#include \"Local.h\"\n  #  include \"high/ui/Window.h\"\n"));
  writeFile(src + QStringLiteral("/high/ui/Window.h"), QStringLiteral("#pragma once\n"));
  writeFile(src + QStringLiteral("/side/deep/Side.cpp"), QStringLiteral("// side\n#include \"high/High.h\"\n"));
  writeFile(root + QStringLiteral("/table.txt"),
            QStringLiteral("# test table\nlow:\nhigh: low   # comment\nside: high\n"));

  EXPECT_EQ(topFolders(src), (QStringList{"high", "low", "side"}));
  const QVector<Include> includes = scanIncludes(src);
  const Table table = readTableOrFail(root + QStringLiteral("/table.txt"));
  EXPECT_EQ(table.value(QStringLiteral("high")), QSet<QString>{"low"});

  EXPECT_EQ(forbiddenIncludes(includes, table),
            QStringList{"src/high/High.cpp:3: high -> side (#include \"side/Side.h\")"});
  const QStringList cycle = findCycle(graphOf(includes));
  EXPECT_EQ(cycle, (QStringList{"high", "side", "high"}));
  EXPECT_EQ(describeCycle(cycle, includes),
            QStringLiteral("high -> side -> high (src/high/High.cpp:3 includes \"side/Side.h\"; "
                           "src/side/deep/Side.cpp:2 includes \"high/High.h\")"));
  // main.cpp, the program's wiring, may include a widget header; a core
  // source may not, even one of its own folder.
  EXPECT_EQ(widgetIncludesOutsideUi(includes),
            QStringList{"src/high/High.cpp:6: a source outside ui/ includes the widget header \"high/ui/Window.h\""});
  // A table that would allow both directions has a cycle itself.
  Table both = table;
  both[QStringLiteral("low")].insert(QStringLiteral("high"));
  EXPECT_EQ(findCycle(both), (QStringList{"high", "low", "high"}));
}

TEST(Layering, MalformedTableLinesAreReportedWithTheirLineNumber) {
  const QString path = testenv::freshDir(QStringLiteral("table")) + QStringLiteral("/t.txt");
  writeFile(path, QStringLiteral("low:\nno colon here\nlow: twice\n: nameless\n"));
  QStringList errors;
  const Table table = readTable(path, errors);
  ASSERT_EQ(errors.size(), 3) << lines(errors).toStdString();
  EXPECT_TRUE(errors[0].endsWith(QStringLiteral(":2: expected one line \"folder: other ...\" per folder")));
  EXPECT_TRUE(errors[1].contains(QStringLiteral(":3:")));
  EXPECT_TRUE(errors[2].contains(QStringLiteral(":4:")));
  EXPECT_EQ(table.size(), 1);
}

}  // namespace
