// The working database RV.mdb: deleted and built again from nothing at every
// start, with three code tables and their rows, the two request tables of
// the betting/acquisition queue and the eighteen saved queries.
#pragma once

#include <QStringList>

namespace rv {

// The DDL and INSERT statements that CheckDatabaseRV executes, in order:
// per code table its CREATE TABLE, primary index and three rows, then the
// request tables PAT通信tbl and PAT通信tblWK with their "ID" indexes.
QStringList workingDatabaseStatements();

// Deletes RV.mdb (settings().RvMdbPath) and builds it again. A statement
// failing with 3012 (object exists) is skipped. Any other failure is logged
// once under "CheckDatabaseRV" and ends the operation; when RV.mdb is held
// open by another process it is left exactly as it was. Nothing is
// reported to the caller.
void CheckDatabaseRV();

}  // namespace rv
