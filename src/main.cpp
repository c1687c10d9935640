// RVMain: the program's entry.
//
//   RVMain [/DEBUG] [--snapshot FILE] [--snapshot-dialog NAME FILE]
//          [--date yyyy/mm/dd] [--card-text FILE]
//
// --date selects that day in the date list once the main window has loaded
// (an unknown day is reported on standard error and the newest day stays);
// --card-text writes the race card as tab-separated rows to FILE after the
// load, the same text the clipboard copy gives.
//
// --snapshot FILE runs without a display (Qt offscreen platform): message
// boxes are answered with their default button and written to standard
// error, dialogs that wait for the user are closed as if cancelled; once the
// main window has loaded its picture is written to FILE (PNG) and the
// program exits 0. A start-up that ends the program exits 1.
//
// --snapshot-dialog NAME FILE runs the same way, then opens the window NAME
// (frmRVMOpt, frmRVMOpt:1 ... frmRVMOpt:4 for the options' other tabs,
// frmRVSelRace, ...; see mainscreen/ui/DialogSnapshots.h) as
// the main window would open it for the shown day and writes its picture to
// FILE instead. An unknown NAME lists the known ones and exits 2.
#include "platform/Prompter.h"
#include "platform/ui/QtPrompter.h"
#include "platform/AppState.h"
#include "platform/ui/Translations.h"
#include "platform/ui/ProgramIcon.h"
#include "platform/ui/UiFont.h"
#include "jet/DateConvert.h"
#include "mainscreen/ui/DialogSnapshots.h"
#include "mainscreen/ui/frmRVMain.h"
#include "startup/Main.h"
#include "startup/ui/QtStartupUi.h"

#include <QApplication>
#include <QFile>
#include <QPixmap>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

namespace {

struct CommandLine {
  QString snapshotFile;
  bool snapshot = false;
  QString date;      // yyyy/mm/dd
  QString cardText;  // file for the card's text
  QString dialogName;  // --snapshot-dialog: the window to picture
  QString dialogFile;
};

// Removes "--name VALUE" from the argument list handed to the start-up.
void dropOption(QStringList& arguments, const QString& name) {
  const int at = arguments.indexOf(name);
  if (at >= 0) arguments.remove(at, qMin(2, int(arguments.size() - at)));
}

// Applies --date and --card-text to the loaded main window; false when the
// card text could not be written.
bool applyWindowOptions(const CommandLine& cl, rv::frmRVMain& window) {
  if (!cl.date.isEmpty()) {
    const std::optional<QDate> day = jet::dateFromDisplay(cl.date);
    if (!day || !window.selectDate(jet::ymdText(*day))) {
      std::fprintf(stderr, "RVMain: the day %s is not in the date list; showing %s.\n",
                   cl.date.toLocal8Bit().constData(),
                   window.currentDateText().toLocal8Bit().constData());
    }
  }
  if (!cl.cardText.isEmpty()) {
    QFile out(cl.cardText);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(window.cardText().toUtf8()) < 0) {
      std::fprintf(stderr, "RVMain: could not write the card text to %s\n",
                   cl.cardText.toLocal8Bit().constData());
      return false;
    }
  }
  return true;
}

// --snapshot-dialog: opens the named window over the loaded main window and
// writes its picture.
int writeDialogPicture(const CommandLine& cl, rv::frmRVMain* mainForm) {
  std::unique_ptr<QWidget> dialog =
      mainForm ? rv::openDialogForSnapshot(cl.dialogName, *mainForm) : nullptr;
  if (!dialog) {
    if (!rv::dialogSnapshotNames().contains(cl.dialogName)) {
      std::fprintf(stderr, "RVMain: no window is called %s; known: %s\n",
                   cl.dialogName.toLocal8Bit().constData(),
                   rv::dialogSnapshotNames().join(QStringLiteral(", ")).toLocal8Bit().constData());
      return 2;
    }
    std::fprintf(stderr, "RVMain: the window %s could not be opened\n",
                 cl.dialogName.toLocal8Bit().constData());
    return 1;
  }
  dialog->show();
  QCoreApplication::processEvents();
  if (!dialog->grab().save(cl.dialogFile, "PNG")) {
    std::fprintf(stderr, "RVMain: could not write the picture to %s\n",
                 cl.dialogFile.toLocal8Bit().constData());
    return 1;
  }
  std::fprintf(stderr, "RVMain: picture of %s written to %s\n",
               cl.dialogName.toLocal8Bit().constData(), cl.dialogFile.toLocal8Bit().constData());
  return 0;
}

CommandLine parseOwnOptions(int argc, char** argv) {
  CommandLine cl;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--snapshot") == 0 && i + 1 < argc) {
      cl.snapshot = true;
      cl.snapshotFile = QString::fromLocal8Bit(argv[i + 1]);
      ++i;
    } else if (std::strcmp(argv[i], "--snapshot-dialog") == 0 && i + 2 < argc) {
      cl.snapshot = true;
      cl.dialogName = QString::fromLocal8Bit(argv[i + 1]);
      cl.dialogFile = QString::fromLocal8Bit(argv[i + 2]);
      i += 2;
    } else if (std::strcmp(argv[i], "--date") == 0 && i + 1 < argc) {
      cl.date = QString::fromLocal8Bit(argv[++i]);
    } else if (std::strcmp(argv[i], "--card-text") == 0 && i + 1 < argc) {
      cl.cardText = QString::fromLocal8Bit(argv[++i]);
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
  rv::installJapaneseTranslations(app);
  rv::installUiFont(app);
  rv::useProgramIconForAllWindows();
  rv::appState().Headless = cl.snapshot;
  rv::setPrompter(&rv::qtPrompter());

  QStringList arguments = QCoreApplication::arguments();
  arguments.removeFirst();
  for (const char* option : {"--snapshot", "--date", "--card-text"})
    dropOption(arguments, QLatin1String(option));
  if (const int at = arguments.indexOf(QStringLiteral("--snapshot-dialog")); at >= 0)
    arguments.remove(at, qMin(3, int(arguments.size() - at)));

  // The start-up shows the main window through this factory, so that it
  // needs no class of the main screen.
  rv::frmRVMain* mainForm = nullptr;
  rv::MainWindowFactory mainWindow;
  mainWindow.create = [&mainForm]() -> std::unique_ptr<QWidget> {
    auto form = std::make_unique<rv::frmRVMain>();
    form->Form_Load();
    mainForm = form.get();
    return form;
  };
  mainWindow.setStatusText = [](QWidget& window, const QString& text) {
    static_cast<rv::frmRVMain&>(window).setStatusText(text);
  };
  rv::QtStartupUi ui(std::move(mainWindow));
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
  if (mainForm) {
    if (!applyWindowOptions(cl, *mainForm) && cl.snapshot) return 1;
  }
  if (!cl.dialogName.isEmpty()) return writeDialogPicture(cl, mainForm);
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
