/*
 * Checks the KML colour text, the spread of colours over the levels, and the document head that
 * ContourKmlHead writes. The head and tail are parsed together with LoadKmlText and the styles are
 * read back.
 */
#include "contour/contour_kml.h"

#include <gtest/gtest.h>

#include "contour/contour.h"
#include "contour/test_support.h"
#include "platform/earth/kml_places.h"
#include "platform/runtime/kml_color.h"

namespace altimar::testing {
namespace {

TEST(KmlColor, AlphaFromOpacityThenBlueGreenRed) {
  // Opacity is a percentage turned into the alpha byte, followed by blue, green and red;
  // MakeColor(0, 128, 255) at 50 gives alpha 80, blue FF, green 80, red 00.
  EXPECT_EQ(contour::KmlColorText(255, 100), "FF0000FF");
  EXPECT_EQ(contour::KmlColorText(runtime::MakeColor(0, 128, 255), 50), "80FF8000");
  EXPECT_EQ(contour::KmlColorText(255, 0), "000000FF");
}

TEST(KmlColor, LevelColoursRunTowardTheHighColourOneStepShort) {
  // Each of the 4 levels moves a quarter of the way from red toward blue, so red runs 255, 191,
  // 128, 64 and blue runs 0, 64, 128, 191, and the high colour itself never appears.
  const auto colors =
      contour::LevelColors(runtime::MakeColor(255, 0, 0), runtime::MakeColor(0, 0, 255), 4);
  ASSERT_EQ(colors.size(), 4u);
  EXPECT_EQ(colors, (std::vector<std::int32_t>{
                        runtime::MakeColor(255, 0, 0), runtime::MakeColor(191, 0, 64),
                        runtime::MakeColor(128, 0, 128), runtime::MakeColor(64, 0, 191)}));
  // Zero levels give no colours.
  EXPECT_TRUE(contour::LevelColors(255, 255, 0).empty());
}

// The head a globe reads: the base style for the labels, then a style per
// level in that level's colour, each with the line's opacity and width.
TEST(ContourKml, HeadHasTheBaseStyleThenOneStylePerLevel) {
  win::Desktop desktop(win::Clock::Kind::Virtual);
  ScriptedRandom random(EveryThird);
  contour::Contour c(desktop, random);
  c.SetStartupDefaults();
  c.NumLevels = 2;
  c.LineWidth = 2.5f;
  c.LineOpacity = 50;
  c.LowColor = runtime::MakeColor(255, 0, 0);
  c.HighColor = runtime::MakeColor(0, 0, 255);
  const std::string tail = contour::ContourKmlTail();
  const auto doc = earth::LoadKmlText(contour::ContourKmlHead(c) + tail);
  ASSERT_TRUE(doc.root) << doc.error;
  const auto& styles = doc.root->document()->styles;
  ASSERT_EQ(styles.size(), 3u);
  for (const char* id : {"Contours", "Contour0", "Contour1"}) {
    ASSERT_TRUE(styles.count(id)) << id;
    EXPECT_FLOAT_EQ(styles.at(id).lineWidth, 2.5f) << id;
  }
  // The base style and level 0 both use the low colour at 50% opacity: alpha 0x80 over 0000FF,
  // which is red in blue-green-red order.
  EXPECT_EQ(styles.at("Contours").lineColor, 0x800000FFu);
  EXPECT_EQ(styles.at("Contour0").lineColor, 0x800000FFu);
  // With 2 levels, level 1 lies half way, at 128 red and 128 blue.
  EXPECT_EQ(styles.at("Contour1").lineColor, 0x80800080u);

  c.NumLevels = 0;
  const auto bare = earth::LoadKmlText(contour::ContourKmlHead(c) + tail);
  ASSERT_TRUE(bare.root) << bare.error;
  EXPECT_EQ(bare.root->document()->styles.size(), 1u) << "no levels, only the base style";
}

}  // namespace
}  // namespace altimar::testing
