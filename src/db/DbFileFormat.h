// Recognises database files of the other engine (Access/Jet and ACE files),
// which this system cannot open and must never rewrite.
#pragma once

#include <QString>

namespace rv {

// True when the file at `path` carries the Access/Jet signature
// ("Standard Jet DB" or "Standard ACE DB" at byte 4).
bool isAccessFormatFile(const QString& path);

// The text that tells the user that `path` is an Access-format file that
// must be converted before this system can use it.
QString accessFormatMessage(const QString& path);

}  // namespace rv
