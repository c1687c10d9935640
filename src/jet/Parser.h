// Second stage of the translator: builds the syntax tree (SyntaxTree.h) of
// one Jet-dialect statement from its tokens. A trailing ";" is allowed.
#pragma once

#include "jet/JetError.h"
#include "jet/SyntaxTree.h"

#include <QString>

namespace jet {

// Parses one statement. On failure returns null and fills `err` with 3075
// (syntax error) or 3296 (a construct this translator does not handle),
// naming what was not understood and where.
std::shared_ptr<ast::Statement> parseStatement(const QString& sql, Error& err);

}  // namespace jet
