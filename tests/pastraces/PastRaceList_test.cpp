// The past grade-race list read from the race tables: one row per racing
// day, per meeting side the race with the lowest grade code and, among
// equal codes, the highest race number, the cell texts and grade colours,
// the empty source, and a fill that fails half-way.
#include "PastRaceWorld.h"

#include "LogReader.h"
#include "pastraces/PastRaceList.h"
#include "pastraces/PastRaceMarker.h"
#include "pastraces/PastRaceSource.h"
#include "settings/AppSettings.h"

#include <optional>

namespace kakotest {
namespace {

using rv::PastRaceFillResult;

class PastRaceList : public PastRaceWorld {
 protected:
  PastRaceFillResult fill(rv::PastRaceList& list) {
    return rv::fillPastRaceList(rv::settings().RvMdbPath, list, [this](int done, int total) {
      progress << done;
      totals << total;
    });
  }
  QList<int> progress, totals;
};

struct CellCase {
  const char* text;  // "" for an empty cell
  std::optional<quint32> colour;
};

TEST_F(PastRaceList, OneRowPerDayWithEachMeetingsMostImportantRace) {
  const Race races[] = {
      // 2004/05/02: a G1 and a special race at Tokyo, two G3 races at Kyoto.
      {"D", "05043811", "20040502", "1", "1", "天皇賞"},
      {"D", "05043810", "20040502", "1", "5", "立夏特別"},
      {"D", "08043809", "20040502", "2", "3", "京都新聞杯"},
      {"D", "08043811", "20040502", "2", "3", "  ＣＢＣ賞　"},
      // 2004/05/01: one meeting only, a G2.
      {"D", "06043407", "20040501", "1", "2", "ニュージーランドＴ"},
      // 2004/05/03: only a race of a venue code without a name.
      {"D", "99043401", "20040503", "1", "1", "幻の賞"},
      // 2004/05/08 of the current week: a special race; blank and missing
      // grades are not listed.
      {"T", "05043901", "20040508", "1", "5", " 青葉賞 "},
      {"T", "05043902", "20040508", "1", " ", "一般"},
      {"T", "08043902", "20040508", "2", nullptr, "未定"},
      {"T", "02041102", "20040508", "3", "３", "函館スプリント"},
  };
  for (const Race& r : races) addRace(r);

  rv::PastRaceList list;
  ASSERT_EQ(fill(list), PastRaceFillResult::Filled);

  struct DayCase {
    const char* ymd;
    const char* text;
    CellCase cells[3];
  };
  const DayCase expected[] = {
      {"20040501", "2004/05/01", {{"04年3回中山4日\nG2ニュージーランドＴ", rv::kGrade2Colour}, {"", {}}, {"", {}}}},
      {"20040502",
       "2004/05/02",
       {{"04年3回東京8日\nG1天皇賞", rv::kGrade1Colour}, {"04年3回京都8日\nG3ＣＢＣ賞", rv::kGrade3Colour}, {"", {}}}},
      {"20040503", "2004/05/03", {{"", {}}, {"", {}}, {"", {}}}},
      {"20040508",
       "2004/05/08",
       {{"04年3回東京9日\n青葉賞", std::nullopt}, {"", {}}, {"04年1回函館1日\nG3函館スプリント", rv::kGrade3Colour}}},
  };
  ASSERT_EQ(list.size(), int(std::size(expected)));
  for (int d = 0; d < list.size(); ++d) {
    const rv::PastRaceDay& day = list.days()[d];
    EXPECT_EQ(day.ymd, QString::fromUtf8(expected[d].ymd));
    EXPECT_EQ(day.text, QString::fromUtf8(expected[d].text));
    for (int m = 0; m < 3; ++m) {
      EXPECT_EQ(day.meetings[m].text.toStdString(), std::string(expected[d].cells[m].text)) << day.ymd.toStdString() << " " << m;
      EXPECT_EQ(day.meetings[m].colour, expected[d].cells[m].colour) << day.ymd.toStdString() << " " << m;
    }
  }
  // Every row of the query moved the progress once, from 0 to the total.
  ASSERT_FALSE(progress.isEmpty());
  EXPECT_EQ(progress.first(), 0);
  EXPECT_EQ(progress.last(), totals.last());
  EXPECT_EQ(progress.size(), totals.last() + 1);
  EXPECT_FALSE(testenv::logContains(QStringLiteral("ViewData"), QString()));
}

TEST_F(PastRaceList, GradeColoursAndMarks) {
  struct Case {
    const char* grade;
    std::optional<quint32> colour;
    const char* secondLine;
  };
  const Case cases[] = {
      {"1", 255u, "G1賞"},      {"2", 16711680u, "G2賞"}, {"3", 32768u, "G3賞"},
      {"１", 255u, "G1賞"},     {"4", {}, "賞"},          {"5", {}, "賞"},
      {"6", {}, "賞"},
  };
  for (const Case& c : cases) {
    rv::PastRaceRow row{"20040502", "東京", "1", "04", "3", "8", QString::fromUtf8(c.grade), QStringLiteral(" 賞 ")};
    const rv::PastRaceCell cell = rv::meetingCell(row);
    EXPECT_EQ(cell.colour, c.colour) << c.grade;
    EXPECT_EQ(cell.text, QStringLiteral("04年3回東京8日\n") + QString::fromUtf8(c.secondLine)) << c.grade;
  }
}

TEST_F(PastRaceList, NoGradeRaceAtAllIsAnEmptyListWithoutErrorEntry) {
  addRace({"D", "05043811", "20040502", "1", " ", "一般"});
  rv::PastRaceList list;
  // What the list held before is gone.
  QString reason;
  list.add({"20000101", "東京", "1", "00", "1", "1", "1", "前の賞"}, reason);
  EXPECT_EQ(fill(list), PastRaceFillResult::Filled);
  EXPECT_EQ(list.size(), 0);
  EXPECT_EQ(progress, QList<int>{0});
  EXPECT_EQ(testenv::logEntries().size(), 0);
}

TEST_F(PastRaceList, ABadMeetingSideEndsTheFillAndKeepsTheDaysRead) {
  addRace({"D", "05043811", "20040502", "1", "1", "天皇賞"});
  addRace({"D", "05043911", "20040509", "X", "1", "ＮＨＫマイルＣ"});
  addRace({"D", "05044011", "20040516", "1", "1", "オークス"});
  rv::PastRaceList list;
  EXPECT_EQ(fill(list), PastRaceFillResult::Failed);
  ASSERT_EQ(list.size(), 1);
  EXPECT_EQ(list.days()[0].ymd, QStringLiteral("20040502"));
  EXPECT_TRUE(testenv::logContains(QStringLiteral("ViewData"), QStringLiteral("開催区分")));
}

TEST_F(PastRaceList, AWorkingDatabaseThatCannotBeReadIsLoggedAsViewData) {
  rv::settings().RvMdbPath = m_dir + QStringLiteral("/missing/RV.mdb");
  rv::PastRaceList list;
  EXPECT_EQ(fill(list), PastRaceFillResult::Failed);
  EXPECT_EQ(list.size(), 0);
  EXPECT_TRUE(testenv::logContains(QStringLiteral("ViewData"), QString()));
}

TEST(PastRaceMarker, TheMarkStaysOnTheVisibleRows) {
  struct Case {
    int marked;     // before the scroll
    int top, visible;
    int after;
  };
  const Case cases[] = {
      {30, 5, 10, 14},  // below the visible rows: the last visible one
      {3, 5, 10, 5},    // above them: the first visible one
      {7, 5, 10, 7},    // among them: stays
      {14, 5, 10, 14},  // on the last visible row: stays
      {0, 5, 10, 0},    // nothing marked: nothing to move
  };
  for (const Case& c : cases) {
    rv::PastRaceMarker marker;
    marker.click(c.marked);
    marker.scrolled(c.top, c.visible);
    EXPECT_EQ(marker.markedRow(), c.after) << c.marked << " " << c.top;
  }

  rv::PastRaceMarker marker;
  EXPECT_EQ(marker.afterFill(30, 10), 21);
  EXPECT_EQ(marker.markedRow(), 30);
  marker.click(0);  // the header row
  EXPECT_EQ(marker.markedRow(), 30);
  EXPECT_EQ(marker.afterFill(4, 10), 1);
  EXPECT_EQ(marker.markedRow(), 4);
  EXPECT_EQ(marker.afterFill(0, 10), 1);
  EXPECT_EQ(marker.markedRow(), 0);
}

}  // namespace
}  // namespace kakotest
