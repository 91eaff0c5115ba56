#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "level/level_data.h"
#include "level/level_keys.h"
#include "level/level_types.h"
#include "platform/random.h"

namespace hp {
namespace {

// Every static of LevelData, so a test can tell "nothing changed" in one comparison.
struct Snapshot {
  std::array<int, 770> map;
  ModeGame mode;
  float limitAmount;
  std::map<int, BallColor> colorsDict;
  int colors, star1, star2, star3;
  bool operator==(const Snapshot&) const = default;

  static Snapshot Take() {
    return {LevelData::map,    LevelData::mode,  LevelData::limitAmount, LevelData::colorsDict,
            LevelData::colors, LevelData::star1, LevelData::star2,       LevelData::star3};
  }
};

bool SameFields(const LevelFileFields& a, const LevelFileFields& b) {
  return a.maxCols == b.maxCols && a.maxRows == b.maxRows && a.limitType == b.limitType;
}

class LevelReader : public ::testing::Test {
 protected:
  void SetUp() override { LevelData::Reset(); }

  // Reads as the board builder would; a failed read is a test failure unless expected.
  void ReadOk(const std::string& text) {
    const auto error = ProcessGameDataFromString(text, 12, fields, random);
    ASSERT_FALSE(error) << error->message;
  }

  LevelFileFields fields;
  Random random{7};
};

TEST_F(LevelReader, KeyLinesSetTheirSettings) {
  fields.limitType = static_cast<LIMIT>(3);  // proves the LIMIT line writes it back
  ReadOk("MODE   1  \r\nSIZE 11/70\r\nLIMIT 0/25\r\nCOLOR LIMIT 4\r\nSTARS 1000/2500/4000\r\n1\r\n");
  EXPECT_EQ(LevelData::mode, ModeGame::Rounded);
  EXPECT_EQ(fields.maxCols, 11);
  EXPECT_EQ(fields.maxRows, 70);
  EXPECT_EQ(fields.limitType, LIMIT::MOVES);
  EXPECT_EQ(LevelData::LimitAmount(), 25.0f);
  EXPECT_EQ(LevelData::colors, 4);
  EXPECT_EQ(LevelData::star1, 1000);
  EXPECT_EQ(LevelData::star2, 2500);
  EXPECT_EQ(LevelData::star3, 4000);

  // Signs, spaces around parts and empty parts are all part of the format.
  ReadOk("MODE +2\nLIMIT 0 // -3\nSTARS  7 / 8 /9 /10\n1");
  EXPECT_EQ(LevelData::mode, ModeGame::Animals);
  EXPECT_EQ(LevelData::LimitAmount(), 0.0f);
  EXPECT_EQ(LevelData::star1, 7);
  EXPECT_EQ(LevelData::star3, 9);
}

TEST_F(LevelReader, ValuesAtTheEdgesOfTheirRangesRead) {
  // A byte-order mark at the start belongs to the encoding, not to the first line.
  ReadOk("\xEF\xBB\xBFMODE 1\nLIMIT 0/9999\nCOLOR LIMIT 5\n6");
  EXPECT_EQ(LevelData::mode, ModeGame::Rounded);
  EXPECT_EQ(LevelData::LimitAmount(), 9999.0f);
  EXPECT_EQ(LevelData::colorsDict.size(), 5u);
  ReadOk("LIMIT 0/-2147483648\nCOLOR LIMIT 0\n6");
  EXPECT_EQ(LevelData::LimitAmount(), 0.0f);
  EXPECT_EQ(LevelData::colorsDict.size(), 2u);
  EXPECT_EQ(LevelData::GetTargetFromText("\xEF\xBB\xBFMODE 1\n"), Target::Cherry);
}

TEST_F(LevelReader, LimitAmountSetterClampsNegatives) {
  LevelData::SetLimitAmount(-1);
  EXPECT_EQ(LevelData::LimitAmount(), 0.0f);
  LevelData::SetLimitAmount(5);
  EXPECT_EQ(LevelData::LimitAmount(), 5.0f);
}

TEST_F(LevelReader, MapRowsTakeEachTokensFirstDigit) {
  LevelData::map[500] = 5;  // left by an earlier level; a full read clears it
  ReadOk(
      "SIZE 11/70\n"
      "3 31 3x 45\n"
      "STARS 1/2/3\n"  // key lines do not count as map rows
      "1 2  3\n"
      "   \n\t\n\r\n"  // white space only: skipped, not a row
      "7 \r 6 \r\n"    // a lone CR token adds no cell
      "0 2\r\n");
  const auto& m = LevelData::map;
  EXPECT_EQ((std::vector<int>{m[0], m[1], m[2], m[3], m[4]}), (std::vector<int>{3, 3, 3, 4, 0}));
  EXPECT_EQ((std::vector<int>{m[11], m[12], m[13], m[14]}), (std::vector<int>{1, 2, 3, 0}));
  EXPECT_EQ((std::vector<int>{m[22], m[23], m[24]}), (std::vector<int>{7, 6, 0}));
  EXPECT_EQ((std::vector<int>{m[33], m[34]}), (std::vector<int>{0, 2}));
  EXPECT_EQ(m[500], 0);
}

TEST_F(LevelReader, RowStrideIsTheColumnCountKnownWhenTheRowIsRead) {
  // Rows before SIZE use the board's 11 columns; SIZE sets the stride of the rows after it.
  ReadOk("1 1\n2\nSIZE 5/70\n3");
  EXPECT_EQ(LevelData::map[0], 1);
  EXPECT_EQ(LevelData::map[11], 2);
  EXPECT_EQ(LevelData::map[10], 3) << "row 2 at a stride of 5";
  EXPECT_EQ(fields.maxCols, 5);

  // A read without SIZE is not led by what the previous level left.
  fields.maxCols = 5;
  ReadOk("1\n2");
  EXPECT_EQ(LevelData::map[11], 2);
  EXPECT_EQ(fields.maxCols, 11);
}

TEST_F(LevelReader, PaletteListsExplicitColoursInOrderOfFirstAppearance) {
  LevelData::colorsDict = {{0, BallColor::green}};
  ReadOk("SIZE 11/70\nCOLOR LIMIT 4\n0 3 6\n7 1 3");
  EXPECT_EQ(LevelData::colorsDict, (std::map<int, BallColor>{{0, BallColor::red}, {1, BallColor::blue}}));
}

TEST_F(LevelReader, MapWithoutColoursGetsInventedPalette) {
  const std::set<BallColor> extras{BallColor::blue, BallColor::green, BallColor::violet};
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    random.Seed(seed);
    ReadOk("SIZE 11/70\nCOLOR LIMIT 4\n0 6 6\n6 7 0");
    const auto& p = LevelData::colorsDict;
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p.at(0), BallColor::yellow);
    EXPECT_EQ(p.at(1), BallColor::red);
    EXPECT_TRUE(extras.count(p.at(2)) && extras.count(p.at(3))) << "seed " << seed;
    EXPECT_NE(p.at(2), p.at(3)) << "seed " << seed;
  }

  // Five is every colour there is; the draw must still finish.
  ReadOk("COLOR LIMIT 5\n6");
  std::set<BallColor> all;
  for (const auto& entry : LevelData::colorsDict) all.insert(entry.second);
  EXPECT_EQ(all.size(), 5u);

  const std::map<int, BallColor> pair{{0, BallColor::yellow}, {1, BallColor::red}};
  for (const char* limit : {"COLOR LIMIT 2\n", "COLOR LIMIT 0\n", "COLOR LIMIT 1\n"}) {
    ReadOk(std::string(limit) + "6 0");
    EXPECT_EQ(LevelData::colorsDict, pair) << limit;
  }
}

TEST_F(LevelReader, KeysLeftOutTakeTheInitialValuesWhateverWasReadBefore) {
  ReadOk("MODE 1\nSIZE 11/70\nLIMIT 0/30\nCOLOR LIMIT 3\nSTARS 10/20/30\n1 2");
  ReadOk("6 6");
  EXPECT_EQ(LevelData::mode, ModeGame::Vertical);
  EXPECT_EQ(LevelData::LimitAmount(), kInitialMoves);
  EXPECT_EQ(LevelData::star1, 0);
  EXPECT_EQ(LevelData::star2, 0);
  EXPECT_EQ(LevelData::star3, 0);
  EXPECT_EQ(fields.maxCols, kBoardColumns);
  // No colour count either: the map names no colour, so the two colours every invented
  // palette has.
  EXPECT_EQ(LevelData::colorsDict.size(), 2u);
  EXPECT_EQ(LevelData::map[1], 6);
  EXPECT_EQ(LevelData::map[11], 0) << "nothing of the first map is left";
}

TEST_F(LevelReader, ShortReaderOnlyTakesTheMode) {
  LevelData::SetLimitAmount(12);
  LevelData::star1 = 5;
  LevelData::map[0] = 4;
  LevelData::colorsDict = {{0, BallColor::blue}};
  Snapshot before = Snapshot::Take();

  EXPECT_EQ(LevelData::GetTargetFromText("SIZE 11/70\nLIMIT 0/99\nSTARS 1/2/3\nMODE 1\r\n1 2 3"), Target::Cherry);
  Snapshot after = Snapshot::Take();
  EXPECT_EQ(after.mode, ModeGame::Rounded);
  EXPECT_TRUE(after.colorsDict.empty());
  after.mode = before.mode;
  after.colorsDict = before.colorsDict;
  EXPECT_TRUE(after == before);

  EXPECT_EQ(LevelData::GetTargetFromText("MODE 0\n"), Target::Top);

  // A bad MODE line is not half-applied: the palette is not cleared either.
  LevelData::colorsDict = {{0, BallColor::blue}};
  before = Snapshot::Take();
  LevelData::ProcesDataFromString("MODE 1\nMODE x\n");
  EXPECT_TRUE(Snapshot::Take() == before);
}

struct BadLevel {
  std::string text;
  int line;  // 0: the message names no line
  std::string what;
};

std::string Rows(int count) {
  std::string rows;
  for (int i = 0; i < count; ++i) rows += "0\n";
  return rows;
}

TEST_F(LevelReader, MalformedLevelIsRefusedAndChangesNothing) {
  const BadLevel cases[] = {
      {"MODE x", 1, "'x' in MODE is not a whole number"},
      {"MODE 3", 1, "MODE 3 is not a level mode"},
      {"MODE 1\nMODE", 2, "map token 'MODE' is not a cell"},
      {"SIZE 11", 1, "SIZE needs 2 values"},
      {"SIZE 11/70x", 1, "'70x' in SIZE"},
      {"LIMIT 0/", 1, "LIMIT needs 2 values"},
      {"LIMIT 0/1.5", 1, "'1.5' in LIMIT"},
      {"STARS 1/2", 1, "STARS needs 3 values"},
      {"STARS 1/2/99999999999", 1, "'99999999999' in STARS"},
      {"COLOR LIMIT", 1, "map token 'COLOR' is a setting's name without its values"},
      {"COLOR LIMIT  ", 1, "COLOR LIMIT needs 1 value"},
      {"MODE 1\r\nSIZE 11\r\n", 2, "SIZE needs 2 values"},
      // The error comes last, after every key has been read: nothing of it may stick.
      {"MODE 1\nLIMIT 0/5\nSTARS 1/2/3\nSIZE 11/70\n\n1 2 3\n4 x", 7, "map token 'x' is not a cell"},
      {"SIZE 11/70\n1 8", 2, "cell value 8"},
      {"SIZE 11/70\n9", 2, "cell value 9"},
      {"SIZE 11/70\n" + Rows(70) + "1", 72, "map index 770 (row 70, column 0)"},
      {"SIZE -11/70\n0\n1", 3, "map index -11"},
      // A colour count the palette cannot hold is refused at its line, map colours or not.
      {"SIZE 11/70\nCOLOR LIMIT 6\n0 6", 2, "COLOR LIMIT 6 is not a colour count (0 to 5)"},
      {"SIZE 11/70\nCOLOR LIMIT 6\n1 2", 2, "COLOR LIMIT 6 is not a colour count"},
      {"COLOR LIMIT -1\n6 0", 1, "COLOR LIMIT -1 is not a colour count"},
      {"COLOR LIMIT -2147483647\n6", 1, "COLOR LIMIT -2147483647 is not a colour count"},
      {"SIZE 11/70\nLIMIT 0/10000\n1", 2, "LIMIT of 10000 moves is above 9999"},
      {"LIMIT 0/2147483647\n1", 1, "LIMIT of 2147483647 moves is above 9999"},
      // A level needs a map: an empty file, white space or key lines alone are no level.
      {"", 0, "the file has no map row"},
      {"\xEF\xBB\xBF\n \r\n\t\n", 0, "the file has no map row"},
      {"MODE 0\nSIZE 11/70\nLIMIT 0/20\nSTARS 1/2/3\n", 0, "the file has no map row"},
      // Bytes a terminal would act on are shown escaped; a byte-order mark is named.
      {"SIZE 11/70\n1 \x1B[2J", 2, "map token '\\x1B[2J' is not a cell"},
      {"SIZE 11/70\n1 a\rb", 2, "map token 'a\\x0Db' is not a cell"},
      {std::string("SIZE 11/70\n\x01\0zz", 15), 2, "map token '\\x01\\x00zz' is not a cell"},
      {"SIZE 11/70\n\xEF\xBB\xBF""1", 2, "map token '<byte-order mark>1' is not a cell"},
      {"MODE \xC3\xA9", 1, "'\\xC3\\xA9' in MODE"},
      {"SIZE 11/70\n" + std::string(500, 'x'), 2, "map token '" + std::string(40, 'x') + "...' is not a cell"},
  };
  for (const BadLevel& bad : cases) {
    SCOPED_TRACE(bad.text);
    LevelData::Reset();
    LevelData::map[3] = 2;
    LevelData::colorsDict = {{0, BallColor::green}};
    LevelData::star2 = 8;
    fields = {11, 70, static_cast<LIMIT>(1)};
    const Snapshot before = Snapshot::Take();
    const LevelFileFields fieldsBefore = fields;
    Random twin{99};
    random.Seed(99);

    const auto error = ProcessGameDataFromString(bad.text, 12, fields, random);
    ASSERT_TRUE(error);
    const std::string where = bad.line ? "level 12, line " + std::to_string(bad.line) + ": " : "level 12: ";
    EXPECT_EQ(error->message.rfind(where, 0), 0u) << error->message;
    EXPECT_NE(error->message.find(bad.what), std::string::npos) << error->message;
    EXPECT_TRUE(Snapshot::Take() == before);
    EXPECT_TRUE(SameFields(fields, fieldsBefore));
    EXPECT_EQ(random.Range(0, 1000000), twin.Range(0, 1000000));
  }
}

TEST_F(LevelReader, AColourCountLeftByAnEarlierLevelCountsForNothing) {
  LevelData::colors = 7;
  ReadOk("6 0");
  EXPECT_EQ(LevelData::colorsDict.size(), 2u);
  EXPECT_EQ(LevelData::colors, 0);
}

TEST(LevelKeys, StoredKeyNames) {
  EXPECT_EQ(StarsKey(7), "Level.007.StarsCount");
  EXPECT_EQ(StarsKey(12), "Level.012.StarsCount");
  EXPECT_EQ(StarsKey(1234), "Level.1234.StarsCount");
  EXPECT_EQ(ScoreKey(12), "Score12");
}

TEST(LevelTypes, ColourNamesAreTheTags) {
  const char* names[] = {"blue", "green", "red", "violet", "yellow", "random", "centerball"};
  for (int v = 1; v <= 7; ++v) EXPECT_STREQ(BallColorName(static_cast<BallColor>(v)), names[v - 1]);
}

}  // namespace
}  // namespace hp
