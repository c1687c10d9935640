// Access-format files as the database layer reports them.
#include "db/DbFileFormat.h"

#include "jet/Connection.h"

namespace rv {

bool isAccessFormatFile(const QString& path) { return jet::isAccessFormatFile(path); }

QString accessFormatMessage(const QString& path) {
  return QStringLiteral("データベース（") + path +
         QStringLiteral("）はAccess形式のファイルのため開けません。") + QStringLiteral("\n") +
         QStringLiteral("このシステムで使うには、ファイルを変換してください。");
}

}  // namespace rv
