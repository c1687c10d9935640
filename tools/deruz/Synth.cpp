// Synthetic races, horses, runners and outcomes.
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

namespace deruz {

// ---------------------------------------------------------------------------
// Random numbers

uint64_t mix(uint64_t a, uint64_t b) {
  // Folds b into a (b is offset by a fixed constant and by shifted copies of a) and then runs
  // three xor-shift and multiply rounds, so every input bit affects every output bit. Nested calls
  // such as mix(mix(seed, tag), key) derive a separate seed for each kind of draw and each key.
  // The arguments are not symmetric: mix(a, b) and mix(b, a) generally differ.
  uint64_t z = a ^ (b + 0x9E3779B97F4A7C15ULL + (a << 6) + (a >> 2));
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// Folds each byte in with xor and then a multiply, and mixes the byte count in last. Race keys and
// horse ids pass through here to become generator seeds, so equal text always gives the same
// stream.
uint64_t hashText(const std::string& text) {
  uint64_t h = 1469598103934665603ULL;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ULL;
  return mix(h, text.size());
}

// The state is a counter that advances by a fixed odd step (wrapping modulo 2^64), and each value
// is finished with the same rounds as mix. The output depends only on the starting state and the
// number of calls made, which is why every generator here is built from the seed plus a tag and a
// key: regenerating a race replays exactly the same numbers.
uint64_t Rng::next() {
  uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// Keeps the top 53 bits and scales them by 2^-53 (9007199254740992 is 2^53), giving a double in
// [0, 1) that can be 0 but never 1.
double Rng::uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

// Inclusive on both ends and reduced with a modulo, e.g. range(1, 3) is 1 + next() % 3, which
// gives 1, 2 or 3. It needs hi >= lo.
int Rng::range(int lo, int hi) {
  return lo + static_cast<int>(next() % static_cast<uint64_t>(hi - lo + 1));
}

// Box-Muller that keeps only the cosine branch, so each call consumes exactly two uniform draws.
// Callers rely on that fixed count to keep later draws in place.
double Rng::normal(double mean, double sd) {
  double u1 = uniform();
  // uniform() can return 0 and log(0) is infinite. The floor caps a draw at sqrt(-2 ln 1e-12),
  // which is about 7.43 standard deviations from the mean.
  if (u1 < 1e-12) u1 = 1e-12;
  const double u2 = uniform();
  return mean + sd * std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
}

// Produces two zero-padded digits for 0..99 (7 gives "07"). Other values go through snprintf with
// a width of 2, so 123 gives "123" and -5 gives "-5".
std::string pad2(int v) {
  if (v < 0 || v > 99) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
  }
  return std::string{static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
}

// Rounds to one decimal place, halves away from zero: 12.36 becomes 123.6, then 124, then 12.4.
// The result is still a binary double, and fmt1 prints it.
double round1(double v) { return std::round(v * 10.0) / 10.0; }

std::string fmt1(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

namespace {

// Number of serials in one birth year. Serials run from 0 to kCohort - 1 in name slots, in horse
// ids and when runners are drawn.
constexpr int kCohort = kHorsesPerYear;

// Each tag is mixed into the seed to give one kind of draw its own stream, so adding draws to one
// stream never shifts another. New tags belong at the end, because renumbering an existing one
// changes every value generated from it.
enum Tag : uint64_t {
  kTagDayGoing = 1, kTagRace, kTagRunners, kTagHorse, kTagOutcome, kTagPeople, kTagHorseDetail, kTagNames
};

// ---------------------------------------------------------------------------
// Courses

struct Course {
  // Distances in metres that the venue offers on each surface. racesOfVenueDay filters these lists
  // by an upper limit.
  std::vector<int> turf, dirt;
  const char* rightLeft;  // "1" right, "2" left
};

// venue must be 1..10 because it indexes the table directly. The table is a function-local static
// that is built once.
const Course& courseOf(int venue) {
  static const Course courses[10] = {
      {{1200, 1500, 1800, 2000, 2600}, {1000, 1700, 2400}, "1"},                    // 札幌
      {{1200, 1800, 2000, 2600}, {1000, 1700, 2400}, "1"},                          // 函館
      {{1200, 1800, 2000, 2600}, {1150, 1700, 2400}, "1"},                          // 福島
      {{1000, 1200, 1400, 1600, 1800, 2000, 2200, 2400}, {1200, 1800, 2500}, "2"},  // 新潟
      {{1400, 1600, 1800, 2000, 2300, 2400, 2500, 3400}, {1300, 1400, 1600, 2100}, "2"},  // 東京
      {{1200, 1600, 1800, 2000, 2200, 2500, 3600}, {1200, 1800, 2400, 2500}, "1"},  // 中山
      {{1200, 1400, 1600, 2000, 2200}, {1200, 1400, 1800, 1900}, "2"},              // 中京
      {{1200, 1400, 1600, 1800, 2000, 2200, 2400, 3000, 3200}, {1200, 1400, 1800, 1900}, "1"},
      {{1200, 1400, 1600, 1800, 2000, 2200, 2400, 3000}, {1200, 1400, 1800, 2000}, "1"},
      {{1200, 1700, 1800, 2000, 2600}, {1000, 1700, 2400}, "1"}};                    // 小倉
  return courses[venue - 1];
}

// Distances for jump races that come from classFor. Graded jump races take their own distance from
// kGraded instead.
const int kJumpDistances[] = {2750, 2880, 3000, 3110, 3200, 3300, 3350, 3570};

// ---------------------------------------------------------------------------
// Graded races by week of the year, weekday and venue.

struct GradedRace {
  // Matched by gradedRaceFor against the week of the year, a weekday that racesOfVenueDay reduces
  // to 6 or 0, and the same venue numbering as courseOf.
  int week, wday, venue;
  char grade;
  const char* name;
  const char* shortName;
  const char* kind;    // 種別
  const char* weight;  // 重量
  char surface;
  int distance;
  // Used for the edition, which is year - founded + 1 and at least 1.
  int founded;
  // Becomes kigoC "1", which runnersOf reads to admit only horses of sex '2'.
  bool fillies;
};

// clang-format off
const GradedRace kGraded[] = {
  {1, 0, 6, '3', "日刊スポーツ賞中山金杯", "中山金杯", "14", "1", '1', 2000, 1952, false},
  {1, 0, 8, '3', "スポーツニッポン賞京都金杯", "京都金杯", "14", "1", '1', 1600, 1963, false},
  {2, 6, 7, '3', "愛知杯", "愛知杯", "14", "1", '1', 2000, 1963, true},
  {2, 0, 8, '2', "日経新春杯", "日経新春杯", "14", "1", '1', 2400, 1954, false},
  {3, 0, 6, '2', "アメリカジョッキークラブカップ", "ＡＪＣＣ", "14", "2", '1', 2200, 1960, false},
  {3, 0, 7, '2', "東海ステークス", "東海Ｓ", "14", "2", '2', 1800, 1984, false},
  {4, 0, 5, '3', "根岸ステークス", "根岸Ｓ", "14", "2", '2', 1400, 1987, false},
  {4, 0, 8, '3', "シルクロードステークス", "シルクロードＳ", "14", "1", '1', 1200, 1996, false},
  {5, 0, 5, '3', "東京新聞杯", "東京新聞杯", "14", "2", '1', 1600, 1951, false},
  {5, 0, 8, '3', "きさらぎ賞", "きさらぎ賞", "12", "2", '1', 1800, 1961, false},
  {6, 0, 5, '3', "共同通信杯", "共同通信杯", "12", "2", '1', 1800, 1967, false},
  {6, 0, 8, '2', "京都記念", "京都記念", "14", "2", '1', 2200, 1942, false},
  {7, 0, 5, '1', "フェブラリーステークス", "フェブラリーＳ", "14", "4", '2', 1600, 1984, false},
  {7, 0, 10, '3', "小倉大賞典", "小倉大賞典", "14", "1", '1', 1800, 1967, false},
  {8, 0, 6, '2', "中山記念", "中山記念", "14", "2", '1', 1800, 1936, false},
  {8, 6, 9, '3', "阪急杯", "阪急杯", "14", "2", '1', 1400, 1957, false},
  {9, 0, 6, '2', "報知杯弥生賞", "弥生賞", "12", "3", '1', 2000, 1964, false},
  {9, 6, 9, '2', "チューリップ賞", "チューリップ賞", "12", "3", '1', 1600, 1994, true},
  {10, 0, 7, '2', "金鯱賞", "金鯱賞", "14", "2", '1', 2000, 1965, false},
  {10, 0, 9, '2', "フィリーズレビュー", "フィリーズＲ", "12", "3", '1', 1400, 1967, true},
  {11, 0, 6, '2', "フジテレビ賞スプリングステークス", "スプリングＳ", "12", "3", '1', 1800, 1952, false},
  {11, 0, 9, '2', "阪神大賞典", "阪神大賞典", "14", "2", '1', 3000, 1953, false},
  {12, 0, 7, '1', "高松宮記念", "高松宮記念", "14", "4", '1', 1200, 1971, false},
  {12, 6, 6, '2', "日経賞", "日経賞", "14", "2", '1', 2500, 1953, false},
  {12, 6, 9, '3', "毎日杯", "毎日杯", "12", "2", '1', 1800, 1954, false},
  {13, 0, 9, '1', "大阪杯", "大阪杯", "14", "4", '1', 2000, 1957, false},
  {13, 6, 6, '3', "ダービー卿チャレンジトロフィー", "ダービー卿ＣＴ", "14", "1", '1', 1600, 1969, false},
  {14, 0, 9, '1', "桜花賞", "桜花賞", "12", "4", '1', 1600, 1939, true},
  {14, 6, 6, '2', "ニュージーランドトロフィー", "ＮＺＴ", "12", "2", '1', 1600, 1983, false},
  {15, 0, 6, '1', "皐月賞", "皐月賞", "12", "4", '1', 2000, 1939, false},
  {15, 6, 6, '1', "中山グランドジャンプ", "中山ＧＪ", "18", "4", '3', 4250, 1999, false},
  {15, 6, 9, '3', "アーリントンカップ", "アーリントンＣ", "12", "2", '1', 1600, 1992, false},
  {16, 0, 5, '2', "サンケイスポーツ賞フローラステークス", "フローラＳ", "12", "3", '1', 2000, 1966, true},
  {16, 0, 8, '2', "読売マイラーズカップ", "マイラーズＣ", "14", "2", '1', 1600, 1970, false},
  {17, 0, 8, '1', "天皇賞（春）", "天皇賞（春）", "14", "4", '1', 3200, 1938, false},
  {17, 6, 5, '2', "テレビ東京杯青葉賞", "青葉賞", "12", "3", '1', 2400, 1984, false},
  {18, 0, 5, '1', "ＮＨＫマイルカップ", "ＮＨＫマイルＣ", "12", "4", '1', 1600, 1996, false},
  {18, 6, 8, '2', "京都新聞杯", "京都新聞杯", "12", "3", '1', 2200, 1953, false},
  {19, 0, 5, '1', "ヴィクトリアマイル", "ヴィクトリアＭ", "14", "4", '1', 1600, 2006, true},
  {19, 6, 5, '2', "京王杯スプリングカップ", "京王杯ＳＣ", "14", "2", '1', 1400, 1956, false},
  {20, 0, 5, '1', "優駿牝馬（オークス）", "オークス", "12", "4", '1', 2400, 1938, true},
  {20, 6, 8, '3', "平安ステークス", "平安Ｓ", "14", "2", '2', 1900, 1994, false},
  {21, 0, 5, '1', "東京優駿（日本ダービー）", "日本ダービー", "12", "4", '1', 2400, 1932, false},
  {22, 0, 5, '1', "安田記念", "安田記念", "13", "4", '1', 1600, 1951, false},
  {22, 6, 9, '3', "鳴尾記念", "鳴尾記念", "13", "2", '1', 2000, 1951, false},
  {23, 0, 5, '3', "エプソムカップ", "エプソムＣ", "13", "2", '1', 1800, 1984, false},
  {23, 0, 2, '3', "函館スプリントステークス", "函館ＳＳ", "13", "2", '1', 1200, 1994, false},
  {24, 0, 9, '3', "マーメイドステークス", "マーメイドＳ", "13", "1", '1', 2000, 1996, true},
  {24, 0, 5, '3', "ユニコーンステークス", "ユニコーンＳ", "12", "2", '2', 1600, 1996, false},
  {25, 0, 9, '1', "宝塚記念", "宝塚記念", "13", "4", '1', 2200, 1960, false},
  {25, 0, 3, '3', "ラジオＮＩＫＫＥＩ賞", "ラジオＮ賞", "12", "1", '1', 1800, 1952, false},
  {26, 0, 3, '3', "七夕賞", "七夕賞", "13", "1", '1', 2000, 1965, false},
  {26, 0, 7, '3', "プロキオンステークス", "プロキオンＳ", "13", "2", '2', 1400, 1996, false},
  {27, 0, 2, '3', "函館記念", "函館記念", "13", "1", '1', 2000, 1965, false},
  {27, 0, 7, '3', "中京記念", "中京記念", "13", "1", '1', 1600, 1953, false},
  {28, 6, 2, '3', "函館２歳ステークス", "函館２歳Ｓ", "11", "2", '1', 1200, 1969, false},
  {29, 0, 4, '3', "アイビスサマーダッシュ", "アイビスＳＤ", "13", "2", '1', 1000, 2001, false},
  {29, 0, 1, '3', "クイーンステークス", "クイーンＳ", "13", "2", '1', 1800, 1953, true},
  {30, 0, 10, '3', "小倉記念", "小倉記念", "13", "1", '1', 2000, 1965, false},
  {30, 0, 4, '3', "レパードステークス", "レパードＳ", "12", "2", '2', 1800, 2009, false},
  {31, 0, 4, '3', "関屋記念", "関屋記念", "13", "2", '1', 1600, 1966, false},
  {31, 0, 1, '3', "エルムステークス", "エルムＳ", "13", "2", '2', 1700, 1996, false},
  {32, 0, 1, '2', "札幌記念", "札幌記念", "13", "4", '1', 2000, 1965, false},
  {32, 0, 10, '3', "北九州記念", "北九州記念", "13", "1", '1', 1200, 1966, false},
  {33, 0, 4, '3', "新潟２歳ステークス", "新潟２歳Ｓ", "11", "2", '1', 1600, 1981, false},
  {33, 0, 1, '3', "キーンランドカップ", "キーンランドＣ", "13", "2", '1', 1200, 2006, false},
  {34, 0, 4, '3', "新潟記念", "新潟記念", "13", "1", '1', 2000, 1965, false},
  {34, 0, 10, '3', "小倉２歳ステークス", "小倉２歳Ｓ", "11", "2", '1', 1200, 1981, false},
  {34, 6, 1, '3', "札幌２歳ステークス", "札幌２歳Ｓ", "11", "2", '1', 1800, 1966, false},
  {35, 0, 6, '3', "京成杯オータムハンデキャップ", "京成杯ＡＨ", "13", "1", '1', 1600, 1956, false},
  {35, 0, 9, '2', "セントウルステークス", "セントウルＳ", "13", "2", '1', 1200, 1987, false},
  {36, 0, 9, '2', "関西テレビ放送賞ローズステークス", "ローズＳ", "12", "3", '1', 1800, 1983, true},
  {36, 6, 6, '2', "紫苑ステークス", "紫苑Ｓ", "12", "3", '1', 2000, 2000, true},
  {37, 0, 6, '2', "朝日杯セントライト記念", "セントライト記念", "12", "3", '1', 2200, 1947, false},
  {37, 0, 9, '2', "神戸新聞杯", "神戸新聞杯", "12", "3", '1', 2400, 1953, false},
  {38, 0, 6, '2', "産経賞オールカマー", "オールカマー", "13", "2", '1', 2200, 1955, false},
  {38, 6, 9, '3', "シリウスステークス", "シリウスＳ", "13", "1", '2', 2000, 1997, false},
  {39, 0, 6, '1', "スプリンターズステークス", "スプリンターズＳ", "13", "4", '1', 1200, 1967, false},
  {40, 0, 5, '2', "毎日王冠", "毎日王冠", "13", "2", '1', 1800, 1950, false},
  {40, 0, 8, '2', "京都大賞典", "京都大賞典", "13", "2", '1', 2400, 1966, false},
  {41, 0, 8, '1', "秋華賞", "秋華賞", "12", "4", '1', 2000, 1996, true},
  {41, 6, 5, '2', "府中牝馬ステークス", "府中牝馬Ｓ", "13", "2", '1', 1800, 1953, true},
  {42, 0, 8, '1', "菊花賞", "菊花賞", "12", "4", '1', 3000, 1938, false},
  {42, 6, 5, '2', "富士ステークス", "富士Ｓ", "13", "2", '1', 1600, 1984, false},
  {43, 0, 5, '1', "天皇賞（秋）", "天皇賞（秋）", "13", "4", '1', 2000, 1937, false},
  {43, 6, 8, '2', "スワンステークス", "スワンＳ", "13", "2", '1', 1400, 1958, false},
  {44, 0, 5, '2', "アルゼンチン共和国杯", "アルゼンチン共", "13", "1", '1', 2500, 1963, false},
  {44, 0, 8, '3', "みやこステークス", "みやこＳ", "13", "2", '2', 1800, 2010, false},
  {45, 0, 8, '1', "エリザベス女王杯", "エリザベス女王杯", "13", "4", '1', 2200, 1976, true},
  {45, 6, 5, '3', "武蔵野ステークス", "武蔵野Ｓ", "13", "2", '2', 1600, 1996, false},
  {46, 0, 8, '1', "マイルチャンピオンシップ", "マイルＣＳ", "13", "4", '1', 1600, 1984, false},
  {46, 6, 5, '2', "東京スポーツ杯２歳ステークス", "東スポ杯２歳Ｓ", "11", "2", '1', 1800, 1996, false},
  {47, 0, 5, '1', "ジャパンカップ", "ジャパンＣ", "13", "4", '1', 2400, 1981, false},
  {47, 6, 8, '3', "京都２歳ステークス", "京都２歳Ｓ", "11", "2", '1', 2000, 2014, false},
  {48, 0, 7, '1', "チャンピオンズカップ", "チャンピオンズＣ", "13", "4", '2', 1800, 2000, false},
  {48, 6, 6, '2', "ステイヤーズステークス", "ステイヤーズＳ", "13", "2", '1', 3600, 1967, false},
  {49, 0, 9, '1', "阪神ジュベナイルフィリーズ", "阪神ＪＦ", "11", "3", '1', 1600, 1949, true},
  {49, 6, 7, '3', "中日新聞杯", "中日新聞杯", "13", "1", '1', 2000, 1965, false},
  {50, 0, 9, '1', "朝日杯フューチュリティステークス", "朝日杯ＦＳ", "11", "3", '1', 1600, 1949, false},
  {50, 6, 6, '3', "ターコイズステークス", "ターコイズＳ", "13", "1", '1', 1600, 2015, true},
  {51, 0, 6, '1', "有馬記念", "有馬記念", "13", "4", '1', 2500, 1956, false},
  {51, 6, 6, '1', "中山大障害", "中山大障害", "18", "4", '3', 4100, 1934, false},
  {51, 6, 9, '2', "阪神カップ", "阪神Ｃ", "13", "2", '1', 1400, 2006, false},
  {52, 6, 6, '1', "ホープフルステークス", "ホープフルＳ", "11", "3", '1', 2000, 1984, false},
};
// clang-format on

bool isGradedRaceName(const std::string& name) {
  // Compares against both the full and the short name. Generated race names use this check to
  // avoid reusing a graded name.
  for (const GradedRace& g : kGraded)
    if (name == g.name || name == g.shortName) return true;
  return false;
}

// Linear scan that returns the first entry matching all three keys, or nullptr.
const GradedRace* gradedRaceFor(int week, int wday, int venue) {
  for (const GradedRace& g : kGraded)
    if (g.week == week && g.wday == wday && g.venue == venue) return &g;
  return nullptr;
}

// ---------------------------------------------------------------------------
// Names

// Words of the season a named race is run in, by month (January first):
// a race named after June runs in June.
const char* kSeasonWords[12][5] = {
    {"睦月", "初春", "寒梅", "新春", "若水"},     {"如月", "白梅", "紅梅", "梅花", "春待"},
    {"菜の花", "春雷", "桃花", "早春", "春霞"},   {"卯月", "桜草", "花見", "春風", "花曇"},
    {"若葉", "青葉", "新緑", "薫風", "五月晴"},   {"水無月", "紫陽花", "夏至", "梅雨", "蛍火"},
    {"文月", "天の川", "朝顔", "夏雲", "涼風"},   {"葉月", "向日葵", "花火", "晩夏", "夕凪"},
    {"長月", "秋桜", "名月", "初秋", "萩月"},     {"神無月", "紅葉", "錦秋", "秋晴", "金木犀"},
    {"霜月", "晩秋", "初霜", "木枯", "白秋"},     {"師走", "冬桜", "冬至", "寒月", "銀世界"}};

// Words of no season.
const char* kTimelessWords[] = {
    "北斗", "銀河", "昴", "オリオン", "アクアマリン", "ペガサス", "フェニックス", "ブラッドストーン",
    "エメラルド", "トパーズ", "オパール", "ガーネット", "アメジスト", "ルミエール", "カトレア",
    "ポラリス", "アンドロメダ", "ベテルギウス"};

// Row venue - 1, seven words per row. racesOfVenueDay picks a word with range(0, 6), so every row
// needs at least seven entries.
const char* kVenueWords[10][7] = {
    {"藻岩山", "大倉山", "定山渓", "支笏湖", "羊ヶ丘", "石狩", "富良野"},
    {"駒ヶ岳", "湯の川", "大沼", "松前", "八雲", "五稜郭", "恵山"},
    {"吾妻小富士", "安達太良", "猪苗代", "信夫山", "阿武隈", "磐梯", "只見"},
    {"弥彦", "佐渡", "瀬波", "越後", "信濃川", "飯豊", "妙高"},
    {"府中", "多摩川", "高尾", "秩父", "武蔵野", "丹沢", "八王子"},
    {"房総", "九十九里", "船橋", "習志野", "鋸山", "館山", "犬吠埼"},
    {"熱田", "岡崎", "犬山", "知多", "木曽川", "三河", "名古屋城"},
    {"鴨川", "嵯峨野", "北野", "比叡", "桂川", "宇治川", "大原"},
    {"甲南", "武庫川", "六甲", "須磨", "明石", "淀屋橋", "御堂筋"},
    {"玄海", "響灘", "門司", "皿倉山", "英彦山", "筑紫野", "関門橋"}};

// Combined in ordered pairs of two different parts by registerNames. makeHorseName uses the same
// parts.
const char* kNameParts[] = {
    "アイ", "カイ", "ソラ", "ミオ", "レオ", "リオ", "ユメ", "ハナ", "ルナ", "ノア", "エル", "ジン",
    "ケン", "タイガ", "ライ", "ゼン", "キラ", "ミラ", "ベガ", "リラ", "アオ", "ヒカリ", "カゼ", "ホシ",
    "ツキ", "ナギ", "ウミ", "ヤマト", "ミヤビ", "サクヤ", "アスカ", "ハヤテ", "イブキ", "シオン",
    "カナタ", "ルーチェ", "ステラ", "ノヴァ", "アトラス", "オメガ", "ゼータ", "シグマ", "デルタ",
    "ガンマ", "ラムダ", "ティアラ", "クラウン", "メテオ", "コメット", "ブリッツ", "フラッシュ",
    "ボルト", "ソニック", "ジェット", "アロー", "スピア", "ブレード", "シールド", "エコー", "ノーブル",
    "アド", "マイ", "ヴィ", "ゴールド", "シップ", "ブルー", "ドリーム", "スター", "ライト",
    "キング", "ダンス", "ロード", "カフェ", "ウィーク", "スカイ", "ムーン", "サン", "レイン",
    "フラワー", "ローズ", "リリー", "ハート", "ソウル", "ブレイブ", "ウインド", "ストーム",
    "サンダー", "ファイア", "アイス", "スノー", "シャイン", "グローリー", "ビクトリー",
    "エース", "ジョーカー", "クイーン", "プリンス", "ナイト", "ミラクル", "ラッキー", "ハッピー",
    "ルージュ", "ノワール", "ブラン", "ベル", "リーフ", "ウェーブ", "オーシャン", "リバー",
    "マウンテン", "フォレスト", "ジュエル", "ダイヤ", "パール", "ルビー", "コスモ", "ギャラクシー",
    "トップ", "セカンド", "マジック", "リズム", "メロディ", "ハーモニー", "ワルツ", "タンゴ",
    "ボレロ", "フーガ", "ソナタ", "カノン", "ロマン", "ヒーロー", "レジェンド", "ミスト", "オーラ"};

// An optional prefix of register names; registerNames also adds an empty crown.
const char* kCrowns[] = {"サクラ", "メイショウ", "ナリタ", "ダイワ", "サトノ", "エア",
                         "マチカネ", "トウカイ", "ニシノ", "シゲル", "タガノ", "マイネル"};

// Parallel to kSurnamesKana by index: makePeople uses one index for both, so the two arrays must
// keep the same order and length (36 entries each).
const char* kSurnames[] = {"武井", "横川", "福田", "川本", "戸村", "岩部", "松岡", "北野", "池上",
                           "田中", "吉岡", "丸田", "三浦", "内藤", "柴原", "石井", "菅野", "坂下",
                           "岡本", "藤田", "和田", "浜田", "酒井", "幸田", "秋山", "鮫島", "国分",
                           "荻原", "西川", "津島", "大野", "江口", "勝木", "丹野", "木幡", "菊池"};
const char* kGivenNames[] = {"豊", "典弘", "裕一", "将雅", "純一", "康誠", "昌弘", "友一", "謙一",
                             "勝己", "政人", "竜二", "皇成", "祐一", "大地", "慎一", "亮", "誠",
                             "雄大", "翔", "隼人", "健太", "勇介", "拓也", "一輝", "亮太"};
const char* kSurnamesKana[] = {"タケイ", "ヨコカワ", "フクダ", "カワモト", "トムラ", "イワベ",
                               "マツオカ", "キタノ", "イケガミ", "タナカ", "ヨシオカ", "マルタ",
                               "ミウラ", "ナイトウ", "シバハラ", "イシイ", "スガノ", "サカシタ",
                               "オカモト", "フジタ", "ワダ", "ハマダ", "サカイ", "コウダ", "アキヤマ",
                               "サメシマ", "コクブ", "オギワラ", "ニシカワ", "ツシマ", "オオノ",
                               "エグチ", "カツキ", "タンノ", "コワタ", "キクチ"};

// Used as the horse's region and as the prefix of the breeder's name.
const char* kRegions[] = {"日高", "浦河", "新冠", "静内", "門別", "千歳", "早来", "鵡川", "様似",
                          "三石", "平取", "安平"};

// Counts code points by skipping UTF-8 continuation bytes (those of the form 10xxxxxx): "サクラ" is 9
// bytes and gives 3.
size_t utf8Length(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Scans to the lead byte of the character just after the first `chars` characters and cuts there,
// so it never splits a character. A shorter string comes back whole.
std::string utf8Left(const std::string& s, size_t chars) {
  size_t n = 0, i = 0;
  for (; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      // For "アイカ" with chars = 2, lead bytes sit at 0 and 3 (n becomes 1, then 2), and at byte 6 n
      // == 2, so the result is "アイ".
      if (n == chars) break;
      ++n;
    }
  }
  return s.substr(0, i);
}

// The names of the register: a crown or none, then two different parts, 2
// to 9 characters in all, in an order drawn from the seed. A horse takes
// the name at its place (birth year and serial) in that order, so no two
// horses born within kNameYears years of each other share a name, as no
// two horses in training do in a real register.
constexpr int kNameYears = 16;

// Builds the shuffled name list once per seed and caches it for good. The mutex is held during the
// build, so concurrent first callers wait for it. Because the cache is a std::map, the returned
// reference stays valid when other seeds are inserted later.
const std::vector<std::string>& registerNames(uint64_t seed) {
  static std::mutex mutex;
  static std::map<uint64_t, std::vector<std::string>> cache;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = cache.find(seed);
  if (it != cache.end()) return it->second;
  std::vector<std::string> names;
  // The leading empty crown lets names without a crown into the list.
  std::vector<std::string> crowns{""};
  for (const char* c : kCrowns) crowns.emplace_back(c);
  for (const std::string& crown : crowns)
    for (const char* first : kNameParts)
      for (const char* second : kNameParts) {
        // Skips pairing a part with itself, which would double the same word.
        if (std::strcmp(first, second) == 0) continue;
        std::string name = crown + first + second;
        const size_t length = utf8Length(name);
        // Only names of 2 to 9 code points enter the list; longer combinations are dropped.
        if (length >= 2 && length <= 9) names.push_back(std::move(name));
      }
  // Fisher-Yates shuffle: working down from the last index, each element is swapped with a random
  // index in [0, i]. The generator is seeded from the seed and kTagNames, so the order of names is
  // fixed for each seed.
  Rng rng(mix(seed, kTagNames));
  for (size_t i = names.size() - 1; i > 0; --i)
    std::swap(names[i], names[static_cast<size_t>(rng.range(0, static_cast<int>(i)))]);
  return cache.emplace(seed, std::move(names)).first->second;
}

// Takes the slot (birthYear mod kNameYears) * kCohort + serial and wraps it by the list size. For
// example, 2021 % 16 is 5, so slot = 5 * kCohort + serial, and birth years 16 apart land on the
// same slot.
std::string registeredName(uint64_t seed, int birthYear, int serial) {
  const std::vector<std::string>& names = registerNames(seed);
  // Adding kNameYears and taking the remainder again keeps the result in 0..15 even for a negative
  // birthYear.
  const size_t slot = static_cast<size_t>(((birthYear % kNameYears) + kNameYears) % kNameYears) * kCohort +
                      static_cast<size_t>(serial);
  return names[slot % names.size()];
}

// A name for a sire, dam or dam's sire (not a runner of the data).
std::string makeHorseName(Rng& rng) {
  // Up to eight tries. There is a 30% chance of a crown, then one part, and a second part whenever
  // the name is still under 6 code points (otherwise half the time). The first result of 2 to 9
  // code points wins.
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::string name;
    if (rng.chance(0.3)) name = rng.pick(kCrowns);
    name += rng.pick(kNameParts);
    if (utf8Length(name) < 6 || rng.chance(0.5)) name += rng.pick(kNameParts);
    if (utf8Length(name) >= 2 && utf8Length(name) <= 9) return name;
  }
  // After eight rejected tries a single part is returned.
  return rng.pick(kNameParts);
}

// ---------------------------------------------------------------------------
// Races

struct ClassPlan {
  // kind, cond and grade are copied onto the Race. named asks racesOfVenueDay to build a race
  // name, and jump makes the race surface '3' with a jump distance.
  std::string kind, cond, grade;
  bool named = false;
  bool jump = false;
};

// The code changes at week 22, the same week classFor starts allowing the two-year-old code.
std::string seniorKind(int week) { return week >= 22 ? "13" : "14"; }

// The number of draws taken from rng differs by branch, and racesOfVenueDay keeps drawing from the
// same generator afterwards. Changing any branch therefore shifts every later value of that race.
ClassPlan classFor(int raceNo, int week, bool saturday, int side, Rng& rng) {
  // Weeks 22 to 35 satisfy both flags; before week 22 only threeYearOlds holds, and after week 35
  // only twoYearOlds holds.
  const bool twoYearOlds = week >= 22;
  const bool threeYearOlds = week <= 35;
  ClassPlan p;
  p.grade = " ";
  auto maiden = [&] {
    // Because of short-circuiting, the 40% draw is taken only in weeks where both flags hold. In
    // weeks 36 and later this always returns the "11" code.
    if (twoYearOlds && (!threeYearOlds || rng.chance(0.4))) return ClassPlan{"11", "A3", " "};
    return ClassPlan{"12", "A3", " "};
  };
  switch (raceNo) {
    case 1:
    case 2:
      return maiden();
    case 3:
      if (twoYearOlds) return {"11", "A1", " "};
      if (week <= 12 && rng.chance(0.5)) return {"12", "A1", " "};
      return maiden();
    case 4:
      // Jump races only happen on Saturdays at sides 1 and 2, with a 70% chance. Otherwise the
      // code falls through to race 5's rules.
      if (saturday && side <= 2 && rng.chance(0.7)) {
        // The two argument draws pick "18" or "19" with even odds and cond "A3" 75% of the time,
        // "OP" otherwise. Both orders of evaluation draw the same two chances.
        ClassPlan j{rng.chance(0.5) ? "18" : "19", rng.chance(0.75) ? "A3" : "OP", " "};
        j.jump = true;
        return j;
      }
      [[fallthrough]];
    case 5:
      if (twoYearOlds && rng.chance(0.6)) return {"11", "A1", " "};
      if (threeYearOlds && rng.chance(0.5)) return {"12", "A3", " "};
      return {seniorKind(week), "05", " "};
    case 6:
    case 7:
      if (threeYearOlds && rng.chance(0.4)) return {"12", "05", " "};
      return {seniorKind(week), "05", " "};
    case 8:
      return {seniorKind(week), rng.chance(0.5) ? "10" : "05", " "};
    case 9:
      // Race 9 is always named, with grade "5". Through week 20 it can switch to the "12" kind 30%
      // of the time.
      p = {seniorKind(week), rng.chance(0.5) ? "10" : "05", "5"};
      if (threeYearOlds && week <= 20 && rng.chance(0.3)) p.kind = "12";
      p.named = true;
      return p;
    case 10:
      p = {seniorKind(week), rng.chance(0.6) ? "10" : "16", "5"};
      p.named = true;
      return p;
    case 11: {
      // A single draw splits race 11 three ways: below 0.35 gives cond "16" with grade "5", below
      // 0.8 gives "OP" with "5", and the rest gives "OP" with "6". A graded race on the day
      // replaces all of this later.
      const double r = rng.uniform();
      if (r < 0.35) p = {seniorKind(week), "16", "5"};
      else if (r < 0.8) p = {seniorKind(week), "OP", "5"};
      else p = {seniorKind(week), "OP", "6"};
      p.named = true;
      return p;
    }
    default:
      // Covers race 12. 30% of these become named with grade "5".
      p = {seniorKind(week), rng.chance(0.5) ? "10" : "05", " "};
      if (rng.chance(0.3)) {
        p.grade = "5";
        p.named = true;
      }
      return p;
  }
}

// Each later test overrides the earlier ones, so grade beats cond. For example, cond "OP" with
// grade "6" gives 2000 first and then 2400, and a jump race with grade "1" gives 6600. "A1" and
// "A3" keep the base of 550.
long prizeFor(const std::string& cond, const std::string& grade, bool jump) {
  long base = 550;
  if (cond == "05") base = 780;
  if (cond == "10") base = 1040;
  if (cond == "16") base = 1500;
  if (cond == "OP") base = jump ? 1500 : 2000;
  if (grade == "6") base = 2400;
  if (grade == "3") base = 4000;
  if (grade == "2") base = 6000;
  if (grade == "1") base = jump ? 6600 : 20000;
  return base;
}

// Minutes after midnight: 9:50 plus 30 per race, 20 more from race 5 on, and 10 per side. Race 5
// at side 2 gives 590 + 120 + 20 + 10 = 740, which prints as "1220". Race 12 at side 3 gives 960,
// which is "1600" and fits the buffer with its terminator.
std::string postTime(int raceNo, int side) {
  int minutes = 9 * 60 + 50 + (raceNo - 1) * 30 + (raceNo > 4 ? 20 : 0) + (side - 1) * 10;
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d%02d", minutes / 60, minutes % 60);
  return buf;
}

// Seeded only by seed, day and venue, so all twelve races of a venue-day share one weather and
// going through the day template. The weather codes split 62%, 23%, 8% and 7%.
void goingOfDay(uint64_t seed, Day day, int venue, Race& race) {
  Rng rng(mix(mix(seed, kTagDayGoing), mix(static_cast<uint64_t>(day), venue)));
  const double r = rng.uniform();
  int wet = 0;  // 0 good .. 3 heavy
  if (r < 0.62) {
    race.weather = "1";
  } else if (r < 0.85) {
    race.weather = "2";
    wet = rng.chance(0.3) ? 1 : 0;
  } else if (r < 0.93) {
    race.weather = "3";
    wet = rng.range(1, 2);
  } else {
    race.weather = "4";
    wet = rng.range(2, 3);
  }
  int y, m, d;
  ymdFromDay(day, y, m, d);
  // The 30% draw is taken only on a January or February day with weather "4", where it turns that
  // weather into "5".
  if ((m == 1 || m == 2) && race.weather == "4" && rng.chance(0.3)) race.weather = "5";
  static const char* goings[] = {"10", "20", "30", "40"};
  race.turfGoing = goings[wet];
  // Dirt is one step wetter than turf 30% of the time; min(3, ...) keeps the index inside goings.
  race.dirtGoing = goings[std::min(3, wet + (rng.chance(0.3) ? 1 : 0))];
}

}  // namespace

// Builds races 1 to 12 for one venue-day. Each race gets its own generator from its key, so a
// race's plan does not depend on the other races. Within a race, the order of draws below is
// fixed.
std::vector<Race> racesOfVenueDay(uint64_t seed, const RacingDay& rd, const VenueDay& vd) {
  std::vector<Race> races;
  int year, month, dayOfMonth;
  ymdFromDay(rd.day, year, month, dayOfMonth);
  const int wday = weekday(rd.day);
  const Course& course = courseOf(vd.venue);
  // Saturday looks up the wday-6 entries and every other day looks up the wday-0 entries.
  const GradedRace* graded = gradedRaceFor(vd.weekOfYear, wday == 6 ? 6 : 0, vd.venue);
  // A day whose weekday() is 1 looks up the wday-0 entries as well, so its graded match is dropped
  // here.
  if (graded && wday == 1) graded = nullptr;  // none on holiday Mondays
  Race dayTemplate;
  // Weather and goings are set once and then copied into every race by the `Race r = dayTemplate`
  // line.
  goingOfDay(seed, rd.day, vd.venue, dayTemplate);
  for (int no = 1; no <= 12; ++no) {
    Race r = dayTemplate;
    r.day = rd.day;
    r.date = ymdText(rd.day);
    r.venue = vd.venue;
    r.side = vd.side;
    r.kai = vd.kai;
    r.nichi = vd.nichi;
    r.raceNo = no;
    r.key = raceKey(rd, vd, no);
    r.weekdayJa = weekdayJa(rd.day);
    r.postTime = postTime(no, vd.side);
    // This generator feeds classFor and then every draw of this race that follows.
    Rng rng(mix(mix(seed, kTagRace), hashText(r.key)));
    ClassPlan plan = classFor(no, vd.weekOfYear, wday == 6, vd.side, rng);
    r.kind = plan.kind;
    r.cond = plan.cond;
    r.grade = plan.grade;
    // Code "3" goes to "A1" and "A3" races whose kind is not "13" or "14". Otherwise a named race
    // gets "1" 30% of the time, and the rest get "2" for "OP" or "4". The 30% draw is taken only
    // for named races.
    r.weight = (plan.cond == "A1" || plan.cond == "A3") && plan.kind != "13" && plan.kind != "14"
                   ? "3"
                   : (plan.named && rng.chance(0.3) ? "1" : (plan.cond == "OP" ? "2" : "4"));
    // Jump races skip the surface draw and the distance filter altogether.
    if (plan.jump) {
      r.surface = '3';
      r.distance = rng.pick(kJumpDistances);
      // Overrides the weight code chosen above.
      r.weight = plan.cond == "OP" ? "2" : "4";
    } else {
      // Turf chance is 60% for race 11, 55% for other named races and 45% otherwise.
      const double turfShare = no == 11 ? 0.6 : (plan.named ? 0.55 : 0.45);
      r.surface = rng.chance(turfShare) ? '1' : '2';
      // Young horses run short; the longest courses are kept for named races.
      const int longest = plan.kind == "11" ? 2000 : plan.kind == "12" ? 2400 : plan.named ? 3600 : 2600;
      // Every turf and dirt list in courseOf holds a distance of 2000 or less, so this list is
      // never empty. A new course must keep that, or range(0, -1) follows.
      std::vector<int> list;
      for (int dist : r.surface == '1' ? course.turf : course.dirt)
        if (dist <= longest) list.push_back(dist);
      r.distance = list[static_cast<size_t>(rng.range(0, static_cast<int>(list.size()) - 1))];
    }
    r.kigoA = plan.kind == "11" || plan.kind == "12" ? (rng.chance(0.6) ? "1" : "0")
                                                     : (rng.chance(0.5) ? "1" : "3");
    r.kigoB = rng.chance(0.5) ? "1" : (rng.chance(0.5) ? "2" : "0");
    r.kigoC = !plan.jump && rng.chance(0.08) ? "1" : "0";
    // The graded race replaces race 11's plan only after all of the plan's draws have been taken,
    // so the draws that follow are the same whether or not the day has a graded race.
    if (graded && no == 11) {
      r.kind = graded->kind;
      r.cond = "OP";
      r.grade = std::string(1, graded->grade);
      r.weight = graded->weight;
      r.surface = graded->surface;
      r.distance = graded->distance;
      r.name = graded->name;
      r.shortName = graded->shortName;
      // Clamped to at least 1, in case the race year is before the founding year.
      r.edition = std::max(1, year - graded->founded + 1);
      r.kigoA = "3";
      r.kigoC = graded->fillies ? "1" : "0";
    } else if (plan.named) {
      // Named after the venue's surroundings, the season of the race or
      // something timeless; never with the name of a graded race.
      const double kindOfWord = rng.uniform();
      // 60% a word from the venue's row, 25% a word of the race's month, 15% a timeless word.
      std::string word = kindOfWord < 0.6   ? kVenueWords[vd.venue - 1][rng.range(0, 6)]
                         : kindOfWord < 0.85 ? kSeasonWords[month - 1][rng.range(0, 4)]
                                             : rng.pick(kTimelessWords);
      const bool stakes = r.cond == "OP" || r.cond == "16";
      const std::string suffix = stakes ? "ステークス" : (rng.chance(0.5) ? "特別" : "賞");
      // A clash with a graded name is replaced by a timeless word. The replacement is not checked
      // again.
      if (isGradedRaceName(word + suffix)) word = rng.pick(kTimelessWords);
      r.name = word + suffix;
      // Stakes races shorten to the word plus a full-width "Ｓ"; other races keep their full name.
      r.shortName = stakes ? word + "Ｓ" : r.name;
      if (r.cond == "OP") r.edition = rng.range(5, 60);
    }
    // Short names are capped at 9 code points, and name9 is the full name cut to 9.
    if (utf8Length(r.shortName) > 9) r.shortName = utf8Left(r.shortName, 9);
    r.name9 = utf8Left(r.name, 9);
    // Replaces the course's direction code with "3" for venue 4's 1000 m turf races.
    r.rightLeft = r.venue == 4 && r.distance == 1000 && r.surface == '1' ? "3" : course.rightLeft;
    // Gives "2" only for turf races of 1600 m or more at venues 4, 8 and 9, and then only half the
    // time. The draw is taken only when the other tests pass.
    r.innerOuter = r.surface == '1' && (r.venue == 4 || r.venue == 8 || r.venue == 9) &&
                           r.distance >= 1600 && rng.chance(0.5)
                       ? "2"
                       : "1";
    // "A" for the first four nichi and "B" after that. Dirt and jump races get an empty string.
    r.course = r.surface == '1' ? (vd.nichi <= 4 ? "A" : "B") : "";
    // Field size: 8 to 18.
    double mean = 14.5, sd = 2.5;
    // The mean field is lowered for "A1" races and set to 11 (standard deviation 2) for jump
    // races.
    if (r.cond == "A1") mean = 12.5;
    if (r.surface == '3') mean = 11, sd = 2;
    int n = static_cast<int>(std::lround(rng.normal(mean, sd)));
    // Flat grade "1" races are raised to at least 16 runners before clamping.
    if (r.grade == "1" && r.surface != '3') n = std::max(n, 16);
    // A draw of 19.6 rounds to 20 and clamps to 18. Jump fields stay between 8 and 14.
    r.runnerCount = std::clamp(n, 8, r.surface == '3' ? 14 : 18);
    r.prize1 = prizeFor(r.cond, r.grade, r.surface == '3');
    // Integer arithmetic: 780 gives 1560 / 5 = 312.
    r.prize2 = r.prize1 * 2 / 5;
    races.push_back(std::move(r));
  }
  return races;
}

// Concatenates each venue's twelve races in the order of rd.venues.
std::vector<Race> racesOfDay(uint64_t seed, const RacingDay& rd) {
  std::vector<Race> all;
  for (const VenueDay& vd : rd.venues) {
    std::vector<Race> races = racesOfVenueDay(seed, rd, vd);
    all.insert(all.end(), races.begin(), races.end());
  }
  return all;
}

// ---------------------------------------------------------------------------
// Horses and people

namespace {

// Quality and sex of a horse, without the costlier name and key.
void horseTraits(uint64_t seed, int birthYear, int serial, double& ability, char& sex, Rng& rng) {
  // Replaces the caller's generator with one seeded only by seed, birth year and serial, so a
  // horse's traits are the same wherever they are asked for. It takes just two draws, which makes
  // testing many candidates in runnersOf cheap.
  rng = Rng(mix(mix(seed, kTagHorse), mix(static_cast<uint64_t>(birthYear), serial)));
  ability = rng.uniform();
  const double s = rng.uniform();
  // Sex split is 55% '1', 40% '2' and 5% '3'.
  sex = s < 0.55 ? '1' : (s < 0.95 ? '2' : '3');
}

}  // namespace

Horse horse(uint64_t seed, int birthYear, int serial) {
  Horse h;
  h.birthYear = birthYear;
  h.serial = serial;
  char buf[16];
  // Two-digit year followed by 100001 + serial, e.g. birth year 2021 with serial 5 gives
  // "21100006". horseFromId reverses this.
  std::snprintf(buf, sizeof buf, "%02d%06d", birthYear % 100, 100001 + serial);
  h.id = buf;
  // horseTraits replaces this generator's state before any draw is taken.
  Rng rng(0);
  horseTraits(seed, birthYear, serial, h.ability, h.sex, rng);
  h.name = registeredName(seed, birthYear, serial);
  return h;
}

// Accepts exactly eight digits and rebuilds the horse through horse(), so the result equals the
// original. A serial outside 0..kCohort-1 is rejected.
bool horseFromId(uint64_t seed, const std::string& id, Horse& out) {
  if (id.size() != 8) return false;
  for (char c : id)
    if (c < '0' || c > '9') return false;
  const int yy = std::stoi(id.substr(0, 2));
  const int serial = std::stoi(id.substr(2)) - 100001;
  if (serial < 0 || serial >= kCohort) return false;
  // Two-digit years 80 to 99 map to the 1900s and the rest to the 2000s: "21100006" gives 2021 and
  // serial 5.
  out = horse(seed, yy >= 80 ? 1900 + yy : 2000 + yy, serial);
  return true;
}

namespace {

// One stream per tag, so jockeys and trainers never share draws. Codes are codeBase + i padded to
// five digits. The order of draws per person is surname, given name, birth year, licence year and
// then apprentice, and changing it changes every later person.
std::vector<Person> makePeople(uint64_t seed, uint64_t tag, int count, int codeBase) {
  std::vector<Person> people;
  Rng rng(mix(mix(seed, kTagPeople), tag));
  for (int i = 0; i < count; ++i) {
    Person p;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%05d", codeBase + i);
    p.code = buf;
    // One surname index is used for the name, kana and short name, which keeps all three
    // consistent.
    const int s = rng.range(0, static_cast<int>(std::size(kSurnames)) - 1);
    p.name = std::string(kSurnames[s]) + rng.pick(kGivenNames);
    p.kana = kSurnamesKana[s];
    p.shortName = kSurnames[s];
    // Region alternates by position: even indices get "美浦" and odd ones "栗東".
    p.region = i % 2 == 0 ? "美浦" : "栗東";
    p.birthYear = rng.range(1965, 2004);
    p.licenceYear = p.birthYear + rng.range(18, 25);
    // Licence years of 2021 or later draw an apprentice value of 1 to 3; all others get 0 and take
    // no draw.
    p.apprentice = p.licenceYear >= 2021 ? rng.range(1, 3) : 0;
    people.push_back(p);
  }
  return people;
}

}  // namespace

// 160 jockeys with codes 01001 to 01160, built once per seed under their own lock. Because the
// cache is a std::map, the reference stays valid as other seeds are added.
const std::vector<Person>& jockeys(uint64_t seed) {
  static std::mutex mutex;
  static std::map<uint64_t, std::vector<Person>> cache;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = cache.find(seed);
  if (it == cache.end()) it = cache.emplace(seed, makePeople(seed, 1, 160, 1001)).first;
  return it->second;
}

// 200 trainers with codes 10001 to 10200, cached per seed in the same way as jockeys.
const std::vector<Person>& trainers(uint64_t seed) {
  static std::mutex mutex;
  static std::map<uint64_t, std::vector<Person>> cache;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = cache.find(seed);
  if (it == cache.end()) it = cache.emplace(seed, makePeople(seed, 2, 200, 10001)).first;
  return it->second;
}

// Seeded by the horse id, so the details are the same for a horse whenever they are asked for. The
// order of draws below fixes every field, and reordering them changes all the details.
HorseDetails horseDetails(uint64_t seed, const Horse& h) {
  Rng rng(mix(mix(seed, kTagHorseDetail), hashText(h.id)));
  HorseDetails d;
  // Repeated codes weight the pick; "03" appears three times out of eleven.
  static const char* coats[] = {"01", "03", "03", "03", "04", "04", "05", "06", "07", "02", "11"};
  d.coat = rng.pick(coats);
  // "00" 90% of the time, otherwise "01" to "08".
  d.mark = rng.chance(0.9) ? "00" : pad2(rng.range(1, 8));
  char buf[16];
  // Month 2 to 5 and day 1 to 28, so the date is always a real calendar day.
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", h.birthYear, rng.range(2, 5), rng.range(1, 28));
  d.birthDate = buf;
  // Sires and dams come from a fixed pool of names per seed.
  Rng sireRng(mix(seed, static_cast<uint64_t>(rng.range(0, 59))));
  d.sire = makeHorseName(sireRng);
  d.dam = makeHorseName(rng);
  // Dam sires use seeds 100 to 179, apart from the sire seeds 0 to 59, and they also keep a fixed
  // line of their own. The dam's name comes from the horse's own stream.
  Rng damSireRng(mix(seed, static_cast<uint64_t>(100 + rng.range(0, 79))));
  d.damSire = makeHorseName(damSireRng);
  static const char* lines[] = {"1101", "1102", "1103", "1201", "1202", "1301", "1301", "1302",
                                "1401", "1402", "1501", "1601", "1701"};
  d.sireLine = lines[sireRng.range(0, static_cast<int>(std::size(lines)) - 1)];
  d.damSireLine = lines[damSireRng.range(0, static_cast<int>(std::size(lines)) - 1)];
  // Owner and breeder draw surnames independently, so they usually differ from each other.
  d.owner = std::string(rng.pick(kSurnames)) + (rng.chance(0.5) ? "ホールディングス" : "レーシング");
  d.region = rng.pick(kRegions);
  d.breeder = d.region + std::string(rng.pick(kSurnames)) + "牧場";
  return d;
}

// ---------------------------------------------------------------------------
// Runners

namespace {

// Fills wakuOf[1..n] with frames 1 to 8; index 0 is unused. Up to 8 runners get one per frame. For
// 9 to 16 runners, the first 16 - n frames get one and the rest get two, e.g. 14 gives 2 + 12. For
// 17 or 18 runners, the first 24 - n frames get two and the rest get three, e.g. 18 gives 12 + 6.
void frames(int n, std::vector<int>& wakuOf) {
  wakuOf.assign(static_cast<size_t>(n) + 1, 0);
  std::vector<int> perFrame(9, 0);
  if (n <= 8) {
    for (int f = 1; f <= n; ++f) perFrame[f] = 1;
  } else if (n <= 16) {
    for (int f = 1; f <= 8; ++f) perFrame[f] = f <= 16 - n ? 1 : 2;
  } else {
    for (int f = 1; f <= 8; ++f) perFrame[f] = f <= 24 - n ? 2 : 3;
  }
  int u = 1;
  // Numbers are handed out in rising order, so higher numbers always sit in equal or higher
  // frames.
  for (int f = 1; f <= 8; ++f)
    for (int k = 0; k < perFrame[f]; ++k) wakuOf[static_cast<size_t>(u++)] = f;
}

// Later tests override earlier ones. A grade raises lo but keeps hi from cond, so a grade "1" race
// with cond "OP" allows 0.88 to 1, while "A3" allows 0 to 0.75.
void abilityBand(const Race& r, double& lo, double& hi) {
  lo = 0, hi = 1;
  if (r.cond == "A3") hi = 0.75;
  if (r.cond == "05") lo = 0.25, hi = 0.85;
  if (r.cond == "10") lo = 0.45, hi = 0.93;
  if (r.cond == "16") lo = 0.6, hi = 0.97;
  if (r.cond == "OP") lo = 0.75;
  if (r.grade == "1") lo = 0.88;
  if (r.grade == "2" || r.grade == "3") lo = 0.8;
}

// The "11" and "12" kinds fix the age at 2 and 3. Other kinds use a roulette over ages from the
// minimum to 8, with weights for ages 5 and up doubled in jump races.
int pickAge(const Race& r, Rng& rng) {
  if (r.kind == "11") return 2;
  if (r.kind == "12") return 3;
  // For a flat race of kind "14", ages 4 to 8 weigh 0.3, 0.2, 0.12, 0.06 and 0.02, for a total of
  // 0.7. A draw of 0.5 * 0.7 = 0.35 uses up age 4's 0.3 and lands on age 5.
  const int minAge = r.kind == "14" || r.kind == "19" ? 4 : 3;
  static const double weights[] = {0.3, 0.3, 0.2, 0.12, 0.06, 0.02};  // ages 3..8
  const bool jump = r.surface == '3';
  double total = 0;
  for (int a = minAge; a <= 8; ++a) total += weights[a - 3] * (jump && a >= 5 ? 2.0 : 1.0);
  double x = rng.uniform() * total;
  for (int a = minAge; a <= 8; ++a) {
    x -= weights[a - 3] * (jump && a >= 5 ? 2.0 : 1.0);
    if (x <= 0) return a;
  }
  // Reached only if rounding leaves x just above 0 after the last age.
  return minAge;
}

}  // namespace

// Seeded by the race key, so the same race always yields the same field. It reads the runnerCount,
// kigoC, cond and grade that racesOfVenueDay sets. The draw order within the loop is part of the
// output.
std::vector<Runner> runnersOf(uint64_t seed, const Race& race) {
  Rng rng(mix(mix(seed, kTagRunners), hashText(race.key)));
  int year, month, dayOfMonth;
  ymdFromDay(race.day, year, month, dayOfMonth);
  double lo, hi;
  abilityBand(race, lo, hi);
  // kigoC "1" comes from a graded race flagged for fillies, or from the 8% draw in
  // racesOfVenueDay.
  const bool fillies = race.kigoC == "1";
  std::vector<Runner> runners;
  std::vector<int> wakuOf;
  frames(race.runnerCount, wakuOf);
  const size_t jockeyCount = jockeys(seed).size();
  const size_t trainerCount = trainers(seed).size();
  // A horse runs at most once a day: each race of a day draws from its own
  // class of serial numbers (one of kSlots residues), rotated week by week.
  constexpr int kSlots = 108;  // 3 days x 3 meetings x 12 races
  // Days whose weekday() is 6 take block 0, days whose weekday() is 0 take block 1, and all other
  // days take block 2.
  const int dayOfWeekend = weekday(race.day) == 6 ? 0 : (weekday(race.day) == 0 ? 1 : 2);
  // Each block holds 36 slots, 12 races for each of three sides. The slot stays under 108 as long
  // as side is at most 3 and raceNo at most 12.
  const int slot = dayOfWeekend * 36 + (race.side - 1) * 12 + (race.raceNo - 1);
  // Races with the same weekSaturday value all get the same offset (a multiple of 37), so
  // different slots still get different residues. For example, slot 13 with offset w gives (13 +
  // 37w) mod 108.
  const int residue = (slot + static_cast<int>((weekSaturday(race.day) / 7) % kSlots) * 37) % kSlots;
  for (int u = 1; u <= race.runnerCount; ++u) {
    Runner r;
    int chosenYear = 0, chosenSerial = 0;
    // Up to 60 candidates. The first one that is not a duplicate and fits the ability band and sex
    // rules wins. If none fits, the last non-duplicate candidate is kept.
    for (int attempt = 0; attempt < 60; ++attempt) {
      const int age = pickAge(race, rng);
      const int birthYear = year - age;
      // Every candidate serial is congruent to residue modulo 108 and at most kCohort - 1, so two
      // races of the same day and week, which hold different residues, never draw the same horse.
      const int serial = residue + kSlots * rng.range(0, (kCohort - 1 - residue) / kSlots);
      double ability;
      char sex;
      Rng traitRng(0);
      horseTraits(seed, birthYear, serial, ability, sex, traitRng);
      // Horses of sex '3' aged 3 or younger are never a fit.
      const bool fits = (ability >= lo && ability <= hi) && (!fillies || sex == '2') &&
                        !(age <= 3 && sex == '3');
      bool duplicate = false;
      for (const Runner& other : runners)
        duplicate |= other.horse.birthYear == birthYear && other.horse.serial == serial;
      // A duplicate is rejected without being recorded, so a later attempt can still fill the
      // place.
      if (duplicate) continue;
      chosenYear = birthYear;
      chosenSerial = serial;
      r.age = age;
      if (fits) break;
    }
    // Only the chosen candidate pays for the full horse() with its name lookup.
    r.horse = horse(seed, chosenYear, chosenSerial);
    r.umaban = u;
    r.waku = wakuOf[static_cast<size_t>(u)];
    r.resultKey = r.horse.id + race.date;
    // Burden weight in tenths of a kilogram.
    int kg = 570;
    // Burden weight starts at 570 (57.0 kg) and each later rule overrides the one before it. A
    // 3-year-old of sex '2' in a "13" race in October gets 560 from this line and then 540 after
    // the sex rule.
    if (r.age == 2) kg = 550;
    if (r.age == 3 && month <= 8 && race.kind == "12") kg = 570;
    if (r.age == 3 && race.kind == "13") kg = 540 + (month >= 9 ? 20 : 0);
    // Only the "1" and "2" weight codes and jump races take a draw here.
    if (race.weight == "1") kg = rng.range(50, 59) * 10;
    if (race.weight == "2") kg = rng.range(56, 58) * 10;
    // Jump races get 600 to 630 whatever the age.
    if (race.surface == '3') kg = 600 + rng.range(0, 3) * 10;
    // Sex '2' gets 2.0 kg off except under weight code "1".
    if (r.horse.sex == '2' && race.weight != "1") kg -= 20;
    r.kinryo = kg;
    // The jockey is drawn per race. The trainer comes from the horse id alone, so a horse keeps
    // the same trainer in every race.
    r.jockey = static_cast<int>(rng.next() % jockeyCount);
    r.trainer = static_cast<int>(mix(seed, hashText(r.horse.id)) % trainerCount);
    // Indices: IDM follows ability, the others add jockey, information and form.
    r.idm = round1(std::clamp(24.0 + 46.0 * r.horse.ability + (r.age == 2 ? -6.0 : 0.0) +
                                  (r.age == 3 && month <= 6 ? -2.0 : 0.0) + rng.normal(0, 5.0),
                              10.0, 90.0));
    r.jockeyIndex = round1(std::clamp(rng.normal(5.0, 2.5), 0.0, 12.0));
    r.infoIndex = round1(std::clamp(rng.normal(2.0, 3.5), -6.0, 12.0));
    r.trainingIndex = round1(std::clamp(rng.normal(5.0, 4.0), -5.0, 20.0));
    r.stableIndex = round1(std::clamp(rng.normal(5.0, 4.0), -5.0, 20.0));
    // The IDM above is 24 + 46 * ability, so ability 0.5 gives 47, less the age adjustments, plus
    // noise, clamped to 10..90. The total adds only the IDM, jockey and information indices;
    // training and stable are not included.
    r.total = round1(r.idm + r.jockeyIndex + r.infoIndex);
    r.scratched = rng.chance(0.012);
    runners.push_back(std::move(r));
  }
  // Base odds from the overall index; popularity ranks.
  std::vector<double> strength;
  // Each strength is exp(0.16 * noisy total), and a share p becomes odds of 0.8 / p, so before
  // clamping and rounding the inverse odds sum to 1.25.
  double sum = 0;
  for (const Runner& r : runners) {
    const double s = std::exp(0.16 * (r.total + rng.normal(0, 2.0)));
    strength.push_back(s);
    sum += s;
  }
  for (size_t i = 0; i < runners.size(); ++i) {
    const double p = strength[i] / sum;
    // A share of 0.16 gives 5.0, and its place odds are 1 + 4.0 / 4 = 2.0. The minimum is 1.1.
    runners[i].baseOdds = round1(std::clamp(0.8 / p, 1.1, 999.9));
    runners[i].basePlaceOdds = round1(std::clamp(1.0 + (runners[i].baseOdds - 1.0) / 4.0, 1.0, 99.9));
    // Surge index: high for horses that the market underrates.
    runners[i].gekiso = std::round(std::clamp(
        30.0 + 8.0 * std::log(runners[i].baseOdds) + (runners[i].idm - 50.0) * 0.8 +
            rng.normal(0, 10.0),
        0.0, 99.0));
  }
  // Scratched runners are still ranked here, unlike the final popularity in raceOutcome.
  std::vector<size_t> order(runners.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // std::sort is not stable, so the ranking among equal odds is not set by the input order.
  std::sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return runners[a].baseOdds < runners[b].baseOdds; });
  // Place popularity copies the win rank.
  for (size_t rank = 0; rank < order.size(); ++rank) {
    runners[order[rank]].basePopularity = static_cast<int>(rank) + 1;
    runners[order[rank]].basePlacePopularity = static_cast<int>(rank) + 1;
  }
  std::sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return runners[a].gekiso > runners[b].gekiso; });
  for (size_t rank = 0; rank < order.size(); ++rank)
    runners[order[rank]].gekisoRank = static_cast<int>(rank) + 1;
  return runners;
}

void raceOutcome(uint64_t seed, const Race& race, std::vector<Runner>& runners) {
  // Uses its own stream, so the draws here do not disturb the field that runnersOf produced. It
  // needs the runners of the same race.
  Rng rng(mix(mix(seed, kTagOutcome), hashText(race.key)));
  // Winning time: seconds per kilometre by surface and distance, plus class and going.
  double perKm = race.surface == '1' ? 56.4 + 1.35 * race.distance / 1000.0
                                     : 59.8 + 1.2 * race.distance / 1000.0;
  // Jump races use a flat 65.5 seconds per kilometre. A 2000 m turf race gets 56.4 + 2.7 = 59.1,
  // which is 118.2 seconds before adjustments.
  if (race.surface == '3') perKm = 65.5;
  // For the going codes that goingOfDay sets, "10" to "40", the step is 0 to 3.
  const int goingStep = (race.going()[0] - '1');
  // Each step makes dirt 0.25 s/km faster and turf or jump 0.35 s/km slower.
  perKm += race.surface == '2' ? -0.25 * goingStep : 0.35 * goingStep;
  double classAdj = 0;
  if (race.cond == "A1") classAdj = 1.2;
  if (race.cond == "A3") classAdj = 0.8;
  if (race.cond == "05") classAdj = 0.5;
  if (race.cond == "10") classAdj = 0.3;
  if (race.cond == "16") classAdj = 0.15;
  // The class term scales per 1600 m: cond "05" at 2000 m adds 0.5 * 1.25 = 0.625 seconds.
  const double winTime = perKm * race.distance / 1000.0 + classAdj * race.distance / 1600.0 +
                         rng.normal(0, 0.4);
  std::vector<size_t> order;
  for (size_t i = 0; i < runners.size(); ++i) {
    Runner& r = runners[i];
    // Every runner takes the same draws here, scratched or not, so the sequence stays aligned.
    r.performance = r.idm + r.infoIndex * 0.3 + rng.normal(0, 5.5);
    // Seeded by the horse id, so a horse's body weight is the same in every race. It is rounded to
    // an even number with lround(x / 2) * 2.
    Rng w(mix(seed, hashText(r.horse.id)));
    r.weight = static_cast<int>(std::lround(w.normal(r.horse.sex == '2' ? 455 : 480, 22) / 2) * 2);
    // An even change between -10 and 10, drawn apart from any earlier race.
    r.weightDiff = rng.range(-5, 5) * 2;
    // Scratched runners keep no finish place and no time.
    if (!r.scratched) order.push_back(i);
  }
  // Higher performance finishes first; ties have no defined order.
  std::sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return runners[a].performance > runners[b].performance; });
  // The winner gets exactly winTime, and each later finisher adds an exponential gap with a mean
  // of 0.22 s.
  double t = winTime;
  for (size_t pos = 0; pos < order.size(); ++pos) {
    Runner& r = runners[order[pos]];
    // The 1e-6 floor keeps the log finite and caps a single gap at about 3.04 s.
    if (pos > 0) t += std::max(0.0, -std::log(std::max(1e-6, rng.uniform())) * 0.22);
    r.finish = static_cast<int>(pos) + 1;
    // Stored in tenths of a second, rounded.
    r.timeTenths = static_cast<int>(std::lround(t * 10));
  }
  // Final odds: close to the base odds.
  double sum = 0;
  // Works like the base odds with less noise, but only over starters, and with a floor of 1.0 and
  // a place divisor of 4.2.
  std::vector<double> strength(runners.size(), 0.0);
  for (size_t i = 0; i < runners.size(); ++i) {
    if (runners[i].scratched) continue;
    // Scratched runners keep a strength of 0 and stay out of the sum.
    strength[i] = std::exp(0.16 * (runners[i].total + rng.normal(0, 1.5)));
    sum += strength[i];
  }
  for (size_t i = 0; i < runners.size(); ++i) {
    Runner& r = runners[i];
    if (r.scratched) continue;
    r.winOdds = round1(std::clamp(0.8 / (strength[i] / sum), 1.0, 999.9));
    r.placeOdds = round1(std::clamp(1.0 + (r.winOdds - 1.0) / 4.2, 1.0, 99.9));
  }
  // Popularity counts starters only, so the ranks run from 1 to the number of starters.
  std::vector<size_t> byOdds;
  for (size_t i = 0; i < runners.size(); ++i)
    if (!runners[i].scratched) byOdds.push_back(i);
  std::sort(byOdds.begin(), byOdds.end(),
            [&](size_t a, size_t b) { return runners[a].winOdds < runners[b].winOdds; });
  for (size_t rank = 0; rank < byOdds.size(); ++rank)
    runners[byOdds[rank]].popularity = static_cast<int>(rank) + 1;
  // Sectional times and corner positions.
  const double last3Base = race.surface == '1' ? 34.8 : (race.surface == '2' ? 37.6 : 39.5);
  // Closing speed starts at 34.8 on turf, 37.6 on dirt and 39.5 over jumps. Scratched runners are
  // skipped without taking any draws.
  for (Runner& r : runners) {
    if (r.scratched) continue;
    // A low style means a front runner: a faster first 3f and a slower last 3f.
    const double style = rng.uniform();  // 0 leader .. 1 closer
    // The base plus 0.12 s for each place behind the winner, minus up to 0.6 s for closers, in
    // tenths.
    r.last3f = static_cast<int>(std::lround(
        (last3Base + (r.finish - 1) * 0.12 - style * 0.6 + rng.normal(0, 0.4)) * 10));
    // A style of 0 gives base - 0.8 and a style of 1 gives base + 0.4, before noise.
    r.first3f = static_cast<int>(std::lround(
        (last3Base - 0.8 + style * 1.2 + rng.normal(0, 0.3)) * 10));
    // The number of starters, which is the largest position a corner can take.
    const int n = static_cast<int>(order.size());
    for (int c = 0; c < 4; ++c) {
      // The weight on style drops by 0.15 per corner and the weight on the finish place grows by
      // 0.15. For n = 10, style 0.5 and a third-place finish at corner 4, this gives 2.475 + 0.9 =
      // 3.375 and about 4th after the +1.
      const double expected = style * (n - 1) * (1.0 - c * 0.15) + (r.finish - 1) * c * 0.15;
      // Each position is drawn per runner, so two runners can share a corner position.
      r.corner[c] = std::clamp(static_cast<int>(std::lround(expected + rng.normal(0, 1.2))) + 1, 1, n);
    }
    // Flat races of 1400 m or less set the first two corners to 0. Their draws are already taken,
    // so later draws stay in place.
    if (race.distance <= 1400 && race.surface != '3') r.corner[0] = r.corner[1] = 0;
  }
}

}  // namespace deruz
