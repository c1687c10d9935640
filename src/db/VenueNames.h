// Venue names by venue code, read from the VOZA code table C場 so that the
// search lists and the race viewer name venues as the data does.
#pragma once

#include "jet/Database.h"

#include <QHash>
#include <QString>

namespace rv {

// Code ("01") -> name ("札幌"), trimmed. Empty, after a log entry under
// `source`, when C場 cannot be read.
QHash<QString, QString> readVenueNames(jet::Database& db, const QString& source);

}  // namespace rv
