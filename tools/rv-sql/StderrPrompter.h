// The prompter of rv-sql: a tool without a display never opens a box.
// Each message box is written to standard error as "[title] text" and
// answered with its default button; status texts are dropped.
#pragma once

#include "platform/Prompter.h"

namespace rvsql {

class StderrPrompter final : public rv::Prompter {
 public:
  rv::MsgAnswer ask(const rv::MessageBox& box) override;
  void status(const QString&) override {}
};

}  // namespace rvsql
