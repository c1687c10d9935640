// The tables of an Access file as statements of the engine's SQL dialect,
// so that the engine layer makes the tables of a converted file exactly as
// it makes its own (field types, automatic numbers, key rules).
#pragma once

#include "accessimport/AccessFile.h"

#include <QStringList>

namespace rv::accessimport {

// CREATE TABLE for `table`, then one CREATE INDEX per index.
QStringList jetSchemaStatements(const AccessTable& table);

enum class SchemaPart { TablesAndIndexes, TablesOnly, IndexesOnly };

// Writes a new file at `path` (which must not exist) with the tables of
// `tables` (no rows) and the properties of `file`; or, with IndexesOnly,
// adds the indexes to the existing file at `path` (an index is built
// faster over rows already loaded). False with `error`.
bool createSchemaFile(const QString& path, const AccessFile& file, const std::vector<AccessTable>& tables,
                      QString& error, SchemaPart part = SchemaPart::TablesAndIndexes);

}  // namespace rv::accessimport
