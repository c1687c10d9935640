// RVMain: the program's entry.
//
//   RVMain [/DEBUG] [--snapshot FILE] [--snapshot-dialog NAME FILE]
//          [--date yyyy/mm/dd] [--card-text FILE] [--help] [--version]
//
// --help and --version print and exit 0 before anything needs a display; an
// unknown option, or one without its value, prints the usage to standard
// error and exits 2 (startup/ProgramOptions.h).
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
#include "startup/ProgramOptions.h"
#include "startup/ui/QtStartupUi.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <utility>

namespace {

using CommandLine = rv::ProgramOptions;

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

}  // namespace

int main(int argc, char** argv) {
  QStringList given;
  for (int i = 1; i < argc; ++i) given << QString::fromLocal8Bit(argv[i]);
  const CommandLine cl = rv::parseProgramOptions(given);
  const QByteArray programName = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName().toLocal8Bit();
  switch (cl.action) {
    case CommandLine::Action::Help:
      std::fputs(rv::usageText(QString::fromLocal8Bit(programName)).toLocal8Bit().constData(), stdout);
      return 0;
    case CommandLine::Action::Version:
      std::printf("%s\n", rv::versionText().toLocal8Bit().constData());
      return 0;
    case CommandLine::Action::UsageError:
      std::fprintf(stderr, "%s: %s\n%s", programName.constData(), cl.error.toLocal8Bit().constData(),
                   rv::usageText(QString::fromLocal8Bit(programName)).toLocal8Bit().constData());
      return 2;
    case CommandLine::Action::Run:
      break;
  }
  if (cl.snapshot) qputenv("QT_QPA_PLATFORM", "offscreen");

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("RVMain"));
  // Lets a desktop match the windows to the menu entry and its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral(RV_APP_ID));
  rv::installJapaneseTranslations(app);
  rv::installUiFont(app);
  rv::useProgramIconForAllWindows();
  rv::appState().Headless = cl.snapshot;
  rv::setPrompter(&rv::qtPrompter());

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
  const rv::StartupOutcome outcome = rv::Main(cl.startupArguments, ui);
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
