// The meeting side of a current-week race, read from the working database.
#include "db/MeetingSide.h"

#include "db/DbAccess.h"
#include "db/QueryRows.h"
#include "jet/JetError.h"
#include "platform/Log.h"
#include "settings/AppSettings.h"

namespace rv {

// The value is trimmed first, so "1 " still gives "E"; "4", "" or "01" give an empty string.
QString sideLetter(const QString& meetingSide) {
  const QString side = meetingSide.trimmed();
  if (side == QLatin1String("1")) return QStringLiteral("E");
  if (side == QLatin1String("2")) return QStringLiteral("W");
  if (side == QLatin1String("3")) return QStringLiteral("L");
  return QString();
}

QString GetEWL(const QString& raceKey) {
  const QString source = QStringLiteral("GetEWL");
  bool ok = false;
  // RV.mdb is opened for this one lookup and closed again before returning, so each call pays for
  // its own open.
  DbHandle db = DBOpn(settings().RvMdbPath, ok);
  if (!ok || !db) {
    logError(source, jet::kObjectNotSet, QStringLiteral("RV.mdb could not be opened"));
    return QString();
  }
  QVector<Row> rows;
  // The key goes through jet::sqlQuote before it is joined into the SQL text. Only the first row
  // is used.
  const bool read = selectRows(*db,
                               QStringLiteral("SELECT 開催区分 FROM T番組データ WHERE レースキー = ") +
                                   jet::sqlQuote(raceKey) + QLatin1Char(' '),
                               source, rows);
  // The database is closed before the result is checked, so a failed read, an empty result and a
  // found race all leave it closed.
  db->close();
  if (!read || rows.isEmpty()) return QString();
  return sideLetter(text(rows.first().value(0)));
}

}  // namespace rv
