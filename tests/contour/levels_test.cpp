/*
 * Tests how a Contour fills Levels and NumLevels from a one-row height grid in three modes (by
 * count, by interval and from a text list), and how BuildLevels refuses level sets that are too
 * large. Each test first sets the fields a mode reads (NumLevels, LevelInterval, LevelList,
 * LevelMode), then calls one builder and reads back the first NumLevels entries of Levels. The
 * fixture's virtual desktop logs message boxes instead of showing them, so refusals are counted
 * through MessageBoxLog.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "contour/contour.h"
#include "contour/level_list.h"
#include "contour/test_support.h"

namespace altimar::testing {
namespace {

using contour::Contour;

class LevelsTest : public ::testing::Test {
 protected:
  // Startup defaults, then dialog defaults, are applied before any test changes a field.
  LevelsTest() {
    desktop.SetQuietMessageBoxes(true);
    c.SetStartupDefaults();
    c.SetDialogDefaults();
  }
  // A grid holding exactly these heights (and nothing else).
  void Heights(const std::vector<double>& h) {
    // GridCols follows the vector size and GridRows is one, so cell (i, 0) holds h[i] and the
    // range scan sees only these values.
    c.GridCols = static_cast<contour::Long>(h.size());
    c.GridRows = 1;
    for (std::size_t i = 0; i < h.size(); ++i) c.Heights(static_cast<int>(i), 0) = h[i];
  }
  std::vector<double> Levels() const {
    // Copies only the first NumLevels entries, the part a builder reports as filled.
    return std::vector<double>(c.Levels.begin(), c.Levels.begin() + c.NumLevels);
  }
  win::Desktop desktop{win::Clock::Kind::Virtual};
  ScriptedRandom random{EveryThird};
  Contour c{desktop, random};
};

TEST_F(LevelsTest, ByCountSpreadsLevelsUpToTheHighestHeight) {
  Heights({212, 500, 987});
  c.NumLevels = 5;
  ASSERT_TRUE(c.LevelsByCount());
  // With lo 212 and hi 987 the step is (987 - 212) / 5 = 155, so the levels run from 212 + 155 =
  // 367 up to hi itself and never include lo.
  EXPECT_EQ(Levels(), (std::vector<double>{367, 522, 677, 832, 987}));

  c.NumLevels = 1;
  ASSERT_TRUE(c.LevelsByCount());
  // A single level is the highest height.
  EXPECT_EQ(Levels(), (std::vector<double>{987}));

  Heights({0, 0, 0});
  c.NumLevels = 3;
  ASSERT_TRUE(c.LevelsByCount());
  // A range of zero gives every level the same value.
  EXPECT_EQ(Levels(), (std::vector<double>{0, 0, 0})) << "a flat sea-level grid";
}

TEST_F(LevelsTest, RangeScanRoundsHalvesToEvenAndKeepsItsStartValues) {
  Heights({100.5, 101.5});
  c.NumLevels = 1;
  c.LevelsByCount();
  // 100.5 and 101.5 round half to even to 100 and 102, so the single level is 102.
  EXPECT_EQ(c.Levels[0], 102);  // hi
  c.NumLevels = 2;
  c.LevelsByCount();
  // Two levels over 100..102 step by 1, starting at 101.
  EXPECT_EQ(c.Levels[0], 101);  // lo 100 + floor(2 / 2)

  Heights({-50, -10, -30});  // all below sea level: hi stays 0
  c.LevelMode = contour::kLevelsByInterval;
  c.LevelInterval = 10;
  ASSERT_TRUE(c.LevelsByInterval());
  // The scan starts hi at 0, so with every height negative the walk covers -50..0 and, leaving out
  // its highest level, stops at -10.
  EXPECT_EQ(Levels(), (std::vector<double>{-50, -40, -30, -20, -10}));
}

TEST_F(LevelsTest, ByIntervalLeavesOutTheHighestLevelWithinRange) {
  c.LevelInterval = 100;
  Heights({100, 1050});
  ASSERT_TRUE(c.LevelsByInterval());
  // Levels 100, 200, ..., 1000 fit under 1050; the highest, 1000, is left out, which leaves 9
  // levels ending at 900.
  EXPECT_EQ(c.NumLevels, 9);
  EXPECT_EQ(c.Levels[8], 900);
  Heights({100, 1000});
  ASSERT_TRUE(c.LevelsByInterval());
  // Here 1000 equals hi and is still left out, which gives the same 9 levels.
  EXPECT_EQ(c.NumLevels, 9);

  c.LevelInterval = 10;
  Heights({0, 30});
  ASSERT_TRUE(c.LevelsByInterval());
  EXPECT_EQ(Levels(), (std::vector<double>{0, 10, 20}));

  c.LevelInterval = 500;
  Heights({100, 300});
  ASSERT_TRUE(c.LevelsByInterval());
  // Only 100 fits under 300 with step 500, and leaving out the highest level leaves none.
  EXPECT_EQ(c.NumLevels, 0) << "an interval larger than the range draws nothing";
}

TEST_F(LevelsTest, FromListReadsEachPieceLikeTheLevelListReader) {
  c.LevelList = "  900,,800m, 1e3,-2.5e1x,+.5,abc,";
  ASSERT_TRUE(c.LevelsFromList());
  // The list is split at commas and each piece takes its leading number, so "800m" gives 800,
  // "-2.5e1x" gives -25 and "+.5" gives 0.5. The empty piece, "abc" and the empty piece after the
  // trailing comma each give 0.
  EXPECT_EQ(Levels(), (std::vector<double>{900, 0, 800, 1000, -25, 0.5, 0, 0}))
      << "in the given order";
  c.LevelList = "";
  ASSERT_TRUE(c.LevelsFromList());
  // An empty list gives no levels, not one zero level.
  EXPECT_EQ(c.NumLevels, 0);
}

TEST_F(LevelsTest, LeadingNumberTakesTheLongestNumberAtTheStart) {
  // Anything after the number is ignored, including a second point or an exponent letter without
  // digits. A lone sign, or a point not directly followed by digits, gives 0, and an underflowing
  // exponent gives 0.
  for (const auto& [text, number] : std::vector<std::pair<const char*, double>>{{"12.5.3", 12.5},
                                                                                {"1e", 1},
                                                                                {"1e+", 1},
                                                                                {"2E2m", 200},
                                                                                {"-", 0},
                                                                                {". 5", 0},
                                                                                {"1e-400", 0}})
    EXPECT_EQ(contour::LeadingNumber(text), number) << text;
  // An overflowing exponent gives infinity, not 0.
  EXPECT_TRUE(std::isinf(contour::LeadingNumber("1e400")));
}

TEST_F(LevelsTest, OversizedLevelSetsAreRefusedWithAMessageAndChangeNothing) {
  c.LevelMode = contour::kLevelsByInterval;
  c.LevelInterval = 1;
  Heights({0, 2000});
  c.NumLevels = 7;
  c.Levels[0] = 123;
  // Interval 1 over 0..2000 asks for 2000 levels, which is over the limit, so the call fails and
  // the old NumLevels and Levels[0] stay.
  EXPECT_FALSE(c.BuildLevels());
  EXPECT_EQ(c.NumLevels, 7);
  EXPECT_EQ(c.Levels[0], 123);
  ASSERT_EQ(desktop.MessageBoxLog().size(), 1u);

  Heights({0, 999});  // the walk reaches index 1000 exactly
  ASSERT_TRUE(c.BuildLevels());
  EXPECT_EQ(c.NumLevels, 999);
  Heights({0, 1000});  // one more would need index 1001
  EXPECT_FALSE(c.BuildLevels());

  std::string list = "0";
  for (int k = 1; k < 1001; ++k) list += "," + std::to_string(k);
  c.LevelMode = contour::kLevelsFromList;
  c.LevelList = list;
  ASSERT_TRUE(c.BuildLevels());
  EXPECT_EQ(c.NumLevels, 1001);
  // 1001 list entries pass; a 1002nd is refused and NumLevels keeps 1001.
  c.LevelList = list + ",1001";
  EXPECT_FALSE(c.BuildLevels());
  EXPECT_EQ(c.NumLevels, 1001);
  c.LevelList = "10,1e999";
  EXPECT_FALSE(c.BuildLevels()) << "a level beyond any height is refused, not stored";

  c.LevelMode = contour::kLevelsByCount;
  c.NumLevels = 1002;
  EXPECT_FALSE(c.BuildLevels());
  // One box each for 0..2000, 0..1000, the 1002-entry list, the infinite level and the count of
  // 1002.
  EXPECT_EQ(desktop.MessageBoxLog().size(), 5u);
}

TEST_F(LevelsTest, NoDataAndHostileHeightsStayOutOfTheRangeScan) {
  Heights({1e38, 120, 1e38, 180});
  c.NumLevels = 1;
  ASSERT_TRUE(c.LevelsByCount());
  // Cells at 1e38 are no-data and skipped, so hi is 180.
  EXPECT_EQ(c.Levels[0], 180) << "no-data does not become the highest height";

  Heights({-1e9, 5e9, 100});
  ASSERT_TRUE(c.LevelsByCount());
  EXPECT_EQ(c.Levels[0], 32767) << "heights beyond 16 bits saturate";
  c.NumLevels = 2;
  ASSERT_TRUE(c.LevelsByCount());
  // lo -32768 and hi 32767 span 65535; half of that, 32767, added to lo gives -1.
  EXPECT_EQ(c.Levels[0], -32768 + 32767) << "range 65535 does not overflow";

  Heights({1e38, 1e38});
  c.LevelMode = contour::kLevelsByInterval;
  c.LevelInterval = 10;
  ASSERT_TRUE(c.LevelsByInterval());
  EXPECT_EQ(c.NumLevels, 0) << "a grid without heights has no levels";
}

TEST_F(LevelsTest, AnUnknownModeLeavesTheLevelsAlone) {
  c.LevelMode = 7;
  c.NumLevels = 3;
  c.Levels[2] = 42;
  // Mode 7 matches no builder, yet BuildLevels still reports success.
  EXPECT_TRUE(c.BuildLevels());
  EXPECT_EQ(c.NumLevels, 3);
  EXPECT_EQ(c.Levels[2], 42);
}

}  // namespace
}  // namespace altimar::testing
