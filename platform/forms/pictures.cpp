/*
 * Implements drawing and input for picture boxes, images, scroll bars, sliders and combo boxes. A
 * PictureBox keeps its own canvas sized to its window: Cls, Print, Line and SetPicture draw into
 * the canvas and call Refresh, and Paint copies the canvas onto the window. Scroll bars and
 * sliders clamp their value to the range between Min and Max, in either order, and raise Change
 * only when the value moves. The combo box opens a topmost list window under itself when clicked,
 * and closes it when an item is chosen or when it is clicked again.
 */
#include "platform/forms/pictures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/forms/paint.h"
#include "platform/win/gdi.h"

namespace altimar::forms {

using namespace altimar::win;

namespace {
// kArrow is also the thumb's length; kItemHeight is the height of a row in the combo list.
constexpr int kArrow = 17;  // scroll bar arrow buttons, pixels
constexpr int kItemHeight = 16;
}  // namespace

// --- PictureBox ---

void PictureBox::EnsureCanvas() {
  // Makes sure the control's window exists, loading the form if needed, before its surface is
  // read.
  hwnd();
  const win::Surface& s = desktop().WindowSurface(hwnd());
  // The canvas follows the window's size: on first use, or after the window has been resized, it
  // is resized to match, with BackColor passed as the fill.
  if (!canvasReady_ || canvas_.width() != s.width() || canvas_.height() != s.height()) {
    canvas_.Resize(s.width(), s.height(), ToPixel(BackColor));
    canvasReady_ = true;
  }
  // With AutoRedraw, what was drawn through the device context is kept.
  if (dcOut_) {
    // The whole window surface, including what the DC drew, becomes the canvas. dcOut_ is set only
    // by hDC with AutoRedraw on.
    canvas_ = s;
    dcOut_ = false;
  }
}

win::Surface& PictureBox::Canvas() {
  EnsureCanvas();
  return canvas_;
}

void PictureBox::Cls() {
  EnsureCanvas();
  canvas_.Fill(ToPixel(BackColor));
  // The print position returns to the top left.
  CurrentX = CurrentY = 0;
  Refresh();
}

void PictureBox::Print(const std::string& text) {
  EnsureCanvas();
  LOGFONTA font;
  font.lfHeight = -11;
  auto& fonts = desktop().gdi().fonts();
  // Draws at CurrentX and CurrentY converted to pixels, clipped to the canvas.
  fonts.Draw(font, text, ToPixels(CurrentX), ToPixels(CurrentY), ToPixel(ForeColor), canvas_,
             {0, 0, canvas_.width(), canvas_.height()});
  CurrentX = 0;
  // Works like a line feed: for example, a 13-pixel line height moves CurrentY down by 195 twips.
  CurrentY += ToTwips(fonts.Metrics(font).height);
  Refresh();
}

void PictureBox::Line(double x1, double y1, double x2, double y2, COLORREF colour, bool box,
                      bool filled) {
  EnsureCanvas();
  const Pixel p = ToPixel(colour);
  int a = ToPixels(x1), b = ToPixels(y1), c = ToPixels(x2), d = ToPixels(y2);
  // Sorting the corners makes a box drawn from either corner cover the same area. The +1 on each
  // far edge takes in the pixels at c and d, so a box from pixel (0, 0) to (10, 5) spans 11 by 6
  // pixels.
  if (box) {
    if (a > c) std::swap(a, c);
    if (b > d) std::swap(b, d);
    if (filled) {
      canvas_.FillRect(a, b, c + 1, d + 1, p);
    } else {
      canvas_.FillRect(a, b, c + 1, b + 1, p);
      canvas_.FillRect(a, d, c + 1, d + 1, p);
      canvas_.FillRect(a, b, a + 1, d + 1, p);
      canvas_.FillRect(c, b, c + 1, d + 1, p);
    }
  } else {
    // Takes one point per pixel along the longer axis, and the integer division picks the other
    // coordinate. From (0, 0) to (4, 2), y runs 0, 0, 1, 1, 2. Equal ends give a single point, and
    // points off the canvas are skipped.
    const int steps = std::max(std::abs(c - a), std::abs(d - b));
    for (int k = 0; k <= steps; ++k) {
      const int x = steps ? a + (c - a) * k / steps : a, y = steps ? b + (d - b) * k / steps : b;
      if (canvas_.Inside(x, y)) canvas_.at(x, y) = p;
    }
  }
  // The end point, kept in twips, becomes the current position for the next drawing call.
  CurrentX = x2;
  CurrentY = y2;
  Refresh();
}

void PictureBox::SetPicture(const win::Surface& picture) {
  EnsureCanvas();
  canvas_.Fill(ToPixel(BackColor));
  // The picture goes to the top left without scaling, clipped to whichever is smaller in each
  // direction; the rest stays BackColor.
  for (int y = 0; y < std::min(picture.height(), canvas_.height()); ++y)
    std::memcpy(
        canvas_.row(y), picture.row(y),
        static_cast<std::size_t>(std::min(picture.width(), canvas_.width())) * sizeof(Pixel));
  Refresh();
}

HDC PictureBox::hDC() {
  // Drawing through the DC goes on the control's window; with AutoRedraw it
  // becomes part of the picture the next time the control is used.
  EnsureCanvas();
  // Marks DC drawing as pending only with AutoRedraw, so the next EnsureCanvas, from any drawing
  // call or from Paint, copies the window into the canvas.
  dcOut_ = AutoRedraw;
  return desktop().gdi().GetDC(hwnd());
}

void PictureBox::Paint(win::Surface& s) {
  // Pending DC drawing is taken into the canvas first; otherwise the old canvas would paint over
  // it.
  if (dcOut_) EnsureCanvas();
  if (!canvasReady_) {
    s.Fill(ToPixel(BackColor));
    return;
  }
  for (int y = 0; y < std::min(s.height(), canvas_.height()); ++y)
    std::memcpy(s.row(y), canvas_.row(y),
                static_cast<std::size_t>(std::min(s.width(), canvas_.width())) * sizeof(Pixel));
}

// --- Image ---

void Image::Paint(win::Surface& s) {
  s.Fill(paint::kFace);
  if (picture_.width() == 0) return;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) {
      // With Stretch the picture is scaled by nearest pixel: a 50-pixel-wide picture in a
      // 100-pixel-wide control uses each source column twice. Without Stretch it sits at the top
      // left, and the rest keeps the face colour.
      const int px = Stretch ? x * picture_.width() / s.width() : x;
      const int py = Stretch ? y * picture_.height() / s.height() : y;
      if (picture_.Inside(px, py)) s.at(x, y) = picture_.at(px, py);
    }
}

// --- scroll bars ---

void ScrollBar::SetValue(int v) {
  // The clamp works with the range in either order: Min 10, Max 0 and v 12 give 10. An unchanged
  // value causes no Refresh and no Change.
  v = std::clamp(v, std::min(Min, Max), std::max(Min, Max));
  if (v == value_) return;
  value_ = v;
  Refresh();
  if (Change) Change();
}

void ScrollBar::StepAtPress() {
  const int length = static_cast<int>(ToPixels(horizontal_ ? Width() : Height()));
  // When Max < Min, dir flips, so the top arrow still moves the thumb toward the top.
  const int dir = Max >= Min ? 1 : -1;
  if (pressAt_ < kArrow)
    SetValue(value_ - SmallChange * dir);
  else if (pressAt_ >= length - kArrow)
    SetValue(value_ + SmallChange * dir);
  else {
    const double span = Max - Min;
    // Uses the same thumb formula as Paint, and the two must agree for page clicks to go the right
    // way. For a bar 117 pixels long with range 0..100 and value 50, the thumb starts at 17 + 66 *
    // 0.5 = 50.
    const int thumb =
        kArrow + static_cast<int>((length - 3 * kArrow) * (span != 0 ? (value_ - Min) / span : 0));
    SetValue(value_ + (pressAt_ < thumb ? -LargeChange : LargeChange) * dir);
  }
}

void ScrollBar::Repeat(unsigned ms) {
  constexpr std::uintptr_t kRepeatTimer = 0x5C;
  // The timer fires once: it is killed on each firing and armed again only while the press lasts
  // and the bar is enabled, first after 400 ms and then every 50 ms.
  desktop().SetTimer(hwnd(), kRepeatTimer, ms, [this] {
    desktop().KillTimer(hwnd(), kRepeatTimer);
    if (!pressed_ || !Enabled()) return;
    StepAtPress();
    Repeat(50);  // held: twenty steps a second after the first pause
  });
}

void ScrollBar::OnPress(int x, int y) {
  // The press is kept as a position along the bar's length.
  pressAt_ = horizontal_ ? x : y;
  StepAtPress();
  Repeat(400);
}

void ScrollBar::OnClick() {
  // The press stepped already.
  Control::OnClick();
}

void ScrollBar::Paint(win::Surface& s) {
  s.Fill(0xE8E8E8);
  const int length = horizontal_ ? s.width() : s.height(),
            thick = horizontal_ ? s.height() : s.width();
  auto box = [&](int from, int to) {
    if (horizontal_) {
      s.FillRect(from, 0, to, thick, paint::kFace);
      paint::Raised(s, from, 0, to, thick);
    } else {
      s.FillRect(0, from, thick, to, paint::kFace);
      paint::Raised(s, 0, from, thick, to);
    }
  };
  box(0, kArrow);
  box(length - kArrow, length);
  const double span = Max - Min;
  // The thumb travels over the length minus the two arrows and its own length, starting just after
  // the first arrow.
  const int thumb =
      kArrow + static_cast<int>((length - 3 * kArrow) * (span != 0 ? (value_ - Min) / span : 0));
  box(thumb, thumb + kArrow);
}

// --- slider ---

int Slider::ValueAt(int x) const {
  // The track starts 6 pixels in and is 12 pixels shorter than the control. In a 112-pixel slider
  // with range 0..10, x = 56 gives t = 0.5 and the value 5. A track of zero length or an empty
  // range gives Min.
  const int length = static_cast<int>(ToPixels(Width())) - 12;
  if (length <= 0 || Max == Min) return Min;
  const double t = std::clamp((x - 6) / static_cast<double>(length), 0.0, 1.0);
  return Min + static_cast<int>(std::lround(t * (Max - Min)));
}

void Slider::SetValue(int v) {
  v = std::clamp(v, std::min(Min, Max), std::max(Min, Max));
  if (v == value_) return;
  value_ = v;
  Refresh();
  if (Change) Change();
}

void Slider::Paint(win::Surface& s) {
  s.Fill(paint::kFace);
  const int mid = s.height() / 2;
  paint::Sunken(s, 4, mid - 2, s.width() - 4, mid + 2);
  const int length = s.width() - 12;
  // The thumb, 10 pixels wide and 18 tall, is centred on this x; integer division rounds its
  // position down.
  const int x = 6 + (Max != Min ? length * (value_ - Min) / (Max - Min) : 0);
  s.FillRect(x - 5, mid - 9, x + 5, mid + 9, paint::kFace);
  paint::Raised(s, x - 5, mid - 9, x + 5, mid + 9);
}

// --- combo box ---

ComboBox::~ComboBox() {
  // Closes the drop-down, whose procedure refers to this box, so the list does not outlive the
  // box.
  CloseList();
}

void ComboBox::AddItem(const std::string& item) {
  items_.push_back(item);
  // data_ runs in step with items_, with 0 for each new item.
  data_.push_back(0);
  Refresh();
}

void ComboBox::Clear() {
  items_.clear();
  data_.clear();
  // Clearing drops the selection to -1 without raising Click.
  index_ = -1;
  Refresh();
}

void ComboBox::SetListIndex(int i) {
  // -1 means no selection, and any other index out of range is ignored. Click is raised only when
  // a real item is selected.
  if (i < -1 || i >= ListCount()) return;
  index_ = i;
  Refresh();
  if (i >= 0 && Click) Click();
}

void ComboBox::OnClick() {
  if (list_)
    CloseList();
  else
    OpenList();
}

void ComboBox::CloseList() {
  // IsWindow guards against a list window that is already gone.
  if (list_ && desktop().IsWindow(list_)) desktop().DestroyWindow(list_);
  list_ = 0;
}

// The drop-down: a topmost list under the box; a click on an item selects it.
void ComboBox::OpenList() {
  if (items_.empty()) return;
  RECT r;
  desktop().GetWindowRect(hwnd(), &r);
  // Shows up to 12 rows of 16 pixels plus a 2-pixel border: 5 items give 82 pixels, and items
  // beyond the twelfth are not drawn.
  const int h = kItemHeight * static_cast<int>(std::min<std::size_t>(items_.size(), 12)) + 2;
  list_ = desktop().CreateWindowExA(WS_EX_TOPMOST, "ComboLBox", "", WS_VISIBLE | WS_POPUP, r.left,
                                    r.bottom, r.width(), h, 0, desktop().ProgramOf(hwnd()),
                                    [this](HWND, UINT m, WPARAM, LPARAM lp) -> LRESULT {
                                      if (m == WM_LBUTTONUP) {
                                        // The row is found after skipping the 1-pixel border. With
                                        // 5 items, a click at y = 81 gives row 5, which
                                        // SetListIndex ignores. The list closes before the
                                        // selection, so Click runs with the list gone.
                                        const int i = (GET_Y_LPARAM(lp) - 1) / kItemHeight;
                                        CloseList();
                                        SetListIndex(i);
                                      }
                                      return 0;
                                    });
  win::Surface& s = desktop().WindowSurface(list_);
  s.Fill(paint::kWindow);
  for (std::size_t i = 0; i < items_.size() && i < 12; ++i) {
    const int top = 1 + static_cast<int>(i) * kItemHeight;
    if (static_cast<int>(i) == index_)
      s.FillRect(1, top, r.width() - 1, top + kItemHeight, paint::kSelection);
    paint::Text(desktop(), list_, items_[i], {4, top, r.width() - 2, top + kItemHeight},
                static_cast<int>(i) == index_ ? 0xFFFFFF : paint::kText,
                DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  }
}

void ComboBox::Paint(win::Surface& s) {
  s.Fill(Enabled() ? paint::kWindow : paint::kFace);
  paint::Sunken(s, 0, 0, s.width(), s.height());
  // The drop button is a square whose side is the height less 4; the arrow is four rows, each
  // narrower than the one above, and the text is clipped to the left of the button.
  const int b = s.height() - 4;
  s.FillRect(s.width() - b - 2, 2, s.width() - 2, s.height() - 2, paint::kFace);
  paint::Raised(s, s.width() - b - 2, 2, s.width() - 2, s.height() - 2);
  for (int k = 0; k < 4; ++k)  // the arrow
    s.FillRect(s.width() - b / 2 - 2 - 3 + k, s.height() / 2 - 2 + k, s.width() - b / 2 - 2 + 4 - k,
               s.height() / 2 - 1 + k, paint::kText);
  paint::Text(desktop(), hwnd(), Text(), {4, 0, s.width() - b - 4, s.height()}, paint::kText,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

}  // namespace altimar::forms
