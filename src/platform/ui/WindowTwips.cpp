// Twips and pixels of a window.
#include "platform/ui/WindowTwips.h"

#include <QWidget>

namespace rv {

namespace {

double dotsPerInch(const QWidget& window) {
  // A logical DPI of zero or less would make pixelsToTwips divide by zero, so 96 is used in that
  // case.
  return window.logicalDpiX() > 0 ? window.logicalDpiX() : 96.0;
}

}  // namespace

// At 96 dpi one pixel is 15 twips, so 1440 twips are 96 pixels; results are rounded to the nearest
// whole value.
int twipsToPixels(const QWidget& window, int twips) { return qRound(twips * dotsPerInch(window) / 1440.0); }

int pixelsToTwips(const QWidget& window, int pixels) { return qRound(pixels * 1440.0 / dotsPerInch(window)); }

// Reads x(), y(), width() and height(), the counterparts of the move and resize calls
// applyPlacement makes. At 96 dpi a pixel value survives the round trip exactly.
WindowPlacement placementOf(const QWidget& window) {
  WindowPlacement p;
  p.left = pixelsToTwips(window, window.x());
  p.top = pixelsToTwips(window, window.y());
  p.width = pixelsToTwips(window, window.width());
  p.height = pixelsToTwips(window, window.height());
  return p;
}

void applyPlacement(QWidget& window, const WindowPlacement& p) {
  window.move(twipsToPixels(window, p.left), twipsToPixels(window, p.top));
  window.resize(twipsToPixels(window, p.width), twipsToPixels(window, p.height));
}

}  // namespace rv
