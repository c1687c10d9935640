#include "platform/ui/QtPrompter.h"

#include "platform/AppState.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>
#include <vector>

namespace rv {

namespace {

struct ButtonSpec {
  QMessageBox::StandardButton button;
  MsgAnswer answer;
};

std::vector<ButtonSpec> buttonsOf(MsgButtons b) {
  switch (b) {
    case MsgButtons::Ok: return {{QMessageBox::Ok, MsgAnswer::Ok}};
    case MsgButtons::OkCancel: return {{QMessageBox::Ok, MsgAnswer::Ok}, {QMessageBox::Cancel, MsgAnswer::Cancel}};
    case MsgButtons::YesNo: return {{QMessageBox::Yes, MsgAnswer::Yes}, {QMessageBox::No, MsgAnswer::No}};
    case MsgButtons::YesNoCancel:
      return {{QMessageBox::Yes, MsgAnswer::Yes}, {QMessageBox::No, MsgAnswer::No},
              {QMessageBox::Cancel, MsgAnswer::Cancel}};
    case MsgButtons::RetryCancel:
      return {{QMessageBox::Retry, MsgAnswer::Retry}, {QMessageBox::Cancel, MsgAnswer::Cancel}};
    case MsgButtons::AbortRetryIgnore:
      return {{QMessageBox::Abort, MsgAnswer::Abort}, {QMessageBox::Retry, MsgAnswer::Retry},
              {QMessageBox::Ignore, MsgAnswer::Ignore}};
  }
  return {{QMessageBox::Ok, MsgAnswer::Ok}};
}

QMessageBox::Icon iconOf(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::None: return QMessageBox::NoIcon;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Error: return QMessageBox::Critical;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

MsgAnswer QtPrompter::ask(const MessageBox& box) {
  const QString title = box.title.isEmpty() ? kAppTitle : box.title;
  if (appState().Headless) {
    const MsgAnswer answer = defaultAnswer(box);
    std::fprintf(stderr, "[message box] %s\n%s\n[answered with the default button]\n",
                 title.toUtf8().constData(), box.text.toUtf8().constData());
    return answer;
  }
  QMessageBox mb(iconOf(box.icon), title, box.text);
  const auto specs = buttonsOf(box.buttons);
  for (const auto& s : specs) mb.addButton(s.button);
  const int def = (box.defaultButton >= 0 && box.defaultButton < int(specs.size())) ? box.defaultButton : 0;
  mb.setDefaultButton(specs[def].button);
  const auto clicked = static_cast<QMessageBox::StandardButton>(mb.exec());
  for (const auto& s : specs)
    if (s.button == clicked) return s.answer;
  return defaultAnswer(box);
}

void QtPrompter::status(const QString& text) {
  if (m_sink) m_sink(text);
  processEvents();
}

void QtPrompter::processEvents() { QCoreApplication::processEvents(); }

QtPrompter& qtPrompter() {
  static QtPrompter p;
  return p;
}

}  // namespace rv
