// rv-import: brings Access database files (a VOZA folder copied from
// Windows, the program's own files) into this system's file format.
//
//   rv-import [--force] SOURCE DEST
//
// SOURCE and DEST are both files, or both folders (then every .mdb/.accdb
// of SOURCE in Access format goes to the file of the same name in DEST).
// A DEST file of ours is updated, keeping the annotations made here.
#include "accessimport/FileImport.h"
#include "accessimport/FolderImport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

namespace {

using namespace rv::accessimport;

const char* kHelp =
    "Usage: rv-import [--force] SOURCE DEST\n"
    "\n"
    "Converts Access database files (Jet 3, Jet 4, ACE: .mdb, .accdb) into the\n"
    "file format of this system, table by table with every row.\n"
    "\n"
    "  SOURCE, DEST   two files, or two folders: then every .mdb/.accdb file of\n"
    "                 SOURCE that is in Access format becomes the file of the same\n"
    "                 name in DEST (the folder is created when missing).\n"
    "  --force        update a DEST file also when its source has not changed\n"
    "                 since it was last brought in (same size and time).\n"
    "  --help         this text.\n"
    "\n"
    "A new DEST file is written under a temporary name, its row counts are\n"
    "checked against the source, and only then is it put in place. An existing\n"
    "DEST file of this system is updated in one transaction: every table follows\n"
    "the source, but the race and horse marks, short comments and memos made here\n"
    "(チェック, ユーザ短評, ユーザメモ) and this system's add-in rows are kept.\n"
    "A damaged source leaves DEST as it was.\n"
    "\n"
    "Progress: a bar on a terminal, else one line per table. Exit status 0 only\n"
    "when every table of every file came over with every row.\n";

// The file name without its folder, used in every progress and result line.
QString shortName(const QString& path) { return QFileInfo(path).fileName(); }

// Prints import progress in one of two ways: on a terminal it redraws a single bar line on
// standard error, otherwise it prints one line on standard output for each finished table.
class ProgressPrinter {
 public:
  explicit ProgressPrinter(bool terminal) : m_terminal(terminal) {}

  // Without a terminal, rows inside a table print nothing; the flush still makes each finished
  // table show at once when output goes to a pipe or file.
  void operator()(const ImportProgress& p) {
    if (!m_terminal) {
      if (p.tableDone)
        std::printf("%s: %s %lld rows\n", shortName(p.file).toUtf8().constData(), p.table.toUtf8().constData(),
                    static_cast<long long>(p.rows));
      std::fflush(stdout);
      return;
    }
    constexpr int kWidth = 24;
    // The share of the current table done; a table whose expected row count is 0 counts as
    // complete.
    const double part = p.tableRows > 0 ? static_cast<double>(p.rows) / static_cast<double>(p.tableRows) : 1.0;
    // Earlier tables count whole and the current one by its share, capped at 1 should rows pass
    // tableRows; for example table 3 of 4 half done gives (2 + 0.5) / 4 = 0.625, so 15 of 24 marks
    // and 62%.
    const double whole = p.tableCount > 0 ? ((p.tableNumber - 1) + std::min(part, 1.0)) / p.tableCount : 1.0;
    const int filled = static_cast<int>(whole * kWidth);
    std::string bar(static_cast<size_t>(filled), '#');
    bar.append(static_cast<size_t>(kWidth - filled), '.');
    // \r returns to the start of the line and \033[K clears the rest of it, so a shorter update
    // leaves no characters of the previous one behind.
    std::fprintf(stderr, "\r\033[K[%s] %3d%% %s  %d/%d %s  %lld/%lld rows", bar.c_str(), static_cast<int>(whole * 100),
                 shortName(p.file).toUtf8().constData(), p.tableNumber, p.tableCount, p.table.toUtf8().constData(),
                 static_cast<long long>(p.rows), static_cast<long long>(p.tableRows));
    std::fflush(stderr);
  }

  // Clears the bar line so that the file's result message starts on an empty line.
  void endFile() {
    if (m_terminal) std::fprintf(stderr, "\r\033[K");
  }

 private:
  bool m_terminal;
};

// Imports one file and prints its outcome; true for Unchanged, Converted and Updated, false only
// for Failed.
bool importOne(const QString& source, const QString& dest, UpdateMode mode, ProgressPrinter& printer) {
  const ImportOutcome out = importAccessFile(source, dest, [&](const ImportProgress& p) { printer(p); }, mode);
  printer.endFile();
  const QByteArray name = shortName(source).toUtf8();
  switch (out.kind) {
    case ImportOutcome::Kind::Failed:
      std::fprintf(stderr, "rv-import: %s\n", out.error.toUtf8().constData());
      return false;
    case ImportOutcome::Kind::Unchanged:
      std::printf("%s: unchanged since the last import, left as it is\n", name.constData());
      return true;
    case ImportOutcome::Kind::Converted:
    case ImportOutcome::Kind::Updated: {
      qint64 rows = 0;
      // Each table entry pairs a table with its row count in second; the summary line shows their
      // total.
      for (const auto& t : out.tables) rows += t.second;
      std::printf("%s: %s %s, %zu tables, %lld rows\n", name.constData(),
                  out.kind == ImportOutcome::Kind::Converted ? "converted to" : "updated in",
                  dest.toUtf8().constData(), out.tables.size(), static_cast<long long>(rows));
      return true;
    }
  }
  // Reached only for a kind value none of the cases name.
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // mid(1) drops the program's own name.
  QStringList args = app.arguments().mid(1);
  // A help word anywhere on the line wins over every other argument.
  if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  UpdateMode mode = UpdateMode::WhenChanged;
  // removeAll takes out every --force wherever it stands, so only SOURCE and DEST should remain.
  if (args.removeAll(QStringLiteral("--force")) > 0) mode = UpdateMode::Always;
  if (args.size() != 2 || args[0].startsWith(QStringLiteral("--")) || args[1].startsWith(QStringLiteral("--"))) {
    std::fputs(kHelp, stderr);
    return 2;
  }
  const QString source = args[0], dest = args[1];
  // The test is on standard error because the bar is drawn there.
  ProgressPrinter printer(isatty(STDERR_FILENO) != 0);
  const QFileInfo sourceInfo(source);
  if (!sourceInfo.exists()) {
    std::fprintf(stderr, "rv-import: %s: no such file or folder\n", source.toUtf8().constData());
    return 1;
  }
  // A single source file needs a file as DEST; a DEST that does not exist yet is fine.
  if (!sourceInfo.isDir()) {
    if (QFileInfo(dest).isDir()) {
      std::fprintf(stderr, "rv-import: %s is a folder; give a file as DEST for the file %s\n",
                   dest.toUtf8().constData(), source.toUtf8().constData());
      return 2;
    }
    return importOne(source, dest, mode, printer) ? 0 : 1;
  }
  // A source folder needs DEST to be a folder or missing.
  if (QFileInfo(dest).exists() && !QFileInfo(dest).isDir()) {
    std::fprintf(stderr, "rv-import: %s is a file; give a folder as DEST for the folder %s\n",
                 dest.toUtf8().constData(), source.toUtf8().constData());
    return 2;
  }
  // mkpath also returns true when the folder is already there, so only a failure to create it
  // stops the run.
  if (!QDir().mkpath(dest)) {
    std::fprintf(stderr, "rv-import: %s: the folder cannot be created\n", dest.toUtf8().constData());
    return 1;
  }
  const QStringList files = accessFilesIn(source);
  if (files.isEmpty()) {
    std::fprintf(stderr, "rv-import: %s holds no Access file (.mdb, .accdb)\n", source.toUtf8().constData());
    return 1;
  }
  bool all = true;
  // importOne comes before && all, so every file is still tried after a failure; with the operands
  // the other way round the loop would stop importing at the first failure.
  for (const QString& file : files) all = importOne(file, targetFor(file, dest), mode, printer) && all;
  return all ? 0 : 1;
}
