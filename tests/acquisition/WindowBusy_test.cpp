// The real main window while a data command waits for DeRuz: disabled,
// hourglass pointer, the progress text in panel 1, and still painting;
// afterwards enabled with the normal pointer and, after failed runs, the
// failure note in panel 1.
#include "AcquisitionFixture.h"

#include "mainscreen/ui/frmRVMain.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace acqtest {
namespace {

class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

TEST_F(AcquisitionTest, WindowIsDisabledAndPaintsWhileDeRuzRunsAndTellsTheFailureAfter) {
  QStringList serviceCalls;
  menutest::FakeServices services(serviceCalls);
  rv::frmRVMain window(nullptr, &services);
  window.show();
  auto* panel = window.findChild<QLabel*>(QStringLiteral("stbStatus_1"));
  ASSERT_NE(panel, nullptr);
  PaintCounter paintCounter;
  panel->installEventFilter(&paintCounter);

  installRecorder();
  loadRaceProgram({"20240511", "20240512"});
  clock.set(at(13, 9));  // Monday: a results run for each race day
  const QString release = install + QStringLiteral("/release");
  qputenv("RV_TEST_WAIT_FILE", release.toLocal8Bit());
  qputenv("RV_TEST_EXIT_CODE", "5");

  struct During {
    bool enabled = true;
    Qt::CursorShape pointer = Qt::ArrowCursor;
    QString panel;
    bool painted = false;
  } during;
  int state = 0;
  int paintsBefore = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (state == 0 && !deruzLines().isEmpty()) {
      // The first run waits for the release file: the window is busy now.
      during.enabled = window.isEnabled();
      if (const QCursor* c = QApplication::overrideCursor()) during.pointer = c->shape();
      during.panel = panel->text();
      paintsBefore = paintCounter.paints;
      panel->update();
      state = 1;
    } else if (state == 1 && paintCounter.paints > paintsBefore) {
      during.painted = true;
      QFile f(release);
      f.open(QIODevice::WriteOnly);
      state = 2;
    }
  });
  timer.start(5);

  window.commandTable().run(QStringLiteral("mnuSe"));
  timer.stop();

  EXPECT_EQ(state, 2);
  EXPECT_FALSE(during.enabled);
  EXPECT_EQ(during.pointer, Qt::WaitCursor);
  EXPECT_EQ(during.panel, QStringLiteral("成績データを取得しています。しばらくお待ちください。"));
  EXPECT_TRUE(during.painted);

  EXPECT_EQ(deruzLines().size(), 2);
  EXPECT_TRUE(window.isEnabled());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(panel->text().contains(QStringLiteral("終了コード 5"))) << panel->text().toStdString();
  EXPECT_TRUE(panel->text().contains(QStringLiteral("ほかに 1 件"))) << panel->text().toStdString();
}

}  // namespace
}  // namespace acqtest
