// Start-up step 8 with the real options dialog: a database folder without
// the VOZA database leads, after a Yes, to the options dialog shown with
// InStartupSetup set; what the dialog saves is checked again.
#include "ModalWatch.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"

#include "platform/AppState.h"
#include "platform/IniFile.h"
#include "settings/AppSettings.h"
#include "startup/Main.h"
#include "startup/ui/QtStartupUi.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

using namespace rv;

namespace {

class OptionsAtStartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = testenv::freshDir(QStringLiteral("install"));
    QDir::setCurrent(m_dir);
    appState().ProgramDir = m_dir + QLatin1Char('/');
    QFile::remove(vozaIniPath());
    settings() = AppSettings{};
  }
  void TearDown() override {
    releaseSingleInstance();
    appState().Headless = false;
    QFile::remove(vozaIniPath());
  }

  QString m_dir;
  testenv::ScriptedPrompter m_prompter;
  testenv::ScopedPrompter m_scoped{m_prompter};
};

TEST_F(OptionsAtStartupTest, YesOpensTheOptionsDialogInStartupSetupAndTheFolderIsCheckedAgain) {
  const QString empty = testenv::freshDir(QStringLiteral("novoza"));
  const QString good = testenv::freshDir(QStringLiteral("voza"));
  for (const char* name : {"voza_this.mdb", "voza_data.mdb", "voza_code.mdb"}) {
    QFile f(good + QLatin1Char('/') + QLatin1String(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  iniWriteString(QStringLiteral("main"), QStringLiteral("DBDir"), empty, vozaIniPath());
  iniWriteString(QStringLiteral("main"), QStringLiteral("LzhDir"), good, vozaIniPath());

  // While the dialog is up: note what it sees and choose the right folder.
  QString dialogName;
  bool inSetup = false;
  const testenv::ModalWatch watch(QStringLiteral("frmRVMOpt"), [&](QWidget& modal) {
    dialogName = modal.objectName();
    inSetup = appState().InStartupSetup;
    modal.findChild<QLineEdit*>(QStringLiteral("txtOptFolder(0)"))->setText(good);
    modal.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
  });
  m_prompter.queue(MsgAnswer::Yes);
  QtStartupUi ui;
  Main({}, ui);  // the empty database files end the start-up at the version check

  EXPECT_EQ(dialogName, QStringLiteral("frmRVMOpt"));
  EXPECT_TRUE(inSetup);
  EXPECT_FALSE(appState().InStartupSetup);
  // The folder was checked again and passed: the question came once.
  EXPECT_EQ(m_prompter.statuses().count(QStringLiteral("D/B設定をチェックしています。")), 2);
  int questions = 0;
  for (const MessageBox& box : m_prompter.boxes())
    questions += box.text.startsWith(QStringLiteral("データベースフォルダにVOZAデータベースが存在しません")) ? 1 : 0;
  EXPECT_EQ(questions, 1);
  // Inside the start-up a changed folder asks for no restart.
  EXPECT_FALSE(m_prompter.containsText(QStringLiteral("再起動してください")));
  EXPECT_EQ(settings().VozaThisPath, good + QStringLiteral("/voza_this.mdb"));
}

TEST_F(OptionsAtStartupTest, HeadlessRunCancelsTheDialog) {
  appState().Headless = true;
  QtStartupUi ui;
  EXPECT_FALSE(ui.showOptionsDialog());
}

}  // namespace
