/*
 * Implements the form's lifecycle and properties on top of the desktop's window calls. Load
 * creates the window the first time anything goes through hwnd() or Show, then creates each
 * registered control inside its container's window or the form's own, paints the frame and runs
 * Form_Load. Unload asks QueryUnload, runs Form_Unload, and then destroys the controls and the
 * window. Positions are read from the desktop in pixels and returned in twips. Proc turns the
 * window's mouse and key messages into the form's event handlers, adding the current Shift, Ctrl
 * and Alt state.
 */
#include "platform/forms/form.h"

#include <algorithm>

#include "platform/forms/control.h"
#include "platform/forms/paint.h"

namespace altimar::forms {

using namespace altimar::win;

namespace {
// Pixel sizes of the title bar and border: Load gives them to SetFrame, and PaintFrame draws
// within them.
constexpr int kCaptionHeight = 23;
constexpr int kBorder = 3;
}  // namespace

Form::Form(Desktop& desktop, int program, std::string name)
    : desktop_(desktop), program_(program), name_(std::move(name)) {
  initialCaption_ = name_;
}

Form::~Form() {
  if (hwnd_ && desktop_.IsWindow(hwnd_)) desktop_.DestroyWindow(hwnd_);
}

void Form::Load() {
  // Returns at once if the form is loaded or a Load is already under way, so a call made again
  // during loading creates no second window.
  if (hwnd_ || loading_) return;
  loading_ = true;
  // The initial twips become pixels here; for example, the default width of 4800 twips gives a
  // window 320 pixels wide.
  hwnd_ = desktop_.CreateWindowExA(
      0, "ThunderFormDC", initialCaption_, 0, ToPixels(initialLeft_), ToPixels(initialTop_),
      ToPixels(initialWidth_), ToPixels(initialHeight_), 0, program_,
      [this](HWND, UINT m, WPARAM w, LPARAM l) { return Proc(m, w, l); });
  desktop_.SetWindowCursor(hwnd_, mousePointer_);
  if (BorderStyle != vbBSNone)
    desktop_.SetFrame(hwnd_, {kBorder, kCaptionHeight + kBorder, kBorder, kBorder});
  // Controls in declaration order: a container is declared before what it holds.
  for (Control* c : controls_) c->Create(c->container() ? c->container()->hwnd() : hwnd_);
  PaintFrame();
  Form_Load();
  // loading_ is cleared before Refresh, so the controls are painted with whatever Form_Load set.
  loading_ = false;
  Refresh();
}

void Form::SetMousePointer(int shape) {
  mousePointer_ = shape;
  if (hwnd_) desktop_.SetWindowCursor(hwnd_, shape);
}

HWND Form::hwnd() {
  Load();
  return hwnd_;
}

void Form::Show(bool modal) {
  Load();
  desktop_.ShowWindow(hwnd_, SW_SHOW);
  desktop_.SetForegroundWindow(hwnd_);
  Refresh();
  if (modal) desktop_.RunModalLoop(hwnd_);
}

void Form::Hide() {
  if (hwnd_) desktop_.ShowWindow(hwnd_, SW_HIDE);
}

bool Form::Unload(int mode) {
  // An unloaded form, or an Unload called from inside Form_Unload, returns true without raising
  // events again.
  if (!hwnd_ || unloading_) return true;
  bool cancel = false;
  if (QueryUnload) QueryUnload(cancel, mode);
  if (cancel) {
    // A close the form refuses only hides it (when the user closed it).
    if (mode == vbFormControlMenu) Hide();
    return false;
  }
  unloading_ = true;
  Form_Unload(cancel);
  unloading_ = false;
  // If Form_Unload set cancel, the form stays loaded and the result is false.
  if (cancel || !hwnd_) return !cancel;
  const HWND h = hwnd_;
  // hwnd_ is cleared before anything is destroyed, so loaded() is false and a WM_CLOSE arriving
  // during destruction finds no window and returns at once.
  hwnd_ = 0;
  // Controls moved into other programs' windows go with the form too.
  for (Control* c : controls_) c->Destroy();
  desktop_.DestroyWindow(h);
  return true;
}

std::string Form::Caption() {
  return desktop_.GetWindowText(hwnd());
}

void Form::SetCaption(const std::string& c) {
  desktop_.SetWindowTextA(hwnd(), c);
  PaintFrame();
}

// Both rectangles go through hwnd(), so reading Left, Width, ScaleWidth and the like loads the
// form first.
RECT Form::WindowRect() {
  RECT r;
  desktop_.GetWindowRect(hwnd(), &r);
  return r;
}
RECT Form::ClientRect() {
  RECT r;
  desktop_.GetClientRect(hwnd(), &r);
  return r;
}
double Form::Left() {
  return ToTwips(WindowRect().left);
}
double Form::Top() {
  return ToTwips(WindowRect().top);
}
double Form::Width() {
  return ToTwips(WindowRect().width());
}
double Form::Height() {
  return ToTwips(WindowRect().height());
}
double Form::ScaleWidth() {
  return ToTwips(ClientRect().width());
}
double Form::ScaleHeight() {
  return ToTwips(ClientRect().height());
}
void Form::FocusNext(Control* from, bool backwards) {
  const auto n = static_cast<int>(controls_.size());
  const auto at = std::find(controls_.begin(), controls_.end(), from);
  // If from is not among the controls, the walk starts just outside the list: at -1 going forward,
  // so the first step is 0, or at n going backwards, so the first step is n-1.
  int k = at == controls_.end() ? (backwards ? n : -1) : static_cast<int>(at - controls_.begin());
  for (int step = 0; step < n; ++step) {
    // The added n keeps the index positive: from index 0 with 3 controls going backwards, (-1 % 3
    // + 3) % 3 gives 2. With no controls the loop never runs, so no modulo by zero happens.
    k = ((backwards ? k - 1 : k + 1) % n + n) % n;
    Control* c = controls_[static_cast<std::size_t>(k)];
    // Coming back to the starting control ends the walk, and the focus stays where it was.
    if (c == from) return;
    if (c->TabStop() && c->Enabled() && desktop_.IsWindowVisible(c->hwnd())) {
      c->SetFocus();
      return;
    }
  }
}

bool Form::Visible() {
  return hwnd_ && desktop_.IsWindowVisible(hwnd_);
}

// A negative width or height keeps the current pixel size, so Move(1500, 1500) places the window
// at pixel (100, 100) without resizing it.
void Form::Move(double left, double top, double width, double height) {
  const HWND h = hwnd();
  const RECT r = WindowRect();
  desktop_.MoveWindow(h, ToPixels(left), ToPixels(top), width < 0 ? r.width() : ToPixels(width),
                      height < 0 ? r.height() : ToPixels(height), true);
  PaintFrame();
  Refresh();
}

// Fills the whole window with the face colour and copies Background to the client area's top left,
// clipped to the surface. Bordered forms then get a raised edge, a caption bar and white caption
// text; with vbBSNone the picture starts at (0, 0) and nothing else is drawn.
void Form::PaintFrame() {
  if (!hwnd_) return;
  RECT r;
  desktop_.GetWindowRect(hwnd_, &r);
  Surface& s = desktop_.WindowSurface(hwnd_);
  s.Fill(paint::kFace);
  const int left = BorderStyle == vbBSNone ? 0 : kBorder;
  const int top = BorderStyle == vbBSNone ? 0 : kBorder + kCaptionHeight;
  for (int y = 0; y < Background.height() && top + y < s.height(); ++y)
    for (int x = 0; x < Background.width() && left + x < s.width(); ++x)
      s.at(left + x, top + y) = Background.at(x, y);
  if (BorderStyle == vbBSNone) return;
  paint::Raised(s, 0, 0, r.width(), r.height());
  s.FillRect(kBorder, kBorder, r.width() - kBorder, kBorder + kCaptionHeight, 0x2B579A);
  paint::Text(desktop_, hwnd_, desktop_.GetWindowText(hwnd_),
              {kBorder + 6, kBorder, r.width() - kBorder, kBorder + kCaptionHeight}, 0xFFFFFF,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

void Form::Refresh() {
  if (!hwnd_) return;
  for (Control* c : controls_) c->Refresh();
}

// Returns nullptr when the focus is on the form itself or outside it.
Control* Form::FocusedControl() const {
  const HWND f = desktop_.GetFocus();
  for (Control* c : controls_)
    if (c->hwnd() == f) return c;
  return nullptr;
}

int Form::Shift() const {
  int s = 0;
  // Each key held adds its bit; for example, Shift and Ctrl down together give 1 | 2 = 3.
  if (desktop_.GetAsyncKeyState(VK_SHIFT)) s |= vbShiftMask;
  if (desktop_.GetAsyncKeyState(VK_CONTROL)) s |= vbCtrlMask;
  if (desktop_.GetAsyncKeyState(VK_MENU)) s |= vbAltMask;
  return s;
}

LRESULT Form::Proc(UINT msg, WPARAM wp, LPARAM lp) {
  // The coordinates are worked out for every message but are used only by the mouse cases; a pixel
  // x of 10 becomes 150 twips.
  const double x = ToTwips(GET_X_LPARAM(lp)), y = ToTwips(GET_Y_LPARAM(lp));
  switch (msg) {
    case WM_CLOSE:
      // Closing from the window uses vbFormControlMenu, so a QueryUnload that cancels leaves the
      // form hidden rather than shown.
      Unload(vbFormControlMenu);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      if (MouseDown) MouseDown(msg == WM_LBUTTONDOWN ? vbLeftButton : vbRightButton, Shift(), x, y);
      return 0;
    case WM_MOUSEMOVE:
      if (MouseMove)
        MouseMove((wp & MK_LBUTTON)   ? vbLeftButton
                  : (wp & MK_RBUTTON) ? vbRightButton
                                      : 0,
                  Shift(), x, y);
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      if (MouseUp) MouseUp(msg == WM_LBUTTONUP ? vbLeftButton : vbRightButton, Shift(), x, y);
      return 0;
    case WM_KEYDOWN: {
      // KeyDown takes the key code by reference, so it is handed a local copy of wp.
      int key = static_cast<int>(wp);
      if (KeyDown) KeyDown(key, Shift());
      return 0;
    }
    default:
      return 0;
  }
}

}  // namespace altimar::forms
