// Venue names from C場 (see VenueNames.h).
#include "db/VenueNames.h"

#include "db/QueryRows.h"
#include "jet/TextConvert.h"

namespace rv {

QHash<QString, QString> readVenueNames(jet::Database& db, const QString& source) {
  QVector<Row> rows;
  QHash<QString, QString> names;
  // On failure the empty hash is returned; selectRows has already logged under `source`.
  if (!selectRows(db, QStringLiteral("SELECT 場コード, 場 FROM C場"), source, rows)) return names;
  // A code that appears twice keeps the name from its later row, because insert replaces.
  for (const Row& r : rows) names.insert(jet::trim(text(r[0])), jet::trim(text(r[1])));
  return names;
}

}  // namespace rv
