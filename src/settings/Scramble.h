// Keyless scrambling of the passwords kept in the INI files.
//
// The scrambled form is "#" followed by two decimal digits per password
// character (a substitution through fixed tables, then a rotation and a
// swap of neighbouring digits). It keeps casual readers out and nothing
// more. Only ASCII letters and digits survive a round trip; other
// characters are dropped when scrambling.
#pragma once

#include <QString>

#include <optional>

namespace rv {

// The scrambled form of `text`; nullopt when `text` holds fewer than two
// letters or digits (the digit string would be too short to rotate).
std::optional<QString> Scramble(const QString& text);

// The password held in `stored`. A value that does not start with "#" (the
// empty value included) is plain text and returned unchanged; nullopt when
// a "#" value has fewer than three digits after the marker.
std::optional<QString> Unscramble(const QString& stored);

}  // namespace rv
