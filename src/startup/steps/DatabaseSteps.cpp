// Start-up steps that check the VOZA files and prepare the system's own
// databases and links: versions, own databases, add-in items, links.
//
// An engine error that an operation hands back is returned to Main, which
// ends the program, unless it is a missing-table error: then the step goes
// on with its next statement, as the start-up's handler resumes.
#include "startup/StartupSteps.h"

#include "db/AddinItemRows.h"
#include "db/DatabaseChecks.h"
#include "db/DbAccess.h"
#include "db/LinkTables.h"
#include "db/StartupStatus.h"
#include "db/WorkingSchema.h"
#include "deviation/HensaTables.h"
#include "platform/Log.h"
#include "settings/AppSettings.h"

#include <optional>

namespace rv {
namespace {

const QString kMain = QStringLiteral("Main");

// The result that ends the step for an error Main does not ignore.
std::optional<StepResult> unlessIgnorable(const jet::Error& err) {
  if (err && !isIgnorableStartupError(err)) return StepResult::raised(err);
  return std::nullopt;
}

}  // namespace

StepResult CheckVersionsStep() {
  const AppSettings& s = settings();
  for (const QString& path : {s.VozaThisPath, s.VozaDataPath, s.VozaCodePath}) {
    jet::Error err;
    const bool accepted = CheckDatabaseVersion(path, err);
    if (err) {
      if (auto end = unlessIgnorable(err)) return *end;
      continue;
    }
    if (!accepted) return StepResult::endProgram();
  }
  return StepResult::proceed();
}

StepResult OwnDatabasesStep() {
  if (auto end = unlessIgnorable(CheckDisplayItemTable())) return *end;
  if (auto end = unlessIgnorable(CreateHensaTables().error)) return *end;
  CheckDatabaseRV();
  if (!CheckDatabaseRVA()) return StepResult::endProgram();
  return StepResult::proceed();
}

StepResult AddinItemsStep() {
  const AppSettings& s = settings();
  showStartupStatus(QStringLiteral("アドインの設定中です。"));
  bool ok = false;
  jet::Error failure;
  DbHandle dbsVozaT = DBOpn(s.VozaThisPath, ok, false, QString(), &failure);
  logProgress(kMain, "ThisMDB [" + s.VozaThisPath + "]");
  if (!ok || !dbsVozaT) return StepResult::raised(openFailure(s.VozaThisPath, failure));
  const jet::Error err = PublishAddinItems(*dbsVozaT, s.HensaMdbPath);
  dbsVozaT->close();
  if (auto end = unlessIgnorable(err)) return *end;
  return StepResult::proceed();
}

StepResult LinksStep() {
  showStartupStatus(QStringLiteral("リンク再作成中です"));
  logProgress(kMain, QStringLiteral("リンク再作成を開始しました"));
  RemakeLinkTables();
  if (auto end = unlessIgnorable(LinkAddinItemTables())) return *end;
  showStartupStatus(QStringLiteral("リンク再作成を終了しました"));
  logProgress(kMain, QStringLiteral("リンク再作成を終了しました"));
  return StepResult::proceed();
}

}  // namespace rv
