// Recursive-descent parser of the Jet dialect (see Parser.h). Operator
// precedence, lowest first: OR, AND, NOT, comparisons (= <> < > <= >= LIKE
// IS IN BETWEEN), &, + -, MOD, \, * /, unary -, ^.
#include "jet/Parser.h"

#include "jet/Tokenizer.h"

#include <QSet>

namespace jet {

using namespace ast;

namespace {

// Words that cannot stand as bare identifiers or function names; lookups use the upper-cased token
// text, so the check ignores case. Words such as PERCENT, DEFAULT or DISALLOW are not listed and
// are only matched where the grammar asks for them.
const QSet<QString>& reservedWords() {
  static const QSet<QString> words = {
      "SELECT", "FROM",   "WHERE",  "GROUP",  "BY",       "HAVING", "ORDER",  "UNION",
      "ALL",    "AS",     "ON",     "INNER",  "LEFT",     "RIGHT",  "OUTER",  "JOIN",
      "AND",    "OR",     "NOT",    "IS",     "NULL",     "LIKE",   "IN",     "BETWEEN",
      "DISTINCT", "DISTINCTROW", "TOP", "INSERT", "INTO", "VALUES", "UPDATE", "SET",
      "DELETE", "CREATE", "TABLE",  "INDEX",  "DROP",     "ALTER",  "ADD",    "COLUMN",
      "CONSTRAINT", "PRIMARY", "KEY", "UNIQUE", "WITH",   "ASC",    "DESC",   "MOD",
      "TRUE",   "FALSE",  "EXISTS", "XOR",    "EQV",      "IMP",    "CROSS",  "FULL"};
  return words;
}

// Thrown by fail() and caught only in parseStatement(), so no exception leaves the parser.
struct ParseFailure {
  Error error;
};

// Each grammar method consumes tokens from m_pos onward and returns its node, or throws
// ParseFailure; nothing is undone after a failure because the whole parse is abandoned.
class Parser {
 public:
  Parser(const QString& sql, std::vector<Token> tokens) : m_sql(sql), m_tokens(std::move(tokens)) {}

  std::shared_ptr<Statement> statement() {
    auto st = std::make_shared<Statement>();
    const Token& t = peek();
    // A leading "(" starts a parenthesised SELECT, such as a UNION whose first member is in
    // brackets.
    if (t.isWord("SELECT") || t.isSymbol("(")) {
      st->kind = Statement::Kind::Select;
      st->select = select();
    } else if (t.isWord("INSERT")) {
      insert(*st);
    } else if (t.isWord("UPDATE")) {
      update(*st);
    } else if (t.isWord("DELETE")) {
      deleteStatement(*st);
    } else if (t.isWord("CREATE")) {
      create(*st);
    } else if (t.isWord("DROP")) {
      drop(*st);
    } else if (t.isWord("ALTER")) {
      alter(*st);
    } else if (t.kind == TokenKind::End) {
      fail(kSyntaxError, QStringLiteral("empty statement"));
    } else {
      unsupported(QStringLiteral("statement beginning with '%1'").arg(t.text));
    }
    while (peek().isSymbol(";")) advance();
    // Any number of semicolons may end the statement; after them only the end may follow, so
    // "SELECT a b FROM t" stops after item a and then fails on 'b'.
    if (peek().kind != TokenKind::End) fail(kSyntaxError, QStringLiteral("unexpected '%1'").arg(peek().text));
    return st;
  }

 private:
  // --- token helpers -------------------------------------------------------
  const Token& peek(int ahead = 0) const {
    // Lookahead is clamped to the last token, so peeking past the end keeps returning the final
    // token, which the End checks here expect to be the end marker.
    const size_t i = std::min(m_pos + ahead, m_tokens.size() - 1);
    return m_tokens[i];
  }
  const Token& advance() {
    const Token& t = m_tokens[m_pos];
    // The cursor never moves past the last token, so advancing at the end returns that token again
    // and parsing cannot run off the vector.
    if (m_pos + 1 < m_tokens.size()) ++m_pos;
    return t;
  }
  bool acceptWord(const char* w) {
    if (!peek().isWord(w)) return false;
    advance();
    return true;
  }
  bool acceptSymbol(const char* s) {
    if (!peek().isSymbol(s)) return false;
    advance();
    return true;
  }
  void expectWord(const char* w) {
    if (!acceptWord(w)) fail(kSyntaxError, QStringLiteral("expected %1").arg(QLatin1String(w)));
  }
  void expectSymbol(const char* s) {
    if (!acceptSymbol(s)) fail(kSyntaxError, QStringLiteral("expected '%1'").arg(QLatin1String(s)));
  }
  // Builds the message from the current token: its text, or "end of statement" at the end, the
  // position shown as t.position + 1, and the whole statement text; the prefix depends on whether
  // the number is 3296.
  [[noreturn]] void fail(int number, const QString& what) const {
    const Token& t = peek();
    const QString near = t.kind == TokenKind::End ? QStringLiteral("end of statement")
                                                  : QStringLiteral("'%1'").arg(t.text);
    const QString prefix = number == kUnsupported ? QStringLiteral("Not supported by the translator")
                                                  : QStringLiteral("Syntax error");
    throw ParseFailure{Error::make(number, QStringLiteral("%1: %2 near %3 (position %4) in \"%5\"")
                                               .arg(prefix, what, near)
                                               .arg(t.position + 1)
                                               .arg(m_sql))};
  }
  [[noreturn]] void unsupported(const QString& what) const { fail(kUnsupported, what); }

  bool isIdentifierToken(const Token& t) const {
    // Quoted names are identifiers even when they spell a reserved word, so a quoted Order works
    // as a table or column name.
    if (t.kind == TokenKind::Quoted) return true;
    return t.kind == TokenKind::Word && !reservedWords().contains(t.text.toUpper());
  }
  QString identifier(const char* what) {
    // `what` only names the expected thing in the error text.
    if (!isIdentifierToken(peek())) fail(kSyntaxError, QStringLiteral("expected %1").arg(QLatin1String(what)));
    return advance().text;
  }

  // --- SELECT ----------------------------------------------------------------
  SelectPtr select() {
    auto sel = std::make_shared<Select>();
    // unionAll gets one flag per UNION, so it holds one entry fewer than cores; flag i joins cores
    // i and i+1.
    sel->cores.push_back(selectCore());
    while (peek().isWord("UNION")) {
      advance();
      sel->unionAll.push_back(acceptWord("ALL"));
      sel->cores.push_back(selectCore());
    }
    // ORDER BY is parsed only after the last member and belongs to the whole union: "SELECT a FROM
    // t UNION ALL SELECT a FROM u ORDER BY a" gives two cores, unionAll {true} and one order item.
    if (acceptWord("ORDER")) {
      expectWord("BY");
      do {
        OrderItem item;
        item.expr = expression();
        if (acceptWord("DESC")) item.descending = true;
        else acceptWord("ASC");
        sel->orderBy.push_back(item);
      } while (acceptSymbol(","));
    }
    return sel;
  }

  SelectCore selectCore() {
    if (acceptSymbol("(")) {  // (SELECT ...) as a member of a UNION
      auto inner = select();
      expectSymbol(")");
      // The bracketed member was parsed as a full SELECT; only a single core without ORDER BY can
      // be unwrapped into this union, anything else is 3296.
      if (inner->cores.size() != 1 || !inner->orderBy.empty())
        unsupported(QStringLiteral("parenthesised UNION member with its own UNION or ORDER BY"));
      return inner->cores.front();
    }
    expectWord("SELECT");
    SelectCore core;
    // DISTINCTROW is consumed but not recorded, so distinct stays false for it.
    if (acceptWord("DISTINCT")) core.distinct = true;
    else acceptWord("DISTINCTROW");
    if (acceptWord("TOP")) {
      if (peek().kind != TokenKind::Number) fail(kSyntaxError, QStringLiteral("expected a number after TOP"));
      core.top = advance().text.toLongLong();
      if (acceptWord("PERCENT")) unsupported(QStringLiteral("TOP ... PERCENT"));
    }
    do {
      SelectItem item;
      item.expr = expression();
      // In the select list an alias needs AS; a bare word after an item is not an alias and ends
      // the list.
      if (acceptWord("AS")) item.alias = identifier("an alias after AS");
      core.items.push_back(item);
    } while (acceptSymbol(","));
    if (acceptWord("FROM")) core.from = fromList();
    if (acceptWord("WHERE")) core.where = expression();
    if (acceptWord("GROUP")) {
      expectWord("BY");
      do core.groupBy.push_back(expression());
      while (acceptSymbol(","));
    }
    if (acceptWord("HAVING")) core.having = expression();
    return core;
  }

  std::vector<TableRefPtr> fromList() {
    std::vector<TableRefPtr> list;
    // Comma-separated sources are kept as separate entries, not turned into join nodes.
    do list.push_back(joinedTable());
    while (acceptSymbol(","));
    return list;
  }

  TableRefPtr joinedTable() {
    TableRefPtr left = tablePrimary();
    // Joins fold to the left: "a INNER JOIN b ON x LEFT JOIN c ON y" becomes Left(Inner(a, b), c),
    // and each join node takes the position of its leftmost table.
    for (;;) {
      JoinType type;
      if (peek().isWord("INNER")) {
        advance();
        type = JoinType::Inner;
      } else if (peek().isWord("LEFT") || peek().isWord("RIGHT")) {
        type = advance().isWord("LEFT") ? JoinType::Left : JoinType::Right;
        acceptWord("OUTER");
      } else if (peek().isWord("JOIN")) {
        // The JOIN word is left in place for the expectWord below, which consumes it for every
        // join type.
        type = JoinType::Inner;  // bare JOIN is taken as INNER JOIN
      } else if (peek().isWord("CROSS") || peek().isWord("FULL")) {
        unsupported(QStringLiteral("%1 JOIN").arg(peek().text.toUpper()));
      } else {
        return left;
      }
      expectWord("JOIN");
      auto join = std::make_shared<TableRef>();
      join->kind = TableRef::Kind::Join;
      join->position = left->position;
      join->join = type;
      join->left = left;
      join->right = tablePrimary();
      // Every join needs an ON condition.
      expectWord("ON");
      join->on = expression();
      left = join;
    }
  }

  TableRefPtr tablePrimary() {
    const int position = peek().position;
    // A "(" opens either a derived table, whose alias is optional and may follow AS, or a
    // bracketed join as in "(a INNER JOIN b ON x) INNER JOIN c ON y".
    if (acceptSymbol("(")) {
      if (peek().isWord("SELECT")) {
        auto ref = std::make_shared<TableRef>();
        ref->kind = TableRef::Kind::Subquery;
        ref->position = position;
        ref->subquery = select();
        expectSymbol(")");
        acceptWord("AS");
        if (isIdentifierToken(peek())) ref->alias = advance().text;
        return ref;
      }
      TableRefPtr inner = joinedTable();
      expectSymbol(")");
      return inner;
    }
    auto ref = std::make_shared<TableRef>();
    ref->kind = TableRef::Kind::Named;
    ref->position = position;
    ref->name = identifier("a table name");
    // A dot followed by a name means a database-qualified table and is refused; an alias may
    // follow with AS or as any non-reserved word.
    if (peek().isSymbol(".") && isIdentifierToken(peek(1)))
      unsupported(QStringLiteral("a table name qualified by a database ('%1.%2')").arg(ref->name, peek(1).text));
    if (acceptWord("IN")) unsupported(QStringLiteral("FROM ... IN 'external database'"));
    if (acceptWord("AS")) ref->alias = identifier("an alias after AS");
    else if (isIdentifierToken(peek())) ref->alias = advance().text;
    return ref;
  }

  // --- expressions -------------------------------------------------------------
  ExprPtr node(ExprKind kind, int position) {
    auto e = std::make_shared<Expr>();
    e->kind = kind;
    e->position = position;
    return e;
  }
  ExprPtr binary(const QString& op, ExprPtr l, ExprPtr r) {
    // A binary node takes the position of its left operand.
    auto e = node(ExprKind::Binary, l->position);
    e->op = op;
    e->left = std::move(l);
    e->right = std::move(r);
    return e;
  }

  ExprPtr expression() { return orExpr(); }

  ExprPtr orExpr() {
    ExprPtr l = andExpr();
    for (;;) {
      if (acceptWord("OR")) l = binary(QStringLiteral("OR"), l, andExpr());
      else if (peek().isWord("XOR") || peek().isWord("EQV") || peek().isWord("IMP"))
        unsupported(QStringLiteral("operator %1").arg(peek().text.toUpper()));
      else return l;
    }
  }
  ExprPtr andExpr() {
    ExprPtr l = notExpr();
    while (acceptWord("AND")) l = binary(QStringLiteral("AND"), l, notExpr());
    return l;
  }
  ExprPtr notExpr() {
    // NOT recurses into itself and binds looser than comparisons: "NOT a = b" is NOT (a = b), and
    // "NOT NOT a" nests two unary nodes.
    if (peek().isWord("NOT")) {
      const int position = advance().position;
      auto e = node(ExprKind::Unary, position);
      e->op = QStringLiteral("NOT");
      e->left = notExpr();
      return e;
    }
    return comparison();
  }
  ExprPtr comparison() {
    ExprPtr l = concatExpr();
    // The loop chains comparisons to the left, so "a < b = c" parses as (a < b) = c.
    for (;;) {
      const Token& t = peek();
      if (t.kind == TokenKind::Symbol &&
          (t.text == u"=" || t.text == u"<>" || t.text == u"<" || t.text == u">" || t.text == u"<=" ||
           t.text == u">=" || t.text == u"!=")) {
        QString op = advance().text;
        // != is stored as <> so the tree holds a single spelling of not-equal.
        if (op == u"!=") op = QStringLiteral("<>");
        l = binary(op, l, concatExpr());
        continue;
      }
      bool negated = false;
      // NOT is consumed here only before LIKE, IN or BETWEEN; before anything else it is left in
      // place and the comparison ends.
      if (t.isWord("NOT") && (peek(1).isWord("LIKE") || peek(1).isWord("IN") || peek(1).isWord("BETWEEN"))) {
        advance();
        negated = true;
      }
      // IS NOT NULL keeps its own NOT in negated; a NOT read above never reaches this branch.
      if (acceptWord("IS")) {
        auto e = node(ExprKind::IsNull, l->position);
        e->negated = acceptWord("NOT");
        expectWord("NULL");
        e->left = l;
        l = e;
      } else if (acceptWord("LIKE")) {
        auto e = node(ExprKind::Like, l->position);
        e->negated = negated;
        e->left = l;
        e->right = concatExpr();
        l = e;
      } else if (acceptWord("IN")) {
        auto e = node(ExprKind::In, l->position);
        e->negated = negated;
        e->left = l;
        expectSymbol("(");
        if (peek().isWord("SELECT")) {
          e->subquery = select();
        } else {
          // An IN list needs at least one expression, so "IN ()" fails with 3075.
          do e->args.push_back(expression());
          while (acceptSymbol(","));
        }
        expectSymbol(")");
        l = e;
      } else if (acceptWord("BETWEEN")) {
        auto e = node(ExprKind::Between, l->position);
        e->negated = negated;
        e->left = l;
        // Both bounds are parsed at concatenation level, so the AND after the lower bound belongs
        // to BETWEEN: "x BETWEEN 1 AND 5 AND y" is (x BETWEEN 1 AND 5) AND y.
        e->right = concatExpr();
        expectWord("AND");
        e->third = concatExpr();
        l = e;
      } else {
        return l;
      }
    }
  }
  ExprPtr concatExpr() {
    ExprPtr l = additive();
    while (acceptSymbol("&")) l = binary(QStringLiteral("&"), l, additive());
    return l;
  }
  ExprPtr additive() {
    ExprPtr l = modExpr();
    for (;;) {
      if (acceptSymbol("+")) l = binary(QStringLiteral("+"), l, modExpr());
      else if (acceptSymbol("-")) l = binary(QStringLiteral("-"), l, modExpr());
      else return l;
    }
  }
  ExprPtr modExpr() {
    ExprPtr l = intDivExpr();
    while (acceptWord("MOD")) l = binary(QStringLiteral("MOD"), l, intDivExpr());
    return l;
  }
  ExprPtr intDivExpr() {
    ExprPtr l = multiplicative();
    while (acceptSymbol("\\")) l = binary(QStringLiteral("\\"), l, multiplicative());
    return l;
  }
  ExprPtr multiplicative() {
    ExprPtr l = unary();
    for (;;) {
      if (acceptSymbol("*")) l = binary(QStringLiteral("*"), l, unary());
      else if (acceptSymbol("/")) l = binary(QStringLiteral("/"), l, unary());
      else return l;
    }
  }
  ExprPtr unary() {
    if (peek().isSymbol("-") || peek().isSymbol("+")) {
      const Token& t = advance();
      auto e = node(ExprKind::Unary, t.position);
      e->op = t.text;
      // The sign applies to the power below it, so "-2^2" is -(2^2) = -4.
      e->left = unary();
      return e;
    }
    return power();
  }
  ExprPtr power() {
    ExprPtr l = primary();
    while (acceptSymbol("^")) l = binary(QStringLiteral("^"), l, primary());
    return l;
  }

  ExprPtr primary() {
    const Token& t = peek();
    const int position = t.position;
    switch (t.kind) {
      case TokenKind::Number: {
        auto e = node(ExprKind::Number, position);
        e->text = advance().text;
        return e;
      }
      case TokenKind::String: {
        auto e = node(ExprKind::String, position);
        e->text = advance().text;
        return e;
      }
      case TokenKind::Date: {
        auto e = node(ExprKind::Date, position);
        e->text = advance().text;
        return e;
      }
      // The end marker fails at once; fail() does not return, so nothing falls through into
      // default.
      case TokenKind::End: fail(kSyntaxError, QStringLiteral("expression expected"));
      default: break;
    }
    if (acceptSymbol("(")) {
      if (peek().isWord("SELECT")) {
        auto e = node(ExprKind::Subquery, position);
        e->subquery = select();
        expectSymbol(")");
        return e;
      }
      ExprPtr inner = expression();
      expectSymbol(")");
      return inner;
    }
    // A lone * becomes a Star node, as in SELECT *; COUNT(*) is handled in functionCall instead.
    if (acceptSymbol("*")) return node(ExprKind::Star, position);
    if (acceptWord("NULL")) return node(ExprKind::Null, position);
    if (peek().isWord("TRUE") || peek().isWord("FALSE")) {
      auto e = node(ExprKind::Boolean, position);
      e->boolValue = advance().isWord("TRUE");
      return e;
    }
    if (acceptWord("EXISTS")) {
      auto e = node(ExprKind::Exists, position);
      expectSymbol("(");
      e->subquery = select();
      expectSymbol(")");
      return e;
    }
    // Only a bare, non-reserved word directly followed by "(" is a function call; a quoted name
    // never is.
    if (t.kind == TokenKind::Word && peek(1).isSymbol("(") && !reservedWords().contains(t.text.toUpper()))
      return functionCall();
    if (!isIdentifierToken(t)) fail(kSyntaxError, QStringLiteral("expression expected"));
    // Column reference: name, T.name, T!name, T.*
    const QString first = advance().text;
    // T.name and T!name both give a qualifier and a name, T.* gives a qualified Star, and a third
    // part is refused.
    if (peek().isSymbol(".") || peek().isSymbol("!")) {
      advance();
      if (acceptSymbol("*")) {
        auto e = node(ExprKind::Star, position);
        e->qualifier = first;
        return e;
      }
      auto e = node(ExprKind::Column, position);
      e->qualifier = first;
      e->name = identifier("a column name");
      if (peek().isSymbol(".") || peek().isSymbol("!"))
        unsupported(QStringLiteral("a three-part name"));
      return e;
    }
    auto e = node(ExprKind::Column, position);
    e->name = first;
    return e;
  }

  ExprPtr functionCall() {
    const Token& nameToken = advance();
    auto e = node(ExprKind::Function, nameToken.position);
    // Function names are stored upper-cased; F() keeps an empty argument list and F(*) sets star
    // with no arguments.
    e->name = nameToken.text.toUpper();
    expectSymbol("(");
    if (acceptSymbol(")")) return e;
    if (peek().isSymbol("*") && peek(1).isSymbol(")")) {
      advance();
      advance();
      e->star = true;
      return e;
    }
    if (peek().isWord("DISTINCT")) unsupported(QStringLiteral("DISTINCT inside %1()").arg(e->name));
    do e->args.push_back(expression());
    while (acceptSymbol(","));
    expectSymbol(")");
    return e;
  }

  // --- action statements -----------------------------------------------------
  void insert(Statement& st) {
    st.kind = Statement::Kind::Insert;
    expectWord("INSERT");
    expectWord("INTO");
    st.table = identifier("a table name");
    // A "(" followed by SELECT opens a bracketed source query, not a column list.
    if (peek().isSymbol("(") && !peek(1).isWord("SELECT")) {
      advance();
      do st.columns << columnName();
      while (acceptSymbol(","));
      expectSymbol(")");
    }
    if (acceptWord("VALUES")) {
      expectSymbol("(");
      std::vector<ExprPtr> row;
      do row.push_back(expression());
      while (acceptSymbol(","));
      expectSymbol(")");
      // VALUES takes exactly one row; a second parenthesised row is left unread and fails as
      // unexpected ','.
      st.values.push_back(row);
    } else if (peek().isWord("SELECT") || peek().isSymbol("(")) {
      st.select = select();
    } else {
      fail(kSyntaxError, QStringLiteral("expected VALUES or SELECT"));
    }
  }

  // A column name in a list; "T.col" is taken as "col".
  QString columnName() {
    QString name = identifier("a column name");
    // The qualifier is dropped without being checked, so "INSERT INTO t (u.a)" records column a.
    if (acceptSymbol(".") || acceptSymbol("!")) name = identifier("a column name");
    return name;
  }

  void update(Statement& st) {
    st.kind = Statement::Kind::Update;
    expectWord("UPDATE");
    // The target may be a join, as in "UPDATE a INNER JOIN b ON x SET a.c = b.c".
    st.updateTarget = joinedTable();
    expectWord("SET");
    do {
      // The SET target is read with primary(), so a qualified column such as t.a is allowed but
      // any other expression fails with 3075.
      ExprPtr target = primary();
      if (target->kind != ExprKind::Column) fail(kSyntaxError, QStringLiteral("expected a column to SET"));
      expectSymbol("=");
      st.assignments.emplace_back(target, expression());
    } while (acceptSymbol(","));
    if (acceptWord("WHERE")) st.where = expression();
  }

  void deleteStatement(Statement& st) {
    st.kind = Statement::Kind::Delete;
    expectWord("DELETE");
    if (!peek().isWord("FROM")) {
      // DELETE * FROM t / DELETE t.*, u.col, * FROM ...
      do {
        if (acceptSymbol("*")) continue;
        const QString name = identifier("a table name");
        if (acceptSymbol(".") || acceptSymbol("!")) {
          if (acceptSymbol("*")) st.deleteTargets << name;
          else identifier("a column name");  // columns in the list carry no meaning
        } else {
          st.deleteTargets << name;  // DELETE t FROM ...
        }
      } while (acceptSymbol(","));
    }
    expectWord("FROM");
    st.from = fromList();
    if (acceptWord("WHERE")) st.where = expression();
  }

  ColumnDef columnDef() {
    ColumnDef c;
    c.name = identifier("a column name");
    if (peek().kind != TokenKind::Word) fail(kSyntaxError, QStringLiteral("expected a data type"));
    // The type is any word, upper-cased and not checked here; "ID COUNTER CONSTRAINT pk PRIMARY
    // KEY" gives type COUNTER and primaryKey true.
    c.type = advance().text.toUpper();
    if (acceptSymbol("(")) {
      if (peek().kind != TokenKind::Number) fail(kSyntaxError, QStringLiteral("expected a field size"));
      c.size = advance().text.toInt();
      // After the comma one token is skipped, whatever it is.
      if (acceptSymbol(",")) advance();  // DECIMAL(p, s): scale is not kept
      expectSymbol(")");
    }
    // Options may come in any order and repeat; NULL is accepted and ignored, and a constraint
    // name is read and discarded while the PRIMARY KEY or UNIQUE after it still applies.
    for (;;) {
      if (peek().isWord("NOT") && peek(1).isWord("NULL")) {
        advance();
        advance();
        c.notNull = true;
      } else if (acceptWord("NULL")) {
      } else if (acceptWord("CONSTRAINT")) {
        identifier("a constraint name");
      } else if (acceptWord("PRIMARY")) {
        expectWord("KEY");
        c.primaryKey = true;
      } else if (acceptWord("UNIQUE")) {
        c.unique = true;
      } else if (peek().isWord("DEFAULT") || peek().isWord("REFERENCES")) {
        unsupported(QStringLiteral("column option %1").arg(peek().text.toUpper()));
      } else {
        return c;
      }
    }
  }

  void create(Statement& st) {
    expectWord("CREATE");
    if (acceptWord("TABLE")) {
      st.kind = Statement::Kind::CreateTable;
      st.table = identifier("a table name");
      expectSymbol("(");
      do {
        // An item starting with CONSTRAINT is a named table constraint over a column list;
        // anything else is a column definition.
        if (acceptWord("CONSTRAINT")) {
          TableConstraint tc;
          tc.name = identifier("a constraint name");
          if (acceptWord("PRIMARY")) {
            expectWord("KEY");
            tc.primaryKey = true;
          } else if (!acceptWord("UNIQUE")) {
            unsupported(QStringLiteral("a constraint other than PRIMARY KEY or UNIQUE"));
          }
          expectSymbol("(");
          do tc.columns << identifier("a column name");
          while (acceptSymbol(","));
          expectSymbol(")");
          st.constraints.push_back(tc);
        } else {
          st.columnDefs.push_back(columnDef());
        }
      } while (acceptSymbol(","));
      expectSymbol(")");
      return;
    }
    // UNIQUE may only be followed by INDEX here; "CREATE UNIQUE TABLE" falls through to the 3296
    // below.
    bool unique = acceptWord("UNIQUE");
    if (acceptWord("INDEX")) {
      st.kind = Statement::Kind::CreateIndex;
      st.indexUnique = unique;
      st.indexName = identifier("an index name");
      expectWord("ON");
      st.table = identifier("a table name");
      expectSymbol("(");
      do {
        IndexColumn ic;
        ic.name = identifier("a column name");
        if (acceptWord("DESC")) ic.descending = true;
        else acceptWord("ASC");
        st.indexColumns.push_back(ic);
      } while (acceptSymbol(","));
      expectSymbol(")");
      if (acceptWord("WITH")) {
        // WITH options follow each other without separators; DISALLOW NULL and IGNORE NULL are
        // parsed but not stored, only PRIMARY is recorded.
        do {
          if (acceptWord("PRIMARY")) st.indexPrimary = true;
          else if (acceptWord("DISALLOW") || acceptWord("IGNORE")) expectWord("NULL");
          else fail(kSyntaxError, QStringLiteral("expected PRIMARY, DISALLOW NULL or IGNORE NULL"));
        } while (peek().isWord("PRIMARY") || peek().isWord("DISALLOW") || peek().isWord("IGNORE"));
      }
      return;
    }
    unsupported(QStringLiteral("CREATE %1").arg(peek().text.toUpper()));
  }

  void drop(Statement& st) {
    expectWord("DROP");
    if (acceptWord("TABLE")) {
      st.kind = Statement::Kind::DropTable;
      st.table = identifier("a table name");
    } else if (acceptWord("INDEX")) {
      st.kind = Statement::Kind::DropIndex;
      st.indexName = identifier("an index name");
      // DROP INDEX requires the ON table clause.
      expectWord("ON");
      st.table = identifier("a table name");
    } else {
      unsupported(QStringLiteral("DROP %1").arg(peek().text.toUpper()));
    }
  }

  void alter(Statement& st) {
    expectWord("ALTER");
    expectWord("TABLE");
    st.table = identifier("a table name");
    if (acceptWord("ADD")) {
      acceptWord("COLUMN");
      st.kind = Statement::Kind::AlterAddColumn;
      st.columnDefs.push_back(columnDef());
    } else if (acceptWord("DROP")) {
      acceptWord("COLUMN");
      st.kind = Statement::Kind::AlterDropColumn;
      // The dropped column's name is kept in indexName.
      st.indexName = identifier("a column name");
    } else {
      unsupported(QStringLiteral("ALTER TABLE ... %1").arg(peek().text.toUpper()));
    }
  }

  // The statement text, used only in error messages.
  QString m_sql;
  std::vector<Token> m_tokens;
  // Index of the current token; advance() keeps it at most at the last token.
  size_t m_pos = 0;
};

}  // namespace

std::shared_ptr<Statement> parseStatement(const QString& sql, Error& err) {
  // Tokenizer errors are returned as they are, before any parsing.
  std::vector<Token> tokens = tokenize(sql, err);
  if (err) return nullptr;
  try {
    Parser parser(sql, std::move(tokens));
    auto st = parser.statement();
    // err is reset only on success; on failure it holds the ParseFailure's error and the result is
    // null.
    err = Error::none();
    return st;
  } catch (const ParseFailure& failure) {
    err = failure.error;
    return nullptr;
  }
}

}  // namespace jet
