// The form of a race key (レースキー): 8 characters, venue code "01" to "10",
// two-digit year, meeting number, day of the meeting, two-digit race number.
// Rows whose key does not have this form cannot be placed on the race card
// or looked up by venue and race number.
#pragma once

#include <QString>

namespace rv {

// True when `key` has the race key's form: characters 1-2 a venue code
// "01".."10", 3-4 digits, 5 (meeting number) and 6 (day of the meeting) an
// ASCII letter or digit, 7-8 digits. An empty text (a Null key) is false.
bool isRaceKey(const QString& key);

}  // namespace rv
