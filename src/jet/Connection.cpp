// One open database file of the engine layer (see Connection.h).
#include "jet/Connection.h"

#include "jet/Catalog.h"
#include "jet/FieldTypes.h"
#include "jet/SqlFunctions.h"
#include "jet/SqliteErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>

#include <sqlite3.h>

namespace jet {

namespace {

constexpr int kMaxAttached = 10;
constexpr int kLockWaitMs = 20;
// How long a writer waits for another process's write to end before the
// lock error (3050), as the engine's lock retries do.
constexpr int kBusyWaitMs = 5000;

QString columnText(sqlite3_stmt* stmt, int i) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
  return p ? QString::fromUtf8(p, sqlite3_column_bytes(stmt, i)) : QString();
}

bool isInternalTable(const QString& name) {
  return name.startsWith(QLatin1String("_jet_"), Qt::CaseInsensitive) ||
         name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

}  // namespace

bool isAccessFormatFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = f.read(19);
  return head.size() >= 19 && (head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB");
}

Error accessFormatError(const QString& path) {
  return Error::make(kUnrecognisedDb,
                     QStringLiteral("'%1' is an Access-format (Jet/ACE) database file. This system cannot open it: "
                                    "convert it to this system's database format first. The file was not changed.")
                         .arg(path));
}

std::shared_ptr<Connection> Connection::open(const QString& path, Mode mode, Error& err) {
  err = Error::none();
  const QFileInfo info(path);
  const QString absolute = info.absoluteFilePath();
  if (mode == Mode::CreateNew) {
    if (!info.absoluteDir().exists()) {
      err = Error::make(kBadPath, QStringLiteral("'%1' is not a valid path").arg(path));
      return nullptr;
    }
    if (info.exists()) {
      err = Error::make(kDatabaseExists, QStringLiteral("Database '%1' already exists").arg(path));
      return nullptr;
    }
  }

  std::shared_ptr<Connection> c(new Connection());
  c->m_path = absolute;
  const QByteArray native = absolute.toUtf8();
  if (mode == Mode::OpenExisting) {
    c->m_lock = SharedFileLock::acquire(absolute, kLockWaitMs, err);
    if (err) return nullptr;
    if (c->m_lock->accessFormat()) {  // never handed to SQLite, never written
      err = accessFormatError(path);
      return nullptr;
    }
  }
  const int flags = SQLITE_OPEN_READWRITE | (mode == Mode::CreateNew ? SQLITE_OPEN_CREATE : 0);
  int rc = sqlite3_open_v2(native.constData(), &c->m_db, flags, nullptr);
  if (rc != SQLITE_OK) {
    err = errorFromSqlite(c->m_db, rc, path);
    if ((rc & 0xff) == SQLITE_CANTOPEN && !QFileInfo::exists(absolute))
      err = Error::make(kFileNotFound, QStringLiteral("Could not find file '%1'").arg(path));
    c->close();
    return nullptr;
  }
  sqlite3_extended_result_codes(c->m_db, 1);
  // The open itself waits only briefly for a writer of the older journal
  // kind (callers retry on 3050); statements then wait for other writers.
  sqlite3_busy_timeout(c->m_db, kLockWaitMs);
  registerSqlFunctions(c->m_db);
  // Write-ahead log: readers and a writer never block each other. A file
  // that cannot be switched (read-only, held by a writer of the old journal
  // kind past the wait) keeps its journal and is still usable.
  c->run(QStringLiteral("PRAGMA journal_mode=WAL"));
  c->run(QStringLiteral("PRAGMA synchronous=NORMAL"));
  // Freed pages are left as they are, as Jet leaves deleted records until
  // compaction, instead of being zeroed and written again through the log:
  // with zeroing, emptying a table of a million rows writes every page it
  // held twice. Content removed from pages that are written anyway is still
  // cleared. Files attached later for links take the setting over.
  c->run(QStringLiteral("PRAGMA secure_delete=FAST"));
  // Large sorts (an index built over a filled table, a big ORDER BY) may
  // use helper threads; small ones never start any.
  c->run(QStringLiteral("PRAGMA threads=%1").arg(std::clamp(QThread::idealThreadCount(), 1, 4)));
  if (mode == Mode::CreateNew) {
    err = c->ensureCatalogTables();
    if (!err) c->m_lock = SharedFileLock::acquire(absolute, kLockWaitMs, err);
    if (err) {
      c->close();
      QFile::remove(absolute);
      return nullptr;
    }
  }
  // Reading the schema once tells a locked file (3050) and a file that is
  // no database (3343) apart from a usable one.
  err = c->refreshSchema();
  if (!err) err = c->loadCatalog();
  if (err) {
    if (err.number == kUnrecognisedDb)
      err.text = QStringLiteral("Unrecognized database format '%1'").arg(path);
    c->close();
    return nullptr;
  }
  sqlite3_busy_timeout(c->m_db, kBusyWaitMs);
  return c;
}

Connection::~Connection() { close(); }

void Connection::close() {
  if (m_db) {
    sqlite3_close_v2(m_db);
    m_db = nullptr;
  }
  m_attachments.clear();  // releases the source locks after the connection is gone
  m_lock.reset();
}

Error Connection::refreshSchema() {
  Error err;
  sqlite3_stmt* stmt = prepare(QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table'"), err);
  if (err) return err;
  m_localTables.clear();
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const QString name = columnText(stmt, 0);
    if (!isInternalTable(name)) m_localTables.insert(name.toLower(), name);
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return errorFromSqlite(m_db, rc, m_path);
  return {};
}

Error Connection::loadCatalog() {
  m_catalog.clear();
  Error err;
  sqlite3_stmt* probe =
      prepare(QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE type = 'table' AND name = '%1'").arg(kCatalogTable), err);
  if (err) return err;
  const bool present = sqlite3_step(probe) == SQLITE_ROW;
  sqlite3_finalize(probe);
  if (!present) return {};
  sqlite3_stmt* stmt = prepare(
      QStringLiteral("SELECT name, kind, source_path, source_table, sql FROM main.%1").arg(quoteIdentifier(kCatalogTable)), err);
  if (err) return err;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    CatalogEntry e{columnText(stmt, 0), columnText(stmt, 1), columnText(stmt, 2), columnText(stmt, 3), columnText(stmt, 4)};
    m_catalog.insert(e.name.toLower(), e);
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return errorFromSqlite(m_db, rc, m_path);
  return {};
}

Error Connection::ensureCatalogTables() {
  Error err = run(QStringLiteral("CREATE TABLE IF NOT EXISTS main.%1 (\"name\" TEXT PRIMARY KEY COLLATE NOCASE, "
                                 "\"kind\" TEXT NOT NULL, \"source_path\" TEXT, \"source_table\" TEXT, \"sql\" TEXT)")
                      .arg(quoteIdentifier(kCatalogTable)));
  if (err) return err;
  return run(QStringLiteral("CREATE TABLE IF NOT EXISTS main.%1 (\"name\" TEXT PRIMARY KEY COLLATE NOCASE, \"value\" TEXT)")
                 .arg(quoteIdentifier(kPropertiesTable)));
}

sqlite3_stmt* Connection::prepare(const QString& sql, Error& err) {
  err = Error::none();
  if (!m_db) {
    err = Error::make(kObjectInvalid, QStringLiteral("The database '%1' is closed").arg(m_path));
    return nullptr;
  }
  sqlite3_stmt* stmt = nullptr;
  const QByteArray utf8 = sql.toUtf8();
  const int rc = sqlite3_prepare_v2(m_db, utf8.constData(), static_cast<int>(utf8.size()), &stmt, nullptr);
  if (rc != SQLITE_OK) {
    err = failure(rc, sql);
    sqlite3_finalize(stmt);
    return nullptr;
  }
  return stmt;
}

void Connection::bind(sqlite3_stmt* stmt, const QVariantList& params) {
  for (int i = 0; i < params.size(); ++i) {
    const QVariant& v = params[i];
    if (!v.isValid() || v.isNull()) {
      sqlite3_bind_null(stmt, i + 1);
      continue;
    }
    switch (v.typeId()) {
      case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Short: case QMetaType::UInt:
      case QMetaType::UShort: case QMetaType::ULongLong:
        sqlite3_bind_int64(stmt, i + 1, v.toLongLong());
        break;
      case QMetaType::Bool: sqlite3_bind_int(stmt, i + 1, v.toBool() ? -1 : 0); break;
      case QMetaType::Double: case QMetaType::Float: sqlite3_bind_double(stmt, i + 1, v.toDouble()); break;
      case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(stmt, i + 1, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
        break;
      }
      default: {
        const QByteArray t = v.toString().toUtf8();
        sqlite3_bind_text(stmt, i + 1, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
      }
    }
  }
}

Error Connection::run(const QString& sql, const QVariantList& params, long long* changes) {
  Error err;
  sqlite3_stmt* stmt = prepare(sql, err);
  if (err) return err;
  bind(stmt, params);
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
  }
  if (rc == SQLITE_DONE && changes && !sqlite3_stmt_readonly(stmt)) {
    const QString head = sql.trimmed().left(7).toUpper();
    if (head.startsWith(QLatin1String("INSERT")) || head.startsWith(QLatin1String("UPDATE")) ||
        head.startsWith(QLatin1String("DELETE")) || head.startsWith(QLatin1String("WITH")))
      *changes += sqlite3_changes64(m_db);
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return failure(rc, sql);
  return {};
}

namespace {

// Result codes after which the file that was read may be damaged.
bool isDamageCode(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_IOERR;
}

}  // namespace

Error Connection::failure(int rc, const QString& sql) {
  // Read before the checks below replace them.
  const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
  QString subject = m_path;
  // A write into a link source fails in that file (or its log).
  const QString written = writtenAttachment(sql);
  int systemErrno = written.isEmpty() ? 0 : systemErrnoOf(m_db, rc, writtenAlias(sql).toUtf8().constData());
  if (!systemErrno) systemErrno = systemErrnoOf(m_db, rc, "main");
  // A statement that names no file, the COMMIT of a transaction over link
  // sources above all, fails in whichever attached file (or its log) the
  // system refused to write.
  QString failedAttachment;
  for (int i = 2; !systemErrno && written.isEmpty() && sqlite3_db_name(m_db, i); ++i) {
    const char* schema = sqlite3_db_name(m_db, i);
    if (const int number = systemErrnoOf(m_db, rc, schema)) {
      systemErrno = number;
      failedAttachment = QString::fromUtf8(sqlite3_db_filename(m_db, schema));
    }
  }
  const int primary = rc & 0xff;
  if (primary == SQLITE_FULL || (primary == SQLITE_IOERR && isDiskFullErrno(systemErrno))) {
    if (!written.isEmpty()) subject = written;
    else if (!failedAttachment.isEmpty()) subject = failedAttachment;
  } else if (isDamageCode(rc)) {
    const QString damaged = damagedAttachment(sql);
    if (!damaged.isEmpty()) subject = damaged;
  }
  return errorFromSqlite(rc, systemErrno, message, subject);
}

// SQLite's messages for a damaged page name no file. The attached sources
// that the failed statement names are checked one by one (a quick check
// reads each page of the file once; it runs only on this failure path);
// the first one found damaged is the file to name. Empty when none is,
// which leaves this connection's own file as the one named.
QString Connection::damagedAttachment(const QString& sql) {
  if (!m_db) return {};
  for (const Attachment& a : m_attachments) {
    const QString alias = quoteIdentifier(a.alias);
    if (!sql.contains(alias + u'.')) continue;
    sqlite3_stmt* stmt = nullptr;
    const QByteArray check = QStringLiteral("PRAGMA %1.quick_check(1)").arg(alias).toUtf8();
    int rc = sqlite3_prepare_v2(m_db, check.constData(), static_cast<int>(check.size()), &stmt, nullptr);
    bool damaged = rc != SQLITE_OK && isDamageCode(rc);
    if (rc == SQLITE_OK) {
      rc = sqlite3_step(stmt);
      damaged = rc == SQLITE_ROW ? columnText(stmt, 0) != QLatin1String("ok") : isDamageCode(rc);
    }
    sqlite3_finalize(stmt);
    if (damaged) return a.path;
  }
  return {};
}

// The alias of the attached source that an INSERT, UPDATE or DELETE writes
// to: the name after INSERT INTO, UPDATE or DELETE FROM (a WITH clause may
// come first), "jlN"."table" for a link. Empty for a statement that writes
// to this file or reads only.
QString Connection::writtenAlias(const QString& sql) const {
  static const QRegularExpression target(
      QStringLiteral("\\b(?:INSERT(?:\\s+OR\\s+\\w+)?\\s+INTO|REPLACE\\s+INTO|UPDATE(?:\\s+OR\\s+\\w+)?|DELETE\\s+FROM)"
                     "\\s+\"(jl\\d+)\"\\."),
      QRegularExpression::CaseInsensitiveOption);
  const auto m = target.match(sql);
  return m.hasMatch() ? m.captured(1) : QString();
}

QString Connection::writtenAttachment(const QString& sql) const {
  const QString alias = writtenAlias(sql);
  if (alias.isEmpty()) return {};
  for (const Attachment& a : m_attachments)
    if (a.alias == alias) return a.path;
  return {};
}

SchemaObject Connection::lookup(const QString& name) {
  SchemaObject obj;
  const QString key = name.toLower();
  if (auto it = m_localTables.constFind(key); it != m_localTables.constEnd()) {
    obj.kind = SchemaObject::Kind::Table;
    obj.name = *it;
    obj.sqlName = quoteIdentifier(*it);
    return obj;
  }
  if (auto it = m_catalog.constFind(key); it != m_catalog.constEnd()) {
    obj.name = it->name;
    if (it->kind == QLatin1String("query")) {
      obj.kind = SchemaObject::Kind::Query;
      obj.jetSql = it->sql;
    } else {
      obj.kind = SchemaObject::Kind::Link;
    }
  }
  return obj;
}

Error Connection::attach(const QString& sourcePath, int& index) {
  const QString absolute = QFileInfo(sourcePath).absoluteFilePath();
  for (size_t i = 0; i < m_attachments.size(); ++i)
    if (m_attachments[i].path == absolute) {
      index = static_cast<int>(i);
      m_attachments[i].lastUse = m_statementMark;
      return {};
    }
  Error err;
  Attachment a;
  a.path = absolute;
  a.lock = SharedFileLock::acquire(absolute, kLockWaitMs, err);
  if (err) return err;
  if (a.lock->accessFormat()) return accessFormatError(sourcePath);
  // A free alias, or the least recently used attachment not needed by the
  // statement being prepared.
  QString alias;
  for (int n = 0; n < kMaxAttached && alias.isEmpty(); ++n) {
    const QString candidate = QStringLiteral("jl%1").arg(n);
    if (std::none_of(m_attachments.begin(), m_attachments.end(),
                     [&](const Attachment& x) { return x.alias == candidate; }))
      alias = candidate;
  }
  if (alias.isEmpty()) {
    auto victim = m_attachments.end();
    for (auto it = m_attachments.begin(); it != m_attachments.end(); ++it)
      if (it->lastUse < m_statementMark && (victim == m_attachments.end() || it->lastUse < victim->lastUse)) victim = it;
    if (victim == m_attachments.end())
      return Error::make(kGeneral, QStringLiteral("A statement may not use tables of more than %1 other files").arg(kMaxAttached));
    if (Error e = run(QStringLiteral("DETACH DATABASE %1").arg(quoteIdentifier(victim->alias)))) return e;
    alias = victim->alias;
    m_attachments.erase(victim);
  }
  if (Error e = run(QStringLiteral("ATTACH DATABASE ? AS %1").arg(quoteIdentifier(alias)), {absolute})) return e;
  sqlite3_stmt* stmt =
      prepare(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table'").arg(quoteIdentifier(alias)), err);
  int rc = SQLITE_ERROR;
  if (!err) {
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      const QString name = columnText(stmt, 0);
      a.tables.insert(name.toLower(), name);
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) err = errorFromSqlite(m_db, rc, sourcePath);
  }
  if (err) {
    run(QStringLiteral("DETACH DATABASE %1").arg(quoteIdentifier(alias)));
    if (err.number == kUnrecognisedDb) err.text = QStringLiteral("Unrecognized database format '%1'").arg(sourcePath);
    return err;
  }
  a.alias = alias;
  a.lastUse = m_statementMark;
  m_attachments.push_back(std::move(a));
  index = static_cast<int>(m_attachments.size()) - 1;
  return {};
}

SchemaObject Connection::resolve(const QString& name, Error& err) {
  err = Error::none();
  SchemaObject obj = lookup(name);
  if (obj.kind != SchemaObject::Kind::Link) return obj;
  const CatalogEntry& entry = m_catalog[obj.name.toLower()];
  int index = -1;
  err = attach(entry.sourcePath, index);
  if (err) {
    err.text = QStringLiteral("Linked table '%1': %2").arg(obj.name, err.text);
    return {};
  }
  Attachment& a = m_attachments[index];
  auto it = a.tables.constFind(entry.sourceTable.toLower());
  if (it == a.tables.constEnd()) {
    // The source may have gained the table since it was attached.
    Error readErr;
    sqlite3_stmt* stmt = prepare(
        QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table'").arg(quoteIdentifier(a.alias)), readErr);
    if (!readErr) {
      a.tables.clear();
      while (sqlite3_step(stmt) == SQLITE_ROW) {
        const QString table = columnText(stmt, 0);
        a.tables.insert(table.toLower(), table);
      }
      sqlite3_finalize(stmt);
    }
    it = a.tables.constFind(entry.sourceTable.toLower());
  }
  if (it == a.tables.constEnd()) {
    err = Error::make(kNotFound, QStringLiteral("The database engine cannot find the input table or query '%1' "
                                                "(linked to '%2' in '%3')")
                                     .arg(obj.name, entry.sourceTable, entry.sourcePath));
    return {};
  }
  obj.sqlName = quoteIdentifier(a.alias) + u'.' + quoteIdentifier(*it);
  return obj;
}

QStringList Connection::tableColumns(const SchemaObject& object, Error& err) {
  QStringList names;
  for (const ColumnDeclaration& c : columnDeclarations(object, err)) names << c.name;
  return names;
}

namespace {

// The attached schema and the table name inside it of a table or link.
std::pair<QString, QString> schemaAndTable(const SchemaObject& object) {
  if (object.kind != SchemaObject::Kind::Link) return {QStringLiteral("main"), object.name};
  const qsizetype dot = object.sqlName.indexOf(QLatin1String("\"."));
  return {object.sqlName.mid(1, dot - 1),
          object.sqlName.mid(dot + 3, object.sqlName.size() - dot - 4).replace(QLatin1String("\"\""), QLatin1String("\""))};
}

}  // namespace

QList<NameResolver::ColumnDeclaration> Connection::columnDeclarations(const SchemaObject& object, Error& err) {
  err = Error::none();
  const auto [schema, table] = schemaAndTable(object);
  sqlite3_stmt* stmt = prepare(QStringLiteral("PRAGMA %1.table_info(%2)").arg(quoteIdentifier(schema), quoteIdentifier(table)), err);
  if (err) return {};
  QList<ColumnDeclaration> columns;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) columns.append({columnText(stmt, 1), columnText(stmt, 2)});
  const QString sql = QString::fromUtf8(sqlite3_sql(stmt));
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) err = failure(rc, sql);
  return columns;
}

bool Connection::checksAreFieldRules(const SchemaObject& object, Error& err) {
  const QList<ColumnDeclaration> columns = columnDeclarations(object, err);
  if (err || columns.isEmpty()) return false;
  const auto [schema, table] = schemaAndTable(object);
  sqlite3_stmt* stmt = prepare(QStringLiteral("SELECT type, sql FROM %1.sqlite_master WHERE tbl_name = ? AND type IN "
                                              "('table', 'trigger')")
                                   .arg(quoteIdentifier(schema)),
                               err);
  if (err) return false;
  bind(stmt, {table});
  bool ok = true, sawTable = false;
  int rc = SQLITE_DONE;
  while (ok && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    QString sql = columnText(stmt, 1);
    if (columnText(stmt, 0) == QLatin1String("trigger")) {
      // Only the triggers that leave out a row without a key: they write nothing.
      ok = sql.endsWith(QLatin1String(" BEGIN SELECT RAISE(IGNORE); END"));
      continue;
    }
    // What remains of the definition after the rules of its columns holds
    // no other check.
    for (const ColumnDeclaration& c : columns) {
      const QString check = fieldRuleCheck(quoteIdentifier(c.name), c.declared);
      if (!check.isEmpty()) sql.replace(check, QString());
    }
    ok = !sql.contains(QLatin1String("CHECK"), Qt::CaseInsensitive);
    sawTable = true;
  }
  sqlite3_finalize(stmt);
  return ok && sawTable && rc == SQLITE_DONE;
}

Translation Connection::translateStatement(const QString& jetSql, Error& err, const TranslateOptions& options) {
  ++m_statementMark;
  return translate(jetSql, *this, err, options);
}

Error Connection::addCatalogEntry(const CatalogEntry& e) {
  if (Error err = ensureCatalogTables()) return err;
  if (Error err = run(QStringLiteral("INSERT INTO main.%1 (name, kind, source_path, source_table, sql) VALUES (?, ?, ?, ?, ?)")
                          .arg(quoteIdentifier(kCatalogTable)),
                      {e.name, e.kind, e.sourcePath.isEmpty() ? QVariant() : QVariant(e.sourcePath),
                       e.sourceTable.isEmpty() ? QVariant() : QVariant(e.sourceTable),
                       e.sql.isEmpty() ? QVariant() : QVariant(e.sql)}))
    return err;
  m_catalog.insert(e.name.toLower(), e);
  return {};
}

Error Connection::removeCatalogEntry(const QString& name) {
  if (Error err = run(QStringLiteral("DELETE FROM main.%1 WHERE name = ?").arg(quoteIdentifier(kCatalogTable)), {name}))
    return err;
  m_catalog.remove(name.toLower());
  return {};
}

QStringList Connection::localTables() const { return m_localTables.values(); }

QStringList Connection::catalogNames(const QString& kind) const {
  QStringList names;
  for (const CatalogEntry& e : m_catalog)
    if (e.kind == kind) names << e.name;
  return names;
}

QString Connection::property(const QString& name, Error& err) {
  err = Error::none();
  sqlite3_stmt* probe = prepare(
      QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE type = 'table' AND name = '%1'").arg(kPropertiesTable), err);
  if (err) return {};
  const bool present = sqlite3_step(probe) == SQLITE_ROW;
  sqlite3_finalize(probe);
  if (present) {
    sqlite3_stmt* stmt =
        prepare(QStringLiteral("SELECT value FROM main.%1 WHERE name = ?").arg(quoteIdentifier(kPropertiesTable)), err);
    if (err) return {};
    bind(stmt, {name});
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      const QString value = columnText(stmt, 0);
      sqlite3_finalize(stmt);
      return value;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
      err = errorFromSqlite(m_db, rc, m_path);
      return {};
    }
  }
  err = Error::make(kPropertyNotFound, QStringLiteral("Property '%1' not found").arg(name));
  return {};
}

Error Connection::setProperty(const QString& name, const QString& value) {
  if (Error err = ensureCatalogTables()) return err;
  return run(QStringLiteral("INSERT OR REPLACE INTO main.%1 (name, value) VALUES (?, ?)").arg(quoteIdentifier(kPropertiesTable)),
             {name, value});
}

}  // namespace jet
