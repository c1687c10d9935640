// Jet-dialect statements for the tables of an Access file (see JetSchema.h).
#include "accessimport/JetSchema.h"

#include "jet/Database.h"
#include "platform/Log.h"

namespace rv::accessimport {

namespace {

// Wraps a name in the Jet dialect's square brackets.
QString bracket(const QString& name) { return u'[' + name + u']'; }

// Long becomes COUNTER only for an automatic number, and Complex is written as LONG. Numeric is
// kept as DOUBLE. Text with no size becomes TEXT(255), while a textSize of 50 becomes TEXT(50).
QString typeWord(const AccessColumn& c) {
  switch (c.type) {
    case AccessType::Boolean: return QStringLiteral("BIT");
    case AccessType::Byte: return QStringLiteral("BYTE");
    case AccessType::Integer: return QStringLiteral("SHORT");
    case AccessType::Long: return c.autoNumber ? QStringLiteral("COUNTER") : QStringLiteral("LONG");
    case AccessType::Complex: return QStringLiteral("LONG");
    case AccessType::Currency: return QStringLiteral("CURRENCY");
    case AccessType::Single: return QStringLiteral("SINGLE");
    case AccessType::Double: case AccessType::Numeric: return QStringLiteral("DOUBLE");
    case AccessType::DateTime: return QStringLiteral("DATETIME");
    case AccessType::Memo: return QStringLiteral("MEMO");
    case AccessType::Ole: case AccessType::Binary: return QStringLiteral("LONGBINARY");
    case AccessType::ReplicationId: return QStringLiteral("TEXT(38)");
    case AccessType::Text: break;
  }
  return QStringLiteral("TEXT(%1)").arg(c.textSize > 0 ? c.textSize : 255);
}

}  // namespace

QStringList jetSchemaStatements(const AccessTable& table) {
  QStringList columns;
  for (const AccessColumn& c : table.columns) {
    QString def = bracket(c.name) + u' ' + typeWord(c);
    // An automatic number never gets NOT NULL, so a row inserted before it is numbered is still
    // accepted.
    if (c.required && !c.autoNumber) def += QStringLiteral(" NOT NULL");
    columns << def;
  }
  QStringList out{QStringLiteral("CREATE TABLE %1 (%2)").arg(bracket(table.name), columns.join(QStringLiteral(", ")))};
  for (const AccessIndex& index : table.indexes) {
    // A key of automatic numbers is kept as a unique index: the engine's
    // primary-key rule (a row with a Null in the key is left out) would
    // drop every row added without a number, before it is numbered.
    bool counterKey = false;
    // An index counts as a key of automatic numbers if any of its columns, compared without letter
    // case, is an automatic-number column.
    for (const AccessIndexColumn& k : index.columns)
      for (const AccessColumn& c : table.columns)
        if (c.autoNumber && c.name.compare(k.column, Qt::CaseInsensitive) == 0) counterKey = true;
    // A primary index on an automatic number "ID" gives "CREATE UNIQUE INDEX [PK] ON [T] ([ID]
    // ASC)". A primary index on a text column gives "CREATE INDEX [PK] ON [T] ([Code] ASC) WITH
    // PRIMARY", with no UNIQUE, as primary already implies it.
    const bool primary = index.primary && !counterKey;
    const bool unique = index.unique || index.primary;
    QStringList keys;
    for (const AccessIndexColumn& k : index.columns)
      keys << bracket(k.column) + (k.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    out << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)%5")
               .arg(unique && !primary ? QStringLiteral("UNIQUE ") : QString(), bracket(index.name),
                    bracket(table.name), keys.join(QStringLiteral(", ")),
                    primary ? QStringLiteral(" WITH PRIMARY") : QString());
  }
  return out;
}

bool createSchemaFile(const QString& path, const AccessFile& file, const std::vector<AccessTable>& tables,
                      QString& error, SchemaPart part) {
  jet::Error err;
  // Only the IndexesOnly pass opens an existing file; the other two parts create a new one.
  std::unique_ptr<jet::Database> db =
      part == SchemaPart::IndexesOnly ? jet::Database::open(path, err) : jet::Database::create(path, err);
  // Fails both when no database came back and when one came back with an error set.
  if (!db || err) {
    error = QStringLiteral("%1: %2").arg(path, err.text);
    logError(QStringLiteral("createSchemaFile"), err.number, error);
    return false;
  }
  for (const AccessTable& table : tables) {
    QStringList statements = jetSchemaStatements(table);
    // The first statement is always the CREATE TABLE, so mid(0, 1) keeps the table alone and
    // mid(1) keeps only its indexes.
    if (part == SchemaPart::TablesOnly) statements = statements.mid(0, 1);
    if (part == SchemaPart::IndexesOnly) statements = statements.mid(1);
    for (const QString& sql : statements) {
      if (jet::Error e = db->execute(sql)) {
        error = QStringLiteral("%1: table %2: %3").arg(file.path(), table.name, e.text);
        // The failing statement is added to the log only, not to the error handed back.
        logError(QStringLiteral("createSchemaFile"), e.number, error + QStringLiteral(" [") + sql + u']');
        return false;
      }
    }
  }
  // The properties were already written by the TablesOnly pass on the same file.
  if (part == SchemaPart::IndexesOnly) {
    db->close();
    return true;
  }
  for (const auto& [name, value] : file.properties()) {
    if (jet::Error e = db->setProperty(name, value)) {
      error = QStringLiteral("%1: property %2: %3").arg(file.path(), name, e.text);
      logError(QStringLiteral("createSchemaFile"), e.number, error);
      return false;
    }
  }
  db->close();
  return true;
}

}  // namespace rv::accessimport
