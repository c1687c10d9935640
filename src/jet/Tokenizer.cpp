// Tokenizer of the Jet dialect (see Tokenizer.h).
#include "jet/Tokenizer.h"

namespace jet {

// The match ignores letter case, so "select" matches "SELECT". Quoted tokens never match, which
// keeps [Select] an identifier.
bool Token::isWord(const char* upperWord) const {
  return kind == TokenKind::Word && text.compare(QLatin1String(upperWord), Qt::CaseInsensitive) == 0;
}

bool Token::isSymbol(const char* symbol) const {
  return kind == TokenKind::Symbol && text == QLatin1String(symbol);
}

namespace {

bool isWordChar(QChar c) {
  const char16_t u = c.unicode();
  // Full-width letters and punctuation are word characters; U+3000 is excluded because tokenize()
  // skips it as a blank.
  if (u >= 0x80) return u != 0x3000;  // everything outside ASCII but the ideographic space
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' ||
         u == '$';
}

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

Error syntaxError(const QString& what, const QString& sql, qsizetype pos) {
  // The position is reported 1-based, as pos + 1.
  return Error::make(kSyntaxError, QStringLiteral("Syntax error: %1 at position %2 in \"%3\"")
                                       .arg(what)
                                       .arg(pos + 1)
                                       .arg(sql));
}

}  // namespace

// On error the tokens read so far are returned without an End token. On success the list always
// ends with one End token.
std::vector<Token> tokenize(const QString& sql, Error& err) {
  err = Error::none();
  std::vector<Token> out;
  const qsizetype n = sql.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar c = sql[i];
    if (c.isSpace() || c == QChar(0x3000)) {
      ++i;
      continue;
    }
    Token t;
    t.position = static_cast<int>(i);
    if (c == u'[') {
      // Brackets have no escape, so the first ']' closes the name.
      const qsizetype end = sql.indexOf(u']', i + 1);
      if (end < 0) {
        err = syntaxError(QStringLiteral("missing ']'"), sql, i);
        return out;
      }
      t.kind = TokenKind::Quoted;
      t.text = sql.mid(i + 1, end - i - 1);
      i = end + 1;
    } else if (c == u'\'' || c == u'"') {
      t.kind = TokenKind::String;
      qsizetype j = i + 1;
      bool closed = false;
      while (j < n) {
        if (sql[j] == c) {
          // A doubled quote of the opening kind is one literal quote, so 'it''s' gives it's. A
          // quote of the other kind is plain text.
          if (j + 1 < n && sql[j + 1] == c) {
            t.text += c;
            j += 2;
            continue;
          }
          closed = true;
          break;
        }
        t.text += sql[j++];
      }
      if (!closed) {
        err = syntaxError(QStringLiteral("unterminated string"), sql, i);
        return out;
      }
      i = j + 1;
    } else if (c == u'#') {
      const qsizetype end = sql.indexOf(u'#', i + 1);
      if (end < 0) {
        err = syntaxError(QStringLiteral("unterminated date literal"), sql, i);
        return out;
      }
      // The date content is kept raw; nothing here checks that it is a valid date.
      t.kind = TokenKind::Date;
      t.text = sql.mid(i + 1, end - i - 1);
      i = end + 1;
    } else if (isDigit(c) || (c == u'.' && i + 1 < n && isDigit(sql[i + 1]) &&
                              (out.empty() || !(out.back().kind == TokenKind::Word ||
                                                out.back().kind == TokenKind::Quoted)))) {
      qsizetype j = i;
      while (j < n && isDigit(sql[j])) ++j;
      if (j < n && sql[j] == u'.') {
        ++j;
        while (j < n && isDigit(sql[j])) ++j;
      }
      if (j < n && (sql[j] == u'e' || sql[j] == u'E')) {
        qsizetype k = j + 1;
        if (k < n && (sql[k] == u'+' || sql[k] == u'-')) ++k;
        // The exponent is taken only when digits follow it. In "1e" the index stays on 'e', and
        // the check below then makes "1e" a Word.
        if (k < n && isDigit(sql[k])) {
          j = k;
          while (j < n && isDigit(sql[j])) ++j;
        }
      }
      // Word characters after the digits turn the whole run into a Word. For example, "1.5x"
      // becomes the Word "1.5x", and "10時" becomes a Word.
      if (j < n && isWordChar(sql[j]) && sql[j] != u'.') {
        // A word that starts with digits ("10時単勝オッズ").
        while (j < n && isWordChar(sql[j])) ++j;
        t.kind = TokenKind::Word;
      } else {
        t.kind = TokenKind::Number;
      }
      t.text = sql.mid(i, j - i);
      i = j;
    } else if (isWordChar(c)) {
      qsizetype j = i;
      while (j < n && isWordChar(sql[j])) ++j;
      t.kind = TokenKind::Word;
      t.text = sql.mid(i, j - i);
      i = j;
    } else {
      t.kind = TokenKind::Symbol;
      // The two-character operators are checked first, so "<>" is not split into '<' and '>'. At
      // the end of the text, mid() returns the single remaining character.
      const QString two = sql.mid(i, 2);
      if (two == QStringLiteral("<>") || two == QStringLiteral("<=") || two == QStringLiteral(">=") ||
          two == QStringLiteral("!=")) {
        t.text = two;
        i += 2;
      } else if (QStringLiteral("=<>+-*/\\&(),.!;^").contains(c)) {
        t.text = QString(c);
        ++i;
      } else {
        // Any other ASCII character, such as '?' or '@', stops tokenizing here.
        err = syntaxError(QStringLiteral("unexpected character '%1'").arg(c), sql, i);
        return out;
      }
    }
    out.push_back(std::move(t));
  }
  Token end;
  // The End token sits at offset n, so a parser error at the end reports the position just past
  // the last character.
  end.position = static_cast<int>(n);
  out.push_back(end);
  return out;
}

}  // namespace jet
