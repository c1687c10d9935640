// Signature test for Access-format database files.
#include "db/DbFileFormat.h"

#include <QFile>

namespace rv {

bool isAccessFormatFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = file.read(19);
  if (head.size() < 19) return false;
  const QByteArray signature = head.mid(4, 15);
  return signature == "Standard Jet DB" || signature == "Standard ACE DB";
}

QString accessFormatMessage(const QString& path) {
  return QStringLiteral("データベース（") + path +
         QStringLiteral("）はAccess形式のファイルのため開けません。") + QStringLiteral("\n") +
         QStringLiteral("このシステムで使うには、ファイルを変換してください。");
}

}  // namespace rv
