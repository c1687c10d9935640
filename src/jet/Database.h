// A database file of the engine layer: a SQLite file with a small catalog
// (linked tables, saved queries, summary properties) that runs statements of
// the Jet dialect. The catalog lives in the file as ordinary tables whose
// names begin with "_jet_" (see Catalog.h); other programs of the project
// that write such files directly use the same layout.
#pragma once

#include "jet/JetError.h"
#include "jet/Recordset.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace jet {

enum class RecordsetType { Dynaset = 2, Snapshot = 4 };

class Database {
 public:
  virtual ~Database() = default;

  // Opens an existing file shared, read/write. Errors: 3024 missing file,
  // 3044 bad path (folder missing), 3050 locked by another process,
  // 3343 not a database of this layer, 3343 with a clear text for a real
  // Access file (bytes 4.. "Standard Jet DB"/"Standard ACE DB"), which is
  // never modified.
  static std::unique_ptr<Database> open(const QString& path, Error& err);
  // Creates a new empty file with the catalog tables: 3204 when it exists,
  // 3044 when its folder is missing.
  static std::unique_ptr<Database> create(const QString& path, Error& err);

  virtual QString path() const = 0;
  virtual void close() = 0;

  // Runs one action statement (INSERT, UPDATE, DELETE, CREATE, DROP ...)
  // without fail-on-error: rows that would break a key are left out.
  virtual Error execute(const QString& jetSql) = 0;
  virtual long long recordsAffected() const = 0;

  // `source` is a table, linked table or saved-query name, or SELECT text.
  virtual std::unique_ptr<Recordset> openRecordset(const QString& source, RecordsetType type,
                                                   Error& err) = 0;

  // The SQLite text a statement translates to (for rv-sql --translate).
  virtual QString translate(const QString& jetSql, Error& err) = 0;

  // Catalog: linked tables and saved queries, found by name without regard
  // to letter case.
  virtual Error createLink(const QString& name, const QString& sourcePath,
                           const QString& sourceTable) = 0;
  virtual Error createQuery(const QString& name, const QString& jetSql) = 0;
  // Deletes a table, linked table or saved query; 3265 when none exists.
  virtual Error deleteObject(const QString& name) = 0;
  virtual QStringList tableNames() const = 0;  // local tables and links
  virtual QStringList queryNames() const = 0;
  virtual bool tableExists(const QString& name) const = 0;  // table or link
  virtual bool queryExists(const QString& name) const = 0;

  // Summary-information properties ("Subject" holds the version mark).
  // Missing property: 3270-like error in `err`, empty result.
  virtual QString property(const QString& name, Error& err) const = 0;
  virtual Error setProperty(const QString& name, const QString& value) = 0;

  // Attaches the source files of the named links now, all at once, before
  // a transaction that uses them begins. A statement reaches a link's source
  // by attaching it, at most ten at a time, making room by detaching the
  // least recently used one; but a file that an open transaction has read
  // or written cannot be detached until the transaction ends. Naming the
  // links first means that a source that cannot be reached, or one too
  // many, fails the transaction before anything is written, not half-way.
  // Errors: 3078 for a name that is no table or link, the link's error when
  // its source cannot be reached, 3000 for more than ten source files.
  virtual Error attachLinks(const QStringList& names) = 0;

  virtual Error beginTrans() = 0;
  virtual Error commitTrans() = 0;
  virtual Error rollback() = 0;
};

// Who holds the exclusive lock on the source of a compaction.
enum class SourceLock {
  Acquire,       // compactDatabase takes (and releases) it itself
  HeldByCaller,  // the caller holds it (ExclusiveFileLock or the same flock
                 // protocol) and keeps it through the swap of the files
};

// Writes a compacted copy of the database at `sourcePath` to `targetPath`
// (which must not exist: 3204) with VACUUM INTO; the source is never
// changed. Errors: 3024/3044 missing source, 3356 another open holds the
// source (only with SourceLock::Acquire), 3343 not a database or an
// Access-format file, 3050 locked by a SQLite writer outside this layer.
// A failed compaction leaves no target file behind.
Error compactDatabase(const QString& sourcePath, const QString& targetPath,
                      SourceLock lock = SourceLock::Acquire);

// Quotes a value for SQL text: surrounds with single quotes, doubling any
// quote inside. The one place where our code places values into SQL.
QString sqlQuote(const QString& value);

}  // namespace jet
