// The screen as a person sees it: windows in z-order with layered alpha, and
// what was drawn on the desktop itself on top.
#include <algorithm>
#include <cstring>

#include "platform/win/desktop.h"
#include "platform/win/window.h"

namespace altimar::win {

namespace {
// The pixel every part of the screen gets before any window is drawn over it.
constexpr Pixel kDesktopColour = 0x3A6EA5;

// The overlap of two rectangles; when they do not overlap, the result has a width or height of
// zero or less, which every caller checks or clamps before using it.
RECT Intersect(const RECT& a, const RECT& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}
}  // namespace

// The caller may draw through the returned reference, so the screen is marked for recomposition in
// advance.
Surface& Desktop::WindowSurface(HWND hwnd) {
  screenDirty_ = true;
  return Get(hwnd).surface;
}

// Clearing the overlay mask over the window's on-screen part means desktop drawings no longer
// cover its pixels in ComposeScreen; clipping to the screen keeps each row's memset inside the
// mask.
void Desktop::WindowRepainted(HWND hwnd) {
  const Window* w = Find(hwnd);
  if (!w) return;
  const RECT r = Intersect(ScreenRect(*w), {0, 0, width_, height_});
  for (int y = r.top; y < r.bottom; ++y)
    std::memset(overlayMask_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                    static_cast<std::size_t>(r.left),
                0, static_cast<std::size_t>(std::max(0, r.width())));
  screenDirty_ = true;
}

// Copies the part of the window inside clip onto the screen, blending when alpha is below 255;
// children are clipped to this window's client area and inherit the same alpha.
void Desktop::ComposeWindow(const Window& w, RECT clip, BYTE alpha) {
  const RECT sr = ScreenRect(w);
  const RECT r = Intersect(sr, clip);
  if (r.width() > 0 && r.height() > 0) {
    for (int y = r.top; y < r.bottom; ++y) {
      // Surface rows are relative to the window's screen rectangle: a window whose top is at 50
      // supplies screen row 60 from its surface row 10.
      const Pixel* from = w.surface.row(y - sr.top) + (r.left - sr.left);
      Pixel* to = screen_.row(y) + r.left;
      if (alpha == 255) {
        std::memcpy(to, from, static_cast<std::size_t>(r.width()) * sizeof(Pixel));
        continue;
      }
      for (int x = 0; x < r.width(); ++x) {
        const Pixel a = from[x], b = to[x];
        // Rounded blend of one colour channel; the byte above bit 24 is dropped. With a = 200, b =
        // 100 and alpha = 128: (25600 + 12700 + 127) / 255 = 150.
        auto mix = [&](int shift) {
          return ((((a >> shift) & 0xFF) * alpha + ((b >> shift) & 0xFF) * (255u - alpha) + 127) / 255)
                 << shift;
        };
        to[x] = mix(16) | mix(8) | mix(0);
      }
    }
  }
  // Children, back to front, inside this window's client area.
  const RECT inner = Intersect(ScreenClientRect(w), clip);
  if (inner.width() <= 0 || inner.height() <= 0) return;
  // Children are held front first, so walking them in reverse draws the front one last, on top.
  for (auto it = w.children.rbegin(); it != w.children.rend(); ++it) {
    const Window& c = Get(*it);
    if (c.visible && !c.minimized) ComposeWindow(c, inner, alpha);
  }
}

// Only flags the window; WM_PAINT is sent later by ComposeScreen.
bool Desktop::InvalidateRect(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return false;
  w->invalid = true;
  anyInvalid_ = true;
  screenDirty_ = true;
  return true;
}

const Surface& Desktop::ComposeScreen() {
  // Windows waiting to be painted paint first (a handler may invalidate
  // again; each window paints once per composition).
  std::vector<HWND> toPaint;
  // Handles are collected before any WM_PAINT is sent, because a handler may create or destroy
  // windows; the flag is cleared first so that a handler invalidating again sets it anew for the
  // next composition.
  if (anyInvalid_) {
    anyInvalid_ = false;
    for (const auto& w : windows_)
      if (w && w->invalid) toPaint.push_back(w->handle);
  }
  for (HWND h : toPaint) {
    // Looked up again because an earlier WM_PAINT handler may have destroyed this window.
    if (Window* w = Find(h)) {
      w->invalid = false;
      SendMessageA(h, WM_PAINT, 0, 0);
    }
  }
  // Nothing changed, so the cached screen is returned and the generation stays the same.
  if (!screenDirty_) return screen_;
  screen_.Resize(width_, height_);
  screen_.Fill(kDesktopColour);
  const RECT all{0, 0, width_, height_};
  // Slot 0 of windows_ is the desktop window, whose children are the top-level windows.
  const auto& top = windows_[0]->children;
  for (auto it = top.rbegin(); it != top.rend(); ++it) {
    const Window& w = Get(*it);
    if (!w.visible || w.minimized) continue;
    // Only WS_EX_LAYERED windows use their alpha; all others draw opaque.
    ComposeWindow(w, all, (w.exStyle & WS_EX_LAYERED) ? w.alpha : 255);
  }
  for (int y = 0; y < height_; ++y) {
    const std::uint8_t* mask = overlayMask_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    // A row is skipped unless it holds a mask byte equal to 1; otherwise each nonzero mask byte
    // takes the overlay pixel.
    if (!std::memchr(mask, 1, static_cast<std::size_t>(width_))) continue;
    Pixel* to = screen_.row(y);
    const Pixel* from = overlay_.row(y);
    for (int x = 0; x < width_; ++x)
      if (mask[x]) to[x] = from[x];
  }
  screenDirty_ = false;
  // Counts only compositions that actually redrew the screen.
  ++screenGeneration_;
  return screen_;
}

std::string Desktop::SaveScreenPng(const std::string& path) { return WritePng(path, ComposeScreen()); }

// Crops the composed screen, so the image shows what lies over the window and leaves out parts
// beyond the screen edges; a failure is returned as text.
std::string Desktop::SaveWindowPng(HWND hwnd, const std::string& path) {
  const Window* w = Find(hwnd);
  if (!w) return "no such window";
  const Surface& screen = ComposeScreen();
  const RECT r = Intersect(ScreenRect(*w), {0, 0, width_, height_});
  if (r.width() <= 0 || r.height() <= 0) return "the window is not on the screen";
  Surface out(std::max(0, r.width()), std::max(0, r.height()));
  for (int y = 0; y < out.height(); ++y)
    std::memcpy(out.row(y), screen.row(r.top + y) + r.left, static_cast<std::size_t>(out.width()) * sizeof(Pixel));
  return WritePng(path, out);
}

}  // namespace altimar::win
