// How the search and watched-horse lists show a race day: "yyyymmdd" as
// "yyyy/mm/dd"; any other text (empty, garbled) as it is.
#pragma once

#include <QString>

namespace rv {

inline QString listDayText(const QString& yyyymmdd) {
  return yyyymmdd.size() == 8 ? yyyymmdd.left(4) + u'/' + yyyymmdd.mid(4, 2) + u'/' + yyyymmdd.mid(6, 2)
                              : yyyymmdd;
}

}  // namespace rv
