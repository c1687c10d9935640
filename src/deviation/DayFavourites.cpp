#include "deviation/DayFavourites.h"

#include "platform/Log.h"

namespace rv {

int RecalcDayFavourites(const QString&) {
  logProgress(QStringLiteral("RecalcDayFavourites"), QStringLiteral("未実装のコマンドです"));
  return 1;
}

}  // namespace rv
