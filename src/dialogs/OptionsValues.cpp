/*
 * Builds the values the options dialog opens with by copying each settings field into its matching
 * OptionsValues field. Flag texts become ticks only when they are exactly "1", and the backup
 * generations and the IPAT time-out become decimal text. The data folder comes from the record's
 * LzhDir.
 */
#include "dialogs/OptionsValues.h"

#include "settings/AppSettings.h"

namespace rv {

OptionsValues optionsFromSettings(const AppSettings& s) {
  // Any text but "1", such as "0" or empty, leaves the switch unticked.
  const auto on = [](const QString& flag) { return flag == QLatin1String("1"); };
  OptionsValues v;
  v.dbFolder = s.DBDir;
  v.accessSourceDir = s.AccessSourceDir;
  v.dataFolder = s.LzhDir;
  v.vozaUserId = s.UserID;
  v.vozaPassword = s.Passwd;
  v.patId = s.PatID;
  v.patPassword = s.PatPassword;
  v.pArs = s.PArs;
  v.inetId = s.InetID;
  v.patKind = s.Syurui;
  v.ipatTimeout = QString::number(s.IpatTimeout);
  v.autoOdds = on(s.AutoOdds);
  v.oddsInterval = s.OddsInterval;
  v.autoSeiseki = on(s.AutoSeiseki);
  v.seisekiInterval = s.SeisekiInterval;
  v.autoTyokuzen = on(s.AutoTyokuzen);
  v.tyokuzenInterval = s.TyokuzenInterval;
  v.timePrepare = on(s.TimePrepare);
  v.dataBackup = on(s.DataBackup);
  v.sedai = QString::number(s.Sedai);
  v.favoGetAfter = s.FavoGetAfter;
  v.autoUpdate = s.AutoUpdate;
  v.loginId = s.LoginID;
  v.makerPassword = s.MakerPasswd;
  return v;
}

}  // namespace rv
