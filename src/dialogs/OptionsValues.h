// What the options dialog shows: one field per control that edits a
// setting, in the form the control holds it (texts as typed, switches as
// ticks, intervals as the caption of their label). The dialog fills its
// controls from these values and hands them back for the apply, so the
// apply (OptionsApplyPlan) needs no widget.
#pragma once

#include <QString>

namespace rv {

struct AppSettings;

struct OptionsValues {
  // 共通
  QString dbFolder;      // txtOptFolder(0)
  QString dataFolder;    // txtOptFolder(1)
  QString accessSourceDir;  // txtAccessSourceDir; empty: not used
  QString vozaUserId;    // txtOptVOZA(0)
  QString vozaPassword;  // txtOptVOZA(1), plain
  // PAT
  QString patId;         // txtOptPAT(0)
  QString patPassword;   // txtOptPAT(1), plain
  QString pArs;          // txtOptPAT(2)
  QString inetId;        // txtOptPAT(3)
  int patKind = 2;       // index of the ticked optPat; -1 when none is ticked
  QString ipatTimeout;   // caption of lblTimeout
  // 自動取得
  bool autoOdds = false;         // chkAutoOdds(0)
  QString oddsInterval;          // lblOddsInterval(0)
  bool autoSeiseki = false;      // chkAutoOdds(1)
  QString seisekiInterval;       // lblOddsInterval(1)
  bool autoTyokuzen = false;     // chkAutoTyokuzen
  QString tyokuzenInterval;      // lblTyokuzenInterval
  // 動作環境
  bool timePrepare = false;      // chkPrepare
  bool dataBackup = false;       // chkBackup
  QString sedai;                 // lblBackup
  bool favoGetAfter = false;     // chkRVFavoGetAfter
  // ターンアトリエ
  bool autoUpdate = false;       // chkUpdate
  QString loginId;               // txtOptTARN(0)
  QString makerPassword;         // txtOptTARN(1), plain
};

// The values the dialog opens with: the settings record as loaded (its
// passwords are already unscrambled), switches ticked where the field is
// "1" or true.
OptionsValues optionsFromSettings(const AppSettings& s);

}  // namespace rv
