// What the user is told in the status line when runs of the data manager
// went wrong during a command: the first failed run (kind of data, day and
// what happened) and how many more there were. The log has every run.
#pragma once

#include "suite/DeruzCommands.h"

#include <QString>
#include <QVector>

namespace rv {

class DeruzFailureNote {
 public:
  // Notes `run` of `kind` for `day` (yyyymmdd) when it failed.
  void add(const QString& kind, const QString& day, const DeruzRun& run);
  void clear() { m_failures.clear(); }
  bool isEmpty() const { return m_failures.isEmpty(); }
  // The status-line text; empty when nothing failed.
  QString text() const;

 private:
  struct Failure {
    QString kind;
    QString day;
    DeruzRun run;
  };
  QVector<Failure> m_failures;
};

// The name of a kind of data as the menu calls it ("SEC" → "成績データ").
QString deruzKindName(const QString& kind);

}  // namespace rv
