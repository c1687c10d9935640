// The functions of the Jet dialect that SQLite lacks, registered on every
// connection of the engine layer under the names the generator writes:
// jet_concat, jet_idiv, jet_mod, jet_pow, jet_like, jet_trim, jet_ltrim,
// jet_rtrim, jet_right, jet_format, jet_datevalue, jet_cint, jet_clng,
// jet_cstr, jet_cdbl, jet_num and the aggregates
// jet_stdev, jet_var, jet_stdevp, jet_varp (which leave out values that are
// no number, as jet_num reads them). Each calls the one C++ implementation of its rule (Format.h,
// TextConvert.h, NumberConvert.h, DateConvert.h).
//
// A function that fails reports the message "jet:<number>:<text>", which
// the error mapping (SqliteErrors.h) turns back into that Jet error.
#pragma once

struct sqlite3;

namespace jet {

// Registers all functions on `db`; false when SQLite refuses one.
bool registerSqlFunctions(sqlite3* db);

}  // namespace jet
