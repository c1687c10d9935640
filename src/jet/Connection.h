// One open database file of the engine layer: the SQLite connection, the
// shared flock on the file, the catalog (links, saved queries) read from the
// file, and the link sources attached on demand (at most ten at a time,
// least recently used first out). It is the NameResolver of the translator
// and is shared by the Database object and the recordsets opened from it.
#pragma once

#include "jet/JetError.h"
#include "jet/SharedFileLock.h"
#include "jet/Translator.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace jet {

class Connection : public NameResolver {
 public:
  enum class Mode { OpenExisting, CreateNew };
  // Opens (or creates) the file; see Database::open/create for the errors.
  static std::shared_ptr<Connection> open(const QString& path, Mode mode, Error& err);
  ~Connection() override;

  QString path() const { return m_path; }
  bool isOpen() const { return m_db != nullptr; }
  void close();
  sqlite3* handle() const { return m_db; }

  // NameResolver
  SchemaObject lookup(const QString& name) override;
  SchemaObject resolve(const QString& name, Error& err) override;
  QStringList tableColumns(const SchemaObject& object, Error& err) override;
  QList<ColumnDeclaration> columnDeclarations(const SchemaObject& object, Error& err) override;
  bool checksAreFieldRules(const SchemaObject& object, Error& err) override;

  // Starts a new statement: attachments used before may now be detached to
  // make room (those used since are kept until the next mark).
  void markStatement() { ++m_statementMark; }

  // Translates under a fresh statement mark (attachments made for this
  // statement are not detached while it is being prepared).
  Translation translateStatement(const QString& jetSql, Error& err, const TranslateOptions& options = {});

  // Runs one SQLite statement (parameters bound in order); adds the rows it
  // changed to `changes` when given.
  Error run(const QString& sql, const QVariantList& params = {}, long long* changes = nullptr);
  // Prepares a statement; the caller finalizes it.
  sqlite3_stmt* prepare(const QString& sql, Error& err);
  // The Jet error for result code `rc` of the SQLite statement `sql` on this
  // connection, naming the file it concerns: a damaged file or a failed
  // read may be an attached link source rather than this file, so on those
  // codes the sources that `sql` names are checked and the first damaged
  // one is named; a full disk names the link source that `sql` writes to.
  Error failure(int rc, const QString& sql);
  void bind(sqlite3_stmt* stmt, const QVariantList& params);

  // Catalog.
  struct CatalogEntry {
    QString name, kind, sourcePath, sourceTable, sql;
  };
  Error addCatalogEntry(const CatalogEntry& entry);
  Error removeCatalogEntry(const QString& name);
  QStringList localTables() const;
  QStringList catalogNames(const QString& kind) const;
  Error refreshSchema();  // re-reads local tables after data definition

  QString property(const QString& name, Error& err);
  Error setProperty(const QString& name, const QString& value);

  int transactionDepth() const { return m_transactionDepth; }
  void setTransactionDepth(int depth) { m_transactionDepth = depth; }

 private:
  Connection() = default;
  Error loadCatalog();
  Error ensureCatalogTables();
  Error attach(const QString& sourcePath, int& index);
  QString damagedAttachment(const QString& sql);
  QString writtenAlias(const QString& sql) const;
  QString writtenAttachment(const QString& sql) const;

  struct Attachment {
    QString alias;       // "jl0".."jl9"
    QString path;        // absolute path of the source
    std::shared_ptr<SharedFileLock> lock;
    QHash<QString, QString> tables;  // lower-case name -> stored name
    quint64 lastUse = 0;
  };

  sqlite3* m_db = nullptr;
  QString m_path;
  std::shared_ptr<SharedFileLock> m_lock;
  QHash<QString, QString> m_localTables;         // lower-case -> stored name
  QHash<QString, CatalogEntry> m_catalog;        // lower-case -> entry
  std::vector<Attachment> m_attachments;
  quint64 m_statementMark = 0;
  int m_transactionDepth = 0;
};

// True when the file at `path` starts with the Access/Jet signature.
bool isAccessFormatFile(const QString& path);
// The error for such a file: 3343 naming the file and the conversion.
Error accessFormatError(const QString& path);

}  // namespace jet
