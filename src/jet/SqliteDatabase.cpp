// The Database over a Connection (see SqliteDatabase.h).
#include "jet/SqliteDatabase.h"

#include "jet/Catalog.h"
#include "jet/Parser.h"
#include "jet/SqliteRecordset.h"

#include <QFileInfo>

namespace jet {

SqliteDatabase::~SqliteDatabase() { close(); }

void SqliteDatabase::close() {
  // A single ROLLBACK ends the whole transaction, savepoints of nested BeginTrans included, so the
  // depth goes straight to 0.
  if (m_connection->isOpen() && m_connection->transactionDepth() > 0) {
    m_connection->run(QStringLiteral("ROLLBACK"));  // an open transaction ends with the database
    m_connection->setTransactionDepth(0);
  }
  m_connection->close();
}

Error SqliteDatabase::closedError() const {
  return Error::make(kObjectInvalid, QStringLiteral("The database '%1' is closed").arg(m_connection->path()));
}

// m_recordsAffected is reset first and set only on success, so a failed statement reports 0. A
// translation that yields rows fails; a DropLink only removes the catalog entry and runs no SQL.
Error SqliteDatabase::execute(const QString& jetSql) {
  m_recordsAffected = 0;
  if (!m_connection->isOpen()) return closedError();
  Error err;
  const Translation t = m_connection->translateStatement(jetSql, err);
  if (err) return err;
  switch (t.kind) {
    case Translation::Kind::Rows:
      return Error::make(kCannotExecuteSelect, QStringLiteral("Cannot execute a select query: %1").arg(jetSql));
    case Translation::Kind::DropLink: return m_connection->removeCatalogEntry(t.objectName);
    case Translation::Kind::Action: break;
  }
  long long changes = 0;
  const bool several = t.statements.size() > 1;
  // Several statements run inside one savepoint so that a failure part way undoes the earlier
  // ones; a single statement is not wrapped.
  if (several) {
    if (Error e = m_connection->run(QStringLiteral("SAVEPOINT jet_statement"))) return e;
  }
  // A statement that applies the table's checks itself runs without
  // SQLite's evaluating them a second time for every row.
  if (t.checksInStatement) m_connection->run(QStringLiteral("PRAGMA ignore_check_constraints=ON"));
  // The loop stops at the first failing statement; later ones are not run.
  for (const QString& sql : t.statements) {
    err = m_connection->run(sql, {}, &changes);
    if (err) break;
  }
  // Checks are switched back on whether or not a statement failed.
  if (t.checksInStatement) m_connection->run(QStringLiteral("PRAGMA ignore_check_constraints=OFF"));
  if (several) {
    // ROLLBACK TO leaves the savepoint open, so the RELEASE is needed in both cases to remove it.
    if (err) m_connection->run(QStringLiteral("ROLLBACK TO jet_statement"));
    m_connection->run(QStringLiteral("RELEASE jet_statement"));
  }
  // The first six characters, upper-cased, decide whether the schema is reloaded: "DROP TABLE t"
  // gives "DROP T" and reloads, "DROP INDEX i" gives "DROP I" and does not. The reload runs even
  // after a failure.
  const QString head = t.statements.isEmpty() ? QString() : t.statements.front().left(6).toUpper();
  if (head == u"CREATE" || head == u"DROP T" || head == u"ALTER ") m_connection->refreshSchema();
  if (err) return err;
  m_recordsAffected = changes;
  return {};
}

// A table, link or query name becomes SELECT * FROM [name]; any other text must start with SELECT
// or "(". Example: an unknown "Orders" has no space and fails with not found, while "UPDATE t SET
// a=1" fails as an invalid operation.
std::unique_ptr<Recordset> SqliteDatabase::openRecordset(const QString& source, RecordsetType type, Error& err) {
  if (!m_connection->isOpen()) {
    err = closedError();
    return nullptr;
  }
  QString sql = source.trimmed();
  const SchemaObject named = m_connection->lookup(sql);
  if (named.kind != SchemaObject::Kind::Missing) {
    sql = QStringLiteral("SELECT * FROM [%1]").arg(named.name);
  } else if (!sql.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) && !sql.startsWith(u'(')) {
    if (!sql.contains(u' ')) {
      err = Error::make(kNotFound,
                        QStringLiteral("The database engine cannot find the input table or query '%1'").arg(source));
      return nullptr;
    }
    err = Error::make(kInvalidOperation, QStringLiteral("Invalid operation: not a table, query or SELECT: %1").arg(source));
    return nullptr;
  }
  TranslateOptions options;
  // Only a dynaset is translated as editable.
  options.editable = type == RecordsetType::Dynaset;
  const Translation t = m_connection->translateStatement(sql, err, options);
  if (err) return nullptr;
  if (t.kind != Translation::Kind::Rows) {
    err = Error::make(kInvalidOperation, QStringLiteral("Invalid operation: an action query cannot be opened: %1").arg(source));
    return nullptr;
  }
  return SqliteRecordset::open(m_connection, t, type, err);
}

QString SqliteDatabase::translate(const QString& jetSql, Error& err) {
  if (!m_connection->isOpen()) {
    err = closedError();
    return {};
  }
  const Translation t = m_connection->translateStatement(jetSql, err);
  if (err) return {};
  // A DropLink runs no SQL, so a SQL comment line stands for it.
  if (t.kind == Translation::Kind::DropLink) return QStringLiteral("-- remove link %1 from the catalog").arg(t.objectName);
  return t.statements.join(QStringLiteral(";\n"));
}

// The entry is stored first, with the source path made absolute, and then resolved; if resolving
// fails, the entry is removed again and not-found is reported as 3011 naming the source table and
// file.
Error SqliteDatabase::createLink(const QString& name, const QString& sourcePath, const QString& sourceTable) {
  if (!m_connection->isOpen()) return closedError();
  if (m_connection->lookup(name).kind != SchemaObject::Kind::Missing)
    return Error::make(kObjectExists, QStringLiteral("Object '%1' already exists").arg(name));
  Connection::CatalogEntry entry{name, QStringLiteral("link"), QFileInfo(sourcePath).absoluteFilePath(), sourceTable, {}};
  if (Error err = m_connection->addCatalogEntry(entry)) return err;
  // The source must be reachable and hold the table, as when a link is appended.
  Error err;
  m_connection->markStatement();
  m_connection->resolve(name, err);
  if (err) {
    m_connection->removeCatalogEntry(name);
    if (err.number == kNotFound)
      err = Error::make(kObjectNotFound, QStringLiteral("Could not find object '%1' in '%2'").arg(sourceTable, sourcePath));
    return err;
  }
  return {};
}

Error SqliteDatabase::createQuery(const QString& name, const QString& jetSql) {
  if (!m_connection->isOpen()) return closedError();
  if (m_connection->lookup(name).kind != SchemaObject::Kind::Missing)
    return Error::make(kObjectExists, QStringLiteral("Object '%1' already exists").arg(name));
  Error err;
  // The parse result is not kept; only the syntax check matters.
  const auto st = parseStatement(jetSql, err);  // stored unrun, but it must parse
  if (err) return err;
  return m_connection->addCatalogEntry({name, QStringLiteral("query"), {}, {}, jetSql});
}

Error SqliteDatabase::deleteObject(const QString& name) {
  if (!m_connection->isOpen()) return closedError();
  const SchemaObject obj = m_connection->lookup(name);
  switch (obj.kind) {
    case SchemaObject::Kind::Missing:
      return Error::make(kItemNotFound, QStringLiteral("Item not found in this collection ('%1')").arg(name));
    case SchemaObject::Kind::Table: {
      // The table is dropped under its SQL name, and the schema is reloaded even when DROP fails.
      Error err = m_connection->run(QStringLiteral("DROP TABLE %1").arg(obj.sqlName));
      m_connection->refreshSchema();
      return err;
    }
    case SchemaObject::Kind::Link:
    case SchemaObject::Kind::Query: return m_connection->removeCatalogEntry(obj.name);
  }
  return {};
}

QStringList SqliteDatabase::tableNames() const {
  return m_connection->localTables() + m_connection->catalogNames(QStringLiteral("link"));
}

QStringList SqliteDatabase::queryNames() const { return m_connection->catalogNames(QStringLiteral("query")); }

bool SqliteDatabase::tableExists(const QString& name) const {
  const auto kind = m_connection->lookup(name).kind;
  return kind == SchemaObject::Kind::Table || kind == SchemaObject::Kind::Link;
}

bool SqliteDatabase::queryExists(const QString& name) const {
  return m_connection->lookup(name).kind == SchemaObject::Kind::Query;
}

QString SqliteDatabase::property(const QString& name, Error& err) const {
  if (!m_connection->isOpen()) {
    err = closedError();
    return {};
  }
  return m_connection->property(name, err);
}

Error SqliteDatabase::setProperty(const QString& name, const QString& value) {
  if (!m_connection->isOpen()) return closedError();
  return m_connection->setProperty(name, value);
}

Error SqliteDatabase::attachLinks(const QStringList& names) {
  if (!m_connection->isOpen()) return closedError();
  // One statement mark for all of them, so that none is detached to make
  // room for another.
  m_connection->markStatement();
  for (const QString& name : names) {
    Error err;
    const SchemaObject obj = m_connection->resolve(name, err);
    if (err) return err;
    if (obj.kind == SchemaObject::Kind::Missing)
      return Error::make(kNotFound, QStringLiteral("The database engine cannot find the input table or query '%1'").arg(name));
  }
  return {};
}

// Depth 0 starts a real transaction; depth n > 0 opens savepoint jet_trans<n>. Example: the second
// BeginTrans at depth 1 creates jet_trans1, which commit or rollback at depth 2 ends.
Error SqliteDatabase::beginTrans() {
  if (!m_connection->isOpen()) return closedError();
  const int depth = m_connection->transactionDepth();
  Error err = depth == 0 ? m_connection->run(QStringLiteral("BEGIN"))
                         : m_connection->run(QStringLiteral("SAVEPOINT jet_trans%1").arg(depth));
  if (!err && depth == 0) {
    // Takes the file's write lock now (waiting for another writer as every
    // write does): a transaction that read first could otherwise find the
    // file changed by another process when it comes to write, and fail.
    // Attached link sources are locked only when written.
    err = m_connection->run(QStringLiteral("DELETE FROM main.\"%1\" WHERE 0").arg(kCatalogTable));
    if (err.number == kNotFound) err = Error::none();  // a file without a catalog: locked at its first write
    // When locking fails, the BEGIN is undone and the depth stays unchanged.
    if (err) m_connection->run(QStringLiteral("ROLLBACK"));
  }
  if (!err) m_connection->setTransactionDepth(depth + 1);
  return err;
}

Error SqliteDatabase::commitTrans() {
  if (!m_connection->isOpen()) return closedError();
  const int depth = m_connection->transactionDepth();
  if (depth == 0) return Error::make(3034, QStringLiteral("Commit without BeginTrans"));
  // At depth n > 1, jet_trans<n-1> is released, which is the savepoint the matching beginTrans
  // created.
  Error err = depth == 1 ? m_connection->run(QStringLiteral("COMMIT"))
                         : m_connection->run(QStringLiteral("RELEASE jet_trans%1").arg(depth - 1));
  if (!err) m_connection->setTransactionDepth(depth - 1);
  return err;
}

Error SqliteDatabase::rollback() {
  if (!m_connection->isOpen()) return closedError();
  const int depth = m_connection->transactionDepth();
  if (depth == 0) return Error::make(3034, QStringLiteral("Rollback without BeginTrans"));
  Error err;
  if (depth == 1) {
    err = m_connection->run(QStringLiteral("ROLLBACK"));
  } else {
    err = m_connection->run(QStringLiteral("ROLLBACK TO jet_trans%1").arg(depth - 1));
    if (!err) err = m_connection->run(QStringLiteral("RELEASE jet_trans%1").arg(depth - 1));
  }
  // The depth is lowered even when the rollback reports an error, and the schema is reloaded
  // because rolled-back DDL may have changed it.
  m_connection->setTransactionDepth(depth - 1);
  m_connection->refreshSchema();
  return err;
}

}  // namespace jet
