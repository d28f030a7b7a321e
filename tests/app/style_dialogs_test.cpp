// The style dialogs, the RGB dialog and the screen pick, driven through
// their windows with injected input and queued colour-dialog answers.
#include "app/program_fixture.h"
#include "platform/win/gdi.h"

namespace altimar::testing {
namespace {

using namespace altimar::win;

// These are the colours the tests expect to remain after a choice is ignored or cancelled: kBlue
// in the bounding-box dialog and kCyan in the highlight dialog.
constexpr std::int32_t kBlue = static_cast<std::int32_t>(RGB(0, 0, 255));
constexpr std::int32_t kCyan = static_cast<std::int32_t>(RGB(0, 255, 255));

class StyleDialogsTest : public ProgramTest {
 protected:
  // The globe is started before the program, so every test begins with both running.
  StyleDialogsTest() {
    StartGlobe();
    StartProgram();
  }
  ui::StyleForms& styles() { return program->styles; }
  ui::StyleSettings& style() { return program->style; }
  // A screen point showing the bare desktop, and its colour.
  POINT Desktop() const { return {d.width() - 5, d.height() - 5}; }
  // The composed pixel holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, and it is
  // repacked with RGB so it compares directly with the colour settings; for example, pixel
  // 0x00102030 gives RGB(0x10, 0x20, 0x30).
  std::int32_t ColourAt(POINT p) {
    const Pixel px = d.ComposeScreen().at(p.x, p.y);
    return static_cast<std::int32_t>(RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF));
  }
};

TEST_F(StyleDialogsTest, BlackFromThePaletteKeepsTheColourAndAnotherOneIsTaken) {
  auto& dlg = styles().frmBBoxStyle;
  dlg.Load();
  // The reply is queued before the click, because the palette button opens the colour dialog and
  // takes this answer; #000000 is the case that leaves the colour unchanged.
  d.QueueDialogAnswer("#000000");
  Click(dlg.cmdFromColorPalette);
  Click(dlg.cmdOK);
  styles().OpenBBoxStyle();
  EXPECT_EQ(style().BBoxColor, kBlue) << "black reads as no choice";
  EXPECT_EQ(dlg.lblColor.Caption, "FF0000") << "blue, green, red";

  d.QueueDialogAnswer("#102030");
  Click(dlg.cmdFromColorPalette);
  Click(dlg.cmdOK);
  styles().OpenBBoxStyle();
  EXPECT_EQ(style().BBoxColor, static_cast<std::int32_t>(RGB(0x10, 0x20, 0x30)));
  // RGB(0x10, 0x20, 0x30) is captioned 302010, with the bytes running from blue down to red.
  EXPECT_EQ(dlg.lblColor.Caption, "302010");
}

TEST_F(StyleDialogsTest, CancelRestoresTheOpeningColourAfterAScreenPick) {
  auto& dlg = styles().frmHighlightStyle;
  dlg.Load();
  const POINT spot = Desktop();
  const std::int32_t picked = ColourAt(spot);
  // The desktop colour must differ from the dialog's opening kCyan, or Cancel and OK could not be
  // told apart.
  ASSERT_NE(picked, kCyan);
  Click(dlg.cmdFromScreenPoint);
  d.InjectClick(spot.x, spot.y);  // the picking press
  // Cancel after a screen pick must put back the colour the dialog opened with, not the picked
  // one.
  Click(dlg.cmdCancel);
  styles().OpenHighlightStyle();
  EXPECT_EQ(style().HighlightColor, kCyan);

  // The same pick kept with OK.
  dlg.Load();
  Click(dlg.cmdFromScreenPoint);
  d.InjectClick(spot.x, spot.y);
  Click(dlg.cmdOK);
  styles().OpenHighlightStyle();
  EXPECT_EQ(style().HighlightColor, picked);
  EXPECT_EQ(program->hooks.Depth(), 0) << "the pick ended with its press";
}

TEST_F(StyleDialogsTest, ThePickingPressReachesNoWindow) {
  auto& dlg = styles().frmCursorStyle;
  dlg.Show();
  Click(dlg.cmdFromScreenPoint);
  d.DoEvents();
  // The colour-pick hook is on top of the hook stack, so the following press goes to the pick
  // rather than to a window.
  ASSERT_EQ(program->hooks.Top(), host::kHookGetColor);
  auto& target = program->frmGEMenu.Frame1;  // the Bexo button would open the menu
  const POINT p = Centre(target);
  d.InjectMouseMove(p.x, p.y);
  d.InjectMouseButton(VK_LBUTTON, true);
  d.DoEvents();
  // #32768 is the standard Windows menu window class, so finding none means Frame1 never received
  // the press.
  EXPECT_EQ(d.FindWindowA("#32768", ""), 0) << "no menu: the press was swallowed";
  EXPECT_EQ(program->hooks.Depth(), 0);
  d.InjectMouseButton(VK_LBUTTON, false);
  d.DoEvents();
}

TEST_F(StyleDialogsTest, WidthBarsAndTheDarkGreyOfANegativeColour) {
  auto& dlg = styles().frmBBoxStyle;
  dlg.Load();
  // The width bar works in tenths: 40 gives 4.0 and 1 gives 0.1.
  dlg.hscrWidth.SetValue(40);
  EXPECT_FLOAT_EQ(style().StyleWidth, 4.0f);
  dlg.hscrWidth.SetValue(1);
  EXPECT_FLOAT_EQ(style().StyleWidth, 0.1f);
  dlg.hscrTransparence.SetValue(128);
  EXPECT_EQ(d.GetWindowAlpha(dlg.hwnd()), 128) << "the opacity previews on the dialog";
  // At full opacity the dialog drops WS_EX_LAYERED instead of staying a layered window.
  dlg.hscrTransparence.SetValue(255);
  EXPECT_EQ(d.GetWindowLongA(dlg.hwnd(), GWL_EXSTYLE) & WS_EX_LAYERED, 0);

  // A negative colour is written straight into the settings; after OK and reopening, it is shown
  // as 4B4B4B, which is 75 in each channel, and that grey is stored.
  style().BBoxColor = -1;
  Click(dlg.cmdOK);
  styles().OpenBBoxStyle();
  EXPECT_EQ(dlg.lblColor.Caption, "4B4B4B");
  EXPECT_EQ(style().BBoxColor, static_cast<std::int32_t>(RGB(75, 75, 75)));
}

TEST_F(StyleDialogsTest, EscapeDuringAPickKeepsTheColourBeforeIt) {
  auto& dlg = styles().frmCursorStyle;
  dlg.Show();
  // With StyleTarget 3 the pick's live colour is read back from StyleColor.
  style().StyleTarget = 3;
  Click(dlg.cmdFromScreenPoint);
  d.DoEvents();
  const POINT first = Desktop();
  RECT bar;
  d.GetWindowRect(globe->menubar(), &bar);
  // The second point lies on the globe's menu bar, 20 pixels from its right end and 5 below its
  // top.
  const POINT second{bar.right - 20, bar.top + 5};
  ASSERT_NE(ColourAt(first), ColourAt(second));
  d.InjectMouseMove(first.x, first.y);
  d.DoEvents();
  // The pick follows the pointer before any click, so StyleColor already holds the colour under
  // the first point.
  EXPECT_EQ(style().StyleColor, ColourAt(first));
  // Escape goes down before the move to the second point and comes up after it, so the colour must
  // stop following the pointer once Escape is pressed.
  d.InjectKey(VK_ESCAPE, true);
  d.InjectMouseMove(second.x, second.y);
  d.DoEvents();
  d.InjectKey(VK_ESCAPE, false);
  d.DoEvents();
  EXPECT_EQ(style().StyleColor, ColourAt(first)) << "the colour before Escape";
  EXPECT_EQ(program->hooks.Depth(), 0) << "the pick is over without a click";
}

TEST_F(StyleDialogsTest, ExactlyOneRubberLineFollowsThePointerAndNoneStaysAfter) {
  auto& dlg = styles().frmBBoxStyle;
  dlg.Show();
  style().StyleTarget = 1;
  dlg.chkRubberband.SetValue(1);
  RECT box;
  d.GetWindowRect(dlg.hwnd(), &box);
  const Surface before = d.ComposeScreen();
  Click(dlg.cmdFromScreenPoint);
  d.DoEvents();
  // RubberAnchor is read after the pick starts, and the line is measured from it.
  const POINT anchor = program->styles.pick.RubberAnchor;
  // Away from the dialog, over the globe's view.
  for (POINT p : {POINT{700, 400}, POINT{600, 650}, POINT{900, 300}}) {
    d.InjectMouseMove(p.x, p.y);
    d.DoEvents();
  }
  const POINT end{900, 300};
  // Outside the dialog, exactly the pixels of one line from the anchor to the pointer differ.
  auto distance = [&](int x, int y) {
    const double dx = end.x - anchor.x, dy = end.y - anchor.y;
    return std::abs(dy * (x - anchor.x) - dx * (y - anchor.y)) / std::hypot(dx, dy);
  };
  // The view's read-out of the pointer's place changes too, in its corner.
  RECT view;
  d.GetWindowRect(globe->GetRenderHwnd(), &view);
  // The read-out rectangle is the view's bottom-right corner, kWidth by kHeight. It is left out of
  // the comparison, like the dialog's own rectangle.
  const RECT readout{view.right - earth::ViewReadout::kWidth,
                     view.bottom - earth::ViewReadout::kHeight, view.right, view.bottom};
  const Surface& now = d.ComposeScreen();
  int onLine = 0, elsewhere = 0;
  for (int y = 0; y < now.height(); ++y)
    for (int x = 0; x < now.width(); ++x) {
      // A pixel counts only if it lies outside both excluded rectangles and differs from the
      // screen before the pick; it counts as onLine when it is within one pixel of the line.
      if (box.Contains(x, y) || readout.Contains(x, y) || now.at(x, y) == before.at(x, y)) continue;
      (distance(x, y) <= 1.0 ? onLine : elsewhere) += 1;
    }
  EXPECT_EQ(elsewhere, 0) << "no trace of the earlier lines";
  EXPECT_GT(onLine, 300) << "the line to the pointer";
  d.InjectClick(end.x, end.y);
  d.DoEvents();
  const Surface& after = d.ComposeScreen();
  int left = 0;
  for (int y = 0; y < after.height(); ++y)
    for (int x = 0; x < after.width(); ++x)
      left += !box.Contains(x, y) && !readout.Contains(x, y) && after.at(x, y) != before.at(x, y);
  EXPECT_EQ(left, 0) << "none after the pick";
  // The rubber drawing must leave no device context open.
  EXPECT_EQ(d.gdi().OpenDCs(), 0u);
}

TEST_F(StyleDialogsTest, TheRgbDialogSetsTheDialogInUseAndCancelTakesItBack) {
  auto& dlg = styles().frmBBoxStyle;
  auto& rgb = styles().frmSetRGB;
  const std::int32_t cursor = style().CursorColor;
  dlg.Load();
  rgb.Load();
  // frmSetRGB is loaded here only to measure Slider1 for a point near its right end, then unloaded
  // so that cmdSettingRGB opens it itself.
  const POINT redEnd = At(rgb.Slider1, static_cast<int>(rgb.Slider1.Width() / 15) - 4, 10);
  rgb.Unload();
  Click(dlg.cmdSettingRGB);
  d.InjectClick(redEnd.x, redEnd.y);  // red to 255 on blue: magenta
  Click(rgb.cmdOK);
  // The RGB dialog's OK has already stored magenta as the bounding-box colour, so the bounding-box
  // Cancel must restore kBlue, while CursorColor, read earlier, must stay untouched.
  Click(dlg.cmdCancel);
  styles().OpenBBoxStyle();
  EXPECT_EQ(style().BBoxColor, kBlue) << "Cancel takes back what the RGB dialog stored";
  EXPECT_EQ(style().CursorColor, cursor)
      << "the cursor's colour is not the bounding box's business";

  dlg.Load();
  Click(dlg.cmdSettingRGB);
  d.InjectClick(redEnd.x, redEnd.y);
  Click(rgb.cmdOK);
  Click(dlg.cmdOK);
  styles().OpenBBoxStyle();
  EXPECT_EQ(style().BBoxColor, static_cast<std::int32_t>(RGB(255, 0, 255)));
}

TEST_F(StyleDialogsTest, TheCursorDialogSetsShapeColourAndWidth) {
  auto& dlg = styles().frmCursorStyle;
  dlg.Load();
  // Option 1 is checked on load, matching the cursor in use; choosing option 0 stores shape -1 and
  // choosing option 2 stores shape 0.
  EXPECT_TRUE(dlg.optSelectCursor[1].Value()) << "the small cross in use is the one shown";
  Click(dlg.optSelectCursor[0]);
  Click(dlg.cmdOK);
  styles().OpenCursorStyle();
  EXPECT_EQ(style().CursorShape, -1);
  Click(dlg.optSelectCursor[2]);
  Click(dlg.cmdOK);
  styles().OpenCursorStyle();
  EXPECT_EQ(style().CursorShape, 0);
  dlg.hscrCursorWidth.SetValue(25);
  dlg.cmbDrawStyle.SetListIndex(2);
  Click(dlg.cmdOK);
  styles().OpenCursorStyle();
  // The width bar at 25 means 2.5, which is stored as the integer 2.
  EXPECT_EQ(style().CursorWidth, 2) << "2.5 rounds to even";
}

}  // namespace
}  // namespace altimar::testing
