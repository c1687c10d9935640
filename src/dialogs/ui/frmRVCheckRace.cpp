// The race check dialog's widgets and events.
#include "dialogs/ui/frmRVCheckRace.h"

#include "platform/ui/WindowsColour.h"
#include "ui_frmRVCheckRace.h"

#include <QColorDialog>
#include <QLineEdit>
#include <QPushButton>

#include "platform/ui/DialogKeys.h"

namespace rv {

namespace {

// The procedure names under which the editor logs a failure to open a race and a failure to save
// one.
const QString kOpenProcedure = QStringLiteral("mnuEditCheck_Click");
const QString kSaveProcedure = QStringLiteral("tlbMain_ButtonClick");
const QString kSaveFailedText = QStringLiteral("保存できませんでした。");

constexpr int kShortCommentColumnLength = 255;

// The default colour chooser; a test can replace it through setColourChooser.
QColor chooseWithDialog(const QColor& initial, QWidget* parent) { return QColorDialog::getColor(initial, parent); }

}  // namespace

frmRVCheckRace::frmRVCheckRace(QWidget* parent, const QString& workingDbPath)
    : QDialog(parent), m_ui(std::make_unique<Ui::frmRVCheckRace>()), m_editor(workingDbPath),
      m_chooser(chooseWithDialog) {
  m_ui->setupUi(this);
  setCursor(Qt::ArrowCursor);
  // The short comment's column holds 255 characters: a longer text could not
  // be saved, so the box takes no more.
  m_ui->txtUser->setMaxLength(kShortCommentColumnLength);
  // The box takes its starting colours at once, so it is already coloured before openRace runs.
  m_colours = checkRaceFormLoadColours();
  showColours();
  // The check mark is what a user comes to set.
  m_ui->cmbCheck->setFocus();

  connect(m_ui->tlbSave, &QPushButton::clicked, this, [this] { tlbMain_ButtonClick(QStringLiteral("tlbSave")); });
  connect(m_ui->tlbQuit, &QPushButton::clicked, this, [this] { tlbMain_ButtonClick(QStringLiteral("tlbQuit")); });
  connect(m_ui->cmdForeColor, &QPushButton::clicked, this, &frmRVCheckRace::cmdForeColor_Click);
  connect(m_ui->cmdBackColor, &QPushButton::clicked, this, &frmRVCheckRace::cmdBackColor_Click);
  keepOnlyDefaultButton(*this, m_ui->tlbSave);
}

frmRVCheckRace::~frmRVCheckRace() = default;

CheckRaceLoad frmRVCheckRace::openRace(const QString& tablePrefix, const QString& raceKey) {
  QStringList marks;
  // If the mark list cannot be read, the dialog is left unchanged.
  if (!m_editor.readCheckMarks(marks, kOpenProcedure)) return CheckRaceLoad::Failed;
  m_ui->cmbCheck->clear();
  m_ui->cmbCheck->addItems(marks);
  m_ui->lblRaceKey->setText(raceKey);
  // The table prefix is kept so that the save writes to the same tables.
  m_flgTD = tablePrefix;

  CheckRaceEntry entry;
  // The entry is seeded with the current colours, so a race without a check mark keeps them.
  entry.colours = m_colours;
  const CheckRaceLoad loaded = m_editor.readRace(tablePrefix, raceKey, entry, kOpenProcedure);
  // Any other result returns here with only the mark list, race key and prefix already set.
  if (loaded != CheckRaceLoad::Loaded) return loaded;
  // The selection is cleared so that setEditText shows the race's own mark instead of a list item.
  m_ui->cmbCheck->setCurrentIndex(-1);
  m_ui->cmbCheck->setEditText(entry.check);
  m_ui->txtUser->setText(entry.shortComment);
  m_ui->txtUserMemo->setPlainText(entry.memoText);
  m_ui->lblAddDate->setText(entry.addDate);
  m_ui->lblEditDate->setText(entry.editDate);
  m_colours = entry.colours;
  showColours();
  return CheckRaceLoad::Loaded;
}

CheckRaceEntry frmRVCheckRace::entry() const {
  CheckRaceEntry e;
  // currentText of the editable box is the mark as typed, which need not be one of the listed
  // marks.
  e.check = m_ui->cmbCheck->currentText();
  e.shortComment = m_ui->txtUser->text();
  e.memoText = m_ui->txtUserMemo->toPlainText();
  e.colours = m_colours;
  e.addDate = m_ui->lblAddDate->text();
  e.editDate = m_ui->lblEditDate->text();
  return e;
}

void frmRVCheckRace::tlbMain_ButtonClick(const QString& key) {
  if (key == QLatin1String("tlbQuit")) {
    reject();
    return;
  }
  if (key != QLatin1String("tlbSave")) return;
  m_ui->stbStatus->clearMessage();
  bool changed = false;
  // The race key is read back from the label that openRace filled.
  switch (m_editor.save(m_flgTD, m_ui->lblRaceKey->text(), entry(), changed, kSaveProcedure)) {
    case CheckRaceSave::Saved:
      accept();
      break;
    case CheckRaceSave::MarkTooLong:
      // The dialog stays open with the focus on the mark so that it can be shortened.
      m_ui->cmbCheck->setFocus();
      break;
    case CheckRaceSave::Failed:
      // The entry stays as typed so that nothing of it is lost.
      m_ui->stbStatus->showMessage(kSaveFailedText);
      break;
  }
}

void frmRVCheckRace::cmdForeColor_Click() {
  // A cancelled chooser gives back the colour it started with.
  const QColor chosen = m_chooser(colourFromWindows(quint32(m_colours.fore)), this);
  // Only a valid colour replaces the fore colour; colours are kept as Windows colour values and
  // converted in both directions.
  if (chosen.isValid()) m_colours.fore = colourToWindows(chosen);
  // This is recorded for the rest of the run even when nothing was picked, so the next dialog
  // opens in these colours.
  checkRaceState().LastCheckForeColor = m_colours.fore;
  showColours();
}

void frmRVCheckRace::cmdBackColor_Click() {
  const QColor chosen = m_chooser(colourFromWindows(quint32(m_colours.back)), this);
  if (chosen.isValid()) m_colours.back = colourToWindows(chosen);
  checkRaceState().LastCheckBackColor = m_colours.back;
  showColours();
}

void frmRVCheckRace::showColours() {
  // The box's editing field shows the mark as the race card will.
  const QColor fore = colourFromWindows(quint32(m_colours.fore)), back = colourFromWindows(quint32(m_colours.back));
  // The colours are applied as #rrggbb names and only to the box's line edit, so the drop-down
  // list keeps its normal colours.
  m_ui->cmbCheck->lineEdit()->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background-color: %2; }")
                                                .arg(fore.name(), back.name()));
}

}  // namespace rv
