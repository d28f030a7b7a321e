/*
 * Implements the base control. It registers with its form on construction, creates its child
 * window in Create, and routes that window's messages through Proc. Proc calls the subclass hooks
 * (OnPress, OnDrag, OnHover, OnClick, OnKeyPress, OnWheel) and raises the public handlers in a
 * fixed order. Geometry is kept in pixels and converted to and from twips at the property
 * boundary. Setters store the value and touch the window only once it exists, so they work both
 * before and after the form loads.
 */
#include "platform/forms/control.h"

#include "platform/forms/paint.h"

namespace altimar::forms {

using namespace altimar::win;

Control::Control(Form& form, std::string name, Control* container)
    : form_(form), name_(std::move(name)), container_(container) {
  // Registration lets the form create its controls' windows and iterate over them; the destructor
  // undoes it.
  form_.Register(this);
}

Control::~Control() {
  if (hwnd_ && desktop().IsWindow(hwnd_)) desktop().DestroyWindow(hwnd_);
  form_.Unregister(this);
}

void Control::Create(HWND parent) {
  if (hwnd_ && desktop().IsWindow(hwnd_)) return;  // created once: a second window would outlive it
  hwnd_ =
      desktop().CreateWindowExA(0, ClassName(), name_, (visible_ ? WS_VISIBLE : 0) | WS_CHILD, x_,
                                y_, w_, h_, parent, desktop().ProgramOf(parent),
                                [this](HWND, UINT m, WPARAM w, LPARAM l) { return Proc(m, w, l); });
  // An enabled state set before loading reaches the new window here.
  desktop().EnableWindow(hwnd_, enabled_);
}

void Control::Destroy() {
  if (hwnd_ && desktop().IsWindow(hwnd_)) desktop().DestroyWindow(hwnd_);
  // hwnd_ is cleared even if the window was already gone, and a held press is dropped, so the next
  // window starts unpressed.
  hwnd_ = 0;
  pressed_ = false;
}

HWND Control::hwnd() {
  // Asking for the window loads the form first, and loading is what creates it.
  if (!hwnd_) form_.Load();
  return hwnd_;
}

void Control::Move(double left, double top, double width, double height) {
  x_ = ToPixels(left);
  y_ = ToPixels(top);
  // A negative width or height keeps the current size, matching the header's default arguments.
  if (width >= 0) w_ = ToPixels(width);
  if (height >= 0) h_ = ToPixels(height);
  if (hwnd_) {
    desktop().MoveWindow(hwnd_, x_, y_, w_, h_, true);
    Refresh();
  }
}

void Control::SetVisible(bool v) {
  visible_ = v;
  if (hwnd_) desktop().ShowWindow(hwnd_, v ? SW_SHOW : SW_HIDE);
}

void Control::SetEnabled(bool e) {
  enabled_ = e;
  if (hwnd_) {
    desktop().EnableWindow(hwnd_, e);
    // Descendants at any depth are repainted, because their Enabled() reads up through every
    // container.
    Refresh();
    // What it contains changes its look with it.
    for (Control* c : form_.controls())
      for (Control* up = c->container_; up; up = up->container_)
        if (up == this) {
          c->Refresh();
          break;
        }
  }
}

void Control::SetFocus() {
  if (hwnd()) desktop().SetFocus(hwnd_);
}

void Control::Refresh() {
  if (!hwnd_ || !desktop().IsWindow(hwnd_)) return;
  Paint(desktop().WindowSurface(hwnd_));
  desktop().WindowRepainted(hwnd_);
}

void Control::Paint(Surface& s) {
  s.Fill(paint::kFace);
}

void Control::OnClick() {
  if (Click) Click();
}

LRESULT Control::Proc(UINT msg, WPARAM wp, LPARAM lp) {
  // Converted for every message but used only by the mouse ones. Handlers get twips, while the On
  // hooks get pixels.
  const double x = ToTwips(GET_X_LPARAM(lp)), y = ToTwips(GET_Y_LPARAM(lp));
  int shift = 0;
  if (wp & MK_SHIFT) shift |= vbShiftMask;
  if (wp & MK_CONTROL) shift |= vbCtrlMask;
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
      const int button = msg == WM_LBUTTONDOWN ? vbLeftButton : vbRightButton;
      // Only the left button presses, captures and takes focus; a right press only raises
      // MouseDown.
      if (button == vbLeftButton) {
        pressed_ = true;
        desktop().SetCapture(hwnd_);
        SetFocus();
        OnPress(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        Refresh();
      }
      if (MouseDown) MouseDown(button, shift, x, y);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (pressed_)
        OnDrag(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      else
        OnHover(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      if (MouseMove) MouseMove((wp & MK_LBUTTON) ? vbLeftButton : 0, shift, x, y);
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
      const int button = msg == WM_LBUTTONUP ? vbLeftButton : vbRightButton;
      // Read before pressed_ is cleared, because a click needs the left press to have started on
      // this control.
      const bool wasPressed = pressed_ && button == vbLeftButton;
      if (button == vbLeftButton) {
        pressed_ = false;
        desktop().ReleaseCapture();
        Refresh();
      }
      if (MouseUp) MouseUp(button, shift, x, y);
      // A click is a press and a release over the same control.
      RECT r{0, 0, w_, h_};
      // Capture delivers the release even after the pointer has left the control. The rectangle
      // test drops such releases, and a disabled control gets no click.
      if (wasPressed && r.Contains(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)) && Enabled()) OnClick();
      return 0;
    }
    case WM_KEYDOWN: {
      int key = static_cast<int>(wp);
      // With KeyPreview the form sees the key first.
      if (form_.KeyPreview && form_.KeyDown) form_.KeyDown(key, shift);
      // A key of 0 goes no further: neither the control's KeyDown nor the Tab, Enter or Escape
      // handling sees it.
      if (key == 0) return 0;
      if (KeyDown) KeyDown(key, shift);
      if (key == VK_TAB) {
        // Shift comes from the current key state, since wp holds only the key code.
        form_.FocusNext(this, (desktop().GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0);
        return 0;
      }
      // Enter and Escape raise KeyPress here because WM_CHAR skips them, so each is raised only
      // once.
      if (key == VK_RETURN || key == VK_ESCAPE) {
        int ascii = key;
        if (KeyPress) KeyPress(ascii);
        if (ascii != 0) OnKeyPress(ascii);
      }
      return 0;
    }
    case WM_KILLFOCUS:
      if (LostFocus) LostFocus();
      return 0;
    case WM_MOUSEWHEEL: {
      const auto delta = static_cast<std::int16_t>(HIWORD(wp));
      // A delta smaller than a full notch still counts as one notch in its direction, and 240
      // counts as two.
      if (delta != 0 && Enabled()) OnWheel(delta / 120 != 0 ? delta / 120 : (delta > 0 ? 1 : -1));
      return 0;
    }
    case WM_CHAR: {
      if (wp == VK_RETURN || wp == VK_ESCAPE) return 0;  // raised with the key itself
      int ascii = static_cast<int>(wp);
      if (KeyPress) KeyPress(ascii);  // a handler may discard the key by setting it to 0
      if (ascii != 0) OnKeyPress(ascii);
      return 0;
    }
    default:
      return 0;
  }
}

}  // namespace altimar::forms
