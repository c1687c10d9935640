// The program's UI font: the pure choice from the installed families, and
// the application font once it is set (offscreen).
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>

#include "TestEnvironment.h"
#include "platform/ui/UiFont.h"

namespace {

// One table row: the families reported as installed, and the family expected back, which is empty
// when no preferred family is present.
struct ChoiceCase {
  const char* name;
  QStringList installed;
  QString chosen;
};

TEST(UiFontChoice, FirstPreferredFamilyThatIsInstalled) {
  const ChoiceCase cases[] = {
      {"all installed: the first of the order", {"Noto Sans CJK JP", "IPAPGothic", "IPAGothic"}, "IPAGothic"},
      {"second when the first is missing", {"DejaVu Sans", "IPAPGothic", "Noto Sans CJK JP"}, "IPAPGothic"},
      {"third when only it is installed", {"DejaVu Sans", "Noto Sans CJK JP"}, "Noto Sans CJK JP"},
      {"spelled as installed, case aside", {"ipagothic"}, "ipagothic"},
      {"a family that only starts alike is not taken", {"IPAGothicX", "IPAPGothic"}, "IPAPGothic"},
      {"none installed: the default stays", {"DejaVu Sans", "IPAMincho"}, ""},
      {"nothing installed", {}, ""},
  };
  // Each case's label is streamed into the failure message, so a failing row is named.
  for (const ChoiceCase& c : cases) EXPECT_EQ(rv::chooseUiFontFamily(c.installed), c.chosen) << c.name;
}

TEST(UiFontChoice, OrderIsTheDocumentedOne) {
  EXPECT_EQ(rv::uiFontPreference(), (QStringList{"IPAGothic", "IPAPGothic", "Noto Sans CJK JP"}));
}

// Compares installUiFont with the pure choice made on the host's real family list, so the test
// holds whether or not a preferred family is installed.
TEST(UiFont, ApplicationFontIsTheChosenFamilyForNewWidgets) {
  const QFont before = QApplication::font();
  const QString expected = rv::chooseUiFontFamily(QFontDatabase::families());
  const QString set = rv::installUiFont(*qApp);
  EXPECT_EQ(set, expected);
  // The checks below need a chosen family; when none is chosen, the expected result is that
  // installUiFont returns empty.
  if (expected.isEmpty()) GTEST_SKIP() << "no Japanese UI font installed here";

  EXPECT_EQ(QApplication::font().family(), expected);
  EXPECT_EQ(QApplication::font().pointSizeF(), before.pointSizeF());  // size unchanged
  QLabel label(QStringLiteral("ダ1400"));
  EXPECT_EQ(QFontInfo(label.font()).family(), expected);  // really matched, not a substitute
  // Restores the font read at the start, so later tests in the same process start from it.
  QApplication::setFont(before);
}

}  // namespace
