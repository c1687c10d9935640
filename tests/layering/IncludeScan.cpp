// Include scan and graph checks for the layering test (see IncludeScan.h).
#include "IncludeScan.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>
#include <functional>

namespace layering {

QStringList topFolders(const QString& srcDir) {
  return QDir(srcDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// Relative paths are sorted before reading, so the output is ordered by file and then by line. The
// regex allows whitespace around '#' but needs '#' to be the first non-blank character, so a
// commented-out include never matches. The header's part before its first '/' must be a top
// folder, so "Local.h" and "notafolder/X.h" are skipped.
QVector<Include> scanIncludes(const QString& srcDir) {
  const QDir root(srcDir);
  const QString rootName = QFileInfo(srcDir).fileName();
  const QStringList folderList = topFolders(srcDir);
  const QSet<QString> folders(folderList.begin(), folderList.end());
  static const QRegularExpression includeLine(QStringLiteral(R"(^\s*#\s*include\s*"([^"]+)\")"));

  QStringList files;
  QDirIterator it(srcDir, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) files << root.relativeFilePath(it.next());
  files.sort();

  QVector<Include> out;
  for (const QString& relative : files) {
    const int slash = relative.indexOf(u'/');
    const QString fromFolder = slash < 0 ? QString() : relative.left(slash);
    QFile file(root.filePath(relative));
    // A file that cannot be read is skipped without any report.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) continue;
    QTextStream in(&file);
    int lineNumber = 0;
    while (!in.atEnd()) {
      const QString line = in.readLine();
      ++lineNumber;
      const auto m = includeLine.match(line);
      if (!m.hasMatch()) continue;
      const QString header = m.captured(1);
      const int cut = header.indexOf(u'/');
      if (cut < 0 || !folders.contains(header.left(cut))) continue;
      // The file path is prefixed with the root folder's own name, e.g. "src/high/High.cpp".
      out.push_back({rootName + u'/' + relative, lineNumber, fromFolder, header, header.left(cut)});
    }
  }
  return out;
}

// Text after '#' is dropped and blank lines are ignored. A line is rejected, with its number, when
// it has no colon, a blank or spaced folder name, or a folder already seen; reading goes on.
// "low:" is valid and gives an empty set.
Table readTable(const QString& path, QStringList& errors) {
  Table table;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    errors << QStringLiteral("cannot read %1").arg(path);
    return table;
  }
  QTextStream in(&file);
  int lineNumber = 0;
  while (!in.atEnd()) {
    QString line = in.readLine();
    ++lineNumber;
    if (const int hash = line.indexOf(u'#'); hash >= 0) line.truncate(hash);
    line = line.trimmed();
    if (line.isEmpty()) continue;
    const int colon = line.indexOf(u':');
    const QString folder = colon < 0 ? QString() : line.left(colon).trimmed();
    if (folder.isEmpty() || folder.contains(u' ') || table.contains(folder)) {
      errors << QStringLiteral("%1:%2: expected one line \"folder: other ...\" per folder")
                    .arg(path)
                    .arg(lineNumber);
      continue;
    }
    const QStringList targets = line.mid(colon + 1).split(u' ', Qt::SkipEmptyParts);
    table.insert(folder, QSet<QString>(targets.begin(), targets.end()));
  }
  return table;
}

QStringList findCycle(const Table& graph) {
  // Depth-first search in a fixed order, so a failure names the same cycle
  // every time.
  QStringList nodes = graph.keys();
  for (const QSet<QString>& targets : graph)
    for (const QString& t : targets)
      if (!nodes.contains(t)) nodes << t;
  nodes.sort();

  enum class Mark { None, OnPath, Done };
  QHash<QString, Mark> mark;
  QStringList path;
  QStringList cycle;
  // The search is a three-state DFS. OnPath marks the nodes on the current path, and Done marks
  // nodes whose subgraph is already known to have no cycle.
  std::function<bool(const QString&)> visit = [&](const QString& node) {
    mark[node] = Mark::OnPath;
    path << node;
    QStringList targets = graph.value(node).values();
    targets.sort();
    for (const QString& next : targets) {
      // An edge back to a node on the path closes a cycle. With path [high, side] and edge
      // side→high, the cycle is the path from "high" onward plus "high": [high, side, high].
      if (mark.value(next) == Mark::OnPath) {
        cycle = path.mid(path.indexOf(next));
        cycle << next;
        return true;
      }
      if (mark.value(next) == Mark::None && visit(next)) return true;
    }
    // On the way back out, the node leaves the path and is never searched again.
    path.removeLast();
    mark[node] = Mark::Done;
    return false;
  };
  for (const QString& node : nodes)
    if (mark.value(node) == Mark::None && visit(node)) return cycle;
  return {};
}

// Includes from files directly under the root and includes within one folder make no edge. The set
// keeps one edge per folder pair.
Table graphOf(const QVector<Include>& includes) {
  Table graph;
  for (const Include& inc : includes)
    if (!inc.fromFolder.isEmpty() && inc.fromFolder != inc.toFolder) graph[inc.fromFolder].insert(inc.toFolder);
  return graph;
}

namespace {

QString where(const Include& inc) { return QStringLiteral("%1:%2").arg(inc.file).arg(inc.line); }

}  // namespace

QStringList forbiddenIncludes(const QVector<Include>& includes, const Table& allowed) {
  QStringList out;
  for (const Include& inc : includes) {
    if (inc.fromFolder.isEmpty() || inc.fromFolder == inc.toFolder) continue;
    // A folder missing from the table gets an empty set from value(), so every include it makes
    // into another folder is reported.
    if (allowed.value(inc.fromFolder).contains(inc.toFolder)) continue;
    out << QStringLiteral("%1: %2 -> %3 (#include \"%4\")")
               .arg(where(inc), inc.fromFolder, inc.toFolder, inc.header);
  }
  return out;
}

// The test for "/ui/" in the source path works because the path carries the root prefix, e.g.
// "src/high/ui/X.cpp". Files directly under the root are skipped by their empty folder.
QStringList widgetIncludesOutsideUi(const QVector<Include>& includes) {
  QStringList out;
  for (const Include& inc : includes) {
    if (inc.fromFolder.isEmpty() || inc.file.contains(QLatin1String("/ui/"))) continue;
    if (!inc.header.contains(QLatin1String("/ui/"))) continue;
    out << QStringLiteral("%1: a source outside ui/ includes the widget header \"%2\"")
               .arg(where(inc), inc.header);
  }
  return out;
}

// Each consecutive pair of the cycle is explained by the first include in scan order that makes
// that edge. An edge that no include makes is left out of the parentheses, and an empty cycle
// gives an empty text.
QString describeCycle(const QStringList& cycle, const QVector<Include>& includes) {
  QStringList edges;
  for (int i = 0; i + 1 < cycle.size(); ++i) {
    const auto it = std::find_if(includes.begin(), includes.end(), [&](const Include& inc) {
      return inc.fromFolder == cycle[i] && inc.toFolder == cycle[i + 1];
    });
    if (it != includes.end())
      edges << QStringLiteral("%1 includes \"%2\"").arg(where(*it), it->header);
  }
  QString text = cycle.join(QStringLiteral(" -> "));
  if (!edges.isEmpty()) text += QStringLiteral(" (") + edges.join(QStringLiteral("; ")) + u')';
  return text;
}

}  // namespace layering
