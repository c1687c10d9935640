// One Access file into this system's format (see FileImport.h).
#include "accessimport/FileImport.h"

#include "accessimport/AccessFile.h"
#include "accessimport/JetSchema.h"
#include "accessimport/LocalAnnotations.h"
#include "accessimport/TableCopy.h"
#include "jet/Catalog.h"
#include "jet/DatabaseFiles.h"
#include "jet/SharedFileLock.h"
#include "platform/Log.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

namespace rv::accessimport {

namespace {

// Used both as the SQLite busy timeout of each connection and as the longest wait for the shared
// file lock: 5000 ms, that is five seconds.
constexpr int kLockWaitMs = 5000;

// Logs the text under the calling procedure's name with number 3000, and returns an outcome of
// kind Failed whose table list is empty.
ImportOutcome failed(const QString& procedure, const QString& error) {
  logError(procedure, 3000, error);
  ImportOutcome out;
  out.kind = ImportOutcome::Kind::Failed;
  out.error = error;
  return out;
}

// A raw SQLite connection closed at the end of a scope.
struct Connection {
  sqlite3* db = nullptr;
  // The destructor closes the connection, so every early return in convertFile and updateFile lets
  // go of the handle.
  ~Connection() { close(); }
  // Setting db back to nullptr makes a second close do nothing, as when an explicit close is
  // followed by the destructor.
  void close() {
    if (db) sqlite3_close_v2(db);
    db = nullptr;
  }
  bool open(const QString& path) {
    // The file is opened read-write without SQLITE_OPEN_CREATE, so a missing path fails here
    // instead of making an empty database; NOMUTEX leaves the connection without its own mutex,
    // for use from one thread at a time.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
      return false;
    // A statement that meets another connection's lock retries for up to five seconds before
    // failing as busy.
    sqlite3_busy_timeout(db, kLockWaitMs);
    return true;
  }
};

// Describes the tables in the order tableNames() gives and stops at the first one that fails,
// leaving its text in error.
bool describeAll(const AccessFile& file, std::vector<AccessTable>& tables, QString& error) {
  for (const QString& name : file.tableNames()) {
    AccessTable t;
    if (!file.describe(name, t, error)) return false;
    tables.push_back(std::move(t));
  }
  return true;
}

// Copies every table's rows, telling `progress`.
bool copyAll(sqlite3* db, const AccessFile& file, const std::vector<AccessTable>& tables,
             const ProgressHandler& progress, ImportOutcome& out, QString& error,
             const std::function<bool(const AccessTable&)>& beforeTable = {}) {
  // Each table's progress is reported three ways: once before the copy (rows 0), as rows arrive,
  // and once more with tableDone set; for the second of three tables tableNumber is 2 and
  // tableCount is 3. beforeTable runs after the first report and before any row is written, and a
  // false from it stops the whole copy.
  const int count = static_cast<int>(tables.size());
  for (int i = 0; i < count; ++i) {
    const AccessTable& t = tables[static_cast<size_t>(i)];
    ImportProgress p{file.path(), t.name, i + 1, count, 0, t.rowCount, false};
    if (progress) progress(p);
    if (beforeTable && !beforeTable(t)) return false;
    qint64 rows = 0;
    const bool ok = copyTableRows(
        db, file, t,
        [&](qint64 n) {
          // The lambda captures p by reference, so each report during the copy reuses the same
          // struct with only rows changed.
          p.rows = n;
          if (progress) progress(p);
        },
        rows, error);
    if (!ok) return false;
    // Only tables copied in full are listed, one pair per table with its written row count.
    out.tables.emplace_back(t.name, rows);
    p.rows = rows;
    p.tableDone = true;
    if (progress) progress(p);
  }
  return true;
}

// Every table holds exactly the source's rows (plus `extra` kept here).
bool countsMatch(sqlite3* db, const AccessFile& file, const std::vector<AccessTable>& tables,
                 const QHash<QString, qint64>& extra, QString& error) {
  // QHash::value gives 0 for a table not in extra; for example a source table of 120 rows with 4
  // kept add-in rows must count 124 here.
  for (const AccessTable& t : tables) {
    const qint64 have = queryNumber(db, QStringLiteral("SELECT count(*) FROM main.%1").arg(quoteName(t.name)));
    const qint64 want = t.rowCount + extra.value(t.name);
    if (have != want) {
      error = QStringLiteral("%1: table %2: %3 rows written, the source has %4").arg(file.path(), t.name).arg(have).arg(want);
      return false;
    }
  }
  return true;
}

// INSERT OR REPLACE replaces the row whose key conflicts, so a later import overwrites an earlier
// stamp. The stamp is put straight into the SQL text; the callers here pass the digits and colon
// that sourceStamp makes.
bool writeStamp(sqlite3* db, const QString& stamp, QString& error) {
  return runSql(db,
                QStringLiteral("INSERT OR REPLACE INTO main.%1 (\"name\", \"value\") VALUES ('%2', '%3')")
                    .arg(quoteName(jet::kPropertiesTable), kSourceStampProperty, stamp),
                error);
}

// Gives an empty string when there is no stamp row, or when the statement cannot be prepared (then
// st stays null and sqlite3_finalize of null does nothing). Because a real stamp is never empty, a
// file that was never stamped never counts as unchanged.
QString storedStamp(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  QString out;
  const QString sql = QStringLiteral("SELECT \"value\" FROM main.%1 WHERE \"name\" = '%2'")
                          .arg(quoteName(jet::kPropertiesTable), kSourceStampProperty);
  if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  return out;
}

// Builds the new file under the temporary name in steps: the engine makes the tables only, the
// rows are loaded with no journal, the stamp is written, the transaction is committed, the row
// counts are checked, the file is switched to WAL, and the engine adds the indexes. Only after a
// sync is it renamed over target. Every failure goes through fail, which removes the temporary
// file, so target stays as it was.
ImportOutcome convertFile(const AccessFile& file, const std::vector<AccessTable>& tables, const QString& target,
                          const ProgressHandler& progress) {
  const QString procedure = QStringLiteral("convertFile");
  // Removes whatever an earlier run that stopped halfway left under the temporary name.
  const QString temp = jet::temporaryCopyName(target);
  jet::removeDatabaseFile(temp);
  ImportOutcome out;
  QString error;
  auto fail = [&](const QString& text) {
    jet::removeDatabaseFile(temp);
    return failed(procedure, text);
  };
  // Indexes are left out here and added at the end, after the rows are loaded.
  if (!createSchemaFile(temp, file, tables, error, SchemaPart::TablesOnly)) return fail(error);
  {
    Connection c;
    if (!c.open(temp)) return fail(QStringLiteral("%1: cannot open %2").arg(file.path(), temp));
    // A file no one else sees yet: no journal until it is complete.
    if (!runSql(c.db, QStringLiteral("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA ignore_check_constraints=ON; BEGIN"), error))
      return fail(error);
    if (!copyAll(c.db, file, tables, progress, out, error)) {
      // Closed before fail removes the temporary file, so no handle is left open on the file being
      // removed.
      c.close();
      return fail(error);
    }
    // The stamp goes in with the rows in one transaction, so a committed file carries the stamp of
    // the source it was read from.
    if (!writeStamp(c.db, sourceStamp(file.path()), error) || !runSql(c.db, QStringLiteral("COMMIT"), error))
      return fail(error);
    // The check runs after COMMIT, but a mismatch still discards the whole file, because fail
    // removes the temporary copy.
    if (!countsMatch(c.db, file, tables, {}, error)) return fail(error);
    // WAL is a journal mode that SQLite keeps in the file itself, so the converted file opens in
    // WAL from then on; rows load faster with the journal off, which is why it is set only now.
    if (!runSql(c.db, QStringLiteral("PRAGMA journal_mode=WAL"), error)) return fail(error);
  }
  // The scope above has ended, so the SQLite connection is closed before the engine opens the file
  // to add the indexes.
  if (!createSchemaFile(temp, file, tables, error, SchemaPart::IndexesOnly)) return fail(error);
  // The contents are flushed to disk before the rename, so the name never points at a file whose
  // data is not yet written.
  if (!jet::syncFile(temp)) return fail(QStringLiteral("%1: cannot write %2 to disk").arg(file.path(), temp));
  // The side files of the file being replaced are removed before the new file takes its name, so
  // none of them stays beside it.
  jet::removeSideFiles(target);
  // Until here target has not been touched; the rename is the single step that puts the converted
  // file in place.
  if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0)
    return fail(QStringLiteral("%1: cannot put the converted file in place as %2").arg(file.path(), target));
  jet::syncFolderOf(target);
  out.kind = ImportOutcome::Kind::Converted;
  return out;
}

// The target is held under a shared lock. A full schema file made in a temporary folder is
// attached as tpl, and so are the folder's converted VOZA siblings. Then, in one IMMEDIATE
// transaction, the annotations are saved, each table is dropped, remade from tpl's definition and
// refilled, the annotations are put back, the counts are checked, and the properties and stamp are
// written. Any failure inside the transaction rolls it all back.
ImportOutcome updateFile(const AccessFile& file, const std::vector<AccessTable>& tables, const QString& target,
                         const ProgressHandler& progress, UpdateMode mode) {
  const QString procedure = QStringLiteral("updateFile");
  jet::Error lockError;
  // The shared lock keeps a compaction from swapping the file meanwhile.
  const auto lock = jet::SharedFileLock::acquire(target, kLockWaitMs, lockError);
  if (!lock) return failed(procedure, QStringLiteral("%1: %2").arg(target, lockError.text));
  Connection c;
  if (!c.open(target)) return failed(procedure, QStringLiteral("%1: cannot open the file").arg(target));
  const QString stamp = sourceStamp(file.path());
  // With WhenChanged, a stored stamp equal to the source's current one returns Unchanged before
  // anything is written.
  if (mode == UpdateMode::WhenChanged && storedStamp(c.db) == stamp) {
    ImportOutcome out;
    out.kind = ImportOutcome::Kind::Unchanged;
    return out;
  }
  // QTemporaryDir removes its folder, with the schema file inside, when it goes out of scope.
  QTemporaryDir work;
  const QString schemaPath = work.filePath(QStringLiteral("schema.mdb"));
  QString error;
  // If the temporary folder itself is not valid, error is still empty, and the message names the
  // missing temporary folder instead.
  if (!work.isValid() || !createSchemaFile(schemaPath, file, tables, error))
    return failed(procedure, error.isEmpty() ? QStringLiteral("%1: no temporary folder").arg(target) : error);

  ImportOutcome out;
  QString attach = schemaPath;
  // Single quotes are doubled so the path fits in a SQL string literal: a'b becomes a''b.
  attach.replace(u'\'', QStringLiteral("''"));
  // Both the journal mode and ATTACH must be set outside a transaction, so they come before BEGIN.
  if (!runSql(c.db, QStringLiteral("PRAGMA journal_mode=WAL; ATTACH '%1' AS tpl").arg(attach), error))
    return failed(procedure, error);
  // The folder's other VOZA files, read for annotations (attached before
  // the transaction: a file cannot be attached or detached inside one).
  QStringList siblings;
  for (const QString& path : annotationSiblings(target)) {
    QString quoted = path;
    quoted.replace(u'\'', QStringLiteral("''"));
    // Names run sib0, sib1 and so on over the attaches that worked; a sibling that cannot be
    // attached is left out, and its text in error does not stop the update.
    const QString schema = QStringLiteral("sib%1").arg(siblings.size());
    if (runSql(c.db, QStringLiteral("ATTACH '%1' AS %2").arg(quoted, schema), error)) siblings << schema;
  }
  auto detachSiblings = [&] {
    QString ignored;
    for (const QString& schema : siblings) runSql(c.db, QStringLiteral("DETACH ") + schema, ignored);
  };
  // IMMEDIATE takes the write lock at once, waiting up to the busy timeout, so no other writer can
  // change the file between the save of the annotations and their restore.
  if (!runSql(c.db, QStringLiteral("BEGIN IMMEDIATE"), error)) return failed(procedure, error);
  // ROLLBACK has to come before the siblings are detached, because a file cannot be detached
  // inside a transaction.
  auto rollback = [&](const QString& text) {
    QString ignored;
    runSql(c.db, QStringLiteral("ROLLBACK"), ignored);
    detachSiblings();
    return failed(procedure, text);
  };
  // Saved before any table is dropped; the saved copies live in temp tables of this connection.
  if (!saveLocalAnnotations(c.db, siblings, error)) return rollback(error);
  const QString counters = quoteName(jet::kCountersTable);
  // The counters are copied only when the template has the table. With INSERT OR REPLACE on the
  // name key, the template's values replace local ones of the same name, and local names missing
  // from the template are kept.
  if (queryNumber(c.db, QStringLiteral("SELECT count(*) FROM tpl.sqlite_master WHERE name = '%1'").arg(jet::kCountersTable)) > 0) {
    if (!runSql(c.db,
                QStringLiteral("CREATE TABLE IF NOT EXISTS main.%1 (\"name\" TEXT PRIMARY KEY COLLATE NOCASE, "
                               "\"last\" INTEGER NOT NULL); INSERT OR REPLACE INTO main.%1 SELECT * FROM tpl.%1")
                    .arg(counters),
                error))
      return rollback(error);
  }
  // Each table is made afresh from the engine's own definition, then filled.
  auto remake = [&](const AccessTable& t) {
    // Dropping the table also drops its indexes; its annotations were already saved into temp
    // tables.
    if (!runSql(c.db, QStringLiteral("DROP TABLE IF EXISTS main.%1").arg(quoteName(t.name)), error)) return false;
    sqlite3_stmt* st = nullptr;
    QStringList statements;
    // In ORDER BY, "type <> 'table'" is 0 for the CREATE TABLE row, so the table comes before its
    // indexes, and the indexes follow in rowid order. Automatic indexes have a Null sql and are
    // left out.
    const QString sql = QStringLiteral("SELECT sql FROM tpl.sqlite_master WHERE tbl_name = ?1 AND sql IS NOT NULL "
                                       "ORDER BY type <> 'table', rowid");
    sqlite3_prepare_v2(c.db, sql.toUtf8().constData(), -1, &st, nullptr);
    const QByteArray name = t.name.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy of the bound name.
    sqlite3_bind_text(st, 1, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    while (st && sqlite3_step(st) == SQLITE_ROW)
      statements << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    // The template holds no CREATE statement for this table.
    if (statements.isEmpty()) {
      error = QStringLiteral("%1: table %2: no definition").arg(file.path(), t.name);
      return false;
    }
    for (const QString& s : statements)
      if (!runSql(c.db, s, error)) return false;
    return true;
  };
  // With remake as beforeTable, each table is dropped and remade just before its own rows are
  // copied.
  if (!copyAll(c.db, file, tables, progress, out, error, remake)) return rollback(error);
  QHash<QString, qint64> kept;
  // Runs after every table is filled; kept receives the add-in rows put back for each table, which
  // countsMatch then expects on top of the source counts.
  if (!restoreLocalAnnotations(c.db, kept, error)) return rollback(error);
  if (!countsMatch(c.db, file, tables, kept, error)) return rollback(error);
  // The properties come from the template first and the stamp is written after them, so the
  // current source stamp replaces any stamp property the template carried.
  if (!runSql(c.db, QStringLiteral("INSERT OR REPLACE INTO main.%1 SELECT * FROM tpl.%1").arg(quoteName(jet::kPropertiesTable)),
              error) ||
      !writeStamp(c.db, stamp, error))
    return rollback(error);
  if (!runSql(c.db, QStringLiteral("COMMIT"), error)) return rollback(error);
  // Detaching after COMMIT; its error is not checked, because the update has already been stored.
  runSql(c.db, QStringLiteral("DETACH tpl"), error);
  detachSiblings();
  out.kind = ImportOutcome::Kind::Updated;
  return out;
}

}  // namespace

// "x.mdb" becomes "x.mdb.access".
QString originalCopyName(const QString& path) { return path + QStringLiteral(".access"); }

ImportOutcome convertKeepingOriginal(const QString& path, const ProgressHandler& progress) {
  // Nothing is written before this check, so a file that is not in Access format is left
  // untouched.
  if (!isAccessFile(path)) return failed(QStringLiteral("convertKeepingOriginal"), QStringLiteral("%1: not an Access file").arg(path));
  const QString original = originalCopyName(path);
  // The copy is made as "x.mdb.access.part" and renamed only after it is synced, so the ".access"
  // name appears only on a complete copy.
  const QString partial = original + QStringLiteral(".part");
  QFile::remove(partial);
  if (!QFile::copy(path, partial) || !jet::syncFile(partial)) {
    QFile::remove(partial);
    return failed(QStringLiteral("convertKeepingOriginal"),
                  QStringLiteral("%1: the original cannot be kept as %2").arg(path, original));
  }
  QFile::setPermissions(partial, QFile::permissions(path));
  // The rename replaces any earlier ".access" copy.
  if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(original).constData()) != 0) {
    QFile::remove(partial);
    return failed(QStringLiteral("convertKeepingOriginal"),
                  QStringLiteral("%1: the original cannot be kept as %2").arg(path, original));
  }
  jet::syncFolderOf(original);
  // Target and source are the same Access file, so importAccessFile takes the convertFile path,
  // which replaces the file through its temporary copy.
  return importAccessFile(path, path, progress);
}

QString sourceStamp(const QString& source) {
  const QFileInfo info(source);
  // A file of 4096 bytes last modified at 1000 ms after the epoch gives "4096:1000"; a change to
  // either size or time gives a different stamp.
  return QStringLiteral("%1:%2").arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
}

ImportOutcome importAccessFile(const QString& source, const QString& target, const ProgressHandler& progress,
                               UpdateMode mode) {
  QString error;
  const std::unique_ptr<AccessFile> file = AccessFile::open(source, error);
  if (!file) return failed(QStringLiteral("importAccessFile"), error);
  std::vector<AccessTable> tables;
  if (!describeAll(*file, tables, error)) return failed(QStringLiteral("importAccessFile"), error);
  // An existing target that is no longer in Access format is one of ours and is updated; a missing
  // target, or one that is still an Access file, is converted anew.
  if (QFileInfo::exists(target) && !isAccessFile(target)) return updateFile(*file, tables, target, progress, mode);
  return convertFile(*file, tables, target, progress);
}

}  // namespace rv::accessimport
