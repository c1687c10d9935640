/*
 * Finds the folder of shared database fixtures. A non-empty RV_FIXTURES_DIR wins; otherwise the
 * first of two source-relative folders that contains jet-voza is returned as an absolute path;
 * otherwise the result is empty.
 */
#include "AccessFixtures.h"

#include <QDir>
#include <QFileInfo>

namespace testenv {

QString accessFixturesDir() {
  const QString env = qEnvironmentVariable("RV_FIXTURES_DIR");
  if (!env.isEmpty()) return env;
  for (const QString& dir : {QStringLiteral(RV_SOURCE_DIR "/../shared/fixtures"),
                             QStringLiteral(RV_SOURCE_DIR "/../../shared/fixtures")})
    if (QFileInfo(dir + QStringLiteral("/jet-voza")).isDir()) return QDir(dir).absolutePath();
  return {};
}

}  // namespace testenv
