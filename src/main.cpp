// RVMain: the program's entry.
//
//   RVMain [/DEBUG] [--snapshot FILE]
//
// --snapshot FILE runs without a display (Qt offscreen platform): message
// boxes are answered with their default button and written to standard
// error, dialogs that wait for the user are closed as if cancelled; once the
// main window has loaded its picture is written to FILE (PNG) and the
// program exits 0. A start-up that ends the program exits 1.
#include "platform/Prompter.h"
#include "platform/ui/QtPrompter.h"
#include "platform/AppState.h"
#include "startup/Main.h"
#include "startup/ui/QtStartupUi.h"

#include <QApplication>
#include <QPixmap>
#include <QWidget>

#include <cstdio>
#include <cstring>

namespace {

struct CommandLine {
  QString snapshotFile;
  bool snapshot = false;
};

CommandLine parseOwnOptions(int argc, char** argv) {
  CommandLine cl;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--snapshot") == 0 && i + 1 < argc) {
      cl.snapshot = true;
      cl.snapshotFile = QString::fromLocal8Bit(argv[i + 1]);
      ++i;
    }
  }
  return cl;
}

}  // namespace

int main(int argc, char** argv) {
  const CommandLine cl = parseOwnOptions(argc, argv);
  if (cl.snapshot) qputenv("QT_QPA_PLATFORM", "offscreen");

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("RVMain"));
  rv::appState().Headless = cl.snapshot;
  rv::setPrompter(&rv::qtPrompter());

  QStringList arguments = QCoreApplication::arguments();
  arguments.removeFirst();
  if (cl.snapshot) {
    const int at = arguments.indexOf(QStringLiteral("--snapshot"));
    if (at >= 0) arguments.remove(at, 2);
  }

  rv::QtStartupUi ui;
  const rv::StartupOutcome outcome = rv::Main(arguments, ui);
  switch (outcome) {
    case rv::StartupOutcome::Ended:
      return 1;
    case rv::StartupOutcome::NoMainWindow:
      std::fprintf(stderr,
                   "RVMain: the start-up ran every step it has; this build has no main window "
                   "yet, so no picture was written.\n");
      return 0;
    case rv::StartupOutcome::MainWindowShown:
      break;
  }
  if (cl.snapshot) {
    QWidget* window = ui.mainWindow();
    QCoreApplication::processEvents();
    const bool saved = window && window->grab().save(cl.snapshotFile, "PNG");
    if (!saved) {
      std::fprintf(stderr, "RVMain: could not write the picture to %s\n",
                   cl.snapshotFile.toLocal8Bit().constData());
      return 1;
    }
    std::fprintf(stderr, "RVMain: picture of the main window written to %s\n",
                 cl.snapshotFile.toLocal8Bit().constData());
    return 0;
  }
  return app.exec();
}
