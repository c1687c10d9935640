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

// The suite's shared add-in table Sアドイン管理, empty, in a new database
// `vozaThisPath`, and its link in a new database `rvMdbPath`, as the add-in
// steps and commands read it. A failure is a test failure (and false).
bool createAddinTable(const QString& vozaThisPath, const QString& rvMdbPath);

// A number as SQL text ("Null" for an invalid or null value).
QString sqlNumber(const QVariant& v);

}  // namespace testenv
