/*
 * Exercises Desktop, a simulated window system with a Win32-style API and a virtual clock.
 * Windows, hooks, hot keys and timers belong to programs started by name. Messages are either sent
 * at once or posted and delivered by DoEvents, and injected input passes through low-level mouse
 * hooks before reaching the window under the pointer or the one holding capture. Recorder windows
 * append every message except create, size, move and focus ones to `log`, so assertions read what
 * each window received and in what order. Virtual time lets timers and modal loops run without
 * waiting.
 */
#include "platform/win/desktop.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace altimar::testing {
namespace {

using namespace altimar::win;

class DesktopTest : public ::testing::Test {
 protected:
  DesktopTest() {
    // Quiet message boxes return at once with a queued or default answer; the headless test shows
    // OK and Yes when nothing is queued.
    d.SetQuietMessageBoxes(true);
    globe = d.StartProgram("globe");
    // Recorder windows are made for addon, so ending addon destroys them, while windows created
    // with globe go only when globe ends.
    addon = d.StartProgram("addon");
  }
  // A top-level window that records the messages it gets.
  HWND Recorder(const std::string& title, int x, int y, int w, int h, HWND parent = 0) {
    return d.CreateWindowExA(0, "Rec", title, WS_VISIBLE, x, y, w, h, parent, addon,
                             [this](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
                               // Dropping create, size, move and focus messages keeps the log to
                               // what a test sends or injects, so indices such as log[0] count
                               // only those.
                               if (msg != WM_CREATE && msg != WM_SIZE && msg != WM_MOVE &&
                                   msg != WM_SETFOCUS && msg != WM_KILLFOCUS)
                                 log.push_back({hwnd, msg, wp, lp});
                               return 0;
                             });
  }
  struct Msg {
    HWND hwnd;
    UINT msg;
    WPARAM wp;
    LPARAM lp;
  };
  // Time moves only through Sleep or a modal loop, so timer results are exact and tests do not
  // wait.
  Desktop d{Clock::Kind::Virtual};
  int globe = 0, addon = 0;
  std::vector<Msg> log;
};

TEST_F(DesktopTest, WindowsAreFoundByExactTitleAndClass) {
  const HWND main =
      d.CreateWindowExA(0, "QWidget", "Google Earth", WS_VISIBLE, 0, 0, 800, 600, 0, globe);
  const HWND bar =
      d.CreateWindowExA(0, "QWidget", "menubar", WS_VISIBLE | WS_CHILD, 0, 0, 800, 20, main, globe);
  EXPECT_EQ(d.FindWindowA("QWidget", "Google Earth"), main);
  EXPECT_EQ(d.FindWindowA(nullptr, "Google Earth"), main);
  EXPECT_EQ(d.FindWindowA("QWidget", "Google"), 0);
  EXPECT_EQ(d.FindWindowA("qwidget", "Google Earth"), 0) << "case matters";
  EXPECT_EQ(d.FindWindowA("QWidget", "menubar"), 0) << "only top-level windows";
  EXPECT_EQ(d.GetWindow(main, GW_CHILD), bar);
  EXPECT_EQ(d.GetParent(bar), main);
  char buf[8];
  // At most size - 1 characters are copied, plus the terminator: an 8-byte buffer gets the 7
  // characters "Google " and the call returns 7.
  EXPECT_EQ(d.GetWindowTextA(main, buf, sizeof buf), 7) << "cut to the buffer";
  EXPECT_STREQ(buf, "Google ");
}

TEST_F(DesktopTest, ReParentingMovesAWindowIntoAnotherProgramsWindow) {
  const HWND main =
      d.CreateWindowExA(0, "QWidget", "Google Earth", WS_VISIBLE, 100, 50, 800, 600, 0, globe);
  // The expected rect shows these as left, top, right and bottom borders: main's client area
  // starts at (100 + 4, 50 + 30) = (104, 80), so tool at (10, 10) lands at (114, 90) and keeps its
  // 100 x 20 size.
  d.SetFrame(main, {4, 30, 4, 4});
  const HWND tool = Recorder("tool", 10, 10, 100, 20);
  // SetParent returns the previous parent, which for a top-level window is the desktop window, and
  // 0 when the move is refused.
  EXPECT_EQ(d.SetParent(tool, main), d.GetDesktopWindow());
  RECT r;
  d.GetWindowRect(tool, &r);
  EXPECT_EQ(r, (RECT{114, 90, 214, 110})) << "its position is now inside the parent's client area";
  EXPECT_EQ(d.SetParent(main, tool), 0) << "no window below itself";
  EXPECT_EQ(d.SetParent(tool, 0), main);
  // tool was made top-level again just above and belongs to addon, so ending globe leaves it.
  d.EndProgram(globe);
  EXPECT_FALSE(d.IsWindow(main));
  EXPECT_TRUE(d.IsWindow(tool));
}

TEST_F(DesktopTest, TheWindowUnderThePointFollowsZOrderVisibilityAndTopmost) {
  const HWND a = Recorder("a", 0, 0, 200, 200);
  const HWND b = Recorder("b", 100, 100, 200, 200);
  // The later window b is in front where the two overlap until SetForegroundWindow raises a.
  EXPECT_EQ(d.WindowFromPoint({150, 150}), b);
  d.SetForegroundWindow(a);
  EXPECT_EQ(d.WindowFromPoint({150, 150}), a);
  d.SetWindowPos(b, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  d.SetForegroundWindow(a);
  EXPECT_EQ(d.WindowFromPoint({150, 150}), b) << "topmost stays in front";
  d.ShowWindow(b, SW_HIDE);
  EXPECT_EQ(d.WindowFromPoint({150, 150}), a);
  // a has no frame, so screen (20, 20) is inside the child at client (10, 10); once disabled, the
  // child no longer takes the point and its parent answers.
  const HWND child = Recorder("child", 10, 10, 50, 50, a);
  EXPECT_EQ(d.WindowFromPoint({20, 20}), child);
  d.EnableWindow(child, false);
  EXPECT_EQ(d.WindowFromPoint({20, 20}), a);
  EXPECT_EQ(d.WindowFromPoint({1000, 700}), d.GetDesktopWindow());
}

// Any int is a coordinate a caller may pass: far-off values saturate, never
// wrap round to the other side of the screen (UBSan checks the arithmetic).
TEST_F(DesktopTest, ExtremeCoordinatesSaturateInsteadOfWrapping) {
  // With left at INT_MAX and width INT_MAX, left + width cannot fit in an int; the checks only
  // require each edge to stay on its own side and the rect to stay ordered.
  const HWND far = Recorder("far", INT_MAX, INT_MIN, INT_MAX, INT_MAX);
  RECT r;
  ASSERT_TRUE(d.GetWindowRect(far, &r));
  EXPECT_GT(r.left, 0);
  EXPECT_LT(r.top, 0);
  EXPECT_GE(r.width(), 0);
  EXPECT_GE(r.height(), 0);
  const HWND child = Recorder("child", INT_MAX, INT_MAX, 10, 10, far);
  // The frame adds extreme offsets to the child's position on top of its own.
  d.SetFrame(far, {INT_MAX, INT_MIN, INT_MAX, INT_MAX});
  ASSERT_TRUE(d.GetWindowRect(child, &r));
  EXPECT_GT(r.left, 0);
  POINT p{INT_MAX, INT_MIN};
  d.ClientToScreen(child, &p);
  EXPECT_GT(p.x, 0);
  EXPECT_LT(p.y, 0);
  p = {INT_MIN, INT_MAX};
  d.ScreenToClient(child, &p);
  EXPECT_LT(p.x, 0);
  EXPECT_GT(p.y, 0);

  // A window moved far away and back is where it was sent; far off, it
  // keeps its size.
  const HWND w = Recorder("w", 0, 0, 100, 100);
  d.MoveWindow(w, INT_MIN, INT_MAX, 100, 100, true);
  ASSERT_TRUE(d.GetWindowRect(w, &r));
  EXPECT_EQ(r.width(), 100);
  EXPECT_LT(r.left, 0);
  EXPECT_GT(r.top, 0);
  EXPECT_EQ(d.WindowFromPoint({50, 50}), d.GetDesktopWindow());
  // Found again at (50, 50) after the far move, so its stored position was kept and not wrapped.
  d.MoveWindow(w, 0, 0, 100, 100, true);
  EXPECT_EQ(d.WindowFromPoint({50, 50}), w);

  // The pointer goes far off and no window gets the move; a window dragged
  // by its caption goes to that side, then comes back onto the screen.
  log.clear();
  // With the pointer far off no window lies under it, so nothing is logged, yet the cursor
  // position still follows to negative x.
  d.InjectMouseMove(INT_MIN, INT_MIN);
  d.DoEvents();
  EXPECT_TRUE(log.empty());
  d.GetCursorPos(&p);
  EXPECT_LT(p.x, 0);
  d.InjectMouseMove(50, 50);
  d.DoEvents();
  // A caption button-down starts a drag: later pointer moves carry w with them until the left
  // button goes up. At INT_MIN the whole window is left of the screen; after the moves to INT_MAX
  // and back to (50, 50), the release leaves w on screen at its size of 100.
  d.SendMessageA(w, WM_NCLBUTTONDOWN, HTCAPTION, 0);
  d.InjectMouseMove(INT_MIN, INT_MIN);
  d.DoEvents();
  ASSERT_TRUE(d.GetWindowRect(w, &r));
  EXPECT_LT(r.right, 0);
  d.InjectMouseMove(INT_MAX, INT_MAX);
  d.InjectMouseMove(50, 50);
  d.InjectMouseButton(VK_LBUTTON, false);
  d.DoEvents();
  ASSERT_TRUE(d.GetWindowRect(w, &r));
  EXPECT_EQ(r.width(), 100);
  EXPECT_GT(r.right, 0);
  EXPECT_LT(r.left, d.width());
}

TEST_F(DesktopTest, MessagesAreSentPostedAndPassedOnBySubclassing) {
  const HWND w = Recorder("w", 0, 0, 10, 10);
  // SendMessageA runs the procedure before returning, while PostMessageA only queues, so the log
  // grows to 2 only after DoEvents.
  d.SendMessageA(w, WM_USER, 1, 2);
  ASSERT_EQ(log.size(), 1u);
  d.PostMessageA(w, WM_USER + 1, 3, 4);
  EXPECT_EQ(log.size(), 1u);
  d.DoEvents();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].msg, WM_USER + 1);

  std::vector<UINT> seen;
  LONG old = 0;
  // RegisterWndProc turns the callable into a LONG handle. SetWindowLongA installs it and returns
  // the previous one, which the lambda reads through the captured old to pass each message on.
  // Restoring old takes the subclass out, so seen stops growing.
  const LONG sub = d.RegisterWndProc([&](HWND h, UINT m, WPARAM wp, LPARAM lp) {
    seen.push_back(m);
    return d.CallWindowProcA(old, h, m, wp, lp);
  });
  old = d.SetWindowLongA(w, GWL_WNDPROC, sub);
  d.SendMessageA(w, WM_USER + 2, 0, 0);
  EXPECT_EQ(seen, std::vector<UINT>{WM_USER + 2});
  EXPECT_EQ(log.back().msg, WM_USER + 2) << "the old procedure still gets it";
  d.SetWindowLongA(w, GWL_WNDPROC, old);
  d.SendMessageA(w, WM_USER + 3, 0, 0);
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(DesktopTest, MouseEventsRunTheHooksNewestFirstAndASwallowedEventGoesNowhere) {
  Recorder("w", 100, 100, 200, 200);
  std::vector<std::string> order;
  HHOOK older = 0, newer = 0;
  bool swallow = false;
  // The hook set later runs first and passes the event on with CallNextHookEx. It sees screen
  // coordinates (150, 160) while the window gets client ones: 150 - 100 = 50 and 160 - 100 = 60.
  older = d.SetWindowsHookExA(
      WH_MOUSE_LL,
      [&](int, WPARAM, LPARAM) -> LRESULT {
        order.push_back("older");
        return 0;
      },
      addon, 0);
  newer = d.SetWindowsHookExA(
      WH_MOUSE_LL,
      [&](int code, WPARAM wp, LPARAM lp) -> LRESULT {
        const auto* ev = reinterpret_cast<const MSLLHOOKSTRUCT*>(lp);
        order.push_back("newer " + std::to_string(ev->pt.x) + "," + std::to_string(ev->pt.y));
        if (swallow) return 1;
        return d.CallNextHookEx(newer, code, wp, lp);
      },
      addon, 0);
  d.InjectMouseMove(150, 160);
  d.DoEvents();
  EXPECT_EQ(order, (std::vector<std::string>{"newer 150,160", "older"}));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].msg, WM_MOUSEMOVE);
  EXPECT_EQ(GET_X_LPARAM(log[0].lp), 50) << "client coordinates";
  EXPECT_EQ(GET_Y_LPARAM(log[0].lp), 60);

  // Returning nonzero instead of passing on drops both the move and the button-down: nothing is
  // logged, the pointer stays at (150, 160) and the button still reads as up.
  swallow = true;
  d.InjectMouseMove(170, 170);
  d.InjectMouseButton(VK_LBUTTON, true);
  d.DoEvents();
  EXPECT_EQ(log.size(), 1u) << "swallowed";
  POINT p;
  d.GetCursorPos(&p);
  EXPECT_EQ(p, (POINT{150, 160})) << "a swallowed move does not move the pointer";
  EXPECT_EQ(d.GetAsyncKeyState(VK_LBUTTON), 0);

  d.UnhookWindowsHookEx(newer);
  d.UnhookWindowsHookEx(older);
  EXPECT_EQ(d.HookCount(), 0u);
}

TEST_F(DesktopTest, CaptureTakesTheMouseWhereverItIs) {
  const HWND a = Recorder("a", 0, 0, 100, 100);
  const HWND b = Recorder("b", 200, 0, 100, 100);
  // The click at (250, 50) lies over b, yet all three logged messages go to a; because a's client
  // origin is (0, 0), the x of 250 equals the screen x.
  d.SetCapture(a);
  d.InjectClick(250, 50);
  d.DoEvents();
  ASSERT_EQ(log.size(), 3u);
  for (const auto& m : log) EXPECT_EQ(m.hwnd, a);
  EXPECT_EQ(GET_X_LPARAM(log[1].lp), 250);
  d.ReleaseCapture();
  log.clear();
  d.InjectClick(250, 50);
  d.DoEvents();
  EXPECT_EQ(log.back().hwnd, b);
  EXPECT_EQ(log.back().msg, WM_LBUTTONUP);
}

TEST_F(DesktopTest, HotKeysReachOnlyTheirWindowAndOnlyWhileRegistered) {
  const HWND target = Recorder("target", 0, 0, 10, 10);
  const HWND focus = Recorder("focus", 20, 0, 10, 10);
  d.SetFocus(focus);
  // A hot key goes to its registered window whatever has focus, as WM_HOTKEY with the id in wp,
  // the modifiers in lp's low word and the key in its high word. A second registration of the same
  // modifier and key fails, even for another window.
  ASSERT_TRUE(d.RegisterHotKey(target, 7, MOD_CONTROL, VK_F9));
  EXPECT_FALSE(d.RegisterHotKey(focus, 8, MOD_CONTROL, VK_F9)) << "a key is registered once";
  d.InjectKey(VK_CONTROL, true);
  d.InjectKey(VK_F9, true);
  d.DoEvents();
  const auto hot =
      std::find_if(log.begin(), log.end(), [](const Msg& m) { return m.msg == WM_HOTKEY; });
  ASSERT_NE(hot, log.end());
  EXPECT_EQ(hot->hwnd, target);
  EXPECT_EQ(hot->wp, 7u);
  EXPECT_EQ(LOWORD(static_cast<WPARAM>(hot->lp)), static_cast<int>(MOD_CONTROL));
  EXPECT_EQ(HIWORD(static_cast<WPARAM>(hot->lp)), VK_F9);
  d.InjectKey(VK_F9, false);
  d.InjectKey(VK_CONTROL, false);
  d.InjectKey(VK_F9, true);  // without Ctrl: not the registered key
  d.DoEvents();
  // Without Ctrl, F9 is an ordinary key and goes to the focused window as WM_KEYDOWN.
  EXPECT_EQ(log.back().hwnd, focus);
  EXPECT_EQ(log.back().msg, WM_KEYDOWN);
  d.UnregisterHotKey(target, 7);
  log.clear();
  d.InjectKey(VK_CONTROL, true);
  d.InjectKey(VK_F9, true);
  d.DoEvents();
  for (const auto& m : log) EXPECT_NE(m.msg, WM_HOTKEY);
}

TEST_F(DesktopTest, VirtualTimeDrivesTimers) {
  int ticks = 0;
  const HWND w = Recorder("w", 0, 0, 10, 10);
  // With a 1000 ms period the timer fires at 1000 and not at 999. After a 5000 ms pause it fires
  // once, because missed periods are not queued up.
  d.SetTimer(w, 1, 1000, [&] { ++ticks; });
  d.Sleep(999);
  d.DoEvents();
  EXPECT_EQ(ticks, 0);
  d.Sleep(1);
  d.DoEvents();
  EXPECT_EQ(ticks, 1);
  d.Sleep(5000);
  d.DoEvents();
  EXPECT_EQ(ticks, 2) << "no burst after a long pause";
  d.KillTimer(w, 1);
  d.Sleep(5000);
  d.DoEvents();
  EXPECT_EQ(ticks, 2);
}

TEST_F(DesktopTest, AModalLoopEndsWithItsWindowOrFailsLoudlyWithoutInput) {
  // The dialog hides itself on a left button-up, which is what ends its modal loop.
  const HWND dialog = d.CreateWindowExA(0, "Dlg", "Options", WS_VISIBLE, 0, 0, 100, 100, 0, addon,
                                        [&](HWND h, UINT m, WPARAM, LPARAM) -> LRESULT {
                                          if (m == WM_LBUTTONUP) d.ShowWindow(h, SW_HIDE);
                                          return 0;
                                        });
  try {
    // With no input queued and no timer, the loop cannot end; it throws ModalLoopError naming the
    // window's title instead of waiting forever.
    d.RunModalLoop(dialog);
    FAIL() << "expected ModalLoopError";
  } catch (const ModalLoopError& e) {
    EXPECT_NE(std::string(e.what()).find("Options"), std::string::npos) << e.what();
  }
  // The click is queued before the loop starts, so the loop delivers it and returns once the
  // dialog hides.
  d.InjectClick(50, 50);
  d.ShowWindow(dialog, SW_SHOW);
  d.RunModalLoop(dialog);
  EXPECT_FALSE(d.IsWindowVisible(dialog));

  // A timer can end it too: virtual time runs on to the timer.
  d.ShowWindow(dialog, SW_SHOW);
  d.SetTimer(dialog, 1, 3000, [&] { d.ShowWindow(dialog, SW_HIDE); });
  d.RunModalLoop(dialog);
  EXPECT_FALSE(d.IsWindowVisible(dialog));
  EXPECT_GE(d.GetTickCount(), 3000u);
}

TEST_F(DesktopTest, MessageBoxesAreRecordedAndAnsweredWhenHeadless) {
  // Headless answers are IDOK for MB_OK and IDYES for MB_YESNO, unless an answer was queued. A
  // queued answer serves only the next box, and the log keeps each box's text and answer in call
  // order.
  EXPECT_EQ(d.MessageBoxA(0, "Too high.\r\nSet it a bit lower and try again.", "Altimar",
                          MB_OK | MB_SYSTEMMODAL),
            IDOK);
  d.QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(d.MessageBoxA(0, "Delete?", "Altimar", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(d.MessageBoxA(0, "Again?", "Altimar", MB_YESNO), IDYES);
  ASSERT_EQ(d.MessageBoxLog().size(), 3u);
  EXPECT_EQ(d.MessageBoxLog()[0].text, "Too high.\r\nSet it a bit lower and try again.");
  EXPECT_EQ(d.MessageBoxLog()[1].answer, IDNO);
}

// With a front end feeding input, the box is a real window that waits for
// its button to be clicked.
TEST_F(DesktopTest, WithAFrontEndAMessageBoxWaitsForItsButton) {
  POINT target{};
  bool clicked = false;
  // The pump runs while a box waits. It finds the box by class and title and clicks once at
  // target, an offset from the box's top-left corner; clicked stops repeat clicks and is reset
  // before the second box.
  d.SetPump([&] {
    const HWND box = d.FindWindowA("#32770", "Altimar");
    if (!box || clicked) return;
    RECT r;
    d.GetWindowRect(box, &r);
    d.InjectClick(r.left + target.x, r.top + target.y);
    clicked = true;
  });
  target = {1 + 230, 24 + 113};  // the second button of two: "No"
  EXPECT_EQ(d.MessageBoxA(0, "Delete the selected features?", "Altimar", MB_YESNO), IDNO);
  EXPECT_EQ(d.FindWindowA("#32770", "Altimar"), 0) << "the box is gone";
  clicked = false;
  target = {1 + 180, 24 + 113};  // the only button: "OK"
  EXPECT_EQ(d.MessageBoxA(0, "Done.", "Altimar", MB_OK), IDOK);
  d.SetPump(nullptr);
}

TEST_F(DesktopTest, EndingAProgramReleasesItsWindowsHooksHotKeysAndTimers) {
  const HWND w = Recorder("w", 0, 0, 10, 10);
  // The hook names addon as its owner, and the hot key and timer hang on w, an addon window. After
  // EndProgram none of them remains: no tick comes in 100 ms of a 10 ms timer, and the program's
  // name is no longer found.
  d.SetWindowsHookExA(
      WH_MOUSE_LL, [](int, WPARAM, LPARAM) -> LRESULT { return 0; }, addon, 0);
  d.RegisterHotKey(w, 1, 0, VK_F10);
  int ticks = 0;
  d.SetTimer(w, 1, 10, [&] { ++ticks; });
  d.EndProgram(addon);
  EXPECT_FALSE(d.IsWindow(w));
  EXPECT_EQ(d.HookCount(), 0u);
  EXPECT_FALSE(d.HotKeyRegistered(0, VK_F10));
  d.Sleep(100);
  d.DoEvents();
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(d.FindProgram("addon"), 0);
}

}  // namespace
}  // namespace altimar::testing
