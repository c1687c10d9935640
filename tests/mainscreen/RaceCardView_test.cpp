// How a race text is fitted into its card cell: whole when it fits,
// narrower as a whole when a little too wide, ended with "…" beyond that;
// never wider than the cell.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontMetrics>

#include "mainscreen/ui/RaceCardView.h"

using namespace rv;

namespace {

TEST(FitCellText, WholeNarrowedOrElidedNeverWiderThanTheCell) {
  QFont font = QApplication::font();
  font.setPixelSize(10);
  const QFontMetrics metrics(font);
  const QString text = QStringLiteral("ブラッドストーン賞 1勝(芝1400)");
  const int full = metrics.horizontalAdvance(text);

  struct Case {
    const char* name;
    int width;
    bool whole;      // the text unchanged
    bool narrowed;   // drawn narrower than its own width
  };
  const Case cases[] = {
      {"roomy cell", full + 20, true, false},
      {"exact fit", full, true, false},
      {"a little too narrow", int(full * 0.9), true, true},
      {"far too narrow", full / 2, false, true},
  };
  for (const Case& c : cases) {
    const FittedCellText fitted = fitCellText(text, metrics, c.width);
    EXPECT_EQ(fitted.text == text, c.whole) << c.name;
    EXPECT_EQ(fitted.scale < 1.0, c.narrowed) << c.name;
    EXPECT_GE(fitted.scale, 0.8) << c.name;
    EXPECT_LE(metrics.horizontalAdvance(fitted.text) * fitted.scale, c.width + 0.5) << c.name;
    if (!c.whole) {
      EXPECT_TRUE(fitted.text.endsWith(QChar(0x2026))) << c.name;
      EXPECT_TRUE(text.startsWith(fitted.text.chopped(1))) << c.name;
    }
  }
}

}  // namespace
