// The process-wide prompter and its silent default.
//
// Until a real prompter is installed (the Qt one by the start-up, a scripted
// one by tests) every box is answered with its default button and status
// texts go nowhere, so code that runs without a user never blocks.
#include "platform/Prompter.h"

#include <QCoreApplication>

#include "platform/AppState.h"

namespace rv {

namespace {

class SilentPrompter final : public Prompter {
 public:
  MsgAnswer ask(const MessageBox& box) override { return defaultAnswer(box); }
  void status(const QString&) override {}
  void processEvents() override {
    if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
  }
};

SilentPrompter& silentPrompter() {
  static SilentPrompter p;
  return p;
}

Prompter* g_prompter = nullptr;

}  // namespace

QVector<MsgAnswer> buttonAnswers(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::Ok: return {MsgAnswer::Ok};
    case MsgButtons::OkCancel: return {MsgAnswer::Ok, MsgAnswer::Cancel};
    case MsgButtons::YesNo: return {MsgAnswer::Yes, MsgAnswer::No};
    case MsgButtons::YesNoCancel: return {MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::Cancel};
    case MsgButtons::RetryCancel: return {MsgAnswer::Retry, MsgAnswer::Cancel};
    case MsgButtons::AbortRetryIgnore:
      return {MsgAnswer::Abort, MsgAnswer::Retry, MsgAnswer::Ignore};
  }
  return {MsgAnswer::Ok};
}

MsgAnswer defaultAnswer(const MessageBox& box) {
  const QVector<MsgAnswer> answers = buttonAnswers(box.buttons);
  if (box.defaultButton < 0 || box.defaultButton >= answers.size()) return answers.first();
  return answers.at(box.defaultButton);
}

Prompter& prompter() { return g_prompter != nullptr ? *g_prompter : silentPrompter(); }

void setPrompter(Prompter* p) { g_prompter = p; }

MsgAnswer showMessage(const QString& text, MsgIcon icon, MsgButtons buttons, int defaultButton,
                      const QString& title) {
  MessageBox box;
  box.text = text;
  box.title = title.isEmpty() ? kAppTitle : title;
  box.icon = icon;
  box.buttons = buttons;
  box.defaultButton = defaultButton;
  return prompter().ask(box);
}

}  // namespace rv
