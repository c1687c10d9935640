// Colours kept as Windows colour values (red in the lowest byte, then green,
// then blue), as the grids' cells and markers store them, turned into the
// QColor that Qt draws with.
#pragma once

#include <QColor>

namespace rv {

inline QColor colourFromWindows(quint32 value) {
  return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// The reverse, for a colour the user picked.
inline qint64 colourToWindows(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

}  // namespace rv
