/*
 * Exercises the host window helpers against a simulated Desktop: searching the globe program's
 * window tree, reparenting windows through an attachment registry, hot keys that act only when a
 * particular window is in front, and fading a window in. The fixture builds two programs. The
 * globe program gets a titled top-level window, with an untitled frame holding a status child and
 * a menubar child. The other program gets a separate top-level form whose window procedure records
 * every message it receives, so tests can see what reaches it.
 */
#include "host/window_utils.h"

#include <gtest/gtest.h>

#include "host/hotkeys.h"
#include "host/window_search.h"

namespace altimar::testing {
namespace {

using namespace altimar::win;

class HostWindowsTest : public ::testing::Test {
 protected:
  HostWindowsTest() {
    globe = d.StartProgram("globe");
    addon = d.StartProgram("addon");
    // Top-level (parent 0) and owned by the globe program; its exact title is what the search
    // requires, as the last check of the first test shows.
    geMain = d.CreateWindowExA(0, "QWidget", "Google Earth", WS_VISIBLE, 0, 0, 800, 600, 0, globe);
    // An untitled frame sits between the main window and the menubar, so the search must reach
    // grandchildren, not only direct children.
    const HWND frame =
        d.CreateWindowExA(0, "QWidget", "", WS_VISIBLE, 0, 0, 800, 600, geMain, globe);
    d.CreateWindowExA(0, "QWidget", "status", WS_VISIBLE, 0, 580, 800, 20, frame, globe);
    menubar = d.CreateWindowExA(0, "QWidget", "menubar", WS_VISIBLE, 0, 0, 800, 20, frame, globe);
    // The form belongs to the other program and gets its own procedure, which appends each message
    // number to formMessages and returns 0; the hot key test uses it to see which messages pass
    // through.
    form = d.CreateWindowExA(0, "ThunderFormDC", "Altimar", WS_VISIBLE, 900, 0, 300, 400, 0, addon,
                             [this](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
                               formMessages.push_back(m);
                               return 0;
                             });
  }
  // A virtual clock lets the fade test measure elapsed ticks without real waiting.
  Desktop d{Clock::Kind::Virtual};
  int globe = 0, addon = 0;
  HWND geMain = 0, menubar = 0, form = 0;
  std::vector<UINT> formMessages;
};

TEST_F(HostWindowsTest, TheGlobesChildWindowIsFoundByTextAndClass) {
  host::WindowSearch search(d);
  // Finding the menubar also records the matched top-level window in TopHwnd.
  EXPECT_EQ(search.FindGEChildWindow("menubar"), menubar);
  EXPECT_EQ(search.TopHwnd, geMain);
  // The text comparison is case-sensitive: 'Menubar' does not match 'menubar'.
  EXPECT_EQ(search.FindGEChildWindow("Menubar"), 0);
  d.CreateWindowExA(0, "Other", "toolbar", WS_VISIBLE, 0, 0, 10, 10, menubar, globe);
  EXPECT_EQ(search.FindGEChildWindow("toolbar"), 0) << "the class must be QWidget";
  d.SetWindowTextA(geMain, "Google Earth Pro");
  EXPECT_EQ(search.FindGEChildWindow("menubar"), 0) << "the title must be exactly Google Earth";
}

TEST_F(HostWindowsTest, AttachingDetachingAndAttachingAgainReusesTheEntry) {
  host::AttachedWindows reg(d);
  const HWND tool =
      d.CreateWindowExA(0, "msvb_lib_toolbar", "", WS_VISIBLE, 0, 0, 100, 20, form, addon);
  // Attaching reparents the window and remembers its old parent, form.
  ASSERT_TRUE(reg.AttachWindow(tool, menubar));
  EXPECT_EQ(d.GetParent(tool), menubar);
  reg.DetachWindow(tool);
  reg.DetachWindow(tool);  // not attached: nothing
  // Detaching restores the remembered parent; the second detach changed nothing.
  EXPECT_EQ(d.GetParent(tool), form);
  ASSERT_TRUE(reg.AttachWindow(tool, menubar));
  EXPECT_EQ(reg.Count(), 1) << "the entry is reused";

  // Attached again while still attached: the first old parent is kept.
  ASSERT_TRUE(reg.AttachWindow(tool, geMain));
  EXPECT_EQ(reg.Count(), 1);
  reg.DetachWindow(tool);
  // Restored to form, not menubar, because the second attach did not overwrite the remembered
  // parent.
  EXPECT_EQ(d.GetParent(tool), form);

  // Never past 100 entries.
  for (int k = 0; k < 120; ++k) {
    const HWND c = d.CreateWindowExA(0, "c", "", 0, 0, 0, 1, 1, form, addon);
    const bool ok = reg.AttachWindow(c, menubar);
    // Only 99 new windows are accepted (k = 0 to 98), which brings Count to 100, so tool's entry
    // is still counted after its detach; every attach from k = 99 on fails.
    EXPECT_EQ(ok, reg.Count() <= 100 && k < 99);
  }
  EXPECT_EQ(reg.Count(), 100);
}

TEST_F(HostWindowsTest, HotKeysActOnlyWithTheRightWindowInFrontAndAreGoneAfterRemove) {
  host::Hotkeys keys(d);
  int contourBar = 0, cancel = 0, camera = 0;
  HWND dialog = 0;
  keys.actions.contourBarClick = [&] { ++contourBar; };
  keys.actions.cancelSampling = [&] { ++cancel; };
  keys.actions.cameraClick = [&] { ++camera; };
  keys.actions.geMainWindow = [&] { return geMain; };
  keys.actions.contourDialog = [&] { return dialog; };
  // Installing registers the hot keys for form and takes over its window procedure, which is why
  // form still sees every WM_HOTKEY and gets its own procedure back after removal.
  keys.HotkeyInstall(form);
  // Each press sends an optional Ctrl down, the key down and up, and Ctrl up, then pumps events so
  // the hot key message is dispatched before the counters are checked.
  auto press = [&](bool ctrl, int vk) {
    if (ctrl) d.InjectKey(VK_CONTROL, true);
    d.InjectKey(vk, true);
    d.InjectKey(vk, false);
    if (ctrl) d.InjectKey(VK_CONTROL, false);
    d.DoEvents();
  };
  // With form in front, neither the main window nor the contour dialog is foreground, so F9 is
  // ignored.
  d.SetForegroundWindow(form);
  press(false, VK_F9);
  EXPECT_EQ(cancel, 0) << "F9 with another window in front does nothing";
  // Four presses with the main window in front; each of the three counted actions fires exactly
  // once.
  d.SetForegroundWindow(geMain);
  press(false, VK_F9);
  press(true, VK_F9);
  press(false, VK_F10);
  press(true, 'X');
  EXPECT_EQ(cancel, 1);
  EXPECT_EQ(contourBar, 1);
  EXPECT_EQ(camera, 1);
  // Until now contourDialog returned 0; from here it returns this window.
  dialog = d.CreateWindowExA(0, "ThunderFormDC", "Altimar", WS_VISIBLE, 0, 0, 100, 100, 0, addon);
  d.SetForegroundWindow(dialog);
  press(false, VK_F10);
  press(false, VK_F9);
  EXPECT_EQ(camera, 2) << "F10 also works with the contour dialog in front";
  EXPECT_EQ(cancel, 1);
  // Seven presses in all reach form, counted whether or not an action ran: one with form in front,
  // four with the main window and two with the dialog.
  EXPECT_EQ(std::count(formMessages.begin(), formMessages.end(), WM_HOTKEY), 7)
      << "every hot key message goes on to the window's own procedure";

  keys.HotkeyRemove(form);
  // Each of the four combinations that were pressed must be unregistered.
  for (auto [mods, vk] : {std::pair{MOD_CONTROL, VK_F9}, std::pair{0u, VK_F9},
                          std::pair{0u, VK_F10}, std::pair{MOD_CONTROL, int{'X'}}})
    EXPECT_FALSE(d.HotKeyRegistered(mods, static_cast<UINT>(vk)));
  d.SetForegroundWindow(geMain);
  // After removal, F9 with the main window in front does nothing.
  press(false, VK_F9);
  EXPECT_EQ(cancel, 1);
  d.SendMessageA(form, WM_USER, 0, 0);
  EXPECT_EQ(formMessages.back(), WM_USER) << "the form's own procedure is back";
}

TEST_F(HostWindowsTest, FadeInEndsOpaqueWithoutTheLayeredStyle) {
  // Setting an alpha turns on WS_EX_LAYERED.
  host::SetWindowAlpha(d, form, 77);
  EXPECT_NE(d.GetWindowLongA(form, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
  const auto before = d.GetTickCount();
  host::FadeInWindow(d, form, true);
  EXPECT_EQ(d.GetTickCount() - before, 255u) << "1 ms a step through the clock";
  // At full opacity the layered style is removed again, leaving alpha 255.
  EXPECT_EQ(d.GetWindowLongA(form, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
  EXPECT_EQ(d.GetWindowAlpha(form), 255);
}

}  // namespace
}  // namespace altimar::testing
