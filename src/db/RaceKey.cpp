// The race key's form; see RaceKey.h.
#include "db/RaceKey.h"

namespace rv {

namespace {

// Only ASCII is accepted, so full-width digits such as "０" fail.
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isLetterOrDigit(QChar c) { return isDigit(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

}  // namespace

bool isRaceKey(const QString& key) {
  if (key.size() != 8) return false;
  for (int i : {0, 1, 2, 3, 6, 7})
    if (!isDigit(key[i])) return false;
  // Both characters are already known to be digits, so toInt cannot fail. For example, "05231a03"
  // gives venue 5 and is a key, while "00…" and "11…" are not.
  const int venue = key.left(2).toInt();
  return venue >= 1 && venue <= 10 && isLetterOrDigit(key[4]) && isLetterOrDigit(key[5]);
}

}  // namespace rv
