#include "platform/runtime/kml_color.h"

#include <gtest/gtest.h>

namespace altimar::testing {
namespace {

using namespace altimar::runtime;

// KML writes blue, green, red; the dialogs show red, green, blue. Each byte
// is two upper-case digits of the value's low byte, whatever the value.
TEST(KmlColor, KmlCodeIsBlueGreenRedAndRgbCodeRedGreenBlue) {
  EXPECT_EQ(ColorToKmlHex(MakeColor(0x12, 0x34, 0x56)), "563412");
  EXPECT_EQ(RgbHex(0x12, 0x34, 0x56), "123456");
  EXPECT_EQ(RgbHex(10, 0x1AB, -1), "0AABFF");
  const Rgb back = SplitColor(MakeColor(255, 0, 128));
  EXPECT_EQ(RgbHex(back.red, back.green, back.blue), "FF0080");
}

}  // namespace
}  // namespace altimar::testing
