// The main window's clock adjustment at load.
#include "timesync/AdjustClock.h"

#include "platform/AppState.h"
#include "platform/Log.h"
#include "platform/Prompter.h"
#include "settings/AppSettings.h"
#include "timesync/SNTPControl.h"

namespace rv {

QString adjustClockFailureText() {
  return QStringLiteral(
      "時刻合わせに失敗しました。\r\n"
      "インターネットに接続されていないか、\r\n"
      "ネットワークの設定により失敗した可能性があります。\r\n"
      "（企業内のネットワークなどでファイアーウォールの設定がされているなど・・・）");
}

bool AdjustClock(SNTPControl& control, AdjustMode mode, Prompter& prompter,
                 const TimeServer& server) {
  // The three setters are ignored while a request is outstanding, so on a busy control the earlier
  // server, port and mode stay and SNTPStart then fails with the Busy code.
  control.setSNTPServerName(server.host);
  control.setSNTPServerPort(server.port);
  control.setSynchronizing(mode == AdjustMode::Synchronize);
  if (control.SNTPStart()) return true;

  // LastError here is Busy or Send, and only the code's text is logged; SNTPStart has already
  // logged the Send reason itself.
  logError(QStringLiteral("AdjustClock"), control.LastError(), sntpErrorText(control.LastError()));
  MessageBox box;
  box.text = adjustClockFailureText();
  box.title = kAppTitle;
  box.icon = MsgIcon::Error;
  box.buttons = MsgButtons::Ok;
  prompter.ask(box);
  return false;
}

bool adjustClockAtLoad(SNTPControl& control, const AppSettings& settings, Prompter& prompter,
                       const TimeServer& server) {
  // An exact text comparison: "1" adjusts, while " 1", "01" or "true" send nothing.
  if (settings.TimePrepare != QStringLiteral("1")) return false;
  return AdjustClock(control, AdjustMode::Synchronize, prompter, server);
}

}  // namespace rv
