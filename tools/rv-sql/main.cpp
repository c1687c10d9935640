// rv-sql: runs one statement of the Jet dialect on a database file through
// the engine layer, so that the layer can be used and checked from outside.
//
//   rv-sql DATABASE "STATEMENT"   run it (a missing database is created)
//   rv-sql --translate "STATEMENT" print the SQLite text it would run
//   rv-sql DATABASE --translate "STATEMENT"   the same, with the names
//                                 (links, saved queries) of DATABASE
//
// Rows are printed as a header line of column names and one line per row,
// fields separated by a tab; an action statement prints the number of
// records affected. Errors go to standard error as "error NUMBER: text"
// with exit code 1. Message boxes are written to standard error, never
// shown.
#include "ResultText.h"
#include "StandaloneTranslation.h"
#include "StderrPrompter.h"

#include "db/DbAccess.h"
#include "jet/Database.h"
#include "platform/Log.h"
#include "platform/Prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const char kUsage[] =
    "Usage: rv-sql DATABASE \"STATEMENT\"\n"
    "       rv-sql --translate \"STATEMENT\"\n"
    "       rv-sql DATABASE --translate \"STATEMENT\"\n"
    "       rv-sql --help\n"
    "\n"
    "Runs one statement of the Jet SQL dialect on DATABASE through the engine\n"
    "layer of the system. A missing DATABASE is created empty.\n"
    "\n"
    "A SELECT prints a header line with the column names and one line per row,\n"
    "fields separated by a tab, NULL as an empty field. Any other statement\n"
    "prints \"records affected: N\". On an error \"error NUMBER: text\" goes to\n"
    "standard error and the exit code is 1. Message boxes of the database\n"
    "layer are written to standard error as \"[title] text\"; no log file is\n"
    "written.\n"
    "\n"
    "--translate prints the SQLite text that the statement translates to,\n"
    "without running it. Without DATABASE every name is taken as a local\n"
    "table; with DATABASE its linked tables and saved queries are resolved.\n";

void printOut(const QString& line) {
  const QByteArray bytes = line.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
  std::fputc('\n', stdout);
}

int fail(const jet::Error& err) {
  const QByteArray bytes =
      (QStringLiteral("error ") + QString::number(err.number) + QStringLiteral(": ") + err.text).toUtf8();
  std::fprintf(stderr, "%s\n", bytes.constData());
  return 1;
}

bool returnsRows(const QString& statement) {
  QString text = statement.trimmed();
  while (text.startsWith(QLatin1Char('('))) text = text.mid(1).trimmed();
  const QString first = text.section(QRegularExpression(QStringLiteral("[\\s(\\[]")), 0, 0);
  return first.compare(QStringLiteral("SELECT"), Qt::CaseInsensitive) == 0 ||
         first.compare(QStringLiteral("TRANSFORM"), Qt::CaseInsensitive) == 0;
}

int printRows(jet::Database& db, const QString& statement) {
  jet::Error err;
  std::unique_ptr<jet::Recordset> rs = db.openRecordset(statement, jet::RecordsetType::Snapshot, err);
  if (!rs || !err.ok()) {
    if (err.ok()) err = jet::Error::make(jet::kGeneral, QStringLiteral("no recordset"));
    return fail(err);
  }
  QStringList fields;
  for (int i = 0; i < rs->fieldCount(); ++i) fields << rs->fieldName(i);
  printOut(fields.join(QLatin1Char('\t')));
  while (!rs->eof()) {
    fields.clear();
    for (int i = 0; i < rs->fieldCount(); ++i) {
      const QVariant value = rs->value(i, err);
      if (!err.ok()) return fail(err);
      fields << rvsql::fieldText(value);
    }
    printOut(fields.join(QLatin1Char('\t')));
    err = rs->moveNext();
    if (!err.ok()) return fail(err);
  }
  rs->close();
  return 0;
}

int runStatement(const QString& path, const QString& statement) {
  bool ok = false;
  jet::Error failure;
  rv::DbHandle db = rv::DBOpn(path, ok, false, QString(), &failure);
  if (!ok || !db) return fail(failure);

  int status = 0;
  if (returnsRows(statement)) {
    status = printRows(*db, statement);
  } else {
    const jet::Error err = db->execute(statement);
    if (!err.ok()) {
      status = fail(err);
    } else {
      printOut(QStringLiteral("records affected: ") + QString::number(db->recordsAffected()));
    }
  }
  std::fflush(stdout);
  db->close();
  return status;
}

int translate(const QString& statement) {
  jet::Error err;
  const QString text = rvsql::translateStandalone(statement, err);
  if (!err.ok()) return fail(err);
  printOut(text);
  return 0;
}

int translateWith(const QString& path, const QString& statement) {
  bool ok = false;
  jet::Error err;
  rv::DbHandle db = rv::DBOpn(path, ok, true, QString(), &err);
  if (!ok || !db) return fail(err);
  const QString text = db->translate(statement, err);
  db->close();
  if (!err.ok()) return fail(err);
  printOut(text);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  rvsql::StderrPrompter prompter;
  rv::setPrompter(&prompter);
  // Every failure reaches standard error; the layer's log entries go to a
  // scratch file that is removed when the program ends.
  QTemporaryDir scratch;
  rv::Log::instance().SetFileName(scratch.filePath(QStringLiteral("rv-sql.log")));
  rv::Log::instance().SetAppName(QStringLiteral("rv-sql"));

  const QStringList args = QCoreApplication::arguments().mid(1);
  int status = 2;
  if (args.size() == 1 && (args[0] == QStringLiteral("--help") || args[0] == QStringLiteral("-h"))) {
    std::fputs(kUsage, stdout);
    status = 0;
  } else if (args.size() == 2 && args[0] == QStringLiteral("--translate")) {
    status = translate(args[1]);
  } else if (args.size() == 3 && args[1] == QStringLiteral("--translate")) {
    status = translateWith(QDir::current().absoluteFilePath(args[0]), args[2]);
  } else if (args.size() == 2 && !args[0].startsWith(QStringLiteral("--"))) {
    status = runStatement(QDir::current().absoluteFilePath(args[0]), args[1]);
  } else {
    std::fputs(kUsage, stderr);
  }
  rv::setPrompter(nullptr);
  return status;
}
