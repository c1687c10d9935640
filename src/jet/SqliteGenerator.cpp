// Third stage of the translator: walks the syntax tree and writes SQLite
// text (see Translator.h for the rules). Dialect differences are kept in
// the tables below (functions, column types) and in small named rewrites
// (boolean values, LIKE patterns, INSERT by column name, DELETE over a
// join); anything else is reported, never passed through.
//
// Field rules: what a write does with a value that its field's declaration
// does not allow. Action queries (INSERT, UPDATE) run without a
// fail-on-error option, as the engine's callers run them; recordset writes
// (SqliteRecordset.cpp) report every such value as an error instead.
//
//   rule                                  action query
//   ------------------------------------  -------------------------------------
//   duplicate value in a unique key       the row is left out, not counted
//   Null in a primary-key column (CONSTRAINT PRIMARY KEY or an index WITH
//   PRIMARY) or a NOT NULL column         the row is left out, not counted
//   text longer than TEXT(n)              the statement fails with 3163 and
//                                         writes nothing
//   value that is no number (or date) in
//   a numeric (date) field, or a number
//   outside the field's range             the field is set to Null (and the
//                                         row left out if it may not be Null)
//   fraction in BYTE, SHORT, LONG         rounded half to even
//   number in SINGLE                      rounded to a 32-bit float
//   number in CURRENCY                    rounded to four decimal places
//   number or date in TEXT / MEMO         its text
//   COUNTER                               numbered when written as Null; a
//                                         number is never given twice
//
// Written values pass through jet_store(value, field type, size), which
// applies the conversions; the key rules come from OR IGNORE, NOT NULL and
// the triggers of primary indexes. Tables made here also carry CHECK
// constraints for whole-number ranges and text sizes, so a value that
// breaks them never reaches the file by another way either. An INSERT ...
// SELECT into a table whose checks are exactly these applies them itself
// (jet_store, and jet_fits for text copied unconverted) and runs with
// SQLite's checks off, instead of evaluating each rule twice per row.
#include "jet/Translator.h"

#include "jet/Catalog.h"
#include "jet/DateConvert.h"
#include "jet/FieldTypes.h"
#include "jet/Format.h"
#include "jet/Parser.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace jet {

using namespace ast;

QString quoteIdentifier(const QString& name) {
  QString s = name;
  s.replace(u'"', QStringLiteral("\"\""));
  return u'"' + s + u'"';
}

namespace {

QString quoteString(const QString& text) {
  QString s = text;
  s.replace(u'\'', QStringLiteral("''"));
  return u'\'' + s + u'\'';
}

// --- function table -----------------------------------------------------------
enum class Handling { Plain, Aggregate, IIf, IsNull, IsNumeric, Format, Left, Nz };

struct FunctionRule {
  const char* jetName;
  int minArgs;
  int maxArgs;
  const char* sqliteName;
  Handling handling;
};

//  Jet name      min max  SQLite function     handling
const FunctionRule kFunctions[] = {
    {"IIF",        3, 3, "",                 Handling::IIf},
    {"ISNULL",     1, 1, "",                 Handling::IsNull},
    {"NZ",         1, 2, "",                 Handling::Nz},
    {"MID",        2, 3, "substr",           Handling::Plain},
    {"LEFT",       2, 2, "substr",           Handling::Left},
    {"RIGHT",      2, 2, "jet_right",        Handling::Plain},
    {"LEN",        1, 1, "length",           Handling::Plain},
    {"TRIM",       1, 1, "jet_trim",         Handling::Plain},
    {"LTRIM",      1, 1, "jet_ltrim",        Handling::Plain},
    {"RTRIM",      1, 1, "jet_rtrim",        Handling::Plain},
    {"UCASE",      1, 1, "upper",            Handling::Plain},
    {"LCASE",      1, 1, "lower",            Handling::Plain},
    {"FORMAT",     2, 2, "jet_format",       Handling::Format},
    {"DATEVALUE",  1, 1, "jet_datevalue",    Handling::Plain},
    {"CLNG",       1, 1, "jet_clng",         Handling::Plain},
    {"CINT",       1, 1, "jet_cint",         Handling::Plain},
    {"CSTR",       1, 1, "jet_cstr",         Handling::Plain},
    {"CDBL",       1, 1, "jet_cdbl",         Handling::Plain},
    {"ABS",        1, 1, "abs",              Handling::Plain},
    {"ISNUMERIC",  1, 1, "",                 Handling::IsNumeric},
    {"AVG",        1, 1, "avg",              Handling::Aggregate},
    {"SUM",        1, 1, "sum",              Handling::Aggregate},
    {"COUNT",      1, 1, "count",            Handling::Aggregate},
    {"MAX",        1, 1, "max",              Handling::Aggregate},
    {"MIN",        1, 1, "min",              Handling::Aggregate},
    {"STDEV",      1, 1, "jet_stdev",        Handling::Aggregate},
    {"VAR",        1, 1, "jet_var",          Handling::Aggregate},
    {"STDEVP",     1, 1, "jet_stdevp",       Handling::Aggregate},
    {"VARP",       1, 1, "jet_varp",         Handling::Aggregate},
};

const FunctionRule* findFunction(const QString& upperName) {
  for (const FunctionRule& rule : kFunctions)
    if (upperName == QLatin1String(rule.jetName)) return &rule;
  return nullptr;
}

// --- column type table ----------------------------------------------------------
struct TypeRule {
  const char* jetTypes;   // space-separated spellings
  const char* declared;   // declared SQLite type (Catalog.h)
  bool text;              // text column: NOCASE collation
};

//  Jet spellings                                  declared    text
const TypeRule kTypes[] = {
    {"TEXT VARCHAR CHAR CHARACTER STRING NVARCHAR", "TEXT",     true},
    {"MEMO LONGTEXT LONGCHAR NOTE NTEXT",           "MEMO TEXT", true},
    {"BIT YESNO LOGICAL LOGICAL1 BOOLEAN",          "BIT",      false},
    {"BYTE TINYINT INTEGER1",                       "BYTE",     false},
    {"SHORT SMALLINT INTEGER2",                     "SHORT",    false},
    {"INTEGER INT LONG INTEGER4",                   "LONG",     false},
    {"COUNTER AUTOINCREMENT IDENTITY",              "COUNTER",  false},
    {"CURRENCY MONEY",                              "CURRENCY", false},
    {"SINGLE REAL FLOAT4 IEEESINGLE",               "SINGLE",   false},
    {"DOUBLE FLOAT FLOAT8 IEEEDOUBLE NUMBER NUMERIC DECIMAL", "DOUBLE", false},
    {"DATETIME DATE TIME TIMESTAMP",                "DATETIME", false},
    {"LONGBINARY OLEOBJECT GENERAL IMAGE BINARY VARBINARY", "LONGBINARY", false},
};

const TypeRule* findType(const QString& upperType) {
  for (const TypeRule& rule : kTypes)
    if (QString::fromLatin1(rule.jetTypes).split(u' ').contains(upperType)) return &rule;
  return nullptr;
}

struct GenerationFailure {
  Error error;
};

[[noreturn]] void fail(int number, const QString& text) { throw GenerationFailure{Error::make(number, text)}; }

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// --- the generator ----------------------------------------------------------------
class Generator {
 public:
  Generator(NameResolver& resolver, int depth = 0) : m_resolver(resolver), m_depth(depth) {}

  Translation statement(const Statement& st, const TranslateOptions& options) {
    Translation out;
    switch (st.kind) {
      case Statement::Kind::Select:
        out.kind = Translation::Kind::Rows;
        out.statements << selectForRecordset(*st.select, options, out);
        break;
      case Statement::Kind::Insert:
        out.statements << insert(st);
        out.checksInStatement = m_checksInStatement;
        break;
      case Statement::Kind::Update: out.statements << update(st); break;
      case Statement::Kind::Delete: out.statements << deleteStatement(st); break;
      case Statement::Kind::CreateTable: out.statements << createTable(st); break;
      case Statement::Kind::CreateIndex: out.statements << createIndex(st); break;
      case Statement::Kind::DropTable: {
        const SchemaObject obj = m_resolver.lookup(st.table);
        if (obj.kind == SchemaObject::Kind::Missing || obj.kind == SchemaObject::Kind::Query)
          fail(kTableNotExist, QStringLiteral("Table '%1' does not exist").arg(st.table));
        if (obj.kind == SchemaObject::Kind::Link) {
          out.kind = Translation::Kind::DropLink;
          out.objectName = obj.name;
        } else {
          out.statements << QStringLiteral("DROP TABLE %1").arg(obj.sqlName);
        }
        break;
      }
      case Statement::Kind::DropIndex: {
        const SchemaObject obj = localTableForDdl(st.table);
        out.statements << QStringLiteral("DROP INDEX %1").arg(indexName(obj.name, st.indexName));
        for (const char* event : {"insert", "update"})
          out.statements << QStringLiteral("DROP TRIGGER IF EXISTS %1")
                                .arg(quoteIdentifier(obj.name + u'$' + st.indexName + QStringLiteral("$nokey") +
                                                     QLatin1String(event)));
        break;
      }
      case Statement::Kind::AlterAddColumn: {
        const SchemaObject obj = localTableForDdl(st.table);
        QStringList extra;
        out.statements << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                              .arg(obj.sqlName, columnDefinition(st.columnDefs.front(), false, obj.name, extra));
        out.statements << extra;
        break;
      }
      case Statement::Kind::AlterDropColumn: {
        const SchemaObject obj = localTableForDdl(st.table);
        out.statements << QStringLiteral("ALTER TABLE %1 DROP COLUMN %2")
                              .arg(obj.sqlName, quoteIdentifier(st.indexName));
        break;
      }
    }
    return out;
  }

  // SELECT text of a statement or of a saved query used inside another one.
  QString select(const Select& sel) {
    QStringList parts;
    for (size_t i = 0; i < sel.cores.size(); ++i) {
      if (i > 0) parts << (sel.unionAll[i - 1] ? QStringLiteral("UNION ALL") : QStringLiteral("UNION"));
      parts << core(sel.cores[i], nullptr);
    }
    return parts.join(u' ') + orderAndLimit(sel);
  }

  // ORDER BY (by name or ordinal for a UNION) and TOP as LIMIT.
  QString orderAndLimit(const Select& sel) {
    QString sql;
    if (!sel.orderBy.empty()) {
      QStringList items;
      const bool compound = sel.cores.size() > 1;
      for (const OrderItem& item : sel.orderBy) {
        QString term;
        if (compound && item.expr->kind == ExprKind::Column) term = quoteIdentifier(item.expr->name);
        else term = value(*item.expr);
        items << term + (item.descending ? QStringLiteral(" DESC") : QString());
      }
      sql += QStringLiteral(" ORDER BY ") + items.join(QStringLiteral(", "));
    }
    const long long top = sel.cores.front().top;
    if (top >= 0) sql += QStringLiteral(" LIMIT %1").arg(top);
    return sql;
  }

  // Output column names of a SELECT, as Jet names them.
  QStringList outputNames(const Select& sel) {
    const SelectCore& c = sel.cores.front();
    QStringList names;
    int exprCounter = 1000;
    for (const SelectItem& item : c.items) {
      if (!item.alias.isEmpty()) {
        names << item.alias;
      } else if (item.expr->kind == ExprKind::Column) {
        names << item.expr->name;
      } else if (item.expr->kind == ExprKind::Star) {
        if (item.expr->qualifier.isEmpty()) {
          for (const TableRefPtr& ref : c.from) names << refColumns(*ref);
        } else {
          const TableRef* ref = findRef(c.from, item.expr->qualifier);
          if (!ref) fail(kTooFewParameters, QStringLiteral("Unknown table '%1' in '%1.*'").arg(item.expr->qualifier));
          names << refColumns(*ref);
        }
      } else {
        names << QStringLiteral("Expr%1").arg(exprCounter++);
      }
    }
    return names;
  }

 private:
  // --- sources ---------------------------------------------------------------------
  SchemaObject resolveOrFail(const QString& name) {
    Error err;
    SchemaObject obj = m_resolver.resolve(name, err);
    if (err) throw GenerationFailure{err};
    if (obj.kind == SchemaObject::Kind::Missing)
      fail(kNotFound, QStringLiteral("The database engine cannot find the input table or query '%1'").arg(name));
    return obj;
  }

  QString querySql(const SchemaObject& obj) {
    if (m_depth >= 16)
      fail(kCircularReference, QStringLiteral("Circular reference caused by query '%1'").arg(obj.name));
    Error err;
    auto st = parseStatement(obj.jetSql, err);
    if (err) fail(err.number, QStringLiteral("In saved query '%1': %2").arg(obj.name, err.text));
    if (st->kind != Statement::Kind::Select)
      fail(kInvalidOperation, QStringLiteral("Saved query '%1' is not a SELECT").arg(obj.name));
    Generator inner(m_resolver, m_depth + 1);
    return inner.select(*st->select);
  }

  QStringList objectColumns(const SchemaObject& obj) {
    if (obj.kind == SchemaObject::Kind::Query) {
      if (m_depth >= 16)
        fail(kCircularReference, QStringLiteral("Circular reference caused by query '%1'").arg(obj.name));
      Error err;
      auto st = parseStatement(obj.jetSql, err);
      if (err) fail(err.number, QStringLiteral("In saved query '%1': %2").arg(obj.name, err.text));
      Generator inner(m_resolver, m_depth + 1);
      return inner.outputNames(*st->select);
    }
    Error err;
    QStringList cols = m_resolver.tableColumns(obj, err);
    if (err) throw GenerationFailure{err};
    return cols;
  }

  // Declared types of the output columns of a SELECT, aligned with
  // outputNames(): the declaration of a column taken as it is from a table
  // or link (also through saved queries and subqueries), else empty.
  QStringList outputDeclared(const Select& sel) {
    const SelectCore& c = sel.cores.front();
    QStringList out;
    for (const SelectItem& item : c.items) {
      if (item.expr->kind == ExprKind::Column) {
        QString declared;
        const TableRef* ref = item.expr->qualifier.isEmpty()
                                  ? (c.from.size() == 1 && c.from.front()->kind != TableRef::Kind::Join ? c.from.front().get() : nullptr)
                                  : findRef(c.from, item.expr->qualifier);
        if (ref) {
          const QStringList names = refColumns(*ref), types = refDeclared(*ref);
          for (qsizetype i = 0; i < names.size() && i < types.size(); ++i)
            if (sameName(names[i], item.expr->name)) declared = types[i];
        }
        out << declared;
      } else if (item.expr->kind == ExprKind::Star) {
        if (item.expr->qualifier.isEmpty()) {
          for (const TableRefPtr& ref : c.from) out << refDeclared(*ref);
        } else if (const TableRef* ref = findRef(c.from, item.expr->qualifier)) {
          out << refDeclared(*ref);
        }
      } else {
        out << QString();
      }
    }
    return out;
  }

  QStringList refDeclared(const TableRef& ref) {
    switch (ref.kind) {
      case TableRef::Kind::Named: {
        const SchemaObject obj = resolveOrFail(ref.name);
        if (obj.kind == SchemaObject::Kind::Query) {
          if (m_depth >= 16) return {};
          Error err;
          auto st = parseStatement(obj.jetSql, err);
          if (err || st->kind != Statement::Kind::Select) return {};
          return Generator(m_resolver, m_depth + 1).outputDeclared(*st->select);
        }
        Error err;
        QStringList types;
        for (const auto& c : m_resolver.columnDeclarations(obj, err)) types << c.declared;
        return types;
      }
      case TableRef::Kind::Subquery: return Generator(m_resolver, m_depth + 1).outputDeclared(*ref.subquery);
      case TableRef::Kind::Join: return refDeclared(*ref.left) + refDeclared(*ref.right);
    }
    return {};
  }

  QStringList refColumns(const TableRef& ref) {
    switch (ref.kind) {
      case TableRef::Kind::Named: return objectColumns(resolveOrFail(ref.name));
      case TableRef::Kind::Subquery: return Generator(m_resolver, m_depth + 1).outputNames(*ref.subquery);
      case TableRef::Kind::Join: return refColumns(*ref.left) + refColumns(*ref.right);
    }
    return {};
  }

  static const TableRef* findRef(const std::vector<TableRefPtr>& refs, const QString& qualifier) {
    for (const TableRefPtr& r : refs)
      if (const TableRef* found = findRef(*r, qualifier)) return found;
    return nullptr;
  }
  static const TableRef* findRef(const TableRef& ref, const QString& qualifier) {
    if (ref.kind == TableRef::Kind::Join) {
      if (const TableRef* l = findRef(*ref.left, qualifier)) return l;
      return findRef(*ref.right, qualifier);
    }
    const QString visible = ref.alias.isEmpty() ? ref.name : ref.alias;
    return sameName(visible, qualifier) ? &ref : nullptr;
  }

  QString namedSource(const TableRef& ref) {
    const SchemaObject obj = resolveOrFail(ref.name);
    const QString visible = ref.alias.isEmpty() ? ref.name : ref.alias;
    switch (obj.kind) {
      case SchemaObject::Kind::Table:
        return ref.alias.isEmpty() ? obj.sqlName : obj.sqlName + QStringLiteral(" AS ") + quoteIdentifier(visible);
      case SchemaObject::Kind::Link:
        return obj.sqlName + QStringLiteral(" AS ") + quoteIdentifier(visible);
      case SchemaObject::Kind::Query:
        return u'(' + querySql(obj) + QStringLiteral(") AS ") + quoteIdentifier(visible);
      case SchemaObject::Kind::Missing: break;
    }
    return {};
  }

  QString tableRef(const TableRef& ref) {
    switch (ref.kind) {
      case TableRef::Kind::Named: return namedSource(ref);
      case TableRef::Kind::Subquery: {
        QString s = u'(' + Generator(m_resolver, m_depth + 1).select(*ref.subquery) + u')';
        if (!ref.alias.isEmpty()) s += QStringLiteral(" AS ") + quoteIdentifier(ref.alias);
        return s;
      }
      case TableRef::Kind::Join: {
        QString right = tableRef(*ref.right);
        if (ref.right->kind == TableRef::Kind::Join) right = u'(' + right + u')';
        const char* kw = ref.join == JoinType::Inner  ? "INNER JOIN"
                         : ref.join == JoinType::Left ? "LEFT JOIN"
                                                      : "RIGHT JOIN";
        return QStringLiteral("%1 %2 %3 ON %4").arg(tableRef(*ref.left), QLatin1String(kw), right, cond(*ref.on));
      }
    }
    return {};
  }

  QString fromClause(const std::vector<TableRefPtr>& from) {
    QStringList parts;
    for (const TableRefPtr& r : from) parts << tableRef(*r);
    return parts.join(QStringLiteral(", "));
  }

  // --- SELECT -----------------------------------------------------------------------
  QString core(const SelectCore& c, const QString* rowidPrefix) {
    // The sources whose column declarations numeric reads look up.
    const SelectCore* outer = m_core;
    m_core = &c;
    struct Restore {
      const SelectCore*& slot;
      const SelectCore* value;
      ~Restore() { slot = value; }
    } restore{m_core, outer};
    QStringList items;
    if (rowidPrefix) items << *rowidPrefix;
    int exprCounter = 1000;
    for (const SelectItem& item : c.items) {
      QString text;
      if (item.expr->kind == ExprKind::Star) {
        text = item.expr->qualifier.isEmpty() ? QStringLiteral("*")
                                              : quoteIdentifier(item.expr->qualifier) + QStringLiteral(".*");
      } else {
        text = value(*item.expr);
        if (!item.alias.isEmpty()) text += QStringLiteral(" AS ") + quoteIdentifier(item.alias);
        else if (item.expr->kind != ExprKind::Column)
          text += QStringLiteral(" AS ") + quoteIdentifier(QStringLiteral("Expr%1").arg(exprCounter++));
      }
      items << text;
    }
    QString sql = QStringLiteral("SELECT ");
    if (c.distinct) sql += QStringLiteral("DISTINCT ");
    sql += items.join(QStringLiteral(", "));
    if (!c.from.empty()) sql += QStringLiteral(" FROM ") + fromClause(c.from);
    if (c.where) sql += QStringLiteral(" WHERE ") + cond(*c.where);
    if (!c.groupBy.empty()) {
      QStringList g;
      for (const ExprPtr& e : c.groupBy) g << value(*e);
      sql += QStringLiteral(" GROUP BY ") + g.join(QStringLiteral(", "));
    }
    if (c.having) sql += QStringLiteral(" HAVING ") + cond(*c.having);
    return sql;
  }

  static bool hasAggregate(const Expr& e) {
    if (e.kind == ExprKind::Function) {
      const FunctionRule* rule = findFunction(e.name);
      if (rule && rule->handling == Handling::Aggregate) return true;
    }
    for (const ExprPtr& p : {e.left, e.right, e.third})
      if (p && hasAggregate(*p)) return true;
    for (const ExprPtr& a : e.args)
      if (a && hasAggregate(*a)) return true;
    return false;
  }

  QString selectForRecordset(const Select& sel, const TranslateOptions& options, Translation& out) {
    if (options.editable && sel.cores.size() == 1) {
      const SelectCore& c = sel.cores.front();
      bool plain = !c.distinct && c.groupBy.empty() && !c.having && c.from.size() == 1 &&
                   c.from.front()->kind == TableRef::Kind::Named;
      for (const SelectItem& item : c.items)
        if (hasAggregate(*item.expr)) plain = false;
      if (plain) {
        const TableRef& ref = *c.from.front();
        const SchemaObject obj = resolveOrFail(ref.name);
        if (obj.kind == SchemaObject::Kind::Table || obj.kind == SchemaObject::Kind::Link) {
          const QString visible = ref.alias.isEmpty() ? ref.name : ref.alias;
          const QString prefix = quoteIdentifier(visible) + QStringLiteral(".rowid AS ") +
                                 quoteIdentifier(QLatin1String(kRowidColumn));
          out.editable = true;
          out.editTarget = obj;
          return core(c, &prefix) + orderAndLimit(sel);
        }
      }
    }
    return select(sel);
  }

  // --- expressions ------------------------------------------------------------------
  static bool isComparison(const QString& op) {
    return op == u"=" || op == u"<>" || op == u"<" || op == u">" || op == u"<=" || op == u">=";
  }

  static bool isBoolean(const Expr& e) {
    switch (e.kind) {
      case ExprKind::IsNull: case ExprKind::Like: case ExprKind::In: case ExprKind::Between:
      case ExprKind::Exists:
        return true;
      case ExprKind::Binary: return e.op == u"OR" || e.op == u"AND" || isComparison(e.op);
      case ExprKind::Unary: return e.op == u"NOT" && isBoolean(*e.left);
      case ExprKind::Function: return e.name == u"ISNULL" || e.name == u"ISNUMERIC";
      default: return false;
    }
  }

  // An expression whose value is used as a truth value.
  QString cond(const Expr& e) {
    if (!isBoolean(e)) return value(e);
    switch (e.kind) {
      case ExprKind::IsNull:
        return QStringLiteral("(%1 IS %2NULL)").arg(value(*e.left), e.negated ? QStringLiteral("NOT ") : QString());
      case ExprKind::Like: return like(e);
      case ExprKind::In: {
        QString list;
        if (e.subquery) {
          list = Generator(m_resolver, m_depth + 1).select(*e.subquery);
        } else {
          QStringList items;
          for (const ExprPtr& a : e.args) items << value(*a);
          list = items.join(QStringLiteral(", "));
        }
        return QStringLiteral("(%1 %2IN (%3))").arg(value(*e.left), e.negated ? QStringLiteral("NOT ") : QString(), list);
      }
      case ExprKind::Between:
        return QStringLiteral("(%1 %2BETWEEN %3 AND %4)")
            .arg(value(*e.left), e.negated ? QStringLiteral("NOT ") : QString(), value(*e.right), value(*e.third));
      case ExprKind::Exists:
        return QStringLiteral("EXISTS (%1)").arg(Generator(m_resolver, m_depth + 1).select(*e.subquery));
      case ExprKind::Unary: return QStringLiteral("(NOT %1)").arg(cond(*e.left));
      case ExprKind::Function:
        if (e.name == u"ISNUMERIC") return QStringLiteral("(%1 IS NOT NULL)").arg(numericRead(*e.args.front()));
        return QStringLiteral("(%1 IS NULL)").arg(value(*e.args.front()));
      case ExprKind::Binary: {
        if (e.op == u"OR" || e.op == u"AND")
          return QStringLiteral("(%1 %2 %3)").arg(cond(*e.left), e.op, cond(*e.right));
        // Text compares without regard to case: columns carry NOCASE, other
        // operands get it here.
        const bool columnSide = e.left->kind == ExprKind::Column || e.right->kind == ExprKind::Column;
        return QStringLiteral("(%1 %2 %3%4)")
            .arg(value(*e.left), e.op, value(*e.right), columnSide ? QString() : QStringLiteral(" COLLATE NOCASE"));
      }
      default: break;
    }
    return value(e);
  }

  // A Jet LIKE pattern as a SQLite LIKE pattern, when it uses only "*"
  // and "?"; empty when it needs the full matcher.
  static std::optional<QString> sqliteLikePattern(const QString& jet, bool& needsEscape) {
    QString out;
    needsEscape = false;
    for (QChar c : jet) {
      if (c == u'*') out += u'%';
      else if (c == u'?') out += u'_';
      else if (c == u'#' || c == u'[') return std::nullopt;
      else if (c == u'%' || c == u'_' || c == u'\\') {
        out += u'\\';
        out += c;
        needsEscape = true;
      } else out += c;
    }
    return out;
  }

  QString like(const Expr& e) {
    const QString subject = value(*e.left);
    const QString notText = e.negated ? QStringLiteral("NOT ") : QString();
    if (e.right->kind == ExprKind::String) {
      bool escape = false;
      if (auto pattern = sqliteLikePattern(e.right->text, escape))
        return QStringLiteral("(%1 %2LIKE %3%4)")
            .arg(subject, notText, quoteString(*pattern), escape ? QStringLiteral(" ESCAPE '\\'") : QString());
    }
    return QStringLiteral("(%1jet_like(%2, %3))").arg(notText, subject, value(*e.right));
  }

  void flattenConcat(const Expr& e, QStringList& parts) {
    if (e.kind == ExprKind::Binary && e.op == u"&") {
      flattenConcat(*e.left, parts);
      flattenConcat(*e.right, parts);
    } else {
      parts << value(e);
    }
  }

  QString value(const Expr& e) {
    switch (e.kind) {
      case ExprKind::Number: return e.text;
      case ExprKind::String: return quoteString(e.text);
      case ExprKind::Date: {
        // Date literals are month/day/year unless they start with the year.
        static const QRegularExpression usDate(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})(.*)$"));
        QString literal = e.text;
        if (const auto m = usDate.match(literal); m.hasMatch())
          literal = m.captured(3) + u'/' + m.captured(1) + u'/' + m.captured(2) + m.captured(4);
        const auto dt = toDateTime(literal);
        if (!dt) fail(kSyntaxError, QStringLiteral("Syntax error in date literal #%1#").arg(e.text));
        return quoteString(storageText(*dt));
      }
      case ExprKind::Null: return QStringLiteral("NULL");
      case ExprKind::Boolean: return e.boolValue ? QStringLiteral("-1") : QStringLiteral("0");
      case ExprKind::Column:
        return e.qualifier.isEmpty() ? quoteIdentifier(e.name)
                                     : quoteIdentifier(e.qualifier) + u'.' + quoteIdentifier(e.name);
      case ExprKind::Star: fail(kSyntaxError, QStringLiteral("'*' is not allowed here"));
      case ExprKind::Function: return function(e);
      case ExprKind::Subquery:
        return u'(' + Generator(m_resolver, m_depth + 1).select(*e.subquery) + u')';
      case ExprKind::Unary:
        if (e.op == u"-") return QStringLiteral("(-%1)").arg(numericOperand(*e.left));
        if (e.op == u"+") return value(*e.left);
        if (isBoolean(*e.left)) return QStringLiteral("(-(NOT %1))").arg(cond(*e.left));
        return QStringLiteral("(~%1)").arg(value(*e.left));  // Not of a number is bitwise
      case ExprKind::Binary: {
        if (isBoolean(e)) return QStringLiteral("(-%1)").arg(cond(e));
        if (e.op == u"&") {
          QStringList parts;
          flattenConcat(e, parts);
          return QStringLiteral("jet_concat(%1)").arg(parts.join(QStringLiteral(", ")));
        }
        if (e.op == u"/")
          return QStringLiteral("(CAST(%1 AS REAL) / %2)").arg(numericOperand(*e.left), numericOperand(*e.right));
        if (e.op == u"\\") return QStringLiteral("jet_idiv(%1, %2)").arg(value(*e.left), value(*e.right));
        if (e.op == u"MOD") return QStringLiteral("jet_mod(%1, %2)").arg(value(*e.left), value(*e.right));
        if (e.op == u"^") return QStringLiteral("jet_pow(%1, %2)").arg(value(*e.left), value(*e.right));
        if (e.op == u"-" || e.op == u"*")
          return QStringLiteral("(%1 %2 %3)").arg(numericOperand(*e.left), e.op, numericOperand(*e.right));
        return QStringLiteral("(%1 %2 %3)").arg(value(*e.left), e.op, value(*e.right));
      }
      case ExprKind::IsNull: case ExprKind::Like: case ExprKind::In: case ExprKind::Between:
      case ExprKind::Exists:
        return QStringLiteral("(-%1)").arg(cond(e));
    }
    return {};
  }

  // A column operand of arithmetic read through jet_num: a value that is no
  // number becomes Null (SQLite would compute with 0). Other operands are
  // numbers or Null already, or keep SQLite's reading.
  QString numericOperand(const Expr& e) {
    if (e.kind != ExprKind::Column) return value(e);
    return numericRead(e);
  }

  // `e` read as a number or Null (jet_num). For a column the common cases
  // (a number, a Null) take no function call: comparing with a REAL-affinity
  // infinity applies numeric affinity to the column's value, so the test is
  // true exactly for numbers and for texts SQLite reads as numbers whole;
  // everything else (other texts, blobs, +Inf) goes to jet_num.
  QString numericRead(const Expr& e) {
    const QString v = value(e);
    if (e.kind != ExprKind::Column) return QStringLiteral("jet_num(%1)").arg(v);
    return QStringLiteral("(CASE WHEN %1 < CAST(9e999 AS REAL) OR %1 IS NULL THEN %1 ELSE jet_num(%1) END)").arg(v);
  }

  // True when `e` is a column of the current SELECT's sources declared with
  // a numeric type (Byte, Integer, Long, Currency, Single, Double).
  bool isNumericColumn(const Expr& e) {
    if (e.kind != ExprKind::Column || !m_core) return false;
    const SelectCore& c = *m_core;
    const TableRef* ref = e.qualifier.isEmpty()
                              ? (c.from.size() == 1 && c.from.front()->kind != TableRef::Kind::Join ? c.from.front().get()
                                                                                                     : nullptr)
                              : findRef(c.from, e.qualifier);
    if (!ref) return false;
    const QStringList names = refColumns(*ref), types = refDeclared(*ref);
    for (qsizetype i = 0; i < names.size() && i < types.size(); ++i) {
      if (!sameName(names[i], e.name) || types[i].isEmpty()) continue;
      switch (fieldTypeFromDeclared(types[i])) {
        case FieldType::Byte: case FieldType::Integer: case FieldType::Long: case FieldType::Currency:
        case FieldType::Single: case FieldType::Double:
          return true;
        default: return false;
      }
    }
    return false;
  }

  QString function(const Expr& e) {
    const FunctionRule* rule = findFunction(e.name);
    if (!rule) fail(kUndefinedFunction, QStringLiteral("Undefined function '%1' in expression").arg(e.name));
    const int n = static_cast<int>(e.args.size());
    if (e.star) {
      if (e.name != u"COUNT") fail(kSyntaxError, QStringLiteral("'*' is only allowed in Count(*)"));
      return QStringLiteral("count(*)");
    }
    if (n < rule->minArgs || n > rule->maxArgs)
      fail(kSyntaxError, QStringLiteral("Wrong number of arguments used with function '%1' in expression").arg(e.name));
    QStringList args;
    for (const ExprPtr& a : e.args) args << value(*a);
    switch (rule->handling) {
      case Handling::IIf:
        return QStringLiteral("CASE WHEN %1 THEN %2 ELSE %3 END").arg(cond(*e.args[0]), args[1], args[2]);
      case Handling::IsNull: case Handling::IsNumeric: return QStringLiteral("(-%1)").arg(cond(e));
      case Handling::Nz:
        return QStringLiteral("coalesce(%1, %2)").arg(args[0], n > 1 ? args[1] : QStringLiteral("''"));
      case Handling::Left: return QStringLiteral("substr(%1, 1, %2)").arg(args[0], args[1]);
      case Handling::Format:
        if (e.args[1]->kind == ExprKind::String && !isKnownFormatPattern(e.args[1]->text))
          fail(kUnsupported, QStringLiteral("Format pattern '%1' is not supported").arg(e.args[1]->text));
        break;
      case Handling::Aggregate:
        // Avg and Sum compute with numbers whatever the column holds; Max
        // and Min compare texts as texts, so only a numeric column's values
        // are read as numbers. StDev and Var leave out non-numbers themselves.
        if (e.name == u"AVG" || e.name == u"SUM" ||
            ((e.name == u"MAX" || e.name == u"MIN") && isNumericColumn(*e.args[0])))
          return QStringLiteral("%1(%2)").arg(QLatin1String(rule->sqliteName), numericRead(*e.args[0]));
        break;
      case Handling::Plain: break;
    }
    return QStringLiteral("%1(%2)").arg(QLatin1String(rule->sqliteName), args.join(QStringLiteral(", ")));
  }

  // --- action statements ------------------------------------------------------------
  SchemaObject writableTarget(const QString& name) {
    const SchemaObject obj = resolveOrFail(name);
    if (obj.kind == SchemaObject::Kind::Query)
      fail(kNotUpdatable, QStringLiteral("Saved query '%1' cannot be written through").arg(name));
    return obj;
  }

  // The declared field type and size of each named column of `target`.
  struct StoreRule {
    bool known = false;
    FieldType type = FieldType::Text;
    int size = -1;
  };
  QList<StoreRule> storeRules(const SchemaObject& target, const QStringList& names) {
    Error err;
    const QList<NameResolver::ColumnDeclaration> declared = m_resolver.columnDeclarations(target, err);
    if (err) throw GenerationFailure{err};
    QList<StoreRule> rules;
    for (const QString& name : names) {
      StoreRule rule;
      for (const auto& c : declared)
        if (sameName(c.name, name) && !c.declared.isEmpty()) {
          rule.known = true;
          rule.type = fieldTypeFromDeclared(c.declared, &rule.size);
        }
      rules << rule;
    }
    return rules;
  }

  // A value as it is written into a column: through the field rules.
  static QString stored(const QString& value, const StoreRule& rule) {
    if (!rule.known) return value;
    return QStringLiteral("jet_store(%1, %2, %3)").arg(value).arg(static_cast<int>(rule.type)).arg(rule.size);
  }

  QStringList insert(const Statement& st) {
    const SchemaObject target = writableTarget(st.table);
    QStringList names = st.columns;
    if (names.isEmpty() && st.select) {
      // INSERT INTO t SELECT ...: columns are matched by name.
      const QStringList targetColumns = objectColumns(target);
      for (const QString& out : outputNames(*st.select)) {
        const auto it = std::find_if(targetColumns.begin(), targetColumns.end(),
                                     [&](const QString& c) { return sameName(c, out); });
        if (it == targetColumns.end())
          fail(kUnknownField,
               QStringLiteral("The INSERT INTO statement contains the following unknown field name: '%1'").arg(out));
        names << *it;
      }
    }
    if (names.isEmpty() && !st.values.empty()) {
      // INSERT INTO t VALUES (...): the table's columns in order.
      names = objectColumns(target).mid(0, static_cast<qsizetype>(st.values.front().size()));
    }
    QList<StoreRule> rules = storeRules(target, names);
    // Columns copied unconverted into a TEXT(n) field: their values come
    // from a file that may hold anything, so they are tested (jet_fits)
    // when the table's own checks are off. A copied whole-number column
    // keeps the checks on.
    QList<qsizetype> copied;
    bool testable = !names.isEmpty() && std::all_of(rules.begin(), rules.end(), [](const StoreRule& r) { return r.known; });
    if (st.select) {
      // A column copied from a column of the same declaration (a text no
      // longer than the target's) needs no conversion.
      const QStringList sourceTypes = outputDeclared(*st.select);
      for (qsizetype i = 0; i < rules.size() && i < sourceTypes.size(); ++i) {
        if (!rules[i].known || sourceTypes[i].isEmpty()) continue;
        int size = -1;
        const FieldType type = fieldTypeFromDeclared(sourceTypes[i], &size);
        const bool fits = type == rules[i].type &&
                          (type != FieldType::Text || rules[i].size <= 0 || (size > 0 && size <= rules[i].size));
        if (fits) {
          rules[i].known = false;
          if (type == FieldType::Text && rules[i].size > 0) copied << i;
          else if (type == FieldType::Byte || type == FieldType::Integer || type == FieldType::Long) testable = false;
        }
      }
    }
    QStringList quoted;
    for (const QString& c : names) quoted << quoteIdentifier(c);
    const QString columns = names.isEmpty() ? QString() : QStringLiteral(" (") + quoted.join(QStringLiteral(", ")) + u')';
    if (st.select) {
      const QString body = select(*st.select);
      // Every written value passes the field rules here (converted, or
      // tested by jet_fits, whose failures leave the row out as a failed
      // check does): the table's own checks need not run again.
      Error err;
      m_checksInStatement = testable && m_resolver.checksAreFieldRules(target, err) && !err;
      const bool testCopied = m_checksInStatement && !copied.isEmpty();
      if (!testCopied && std::none_of(rules.begin(), rules.end(), [](const StoreRule& r) { return r.known; }))
        return {QStringLiteral("INSERT OR IGNORE INTO %1%2 %3").arg(target.sqlName, columns, body)};
      // The selected rows pass through the field rules column by column.
      QStringList sourceNames, values;
      for (qsizetype i = 0; i < names.size(); ++i) {
        sourceNames << QStringLiteral("c%1").arg(i);
        values << stored(sourceNames.back(), rules[i]);
      }
      QString where;
      if (testCopied) {
        QStringList tests;
        for (const qsizetype i : copied) tests << QStringLiteral("%1, %2").arg(sourceNames[i]).arg(rules[i].size);
        where = QStringLiteral(" WHERE jet_fits(%1)").arg(tests.join(QStringLiteral(", ")));
      }
      return {QStringLiteral("WITH jet_source(%1) AS (%2) INSERT OR IGNORE INTO %3%4 SELECT %5 FROM jet_source%6")
                  .arg(sourceNames.join(QStringLiteral(", ")), body, target.sqlName, columns,
                       values.join(QStringLiteral(", ")), where)};
    }
    QStringList rows;
    for (const auto& row : st.values) {
      QStringList vals;
      for (size_t i = 0; i < row.size(); ++i) {
        const QString v = value(*row[i]);
        vals << (static_cast<qsizetype>(i) < rules.size() ? stored(v, rules[static_cast<qsizetype>(i)]) : v);
      }
      rows << u'(' + vals.join(QStringLiteral(", ")) + u')';
    }
    return {QStringLiteral("INSERT OR IGNORE INTO %1%2 VALUES %3").arg(target.sqlName, columns, rows.join(QStringLiteral(", ")))};
  }

  QString targetWithAlias(const TableRef& ref, SchemaObject& obj) {
    obj = writableTarget(ref.name);
    const QString visible = ref.alias.isEmpty() ? ref.name : ref.alias;
    return obj.sqlName + QStringLiteral(" AS ") + quoteIdentifier(visible);
  }

  QStringList update(const Statement& st) {
    // UPDATE t [INNER JOIN u ON ...] SET ...: the leftmost table is written.
    std::vector<const TableRef*> others;
    std::vector<const Expr*> joinConditions;
    const TableRef* ref = st.updateTarget.get();
    while (ref->kind == TableRef::Kind::Join) {
      if (ref->join != JoinType::Inner) fail(kUnsupported, QStringLiteral("UPDATE over a LEFT or RIGHT JOIN"));
      others.insert(others.begin(), ref->right.get());
      joinConditions.push_back(ref->on.get());
      ref = ref->left.get();
    }
    if (ref->kind != TableRef::Kind::Named) fail(kUnsupported, QStringLiteral("UPDATE of a subquery"));
    SchemaObject obj;
    QString sql = QStringLiteral("UPDATE OR IGNORE ") + targetWithAlias(*ref, obj) + QStringLiteral(" SET ");
    const QString visible = ref->alias.isEmpty() ? ref->name : ref->alias;
    QStringList sets, setNames;
    for (const auto& assignment : st.assignments) setNames << assignment.first->name;
    const QList<StoreRule> rules = storeRules(obj, setNames);
    for (qsizetype i = 0; i < static_cast<qsizetype>(st.assignments.size()); ++i) {
      const auto& [column, val] = st.assignments[static_cast<size_t>(i)];
      if (!column->qualifier.isEmpty() && !sameName(column->qualifier, visible))
        fail(kUnsupported, QStringLiteral("UPDATE that sets a column of '%1', not of '%2'").arg(column->qualifier, visible));
      sets << quoteIdentifier(column->name) + QStringLiteral(" = ") + stored(value(*val), rules[i]);
    }
    sql += sets.join(QStringLiteral(", "));
    QStringList conditions;
    if (!others.empty()) {
      QStringList from;
      for (const TableRef* o : others) from << tableRef(*o);
      sql += QStringLiteral(" FROM ") + from.join(QStringLiteral(", "));
      for (const Expr* on : joinConditions) conditions << cond(*on);
    }
    if (st.where) conditions << cond(*st.where);
    if (!conditions.isEmpty()) sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    return {sql};
  }

  QStringList deleteStatement(const Statement& st) {
    QStringList targets;
    for (const QString& t : st.deleteTargets)
      if (!std::any_of(targets.begin(), targets.end(), [&](const QString& x) { return sameName(x, t); }))
        targets << t;
    const bool single = st.from.size() == 1 && st.from.front()->kind == TableRef::Kind::Named;
    if (single) {
      const TableRef& ref = *st.from.front();
      const QString visible = ref.alias.isEmpty() ? ref.name : ref.alias;
      if (targets.isEmpty() || (targets.size() == 1 && sameName(targets.front(), visible))) {
        SchemaObject obj;
        QString sql = QStringLiteral("DELETE FROM ") + targetWithAlias(ref, obj);
        if (st.where) sql += QStringLiteral(" WHERE ") + cond(*st.where);
        return {sql};
      }
    }
    if (targets.size() != 1)
      fail(kDeleteTargetUnclear, QStringLiteral("Specify the table containing the records you want to delete"));
    const TableRef* ref = findRef(st.from, targets.front());
    if (!ref || ref->kind != TableRef::Kind::Named)
      fail(kDeleteTargetUnclear, QStringLiteral("The table '%1' of DELETE is not in its FROM clause").arg(targets.front()));
    const SchemaObject obj = writableTarget(ref->name);
    const QString visible = ref->alias.isEmpty() ? ref->name : ref->alias;
    QString inner = QStringLiteral("SELECT %1.rowid FROM %2").arg(quoteIdentifier(visible), fromClause(st.from));
    if (st.where) inner += QStringLiteral(" WHERE ") + cond(*st.where);
    return {QStringLiteral("DELETE FROM %1 WHERE rowid IN (%2)").arg(obj.sqlName, inner)};
  }

  // --- data definition ----------------------------------------------------------------
  SchemaObject localTableForDdl(const QString& name) {
    const SchemaObject obj = m_resolver.lookup(name);
    if (obj.kind == SchemaObject::Kind::Link)
      fail(kLinkedDdl, QStringLiteral("Cannot execute data definition statements on linked table '%1'").arg(name));
    if (obj.kind != SchemaObject::Kind::Table)
      fail(kTableNotExist, QStringLiteral("Cannot find table or constraint '%1'").arg(name));
    return obj;
  }

  static QString indexName(const QString& table, const QString& index) {
    return quoteIdentifier(table + u'$' + index);
  }

  QString columnDefinition(const ColumnDef& c, bool forceNotNull, const QString& table, QStringList& extra) {
    const TypeRule* rule = findType(c.type);
    if (!rule) fail(kSyntaxError, QStringLiteral("Syntax error in field definition: unknown type '%1'").arg(c.type));
    QString type = QLatin1String(rule->declared);
    if (type == u"TEXT") type = QStringLiteral("TEXT(%1)").arg(c.size > 0 ? c.size : 255);
    QString def = quoteIdentifier(c.name) + u' ' + type;
    // A counter is numbered after the insert, so it may arrive as Null.
    if ((c.notNull || c.primaryKey || forceNotNull) && type != u"COUNTER") def += QStringLiteral(" NOT NULL");
    if (c.primaryKey) def += QStringLiteral(" PRIMARY KEY");
    if (c.unique) def += QStringLiteral(" UNIQUE");
    if (rule->text) def += QStringLiteral(" COLLATE NOCASE");
    if (type == u"COUNTER") {
      // Automatic numbers: one more than the largest number ever given or
      // written, kept in the counters table so that a number is never used
      // twice, also after deletes and compaction.
      const QString t = quoteIdentifier(table), col = quoteIdentifier(c.name);
      const QString key = quoteString(table + QStringLiteral("$counter$") + c.name);
      const QString counters = quoteIdentifier(kCountersTable);
      extra << QStringLiteral("CREATE TABLE IF NOT EXISTS main.%1 (\"name\" TEXT PRIMARY KEY COLLATE NOCASE, "
                              "\"last\" INTEGER NOT NULL)")
                   .arg(counters);
      extra << QStringLiteral("INSERT OR REPLACE INTO main.%1 (\"name\", \"last\") VALUES (%2, 0)").arg(counters, key);
      extra << QStringLiteral(
                   "CREATE TRIGGER %1 AFTER INSERT ON %2 WHEN NEW.%3 IS NULL BEGIN "
                   "UPDATE %4 SET \"last\" = \"last\" + 1 WHERE \"name\" = %5; "
                   "UPDATE %2 SET %3 = (SELECT \"last\" FROM %4 WHERE \"name\" = %5) WHERE rowid = NEW.rowid; END")
                   .arg(quoteIdentifier(table + QStringLiteral("$counter$") + c.name), t, col, counters, key);
      extra << QStringLiteral(
                   "CREATE TRIGGER %1 AFTER INSERT ON %2 WHEN NEW.%3 IS NOT NULL BEGIN "
                   "UPDATE %4 SET \"last\" = max(\"last\", NEW.%3) WHERE \"name\" = %5; END")
                   .arg(quoteIdentifier(table + QStringLiteral("$counted$") + c.name), t, col, counters, key);
    }
    // Stored values the declaration allows (a backstop under the field
    // rules for writers that bypass them).
    if (const QString check = fieldRuleCheck(quoteIdentifier(c.name), type); !check.isEmpty()) def += u' ' + check;
    return def;
  }

  QStringList createTable(const Statement& st) {
    if (m_resolver.lookup(st.table).kind != SchemaObject::Kind::Missing)
      fail(kObjectExists, QStringLiteral("Table '%1' already exists").arg(st.table));
    QStringList keyColumns;
    for (const TableConstraint& tc : st.constraints)
      if (tc.primaryKey) keyColumns << tc.columns;
    QStringList parts, extra;
    for (const ColumnDef& c : st.columnDefs) {
      const bool inKey = std::any_of(keyColumns.begin(), keyColumns.end(),
                                     [&](const QString& k) { return sameName(k, c.name); });
      parts << columnDefinition(c, inKey, st.table, extra);
    }
    for (const TableConstraint& tc : st.constraints) {
      QStringList cols;
      for (const QString& c : tc.columns) cols << quoteIdentifier(c);
      parts << QStringLiteral("CONSTRAINT %1 %2 (%3)")
                   .arg(quoteIdentifier(tc.name), tc.primaryKey ? QStringLiteral("PRIMARY KEY") : QStringLiteral("UNIQUE"),
                        cols.join(QStringLiteral(", ")));
    }
    return QStringList{QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteIdentifier(st.table), parts.join(QStringLiteral(", ")))} +
           extra;
  }

  QStringList createIndex(const Statement& st) {
    const SchemaObject obj = localTableForDdl(st.table);
    QStringList cols;
    for (const IndexColumn& c : st.indexColumns)
      cols << quoteIdentifier(c.name) + (c.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    const bool unique = st.indexUnique || st.indexPrimary;
    QStringList out{QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                        .arg(unique ? QStringLiteral("UNIQUE ") : QString(), indexName(obj.name, st.indexName),
                             obj.sqlName, cols.join(QStringLiteral(", ")))};
    if (st.indexPrimary) {
      // A primary key holds no Null: a row that would put one into it is
      // left out, as a row that breaks the key is.
      QStringList nulls;
      for (const IndexColumn& c : st.indexColumns) nulls << QStringLiteral("NEW.%1 IS NULL").arg(quoteIdentifier(c.name));
      const QString when = nulls.join(QStringLiteral(" OR "));
      for (const QString event : {QStringLiteral("INSERT"), QStringLiteral("UPDATE")})
        out << QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 WHEN %4 BEGIN SELECT RAISE(IGNORE); END")
                   .arg(quoteIdentifier(obj.name + u'$' + st.indexName + QStringLiteral("$nokey") + event.toLower()),
                        event, obj.sqlName, when);
    }
    return out;
  }

  NameResolver& m_resolver;
  const SelectCore* m_core = nullptr;  // the SELECT whose expressions are being written
  int m_depth;
  bool m_checksInStatement = false;
};

}  // namespace

Translation translate(const QString& jetSql, NameResolver& resolver, Error& err, const TranslateOptions& options) {
  auto st = parseStatement(jetSql, err);
  if (err) return {};
  try {
    Generator gen(resolver);
    Translation t = gen.statement(*st, options);
    err = Error::none();
    return t;
  } catch (const GenerationFailure& failure) {
    err = failure.error;
    return {};
  }
}

}  // namespace jet
