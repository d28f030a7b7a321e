// The read-out in the view's bottom right corner: the latitude, longitude
// and terrain height under the pointer, and a scale bar. It is drawn over
// the rendered view and drawn again as the pointer moves, over the pixels
// kept from the last rendering, so a move costs no new rendering.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/earth/geometry.h"
#include "platform/win/desktop.h"

namespace altimar::earth {

// A scale bar's length: 1, 2 or 5 times a power of ten metres, the longest
// that fits in maxPixels at metresPerPixel; its text ("500 m", "2 km").
struct ScaleBar {
  double metres = 0;
  int pixels = 0;
  std::string text;
};
ScaleBar ChooseScaleBar(double metresPerPixel, int maxPixels);

// "47.30123 N  11.40012 E  1234 m"
std::string PointerText(const GroundPoint& p);

class ViewReadout {
 public:
  static constexpr int kWidth = 360, kHeight = 22;

  // The view was rendered into `s`: the corner's pixels are kept.
  void Keep(const win::Surface& s);
  // Draws the corner again: the scale, and the pointer's place when known.
  void Draw(win::Desktop& d, win::HWND render, double metresPerPixel,
            const std::optional<GroundPoint>& pointer);

 private:
  std::vector<win::Pixel> kept_;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
};

}  // namespace altimar::earth
