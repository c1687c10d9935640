// Watched horses: the day's list and the full list, setting and clearing a
// mark, and the race card's count (the card's own query) following a mark.
#include "ServicesWorld.h"

#include "services/MainWindowHost.h"
#include "services/ui/SharedServices.h"
#include "services/ui/WatchedHorsesDialog.h"
#include "services/WatchedHorses.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

namespace servicestest {
namespace {

class Watched : public ServicesWorld {
 protected:
  void SetUp() override {
    ServicesWorld::SetUp();
    addRace({"T", "05261111", "20260614", "東京優駿", "日本ダービー", "1"});
    addRace({"D", "06251011", "20250405", "", "", "3"});
    addHorse("H1", "アルファ", "注目");
    addHorse("H2", "ブラボー");
    addHorse("H3", "チャーリー", "穴");
    addEntry({"T", "05261111", "01", "H1", "アルファ", 50, 50, 50});
    addEntry({"T", "05261111", "02", "H2", "ブラボー", 50, 50, 50});
    addEntry({"D", "06251011", "05", "H3", "チャーリー", 50, 50, 50});
  }

  // The shared services working for `host`, with the Derby's day as the
  // day the main window shows.
  static rv::SharedServices& servicesOnDerbyDay(RecordingHost& host) {
    rv::SharedServices& services = rv::sharedServices();
    services.setHost(&host);
    QString prefix = "T", day = "20260614";
    services.op7(prefix);
    services.op9(day);
    return services;
  }

  // The watched-horse count the race card shows for race `key`.
  int cardCount(const QString& prefix, const QString& key) {
    const QString p = prefix;
    return scalar(m_rv, "SELECT Count(" + p + "競走馬データ.レースキー) AS 注目馬数 FROM " + p +
                            "競走馬データ INNER JOIN T馬基本データ ON " + p +
                            "競走馬データ.血統登録番号 = T馬基本データ.血統登録番号 WHERE T馬基本データ.チェック <> '' "
                            "GROUP BY " + p + "競走馬データ.レースキー HAVING " + p + "競走馬データ.レースキー = '" +
                            key + "' ")
        .toInt();
  }
};

TEST_F(Watched, DayListHoldsTheWatchedRunnersOfThatDayOnly) {
  const rv::WatchedList today = rv::WatchedHorses::runningOn("T", "20260614");
  ASSERT_TRUE(today.ok);
  ASSERT_EQ(today.horses.size(), 1);
  EXPECT_EQ(today.horses[0].name, QStringLiteral("アルファ"));
  EXPECT_EQ(today.horses[0].venue, QStringLiteral("東京"));
  EXPECT_EQ(today.horses[0].raceNumber, 11);
  EXPECT_EQ(today.horses[0].horseNumber, QStringLiteral("01"));
  EXPECT_EQ(today.horses[0].raceName, QStringLiteral("東京優駿"));

  const rv::WatchedList past = rv::WatchedHorses::runningOn("D", "20250405");
  ASSERT_EQ(past.horses.size(), 1);
  EXPECT_EQ(past.horses[0].name, QStringLiteral("チャーリー"));
  // A race without a name reads as race kind and condition.
  EXPECT_EQ(past.horses[0].raceName, QStringLiteral("３歳 オープン"));

  const rv::WatchedList all = rv::WatchedHorses::all();
  ASSERT_EQ(all.horses.size(), 2);
  EXPECT_EQ(all.horses[0].mark, QStringLiteral("注目"));
  EXPECT_EQ(all.horses[1].mark, QStringLiteral("穴"));
}

TEST_F(Watched, ADayOrPrefixThatIsNotOneIsRefused) {
  struct Case {
    const char *prefix, *day;
  };
  for (const Case& c : {Case{"X", "20260614"}, Case{"T", "2026061"}, Case{"T", "20260614' OR ''='"},
                        Case{"T番組データ; --", "20260614"}}) {
    EXPECT_FALSE(rv::WatchedHorses::runningOn(c.prefix, c.day).ok) << c.prefix << " " << c.day;
  }
}

TEST_F(Watched, SettingAndClearingAMarkChangesTheCardCount) {
  EXPECT_EQ(cardCount("T", "05261111"), 1);
  ASSERT_TRUE(rv::WatchedHorses::setMark("H2", "◎"));
  EXPECT_EQ(cardCount("T", "05261111"), 2);
  EXPECT_EQ(scalar(m_this, "SELECT チェック FROM T馬基本データ WHERE 血統登録番号 = 'H2'").toString(),
            QStringLiteral("◎"));
  ASSERT_TRUE(rv::WatchedHorses::clearMark("H1"));
  ASSERT_TRUE(rv::WatchedHorses::clearMark("H2"));
  EXPECT_EQ(cardCount("T", "05261111"), 0);
  EXPECT_TRUE(scalar(m_this, "SELECT チェック FROM T馬基本データ WHERE 血統登録番号 = 'H1'").isNull());
}

TEST_F(Watched, BadMarksAndUnknownHorsesChangeNothing) {
  EXPECT_FALSE(rv::WatchedHorses::setMark("H2", "   "));
  EXPECT_FALSE(rv::WatchedHorses::setMark("H2", "五文字の印"));
  EXPECT_FALSE(rv::WatchedHorses::setMark("NOSUCH", "注目"));
  EXPECT_FALSE(rv::WatchedHorses::clearMark("H2' OR ''='"));
  EXPECT_TRUE(rv::WatchedHorses::setMark("H2", "it's"));  // a quote is a character of the mark
  EXPECT_EQ(cardCount("T", "05261111"), 2);
  EXPECT_EQ(rv::WatchedHorses::all().horses.size(), 3);
}

// The list window's set and clear buttons write the mark and have the main
// window refill its card at once.

TEST_F(Watched, ListWindowMarksFollowOnTheCard) {
  RecordingHost host;
  rv::SharedServices& services = servicesOnDerbyDay(host);
  int zero = 0;
  services.op5(zero);
  rv::WatchedHorsesDialog* list = services.watchedHorses(rv::WatchedHorsesDialog::Scope::Day);
  ASSERT_EQ(list->horses().size(), 1);
  list->findChild<QPushButton*>("cmdClearMark")->click();
  EXPECT_EQ(host.fills, 1);
  EXPECT_EQ(cardCount("T", "05261111"), 0);
  // The cleared horse stays listed, so the mark can be set again.
  ASSERT_EQ(list->horses().size(), 1);
  list->findChild<QPushButton*>("cmdSetMark")->click();
  EXPECT_EQ(host.fills, 2);
  EXPECT_EQ(cardCount("T", "05261111"), 1);
  services.op16();
  services.setHost(nullptr);
}

// A main window that comes forward on every refill, as the real one does.
struct FrontHost : public RecordingHost {
  QWidget* window = nullptr;
  void ViewData() override {
    RecordingHost::ViewData();
    window->raise();
    window->activateWindow();
  }
};

TEST_F(Watched, DayAndAllListsOpenSideBySideAndAMarkKeepsTheListInFront) {
  addHorse({"H4", "アルファ", "◎", "20210401", "2", "チチ"});  // a namesake of H1
  QWidget mainWindow;
  mainWindow.show();
  FrontHost host;
  host.window = &mainWindow;
  rv::SharedServices& services = servicesOnDerbyDay(host);
  int zero = 0;
  services.op5(zero);
  services.op6(zero);
  rv::WatchedHorsesDialog* today = services.watchedHorses(rv::WatchedHorsesDialog::Scope::Day);
  rv::WatchedHorsesDialog* all = services.watchedHorses(rv::WatchedHorsesDialog::Scope::All);
  ASSERT_NE(today, all);
  EXPECT_TRUE(today->isVisible());
  EXPECT_TRUE(all->isVisible());
  EXPECT_EQ(today->horses().size(), 1);
  // The second window opens beside the first, not on top of it (or, on a
  // screen too narrow for both, a step away).
  EXPECT_NE(all->pos(), today->pos());
  if (today->screen()->availableGeometry().width() >= today->width() + all->width() + 8)
    EXPECT_FALSE(all->frameGeometry().intersects(today->frameGeometry()));
  // Namesakes in the list of all horses show their birth years.
  ASSERT_EQ(all->horses().size(), 3);
  EXPECT_EQ(all->horses()[0].name, all->horses()[1].name);
  EXPECT_EQ(all->horses()[0].birthYear, QString());
  EXPECT_EQ(all->horses()[1].birthYear, QStringLiteral("2021"));

  all->findChild<QPushButton*>("cmdSetMark")->click();
  EXPECT_EQ(host.fills, 1);
  EXPECT_EQ(QApplication::activeWindow(), all);
  services.op16();
  services.setHost(nullptr);
}

TEST_F(Watched, MarkButtonsWorkOnlyOnAListWithHorses) {
  RecordingHost host;
  rv::SharedServices& services = rv::sharedServices();
  services.setHost(&host);
  rv::WatchedHorsesDialog* list = services.watchedHorses(rv::WatchedHorsesDialog::Scope::Day);
  for (const auto& [day, horses] : {std::pair{"20260614", 1}, {"20240101", 0}, {"20260614", 1}}) {
    list->load(rv::WatchedHorsesDialog::Scope::Day, "T", day);
    ASSERT_EQ(list->horses().size(), horses) << day;
    for (const char* button : {"cmdSetMark", "cmdClearMark"})
      EXPECT_EQ(list->findChild<QPushButton*>(button)->isEnabled(), horses > 0) << day << " " << button;
  }
  list->findChild<QPushButton*>("cmdSetMark")->click();
  EXPECT_EQ(host.fills, 1);
  list->load(rv::WatchedHorsesDialog::Scope::Day, "T", "20240101");
  list->findChild<QPushButton*>("cmdSetMark")->click();  // disabled: nothing happens
  EXPECT_EQ(host.fills, 1);
  services.op16();
  services.setHost(nullptr);
}

}  // namespace
}  // namespace servicestest
