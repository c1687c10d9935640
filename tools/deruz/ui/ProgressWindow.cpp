// The demo data manager's progress window (see ProgressWindow.h).
#include "ProgressWindow.h"

#include "platform/ui/ProgramIcon.h"
#include "platform/ui/UiFont.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <thread>

namespace deruz {

namespace {

// Hands the steps of the working thread to the window on the UI thread.
class WindowSink : public ProgressSink {
 public:
  explicit WindowSink(ProgressWindow* window) : m_window(window) {}
  void begin(const ProgressJob& job, int total) override {
    post([job, total](ProgressWindow* w) { w->begin(job, total); });
  }
  void advance(int done, const ProgressStep& step) override {
    post([done, step](ProgressWindow* w) { w->advance(done, step); });
  }
  void end(bool ok, const std::string& error) override {
    post([ok, error](ProgressWindow* w) { w->end(ok, error); });
  }

 private:
  template <typename F>
  void post(F f) {
    ProgressWindow* w = m_window;
    QMetaObject::invokeMethod(w, [w, f] { f(w); }, Qt::QueuedConnection);
  }
  ProgressWindow* m_window;
};

// A display that is named but cannot be reached would end the program in
// the Qt application's constructor; the off-screen platform after the
// usual ones lets the work go on without a visible window instead.
void fallBackToOffscreen() {
  if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) return;
  const bool wayland = qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") ||
                       (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") && !qEnvironmentVariableIsSet("DISPLAY"));
  qputenv("QT_QPA_PLATFORM", wayland ? "wayland;xcb;offscreen" : "xcb;offscreen");
}

}  // namespace

ProgressWindow::ProgressWindow(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmDeruzProgress"));
  // Above the splash of the program that started it, which stays on top.
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setWindowTitle(QStringLiteral("DeRuz.exe - デモデータの作成"));
  m_what = new QLabel(this);
  m_what->setObjectName(QStringLiteral("lblWhat"));
  m_where = new QLabel(this);
  m_where->setObjectName(QStringLiteral("lblWhere"));
  m_where->setTextInteractionFlags(Qt::TextSelectableByMouse);
  m_step = new QLabel(this);
  m_step->setObjectName(QStringLiteral("lblStep"));
  m_step->setWordWrap(true);
  m_bar = new QProgressBar(this);
  m_bar->setObjectName(QStringLiteral("prgCreate"));
  m_bar->setRange(0, 100);
  m_bar->setValue(0);
  m_close = new QPushButton(QStringLiteral("閉じる"), this);
  m_close->setObjectName(QStringLiteral("cmdClose"));
  m_close->hide();  // only a failure waits for the user
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_what);
  layout->addWidget(m_where);
  layout->addSpacing(6);
  layout->addWidget(m_step);
  layout->addWidget(m_bar);
  layout->addWidget(m_close, 0, Qt::AlignRight);
  setMinimumWidth(520);
  connect(m_close, &QPushButton::clicked, this, &QWidget::close);
}

void ProgressWindow::begin(const ProgressJob& job, int total) {
  m_what->setText(QStringLiteral("VOZAデモデータ（今週分と過去%1年分のレース、コード表）を作成しています。").arg(job.years));
  m_where->setText(QStringLiteral("作成先: ") + QString::fromStdString(job.folder));
  m_step->setText(QStringLiteral("準備しています"));
  m_bar->setRange(0, qMax(1, total));
  m_bar->setValue(0);
  // Centred on the screen, where the splash of the program that started
  // it stands.
  adjustSize();
  if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  show();
  raise();
}

void ProgressWindow::advance(int done, const ProgressStep& step) {
  m_step->setText(QString::fromStdString(stepTextJapanese(step)));
  m_bar->setValue(qMin(done, m_bar->maximum()));
}

void ProgressWindow::end(bool ok, const std::string& error) {
  if (ok) {
    m_bar->setValue(m_bar->maximum());
    close();
    return;
  }
  m_step->setText(QStringLiteral("デモデータを作成できませんでした。\n") + QString::fromStdString(error));
  m_close->show();
  m_close->setFocus();
  raise();
  activateWindow();
}

void ProgressWindow::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  Q_EMIT dismissed();
}

int runWithProgressWindow(int& argc, char** argv, const std::function<int(ProgressSink&)>& work) {
  fallBackToOffscreen();
  QApplication app(argc, argv);
  rv::installUiFont(app);  // the Japanese font of the suite's windows
  rv::useProgramIconForAllWindows();
  app.setQuitOnLastWindowClosed(false);
  ProgressWindow window;
  WindowSink sink(&window);
  // The program ends when the work is done and the window is gone (a
  // window that never showed is gone from the start).
  bool workDone = false;
  int exitCode = 1;
  const auto quitWhenDone = [&] {
    if (workDone && !window.isVisible()) app.quit();
  };
  QObject::connect(&window, &ProgressWindow::dismissed, &app, quitWhenDone, Qt::QueuedConnection);
  std::thread worker([&] {
    const int rc = work(sink);
    QMetaObject::invokeMethod(
        &app,
        [&, rc] {
          exitCode = rc;
          workDone = true;
          quitWhenDone();
        },
        Qt::QueuedConnection);
  });
  app.exec();
  worker.join();
  return exitCode;
}

}  // namespace deruz
