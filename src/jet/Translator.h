// The translator from the Jet dialect to SQLite: tokenizer (Tokenizer.h)
// -> syntax tree (Parser.h) -> SQLite text (SqliteGenerator.cpp). Names of
// tables, linked tables and saved queries are looked up through a
// NameResolver, so the translator itself touches no database.
//
// Rules of the generated SQL, in short: every identifier is quoted; a
// linked table becomes its attached source ("jl1"."T" AS "T"); a saved
// query becomes a subquery with the query's name as alias; comparison,
// logical and IS/LIKE/IN results used as values are -1/0; "&" treats NULL
// as ""; "/" is floating-point, "\" and Mod round their operands half to
// even first; where the dialect computes with numbers (Avg, Sum, StDev,
// Var, Max and Min of a numeric column, and columns as operands of "-",
// "*", "/" and "^") a value that is no number, such as a text 'abc' or ''
// in a column, reads as Null and is left out instead of counting as 0
// (IsNumeric tells such values apart); INSERT and UPDATE run as OR IGNORE (a row that breaks a key
// is left out) and pass every written value through the field rules of its
// column (SqliteGenerator.cpp); text compares without regard to letter case.
#pragma once

#include "jet/JetError.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace jet {

struct SchemaObject {
  enum class Kind { Missing, Table, Link, Query } kind = Kind::Missing;
  QString name;     // the name as stored
  QString sqlName;  // Table/Link: quoted SQLite name, e.g. "T" or "jl1"."T"
  QString jetSql;   // Query: its Jet-dialect text
};

class NameResolver {
 public:
  virtual ~NameResolver() = default;
  // What `name` is (letter case ignored), without attaching anything.
  virtual SchemaObject lookup(const QString& name) = 0;
  // Like lookup, and makes a link's source usable (attaches it); fails
  // (err set, Missing returned) when the source cannot be reached.
  virtual SchemaObject resolve(const QString& name, Error& err) = 0;
  // Column names of a table or link, in table order.
  virtual QStringList tableColumns(const SchemaObject& object, Error& err) = 0;
  // Column names with their declared types (Catalog.h), in table order. A
  // resolver that knows no declarations leaves `declared` empty, and values
  // written into such columns are passed on unconverted.
  struct ColumnDeclaration {
    QString name;
    QString declared;
  };
  virtual QList<ColumnDeclaration> columnDeclarations(const SchemaObject& object, Error& err) {
    QList<ColumnDeclaration> out;
    for (const QString& name : tableColumns(object, err)) out.append({name, {}});
    return out;
  }
  // Whether every CHECK constraint of the table is one that the engine makes
  // from a column's declaration (FieldTypes.h) and none of its triggers
  // writes: a statement that applies those rules to its values itself may
  // then run with SQLite's checks off. False when unsure.
  virtual bool checksAreFieldRules(const SchemaObject& object, Error& err) {
    (void)object;
    (void)err;
    return false;
  }
};

struct Translation {
  enum class Kind { Rows, Action, DropLink } kind = Kind::Action;
  QStringList statements;  // SQLite statements to run in order
  QString objectName;      // DropLink: the link to remove from the catalog
  // Rows with TranslateOptions::editable: set when the rows come from one
  // table or link; the first result column is then its rowid.
  bool editable = false;
  SchemaObject editTarget;
  // Action: the statement applies every CHECK constraint of the table it
  // writes (see NameResolver::checksAreFieldRules); it runs with SQLite's
  // own checks off, which would only evaluate the same rules again.
  bool checksInStatement = false;
};

struct TranslateOptions {
  // For recordsets that may be edited: add the rowid of a single source
  // table as the first column ("__jet_rowid").
  bool editable = false;
};

// Translates one Jet-dialect statement. Errors: 3075 syntax, 3296
// unsupported construct, 3085 unknown function, 3078 unknown table or
// query, 3127 unknown field of INSERT INTO, 3012 CREATE of an existing
// object, 3371 DROP TABLE of a missing table, 3611 DDL on a link.
Translation translate(const QString& jetSql, NameResolver& resolver, Error& err,
                      const TranslateOptions& options = {});

inline constexpr const char* kRowidColumn = "__jet_rowid";

// Quotes an identifier for SQLite ("a""b").
QString quoteIdentifier(const QString& name);

}  // namespace jet
