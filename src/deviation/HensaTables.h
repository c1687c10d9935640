// The deviation database RVHensaD.mdb: creating its twelve tables and
// bringing score tables of the older layout (without 競走成績キー) up to date.
#pragma once

#include "jet/JetError.h"

namespace rv {

struct HensaTablesResult {
  // Set when the database could not be opened or a missing table or index
  // could not be created; the caller's error handling decides (start-up ends
  // the program on it, except for the ignorable missing-table errors).
  jet::Error error;
  // True when a past score table (…・過去分) of the older layout received the
  // 競走成績キー column in this call: its stored scores lack the result key
  // until the past scores are computed again.
  bool pastRestructured = false;
};

// Opens HensaMdbPath (creating the file when missing), creates each of the
// twelve tables that is absent (score tables with their 競走成績キー index),
// then upgrades score tables that lack 競走成績キー: a current-week table is
// emptied first, a past table keeps its rows; each upgrade statement that
// fails is skipped. Existing tables are otherwise never altered.
// The outcome is also remembered for pastHensaTablesRestructured().
HensaTablesResult CreateHensaTables();

// True when CreateHensaTables restructured a past score table during the
// life of this process (read by CheckDatabaseHensaD for its closing message).
bool pastHensaTablesRestructured();
// Forgets that outcome (for a second start-up sequence within one process).
void resetPastHensaTablesRestructured();

}  // namespace rv
