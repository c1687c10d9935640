// Message boxes of rv-sql, written to standard error.
#include "StderrPrompter.h"

#include <cstdio>

namespace rvsql {

rv::MsgAnswer StderrPrompter::ask(const rv::MessageBox& box) {
  QString text = box.text;
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  const QByteArray line = (QStringLiteral("[") + box.title + QStringLiteral("] ") + text).toUtf8();
  std::fprintf(stderr, "%s\n", line.constData());
  return rv::defaultAnswer(box);
}

}  // namespace rvsql
