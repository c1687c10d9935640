/*
 * Runs the options dialog. Form_Load fills the controls from settings() through
 * optionsFromSettings. The switch handlers enable or disable their intervals and ask for
 * confirmation of some changes. apply collects values() and passes them, with the main-window
 * hooks, to applyOptions. Numbers are edited in spin boxes whose values are copied into hidden
 * labels, and fill and values work through those label captions, not the spins. m_loading is
 * raised only while fill sets the switches, so the confirmation questions come up only for a
 * change the user makes.
 */
#include "dialogs/ui/frmRVMOpt.h"

#include "platform/ui/DialogKeys.h"

#include "ui_frmRVMOpt.h"

#include "dialogs/ui/frmRVSelRace.h"
#include "platform/AppState.h"
#include "platform/Prompter.h"
#include "platform/ui/WindowHelpers.h"
#include "settings/AppSettings.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalBlocker>

namespace rv {

namespace {

// The title of both confirmation questions.
const QString kConfirmTitle = QStringLiteral("設定変更確認");

// Designer names a control of an array "name_index"; its object name
// becomes the array's own "name(index)".
void nameArrayControls(QWidget& form) {
  // The lazy \w+? with a final _(\d+) splits at the last underscore that is followed only by
  // digits: "txtOptFolder_0" becomes "txtOptFolder(0)", while "lblOddsInterval_0Unit" does not
  // match and keeps its name.
  static const QRegularExpression arrayName(QStringLiteral("^(\\w+?)_(\\d+)$"));
  for (QWidget* w : form.findChildren<QWidget*>()) {
    const QRegularExpressionMatch m = arrayName.match(w->objectName());
    // Only the object names change; the m_ui pointers still point to the same widgets.
    if (m.hasMatch()) w->setObjectName(m.captured(1) + QLatin1Char('(') + m.captured(2) + QLatin1Char(')'));
  }
}

void setSpin(QSpinBox* spin, int minimum, int maximum, const QString& caption) {
  // Signals are blocked, so the label keeps its caption as loaded. The range is set before the
  // value so that the value is clamped: a caption that is not a number gives 0, which shows as the
  // minimum 1 while the label still holds the original text.
  const QSignalBlocker block(spin);
  spin->setRange(minimum, maximum);
  spin->setValue(caption.toInt());
}

}  // namespace

frmRVMOpt::frmRVMOpt(QWidget* parent, OptionsApplyHooks hooks)
    : QDialog(parent), m_ui(std::make_unique<Ui::frmRVMOpt>()), m_hooks(std::move(hooks)) {
  m_ui->setupUi(this);
  nameArrayControls(*this);
  // The chooser used by the three folder buttons.
  m_chooseFolder = BrowseForFolder;
  // Passwords show as "*".
  for (QLineEdit* password : {m_ui->txtOptVOZA_1, m_ui->txtOptPAT_1, m_ui->txtOptTARN_1})
    password->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
  connectControls();
  showNumbersWithUnits();
  keepOnlyDefaultButton(*this, m_ui->cmdOK);
}

frmRVMOpt::~frmRVMOpt() = default;

// Each number shows once, in its spin box with its unit ("20 分前", "3 世代",
// "10 秒"); the label beside it keeps the value for the apply but is not
// shown, and the text after the box no longer repeats the unit.
void frmRVMOpt::showNumbersWithUnits() {
  const struct {
    QSpinBox* spin;
    QLabel* value;
    const char* unit;
  } numbers[] = {
      {m_ui->updOdds_0, m_ui->lblOddsInterval_0, " 分前"}, {m_ui->updOdds_1, m_ui->lblOddsInterval_1, " 分後"},
      {m_ui->updTyokuzen, m_ui->lblTyokuzenInterval, " 分前"}, {m_ui->updBackup, m_ui->lblBackup, " 世代"},
      {m_ui->UpDown1, m_ui->lblTimeout, " 秒"},
  };
  for (const auto& n : numbers) {
    // The label is hidden, not removed, because values() reads the interval from it.
    n.value->hide();
    n.spin->setSuffix(QString::fromUtf8(n.unit));
    n.spin->setMaximumWidth(QWIDGETSIZE_MAX);
    // The width fits two digits and the unit plus a fixed 48 pixels. The maximum width is lifted
    // first so that this minimum can take effect.
    n.spin->setMinimumWidth(n.spin->fontMetrics().horizontalAdvance(QStringLiteral("99") + QString::fromUtf8(n.unit)) +
                            48);
    n.spin->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  for (QLabel* after : {m_ui->lblOddsInterval_0Unit, m_ui->lblOddsInterval_1Unit, m_ui->lblTyokuzenIntervalUnit})
    after->setText(QStringLiteral("に行う"));
  m_ui->lblBackupAfter->setText(QStringLiteral("バックアップする"));
}

void frmRVMOpt::connectControls() {
  // Each spin writes its value into the caption of the label beside it,
  // which holds the interval.
  const auto follow = [this](QSpinBox* spin, QLabel* label) {
    // The label holds the bare number, for example "15" for "15 分前".
    connect(spin, &QSpinBox::valueChanged, label, [label](int v) { label->setText(QString::number(v)); });
  };
  follow(m_ui->updOdds_0, m_ui->lblOddsInterval_0);
  follow(m_ui->updOdds_1, m_ui->lblOddsInterval_1);
  follow(m_ui->updTyokuzen, m_ui->lblTyokuzenInterval);
  follow(m_ui->updBackup, m_ui->lblBackup);
  follow(m_ui->UpDown1, m_ui->lblTimeout);

  // toggled also fires for changes made in code, so fill's setChecked runs these handlers too,
  // with m_loading raised.
  connect(m_ui->chkAutoOdds_0, &QCheckBox::toggled, this, [this] { chkAutoOdds_Click(0); });
  connect(m_ui->chkAutoOdds_1, &QCheckBox::toggled, this, [this] { chkAutoOdds_Click(1); });
  connect(m_ui->chkAutoTyokuzen, &QCheckBox::toggled, this, [this] { chkAutoTyokuzen_Click(); });
  connect(m_ui->chkPrepare, &QCheckBox::toggled, this, [this] { chkPrepare_Click(); });
  connect(m_ui->chkBackup, &QCheckBox::toggled, this, [this] { chkBackup_Click(); });

  connect(m_ui->cmdOptFolder_0, &QPushButton::clicked, this, [this] { cmdOptFolder_Click(0); });
  connect(m_ui->cmdOptFolder_1, &QPushButton::clicked, this, [this] { cmdOptFolder_Click(1); });
  connect(m_ui->cmdAccessSourceDir, &QPushButton::clicked, this, [this] {
    QString folder = m_chooseFolder(this, QStringLiteral("Access形式のVOZAフォルダを指定して下さい。"),
                                    m_ui->txtAccessSourceDir->text());
    // An empty result leaves the box as it was; a chosen folder gets a trailing "/" like the other
    // folders.
    if (folder.isEmpty()) return;
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    m_ui->txtAccessSourceDir->setText(folder);
  });
  // Only the first race-selection button is connected; cmdSelRace_Click ignores any other index.
  connect(m_ui->cmdSelRace_0, &QPushButton::clicked, this, [this] { cmdSelRace_Click(0); });
  connect(m_ui->cmdApply, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
  connect(m_ui->cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(m_ui->cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void frmRVMOpt::Form_Load() {
  adjustSize();
  // The dialog is centred on the primary screen's available area after adjustSize has set its
  // size; without a screen it stays where it is.
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  fill(optionsFromSettings(settings()));
  // The dialog always opens on the first tab; showTab can pick another one later.
  m_ui->tabOption->setCurrentIndex(0);
}

void frmRVMOpt::fill(const OptionsValues& v) {
  m_ui->txtOptFolder_0->setText(v.dbFolder);
  m_ui->txtOptFolder_1->setText(v.dataFolder);
  m_ui->txtAccessSourceDir->setText(v.accessSourceDir);
  m_ui->txtOptVOZA_0->setText(v.vozaUserId);
  m_ui->txtOptVOZA_1->setText(v.vozaPassword);
  m_ui->txtOptPAT_0->setText(v.patId);
  m_ui->txtOptPAT_1->setText(v.patPassword);
  m_ui->txtOptPAT_2->setText(v.pArs);
  m_ui->txtOptPAT_3->setText(v.inetId);
  m_ui->txtOptTARN_0->setText(v.loginId);
  m_ui->txtOptTARN_1->setText(v.makerPassword);

  m_ui->lblOddsInterval_0->setText(v.oddsInterval);
  m_ui->lblOddsInterval_1->setText(v.seisekiInterval);
  m_ui->lblTyokuzenInterval->setText(v.tyokuzenInterval);
  m_ui->lblBackup->setText(v.sedai);
  // The captions are set directly because setSpin blocks the signals that would otherwise copy the
  // spin values into them.
  m_ui->lblTimeout->setText(v.ipatTimeout);
  setSpin(m_ui->updOdds_0, 1, 20, v.oddsInterval);
  setSpin(m_ui->updOdds_1, 1, 60, v.seisekiInterval);
  setSpin(m_ui->updTyokuzen, 1, 20, v.tyokuzenInterval);
  setSpin(m_ui->updBackup, 1, 10, v.sedai);
  setSpin(m_ui->UpDown1, 1, 99, v.ipatTimeout);
  // The two value labels without a switch of their own always look normal.
  setIntervalEnabled(m_ui->updBackup, m_ui->lblBackup, true);
  setIntervalEnabled(m_ui->UpDown1, m_ui->lblTimeout, true);

  // The switches are set with the loading flag up: their handlers set the
  // looks but ask nothing. Each handler runs once whether or not the value
  // changed, so the looks always match the values.
  m_loading = true;
  m_ui->chkAutoOdds_0->setChecked(v.autoOdds);
  m_ui->chkAutoOdds_1->setChecked(v.autoSeiseki);
  m_ui->chkAutoTyokuzen->setChecked(v.autoTyokuzen);
  m_ui->chkPrepare->setChecked(v.timePrepare);
  m_ui->chkBackup->setChecked(v.dataBackup);
  m_ui->chkRVFavoGetAfter->setChecked(v.favoGetAfter);
  m_ui->chkUpdate->setChecked(v.autoUpdate);
  chkAutoOdds_Click(0);
  chkAutoOdds_Click(1);
  chkAutoTyokuzen_Click();
  // chkPrepare_Click is not called here, because with m_loading raised it would only return.
  chkBackup_Click();
  const QList<QRadioButton*> kinds{m_ui->optPat_0, m_ui->optPat_1, m_ui->optPat_2, m_ui->optPat_3};
  // A kind outside 0-3 ticks no button and leaves the group as it was.
  if (v.patKind >= 0 && v.patKind < kinds.size()) kinds[v.patKind]->setChecked(true);
  m_loading = false;
}

OptionsValues frmRVMOpt::values() const {
  OptionsValues v;
  v.dbFolder = m_ui->txtOptFolder_0->text();
  v.dataFolder = m_ui->txtOptFolder_1->text();
  v.accessSourceDir = m_ui->txtAccessSourceDir->text();
  v.vozaUserId = m_ui->txtOptVOZA_0->text();
  v.vozaPassword = m_ui->txtOptVOZA_1->text();
  v.patId = m_ui->txtOptPAT_0->text();
  v.patPassword = m_ui->txtOptPAT_1->text();
  v.pArs = m_ui->txtOptPAT_2->text();
  v.inetId = m_ui->txtOptPAT_3->text();
  const QList<QRadioButton*> kinds{m_ui->optPat_0, m_ui->optPat_1, m_ui->optPat_2, m_ui->optPat_3};
  // With no button ticked the kind stays -1; with several ticked, the highest index wins.
  v.patKind = -1;
  for (int i = 0; i < kinds.size(); ++i)
    if (kinds[i]->isChecked()) v.patKind = i;
  // The numbers come from the label captions, which the spins keep up to date.
  v.ipatTimeout = m_ui->lblTimeout->text();
  v.autoOdds = m_ui->chkAutoOdds_0->isChecked();
  v.oddsInterval = m_ui->lblOddsInterval_0->text();
  v.autoSeiseki = m_ui->chkAutoOdds_1->isChecked();
  v.seisekiInterval = m_ui->lblOddsInterval_1->text();
  v.autoTyokuzen = m_ui->chkAutoTyokuzen->isChecked();
  v.tyokuzenInterval = m_ui->lblTyokuzenInterval->text();
  v.timePrepare = m_ui->chkPrepare->isChecked();
  v.dataBackup = m_ui->chkBackup->isChecked();
  v.sedai = m_ui->lblBackup->text();
  v.favoGetAfter = m_ui->chkRVFavoGetAfter->isChecked();
  v.autoUpdate = m_ui->chkUpdate->isChecked();
  v.loginId = m_ui->txtOptTARN_0->text();
  v.makerPassword = m_ui->txtOptTARN_1->text();
  return v;
}

void frmRVMOpt::showTab(int index) { m_ui->tabOption->setCurrentIndex(index); }

void frmRVMOpt::setIntervalEnabled(QSpinBox* spin, QLabel* label, bool enabled) {
  spin->setEnabled(enabled);
  // The label keeps its own colours: normal, the window background with
  // button text; disabled, the button face with grey text.
  QPalette p = label->palette();
  const QPalette app = QGuiApplication::palette();
  p.setColor(QPalette::Window, enabled ? app.color(QPalette::Base) : app.color(QPalette::Button));
  p.setColor(QPalette::WindowText, enabled ? app.color(QPalette::ButtonText) : QColor(Qt::gray));
  label->setPalette(p);
}

void frmRVMOpt::chkAutoOdds_Click(int index) {
  // Index 0 is the odds switch, which also enables the race-selection button; any other index is
  // treated as the results switch.
  const bool on = (index == 0 ? m_ui->chkAutoOdds_0 : m_ui->chkAutoOdds_1)->isChecked();
  if (index == 0) {
    setIntervalEnabled(m_ui->updOdds_0, m_ui->lblOddsInterval_0, on);
    m_ui->cmdSelRace_0->setEnabled(on);
  } else {
    setIntervalEnabled(m_ui->updOdds_1, m_ui->lblOddsInterval_1, on);
  }
}

void frmRVMOpt::chkAutoTyokuzen_Click() {
  setIntervalEnabled(m_ui->updTyokuzen, m_ui->lblTyokuzenInterval, m_ui->chkAutoTyokuzen->isChecked());
}

void frmRVMOpt::chkPrepare_Click() {
  // Only switching on asks the question; switching off, or any change during loading, passes
  // without one.
  if (m_loading || !m_ui->chkPrepare->isChecked()) return;
  const MsgAnswer answer = showMessage(
      QStringLiteral("起動時に、インターネットを使用してパソコンの時刻合わせを行います\n"
                     "設定を変更しても、よろしいですか？"),
      MsgIcon::Question, MsgButtons::YesNo, 0, kConfirmTitle);
  // No unticks the box, which fires toggled again; the box is then off, so the handler returns
  // without asking.
  if (answer == MsgAnswer::No) m_ui->chkPrepare->setChecked(false);
}

void frmRVMOpt::chkBackup_Click() {
  // Switching backup on shows the generation frame without asking, during loading as well.
  if (m_ui->chkBackup->isChecked()) {
    m_ui->fraBackup->setVisible(true);
    return;
  }
  if (m_loading) {
    m_ui->fraBackup->setVisible(false);
    return;
  }
  const MsgAnswer answer = showMessage(
      QStringLiteral("信頼性強化のためにバックアップを行うことをお奨めします。\n"
                     "バックアップファイルがあれば、貴重なデータが破損した時に復元が可能です。\n"
                     "設定を変更しても、よろしいですか？"),
      MsgIcon::Question, MsgButtons::YesNo, 0, kConfirmTitle);
  // No ticks the box again; the handler then runs once more, finds it ticked and shows the frame.
  if (answer == MsgAnswer::No)
    m_ui->chkBackup->setChecked(true);
  else
    m_ui->fraBackup->setVisible(false);
}

void frmRVMOpt::cmdOptFolder_Click(int index) {
  QLineEdit* text = index == 0 ? m_ui->txtOptFolder_0 : m_ui->txtOptFolder_1;
  const QString title = index == 0 ? QStringLiteral("データベースフォルダを指定して下さい。")
                                   : QStringLiteral("データ保存フォルダを指定して下さい。");
  QString folder = m_chooseFolder(this, title, text->text());
  if (folder.isEmpty()) return;
  // The same trailing "/" rule as for the Access folder.
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  text->setText(folder);
}

void frmRVMOpt::cmdSelRace_Click(int index) {
  if (index != 0) return;
  frmRVSelRace selection(this);
  selection.setFormCaption(QStringLiteral("オッズ取得レース選択"));
  selection.Form_Load();
  // In headless runs the selection is still loaded, but the modal dialog is not shown.
  if (appState().Headless) return;  // no one to answer a modal dialog
  selection.exec();
}

bool frmRVMOpt::apply() {
  // The flag is cleared first, so an apply that is refused or fails reports false.
  m_applied = false;
  const OptionsApplyOutcome outcome = applyOptions(values(), m_hooks);
  // Only the two folders are written back, since the plan may have trimmed them and added "/".
  m_ui->txtOptFolder_0->setText(outcome.shown.dbFolder);
  m_ui->txtOptFolder_1->setText(outcome.shown.dataFolder);
  m_applied = outcome.applied;
  // The program ends with the main window; nothing is left to edit.
  if (outcome.mainWindowClosed) accept();
  return m_applied;
}

void frmRVMOpt::cmdApply_Click() { apply(); }

void frmRVMOpt::cmdOK_Click() {
  // OK closes only after a complete apply; a refused or failed one keeps the dialog open so the
  // values can be corrected.
  if (apply()) accept();
}

// Cancel writes nothing, and anything already saved with Apply stays written.
void frmRVMOpt::cmdCancel_Click() { reject(); }

}  // namespace rv
