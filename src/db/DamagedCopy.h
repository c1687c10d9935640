// What happens when a copy is refused because its source is damaged (the
// engine layer's check, 3049) or empty: the log names the damaged file, and the user
// learns which file it is and which good copy was kept in its place.
#pragma once

#include "jet/JetError.h"

#include <QString>

namespace rv {

// The message box text; `keptCopy` is empty when there was no older copy,
// `empty` says that the source holds no table (rather than damaged pages).
QString damagedSourceMessage(const QString& source, const QString& keptCopy, bool empty);

// Logs `err` under `procedure` and shows the message (error icon, the
// application title). `keptCopy` is the older copy left in place, when it
// exists.
void reportDamagedSource(const QString& procedure, const jet::Error& err, const QString& source,
                         const QString& keptCopy);

}  // namespace rv
