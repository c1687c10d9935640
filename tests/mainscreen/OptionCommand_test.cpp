// The menu command オプション(&O) on the real main window: the options
// dialog opens over the window; an apply of the acquisition switches
// updates the status-bar panels and keeps the window, a change that needs
// a restart says so and closes it.
#include "CardFixture.h"
#include "MenuFakes.h"
#include "ModalWatch.h"

#include "mainscreen/CommandTable.h"
#include "mainscreen/ui/DialogSnapshots.h"
#include "mainscreen/ui/frmRVMain.h"
#include "platform/IniFile.h"
#include "settings/AppSettings.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <functional>

using namespace rv;

namespace {

// The working directory is switched to the install, and a fresh VOZA ini is written with both
// folders pointing at the demo data. It is removed first so keys from an earlier test cannot
// survive, and GetIniFile must then read it. TearDown undoes both.
class OptionCommandTest : public cardtest::CardWorld {
 protected:
  void SetUp() override {
    CardWorld::SetUp();
    m_savedCwd = QDir::currentPath();
    QDir::setCurrent(m_install);
    QFile::remove(vozaIniPath());
    iniWriteString(QStringLiteral("main"), QStringLiteral("DBDir"), m_voza, vozaIniPath());
    iniWriteString(QStringLiteral("main"), QStringLiteral("LzhDir"), m_voza, vozaIniPath());
    ASSERT_TRUE(GetIniFile());
  }
  void TearDown() override {
    QFile::remove(vozaIniPath());
    QDir::setCurrent(m_savedCwd);
    CardWorld::TearDown();
  }

  // Runs mnuOption; `edit` works the dialog once it is up.
  void runOptions(frmRVMain& w, const std::function<void(QWidget&)>& edit) {
    // The watch lives until `run` returns, which blocks while the modal dialog is up. The parent
    // is recorded so the test can check that the dialog opened over the main window.
    const testenv::ModalWatch watch(QStringLiteral("frmRVMOpt"), [&](QWidget& modal) {
      dialogParent = modal.parentWidget();
      edit(modal);
    });
    w.commandTable().run(QStringLiteral("mnuOption"));
  }

  QString m_savedCwd;
  QWidget* dialogParent = nullptr;
  // Stays -1 unless the window calls its process-end hook.
  int endedWith = -1;
  QStringList calls;
  menutest::FakeServices services{calls};
};

// Ticking automatic odds and setting 5 minutes turns the panel from "Odds" into "Odds5" with its
// tooltip, and no restart message appears.
TEST_F(OptionCommandTest, AcquisitionSwitchesUpdateThePanelsAndKeepTheWindow) {
  frmRVMain w(nullptr, &services);
  w.setProcessEnd([this](int code) { endedWith = code; });
  w.Form_Load();
  w.show();
  ASSERT_EQ(w.panelText(QStringLiteral("Odds")), QStringLiteral("Odds"));
  runOptions(w, [](QWidget& d) {
    d.findChild<QCheckBox*>(QStringLiteral("chkAutoOdds(0)"))->click();
    d.findChild<QSpinBox*>(QStringLiteral("updOdds(0)"))->setValue(5);
    d.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
  });
  EXPECT_EQ(dialogParent, &w);
  EXPECT_EQ(w.panelText(QStringLiteral("Odds")), QStringLiteral("Odds5"));
  EXPECT_EQ(w.panelToolTip(QStringLiteral("Odds")), QStringLiteral("オッズ自動取得ON (5分前)"));
  EXPECT_TRUE(w.isVisible());
  EXPECT_FALSE(prompter.containsText(QStringLiteral("再起動してください")));
  w.close();
}

// A new user ID is a change that needs a restart, so the prompter shows the restart message, the
// window closes and the ini keeps the new UserID.
TEST_F(OptionCommandTest, ChangeThatNeedsARestartClosesTheWindow) {
  frmRVMain w(nullptr, &services);
  w.setProcessEnd([this](int code) { endedWith = code; });
  w.Form_Load();
  w.show();
  runOptions(w, [](QWidget& d) {
    d.findChild<QLineEdit*>(QStringLiteral("txtOptVOZA(0)"))->setText(QStringLiteral("newuser"));
    d.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
  });
  EXPECT_TRUE(prompter.containsText(QStringLiteral(
      "設定を有効にするには、アイアン・ハーベスタを再起動してください\nここで一旦アイアン・ハーベスタを終了します")));
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(iniReadString(QStringLiteral("main"), QStringLiteral("UserID"), QString(), vozaIniPath()),
            QStringLiteral("newuser"));
}

// Tab 0 uses the plain name and tabs 1 to 4 add ":n". Every one opens the same dialog with that
// tab current, and a non-null grab shows that it painted. No message box may appear.
TEST_F(OptionCommandTest, SnapshotRowsPictureEveryTabOfTheOptionsAndTheRaceSelection) {
  frmRVMain w(nullptr, &services);
  w.setProcessEnd([this](int code) { endedWith = code; });
  for (int tab = 0; tab < 5; ++tab) {
    const QString name = tab == 0 ? QStringLiteral("frmRVMOpt") : QStringLiteral("frmRVMOpt:%1").arg(tab);
    SCOPED_TRACE(name.toStdString());
    std::unique_ptr<QWidget> dialog = openDialogForSnapshot(name, w);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->objectName(), QStringLiteral("frmRVMOpt"));
    EXPECT_EQ(dialog->findChild<QTabWidget*>(QStringLiteral("tabOption"))->currentIndex(), tab);
    EXPECT_FALSE(dialog->grab().isNull());
  }
  std::unique_ptr<QWidget> selection = openDialogForSnapshot(QStringLiteral("frmRVSelRace"), w);
  ASSERT_NE(selection, nullptr);
  EXPECT_EQ(selection->windowTitle(), QStringLiteral("オッズ取得レース選択"));
  EXPECT_TRUE(prompter.boxes().isEmpty());
}

}  // namespace
