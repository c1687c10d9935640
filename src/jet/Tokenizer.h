// First stage of the translator: splits Jet-dialect SQL text into tokens.
// Identifiers are bare words (ASCII letters, digits, "_" and any character
// outside ASCII, so Japanese names with full-width brackets and middle dots
// are one word) or bracketed ("[1(2)着タイム差]"); strings take single or
// double quotes with the quote doubled inside; "#...#" is a date literal.
#pragma once

#include "jet/JetError.h"

#include <QString>
#include <vector>

namespace jet {

enum class TokenKind {
  Word,        // bare identifier or keyword
  Quoted,      // [bracketed identifier]
  String,      // 'text' or "text"
  Number,      // 12, 1.5, 1e3
  Date,        // #2004/05/09#
  Symbol,      // = <> < > <= >= + - * / \ & ( ) , . ! ; ^
  End,
};

struct Token {
  TokenKind kind = TokenKind::End;
  QString text;   // identifier/string content without quotes; symbol text
  int position = 0;  // offset in the statement text, for error messages

  bool isWord(const char* upperWord) const;  // keyword test, any letter case
  bool isSymbol(const char* symbol) const;
};

// Splits `sql`; on an unterminated string, bracket or unknown character
// fills `err` (3075, naming the position) and returns what it has.
std::vector<Token> tokenize(const QString& sql, Error& err);

}  // namespace jet
