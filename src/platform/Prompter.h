// The seam for everything the system says to the user: message boxes and
// questions, and the status line (splash label during start-up, first
// status-bar panel afterwards).
//
// The Qt implementation (ui/QtPrompter) shows real message boxes; in
// headless (--snapshot) mode it answers each box with its default button and
// writes title and text to standard error. Tests install a scripted
// prompter (tests/support) that answers from a queue and records everything.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace rv {

enum class MsgIcon { None, Information, Question, Warning, Error };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MsgAnswer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct MessageBox {
  QString text;
  QString title;  // the application title unless given otherwise
  MsgIcon icon = MsgIcon::None;
  MsgButtons buttons = MsgButtons::Ok;
  int defaultButton = 0;  // 0-based index among the buttons
};

// The answers of a box's buttons, in the order the buttons are shown
// (Ok | Ok, Cancel | Yes, No | Yes, No, Cancel | Retry, Cancel |
// Abort, Retry, Ignore).
QVector<MsgAnswer> buttonAnswers(MsgButtons buttons);

// The default answer of a box (what its default button means); a default
// index outside the buttons means the first button.
MsgAnswer defaultAnswer(const MessageBox& box);

class Prompter {
 public:
  virtual ~Prompter() = default;
  virtual MsgAnswer ask(const MessageBox& box) = 0;
  // Shows `text` on the status line and lets pending window events run.
  virtual void status(const QString& text) = 0;
  // Lets pending window events run (no-op where there are none).
  virtual void processEvents() {}
};

// The process-wide prompter; a silent default that answers every box with
// its default button is in place until one is installed.
Prompter& prompter();
void setPrompter(Prompter* p);  // not owned; nullptr restores the default

// Shorthand for the common box with the application title.
MsgAnswer showMessage(const QString& text, MsgIcon icon = MsgIcon::None,
                      MsgButtons buttons = MsgButtons::Ok, int defaultButton = 0,
                      const QString& title = QString());

}  // namespace rv
