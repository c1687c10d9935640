// Contents of the VOZA code tables (voza_code.mdb).
#pragma once

#include "SqliteFile.h"

namespace deruz {

// Fills every code table; false with db.error() set on failure.
bool writeCodeTables(SqliteFile& db);

}  // namespace deruz
