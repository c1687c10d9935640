/*
 * Shows one mode's race ticks in a table backed by RaceSelectionModel and writes them back through
 * the race-selection store. The constructor sets up the grid and routes header and corner clicks
 * to sprSelRace_ButtonClicked as 1-based grid coordinates. Form_Load must run after the caption is
 * set: it derives the mode from the caption, loads that mode's cells and sizes the grid. Apply and
 * OK save the model's cells; OK closes only after a successful save.
 */
#include "dialogs/ui/frmRVSelRace.h"

#include "ui_frmRVSelRace.h"

#include "dialogs/RaceSelectionModel.h"
#include "dialogs/ui/CenteredTickDelegate.h"
#include "dialogs/RaceSelectionStore.h"
#include "jet/JetError.h"
#include "platform/Log.h"
#include "platform/Prompter.h"
#include "settings/AppSettings.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QPushButton>

#include "platform/ui/DialogKeys.h"

namespace rv {

frmRVSelRace::frmRVSelRace(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::frmRVSelRace>()), m_model(new RaceSelectionModel(this)) {
  m_ui->setupUi(this);
  QTableView* grid = m_ui->sprSelRace;
  grid->setModel(m_model);
  grid->setItemDelegate(new CenteredTickDelegate(grid));
  grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Fixed rows one text line high plus 10 pixels, so the height sum in Form_Load stays exact.
  grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 10);
  grid->horizontalHeader()->setSectionsClickable(true);
  grid->verticalHeader()->setSectionsClickable(true);
  grid->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Header clicks change their block instead of selecting it.
  connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int section) { sprSelRace_ButtonClicked(section + 2, 1); });
  // Vertical header section s becomes grid (1, s + 2), which sprSelRace_ButtonClicked maps back to
  // clickRow(s); e.g. section 0 gives clickRow(0).
  connect(grid->verticalHeader(), &QHeaderView::sectionClicked, this,
          [this](int section) { sprSelRace_ButtonClicked(1, section + 2); });
  // The corner button selects everything by default; here it is the header
  // button of all 36 cells.
  if (auto* corner = grid->findChild<QAbstractButton*>()) {
    // Drops every connection of the corner's signals, so a click no longer runs the view's own
    // select-all.
    corner->disconnect();
    corner->setObjectName(QStringLiteral("sprSelRaceCorner"));
    corner->setToolTip(QStringLiteral("すべてのレースをまとめて切り替えます"));
    connect(corner, &QAbstractButton::clicked, this, [this] { sprSelRace_ButtonClicked(1, 1); });
  }
  connect(m_ui->cmdApply, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
  connect(m_ui->cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(m_ui->cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  keepOnlyDefaultButton(*this, m_ui->cmdOK);
}

frmRVSelRace::~frmRVSelRace() = default;

void frmRVSelRace::Form_Load() {
  setWindowTitle(m_caption);
  m_mode = raceSelectionMode(m_caption);
  // An unrecognised caption gives no mode: the grid stays unfilled, the write buttons are disabled
  // and cmdApply_Click also refuses.
  if (m_mode.isEmpty()) {
    logError(QStringLiteral("Form_Load"), jet::kInvalidProcedureCall,
             QStringLiteral("レース選択の種類が分かりません (") + m_caption + QLatin1Char(')'));
    m_ui->cmdApply->setEnabled(false);
    m_ui->cmdOK->setEnabled(false);
    return;
  }
  m_model->setCells(loadRaceSelection(m_mode));
  QTableView* grid = m_ui->sprSelRace;
  grid->setCurrentIndex(m_model->index(0, 0));
  // The whole grid shows without scrolling.
  int height = grid->horizontalHeader()->height() + 2 * grid->frameWidth();
  for (int r = 0; r < m_model->rowCount(); ++r) height += grid->rowHeight(r);
  grid->setMinimumHeight(height);
  // Room for the vertical header, three 110-pixel columns and both frame edges.
  grid->setMinimumWidth(grid->verticalHeader()->width() + 3 * 110 + 2 * grid->frameWidth());
}

// Example: (3, 1) is the third column's header, which calls clickColumn(1). Clicks with both
// coordinates above 1 do nothing.
void frmRVSelRace::sprSelRace_ButtonClicked(int column, int row) {
  if (column == 1 && row == 1)
    m_model->clickCorner();
  else if (column == 1)
    m_model->clickRow(row - 2);
  else if (row == 1)
    m_model->clickColumn(column - 2);
}

bool frmRVSelRace::cmdApply_Click() {
  if (m_mode.isEmpty()) return false;
  if (!saveRaceSelection(m_mode, m_model->cells())) {
    logError(QStringLiteral("cmdApply_Click"), jet::kPathFileAccess,
             QStringLiteral("レース選択を書き込めません (") + vozaIniPath() + QLatin1Char(')'));
    showMessage(QStringLiteral("設定ファイルに書き込めませんでした (") + vozaIniPath() + QLatin1Char(')'),
                MsgIcon::Error);
    return false;
  }
  return true;
}

void frmRVSelRace::cmdOK_Click() {
  // A failed write keeps the dialog open after its message is shown.
  if (!cmdApply_Click()) return;
  accept();
}

void frmRVSelRace::cmdCancel_Click() { reject(); }

}  // namespace rv
