// Small helpers shared by the database-layer tests: building a database
// through the engine layer, reading files back byte for byte or with the
// plain SQLite API, and running helper programs as real child processes.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

namespace dbtest {

// Creates (or opens) the database at `path` through DBOpn and runs each
// Jet statement in one transaction; fails the current test on any error.
void makeDatabase(const QString& path, const QStringList& statements);

QByteArray fileBytes(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);

// First column of the first row of `sql`, run with the plain SQLite API
// (independent of the engine layer); an empty string for a null or no row.
QString rawScalar(const QString& path, const QString& sql);

// A helper program from tests/helpers started with `args`; waits until it
// prints `readyLine` on standard output (fails the test otherwise).
std::unique_ptr<QProcess> startHelper(const QString& name, const QStringList& args,
                                      const QString& readyLine);

}  // namespace dbtest
