// The add-in toolbar's buttons, pictures and drop-down menu.
#include "mainscreen/ui/AddinToolBar.h"

#include "platform/Prompter.h"
#include "settings/AppSettings.h"
#include "suite/AddinMenu.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>

namespace rv {

namespace {

// One fixed button: key, tool tip and the short sign its picture shows.
struct SubButton {
  const char* key;
  const char* toolTip;
  const char* sign;
  QColor colour;
};

const SubButton kButtons[] = {
    {"tlbDEruz", "DEruzを起動します", "DE", QColor(30, 90, 160)},
    {"tlbFavorites", "本日のお気に入りを起動（再計算）します", "★", QColor(200, 130, 0)},
    {"tlbRVA", "過去データ分析(RVA)を起動します", "RVA", QColor(0, 120, 70)},
    {"tlbKakei", "馬券家計簿を起動します", "¥", QColor(150, 40, 40)},
};

// A 24-pixel picture: a coloured tile with a short sign on it.
QIcon signPicture(const QString& sign, const QColor& colour) {
  QPixmap pm(24, 24);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawRoundedRect(QRectF(1, 1, 22, 22), 4, 4);
  p.setPen(Qt::white);
  QFont f = p.font();
  f.setBold(true);
  f.setPixelSize(sign.size() > 2 ? 8 : sign.size() > 1 ? 10 : 14);
  p.setFont(f);
  p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, sign);
  return QIcon(pm);
}

}  // namespace

AddinToolBar::AddinToolBar(QMainWindow& window, const CommandTable& table) : QObject(&window) {
  m_toolBar = new QToolBar(QStringLiteral("tlbSub"), &window);
  m_toolBar->setObjectName(QStringLiteral("tlbSub"));
  m_toolBar->setMovable(false);
  m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  m_toolBar->setIconSize(QSize(24, 24));
  window.addToolBar(Qt::TopToolBarArea, m_toolBar);

  const CommandTable* rows = &table;
  for (const SubButton& b : kButtons) {
    const QString key = QString::fromUtf8(b.key);
    QAction* button = m_toolBar->addAction(signPicture(QString::fromUtf8(b.sign), b.colour), QString());
    button->setObjectName(key);
    button->setToolTip(QString::fromUtf8(b.toolTip));
    connect(button, &QAction::triggered, this, [rows, key] { rows->run(key); });
  }

  m_addinButton = new QToolButton(m_toolBar);
  m_addinButton->setObjectName(QStringLiteral("tlbAddin"));
  m_addinButton->setToolTip(QStringLiteral("アドインを起動します。▼印を押してください"));
  m_addinButton->setIcon(signPicture(QStringLiteral("+"), QColor(90, 90, 90)));
  m_addinButton->setIconSize(QSize(24, 24));
  // The button's own part does nothing; the arrow opens the add-ins.
  m_addinButton->setPopupMode(QToolButton::MenuButtonPopup);
  m_addinMenu = new QMenu(m_addinButton);
  m_addinMenu->setObjectName(QStringLiteral("tlbAddinMenu"));
  m_addinButton->setMenu(m_addinMenu);
  m_toolBar->addWidget(m_addinButton);
}

void AddinToolBar::LoadAddinMenu() {
  m_addinMenu->clear();
  const std::optional<QVector<AddinMenuEntry>> entries = readAddinMenuEntries(settings().RvMdbPath);
  if (!entries) return;
  for (const AddinMenuEntry& entry : *entries) {
    // An "&" of a name is shown, not taken as an access key.
    QAction* item = m_addinMenu->addAction(QString(entry.name).replace(u'&', QStringLiteral("&&")));
    item->setObjectName(entry.key);
    // Its program is looked for again whenever the window is activated
    // (SuiteProgramControls).
    item->setProperty(kAddinProgramPath, entry.path);
    const QString key = entry.key;
    connect(item, &QAction::triggered, this, [key] { startAddin(settings().RvMdbPath, key); });
  }
  m_addinMenu->setToolTipsVisible(true);
  m_toolBar->update();
  prompter().processEvents();
}

}  // namespace rv
