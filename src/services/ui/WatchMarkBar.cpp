// Watch-mark controls of the horse lists (see WatchMarkBar.h).
#include "services/ui/WatchMarkBar.h"

#include "jet/TextConvert.h"
#include "platform/Prompter.h"
#include "platform/ui/WindowHelpers.h"
#include "services/MainWindowHost.h"
#include "services/WatchedHorses.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace rv {

WatchMarkBar::WatchMarkBar(QWidget* parent) : QWidget(parent) {
  // The box starts with the default mark and takes no more characters than a stored mark may have.
  m_mark = new QLineEdit(kDefaultWatchMark, this);
  m_mark->setObjectName(QStringLiteral("txtMark"));
  m_mark->setMaxLength(kMaxWatchMarkLength);
  m_mark->setMaximumWidth(80);
  auto* set = m_set = new QPushButton(QStringLiteral("注目馬に設定(&S)"), this);
  set->setObjectName(QStringLiteral("cmdSetMark"));
  auto* clear = m_clear = new QPushButton(QStringLiteral("注目馬を解除(&C)"), this);
  clear->setObjectName(QStringLiteral("cmdClearMark"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel(QStringLiteral("印"), this));
  layout->addWidget(m_mark);
  layout->addWidget(set);
  layout->addWidget(clear);
  layout->addStretch(1);
  connect(set, &QPushButton::clicked, this, [this] { Q_EMIT markRequested(true); });
  connect(clear, &QPushButton::clicked, this, [this] { Q_EMIT markRequested(false); });
  // The buttons stay disabled until the owning list reports a chosen horse.
  setHorseChosen(false);  // the lists start empty
}

void WatchMarkBar::setHorseChosen(bool chosen) {
  m_set->setEnabled(chosen);
  m_clear->setEnabled(chosen);
}

QString WatchMarkBar::apply(const QString& horseId, bool set, bool& ok) {
  // The mark is trimmed first, so a mark of spaces only counts as empty. A clear never reads the
  // box.
  const QString mark = jet::trim(m_mark->text());
  if (set && mark.isEmpty()) {
    showMessage(QStringLiteral("印を１～４文字で入力して下さい"), MsgIcon::Error);
    ok = false;
    return QString();
  }
  ok = set ? WatchedHorses::setMark(horseId, mark) : WatchedHorses::clearMark(horseId);
  if (!ok) {
    showMessage(QStringLiteral("注目馬の印を書き込めませんでした"), MsgIcon::Error);
    return QString();
  }
  // The card is refilled only after a successful write; without a host the mark is still stored
  // but the card does not follow it.
  if (m_host) {
    m_host->ViewData();
    // The refill raises the main window; the user goes on working here.
    ForceForeground(window());
  }
  // A clear returns an empty string, so callers can write the result straight into their mark
  // cells.
  return set ? mark : QString();
}

}  // namespace rv
