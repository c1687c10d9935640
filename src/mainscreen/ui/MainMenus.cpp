// Builds the menu tree and the main toolbar from two tables.
#include "mainscreen/ui/MainMenus.h"

#include "settings/AppSettings.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace rv {

namespace {

// One line of the menu tree: depth 0 is a menu of the menu bar, a sub-menu
// is an entry followed by deeper entries, an entry without name and
// caption is a separator.
struct MenuLine {
  // Nesting level. A line's parent is the menu last opened one level up, so a line may be at most
  // one level deeper than the menu above it, and below 3, the size of the constructor's open-menu
  // array.
  int depth;
  // Object name of the entry or menu. The constructor treats a line with a null name as a
  // separator.
  const char* name;
  const char* caption;
  // Key sequence in QKeySequence text form, such as "Ctrl+C", or null for none.
  const char* shortcut;
};

// clang-format off
const MenuLine kMenuTree[] = {
  // depth name                 caption                                  shortcut
  {0, "mnuFile",          "ファイル(&F)",                          nullptr},
  {1, "mnuMapi",          "エラーログ送信(&E)",                    nullptr},
  {1, nullptr,            nullptr,                                 nullptr},
  {1, "mnuQuit",          "終了(&Q)",                              nullptr},
  {0, "mnuVOZA",          "VOZAデータ(&J)",                        nullptr},
  {1, "mnuPack",          "VOZAデータパック(&N)",                  nullptr},
  {1, "mnuCY",            "調教分析データ(&C)",                    nullptr},
  {1, "mnuTY",            "直前情報データ(&T)",                    nullptr},
  {1, "mnuHJ",            "払戻情報データ(&H)",                    nullptr},
  {1, "mnuSe",            "成績データ(&S)",                        nullptr},
  {1, "mnuSK",            "成績拡張データ(&K)",                    nullptr},
  {1, "mnuOv",            "基準オッズ３連単データ(&O)",            nullptr},
  {1, nullptr,            nullptr,                                 nullptr},
  {1, "mnuDEruz",         "DERuzの起動(&M)",                       nullptr},
  {0, "mnuIpat",          "IPAT(&I)",                              nullptr},
  {1, "mnuGetHJ",         "当日の払戻情報取得(&H)",                nullptr},
  {0, "mnuEdit",          "編集(&E)",                              nullptr},
  {1, "mnuClipCopy",      "一覧表をクリップボードにコピー(&C)",    "Ctrl+C"},
  {0, "mnuSearch",        "検索(&S)",                              nullptr},
  {1, "mnuTodayAna",      "今日の分析(&T)",                        nullptr},
  {1, "mnuCheckUmaToday", "今日の注目馬(&T)",                      nullptr},
  {1, "mnuCheckUmaAll",   "全ての注目馬を表示(&A)",                nullptr},
  {1, nullptr,            nullptr,                                 nullptr},
  {1, "mnuPassed",        "過去検索(&P)",                          nullptr},
  {2, "mnuRaceName",      "レース名検索(&R)",                      nullptr},
  {2, "mnuUmeName",       "馬名検索(&U)",                          nullptr},
  {1, "mnuFindMenu",      "検索メニュー(&F)",                      nullptr},
  {0, "mnuView",          "表示(&V)",                              nullptr},
  {1, "mnuClock",         "現在時刻(&C)",                          nullptr},
  {1, "mnuReplace",       "最新の情報に更新(&R)",                  "F5"},
  {1, "mnuDefault",       "標準の大きさ･位置に戻す(&D)",           nullptr},
  {0, "mnuTools",         "ツール(&T)",                            nullptr},
  {1, "mnuHensa",         "偏差値一括計算(&H)",                    nullptr},
  {1, "mnuHensaKako",     "偏差値一括計算（過去分）(&K)",          nullptr},
  {1, nullptr,            nullptr,                                 nullptr},
  {1, "mnuRVA",           "RVA起動(&X)",                           nullptr},
  {1, "mnuFavorites",     "本日のお気に入り起動",                  nullptr},
  {1, "mnuReFebo",        "「お気に入り」再計算",                  nullptr},
  {1, nullptr,            nullptr,                                 nullptr},
  {1, "mnuCompaction",    "D/B最適化(&C)",                         nullptr},
  {1, "mnuBackup",        "データバックアップ(&B)",                nullptr},
  {1, "mnuExitProcess",   "PAT制御を停止(&E)",                     nullptr},
  {1, nullptr,            nullptr,                                 nullptr},
  {1, "mnuKakeibo",       "馬券家計簿(&K)",                        nullptr},
  {1, nullptr,            nullptr,                                 nullptr},
  {1, "mnuAddin",         "アドイン管理(&A)",                      nullptr},
  {1, "mnuOption",        "オプション(&O)",                        nullptr},
  {0, "mnuHelp1",         "ヘルプ(&H)",                            nullptr},
  {1, "mnuHelp",          "トピックの検索(&H)",                    nullptr},
  {1, nullptr,            nullptr,                                 nullptr},
  {1, "mnuAbout",         "バージョン情報(&A)",                    nullptr},
};

// The main toolbar's buttons with a key, left to right; the drop-down
// button follows tlbTodayAna.
struct ToolLine {
  // Becomes the button action's object name. The constructor also matches "tlbQuit" and
  // "tlbCheckRace" by this text.
  const char* key;
  const char* caption;
  const char* tooltip;
  QStyle::StandardPixmap icon;
};

// Order matters: the search drop-down is inserted just before tlbQuit, so it lands between
// tlbTodayAna and tlbQuit.
const ToolLine kToolButtons[] = {
  {"tlbVOZA",      "データ取得", "VOZAデータを取得します",                          QStyle::SP_ArrowDown},
  {"tlbCheckRace", "注目レース", "番組表と注目レースの表示を切り替えます",          QStyle::SP_DialogApplyButton},
  {"tlbTodayAna",  "今日の分析", "今日のレースに関する分析を行います",              QStyle::SP_FileDialogInfoView},
  {"tlbQuit",      "終了",       "アイアン・ハーベスタ for VOZA を終了します",      QStyle::SP_DialogCloseButton},
};
// clang-format on

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

// Plain entry under `parent`. The object name lets MainMenus::action find it through the window's
// children.
QAction* addEntry(QMenu* parent, const MenuLine& line) {
  QAction* action = parent->addAction(text(line.caption));
  action->setObjectName(text(line.name));
  if (line.shortcut) action->setShortcut(QKeySequence(text(line.shortcut)));
  return action;
}

// The menu and its menuAction both carry the name. menu() finds the QMenu, while action() finds
// the entry that opens it. The window owns every menu, sub-menus included.
QMenu* addSubMenu(QWidget* owner, QMenu* parent, QMenuBar* bar, const MenuLine& line) {
  auto* menu = new QMenu(text(line.caption), owner);
  menu->setObjectName(text(line.name));
  menu->menuAction()->setObjectName(text(line.name));
  // A null parent means depth 0, so the menu goes onto the menu bar.
  if (parent)
    parent->addMenu(menu);
  else
    bar->addMenu(menu);
  return menu;
}

}  // namespace

MainMenus::MainMenus(QMainWindow& window) : m_window(window) {
  QMenuBar* bar = window.menuBar();
  constexpr int kMaxDepth = 3;
  // open[d] is the menu last opened at depth d; a line at depth d+1 is added to it. The array
  // starts empty, so the table must open a menu at each level before going deeper.
  QMenu* open[kMaxDepth] = {};
  const int count = static_cast<int>(std::size(kMenuTree));
  for (int i = 0; i < count; ++i) {
    const MenuLine& line = kMenuTree[i];
    QMenu* parent = line.depth > 0 ? open[line.depth - 1] : nullptr;
    // A line opens a sub-menu when the next line is deeper. "mnuPassed" (depth 1) followed by
    // "mnuRaceName" (depth 2) becomes a sub-menu of 検索(&S). "mnuFindMenu" returns to depth 1 and
    // becomes a plain entry again.
    const bool opensSubMenu = i + 1 < count && kMenuTree[i + 1].depth > line.depth;
    // A separator is added to its parent menu, so it can never be at depth 0.
    if (!line.name) {
      parent->addSeparator();
    } else if (line.depth == 0 || opensSubMenu) {
      open[line.depth] = addSubMenu(&window, parent, bar, line);
    } else {
      addEntry(parent, line);
    }
  }

  // Owned by the window but never put on the menu bar; the window shows it with popup(). Its one
  // entry goes through addEntry, which ignores the depth.
  m_raceMenu = new QMenu(QStringLiteral("レース名"), &window);
  m_raceMenu->setObjectName(QStringLiteral("mnuRace"));
  m_raceMenu->menuAction()->setObjectName(QStringLiteral("mnuRace"));
  addEntry(m_raceMenu, MenuLine{1, "mnuEditCheck", "「注目レース」データ入力(&E)", nullptr});

  // A fixed toolbar at the top with text under each icon.
  m_toolBar = new QToolBar(QStringLiteral("tlbMain"), &window);
  m_toolBar->setObjectName(QStringLiteral("tlbMain"));
  m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  m_toolBar->setMovable(false);
  window.addToolBar(Qt::TopToolBarArea, m_toolBar);
  QStyle* style = window.style();
  for (const ToolLine& line : kToolButtons) {
    const QString key = text(line.key);
    // Checked before tlbQuit's own button is added, which places the drop-down right in front of
    // it.
    if (key == QLatin1String("tlbQuit")) {
      m_searchButton = new QToolButton(m_toolBar);
      m_searchButton->setObjectName(searchButtonName());
      m_searchButton->setIcon(style->standardIcon(QStyle::SP_FileDialogContentsView));
      // The arrow part opens the two search entries. The button is a QToolButton, not an action,
      // so action() never finds it under searchButtonName(). Its entries are actions and can be
      // found by their names.
      m_searchButton->setPopupMode(QToolButton::MenuButtonPopup);
      m_searchButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
      auto* searchMenu = new QMenu(m_searchButton);
      searchMenu->addAction(QStringLiteral("レース名検索"))->setObjectName(QStringLiteral("bmnuRaceName"));
      searchMenu->addAction(QStringLiteral("馬名検索"))->setObjectName(QStringLiteral("bmnuUmaName"));
      m_searchButton->setMenu(searchMenu);
      m_toolBar->addWidget(m_searchButton);
    }
    QAction* button = m_toolBar->addAction(style->standardIcon(line.icon), text(line.caption));
    button->setObjectName(key);
    button->setToolTip(text(line.tooltip));
    // The only two-state button; its checked state is what the race-view switch reads.
    if (key == QLatin1String("tlbCheckRace")) button->setCheckable(true);
  }

  // Applied once at construction; later setting changes come through applyIpatSetting.
  applyIpatSetting(settings().Syurui);
}

// findChild searches all of the window's descendants, toolbar and button menus included. An empty
// name would match any action, hence the early null.
QAction* MainMenus::action(const QString& name) const {
  if (name.isEmpty()) return nullptr;
  return m_window.findChild<QAction*>(name);
}

// A sub-menu shares its name with its menuAction; the requested type decides which of the two
// comes back.
QMenu* MainMenus::menu(const QString& name) const {
  if (name.isEmpty()) return nullptr;
  return m_window.findChild<QMenu*>(name);
}

void MainMenus::applyIpatSetting(int syurui) {
  // A missing menu is skipped. Disabling the menuAction greys the bar entry, so none of its
  // entries can be reached.
  if (QMenu* ipat = menu(QStringLiteral("mnuIpat"))) ipat->menuAction()->setEnabled(syurui == 2);
}

}  // namespace rv
