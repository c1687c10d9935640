// Reads the folder layering of src/: which top folder includes headers of
// which other top folder, and the table of the edges that are allowed.
//
// The folder of a source is its first path part under src/ ("startup" for
// src/startup/steps/ProcessSteps.cpp); an include names a folder when its
// first part is a folder of src/ ("db/DbAccess.h"). Files directly under
// src/ (main.cpp, the program's wiring) belong to no folder.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

namespace layering {

// One `#include "folder/..."` line of a source.
struct Include {
  QString file;        // relative to the source root's parent: "src/viewer/RaceSheet.cpp"
  int line = 0;        // 1-based
  QString fromFolder;  // "viewer"; empty for a file directly under src/
  QString header;      // "db/QueryRows.h"
  QString toFolder;    // "mainscreen"
};

// The top folders of `srcDir`, sorted.
QStringList topFolders(const QString& srcDir);

// Every quoted include of the .h and .cpp files under `srcDir` whose first
// path part is one of its top folders, in file and line order.
QVector<Include> scanIncludes(const QString& srcDir);

// folder -> the other folders it may include.
using Table = QHash<QString, QSet<QString>>;

// Reads lines "folder: other other ..." ('#' starts a comment). Each
// malformed line is added to `errors`.
Table readTable(const QString& path, QStringList& errors);

// A cycle of the directed graph as its folders, the first repeated at the
// end ("a", "b", "a"); empty when the graph has none.
QStringList findCycle(const Table& graph);

// The folder graph the includes form (an edge per folder pair, the same
// folder and files directly under src/ left out).
Table graphOf(const QVector<Include>& includes);

// Failure texts, one per include the table does not allow:
// "src/viewer/RaceSheet.cpp:8: viewer -> mainscreen (#include "mainscreen/CardGrid.h")".
QStringList forbiddenIncludes(const QVector<Include>& includes, const Table& allowed);

// Failure texts, one per include of a header under a ui/ folder from a source
// outside any ui/ folder (such sources form the library without widgets).
QStringList widgetIncludesOutsideUi(const QVector<Include>& includes);

// "a -> b -> a (src/a/X.cpp:3 includes "b/Y.h"; src/b/Z.cpp:5 includes "a/W.h")":
// the cycle with the first include that makes each of its edges.
QString describeCycle(const QStringList& cycle, const QVector<Include>& includes);

}  // namespace layering
