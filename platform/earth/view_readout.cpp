/*
 * Draws the map view's corner read-out. ChooseScaleBar picks a round scale length and its label,
 * and PointerText formats the ground point under the pointer. ViewReadout::Keep copies the
 * corner's rendered pixels so that Draw can restore them, lighten them and paint the bar and text
 * on top each time the pointer moves. Keep must run after each rendering and before Draw. Draw
 * does nothing until something has been kept, or when the surface is now smaller than the kept
 * rectangle.
 */
#include "platform/earth/view_readout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/win/gdi.h"

namespace altimar::earth {

ScaleBar ChooseScaleBar(double metresPerPixel, int maxPixels) {
  ScaleBar bar;
  // A zero, negative or NaN scale, or no room, gives an empty bar: metres and pixels stay 0 and
  // there is no text.
  if (!(metresPerPixel > 0) || maxPixels <= 0) return bar;
  const double most = metresPerPixel * maxPixels;
  // Example: 3.7 m per pixel over 100 pixels gives most = 370 and power = 100. Then 5×100 is too
  // long and 2×100 fits, so the bar is 200 m over lround(54.05) = 54 pixels.
  double power = std::pow(10.0, std::floor(std::log10(most)));
  for (const double step : {5.0, 2.0, 1.0}) {
    if (step * power <= most) {
      bar.metres = step * power;
      break;
    }
  }
  if (bar.metres == 0) bar.metres = power;
  bar.pixels = static_cast<int>(std::lround(bar.metres / metresPerPixel));
  char text[32];
  // %g drops trailing zeros, so 2000 m reads "2 km".
  if (bar.metres >= 1000)
    std::snprintf(text, sizeof text, "%g km", bar.metres / 1000);
  else
    std::snprintf(text, sizeof text, "%g m", bar.metres);
  bar.text = text;
  return bar;
}

std::string PointerText(const GroundPoint& p) {
  char text[96];
  std::snprintf(text, sizeof text, "%.5f %c  %.5f %c  %.0f m", std::abs(p.lat),
                p.lat < 0 ? 'S' : 'N', std::abs(p.lon), p.lon < 0 ? 'W' : 'E', p.alt);
  return text;
}

void ViewReadout::Keep(const win::Surface& s) {
  width_ = std::min(kWidth, s.width());
  height_ = std::min(kHeight, s.height());
  left_ = s.width() - width_;
  top_ = s.height() - height_;
  kept_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
  for (int y = 0; y < height_; ++y)
    std::copy_n(s.row(top_ + y) + left_, width_,
                kept_.data() + static_cast<std::size_t>(y) * width_);
}

void ViewReadout::Draw(win::Desktop& d, win::HWND render, double metresPerPixel,
                       const std::optional<GroundPoint>& pointer) {
  win::Surface& s = d.WindowSurface(render);
  if (kept_.empty() || left_ + width_ > s.width() || top_ + height_ > s.height()) return;
  for (int y = 0; y < height_; ++y)
    std::copy_n(kept_.data() + static_cast<std::size_t>(y) * width_, width_,
                s.row(top_ + y) + left_);
  // A light band keeps the text readable over any ground.
  for (int y = top_; y < top_ + height_; ++y) {
    win::Pixel* row = s.row(y);
    // Each channel c becomes c/2 + 128. The mask clears the bit shifted in from the neighbouring
    // channel, so black turns mid-grey and white stays white.
    for (int x = left_; x < left_ + width_; ++x) row[x] = ((row[x] >> 1) & 0x7F7F7F) + 0x808080;
  }
  const ScaleBar bar = ChooseScaleBar(metresPerPixel, 100);
  const int right = left_ + width_ - 6, baseline = top_ + height_ - 6;
  if (bar.pixels > 0) {
    s.FillRect(right - bar.pixels, baseline, right, baseline + 2, 0x000000);
    s.FillRect(right - bar.pixels, baseline - 5, right - bar.pixels + 2, baseline + 2, 0x000000);
    s.FillRect(right - 2, baseline - 5, right, baseline + 2, 0x000000);
    d.gdi().PaintText(render, bar.text, {right - bar.pixels, top_, right, baseline - 1}, 0x000000,
                      win::DT_CENTER | win::DT_VCENTER | win::DT_SINGLELINE);
  }
  if (pointer)
    d.gdi().PaintText(render, PointerText(*pointer),
                      {left_ + 6, top_, right - std::max(bar.pixels, 60) - 8, top_ + height_},
                      0x000000, win::DT_LEFT | win::DT_VCENTER | win::DT_SINGLELINE);
  d.MarkScreenDirty();
}

}  // namespace altimar::earth
