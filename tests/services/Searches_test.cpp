// Race-name and horse-name searches over the current and past race tables:
// literal matching of texts that mean something in SQL or in Jet patterns,
// width-blind matching, the empty search, and the fields and order of hits.
#include "ServicesWorld.h"

#include "services/HorseNameSearch.h"
#include "services/RaceNameSearch.h"
#include "services/SearchPattern.h"
#include "services/ui/HorseSearchDialog.h"
#include "services/ui/RaceSearchDialog.h"
#include "services/ui/SharedServices.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>

#include <QSet>

namespace servicestest {
namespace {

// Each of these thirteen races has a name or short name holding a SQL quote, a Jet pattern
// character (* ? # [ ]), a blank, or a width or case variant. Each search case therefore has a
// known set of hits. Six of the races go to the current ("T") table and seven to the past ("D")
// table.
class Searches : public ServicesWorld {
 protected:
  void SetUp() override {
    ServicesWorld::SetUp();
    // The last race has an empty name, short name and grade, so no typed text finds it. The
    // horse-run test uses it to show how a nameless race is labelled.
    const Race races[] = {
        {"T", "05261111", "20260614", "東京優駿", "日本ダービー", "1"},
        {"D", "06251011", "20250405", "ダービー卿チャレンジトロフィー", "ダービー卿ＣＴ", "3"},
        {"D", "06231011", "20230401", "ダービー卿チャレンジトロフィー", "ダービー卿ＣＴ", "3"},
        {"T", "06261201", "20260614", "アメリカジョッキークラブカップ", "ＡＪＣＣ", "2"},
        {"T", "05261102", "20260614", "O'Brien記念", "", ""},
        {"T", "05261103", "20260614", "100%記念", "", ""},
        {"T", "05261104", "20260614", "ラッキー*セブン賞", "", ""},
        {"T", "05261105", "20260614", "何?ステークス", "", ""},
        {"D", "08251106", "20250601", "[特別]ステークス", "", ""},
        {"D", "08251107", "20250601", "第#1賞", "", ""},
        {"D", "08251108", "20250601", "春 の 特別", "", ""},
        {"D", "08251109", "20250601", "大阪杯", "", ""},
        {"D", "08241101", "20240601", "", "", ""},
    };
    // addRace picks the file by prefix: "T" rows go to voza_this and "D" rows to voza_data.
    for (const Race& r : races) addRace(r);
  }

  // Runs the race-name search and records a non-fatal failure, naming the text, when the search
  // reports it did not succeed. The hits are reduced to a set of race keys, so the comparison
  // ignores hit order and repeated keys.
  QSet<QString> raceKeys(const QString& typed) {
    const rv::RaceSearchResult r = rv::RaceNameSearch::find(typed);
    EXPECT_TRUE(r.ok) << typed.toStdString();
    QSet<QString> keys;
    for (const rv::RaceHit& h : r.hits) keys << h.raceKey;
    return keys;
  }
};

using rv::RaceSearchResult;

// Each text must match only the names that contain it as typed. For example, "%" would match every
// name as a SQL LIKE wildcard, but it must find only 05261103 "100%記念". "*", "?", "#" and "[" are
// Jet LIKE pattern characters and must also be taken literally.
TEST_F(Searches, TextsFindWhatTheyLiterallySay) {
  struct Case {
    const char* typed;
    QSet<QString> keys;
  };
  // Matching ignores character width and letter case. Half-width "ﾀﾞｰﾋﾞｰ" finds 05261111 through
  // its short name 日本ダービー and both ダービー卿 races. Lower-case "ajcc" finds the full-width short name
  // ＡＪＣＣ. "記念" finds two races because both names contain it.
  const Case cases[] = {
      {"'", {"05261102"}},
      {"O'Brien", {"05261102"}},
      {"%", {"05261103"}},
      {"*", {"05261104"}},
      {"?", {"05261105"}},
      {"[", {"08251106"}},
      {"[特別]", {"08251106"}},
      {"#", {"08251107"}},
      {" ", {"08251108"}},
      {"　", {"08251108"}},  // a full-width blank finds the half-width one
      {"記念", {"05261102", "05261103"}},
      {"ﾀﾞｰﾋﾞｰ", {"05261111", "06251011", "06231011"}},  // half-width finds full-width
      {"ダービー", {"05261111", "06251011", "06231011"}},
      {"ajcc", {"06261201"}},
      {"ＡＪＣＣ", {"06261201"}},
      {"'; DELETE * FROM T番組データ; --", {}},
      {"存在しない名前", {}},
  };
  // The typed UTF-8 literal is streamed with each failure so the failing case can be identified.
  for (const Case& c : cases)
    EXPECT_EQ(raceKeys(QString::fromUtf8(c.typed)), c.keys) << c.typed;
  // The current race table still holds all six of its rows after the DELETE-looking text was
  // searched. This shows the text was used only as a value and never run as SQL.
  EXPECT_EQ(scalar(m_this, "SELECT Count(*) FROM T番組データ").toInt(), 6);
}

// An empty text returns no hits and kEmptySearchMessage from both searches. A non-empty text that
// matches nothing gets kNothingFoundMessage instead, so a user can tell the two cases apart.
TEST_F(Searches, EmptyTextListsNothingAndSaysSo) {
  const RaceSearchResult races = rv::RaceNameSearch::find(QString());
  EXPECT_TRUE(races.hits.isEmpty());
  EXPECT_EQ(races.message, rv::kEmptySearchMessage);
  const rv::HorseSearchResult horses = rv::HorseNameSearch::find(QString());
  EXPECT_TRUE(horses.hits.isEmpty());
  EXPECT_EQ(horses.message, rv::kEmptySearchMessage);
  EXPECT_EQ(rv::RaceNameSearch::find(QStringLiteral("存在しない")).message, rv::kNothingFoundMessage);
}

// Hits come back newest first: 20260614, then 20250405, then 20230401. The expected venues agree
// with C場's rows for each key's first two digits (05 東京, 06 中山). The number 11 agrees with each
// key's last two digits. Grade codes "1" and "3" read as G1 and G3. tablePrefix tells which table
// the hit came from.
TEST_F(Searches, RaceHitsNewestFirstWithDayVenueNumberNameAndGrade) {
  const RaceSearchResult r = rv::RaceNameSearch::find(QStringLiteral("ダービー"));
  ASSERT_EQ(r.hits.size(), 3);
  struct Expected {
    const char *key, *date, *venue;
    int number;
    const char *name, *grade, *prefix;
  };
  const Expected expected[] = {
      {"05261111", "20260614", "東京", 11, "東京優駿", "G1", "T"},
      {"06251011", "20250405", "中山", 11, "ダービー卿チャレンジトロフィー", "G3", "D"},
      {"06231011", "20230401", "中山", 11, "ダービー卿チャレンジトロフィー", "G3", "D"},
  };
  for (int i = 0; i < 3; ++i) {
    const rv::RaceHit& h = r.hits[i];
    EXPECT_EQ(h.raceKey, QString::fromUtf8(expected[i].key));
    EXPECT_EQ(h.date, QString::fromUtf8(expected[i].date));
    EXPECT_EQ(h.venue, QString::fromUtf8(expected[i].venue));
    EXPECT_EQ(h.raceNumber, expected[i].number);
    EXPECT_EQ(h.name, QString::fromUtf8(expected[i].name));
    EXPECT_EQ(h.gradeText(), QString::fromUtf8(expected[i].grade));
    EXPECT_EQ(h.tablePrefix, QString::fromUtf8(expected[i].prefix));
  }
}

// The half-width text "ﾃﾞｨｰﾌﾟ" finds both ディープ horses and not キタサンブラック. A mark stored as NULL
// comes back as an empty QString.
TEST_F(Searches, HorseNameFindsHorsesAndTheirRunsInBothTables) {
  addHorse("2019A001", "ディープインパクト", "注目");
  addHorse("2019A002", "ディープスカイ");
  addHorse("2019A003", "キタサンブラック");
  addHorse("2019A004", "O'Hara*[1]");
  // The same horse runs three times: once in the current table and twice in the past table. The
  // expected run order is newest date first, which here also puts the current-table run first.
  addEntry({"T", "05261111", "03", "2019A001", "ディープインパクト", 60, 50, 55});
  addEntry({"D", "06251011", "07", "2019A001", "ディープインパクト", 58, 49, 53});
  addEntry({"D", "08241101", "02", "2019A001", "ディープインパクト", 57, 48, 52});

  const rv::HorseSearchResult r = rv::HorseNameSearch::find(QStringLiteral("ﾃﾞｨｰﾌﾟ"));
  ASSERT_EQ(r.hits.size(), 2);
  EXPECT_EQ(r.hits[0].name, QStringLiteral("ディープインパクト"));
  EXPECT_EQ(r.hits[0].mark, QStringLiteral("注目"));
  EXPECT_EQ(r.hits[1].name, QStringLiteral("ディープスカイ"));
  EXPECT_EQ(r.hits[1].mark, QString());
  // Each literal text, including the quote and the Jet pattern "*[1]", must find only the horse
  // whose name contains it.
  for (const char* literal : {"'", "*[1]", "O'Hara*[1]"}) {
    const rv::HorseSearchResult l = rv::HorseNameSearch::find(QString::fromUtf8(literal));
    ASSERT_EQ(l.hits.size(), 1) << literal;
    EXPECT_EQ(l.hits[0].horseId, QStringLiteral("2019A004"));
  }

  // runs() reports success through its ok out-parameter, separately from the list it returns.
  bool ok = false;
  const QVector<rv::HorseRun> runs = rv::HorseNameSearch::runs(QStringLiteral("2019A001"), ok);
  ASSERT_TRUE(ok);
  ASSERT_EQ(runs.size(), 3);
  EXPECT_EQ(runs[0].raceKey, QStringLiteral("05261111"));
  EXPECT_EQ(runs[0].tablePrefix, QStringLiteral("T"));
  EXPECT_EQ(runs[0].horseNumber, QStringLiteral("03"));
  EXPECT_EQ(runs[0].raceName, QStringLiteral("東京優駿"));
  EXPECT_EQ(runs[1].raceKey, QStringLiteral("06251011"));
  EXPECT_EQ(runs[1].date, QStringLiteral("20250405"));
  EXPECT_EQ(runs[1].venue, QStringLiteral("中山"));
  EXPECT_EQ(runs[1].tablePrefix, QStringLiteral("D"));
  // A race without a name reads as race kind and condition.
  EXPECT_EQ(runs[2].raceKey, QStringLiteral("08241101"));
  // Race 08241101 has no name. The expected label comes from C競走種別 code '12' (３歳) and C競走条件 code
  // 'A3' (オープン), which addRace writes into every race.
  EXPECT_EQ(runs[2].raceName, QStringLiteral("３歳 オープン"));
}

// The host knows only two of the three hit dates, so choosing the 2023 hit makes selectDate return
// false. op18 is called before raceSearch() is used to reach the dialog.
TEST_F(Searches, ChoosingARaceSelectsItsDayAndMarksIt) {
  RecordingHost host;
  host.knownDays = {"20260614", "20250405"};
  rv::SharedServices& services = rv::sharedServices();
  services.setHost(&host);
  int zero = 0;
  services.op18(zero);
  rv::RaceSearchDialog* dialog = services.raceSearch();
  dialog->findChild<QLineEdit*>("txtName")->setText(QStringLiteral("ﾀﾞｰﾋﾞｰ"));
  dialog->findChild<QPushButton*>("cmdFind")->click();
  ASSERT_EQ(dialog->results().hits().size(), 3);

  // Hit 1 is 06251011 on 20250405. The host records both the day it was asked to select and the
  // race it was asked to mark.
  dialog->choose(1);  // a past day
  EXPECT_EQ(host.selectedDays, QStringList({"20250405"}));
  EXPECT_EQ(host.markedRaces, QStringList({"06251011"}));

  // Hit 2 is 06231011 on 20230401. selectDate still records that day but returns false, so no race
  // is marked, and the dialog's message shows the date in yyyy/mm/dd form.
  dialog->choose(2);  // a day the date list does not hold: nothing is marked
  EXPECT_EQ(host.markedRaces.size(), 1);
  EXPECT_TRUE(dialog->message().contains(QStringLiteral("2023/04/01")));

  // Clearing the text and searching again must empty the list and show the empty-search message,
  // not keep the earlier hits.
  dialog->findChild<QLineEdit*>("txtName")->clear();
  dialog->findChild<QPushButton*>("cmdFind")->click();
  EXPECT_EQ(dialog->results().hits().size(), 0);
  EXPECT_EQ(dialog->message(), rv::kEmptySearchMessage);
  // op16 runs and setHost(nullptr) is called before the stack-allocated host goes out of scope.
  services.op16();
  services.setHost(nullptr);
}

// Three horses share one name. Sex code "1" reads as 牡, "2" as 牝, and "9" as nothing. The birth
// year is the first four digits of 生年月日. The horse with no birth date sorts first, and the others
// follow in birth-date order.
TEST_F(Searches, NamesakesAreToldApartByBirthYearSexAndSire) {
  addHorse({"2019A101", "サクラホープ", "", "20190402", "1", "ハヤテ"});
  addHorse({"2021A102", "サクラホープ", "注目", "20210315", "2", "ミカヅキ"});
  addHorse({"2020A103", "サクラホープ", "", "", "9", ""});  // nothing known about it

  const rv::HorseSearchResult r = rv::HorseNameSearch::find(QStringLiteral("ｻｸﾗﾎｰﾌﾟ"));
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.hits.size(), 3);
  struct Expected {
    const char *id, *year, *sex, *sire;
  };
  const Expected expected[] = {{"2020A103", "", "", ""},  // no birth date sorts first
                               {"2019A101", "2019", "牡", "ハヤテ"},
                               {"2021A102", "2021", "牝", "ミカヅキ"}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(r.hits[i].horseId, QString::fromUtf8(expected[i].id)) << i;
    EXPECT_EQ(r.hits[i].birthYear, QString::fromUtf8(expected[i].year)) << i;
    EXPECT_EQ(r.hits[i].sex, QString::fromUtf8(expected[i].sex)) << i;
    EXPECT_EQ(r.hits[i].sire, QString::fromUtf8(expected[i].sire)) << i;
  }

  // The window shows them beside the names.
  rv::HorseSearchDialog dialog;
  // Each row's cells are joined with '|' in column order: name, year, sex, sire, mark. The horse
  // with nothing known therefore gives four empty fields after its name.
  dialog.findChild<QLineEdit*>("txtName")->setText(QStringLiteral("サクラ"));
  dialog.search();
  auto* horses = dialog.findChild<QTableWidget*>("lstHorses");
  ASSERT_EQ(horses->rowCount(), 3);
  QStringList years, rows;
  for (int row = 0; row < 3; ++row) {
    QStringList cells;
    for (int c = 0; c < horses->columnCount(); ++c) cells << horses->item(row, c)->text();
    rows << cells.join(u'|');
  }
  EXPECT_EQ(rows, QStringList({"サクラホープ||||", "サクラホープ|2019|牡|ハヤテ|", "サクラホープ|2021|牝|ミカヅキ|注目"}));
}

// Each case pairs an expected finish text with a stored position and an irregularity code. "01"
// with code "0" reads as "1". "00" with "1" or "3" reads as the irregularity name alone. "07" with
// "5" reads as the position plus the name in parentheses. A race with no result row reads as
// empty.
TEST_F(Searches, RunsListTheFinishingPosition) {
  addHorse({"H1", "フィニッシャー", "", "20200401", "1", "チチ"});
  const Race more[] = {{"D", "05251201", "20250510", "Ａ特別", "", ""},
                       {"D", "05251202", "20250517", "Ｂ特別", "", ""},
                       {"D", "05251203", "20250524", "Ｃ特別", "", ""}};
  // Three more past races on consecutive weeks give H1 several dated runs. The cases are listed in
  // the newest-first order that runs() must return.
  for (const Race& race : more) addRace(race);
  struct Case {
    const char *prefix, *key, *position, *irregularity, *shown;
  };
  const Case cases[] = {
      {"T", "05261111", nullptr, nullptr, ""},  // not run yet: no result row
      {"D", "05251203", "01", "0", "1"},
      {"D", "05251202", "00", "1", "取消"},
      {"D", "05251201", "07", "5", "7(降着)"},
      {"D", "06251011", "00", "3", "中止"},
  };
  for (const Case& c : cases) {
    addEntry({c.prefix, c.key, "04", "H1", "フィニッシャー", 50, 50, 50});
    // A null position means no result row is written, as for the current race that has not been
    // run.
    if (c.position) addResult(c.prefix, c.key, "04", c.position, c.irregularity);
  }
  bool ok = false;
  const QVector<rv::HorseRun> runs = rv::HorseNameSearch::runs(QStringLiteral("H1"), ok);
  ASSERT_TRUE(ok);
  ASSERT_EQ(runs.size(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(runs[i].raceKey, QString::fromUtf8(cases[i].key)) << i;
    EXPECT_EQ(runs[i].finish, QString::fromUtf8(cases[i].shown)) << cases[i].key;
  }

  // The 着順 column is found by its header text, not by a fixed index. Row 3 is race 05251201, whose
  // finish carries the 降着 name.
  rv::HorseSearchDialog dialog;
  dialog.findChild<QLineEdit*>("txtName")->setText(QStringLiteral("フィニッシャー"));
  dialog.search();
  auto* list = dialog.findChild<QTableWidget*>("lstRuns");
  ASSERT_EQ(list->rowCount(), 5);
  int finishColumn = -1;
  for (int c = 0; c < list->columnCount(); ++c)
    if (list->horizontalHeaderItem(c)->text() == QStringLiteral("着順")) finishColumn = c;
  ASSERT_GE(finishColumn, 0);
  EXPECT_EQ(list->item(3, finishColumn)->text(), QStringLiteral("7(降着)"));
}

// A race found through its short name shows "name（short name）" with full-width parentheses. A race
// found only through its own name shows the name alone.
TEST_F(Searches, ARaceFoundThroughItsShortNameShowsThatName) {
  struct Case {
    const char *typed, *shown;
  };
  const Case cases[] = {
      {"ajcc", "アメリカジョッキークラブカップ（ＡＪＣＣ）"},
      {"ＡＪＣＣ", "アメリカジョッキークラブカップ（ＡＪＣＣ）"},
      {"ｱﾒﾘｶ", "アメリカジョッキークラブカップ"},  // found through the name itself
  };
  for (const Case& c : cases) {
    const RaceSearchResult r = rv::RaceNameSearch::find(QString::fromUtf8(c.typed));
    ASSERT_EQ(r.hits.size(), 1) << c.typed;
    EXPECT_EQ(rv::RaceHitsModel::cellText(r.hits[0], rv::RaceHitsModel::Name), QString::fromUtf8(c.shown))
        << c.typed;
  }
  // The short name of a race found by both names is not repeated.
  const RaceSearchResult derby = rv::RaceNameSearch::find(QStringLiteral("ダービー"));
  // 06251011's name and its short name ダービー卿ＣＴ both contain ダービー, so only the name is shown. 東京優駿
  // matches only through 日本ダービー, so it shows both.
  ASSERT_EQ(derby.hits.size(), 3);
  EXPECT_EQ(rv::RaceHitsModel::cellText(derby.hits[1], rv::RaceHitsModel::Name),
            QStringLiteral("ダービー卿チャレンジトロフィー"));
  EXPECT_EQ(rv::RaceHitsModel::cellText(derby.hits[0], rv::RaceHitsModel::Name),
            QStringLiteral("東京優駿（日本ダービー）"));
}

// The long name, mark and sire make the widest cells, and the 降着 finish adds a long run cell. The
// dialog is shown so that column widths, viewport size and scroll-bar visibility are laid out for
// real.
TEST_F(Searches, HorseListsFitTheirTextAtTheDefaultSizeAndMarkOnlyAChosenHorse) {
  addHorse({"2019A201", "ナガイナマエノウマ", "注目注目", "20190402", "3", "ナガイチチウマノナ"});
  addEntry({"D", "06251011", "18", "2019A201", "ナガイナマエノウマ", 50, 50, 50});
  // A result of position "18" with code "5" gives the run a finish text that carries the 降着 name.
  addResult("D", "06251011", "18", "18", "5");
  rv::HorseSearchDialog dialog;
  dialog.show();
  auto* setMark = dialog.findChild<QPushButton*>("cmdSetMark");
  auto* clearMark = dialog.findChild<QPushButton*>("cmdClearMark");
  // The mark buttons stay disabled until a horse is listed.
  EXPECT_FALSE(setMark->isEnabled());  // nothing listed yet
  EXPECT_FALSE(clearMark->isEnabled());
  auto* name = dialog.findChild<QLineEdit*>("txtName");
  name->setText(QStringLiteral("ナガイ"));
  dialog.search();
  ASSERT_EQ(dialog.horses().size(), 1);
  EXPECT_TRUE(setMark->isEnabled());
  EXPECT_TRUE(clearMark->isEnabled());
  // Every text is whole in its column; the lists need no sideways scrolling.
  for (const char* listName : {"lstHorses", "lstRuns"}) {
    auto* list = dialog.findChild<QTableView*>(listName);
    int total = 0;
    for (int c = 0; c < list->model()->columnCount(); ++c) {
      // The cast reaches the public QAbstractItemView declaration of sizeHintForColumn, which
      // QTableView redeclares as protected. The call still dispatches to the table's own override.
      EXPECT_LE(static_cast<QAbstractItemView*>(list)->sizeHintForColumn(c), list->columnWidth(c)) << listName << " column " << c;
      total += list->columnWidth(c);
    }
    EXPECT_LE(total, list->viewport()->width()) << listName;
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible()) << listName;
    // Rows are expected to be one font line plus four pixels high.
    EXPECT_EQ(list->verticalHeader()->defaultSectionSize(), list->fontMetrics().height() + 4) << listName;
  }
  // A search that lists no horse must disable both mark buttons again.
  name->setText(QStringLiteral("いない馬"));
  dialog.search();
  EXPECT_FALSE(setMark->isEnabled());
  EXPECT_FALSE(clearMark->isEnabled());
}

}  // namespace
}  // namespace servicestest
