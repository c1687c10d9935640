// Recordsets read into memory, written back by rowid (see SqliteRecordset.h).
#include "jet/SqliteRecordset.h"

#include "jet/FieldTypes.h"
#include "jet/SqliteErrors.h"

#include <sqlite3.h>

namespace jet {

namespace {

// Converts column i of the current step to a QVariant by its runtime storage class: integers
// become qlonglong, text is decoded as UTF-8 using its byte length, blobs are copied into a
// QByteArray, and NULL falls to the default case as an invalid QVariant.
QVariant columnValue(sqlite3_stmt* stmt, int i) {
  switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER: return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT:
      return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                        sqlite3_column_bytes(stmt, i)));
    case SQLITE_BLOB:
      return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)), sqlite3_column_bytes(stmt, i)));
    default: return {};
  }
}

Error noCurrentRecord() { return Error::make(kNoCurrentRecord, QStringLiteral("No current record")); }

}  // namespace

namespace {
// Number of rows that open reads before returning; the remaining rows are read only when
// navigation or counting goes past them.
constexpr int kFirstRows = 2000;
}

// Runs m_sql again from the start and replaces the cached rows and rowids; a negative limit reads
// every row, otherwise at most limit rows are kept.
Error SqliteRecordset::readRows(int limit) const {
  Error err;
  if (!m_connection || !m_connection->isOpen())
    return Error::make(kObjectInvalid, QStringLiteral("The database is closed"));
  sqlite3_stmt* stmt = m_connection->prepare(m_sql, err);
  if (err) return err;
  // When m_withRowid is set, statement column 0 holds the rowid, so field f maps to statement
  // column f + 1.
  const int first = m_withRowid ? 1 : 0;
  const int columns = sqlite3_column_count(stmt);
  QVector<QVector<QVariant>> rows;
  QVector<qlonglong> rowids;
  int rc;
  m_complete = false;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    // Stepping one row past the limit leaves rc as SQLITE_ROW, which marks the result partial;
    // with limit 2000 and exactly 2000 rows, the next step returns SQLITE_DONE and the result is
    // complete.
    if (limit >= 0 && rows.size() >= limit) break;  // more rows remain
    QVector<QVariant> row;
    row.reserve(columns - first);
    for (int i = first; i < columns; ++i) {
      const int f = i - first;
      // A type not known from a declaration is fixed by the first non-null value; e.g. a computed
      // column whose first non-null value is an integer becomes Long, and later rows are converted
      // as Long.
      if (!m_typeKnown[f] && sqlite3_column_type(stmt, i) != SQLITE_NULL) {
        // An expression: its type is that of its first non-null value.
        const int storage = sqlite3_column_type(stmt, i);
        m_types[f] = storage == SQLITE_INTEGER ? FieldType::Long
                     : storage == SQLITE_FLOAT ? FieldType::Double
                                               : FieldType::Text;
        m_typeKnown[f] = true;
      }
      row << valueForField(m_types[f], columnValue(stmt, i));
    }
    if (m_withRowid) rowids << sqlite3_column_int64(stmt, 0);
    rows << row;
  }
  sqlite3_finalize(stmt);
  // On a step error the statement is already finalized, and m_rows and m_rowids keep their
  // previous contents because they are assigned only on success.
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) return m_connection->failure(rc, m_sql);
  m_complete = rc == SQLITE_DONE;
  m_rows = std::move(rows);
  m_rowids = std::move(rowids);
  return {};
}

// Does nothing once the whole result is cached; otherwise it runs the query again without a limit.
Error SqliteRecordset::readAll() const {
  if (m_complete) return {};
  return readRows(-1);
}

bool SqliteRecordset::bof() const { return m_rows.isEmpty() || m_pos < 0; }

bool SqliteRecordset::eof() const {
  // Reaching the end of a partial cache loads the remaining rows before answering, so the first
  // 2000-row read does not end navigation early.
  if (m_pos >= m_rows.size() && !m_complete && !m_rows.isEmpty()) readAll();
  return m_rows.isEmpty() || m_pos >= m_rows.size();
}

// For a partial cache, the count comes from wrapping the query in SELECT count(*) and is stored in
// m_count; if that cannot be prepared or stepped, every row is read and the cache size is
// returned.
long long SqliteRecordset::recordCount() const {
  if (m_complete) return m_rows.size();
  if (m_count < 0) {
    Error err;
    sqlite3_stmt* stmt =
        m_connection && m_connection->isOpen()
            ? m_connection->prepare(QStringLiteral("SELECT count(*) FROM (%1)").arg(m_sql), err)
            : nullptr;
    if (stmt && sqlite3_step(stmt) == SQLITE_ROW) m_count = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    if (m_count < 0) {
      readAll();
      return m_rows.size();
    }
  }
  return m_count;
}

std::unique_ptr<SqliteRecordset> SqliteRecordset::open(std::shared_ptr<Connection> connection,
                                                       const Translation& translation, RecordsetType type, Error& err) {
  std::unique_ptr<SqliteRecordset> rs(new SqliteRecordset());
  rs->m_connection = connection;
  rs->m_sql = translation.statements.front();
  rs->m_withRowid = translation.editable;
  // This statement is prepared only for column names and declared types; readRows prepares the
  // query again to read rows.
  sqlite3_stmt* stmt = connection->prepare(rs->m_sql, err);
  if (err) return nullptr;
  const int first = rs->m_withRowid ? 1 : 0;
  const int columns = sqlite3_column_count(stmt);
  for (int i = first; i < columns; ++i) {
    rs->m_names << QString::fromUtf8(sqlite3_column_name(stmt, i));
    const char* declared = sqlite3_column_decltype(stmt, i);
    rs->m_types << fieldTypeFromDeclared(declared ? QString::fromUtf8(declared) : QString());
    // Columns with no declared type, such as expressions, are marked unknown so that readRows
    // types them from data.
    rs->m_typeKnown << (declared != nullptr);
  }
  sqlite3_finalize(stmt);
  err = rs->readRows(kFirstRows);
  if (err) return nullptr;
  if (type == RecordsetType::Dynaset && translation.editable) {
    rs->m_editable = true;
    rs->m_targetName = translation.editTarget.name;
    sqlite3_stmt* info = nullptr;
    QString schema = QStringLiteral("main"), table = translation.editTarget.name;
    const QString& sqlName = translation.editTarget.sqlName;
    if (translation.editTarget.kind == SchemaObject::Kind::Link) {
      // A linked table's sqlName has the form "schema"."table"; e.g. "aux"."t" (9 characters)
      // gives dot 4, schema mid(1, 3) = aux and table mid(7, 1) = t, and doubled quotes inside the
      // table name are then undone.
      const qsizetype dot = sqlName.indexOf(QLatin1String("\"."));
      schema = sqlName.mid(1, dot - 1);
      table = sqlName.mid(dot + 3, sqlName.size() - dot - 4).replace(QLatin1String("\"\""), QLatin1String("\""));
    }
    info = connection->prepare(
        QStringLiteral("PRAGMA %1.table_info(%2)").arg(quoteIdentifier(schema), quoteIdentifier(table)), err);
    if (err) return nullptr;
    while (sqlite3_step(info) == SQLITE_ROW) {
      const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info, 1)));
      const char* declared = reinterpret_cast<const char*>(sqlite3_column_text(info, 2));
      int size = -1;
      const FieldType ft = fieldTypeFromDeclared(declared ? QString::fromUtf8(declared) : QString(), &size);
      rs->m_targetColumns << TargetColumn{name, ft, size};
    }
    sqlite3_finalize(info);
  }
  // Errors in earlier steps return nullptr before this line, so reaching it reports success.
  err = Error::none();
  return rs;
}

QString SqliteRecordset::fieldName(int index) const {
  return index >= 0 && index < m_names.size() ? m_names[index] : QString();
}

FieldType SqliteRecordset::fieldType(int index) const {
  return index >= 0 && index < m_types.size() ? m_types[index] : FieldType::Text;
}

// Names match case-insensitively, the first match wins, and -1 means no such field.
int SqliteRecordset::fieldIndex(const QString& name) const {
  for (int i = 0; i < m_names.size(); ++i)
    if (m_names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

Error SqliteRecordset::moveFirst() {
  if (m_rows.isEmpty()) return noCurrentRecord();
  m_pos = 0;
  return {};
}

// The whole result is loaded first so that the position is the real last row.
Error SqliteRecordset::moveLast() {
  if (Error err = readAll()) return err;
  if (m_rows.isEmpty()) return noCurrentRecord();
  m_pos = static_cast<int>(m_rows.size()) - 1;
  return {};
}

Error SqliteRecordset::moveNext() {
  if (eof()) return noCurrentRecord();
  ++m_pos;
  // Moving past the last cached row of a partial result loads all rows and keeps m_pos; e.g. with
  // 2000 rows cached, moving from 1999 to 2000 lands on the 2001st row after readAll.
  if (m_pos >= m_rows.size() && !m_complete) return readAll();  // the rest of a large result
  return {};
}

// Field indexes exclude the rowid column, so they run from 0 to the number of named fields minus
// 1.
QVariant SqliteRecordset::value(int index, Error& err) const {
  err = Error::none();
  if (index < 0 || index >= m_names.size()) {
    err = Error::make(kItemNotFound, QStringLiteral("Item not found in this collection (field %1)").arg(index));
    return {};
  }
  if (bof() || eof()) {
    err = noCurrentRecord();
    return {};
  }
  return m_rows[m_pos][index];
}

QVariant SqliteRecordset::value(const QString& name, Error& err) const {
  const int index = fieldIndex(name);
  if (index < 0) {
    err = Error::make(kItemNotFound, QStringLiteral("Item not found in this collection ('%1')").arg(name));
    return {};
  }
  return value(index, err);
}

Error SqliteRecordset::addNew() {
  if (!m_editable)
    return Error::make(kNotUpdatable, QStringLiteral("Cannot update: the recordset is read-only"));
  if (!m_connection->isOpen()) return Error::make(kObjectInvalid, QStringLiteral("The database is closed"));
  m_mode = EditMode::Add;
  // Starting an add discards any values set for an earlier add or edit.
  m_pending.clear();
  return {};
}

Error SqliteRecordset::edit() {
  if (!m_editable)
    return Error::make(kNotUpdatable, QStringLiteral("Cannot update: the recordset is read-only"));
  if (bof() || eof()) return noCurrentRecord();
  m_mode = EditMode::Edit;
  m_pending.clear();
  return {};
}

// Values are checked and converted against the target table's column type and size, not the query
// field's; setting the same column twice keeps only the later value.
Error SqliteRecordset::setValue(const QString& name, const QVariant& value) {
  if (m_mode == EditMode::None)
    return Error::make(kUpdateWithoutAddNew, QStringLiteral("Update or CancelUpdate without AddNew or Edit"));
  for (int i = 0; i < m_targetColumns.size(); ++i) {
    if (m_targetColumns[i].name.compare(name, Qt::CaseInsensitive) != 0) continue;
    Error err;
    const QVariant stored = valueForStorage(m_targetColumns[i].type, m_targetColumns[i].size, value, err);
    if (err) {
      err.text = QStringLiteral("%1 (field '%2')").arg(err.text, name);
      return err;
    }
    for (auto& p : m_pending)
      if (p.first == i) {
        p.second = stored;
        return {};
      }
    m_pending.push_back({i, stored});
    return {};
  }
  return Error::make(kItemNotFound, QStringLiteral("Item not found in this collection ('%1')").arg(name));
}

Error SqliteRecordset::update() {
  if (m_mode == EditMode::None)
    return Error::make(kUpdateWithoutAddNew, QStringLiteral("Update or CancelUpdate without AddNew or Edit"));
  if (!m_connection->isOpen()) return Error::make(kObjectInvalid, QStringLiteral("The database is closed"));
  Error err;
  m_connection->markStatement();
  // The target is resolved by name again at update time, so a table dropped since open gives
  // kNotFound.
  const SchemaObject target = m_connection->resolve(m_targetName, err);
  if (err) return err;
  if (target.kind == SchemaObject::Kind::Missing)
    return Error::make(kNotFound, QStringLiteral("The table '%1' no longer exists").arg(m_targetName));
  QStringList columns, marks;
  QVariantList params;
  for (const auto& [index, stored] : m_pending) {
    columns << quoteIdentifier(m_targetColumns[index].name);
    marks << QStringLiteral("?");
    params << stored;
  }
  // An add with no values set inserts a row of column defaults; the new row is not added to the
  // cache.
  if (m_mode == EditMode::Add) {
    const QString sql = columns.isEmpty()
                            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(target.sqlName)
                            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(target.sqlName, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    err = m_connection->run(sql, params);
  } else if (!columns.isEmpty()) {
    QStringList sets;
    for (const QString& c : columns) sets << c + QStringLiteral(" = ?");
    // The rowid is appended last so that it matches the WHERE placeholder, which follows all the
    // SET placeholders.
    params << m_rowids[m_pos];
    err = m_connection->run(
        QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(target.sqlName, sets.join(QStringLiteral(", "))), params);
    if (!err) {
      // After a successful update the cached row is patched so that value() shows the change;
      // target columns not in the query have no field and are skipped, and each stored value is
      // converted back to the field's type.
      for (const auto& [index, stored] : m_pending) {
        const int field = fieldIndex(m_targetColumns[index].name);
        if (field >= 0) m_rows[m_pos][field] = valueForField(m_types[field], stored);
      }
    }
  }
  // On failure the mode and pending values stay, so the caller can retry or call cancelUpdate.
  if (!err) {
    m_mode = EditMode::None;
    m_pending.clear();
  }
  return err;
}

void SqliteRecordset::cancelUpdate() {
  m_mode = EditMode::None;
  m_pending.clear();
}

void SqliteRecordset::close() {
  m_closed = true;
  m_editable = false;
  m_mode = EditMode::None;
  m_rows.clear();
  m_rowids.clear();
  // Marking the result complete keeps eof, readAll and moveNext from running the query again after
  // the connection is released.
  m_complete = true;
  m_connection.reset();
}

}  // namespace jet
