// The race card on demo data: cell texts, colours, emphasis and blocks in
// both views, the day lookups and the failures that leave the card alone.
#include "CardFixture.h"

#include "LogReader.h"
#include "jet/DateConvert.h"
#include "jet/Database.h"
#include "mainscreen/GridInteractions.h"
#include "mainscreen/RaceCardFill.h"
#include "settings/AppSettings.h"

#include <QFile>

#include <functional>

using namespace rv;

namespace {

class RaceCardTest : public cardtest::CardWorld {
 protected:
  // Turns a yyyymmdd day into the display text ViewData takes; the optional from dateFromYmd is
  // dereferenced unchecked, so the day must parse, though it need not have races ("20990101"
  // parses and finds none).
  FillResult fill(const QString& ymd, CardView view = CardView::RaceCard) {
    return model.ViewData(jet::displayText(*jet::dateFromYmd(ymd)), view);
  }
  QString text(int col, int row) const { return grid.cell(col, row).text; }
  // Each venue block spans three columns and its header sits on row 1 over the race text column:
  // block 1 is column 4, block 2 column 7, block 3 column 10.
  QString header(int block) const { return grid.cell(3 * block + 1, 1).text; }
  // Characters seven and eight of a race key are read as the race number, and one is added because
  // row 1 holds the headers: race 12 lands on row 13, and a key whose digits do not parse gives 0
  // and so row 1.
  int rowOf(const QString& key) const { return key.mid(6, 2).toInt() + 1; }
  // The entries the log holds under "ViewData".
  QVector<testenv::LogEntry> viewDataEntries() const {
    // Only entries from ViewData are kept, so entries from other sources cannot change the counts
    // the tests assert.
    QVector<testenv::LogEntry> out;
    for (const testenv::LogEntry& e : testenv::logEntries())
      if (e.source == "ViewData") out << e;
    return out;
  }

  // The grid and marker are declared before the fill so they exist when it is built with
  // references to them; members are initialised in declaration order.
  CardGrid grid;
  SelectionMarker marker;
  RaceCardFill model{grid, marker};
};

TEST_F(RaceCardTest, DateListHoldsBothTablesNewestFirst) {
  // A list that cannot be read becomes an empty one here, so the size assertion below reports it.
  const QStringList days = RaceCardFill::SetCombo().value_or(QStringList());
  // The demo data holds days in both the current and the past table, so at least two entries are
  // expected.
  ASSERT_GE(days.size(), 2);
  EXPECT_EQ(days.first(), jet::displayText(*jet::dateFromYmd(currentDay())));
  EXPECT_TRUE(days.contains(jet::displayText(*jet::dateFromYmd(pastDay()))));
  QStringList sorted = days;
  // Sorting the display texts in descending order and comparing checks the newest-first order as
  // plain string order.
  std::sort(sorted.begin(), sorted.end(), std::greater<>());
  EXPECT_EQ(days, sorted);
}

TEST(RaceDayEntryText, TheListShowsTheWeekdayOfADay) {
  const std::pair<RaceDayEntry, QString> cases[] = {
      {{"2026/12/13", QDate(2026, 12, 13)}, "2026/12/13 (日)"},
      {{"2024/05/13", QDate(2024, 5, 13)}, "2024/05/13 (月)"},
      {{"2024/05/18", QDate(2024, 5, 18)}, "2024/05/18 (土)"},
      {{"2024/13/01", QDate()}, "2024/13/01"},  // not a date: the text alone
  };
  // Only a valid date gains its weekday in parentheses; month 13 leaves the QDate invalid, so the
  // entry's own text is shown unchanged.
  for (const auto& [entry, shown] : cases) EXPECT_EQ(entry.listText(), shown);
}

TEST_F(RaceCardTest, DateListFailures) {
  // The working database cannot be opened: no list, the caller keeps its own.
  const QString rvMdb = settings().RvMdbPath;
  // The path is restored right after, so the second half can still open the database.
  settings().RvMdbPath = m_install + "/missing/RV.mdb";
  EXPECT_FALSE(RaceCardFill::SetCombo().has_value());
  settings().RvMdbPath = rvMdb;

  // The date query fails: an empty list and a log entry of the list's own.
  exec("DROP TABLE D番組データ");
  const std::optional<QStringList> days = RaceCardFill::SetCombo();
  ASSERT_TRUE(days.has_value());
  EXPECT_TRUE(days->isEmpty());
  EXPECT_TRUE(testenv::logContains("SetCombo", ""));
}

TEST_F(RaceCardTest, CellsOfTheRaceCardView) {
  const QString day = currentDay();
  // raceKey takes the day, the venue block and the race number; the three races of block 1 test
  // the check and memo tags, and those of block 2 test the watched count and a broken tag.
  const QString tagged = raceKey(day, 1, 1), plain = raceKey(day, 1, 2), none = raceKey(day, 1, 3);
  const QString ten = raceKey(day, 2, 1), nine = raceKey(day, 2, 2), broken = raceKey(day, 2, 3);
  exec("UPDATE T番組データ SET チェック = '注目', ユーザメモ = '%FC{0}%BC{65535}' WHERE レースキー = '" + tagged + "'");
  exec("UPDATE T番組データ SET チェック = ' 本命 ', ユーザメモ = '%AD{20260601}%ED{20260602}' WHERE レースキー = '" + plain + "'");
  exec("UPDATE T番組データ SET チェック = NULL, ユーザメモ = '%FC{0}' WHERE レースキー = '" + none + "'");
  exec("UPDATE T番組データ SET チェック = '穴', ユーザメモ = '%FC{12%BC{}' WHERE レースキー = '" + broken + "'");
  // Ten watched runners show as "*" in the count cell, nine as the digit itself.
  watchRunners(ten, 10);
  watchRunners(nine, 9);

  ASSERT_EQ(fill(day), FillResult::Filled);
  EXPECT_EQ(model.TablePrefix(), "T");
  EXPECT_EQ(model.CurrentDate(), day);
  EXPECT_EQ(model.checkPanelText(), kCheckPanelWatched);
  // One header row plus twelve race rows.
  EXPECT_EQ(grid.rowCount(), 13);

  struct Expect {
    QString key;
    int colInBlock;  // 0 count, 1 check
    QString text;
    quint32 fore, back;
    bool emphasis;
  };
  const Expect cases[] = {
      {tagged, 1, "注目", 0, 65535, true},             // black on yellow
      {plain, 1, "本命", 16777215, 255, true},          // no colour tags: white on red
      {none, 1, "", 0, 16777215, true},                 // no check: black on white
      {broken, 1, "穴", 16777215, 255, true},           // unclosed / empty tags: defaults
      {ten, 0, "*", 16777215, 65793, true},
      {nine, 0, "9", 16777215, 65793, true},
      {none, 0, "", 0, 16777215, false},                // no watched horse: as reset
  };
  for (const Expect& e : cases) {
    // The races of block 2 are ten, nine and broken; all others are in block 1. The count column
    // of block n is 3n-1 and its check column is 3n, so block 1 uses columns 2 and 3 and block 2
    // uses 5 and 6.
    const int block = e.key == ten || e.key == nine || e.key == broken ? 2 : 1;
    const CardCell& c = grid.cell(3 * block - 1 + e.colInBlock, rowOf(e.key));
    SCOPED_TRACE(e.key.toStdString() + " column " + std::to_string(e.colInBlock));
    EXPECT_EQ(c.text, e.text);
    EXPECT_EQ(c.fore, e.fore);
    EXPECT_EQ(c.back, e.back);
    EXPECT_EQ(c.emphasis, e.emphasis);
  }
  // The check cell of block 1 is centred in the race card view; the check view test below relies
  // on this alignment surviving a switch.
  EXPECT_EQ(grid.cell(3, rowOf(tagged)).align, CellAlign::Centre);
  EXPECT_EQ(text(1, 2), "1R");
  EXPECT_EQ(text(1, 13), "12R");
  // A venue header is its name after four spaces.
  EXPECT_EQ(header(1), "    " + GetVenueName(tagged));
  EXPECT_EQ(header(2), "    " + GetVenueName(ten));
}

TEST_F(RaceCardTest, RaceTextFromGradeNamesAndCondition) {
  const QString day = currentDay();
  // Races 11, 10, 9 and 8 of block 1 each test one way of building the race text.
  const QString k1 = raceKey(day, 1, 11), k2 = raceKey(day, 1, 10), k3 = raceKey(day, 1, 9),
                k4 = raceKey(day, 1, 8);
  // Condition A3 (未勝利, short 未勝), race kind 12 (３歳), turf 1 (芝).
  const QString common = ", 条件 = 'A3', 種別 = '12', 芝ダ障害コード = '1', 距離 = 1600 WHERE レースキー = '";
  // Grade 1 gives the "G1 " prefix, the short name is trimmed, and a race with a name takes the
  // short condition.
  exec("UPDATE T番組データ SET グレード = '1', レース名短縮 = ' テスト杯 ', レース名 = 'テスト杯長い名前'" + common + k1 + "'");
  // Grade 4 adds no prefix, and an empty short name falls back to the full name.
  exec("UPDATE T番組データ SET グレード = '4', レース名短縮 = '', レース名 = '長い名前Ｓ'" + common + k2 + "'");
  // With no name at all, the text is the race kind followed by the full condition.
  exec("UPDATE T番組データ SET グレード = NULL, レース名短縮 = NULL, レース名 = NULL" + common + k3 + "'");
  // Only the prefix and the long condition are checked here, because the race kind and course of
  // this race stay those of the demo data.
  exec("UPDATE T番組データ SET グレード = '3', レース名短縮 = NULL, レース名 = NULL, 条件 = '05' WHERE レースキー = '" + k4 + "'");
  ASSERT_EQ(fill(day), FillResult::Filled);
  EXPECT_EQ(text(4, rowOf(k1)), "G1 テスト杯 未勝 (芝1600)");
  EXPECT_EQ(text(4, rowOf(k2)), "長い名前Ｓ 未勝 (芝1600)");
  EXPECT_EQ(text(4, rowOf(k3)), "３歳 未勝利 (芝1600)");
  EXPECT_TRUE(text(4, rowOf(k4)).startsWith("G3 ")) << text(4, rowOf(k4)).toStdString();
  EXPECT_TRUE(text(4, rowOf(k4)).contains(" １勝クラス (")) << text(4, rowOf(k4)).toStdString();
}

TEST_F(RaceCardTest, RaceCellTipGivesPostTimeRunnersAndCourse) {
  const QString day = currentDay();
  const QString full = raceKey(day, 1, 5), bare = raceKey(day, 2, 5), odd = raceKey(day, 3, 5);
  const QString where = " WHERE レースキー = '";
  // A four-digit post time becomes "15:25", and the tip joins time, runners and surface with
  // distance after the trimmed race text.
  exec("UPDATE T番組データ SET 発走時間 = '1525', 頭数 = 16, 芝ダ障害コード = '1', 距離 = 1600" + where + full + "'");
  // No time, zero runners and no distance: the tip is the race text alone.
  exec("UPDATE T番組データ SET 発走時間 = NULL, 頭数 = 0, 距離 = NULL" + where + bare + "'");
  // A post time of another form is passed through as it stands, and a NULL runner count drops that
  // part of the tip.
  exec("UPDATE T番組データ SET 発走時間 = '9:5', 頭数 = NULL, 芝ダ障害コード = '2', 距離 = 1200" + where + odd + "'");
  ASSERT_EQ(fill(day), FillResult::Filled);
  const CardCell& a = grid.cell(4, rowOf(full));
  EXPECT_EQ(a.toolTip, a.text.trimmed() + "\n発走 15:25 / 16頭 / 芝1600m");
  const CardCell& b = grid.cell(7, rowOf(bare));
  EXPECT_EQ(b.toolTip, b.text.trimmed());
  const CardCell& c = grid.cell(10, rowOf(odd));
  // The course's surface is the one the race text shows: "(<surface>1200)".
  const QString surface = c.text.section('(', -1).chopped(5);
  EXPECT_EQ(c.toolTip, c.text.trimmed() + "\n発走 9:5 / " + surface + "1200m");
  EXPECT_EQ(grid.cell(3, rowOf(full)).toolTip, "");  // the check cell has no tip
}

TEST_F(RaceCardTest, HalfWidthShortCondition) {
  const QString day = currentDay(), key = raceKey(day, 1, 1);
  // A full-width short condition is shown with its letters in half width and its other characters
  // unchanged.
  exec("UPDATE C競走条件 SET 競走条件短縮 = 'ＯＰ特' WHERE 競走条件コード = 'A3'");
  exec("UPDATE T番組データ SET グレード = '', レース名短縮 = '春Ｓ', 条件 = 'A3', 芝ダ障害コード = '2', 距離 = 1200 WHERE レースキー = '" + key + "'");
  ASSERT_EQ(fill(day), FillResult::Filled);
  EXPECT_EQ(text(4, rowOf(key)), "春Ｓ OP特 (ダ1200)");
}

TEST_F(RaceCardTest, BlocksFollowTheMeetingSideOrTheOrderOfAppearance) {
  const QString day = currentDay();
  const QString first = raceKey(day, 1, 1), third = raceKey(day, 3, 1);
  // With meeting side 2 removed, the race card view keeps an empty block 2, while the check view
  // packs the remaining venues in the order they appear.
  exec("DELETE * FROM T番組データ WHERE 年月日 = '" + day + "' AND 開催区分 = '2'");
  exec("UPDATE T番組データ SET ユーザ短評 = '逃げ馬有利' WHERE レースキー = '" + third + "'");

  ASSERT_EQ(fill(day), FillResult::Filled);
  EXPECT_EQ(header(1), "    " + GetVenueName(first));
  EXPECT_EQ(header(2), "");
  EXPECT_EQ(header(3), "    " + GetVenueName(third));
  // Column 7, row 2 is race 1 of the emptied block 2.
  EXPECT_EQ(text(7, 2), "");

  ASSERT_EQ(fill(day, CardView::Checks), FillResult::Filled);
  EXPECT_EQ(header(1), "    " + GetVenueName(first));
  EXPECT_EQ(header(2), "    " + GetVenueName(third));
  EXPECT_EQ(header(3), "");
  // In the check view, block 2 now holds the third venue, and its text column shows the short
  // comment.
  EXPECT_EQ(text(7, rowOf(third)), "逃げ馬有利");
  // In the check view an unchecked race has no emphasis, and the fill sets
  // no alignment: a check cell the race card view centred stays centred.
  EXPECT_FALSE(grid.cell(6, rowOf(third)).emphasis);
  EXPECT_EQ(grid.cell(6, rowOf(third)).align, CellAlign::Default);
  EXPECT_EQ(grid.cell(3, rowOf(first)).align, CellAlign::Centre);
}

TEST_F(RaceCardTest, PastDayUsesThePastTables) {
  const QString day = pastDay();
  // An empty key means the past table has no such race, so the test stops there rather than
  // filling from a blank key.
  const QString key = raceKey(day, 1, 1, "D");
  ASSERT_FALSE(key.isEmpty());
  watchRunners(key, 2, "D");
  ASSERT_EQ(fill(day), FillResult::Filled);
  EXPECT_EQ(model.TablePrefix(), "D");
  // The count cell of block 1 shows the two runners watched in the past table.
  EXPECT_EQ(text(2, rowOf(key)), "2");
  EXPECT_EQ(model.checkPanelText(), kCheckPanelWatched);
}

TEST_F(RaceCardTest, RacesOutsideTheGridAreSkipped) {
  const QString day = currentDay();
  const QString odd = raceKey(day, 1, 5), high = raceKey(day, 2, 12);
  // Meeting side 4 has no block, so its race is left off the card.
  exec("UPDATE T番組データ SET 開催区分 = '4' WHERE レースキー = '" + odd + "'");
  // Race 12 renamed to race 13 would need row 14, past the grid's rows.
  exec("UPDATE T番組データ SET レースキー = '" + high.left(6) + "13' WHERE レースキー = '" + high + "'");
  ASSERT_EQ(fill(day), FillResult::Filled);
  EXPECT_EQ(text(4, 6), "");   // race 5 of block 1 gone
  EXPECT_EQ(text(7, 13), "");  // race 12 of block 2 moved to number 13: no row
  // Race 4 of block 1 is still there, so only the changed races disappear.
  EXPECT_NE(text(4, 5), "");
}

TEST_F(RaceCardTest, RacesWithBadKeysAreLeftOffWithOneEntry) {
  // The day keeps two races of one venue; the second gets a key that is not
  // of the race key's form (venue code 11), which once blanked the venue
  // header and took a row.
  const QString day = currentDay(), good = raceKey(day, 1, 1), bad = raceKey(day, 1, 2);
  // Every race of the day is deleted except the two kept, so row 3 (race 2) can only come from the
  // bad key.
  exec("DELETE * FROM T番組データ WHERE 年月日 = '" + day + "' AND レースキー <> '" + good + "' AND レースキー <> '" + bad + "'");
  // The first two characters become "11", a venue code that GetVenueName maps to an empty name, as
  // the lookup test shows.
  exec("UPDATE T番組データ SET レースキー = '11" + bad.mid(2) + "' WHERE レースキー = '" + bad + "'");
  testenv::clearLog();

  for (CardView view : {CardView::RaceCard, CardView::Checks}) {
    ASSERT_EQ(fill(day, view), FillResult::Filled);
    EXPECT_EQ(header(1), "    " + GetVenueName(good));
    if (view == CardView::RaceCard) EXPECT_NE(text(4, rowOf(good)), "");
    // Every column of row 3 stays empty in both views, the venue header included.
    for (int col = 2; col <= 10; ++col) EXPECT_EQ(text(col, 3), "") << col;
  }
  const QVector<testenv::LogEntry> told = viewDataEntries();
  // A single entry per fill, however many races are left off; it states their count.
  ASSERT_EQ(told.size(), 2);  // one per fill
  EXPECT_TRUE(told[0].text.contains(" 1 件")) << told[0].text.toStdString();
}

TEST_F(RaceCardTest, DayWithOnlyBadKeysShowsNoData) {
  const QString day = currentDay();
  // In Access SQL, & joins strings: the first character of every race key of the day becomes "x".
  exec("UPDATE T番組データ SET レースキー = 'x' & Mid(レースキー, 2) WHERE 年月日 = '" + day + "'");
  testenv::clearLog();
  // The race card view reports NoData with the message box, while the check view reports NoRows;
  // both leave zero rows.
  ASSERT_EQ(fill(day), FillResult::NoData);
  EXPECT_EQ(grid.rowCount(), 0);
  EXPECT_EQ(prompter.lastBox().text, "データ不整合発生");
  ASSERT_EQ(fill(day, CardView::Checks), FillResult::NoRows);
  EXPECT_EQ(grid.rowCount(), 0);
  EXPECT_EQ(viewDataEntries().size(), 2);
}

TEST_F(RaceCardTest, TabsAndLineBreaksStayInTheirCells) {
  const QString day = currentDay(), key = raceKey(day, 2, 3);
  // Tabs and line breaks in the short name, the check and the short comment each become one space.
  exec("UPDATE T番組データ SET グレード = '', レース名短縮 = 'A\tB', チェック = '本\r\n命', ユーザ短評 = '一行目\r\n二行目\t三' "
       "WHERE レースキー = '" + key + "'");
  for (CardView view : {CardView::RaceCard, CardView::Checks}) {
    ASSERT_EQ(fill(day, view), FillResult::Filled);
    const QStringList lines = cardText(grid).split('\n');
    // The card text joins ten columns per row with tabs, so a row has nine tabs, and the break
    // after the thirteenth row leaves an empty fourteenth piece.
    ASSERT_EQ(lines.size(), 14);  // 13 rows, each ended by a line break
    for (int i = 0; i < 13; ++i) EXPECT_EQ(lines[i].count('\t'), 9) << i;
    // The lines start at row 1, hence the minus one; cell 5 is column 6, the check of block 2, and
    // cell 6 is its race text or short comment.
    const QStringList cells = lines[rowOf(key) - 1].split('\t');
    EXPECT_EQ(cells[5], "本  命");
    EXPECT_TRUE(cells[6].startsWith(view == CardView::RaceCard ? "A B " : "一行目  二行目 三")) << cells[6].toStdString();
  }
}

TEST_F(RaceCardTest, LongMemoIsQuotedShortInTheLog) {
  const QString day = currentDay(), key = raceKey(day, 1, 4);
  // The memo is 100008 characters long and starts with a colour tag that does not parse.
  const QString memo = "%FC{12x}" + QString(100000, 'm');
  exec("UPDATE T番組データ SET チェック = '穴', ユーザメモ = '" + memo + "' WHERE レースキー = '" + key + "'");
  testenv::clearLog();
  ASSERT_EQ(fill(day), FillResult::Filled);
  const QVector<testenv::LogEntry> told = viewDataEntries();
  ASSERT_EQ(told.size(), 1);
  // The entry quotes the memo's start and its full length, staying under 300 characters.
  EXPECT_LT(told[0].text.size(), 300);
  EXPECT_TRUE(told[0].text.contains("%FC{12x}mmm"));
  EXPECT_TRUE(told[0].text.contains(QString("…(%1 characters)").arg(memo.size()))) << told[0].text.toStdString();
}

TEST_F(RaceCardTest, MissingDayEmptiesTheCardAndAGoodDayRestoresIt) {
  // A day in neither table leaves zero rows and shows the message box; the good day afterwards
  // brings back all 13 rows.
  ASSERT_EQ(fill("20990101"), FillResult::NoData);
  EXPECT_EQ(grid.rowCount(), 0);
  EXPECT_EQ(prompter.lastBox().text, "データ不整合発生");

  ASSERT_EQ(fill(currentDay()), FillResult::Filled);
  EXPECT_EQ(grid.rowCount(), 13);
  EXPECT_EQ(text(1, 13), "12R");
}

TEST_F(RaceCardTest, UnparsableDayEmptiesTheCardAndIsLogged) {
  ASSERT_EQ(fill(currentDay()), FillResult::Filled);
  ASSERT_NE(text(4, 2), "");
  // A day that does not parse is reported as Failed: every cell is cleared, but the rows,
  // visibility and drawing stay, the last good day remains current, a log entry names the text,
  // and no box is shown.
  EXPECT_EQ(model.ViewData("2026/1x/01", CardView::RaceCard), FillResult::Failed);
  // The previous day's races are gone: every cell is empty, labels and
  // venue headers included.
  for (int row = 1; row <= CardGrid::kRows; ++row)
    for (int col = 1; col <= CardGrid::kColumns; ++col) EXPECT_EQ(text(col, row), "") << col << "," << row;
  EXPECT_EQ(grid.rowCount(), 13);
  EXPECT_TRUE(grid.visible());
  EXPECT_TRUE(grid.drawing());
  EXPECT_EQ(model.CurrentDate(), currentDay());
  EXPECT_TRUE(testenv::logContains("ViewData", "2026/1x/01"));
  EXPECT_TRUE(prompter.boxes().isEmpty());
}

TEST_F(RaceCardTest, DrawingIsSuspendedForTheFillAndResumedBeforeTheMessage) {
  // What the grid's drawing observer sees: the switch, the rows and the
  // boxes shown so far at that moment.
  QStringList seen;
  // Each switch of drawing records the switch, the rows and the boxes shown at that moment; zero
  // boxes at "on" proves drawing resumes before the message.
  grid.setDrawingObserver([&](bool on) {
    seen << QString("%1 rows %2 boxes %3").arg(on ? "on" : "off").arg(grid.rowCount()).arg(prompter.boxes().size());
  });
  const QString day = currentDay();
  const QString display = jet::displayText(*jet::dateFromYmd(day));
  struct Case {
    const char* name;
    QString setup;  // SQL run before the fill
    QString date;
    CardView view;
    FillResult result;
    QStringList seen;
    int boxes;
  };
  // The cases run in order on one grid, so each starts from the rows the one before it left: 13
  // after a fill or a failure, and 0 after NoData.
  const Case cases[] = {
      {"races", "", display, CardView::RaceCard, FillResult::Filled,
       {"off rows 13 boxes 0", "on rows 13 boxes 0"}, 0},
      {"unparsable day", "", "2026/1x/01", CardView::RaceCard, FillResult::Failed,
       {"off rows 13 boxes 0", "on rows 13 boxes 0"}, 0},
      {"day in neither table", "", "2099/01/01", CardView::RaceCard, FillResult::NoData,
       {"off rows 13 boxes 0", "on rows 0 boxes 0"}, 1},
      {"day in neither table, check view", "", "2099/01/01", CardView::Checks, FillResult::NoData,
       {"off rows 0 boxes 0", "on rows 0 boxes 0"}, 1},
      // Last: the code join drops every race of the day.
      {"race query empty", "UPDATE T番組データ SET 条件 = 'ZZ' WHERE 年月日 = '" + day + "'", display,
       CardView::RaceCard, FillResult::NoData, {"off rows 0 boxes 0", "on rows 0 boxes 0"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.setup.isEmpty()) exec(c.setup);
    seen.clear();
    prompter.clear();
    EXPECT_EQ(model.ViewData(c.date, c.view), c.result);
    EXPECT_EQ(seen, c.seen);
    EXPECT_EQ(prompter.boxes().size(), c.boxes);
    if (c.boxes) EXPECT_EQ(prompter.lastBox().text, "データ不整合発生");
  }
}

TEST_F(RaceCardTest, EveryFillTakesAllMarksOff) {
  // A marked race keeps none of its marks through a refill of any kind, so
  // its check cell is seen in its own colours.
  const QString day = currentDay(), key = raceKey(day, 1, 1);
  exec("UPDATE T番組データ SET チェック = '注目', ユーザメモ = '%FC{0}%BC{65535}' WHERE レースキー = '" + key + "'");
  // The marker is attached so that clicks mark cells in this grid.
  marker.attach(&grid);
  const std::pair<const char*, std::function<void()>> refills[] = {
      {"same day", [&] { fill(day); }},
      {"check view", [&] { fill(day, CardView::Checks); }},
      {"other day", [&] { fill(pastDay()); }},
      {"day without races", [&] { fill("20990101"); }},
      {"unparsable day", [&] { model.ViewData("xx", CardView::RaceCard); }},
  };
  for (const auto& [name, refill] : refills) {
    SCOPED_TRACE(name);
    ASSERT_EQ(fill(day), FillResult::Filled);
    // A click on the count cell, column 2, marks columns 2 to 4 of that race.
    sprDataClick(marker, grid, 2, rowOf(key));  // the count cell: the current cell ends on the race cell
    ASSERT_TRUE(grid.marked(2, rowOf(key)) && grid.marked(3, rowOf(key)) && grid.marked(4, rowOf(key)));
    refill();
    for (int row = 1; row <= CardGrid::kRows; ++row)
      for (int col = 1; col <= CardGrid::kColumns; ++col) EXPECT_FALSE(grid.marked(col, row)) << col << "," << row;
  }
  ASSERT_EQ(fill(day), FillResult::Filled);
  // After the last fill, the check cell shows the background from its own tag again, not the
  // marker's.
  EXPECT_EQ(grid.cell(3, rowOf(key)).back, 65535u);
}

TEST_F(RaceCardTest, UnknownVenueIsLoggedByTheKeyLookupItself) {
  jet::Error err;
  auto db = jet::Database::open(settings().RvMdbPath, err);
  ASSERT_FALSE(err);
  const QDate day = *jet::dateFromYmd(currentDay());
  const QString known = GetVenueName(raceKey(currentDay(), 1, 1));
  struct Case {
    QString venue;
    int race;
    bool logged;
  };
  // An apostrophe in the venue name and an empty name must both reach the lookup and be logged as
  // unknown venues.
  const Case cases[] = {
      {"存在しない場", 1, true}, {"O'Brien", 1, true}, {"", 1, true},
      {known, 13, false},  // a known venue without that race is no error
  };
  for (const Case& c : cases) {
    testenv::clearLog();
    // Each case gives an empty key; only an unknown venue is logged, naming the venue table.
    EXPECT_EQ(GetRaceKey(*db, day, c.venue, c.race), "") << c.venue.toStdString();
    const QVector<testenv::LogEntry> entries = testenv::logEntries();
    ASSERT_EQ(entries.size(), c.logged ? 1 : 0) << c.venue.toStdString();
    if (c.logged) {
      EXPECT_EQ(entries[0].source, "GetRaceKey");
      EXPECT_TRUE(entries[0].text.contains("C場")) << entries[0].text.toStdString();
    }
  }
  db->close();
}

TEST_F(RaceCardTest, LookupsOfVenueRaceKeyAndMeetingSide) {
  const std::pair<QString, QString> venues[] = {
      {"01261101", "札幌"}, {"05261101", "東京"}, {"10", "小倉"}, {"11261101", ""},
      {"", ""}, {"   ", ""}, {"1", ""}, {"00261101", ""}};
  // The first two characters are the venue code, so "10" alone is enough; unknown codes and short
  // or blank texts give an empty name.
  for (const auto& [text, name] : venues) EXPECT_EQ(GetVenueName(text), name) << text.toStdString();

  const QString day = currentDay();
  const QString e = raceKey(day, 1, 1), w = raceKey(day, 2, 1), l = raceKey(day, 3, 1);
  // Blocks 1 to 3 of the current day map to sides E, W and L.
  EXPECT_EQ(GetEWL(e), "E");
  EXPECT_EQ(GetEWL(w), "W");
  EXPECT_EQ(GetEWL(l), "L");
  EXPECT_EQ(GetEWL("99999999"), "");
  EXPECT_EQ(GetEWL(raceKey(pastDay(), 1, 1, "D")), "");  // only the current week

  jet::Error err;
  auto db = jet::Database::open(settings().RvMdbPath, err);
  ASSERT_FALSE(err);
  // The lookup turns a venue name, a day and a race number back into the key, for both the current
  // and the past table.
  EXPECT_EQ(GetRaceKey(*db, *jet::dateFromYmd(day), GetVenueName(w), 1), w);
  const QString past = raceKey(pastDay(), 2, 3, "D");
  EXPECT_EQ(GetRaceKey(*db, *jet::dateFromYmd(pastDay()), GetVenueName(past), 3), past);
  EXPECT_EQ(GetRaceKey(*db, *jet::dateFromYmd(day), "存在しない場", 1), "");
  EXPECT_EQ(GetRaceKey(*db, *jet::dateFromYmd(day), "O'Brien", 1), "");
}

}  // namespace
