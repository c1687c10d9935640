// Setting the PC clock from the public time server when the main window
// opens: the window's operation AdjustClock drives its clock control.
#pragma once

#include <QString>

namespace rv {

class SNTPControl;
class Prompter;
struct AppSettings;

// The public SNTP server the system asks (there is no setting for it).
struct TimeServer {
  QString host;
  qint32 port = 123;
};
inline const TimeServer kTimeServer{QStringLiteral("ntp.nict.jp"), 123};

enum class AdjustMode {
  QueryOnly,    // ask the time only (OnTime)
  Synchronize,  // set the PC clock from the answer (OnTimeAdjust)
};

// The message shown when the request cannot be sent.
QString adjustClockFailureText();

// Points the control at `server`, sets Synchronizing from `mode` and sends
// one request. When SNTPStart fails (a request outstanding, or sending
// failed) an error box with adjustClockFailureText() is shown. The outcome of
// a sent request is left to the control: no box for a later time-out or
// refusal. Returns whether the request was sent.
bool AdjustClock(SNTPControl& control, AdjustMode mode, Prompter& prompter,
                 const TimeServer& server = kTimeServer);

// The main window's load step: AdjustClock with Synchronize exactly when
// TimePrepare is "1"; otherwise nothing is sent. Returns whether a request
// was sent.
bool adjustClockAtLoad(SNTPControl& control, const AppSettings& settings, Prompter& prompter,
                       const TimeServer& server = kTimeServer);

}  // namespace rv
