// The apply of the options dialog without any widget: from the values the
// dialog shows and the settings record it works out what is refused, which
// keys of VOZA.INI and RV.INI are written, whether the change needs a
// restart and what the record holds afterwards; applyOptions then carries
// the plan out in its fixed order.
//
// Nothing is written when the apply is refused: an empty folder, a changed
// database folder that does not exist or lacks a VOZA database file, a
// changed data folder that does not exist, a changed password that cannot
// be scrambled (fewer than two letters or digits), or a value longer than
// 127 CP932 bytes (the message names the field). Each file is replaced in one durable
// write, so a failed write leaves that file as it was.
#pragma once

#include "dialogs/OptionsValues.h"
#include "platform/IniFile.h"
#include "settings/AppSettings.h"

#include <QList>
#include <QString>

#include <functional>

namespace rv {

class OptionsApplyPlan {
 public:
  OptionsApplyPlan(const OptionsValues& shown, const AppSettings& current);

  // Empty when the apply may go on; otherwise the message the user gets.
  const QString& refusal() const { return m_refusal; }
  // What the dialog shows after the folder step: both folders trimmed and
  // ending in "/" (unchanged when a folder is empty).
  const OptionsValues& shown() const { return m_shown; }
  // The keys to write, in the order of the apply.
  const QList<IniEntry>& vozaWrites() const { return m_voza; }
  const QList<IniEntry>& rvWrites() const { return m_rv; }
  // A value that only takes effect at start-up changed: a folder, a
  // credential of VOZA or PAT, the PAT kind or the IPAT time-out.
  bool restartNeeded() const { return m_restart; }
  // The record with the new values stored (the derived paths as before).
  const AppSettings& settingsAfter() const { return m_after; }

 private:
  void planFolders(const AppSettings& current);
  void planCredentials();
  void planAcquisition();
  void planRvIni(const AppSettings& current);
  // Refuses a value longer than an INI read gives back (kIniMaxValueBytes
  // CP932 bytes, a password in its scrambled form), naming its field.
  void refuseOverlongValues();
  // Queues a password write: the empty value or the scrambled form. False
  // (with the refusal set) when the password cannot be scrambled.
  bool queuePassword(QList<IniEntry>& writes, const char* section, const char* key,
                     const QString& password, const QString& fieldName);

  OptionsValues m_shown;
  AppSettings m_after;
  QList<IniEntry> m_voza, m_rv;
  QString m_refusal;
  bool m_restart = false;
};

// What the apply needs from the main window; both may be empty (start-up).
struct OptionsApplyHooks {
  // Shows the Odds and Tyokuzen panels of the status bar from settings().
  std::function<void()> updateSwitchPanels;
  // Closes the main window, which ends the program.
  std::function<void()> closeMainWindow;
};

struct OptionsApplyOutcome {
  bool applied = false;           // the apply completed (the applied flag)
  bool mainWindowClosed = false;  // the restart message closed the main window
  OptionsValues shown;            // what the dialog shows afterwards
};

// Applies `shown`: refuses with a message (error icon) and writes nothing
// when the plan says so; otherwise writes VOZA.INI then RV.INI, stores the
// values in settings(), updates the status-bar panels unless the start-up
// has the dialog open, reloads the record with GetIniFile and, when a
// restart is needed outside the start-up, says so and closes the main
// window. A file that cannot be written is logged under "cmdApply_Click"
// and told to the user; the apply then stops (the record is reloaded from
// what the files hold) and is not complete.
OptionsApplyOutcome applyOptions(const OptionsValues& shown, const OptionsApplyHooks& hooks);

// Texts of the apply.
QString emptyFolderMessage();
QString restartMessage();

}  // namespace rv
