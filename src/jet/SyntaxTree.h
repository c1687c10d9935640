// The small syntax tree of the translator: what the parser builds from
// Jet-dialect tokens and the SQLite generator walks. Names are kept as
// written (without brackets); keywords and function names are upper case.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

namespace jet::ast {

struct Expr;
struct Select;
struct TableRef;
using ExprPtr = std::shared_ptr<Expr>;
using SelectPtr = std::shared_ptr<Select>;
using TableRefPtr = std::shared_ptr<TableRef>;

enum class ExprKind {
  Number,     // text = digits as written
  String,     // text = content
  Date,       // text = content between '#'
  Null,
  Boolean,    // boolValue
  Column,     // qualifier (may be empty) and name
  Star,       // qualifier (may be empty) ".*" / "*"
  Function,   // name (upper case), args, star = Count(*)
  Unary,      // op "-", "+", "NOT"; left
  Binary,     // op: OR AND = <> < > <= >= & + - * / \ MOD ^; left, right
  IsNull,     // left IS [NOT] NULL; negated
  Like,       // left [NOT] LIKE right; negated
  In,         // left [NOT] IN (list | subquery); negated
  Between,    // left [NOT] BETWEEN right AND third; negated
  Subquery,   // (SELECT ...)
  Exists,     // EXISTS (SELECT ...)
};

struct Expr {
  ExprKind kind = ExprKind::Null;
  QString text;
  bool boolValue = false;
  QString qualifier;
  QString name;
  QString op;
  ExprPtr left, right, third;
  std::vector<ExprPtr> args;  // function arguments / IN list
  bool star = false;
  bool negated = false;
  SelectPtr subquery;
  int position = 0;
};

struct SelectItem {
  ExprPtr expr;
  QString alias;  // empty when none
};

enum class JoinType { Inner, Left, Right };

struct TableRef {
  enum class Kind { Named, Subquery, Join } kind = Kind::Named;
  QString name;   // Named
  QString alias;  // Named / Subquery
  SelectPtr subquery;
  TableRefPtr left, right;  // Join
  JoinType join = JoinType::Inner;
  ExprPtr on;
  int position = 0;
};

struct OrderItem {
  ExprPtr expr;
  bool descending = false;
};

struct SelectCore {
  bool distinct = false;
  long long top = -1;
  std::vector<SelectItem> items;
  std::vector<TableRefPtr> from;  // comma-separated sources
  ExprPtr where, having;
  std::vector<ExprPtr> groupBy;
};

struct Select {
  std::vector<SelectCore> cores;   // UNION chain
  std::vector<bool> unionAll;      // between cores[i] and cores[i+1]
  std::vector<OrderItem> orderBy;
};

struct ColumnDef {
  QString name;
  QString type;       // upper case type word
  int size = -1;      // TEXT(n)
  bool notNull = false;
  bool primaryKey = false;
  bool unique = false;
};

struct TableConstraint {
  QString name;
  bool primaryKey = false;  // else UNIQUE
  QStringList columns;
};

struct IndexColumn {
  QString name;
  bool descending = false;
};

struct Statement {
  enum class Kind {
    Select, Insert, Update, Delete, CreateTable, CreateIndex, DropTable, DropIndex,
    AlterAddColumn, AlterDropColumn,
  } kind = Kind::Select;

  SelectPtr select;                // Select; Insert ... SELECT
  QString table;                   // target of Insert/Create/Drop/Alter/CreateIndex
  QStringList columns;             // Insert column list
  std::vector<std::vector<ExprPtr>> values;  // Insert VALUES rows
  TableRefPtr updateTarget;        // Update: table or join
  std::vector<std::pair<ExprPtr, ExprPtr>> assignments;  // Update SET column = value
  QStringList deleteTargets;       // Delete: names of "X.*" items
  std::vector<TableRefPtr> from;   // Delete FROM
  ExprPtr where;                   // Update/Delete
  std::vector<ColumnDef> columnDefs;          // CreateTable, AlterAddColumn (one)
  std::vector<TableConstraint> constraints;   // CreateTable
  QString indexName;                           // CreateIndex/DropIndex; AlterDropColumn column
  std::vector<IndexColumn> indexColumns;
  bool indexUnique = false, indexPrimary = false;
};

}  // namespace jet::ast
