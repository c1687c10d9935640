/*
 * Names a race for the lists, falling back from its name to its short name to its kind and
 * condition, and builds the join that supplies those two code texts.
 */
#include "services/RaceListName.h"

#include "jet/TextConvert.h"

namespace rv {

QString raceListName(const QString& name, const QString& shortName, const QString& kind,
                     const QString& condition) {
  for (const QString& candidate : {name, shortName})
    if (const QString t = jet::trim(candidate); !t.isEmpty()) return t;
  // With both names blank, kind "A" and an empty condition give "A", because the outer trim drops
  // the joining space; all four blank give "".
  return jet::trim(jet::trim(kind) + u' ' + jet::trim(condition));
}

QString joinRaceKindCondition(const QString& from, const QString& programTable) {
  return QStringLiteral("((%1) LEFT JOIN C競走種別 ON %2.種別 = C競走種別.競走種別コード) "
                        "LEFT JOIN C競走条件 ON %2.条件 = C競走条件.競走条件コード")
      .arg(from, programTable);
}

}  // namespace rv
