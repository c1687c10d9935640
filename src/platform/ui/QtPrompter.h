// The prompter of the running program: real message boxes, and the status
// line routed to whichever window currently shows it (splash label during
// start-up, first status-bar panel afterwards).
//
// A box opens over the window the user is looking at: the dialog that asked,
// else the splash while it shows, else the active window, else the main
// window. While an always-on-top window of the program shows (the splash,
// the clock display), boxes are always-on-top too, so that it never covers
// a question.
//
// Headless (--snapshot) runs show no box: each is answered with its default
// button, and its title and text are written to standard error.
#pragma once

#include "platform/Prompter.h"

#include <QPointer>

#include <functional>

class QMessageBox;
class QWidget;

namespace rv {

class QtPrompter : public Prompter {
 public:
  using StatusSink = std::function<void(const QString&)>;

  MsgAnswer ask(const MessageBox& box) override;
  void status(const QString& text) override;
  void processEvents() override;

  // Where status texts go; an empty sink drops them.
  void setStatusSink(StatusSink sink) { m_sink = std::move(sink); }
  // The splash window while it shows (nullptr once it is gone).
  void setSplash(QWidget* splash) { m_splash = splash; }

  // The window a box asked now opens over (nullptr when none shows).
  QWidget* ownerWindow() const;

 private:
  void prepareBox(QMessageBox& mb) const;

  StatusSink m_sink;
  QPointer<QWidget> m_splash;
};

// The program's one QtPrompter (installed as rv::prompter() by main).
QtPrompter& qtPrompter();

}  // namespace rv
