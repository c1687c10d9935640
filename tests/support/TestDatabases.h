// Small database helpers shared by the test fixtures that build their own
// files.
#pragma once

#include "jet/Database.h"

#include <QString>
#include <QVariant>

#include <memory>

namespace testenv {

// Opens the database file, creating it when missing; a failure is a test
// failure (and nullptr).
std::unique_ptr<jet::Database> openOrCreateDatabase(const QString& path);

// A number as SQL text ("Null" for an invalid or null value).
QString sqlNumber(const QVariant& v);

}  // namespace testenv
