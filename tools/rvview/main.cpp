// RVView.exe: a demo stand-in for the suite's race viewer. Started by the
// main window (in its data folder) after it wrote the race to show
// into RVView.ini there; it shows that race and follows later hand-overs.
#include "platform/AppState.h"
#include "platform/Log.h"
#include "platform/ui/ProgramIcon.h"
#include "platform/ui/WindowHelpers.h"
#include "platform/ui/UiFont.h"
#include "settings/AppSettings.h"
#include "viewer/ui/RaceViewerWindow.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::puts(
          "RVView.exe - demo stand-in for the suite's race viewer (not the real viewer).\n"
          "\n"
          "Run it in the data folder. It reads the race key from RVView.ini there\n"
          "(section [RVView], key RACE_KEY), shows the race and its runners with the four\n"
          "indices and their deviation scores from RVHensaD.mdb, and follows later\n"
          "changes of RVView.ini while it runs. Database paths come from VOZA.INI and\n"
          "RV.INI as for RVMain.");
      return 0;
    }
  }
  QApplication app(argc, argv);
  rv::installUiFont(app);
  rv::useProgramIconForAllWindows();
  rv::appState().setInstallFolder(QDir::currentPath());
  rv::Log::instance().SetAppName(QStringLiteral("RVView"));
  // Paths as RVMain finds them; a settings problem is logged by GetIniFile
  // and the window then says what it cannot open.
  rv::GetIniFile();
  rv::RaceViewerWindow window(rv::appState().DataDir + QStringLiteral("RVView.ini"),
                              rv::defaultRaceSheetSources());
  // Centred over the window that started it (its frame, "x,y,width,height"
  // in RVVIEW_OPENER), else on the screen.
  const QStringList opener = qEnvironmentVariable("RVVIEW_OPENER").split(u',');
  QRect over;
  if (opener.size() == 4) over = QRect(opener[0].toInt(), opener[1].toInt(), opener[2].toInt(), opener[3].toInt());
  rv::centreOverFrame(window, over);
  window.show();
  return app.exec();
}
