/*
 * Tests the form runtime on a virtual desktop through a sample form built the way the program's
 * forms are. Each test injects mouse clicks at a control's screen centre or key presses, then
 * pumps DoEvents and checks events, values, focus and windows. The tests cover when a form loads,
 * how enabling and the mouse pointer pass from a frame or form to what it holds, the order of
 * mouse events, modal Show and QueryUnload, option groups, tab order, progress bar ranges, timers,
 * toolbar buttons and popup menus.
 */
#include <gtest/gtest.h>

#include "platform/forms/controls.h"
#include "platform/forms/menu.h"
#include "platform/forms/toolbar.h"
#include "platform/win/gdi.h"

namespace altimar::testing {
namespace {

using namespace altimar::forms;
using namespace altimar::win;

// A small form as the program's forms are written: controls as members,
// handlers wired in the load handler.
class TestForm : public Form {
 public:
  // These positions are set before the form loads. Form_Load moves the frame and the option
  // buttons again.
  TestForm(Desktop& d, int program) : Form(d, program, "frmTest") {
    initialWidth_ = 6000;
    initialHeight_ = 4500;
    initialCaption_ = "Test";
    cmdOK.Move(300, 300, 1200, 375);
    chkLabels.Move(300, 900, 2000, 300);
    for (int i = 0; i < 3; ++i) opt[i].Move(300, 1500 + 300.0 * i, 1500, 300);
    Text1.Move(2500, 300, 2000, 375);
    ProgressBar1.Move(2500, 900, 2000, 300);
  }
  int loads = 0;
  std::vector<std::string> events;

  // The frame is declared before opt because each option button takes &frame, and members are
  // built in the order they are declared.
  Frame frame{*this, "Frame1"};
  CommandButton cmdOK{*this, "cmdOK"};
  CheckBox chkLabels{*this, "chkLabels"};
  // Three buttons share the name "opt" and differ by their index, which ClickIndex passes to the
  // handler.
  OptionButton opt[3] = {
      {*this, "opt", 0, &frame}, {*this, "opt", 1, &frame}, {*this, "opt", 2, &frame}};
  TextBox Text1{*this, "Text1"};
  ProgressBar ProgressBar1{*this, "ProgressBar1"};

 protected:
  // Runs once per load. loads counts the runs, so the tests can see when the form loads again.
  void Form_Load() override {
    ++loads;
    frame.Move(0, 1200, 3000, 1500);
    for (int i = 0; i < 3; ++i) opt[i].Move(150, 225 + 375.0 * i, 2000, 300);
    cmdOK.Caption = "OK";
    cmdOK.MouseDown = [this](int, int, double, double) { events.push_back("down"); };
    cmdOK.MouseUp = [this](int, int, double, double) { events.push_back("up"); };
    cmdOK.Click = [this] {
      events.push_back("click");
      // Hiding the form from its own Click is what lets a modal Show(true) return.
      Hide();
    };
    for (auto& o : opt)
      o.ClickIndex = [this](int i) { events.push_back("opt" + std::to_string(i)); };
  }
};

class FormsTest : public ::testing::Test {
 protected:
  FormsTest() { d.SetQuietMessageBoxes(true); }
  // Screen centre of a control.
  POINT Centre(Control& c) {
    RECT r;
    d.GetWindowRect(c.hwnd(), &r);
    // The centre in screen pixels, halved with integer division. For a control spanning 10..31,
    // that gives 20.
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  void Click(Control& c) {
    const POINT p = Centre(c);
    d.InjectClick(p.x, p.y);
  }
  Desktop d{Clock::Kind::Virtual};
  TestForm f{d, d.StartProgram("altimar")};
};

TEST_F(FormsTest, AFormLoadsOnceOnFirstUse) {
  EXPECT_FALSE(f.loaded());
  EXPECT_EQ(f.loads, 0);
  // Reading a property is enough to run Form_Load.
  EXPECT_EQ(f.Caption(), "Test");  // a property access loads it
  EXPECT_EQ(f.loads, 1);
  f.Show();
  f.Hide();
  f.Show();
  EXPECT_EQ(f.loads, 1);
  // Option buttons made with a frame are child windows of the frame's window.
  EXPECT_EQ(d.GetParent(f.opt[1].hwnd()), f.frame.hwnd()) << "option buttons sit in their frame";
}

TEST_F(FormsTest, ADisabledFrameDisablesWhatItHoldsAndTheFormSetsThePointer) {
  f.Show();
  // The point is taken while the frame is enabled and then reused for both clicks.
  const POINT p = Centre(f.opt[1]);
  f.frame.SetEnabled(false);
  EXPECT_FALSE(f.opt[1].Enabled());
  d.InjectClick(p.x, p.y);
  d.DoEvents();
  EXPECT_FALSE(f.opt[1].Value()) << "a click inside a disabled frame reaches nothing";
  f.frame.SetEnabled(true);
  d.InjectClick(p.x, p.y);
  d.DoEvents();
  EXPECT_TRUE(f.opt[1].Value());

  // Shape 0 is what the cursor has before any pointer is set.
  EXPECT_EQ(d.CursorShapeAt(p), 0);
  f.SetMousePointer(11);
  EXPECT_EQ(d.CursorShapeAt(p), 11) << "an hourglass over the form and what it holds";
  // The far corner of the desktop lies outside the form, so the form's pointer does not reach it.
  EXPECT_EQ(d.CursorShapeAt({d.width() - 1, d.height() - 1}), 0);
  f.SetMousePointer(0);
  EXPECT_EQ(d.CursorShapeAt(p), 0);
}

TEST_F(FormsTest, AClickRaisesMouseDownMouseUpThenClickAndAModalFormReturnsWhenHidden) {
  // The click is injected before the form is shown and waits there until the modal loop of
  // Show(true) pumps it.
  Click(f.cmdOK);
  f.Show(true);  // the queued click hides it, which ends the modal loop
  EXPECT_FALSE(f.Visible());
  EXPECT_EQ(f.events, (std::vector<std::string>{"down", "up", "click"}));
  f.cmdOK.SetEnabled(false);
  f.events.clear();
  f.Show();
  Click(f.cmdOK);
  d.DoEvents();
  EXPECT_TRUE(f.events.empty()) << "a disabled button gets nothing";
}

TEST_F(FormsTest, ACancelledCloseOnlyHidesTheForm) {
  // Only a close from the control menu is cancelled, so WM_CLOSE merely hides the form, while
  // Unload(vbFormCode) goes through and returns true.
  f.QueryUnload = [](bool& cancel, int mode) { cancel = mode == vbFormControlMenu; };
  f.Show();
  d.SendMessageA(f.hwnd(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(f.loaded());
  EXPECT_FALSE(f.Visible());
  EXPECT_TRUE(f.Unload(vbFormCode));
  EXPECT_FALSE(f.loaded());
  // Showing the form after an unload runs Form_Load a second time.
  f.Show();
  EXPECT_EQ(f.loads, 2) << "loaded again after an unload";
}

TEST_F(FormsTest, OptionButtonsInAnArrayAreExclusiveAndCheckBoxesToggle) {
  f.Show();
  Click(f.opt[1]);
  d.DoEvents();
  Click(f.opt[2]);
  d.DoEvents();
  EXPECT_FALSE(f.opt[0].Value());
  EXPECT_FALSE(f.opt[1].Value());
  EXPECT_TRUE(f.opt[2].Value());
  // Only the option buttons log events: chkLabels has no handler wired.
  EXPECT_EQ(f.events, (std::vector<std::string>{"opt1", "opt2"}));
  Click(f.chkLabels);
  d.DoEvents();
  // Each click toggles the check box value between 0 and 1.
  EXPECT_EQ(f.chkLabels.Value, 1);
  Click(f.chkLabels);
  d.DoEvents();
  EXPECT_EQ(f.chkLabels.Value, 0);
}

TEST_F(FormsTest, TabMovesTheFocusToTheNextControlThatTakesItAndShiftTabBack) {
  f.Show();
  std::vector<std::string> left;
  f.Text1.LostFocus = [&] { left.push_back("Text1"); };
  f.opt[1].SetEnabled(false);
  f.cmdOK.SetFocus();
  // All keys go down before any goes up, so Shift is still held when Tab arrives.
  const auto press = [&](std::initializer_list<int> keys) {
    for (int k : keys) d.InjectKey(k, true);
    for (int k : keys) d.InjectKey(k, false);
    d.DoEvents();
    return d.GetFocus();
  };
  // In the order the controls were made; the frame and the bar take none.
  EXPECT_EQ(press({VK_TAB}), f.chkLabels.hwnd());
  EXPECT_EQ(press({VK_TAB}), f.opt[0].hwnd());
  EXPECT_EQ(press({VK_TAB}), f.opt[2].hwnd()) << "a disabled control is passed";
  EXPECT_EQ(press({VK_TAB}), f.Text1.hwnd());
  EXPECT_EQ(press({VK_TAB}), f.cmdOK.hwnd()) << "round again";
  // LostFocus ran once, when Tab moved the focus from Text1 to cmdOK.
  EXPECT_EQ(left, std::vector<std::string>{"Text1"}) << "the box was told it lost the focus";
  EXPECT_EQ(press({VK_SHIFT, VK_TAB}), f.Text1.hwnd());
}

TEST_F(FormsTest, AProgressBarKeepsToItsRange) {
  f.ProgressBar1.SetMin(1);
  f.ProgressBar1.SetMax(100);
  f.ProgressBar1.SetValue(50);
  // 101 is above Max, so SetValue keeps the 50 it had.
  f.ProgressBar1.SetValue(101);
  EXPECT_EQ(f.ProgressBar1.Value(), 50) << "a value outside the range is refused";
  // The control is what the contour code reports to.
  IProgressBar& bar = f.ProgressBar1;
  // Reported through IProgressBar, a value above Max is brought down to Max instead of being
  // refused.
  SetProgressValue(bar, 145);
  EXPECT_EQ(f.ProgressBar1.Value(), 100);
}

TEST_F(FormsTest, TimersTickOnTheLoopWhileEnabled) {
  Timer t(f, "Timer1");
  int ticks = 0;
  t.Tick = [&] { ++ticks; };
  // The interval is in milliseconds, so after 250 ms two ticks are due, at 100 and 200.
  t.SetInterval(100);
  d.Sleep(250);
  d.DoEvents();
  EXPECT_EQ(ticks, 1) << "ticks that came due together arrive as one";
  // Once the timer is disabled, no tick arrives however long the test waits.
  t.SetEnabled(false);
  d.Sleep(500);
  d.DoEvents();
  EXPECT_EQ(ticks, 1);
}

TEST_F(FormsTest, ToolbarGroupsAreExclusiveAndDisabledButtonsDoNotFire) {
  Toolbar bar(f, "Toolbar1");
  ImageList icons;
  // A 16×16 image filled with 0xFF0000, stored under the key "red" for the buttons.
  icons.Add("red", Surface(16, 16, 0xFF0000));
  bar.images = &icons;
  bar.Move(0, 3000, 4000, 420);
  f.Show();  // the toolbar was declared before the form loaded: it has its window
  bar.Add("contour", tbrDefault, "red").ToolTipText = "Create new Contours";
  bar.Add("sep", tbrSeparator);
  bar.Add("pick", tbrButtonGroup, "red");
  bar.Add("rect", tbrButtonGroup, "red");
  // Add returns the new button, so it can be disabled in the same line.
  bar.Add("off", tbrDefault, "red").Enabled = false;
  std::vector<std::string> clicked;
  bar.ButtonClick = [&](ToolbarButton& b) { clicked.push_back(b.Key); };
  RECT r;
  d.GetWindowRect(bar.hwnd(), &r);
  // Buttons start 2 pixels in and are 25 wide, while a separator is 8 wide. Clicking 12 pixels
  // into a button hits its middle: index 2 gives x = 2 + 25 + 8 = 35 and a click at 47, and index
  // 4 gives 85 and a click at 97.
  auto clickButton = [&](int index) {  // 0-based, counting the separator
    int x = 2;
    for (int k = 0; k < index; ++k)
      x += bar.Buttons()[static_cast<std::size_t>(k)].Style == tbrSeparator ? 8 : 25;
    d.InjectClick(r.left + x + 12, r.top + 12);
    d.DoEvents();
  };
  clickButton(0);
  clickButton(2);
  clickButton(3);
  clickButton(4);
  // The disabled "off" button raised no ButtonClick.
  EXPECT_EQ(clicked, (std::vector<std::string>{"contour", "pick", "rect"}));
  EXPECT_EQ(bar.Button("pick")->Value, tbrUnpressed) << "one of a group is pressed at a time";
  EXPECT_EQ(bar.Button("rect")->Value, tbrPressed);
  // Resting on a button shows its tool tip; it goes after a while.
  d.InjectMouseMove(r.left + 2 + 12, r.top + 12);
  d.DoEvents();
  ASSERT_NE(bar.ToolTipWindow(), 0);
  EXPECT_EQ(d.GetWindowText(bar.ToolTipWindow()), "Create new Contours");
  // After 6 s of virtual time with the mouse still, the tip window is gone.
  d.Sleep(6000);
  d.DoEvents();
  EXPECT_EQ(bar.ToolTipWindow(), 0);
}

TEST_F(FormsTest, APopupMenuRunsTheChosenItemAndSkipsDisabledOnes) {
  Menu bexo("bexo", "Bexo");
  std::vector<std::string> ran;
  bexo.Add("about", "About").Click = [&] { ran.push_back("about"); };
  // A "-" caption makes a separator 8 pixels high, where other rows are 20.
  bexo.Add("sep1", "-");
  auto& off = bexo.Add("camera", "Camera");
  off.Enabled = false;
  off.Click = [&] { ran.push_back("camera"); };
  bexo.Add("exit", "Exit").Click = [&] { ran.push_back("exit"); };
  // A hidden item takes no row: the top of "More" below is worked out without it.
  bexo.Add("hidden", "Big Bang Model").Visible = false;
  f.Show();
  // Menu at (0, 0) of the form's client area; items are 20 pixels high after a 2-pixel edge.
  POINT origin{0, 0};
  d.ClientToScreen(f.hwnd(), &origin);
  // y = 2 + 20 (About) + 8 (separator) + 10 puts the click in the middle of Camera. Clicking a
  // disabled item does not end the menu, so the next click is read.
  d.InjectClick(origin.x + 30, origin.y + 2 + 20 + 8 + 10);       // the disabled item: nothing
  d.InjectClick(origin.x + 30, origin.y + 2 + 20 + 8 + 20 + 10);  // Exit
  // PopupMenu runs the chosen item's Click and returns that item.
  Menu* chosen = PopupMenu(f, bexo, vbPopupMenuRightButton, 0, 0);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->name(), "exit");
  EXPECT_EQ(ran, std::vector<std::string>{"exit"});

  // A click outside the menu dismisses it and PopupMenu returns nullptr.
  d.InjectClick(1200, 780);  // outside: dismissed
  EXPECT_EQ(PopupMenu(f, bexo, vbPopupMenuLeftButton, 0, 0), nullptr);
  // With its default arguments and no input queued, the menu has nothing to end it, so the call
  // throws.
  EXPECT_THROW(PopupMenu(f, bexo), ModalLoopError) << "headless, with no input the menu cannot end";
  EXPECT_EQ(d.FindWindowA("#32768", ""), 0) << "and its window does not outlive the call";
  EXPECT_EQ(d.GetCapture(), 0);

  // An item with items opens them beside it; a click there runs the inner item.
  auto& more = bexo.Add("more", "More");
  more.Add("inner", "Inner").Click = [&] { ran.push_back("inner"); };
  // 2 + 20 + 8 + 20 + 20 = 70 pixels down to the top of More.
  const int moreTop = 2 + 20 + 8 + 20 + 20;  // after About, the separator, Camera and Exit
  d.InjectClick(origin.x + 30, origin.y + moreTop + 10);
  // The inner menu opens beside More: its items start 220 − 4 = 216 pixels right of the origin,
  // level with More's row, after their own 2-pixel edge.
  d.InjectClick(origin.x + 220 - 4 + 30, origin.y + moreTop + 2 + 10);
  chosen = PopupMenu(f, bexo, vbPopupMenuLeftButton, 0, 0);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->name(), "inner");
  EXPECT_EQ(d.FindWindowA("#32768", ""), 0) << "and its window does not outlive the call";
  EXPECT_EQ(d.GetCapture(), 0);
}

}  // namespace
}  // namespace altimar::testing
