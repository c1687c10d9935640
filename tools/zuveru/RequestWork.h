// What the stand-in writes for one request: synthetic odds, horse weights or
// payouts of the current week's races, through the links of the working
// database. Each piece of work replaces the data of its race (or day), so
// repeating a request never doubles rows.
#pragma once

#include "RequestQueue.h"

#include "jet/Database.h"

namespace zuveru {

// Works off `request` on the working database. A race key that is not in
// `T番組データ` is no failure: there is nothing to fetch for it. Engine
// errors are handed back and the request stays pending.
jet::Error workOff(jet::Database& db, const Request& request);

}  // namespace zuveru
