// Jet LIKE patterns: "*" any text, "?" one character, "#" one digit,
// "[abc]", "[a-z]" and "[!abc]" one character of (not of) a set; letter
// case is ignored. Used by the SQL function jet_like for the patterns that
// SQLite's own LIKE cannot express.
#pragma once

#include <QRegularExpression>
#include <QString>

namespace jet {

class LikePattern {
 public:
  explicit LikePattern(const QString& pattern);
  bool matches(const QString& text) const;

 private:
  QRegularExpression m_regex;
};

}  // namespace jet
