// The options dialog driven through its controls: what an apply writes to
// VOZA.INI and RV.INI, when it asks for a restart, what it refuses without
// writing anything, and the questions of the switches.
#include "DialogFixture.h"
#include "TestEnvironment.h"

#include "dialogs/ui/frmRVMOpt.h"
#include "platform/AppState.h"
#include "settings/AppSettings.h"
#include "settings/Scramble.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <memory>

using namespace rv;

namespace {

// The exact restart message. Tests pass it to `containsText` to tell whether an apply asked for a
// restart.
const QString kRestartText = QStringLiteral(
    "設定を有効にするには、アイアン・ハーベスタを再起動してください\nここで一旦アイアン・ハーベスタを終了します");

// Each test starts from a VOZA.INI holding the database and data folders, the user and PAT
// credentials and AutoOdds off, plus an RV.INI holding the ターンアトリエ password. `GetIniFile` loads
// all of it into `settings()` before any dialog opens.
class OptionsDialogTest : public testenv::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    m_db = makeDatabaseFolder(QStringLiteral("db"));
    m_data = testenv::freshDir(QStringLiteral("lzh"));
    // DBDir is stored without the trailing slash the dialog displays, so tests can see whether an
    // apply rewrote it in the slashed form.
    writeVoza("main", "DBDir", m_db);  // written without the trailing "/"
    writeVoza("main", "LzhDir", m_data + QLatin1Char('/'));
    writeVoza("main", "UserID", QStringLiteral("user1"));
    // Passwords are stored scrambled. The dialog must show them in plain text.
    writeVoza("main", "Passwd", *Scramble(QStringLiteral("abc123")));
    writeVoza("PAT", "ID", QStringLiteral("p1"));
    writeVoza("PAT", "Password", *Scramble(QStringLiteral("xyz789")));
    writeVoza("RVMngr", "AutoOdds", QStringLiteral("0"));
    writeRv("tarn-atelier", "Passwd", *Scramble(QStringLiteral("mk12")));
    // The dialog fills its controls from the loaded settings, so loading has to succeed before any
    // test goes on.
    ASSERT_TRUE(GetIniFile());
  }

  // A folder holding the three VOZA database files.
  static QString makeDatabaseFolder(const QString& hint) {
    // Empty files are enough for the folder to pass the dialog's check for VOZA files, as the
    // refused-folder cases with one or all files missing show.
    const QString dir = testenv::freshDir(hint);
    for (const char* name : {"voza_this.mdb", "voza_data.mdb", "voza_code.mdb"}) {
      QFile f(dir + QLatin1Char('/') + QLatin1String(name));
      EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    }
    return dir;
  }

  // The hooks only count calls. A restart shows up as a main-window close, and a panel refresh
  // shows up as `m_panelUpdates`.
  std::unique_ptr<frmRVMOpt> openDialog() {
    OptionsApplyHooks hooks;
    hooks.updateSwitchPanels = [this] { ++m_panelUpdates; };
    hooks.closeMainWindow = [this] { ++m_mainWindowCloses; };
    auto dialog = std::make_unique<frmRVMOpt>(nullptr, std::move(hooks));
    // `Form_Load` is called directly so the controls are filled without showing the dialog.
    dialog->Form_Load();
    return dialog;
  }

  QLineEdit* text(frmRVMOpt& d, const char* name) { return control<QLineEdit>(d, QLatin1String(name)); }
  QCheckBox* check(frmRVMOpt& d, const char* name) { return control<QCheckBox>(d, QLatin1String(name)); }
  // A programmatic `click()` runs the button's handlers just as a user click would.
  void click(frmRVMOpt& d, const char* name) { control<QPushButton>(d, QLatin1String(name))->click(); }

  // The database and data folders written to VOZA.INI in SetUp. Tests that open several dialogs
  // reset the two counters for each case.
  QString m_db, m_data;
  int m_panelUpdates = 0;
  int m_mainWindowCloses = 0;
};

// Loaded values that would ask a question if the user set them (TimePrepare on, DataBackup off)
// must fill the controls silently.
TEST_F(OptionsDialogTest, OpensWithTheSettingsAndAsksNothingWhileLoading) {
  writeVoza("RVMngr", "TimePrepare", QStringLiteral("1"));  // would ask when ticked by the user
  writeVoza("RVMngr", "DataBackup", QStringLiteral("0"));   // would ask when cleared by the user
  writeVoza("RVMngr", "AutoOdds", QStringLiteral("1"));
  writeVoza("RVMngr", "OddsInterval", QStringLiteral("7"));
  ASSERT_TRUE(GetIniFile());
  auto d = openDialog();
  EXPECT_TRUE(m_prompter.boxes().isEmpty());
  EXPECT_FALSE(d->isLoading());
  EXPECT_EQ(d->windowTitle(), QStringLiteral("アイアン・ハーベスタのオプション設定"));
  // The folder is shown with a trailing slash even though VOZA.INI holds it without one.
  EXPECT_EQ(text(*d, "txtOptFolder(0)")->text(), m_db + QLatin1Char('/'));
  EXPECT_EQ(text(*d, "txtOptVOZA(1)")->text(), QStringLiteral("abc123"));
  EXPECT_EQ(text(*d, "txtOptVOZA(1)")->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(check(*d, "chkPrepare")->isChecked());
  EXPECT_FALSE(check(*d, "chkBackup")->isChecked());
  // With DataBackup 0, the backup box is unticked and its frame is hidden.
  EXPECT_TRUE(control<QWidget>(*d, QStringLiteral("fraBackup"))->isHidden());
  // VOZA.INI has no PAT Syurui key, and optPat(2) is the one checked.
  EXPECT_TRUE(control<QRadioButton>(*d, QStringLiteral("optPat(2)"))->isChecked());
  EXPECT_EQ(control<QLabel>(*d, QStringLiteral("lblOddsInterval(0)"))->text(), QStringLiteral("7"));
  // AutoOdds 1 enables the race selection. No AutoTyokuzen key is written, and its spin stays
  // disabled.
  EXPECT_TRUE(control<QPushButton>(*d, QStringLiteral("cmdSelRace(0)"))->isEnabled());
  EXPECT_FALSE(control<QSpinBox>(*d, QStringLiteral("updTyokuzen"))->isEnabled());
  const QStringList tabs{QStringLiteral("共通"), QStringLiteral("PAT"), QStringLiteral("自動取得"),
                         QStringLiteral("動作環境"), QStringLiteral("ターンアトリエ")};
  auto* tabWidget = control<QTabWidget>(*d, QStringLiteral("tabOption"));
  ASSERT_EQ(tabWidget->count(), tabs.size());
  for (int i = 0; i < tabs.size(); ++i) EXPECT_EQ(tabWidget->tabText(i), tabs[i]);
}

TEST_F(OptionsDialogTest, SwitchesTheUserChangesAskFirst) {
  auto d = openDialog();
  // Ticking the clock adjustment asks; No clears the box again.
  m_prompter.queue(MsgAnswer::No);
  check(*d, "chkPrepare")->click();
  ASSERT_EQ(m_prompter.boxes().size(), 1);
  EXPECT_EQ(m_prompter.lastBox().title, QStringLiteral("設定変更確認"));
  EXPECT_EQ(m_prompter.lastBox().icon, MsgIcon::Question);
  EXPECT_EQ(m_prompter.lastBox().buttons, MsgButtons::YesNo);
  EXPECT_TRUE(m_prompter.lastBox().text.startsWith(QStringLiteral("起動時に、インターネットを使用して")));
  // Answering No undoes the tick.
  EXPECT_FALSE(check(*d, "chkPrepare")->isChecked());
  // Clearing the backup asks; No ticks it again and the frame stays.
  m_prompter.queue(MsgAnswer::No);
  check(*d, "chkBackup")->click();
  ASSERT_EQ(m_prompter.boxes().size(), 2);
  EXPECT_TRUE(m_prompter.lastBox().text.startsWith(QStringLiteral("信頼性強化のために")));
  EXPECT_TRUE(check(*d, "chkBackup")->isChecked());
  EXPECT_FALSE(control<QWidget>(*d, QStringLiteral("fraBackup"))->isHidden());
  // Yes clears it and hides the frame.
  m_prompter.queue(MsgAnswer::Yes);
  check(*d, "chkBackup")->click();
  EXPECT_FALSE(check(*d, "chkBackup")->isChecked());
  EXPECT_TRUE(control<QWidget>(*d, QStringLiteral("fraBackup"))->isHidden());
  // An interval switch takes its spin and the race selection along.
  check(*d, "chkAutoOdds(0)")->click();
  EXPECT_TRUE(control<QSpinBox>(*d, QStringLiteral("updOdds(0)"))->isEnabled());
  EXPECT_TRUE(control<QPushButton>(*d, QStringLiteral("cmdSelRace(0)"))->isEnabled());
  check(*d, "chkAutoOdds(0)")->click();
  EXPECT_FALSE(control<QSpinBox>(*d, QStringLiteral("updOdds(0)"))->isEnabled());
  EXPECT_FALSE(control<QPushButton>(*d, QStringLiteral("cmdSelRace(0)"))->isEnabled());
}

// Answering Yes to the clock question only ticks the box. Cancel must leave VOZA.INI byte for byte
// as it was, and must not have written RVFavoGetAfter to RV.INI.
TEST_F(OptionsDialogTest, CancelAfterTickingTheClockAdjustmentWritesNothing) {
  const QByteArray before = bytesOf(vozaIniPath());
  auto d = openDialog();
  m_prompter.queue(MsgAnswer::Yes);
  check(*d, "chkPrepare")->click();
  EXPECT_TRUE(check(*d, "chkPrepare")->isChecked());
  click(*d, "cmdCancel");
  EXPECT_EQ(d->result(), QDialog::Rejected);
  EXPECT_EQ(bytesOf(vozaIniPath()), before);
  EXPECT_FALSE(QFile::exists(rvIniPath()) && bytesOf(rvIniPath()).contains("RVFavoGetAfter"));
}

// Changing only the automatic-acquisition settings writes them with no question and no restart,
// and refreshes the switch panels once.
TEST_F(OptionsDialogTest, AcquisitionSettingsAloneAreWrittenWithoutRestart) {
  auto d = openDialog();
  check(*d, "chkAutoOdds(0)")->click();
  control<QSpinBox>(*d, QStringLiteral("updOdds(0)"))->setValue(5);
  EXPECT_EQ(control<QLabel>(*d, QStringLiteral("lblOddsInterval(0)"))->text(), QStringLiteral("5"));
  check(*d, "chkAutoTyokuzen")->click();
  const QByteArray before = bytesOf(vozaIniPath());
  click(*d, "cmdApply");

  EXPECT_TRUE(d->isApplied());
  EXPECT_TRUE(m_prompter.boxes().isEmpty());
  EXPECT_EQ(m_mainWindowCloses, 0);
  EXPECT_EQ(m_panelUpdates, 1);
  EXPECT_EQ(readVoza("RVMngr", "AutoOdds"), QStringLiteral("1"));
  EXPECT_EQ(readVoza("RVMngr", "OddsInterval"), QStringLiteral("5"));
  EXPECT_EQ(readVoza("RVMngr", "AutoTyokuzen"), QStringLiteral("1"));
  // TyokuzenInterval and SEDAI are written although neither was edited, and they come out as 15
  // and 3.
  EXPECT_EQ(readVoza("RVMngr", "TyokuzenInterval"), QStringLiteral("15"));
  EXPECT_EQ(readVoza("RVMngr", "SEDAI"), QStringLiteral("3"));
  EXPECT_EQ(readRv("RVA", "RVFavoGetAfter"), QStringLiteral("ON"));
  EXPECT_EQ(readRv("tarn-atelier", "AutoUpdate"), QStringLiteral("OFF"));
  // Nothing that calls for a restart was touched: the folder keeps the
  // form it was written in, the scrambled password its bytes.
  EXPECT_EQ(readVoza("main", "DBDir"), m_db);
  EXPECT_TRUE(bytesOf(vozaIniPath()).contains(("Passwd=" + *Scramble(QStringLiteral("abc123"))).toLatin1()));
  EXPECT_EQ(readVoza("RVPat", "IpatTimeout"), QStringLiteral("<none>"));
  // The file still changed, because the acquisition keys were written.
  EXPECT_NE(bytesOf(vozaIniPath()), before);
  // The record was reloaded and the dialog stays open for more.
  EXPECT_EQ(settings().AutoOdds, QStringLiteral("1"));
  EXPECT_EQ(settings().OddsInterval, QStringLiteral("5"));
  // Apply reloads the settings and keeps the dialog open, so `result()` is not Accepted.
  EXPECT_NE(d->result(), QDialog::Accepted);
}

// The folder is typed without a slash, with a slash, and padded with blanks around a slash. All
// three are trimmed and normalised to the stored folder, so none counts as a change.
TEST_F(OptionsDialogTest, FolderWithOrWithoutTrailingSlashIsNoChange) {
  for (const QString& typed : {m_db, m_db + QLatin1Char('/'), QStringLiteral("  ") + m_db + QStringLiteral("/ ")}) {
    SCOPED_TRACE(typed.toStdString());
    m_prompter.clear();
    m_mainWindowCloses = 0;
    auto d = openDialog();
    text(*d, "txtOptFolder(0)")->setText(typed);
    click(*d, "cmdApply");
    EXPECT_TRUE(d->isApplied());
    EXPECT_TRUE(m_prompter.boxes().isEmpty());
    EXPECT_EQ(m_mainWindowCloses, 0);
    // After the apply, the text box shows the normalised, slashed form.
    EXPECT_EQ(text(*d, "txtOptFolder(0)")->text(), m_db + QLatin1Char('/'));
    EXPECT_EQ(readVoza("main", "DBDir"), m_db);
  }
}

// Changing the database folder asks for a restart and closes the main window, but not during
// start-up setup. During start-up setup the switch panels are not refreshed either.
TEST_F(OptionsDialogTest, ChangedFolderAsksForRestartOutsideTheStartUp) {
  struct Case {
    bool inStartupSetup;
    bool restartAsked;
  };
  for (const Case c : {Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(c.inStartupSetup);
    m_prompter.clear();
    m_mainWindowCloses = m_panelUpdates = 0;
    const QString other = makeDatabaseFolder(QStringLiteral("otherdb"));
    appState().InStartupSetup = c.inStartupSetup;
    auto d = openDialog();
    text(*d, "txtOptFolder(0)")->setText(other);
    click(*d, "cmdOK");
    EXPECT_EQ(d->result(), QDialog::Accepted);
    // The new folder is stored with a trailing slash, and the VOZA file paths in the settings are
    // derived from it.
    EXPECT_EQ(readVoza("main", "DBDir"), other + QLatin1Char('/'));
    EXPECT_EQ(settings().VozaThisPath, other + QStringLiteral("/voza_this.mdb"));
    EXPECT_EQ(m_prompter.containsText(kRestartText), c.restartAsked);
    EXPECT_EQ(m_mainWindowCloses, c.restartAsked ? 1 : 0);
    EXPECT_EQ(m_panelUpdates, c.inStartupSetup ? 0 : 1);
    if (c.restartAsked) EXPECT_EQ(m_prompter.lastBox().icon, MsgIcon::Information);
  }
}

// Each case edits one control and applies. It then checks the value stored in VOZA.INI or RV.INI,
// and whether a restart was asked. Values marked `restart` are the ones taken at start; the
// ターンアトリエ values and backup generations are not.
TEST_F(OptionsDialogTest, EachValueTakenAtStartIsWrittenAndAsksForRestart) {
  struct Case {
    const char* what;
    std::function<void(frmRVMOpt&)> edit;
    bool vozaIni;
    const char* section;
    const char* key;
    QString stored;
    bool restart;
  };
  // A real folder, so the check that the data folder exists passes.
  const QString otherData = testenv::freshDir(QStringLiteral("otherlzh"));
  const Case cases[] = {
      {"data folder", [&](frmRVMOpt& d) { text(d, "txtOptFolder(1)")->setText(otherData); }, true, "main", "LzhDir",
       otherData + QLatin1Char('/'), true},
      {"user ID", [&](frmRVMOpt& d) { text(d, "txtOptVOZA(0)")->setText(QStringLiteral(" user2 ")); }, true, "main",
       "UserID", QStringLiteral("user2"), true},
      {"PAT kind", [&](frmRVMOpt& d) { control<QRadioButton>(d, QStringLiteral("optPat(3)"))->click(); }, true, "PAT",
       "Syurui", QStringLiteral("3"), true},
      {"PAT ID", [&](frmRVMOpt& d) { text(d, "txtOptPAT(0)")->setText(QStringLiteral("p2")); }, true, "PAT", "ID",
       QStringLiteral("p2"), true},
      {"P-ARS", [&](frmRVMOpt& d) { text(d, "txtOptPAT(2)")->setText(QStringLiteral("1234")); }, true, "PAT", "P-ARS",
       QStringLiteral("1234"), true},
      {"INET-ID", [&](frmRVMOpt& d) { text(d, "txtOptPAT(3)")->setText(QStringLiteral("AB12")); }, true, "PAT",
       "INET-ID", QStringLiteral("AB12"), true},
      {"time-out", [&](frmRVMOpt& d) { control<QSpinBox>(d, QStringLiteral("UpDown1"))->setValue(30); }, true,
       "RVPat", "IpatTimeout", QStringLiteral("30"), true},
      {"login ID", [&](frmRVMOpt& d) { text(d, "txtOptTARN(0)")->setText(QStringLiteral("me")); }, false,
       "tarn-atelier", "LoginID", QStringLiteral("me"), false},
      {"auto update", [&](frmRVMOpt& d) { check(d, "chkUpdate")->click(); }, false, "tarn-atelier", "AutoUpdate",
       QStringLiteral("ON"), false},
      {"backup generations", [&](frmRVMOpt& d) { control<QSpinBox>(d, QStringLiteral("updBackup"))->setValue(7); },
       true, "RVMngr", "SEDAI", QStringLiteral("7"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The settings are reloaded before each case so the dialog opens with whatever earlier cases
    // wrote.
    ASSERT_TRUE(GetIniFile());
    m_prompter.clear();
    m_mainWindowCloses = 0;
    auto d = openDialog();
    c.edit(*d);
    click(*d, "cmdApply");
    EXPECT_TRUE(d->isApplied());
    // The user ID " user2 " is stored trimmed, as "user2".
    EXPECT_EQ(c.vozaIni ? readVoza(c.section, c.key) : readRv(c.section, c.key), c.stored);
    EXPECT_EQ(m_prompter.containsText(kRestartText), c.restart);
    EXPECT_EQ(m_mainWindowCloses, c.restart ? 1 : 0);
  }
}

// One password control: which INI, section and key it is stored under, how the refusal message
// names it, and whether changing it asks for a restart.
struct PasswordField {
  const char* control;
  bool vozaIni;  // else RV.INI
  const char* section;
  const char* key;
  const char* name;  // as the refusal names it
  bool restart;
};

const PasswordField kPasswordFields[] = {
    {"txtOptVOZA(1)", true, "main", "Passwd", "VOZAのパスワード", true},
    {"txtOptPAT(1)", true, "PAT", "Password", "PATのパスワード", true},
    {"txtOptTARN(1)", false, "tarn-atelier", "Passwd", "ターンアトリエのパスワード", false},
};

// Clearing a password writes an empty value, not a scrambled empty string. The loop restores each
// emptied password after its check.
TEST_F(OptionsDialogTest, EmptiedPasswordWritesTheEmptyValue) {
  for (const PasswordField& f : kPasswordFields) {
    SCOPED_TRACE(f.control);
    ASSERT_TRUE(GetIniFile());
    m_prompter.clear();
    m_mainWindowCloses = 0;
    auto d = openDialog();
    ASSERT_FALSE(text(*d, f.control)->text().isEmpty());
    text(*d, f.control)->clear();
    click(*d, "cmdApply");
    EXPECT_TRUE(d->isApplied());
    const QString stored = f.vozaIni ? readVoza(f.section, f.key) : readRv(f.section, f.key);
    EXPECT_EQ(stored, QString());
    EXPECT_EQ(m_mainWindowCloses, f.restart ? 1 : 0);
    // Put the password back for the next field.
    if (f.vozaIni)
      writeVoza(f.section, f.key, *Scramble(QStringLiteral("abc123")));
    else
      writeRv(f.section, f.key, *Scramble(QStringLiteral("mk12")));
  }
}

// A changed password is stored scrambled: it starts with '#' and unscrambles to the typed text.
// The settings then hold the plain text.
TEST_F(OptionsDialogTest, ChangedPasswordIsWrittenScrambled) {
  auto d = openDialog();
  text(*d, "txtOptPAT(1)")->setText(QStringLiteral("NewPass99"));
  click(*d, "cmdApply");
  ASSERT_TRUE(d->isApplied());
  const QString stored = readVoza("PAT", "Password");
  EXPECT_TRUE(stored.startsWith(QLatin1Char('#')));
  EXPECT_EQ(Unscramble(stored), QStringLiteral("NewPass99"));
  EXPECT_EQ(settings().PatPassword, QStringLiteral("NewPass99"));
}

// "a!" cannot be scrambled. Even with other changes pending, OK must show a single error box
// naming the field, and then write neither INI, run neither hook, nor change the settings (UserID
// stays user1).
TEST_F(OptionsDialogTest, PasswordThatCannotBeScrambledWritesNothing) {
  for (const PasswordField& f : kPasswordFields) {
    SCOPED_TRACE(f.control);
    m_prompter.clear();
    const QByteArray voza = bytesOf(vozaIniPath());
    const QByteArray rvIni = bytesOf(rvIniPath());
    auto d = openDialog();
    check(*d, "chkAutoOdds(0)")->click();  // a change that would be written
    text(*d, "txtOptVOZA(0)")->setText(QStringLiteral("someone"));
    text(*d, f.control)->setText(QStringLiteral("a!"));
    click(*d, "cmdOK");
    EXPECT_FALSE(d->isApplied());
    EXPECT_NE(d->result(), QDialog::Accepted);
    ASSERT_EQ(m_prompter.boxes().size(), 1);
    EXPECT_TRUE(m_prompter.lastBox().text.contains(QString::fromUtf8(f.name)));
    EXPECT_EQ(m_prompter.lastBox().icon, MsgIcon::Error);
    EXPECT_EQ(bytesOf(vozaIniPath()), voza);
    EXPECT_EQ(bytesOf(rvIniPath()), rvIni);
    EXPECT_EQ(m_mainWindowCloses + m_panelUpdates, 0);
    EXPECT_EQ(settings().UserID, QStringLiteral("user1"));
  }
}

TEST_F(OptionsDialogTest, RefusedFolderWritesNothing) {
  const QString emptyDb = testenv::freshDir(QStringLiteral("nofiles"));
  const QString partDb = makeDatabaseFolder(QStringLiteral("partfiles"));
  // Removing one file leaves a folder with only part of the VOZA files.
  QFile::remove(partDb + QStringLiteral("/voza_code.mdb"));
  struct Case {
    const char* what;
    QString db, data;
    QString messageStart;
    // Contains-checks against an empty QString always pass, so only the case that sets `alsoSays`
    // checks the name of the missing file.
    QString alsoSays = QString();
  };
  // A database folder of blanks counts as empty once trimmed. A missing folder is refused with its
  // own message, before any check for the files inside it.
  const Case cases[] = {
      {"empty database folder", QStringLiteral("  "), m_data,
       QStringLiteral("データベースフォルダ及びデータ保存フォルダは必ず指定してください\n")},
      {"empty data folder", m_db, QString(), QStringLiteral("データベースフォルダ及びデータ保存フォルダは必ず指定してください\n")},
      {"database folder missing", m_db + QStringLiteral("/gone"), m_data, QStringLiteral("データベースフォルダが存在しません (")},
      {"no VOZA files", emptyDb, m_data, QStringLiteral("データベースフォルダにVOZAデータベースがありません (")},
      {"one VOZA file missing", partDb, m_data, QStringLiteral("データベースフォルダにVOZAデータベースがありません ("),
       QStringLiteral("\n見つからないファイル: voza_code.mdb\n")},
      {"data folder missing", m_db, m_data + QStringLiteral("/gone"), QStringLiteral("データ保存フォルダが存在しません (")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_prompter.clear();
    const QByteArray voza = bytesOf(vozaIniPath());
    const QByteArray rvIni = bytesOf(rvIniPath());
    auto d = openDialog();
    check(*d, "chkAutoOdds(0)")->click();
    text(*d, "txtOptFolder(0)")->setText(c.db);
    text(*d, "txtOptFolder(1)")->setText(c.data);
    click(*d, "cmdOK");
    EXPECT_FALSE(d->isApplied());
    EXPECT_NE(d->result(), QDialog::Accepted);
    ASSERT_EQ(m_prompter.boxes().size(), 1);
    EXPECT_TRUE(m_prompter.lastBox().text.startsWith(c.messageStart)) << m_prompter.lastBox().text.toStdString();
    EXPECT_TRUE(m_prompter.lastBox().text.contains(c.alsoSays));
    EXPECT_EQ(m_prompter.lastBox().icon, MsgIcon::Error);
    EXPECT_EQ(bytesOf(vozaIniPath()), voza);
    EXPECT_EQ(bytesOf(rvIniPath()), rvIni);
  }
}

// A value whose stored form would take 128 bytes or more is refused, and the message names the
// field. A 127-byte folder is accepted.
TEST_F(OptionsDialogTest, ValuesLongerThanAReadGivesBackAreRefusedNamingTheField) {
  // A database folder of exactly 127 and of 128 bytes with its "/".
  auto folderOf = [](int bytes) {
    QString dir = testenv::freshDir(QStringLiteral("long%1").arg(bytes)) + QLatin1Char('/');
    // The padding counts the '/' that the dialog adds. For example, a 15-character prefix gets 128
    // − 15 − 1 = 112 'd's, giving 127 characters, or 128 with the slash. This assumes one byte per
    // character in the path.
    dir += QString(bytes - dir.size() - 1, QLatin1Char('d'));
    EXPECT_TRUE(QDir().mkpath(dir));
    for (const char* name : {"voza_this.mdb", "voza_data.mdb", "voza_code.mdb"}) {
      QFile f(dir + QLatin1Char('/') + QLatin1String(name));
      EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    }
    return dir;
  };
  struct Case {
    const char* control;
    QString value;
    const char* field;  // nullptr: accepted
  };
  const Case cases[] = {
      {"txtOptFolder(0)", folderOf(128), "データベースフォルダ"},
      {"txtOptVOZA(1)", QString(64, QLatin1Char('a')), "VOZAのパスワード"},  // longer once scrambled
      {"txtOptPAT(0)", QString(64, QChar(u'番')), "PATの加入者番号"},          // 128 bytes in CP932
      {"txtOptFolder(0)", folderOf(127), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    ASSERT_TRUE(GetIniFile());
    m_prompter.clear();
    const QByteArray voza = bytesOf(vozaIniPath());
    auto d = openDialog();
    text(*d, c.control)->setText(c.value);
    click(*d, "cmdApply");
    // Only the accepted case applies. It writes the INI, so the byte check after it is skipped.
    EXPECT_EQ(d->isApplied(), c.field == nullptr);
    if (c.field == nullptr) continue;
    ASSERT_EQ(m_prompter.boxes().size(), 1);
    EXPECT_TRUE(m_prompter.lastBox().text.startsWith(QStringLiteral("「") + QString::fromUtf8(c.field) +
                                                     QStringLiteral("」が長すぎる")))
        << m_prompter.lastBox().text.toStdString();
    EXPECT_EQ(bytesOf(vozaIniPath()), voza);
  }
}

// A folder left as it was loaded is not required to exist. Only a changed folder is checked, so an
// unmounted data folder does not block other settings.
TEST_F(OptionsDialogTest, AnUnchangedFolderThatVanishedDoesNotBlockTheApply) {
  ASSERT_TRUE(QDir(m_data).removeRecursively());  // an unmounted data folder
  auto d = openDialog();
  check(*d, "chkAutoOdds(0)")->click();
  click(*d, "cmdApply");
  EXPECT_TRUE(d->isApplied());
  EXPECT_TRUE(m_prompter.boxes().isEmpty());
  EXPECT_EQ(readVoza("RVMngr", "AutoOdds"), QStringLiteral("1"));
}

// The folder chooser is injected. It receives the field's slashed text as the start folder, and
// the path it returns is shown with a trailing slash.
TEST_F(OptionsDialogTest, ChosenFolderEndsInSlash) {
  auto d = openDialog();
  QString title, start;
  d->setFolderChooser([&](QWidget*, const QString& t, const QString& s) {
    title = t;
    start = s;
    return QStringLiteral("/chosen/folder");
  });
  click(*d, "cmdOptFolder(1)");
  EXPECT_EQ(title, QStringLiteral("データ保存フォルダを指定して下さい。"));
  EXPECT_EQ(start, m_data + QLatin1Char('/'));
  EXPECT_EQ(text(*d, "txtOptFolder(1)")->text(), QStringLiteral("/chosen/folder/"));
}

// OK is the default button, so Return in a text box applies (chkAutoOdds(1) writes AutoSeiseki)
// and closes with Accepted. Escape rejects and writes nothing.
TEST_F(OptionsDialogTest, EnterAppliesAndClosesEscapeCancels) {
  {
    auto d = openDialog();
    d->show();
    EXPECT_TRUE(control<QPushButton>(*d, QStringLiteral("cmdOK"))->isDefault());
    check(*d, "chkAutoOdds(1)")->click();
    QTest::keyClick(text(*d, "txtOptVOZA(0)"), Qt::Key_Return);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_TRUE(d->isHidden());
    EXPECT_EQ(readVoza("RVMngr", "AutoSeiseki"), QStringLiteral("1"));
  }
  {
    const QByteArray voza = bytesOf(vozaIniPath());
    auto d = openDialog();
    d->show();
    check(*d, "chkAutoOdds(1)")->click();
    QTest::keyClick(text(*d, "txtOptVOZA(0)"), Qt::Key_Escape);
    EXPECT_EQ(d->result(), QDialog::Rejected);
    EXPECT_TRUE(d->isHidden());
    EXPECT_EQ(bytesOf(vozaIniPath()), voza);
  }
}

TEST_F(OptionsDialogTest, TabOrderFollowsTheLayout) {
  auto d = openDialog();
  const QStringList order{
      QStringLiteral("txtOptFolder(0)"), QStringLiteral("cmdOptFolder(0)"), QStringLiteral("txtOptFolder(1)"),
      QStringLiteral("cmdOptFolder(1)"), QStringLiteral("txtOptVOZA(0)"),   QStringLiteral("txtOptVOZA(1)"),
      QStringLiteral("optPat(0)"),       QStringLiteral("optPat(1)"),       QStringLiteral("optPat(2)"),
      QStringLiteral("optPat(3)"),       QStringLiteral("txtOptPAT(0)"),    QStringLiteral("txtOptPAT(1)"),
      QStringLiteral("txtOptPAT(2)"),    QStringLiteral("txtOptPAT(3)"),    QStringLiteral("UpDown1"),
      QStringLiteral("chkAutoOdds(0)"),  QStringLiteral("updOdds(0)"),      QStringLiteral("cmdSelRace(0)"),
      QStringLiteral("chkAutoOdds(1)"),  QStringLiteral("updOdds(1)"),      QStringLiteral("chkAutoTyokuzen"),
      QStringLiteral("updTyokuzen"),     QStringLiteral("chkPrepare"),      QStringLiteral("chkBackup"),
      QStringLiteral("updBackup"),       QStringLiteral("chkRVFavoGetAfter"), QStringLiteral("chkUpdate"),
      QStringLiteral("txtOptTARN(0)"),   QStringLiteral("txtOptTARN(1)"),   QStringLiteral("cmdOK"),
      QStringLiteral("cmdCancel"),       QStringLiteral("cmdApply")};
  // The focus chain visits the named controls in this order.
  QStringList seen;
  QWidget* start = control<QWidget>(*d, order.first());
  QWidget* w = start;
  // The walk goes once around the cyclic focus chain from the first listed control. It records
  // each listed name the first time it appears and skips unlisted widgets, such as tab pages.
  do {
    if (order.contains(w->objectName()) && !seen.contains(w->objectName())) seen << w->objectName();
    w = w->nextInFocusChain();
  } while (w != start);
  EXPECT_EQ(seen, order);
}

}  // namespace
