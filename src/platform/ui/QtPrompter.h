// The prompter of the running program: real message boxes, and the status
// line routed to whichever window currently shows it (splash label during
// start-up, first status-bar panel afterwards).
//
// Headless (--snapshot) runs show no box: each is answered with its default
// button, and its title and text are written to standard error.
#pragma once

#include "platform/Prompter.h"

#include <functional>

namespace rv {

class QtPrompter : public Prompter {
 public:
  using StatusSink = std::function<void(const QString&)>;

  MsgAnswer ask(const MessageBox& box) override;
  void status(const QString& text) override;
  void processEvents() override;

  // Where status texts go; an empty sink drops them.
  void setStatusSink(StatusSink sink) { m_sink = std::move(sink); }

 private:
  StatusSink m_sink;
};

// The program's one QtPrompter (installed as rv::prompter() by main).
QtPrompter& qtPrompter();

}  // namespace rv
