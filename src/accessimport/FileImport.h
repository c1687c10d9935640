// Bringing one Access file into this system's format: a new file is
// written under a temporary name, its row counts checked against the
// source, and only then renamed into place; an existing file of ours is
// updated in one transaction that keeps what the user made here
// (LocalAnnotations.h). A failure leaves the target as it was.
#pragma once

#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace rv::accessimport {

struct ImportProgress {
  QString file;        // the source file
  QString table;       // the table being copied
  int tableNumber = 0; // 1-based
  int tableCount = 0;
  qint64 rows = 0;     // rows of the table written so far
  qint64 tableRows = 0;
  bool tableDone = false;
};
using ProgressHandler = std::function<void(const ImportProgress&)>;

struct ImportOutcome {
  enum class Kind { Converted, Updated, Unchanged, Failed };
  Kind kind = Kind::Failed;
  QString error;  // names the file and, where it applies, the table
  std::vector<std::pair<QString, qint64>> tables;  // rows written per table
  bool ok() const { return kind != Kind::Failed; }
};

enum class UpdateMode {
  WhenChanged,  // an unchanged source (same size and time as last brought in) is left alone
  Always,
};

// Converts `source` into `target`: a new file when `target` does not exist
// or is itself an Access file (then it is replaced), else an update of
// that file of ours. `progress` may be empty.
ImportOutcome importAccessFile(const QString& source, const QString& target, const ProgressHandler& progress,
                               UpdateMode mode = UpdateMode::WhenChanged);

// Converts the Access file at `path` into this system's format under the
// same name, keeping the original beside it as "<path>.access"
// (originalCopyName). The copy is made before the converted file takes
// the name, so a run cut short leaves the Access file in place, and the
// next run converts it again.
ImportOutcome convertKeepingOriginal(const QString& path, const ProgressHandler& progress);
QString originalCopyName(const QString& path);

// The mark of a source file's state (size and modification time) that a
// converted file keeps, and that tells an unchanged source.
QString sourceStamp(const QString& source);

// The property of a converted file that holds the stamp of its source.
inline const QString kSourceStampProperty = QStringLiteral("AccessSourceStamp");

}  // namespace rv::accessimport
