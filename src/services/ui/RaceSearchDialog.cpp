// Race-name search window (see RaceSearchDialog.h).
#include "services/ui/RaceSearchDialog.h"

#include "services/MainWindowHost.h"
#include "services/ui/CompactList.h"

#include "platform/ui/DialogKeys.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace rv {

// The list is a view over m_model rather than a table widget, so search only replaces the model's
// hits and the view follows.
RaceSearchDialog::RaceSearchDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmRaceNameSearch"));
  setWindowTitle(QStringLiteral("レース名検索"));
  m_text = new QLineEdit(this);
  m_text->setObjectName(QStringLiteral("txtName"));
  m_text->setPlaceholderText(QStringLiteral("レース名の一部（全角・半角どちらでも）"));
  auto* find = new QPushButton(QStringLiteral("検索(&F)"), this);
  find->setObjectName(QStringLiteral("cmdFind"));
  find->setDefault(true);
  auto* show = new QPushButton(QStringLiteral("表示(&V)"), this);
  show->setObjectName(QStringLiteral("cmdShow"));
  m_list = new QTableView(this);
  m_list->setObjectName(QStringLiteral("lstResult"));
  m_list->setModel(&m_model);
  // The race-name column stretches; its fourteen-character sample is only its minimum width, and
  // the order of these columns must match the model's columns.
  const QVector<CompactColumn> columns = {{QStringLiteral("日付"), QStringLiteral("0000/00/00")},
                                          {QStringLiteral("場"), QStringLiteral("東京")},
                                          {QStringLiteral("R"), QStringLiteral("12R")},
                                          {QStringLiteral("レース名"), QString(14, QChar(0x30A2))},
                                          {QStringLiteral("グレード"), QStringLiteral("G1")}};
  // The stretching column is named by the model's own column constant, so it stays the name column
  // if the model's order changes.
  setUpCompactList(*m_list, columns, RaceHitsModel::Name);
  m_message = new QLabel(this);
  m_message->setObjectName(QStringLiteral("lblMessage"));

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("レース名"), this));
  top->addWidget(m_text, 1);
  top->addWidget(find);
  top->addWidget(show);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(m_list, 1);
  layout->addWidget(m_message);
  // The width is at least 600 and at least the layout's minimum plus 80.
  resize(qMax(minimumSizeHint().width() + 80, 600), 420);

  connect(find, &QPushButton::clicked, this, &RaceSearchDialog::search);
  connect(m_text, &QLineEdit::returnPressed, this, &RaceSearchDialog::search);
  connect(m_list, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { choose(i.row()); });
  // With no current row, Show does nothing.
  connect(show, &QPushButton::clicked, this, [this] {
    const QModelIndex current = m_list->currentIndex();
    if (current.isValid()) choose(current.row());
  });
  keepOnlyDefaultButton(*this, find);
}

void RaceSearchDialog::searchFor(const QString& text) {
  m_text->setText(text);
  search();
}

void RaceSearchDialog::search() {
  const RaceSearchResult result = RaceNameSearch::find(m_text->text());
  m_model.setHits(result.hits);
  m_message->setText(result.hits.isEmpty() ? result.message
                                           : QStringLiteral("%1件見つかりました").arg(result.hits.size()));
  // Selecting the first hit makes it current, so Show works right after a search.
  if (!result.hits.isEmpty()) m_list->selectRow(0);
}

void RaceSearchDialog::choose(int row) {
  // A stale or out-of-range row, or no host, does nothing.
  if (row < 0 || row >= m_model.hits().size() || !m_host) return;
  const RaceHit& hit = m_model.hits()[row];
  if (!m_host->selectDate(hit.date)) {
    // The day in the message is formatted by the model, the same way as in the list.
    m_message->setText(QStringLiteral("%1 は日付リストにありません").arg(RaceHitsModel::cellText(hit, RaceHitsModel::Day)));
    return;
  }
  if (!m_host->markRace(hit.raceKey))
    m_message->setText(QStringLiteral("このレースは番組表に表示されていません"));
}

QString RaceSearchDialog::message() const { return m_message->text(); }

}  // namespace rv
