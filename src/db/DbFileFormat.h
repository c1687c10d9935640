// What the user is told about a database file of the other engine (an
// Access/Jet or ACE file), which this system cannot open and never rewrites.
// The engine layer recognises such files (jet::isAccessFormatFile).
#pragma once

#include <QString>

namespace rv {

// True when the file at `path` carries the Access/Jet signature.
bool isAccessFormatFile(const QString& path);

// The text that tells the user that `path` is an Access-format file that
// must be converted before this system can use it.
QString accessFormatMessage(const QString& path);

}  // namespace rv
