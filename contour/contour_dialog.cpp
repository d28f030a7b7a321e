/*
 * Lays out and drives the contour settings dialog. Form_Load fills every control from
 * kContourDefaults and only then wires their handlers, so setting the first values runs no handler
 * code. Each text box beside a scroll bar is paired with it through a TypedNumber: the bar holds
 * the value and the box mirrors it, and CommitTyped moves typed text back into the bar.
 * ApplySettings copies bars, options, check boxes and the dialog's own low_/high_ colours into the
 * shared Contour, and LoadSettings copies them back. Apply then reruns MakeContourFile on the
 * stored grid with RetraceOnly set. Picked colours and option clicks live only in the dialog's
 * fields until they are copied.
 */
#include "contour/contour_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/runtime/number_text.h"
#include "platform/shapefile/spherical_dist.h"

namespace altimar::contour {

using namespace altimar::forms;
using namespace altimar::win;

FrmContour::FrmContour(Desktop& desktop, int program, Contour& contour, host::GEWindows& ge,
                       ui::FrmSetRGB& colourPicker, std::string programDir)
    : Form(desktop, program, "frmContour"),
      objGE(desktop),
      c_(contour),
      ge_(ge),
      picker_(colourPicker),
      programDir_(std::move(programDir)) {
  // Caption and size are set here, and LayOut only positions controls; the captions of the
  // controls themselves are filled each time Form_Load runs.
  initialCaption_ = "Altimar";
  initialWidth_ = 8520;
  initialHeight_ = 5460;
  BorderStyle = vbFixedDialog;
  LayOut();
}

void FrmContour::LayOut() {
  Frame3.Move(120, 120, 5160, 4200);
  Frame4.Move(120, 240, 4920, 1800);
  Option1[0].Move(120, 240, 2400, 255);
  Label16.Move(2640, 270, 1320, 255);
  Text13.Move(3960, 210, 480, 285);
  VScroll4.Move(4440, 180, 240, 360);
  Option1[1].Move(120, 600, 2400, 255);
  Text1.Move(3960, 570, 480, 285);
  VScroll3.Move(4440, 540, 240, 360);
  Option1[2].Move(120, 960, 4600, 255);
  Text12.Move(120, 1320, 4680, 285);
  Frame1.Move(120, 2160, 4920, 1920);
  Label19.Move(120, 300, 720, 255);
  Picture1.Move(840, 240, 3960, 330);
  chcLabelContours.Move(120, 720, 2400, 255);
  Label18.Move(120, 1200, 720, 255);
  Text14.Move(840, 1170, 600, 285);
  VScroll5.Move(1440, 1140, 240, 360);
  Label22.Move(2040, 1200, 900, 255);
  Text15.Move(2940, 1170, 660, 285);
  VScroll6.Move(3600, 1140, 240, 360);
  Frame2.Move(5400, 120, 2880, 4200);
  Label21.Move(120, 240, 1200, 255);
  // The three accuracy options are stacked 300 apart, at 540, 840 and 1140.
  for (int k = 0; k < 3; ++k) Option2[k].Move(120, 540 + 300.0 * k, 1800, 255);
  Label20.Move(120, 1500, 1200, 255);
  Slider1.Move(120, 1800, 2640, 420);
  chcContourProgress.Move(120, 2340, 2400, 255);
  Label9.Move(120, 2700, 1200, 255);
  Text9.Move(120, 3000, 1500, 285);
  VScroll1.Move(1680, 2940, 240, 360);
  VScroll2.Move(1980, 2940, 240, 360);
  Label10.Move(120, 3420, 2640, 255);
  Command1.Move(4440, 4500, 1200, 375);
  Command2.Move(5760, 4500, 1200, 375);
  Command3.Move(7080, 4500, 1200, 375);
}

void FrmContour::Form_Load() {
  // loaded_ stays false while the first values are set, so the non-level bar handlers do not move
  // the focus during loading; it becomes true only at the end.
  loaded_ = false;
  // The contour state is reset to the dialog defaults on every load, so it agrees with the
  // controls filled below.
  c_.SetDialogDefaults();
  Command1.Caption = "OK";
  Command2.Caption = "Cancel";
  Command3.Caption = "Apply";
  Frame3.Caption = "Contour";
  Frame4.Caption = "Levels";
  Option1[0].Caption = "Determine automatically";
  Option1[1].Caption = "Define interval";
  Option1[2].Caption = "Customize (use separator \",\")";
  Label16.Caption = "Levels number:";
  Frame1.Caption = "Line Style";
  Label19.Caption = "Color:";
  chcLabelContours.Caption = "Elevation label";
  Label18.Caption = "Width:";
  Label22.Caption = "Opacity:";
  Frame2.Caption = "Sampling";
  Label21.Caption = "Accuracy:";
  Option2[0].Caption = "Low";
  Option2[1].Caption = "Middle";
  Option2[2].Caption = "High";
  Label20.Caption = "Speed:";
  chcContourProgress.Caption = "Progress";
  Label9.Caption = "Resolution:";

  // Ranges and first values (the dialog's defaults), before the change
  // handlers listen.
  const ContourDefaults& d = kContourDefaults;
  VScroll4.Configure(1, 30, 1, 5, d.numLevels);
  VScroll3.Configure(1, 1000, 1, 5, d.dialogLevelInterval);
  // Line width lives on its bar in tenths: a width of 1.5 is stored as 15, the same scale the
  // Text14 entry of typed_ divides back out.
  VScroll5.Configure(1, 50, 1, 10, static_cast<int>(std::nearbyint(d.lineWidth * 10)));
  VScroll6.Configure(0, 100, 10, 10, d.lineOpacity);
  VScroll1.Configure(10, 999, 5, 10, d.gridCols);
  VScroll2.Configure(5, 999, 5, 10, d.gridRows);
  Slider1.Min = 0;
  Slider1.Max = 10;
  // The slider runs opposite to the delay, as 10 - delay/10: a delay of 0 ms sets it to 10 and 100
  // ms sets it to 0. ApplySettings inverts this with (10 - value) * 10.
  Slider1.SetValue(static_cast<int>(std::nearbyint(10 - d.sampleDelayMs / 10.0)));
  Text13.SetText(std::to_string(d.numLevels));
  Text1.SetText(std::to_string(d.dialogLevelInterval));
  Text14.SetText(runtime::General7(d.lineWidth));
  Text15.SetText(std::to_string(d.lineOpacity) + "%");
  Text9.SetText(std::to_string(d.gridCols) + " X " + std::to_string(d.gridRows));
  Text12.SetText(c_.LevelList);

  // Option clicks record the chosen mode in levelMode_ and samplingMode_, which ApplySettings
  // reads instead of querying the buttons.
  for (auto& o : Option1) o.ClickIndex = [this](int i) { Option1_Click(i); };
  for (auto& o : Option2) o.ClickIndex = [this](int i) { Option2_Click(i); };
  VScroll1.Change = [this] { VScroll1_Change(); };
  // Each entry ties a box to its bar, with the bar's scale and the noun used in the refusal
  // message; only line width has scale 10.
  typed_ = {{&Text13, &VScroll4, 1, "number of levels"},
            {&Text1, &VScroll3, 1, "contour interval"},
            {&Text14, &VScroll5, 10, "line width"},
            {&Text15, &VScroll6, 1, "line opacity"}};
  for (const TypedNumber& field : typed_) {
    // Any bar change rewrites its box. The level boxes take the focus only while enabled, since
    // their option may have disabled them; the other boxes take it only once loading is over.
    field.bar->Change = [this, field] {
      field.box->SetText(BarText(field));
      if (field.box == &Text13 || field.box == &Text1)
        FocusIfEnabled(*field.box);
      else if (loaded_)
        field.box->SetFocus();
    };
    field.box->KeyPress = [this, field](int& key) {
      // Enter commits the typed value, and zeroing key consumes the keystroke.
      if (key == VK_RETURN) {
        key = 0;
        CommitTyped(field);
      }
    };
    // Leaving the box commits too, so a value typed without Enter does not stay out of step with
    // its bar.
    field.box->LostFocus = [this, field] { CommitTyped(field); };
  }
  Command1.Click = [this] { Command1_Click(); };
  Command2.Click = [this] { Command2_Click(); };
  Command3.Click = [this] { Command3_Click(); };
  Label9.Click = [this] { Label9_Click(); };
  Picture1.MouseDown = [this](int b, int s, double x, double y) { Picture1_MouseDown(b, s, x, y); };
  KeyPreview = true;
  // With KeyPreview the form sees Esc first and treats it as Cancel.
  KeyDown = [this](int& key, int) {
    if (key == VK_ESCAPE) {
      key = 0;
      Command2_Click();
    }
  };
  // Closing the window only hides it.
  QueryUnload = [](bool& cancel, int mode) {
    // Only the close box is cancelled; every other unload reason goes through.
    if (mode == vbFormControlMenu) cancel = true;
  };

  Option1[d.dialogLevelMode].SetValue(true);
  Option2[d.samplingMode].SetValue(true);
  chcContourProgress.Value = d.dialogShowProgress ? 1 : 0;
  chcContourProgress.Refresh();
  // The progress setting reaches the contour state at once; the other settings wait for OK or
  // Apply.
  c_.ShowProgress = d.dialogShowProgress;
  chcLabelContours.Value = c_.LabelContours ? 1 : 0;
  chcLabelContours.Refresh();
  low_ = c_.LowColor;
  high_ = c_.HighColor;
  PaintColorPreview(low_, high_);
  // Apply retraces the stored grid, so it is enabled only once a grid has been sampled.
  Command3.SetEnabled(c_.GridReady);
  loaded_ = true;
}

void FrmContour::FocusIfEnabled(TextBox& box) {
  if (box.Enabled()) box.SetFocus();
}

bool FrmContour::ProgressChecked() {
  // Loading first makes the box hold its dialog default even when the dialog has never been shown.
  Load();
  return chcContourProgress.Value == 1;
}

std::string FrmContour::BarText(const TypedNumber& field) const {
  const int v = field.bar->Value();
  // Text14 shows tenths, so a bar value of 15 reads as 1.5; Text15 gets a percent sign, as in 40%.
  if (field.box == &Text14) return runtime::General7(static_cast<float>(v) / 10.0f);
  return std::to_string(v) + (field.box == &Text15 ? "%" : "");
}

bool FrmContour::CommitTyped(const TypedNumber& field) {
  // Trailing spaces and percent signs are stripped, and leading spaces below, so "40 %" is
  // accepted as 40.
  std::string text = field.box->Text();
  while (!text.empty() && (text.back() == ' ' || text.back() == '%')) text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(text.begin());
  char* end = nullptr;
  const double typed = std::strtod(text.c_str(), &end);
  const double scaled = typed * field.scale;
  // Min and Max may be configured in either order, so the range is taken from both.
  const int low = std::min(field.bar->Min, field.bar->Max);
  const int high = std::max(field.bar->Min, field.bar->Max);
  // The text is a number only when strtod consumed all of the trimmed text and the result is
  // finite: an empty box or "12abc" fails.
  const bool number = !text.empty() && end == text.c_str() + text.size() && std::isfinite(typed);
  // The scaled value must lie in the range and be whole within 1e-9. For line width, 1.2 scales to
  // 12 and is taken, while 1.25 scales to 12.5 and is refused.
  if (number && scaled >= low - 1e-9 && scaled <= high + 1e-9 &&
      std::abs(scaled - std::nearbyint(scaled)) < 1e-9) {
    field.bar->SetValue(static_cast<int>(std::nearbyint(scaled)));
    field.box->SetText(BarText(field));  // as the run will use it
    return true;
  }
  // The box shows what the run uses again before the message, which may
  // move the focus.
  const std::string was = field.box->Text();
  field.box->SetText(BarText(field));
  // The hint shows the range in typed units: a line width bar of 1 to 50 at scale 10 reads as 0.1
  // to 5 in steps of 0.1.
  const std::string range =
      field.scale == 1
          ? "a whole number from " + std::to_string(low) + " to " + std::to_string(high)
          : "a number from " + runtime::General7(static_cast<float>(low / field.scale)) + " to " +
                runtime::General7(static_cast<float>(high / field.scale)) + " in steps of " +
                runtime::General7(static_cast<float>(1 / field.scale));
  desktop().MessageBoxA(0, "'" + was + "' is not a " + field.what + ": type " + range + ".",
                        "Altimar", MB_OK);
  return false;
}

bool FrmContour::CommitAllTyped() {
  bool all = true;
  // CommitTyped is called before the && so every box is checked and each refused box shows its
  // message, instead of stopping at the first failure.
  for (const TypedNumber& field : typed_) all = CommitTyped(field) && all;
  return all;
}

bool FrmContour::ApplySettings() {
  // When any box is refused nothing is copied, so the contour state never holds a mix of new and
  // old settings.
  if (!CommitAllTyped()) return false;
  // Slider 10 gives 0 ms and slider 0 gives 100 ms.
  c_.SampleDelayMs = (10 - Slider1.Value()) * 10;
  c_.GridCols = static_cast<Integer>(VScroll1.Value());
  c_.GridRows = static_cast<Integer>(VScroll2.Value());
  c_.SamplingMode = static_cast<Integer>(samplingMode_);
  c_.LineWidth = static_cast<float>(VScroll5.Value()) / 10.0f;
  c_.LineOpacity = static_cast<Integer>(VScroll6.Value());
  c_.LowColor = low_;
  c_.HighColor = high_;
  c_.LevelMode = static_cast<Integer>(levelMode_);
  c_.LabelContours = chcLabelContours.Value == 1;
  c_.ShowProgress = chcContourProgress.Value == 1;
  c_.NumLevels = static_cast<Integer>(VScroll4.Value());
  c_.LevelInterval = static_cast<Integer>(VScroll3.Value());
  c_.LevelList = Text12.Text();
  return true;
}

// Mirrors ApplySettings from the contour state to the controls, with each slider and width
// conversion inverted.
void FrmContour::LoadSettings() {
  Slider1.SetValue(static_cast<int>(std::nearbyint(10 - c_.SampleDelayMs / 10.0)));
  VScroll1.SetValue(c_.GridCols);
  VScroll2.SetValue(c_.GridRows);
  // The stored mode is clamped to 0..2 so it always indexes one of the three option buttons.
  Option2[std::clamp<int>(c_.SamplingMode, 0, 2)].SetValue(true);
  VScroll5.SetValue(static_cast<int>(std::nearbyint(c_.LineWidth * 10)));
  VScroll6.SetValue(c_.LineOpacity);
  low_ = c_.LowColor;
  high_ = c_.HighColor;
  PaintColorPreview(low_, high_);
  chcLabelContours.Value = c_.LabelContours ? 1 : 0;
  chcLabelContours.Refresh();
  chcContourProgress.Value = c_.ShowProgress ? 1 : 0;
  chcContourProgress.Refresh();
  Option1[std::clamp<int>(c_.LevelMode, 0, 2)].SetValue(true);
  VScroll4.SetValue(c_.NumLevels);
  VScroll3.SetValue(c_.LevelInterval);
  Text12.SetText(c_.LevelList);
}

void FrmContour::Command1_Click() {
  if (!ApplySettings()) return;  // the dialog stays open on the refused box
  Hide();
}

void FrmContour::Command2_Click() {
  // Reloading from the state drops every unapplied edit, including colours picked since the last
  // OK or Apply.
  LoadSettings();
  Hide();
}

ContourRunResult FrmContour::Command3_Click() {
  ContourRunResult r;
  if (!ApplySettings()) return r;  // nothing runs with a value the boxes do not show
  // With RetraceOnly set the run redraws from the stored grid. It is cleared after both a normal
  // return and a caught globe error.
  c_.RetraceOnly = true;
  try {
    // The file is always contour.kml in the program directory.
    r = c_.MakeContourFile((std::filesystem::path(programDir_) / "contour.kml").string());
  } catch (const automation::AutomationError& e) {
    desktop().MessageBoxA(0, std::string("Google Earth failed: ") + e.what(), "Altimar", MB_OK);
  }
  c_.RetraceOnly = false;
  return r;
}

void FrmContour::Option1_Click(int index) {
  levelMode_ = index;
  // Only the controls of the chosen level mode are enabled: 0 is the level count, 1 the interval
  // and 2 the typed list.
  VScroll4.SetEnabled(index == 0);
  Text13.SetEnabled(index == 0);
  VScroll3.SetEnabled(index == 1);
  Text1.SetEnabled(index == 1);
  Text12.SetEnabled(index == 2);
}

void FrmContour::Option2_Click(int index) {
  samplingMode_ = index;
  // The time estimate applies only to sampling mode 1, so Label10 is shown only for it.
  Label10.SetVisible(index == 1);
}

// Rows follow the columns in the shape of the 3D view.
void FrmContour::VScroll1_Change() {
  RECT r = ge_.GERenderRect;
  try {
    RECT now;
    // When the globe answers, its current render rectangle is used and stored back in GERenderRect
    // for later readers.
    if (desktop().GetWindowRect(objGE->GetRenderHwnd(), &now)) r = ge_.GERenderRect = now;
  } catch (const automation::AutomationError&) {
    // No globe to ask: the rectangle last read stands.
  }
  const long cols = VScroll1.Value();
  // rows = floor(cols * height / width). For 100 columns on an 800 by 600 view this gives 75 rows.
  // A zero-width rectangle gives 5, and any result below 5 is raised to 5.
  long rows =
      r.width() > 0
          ? static_cast<long>(std::floor(static_cast<double>(cols * r.height()) / r.width()))
          : 5;
  if (rows < 5) rows = 5;
  // The bar and label are capped at 999, but the time estimate below uses the uncapped row count.
  const long shown = rows >= 1000 ? 999 : rows;
  VScroll2.SetValue(static_cast<int>(shown));
  Text9.SetText(std::to_string(cols) + " X " + std::to_string(shown));
  // The estimate uses integer division: 100 by 75 nodes is 7500 / 5000, which is 1 minute.
  Label10.Caption = "time: " + std::to_string(cols * rows / 5000) + " minutes";
  Label10.Refresh();
  if (loaded_) Text9.SetFocus();
}

// The resolution that puts a node about every 50 m along the view's south edge.
void FrmContour::Label9_Click() {
  try {
    // The same 50000 range limit that sampling enforces; above it nothing is changed.
    if (!c_.RangeWithin(50000)) {
      c_.ShowTooHighMessage();
      return;
    }
    c_.CaptureViewExtents();
  } catch (const automation::AutomationError& e) {
    desktop().MessageBoxA(0, std::string("Google Earth failed: ") + e.what(), "Altimar", MB_OK);
    return;
  }
  // The east-west distance along the south edge gives one column per 50 m: a 2,000 m edge gives 40
  // columns, with at least 5 and at most 999.
  const double d = shapefile::SphericalDist(c_.ViewWest, c_.ViewSouth, c_.ViewEast, c_.ViewSouth);
  double cols = std::nearbyint(d / 50);
  if (cols < 5) cols = 5;
  VScroll1.SetValue(cols >= 1000 ? 999 : static_cast<int>(cols));
}

void FrmContour::Picture1_MouseDown(int, int, double x, double) {
  const double w = Picture1.ScaleWidth();
  // The preview is split into thirds. The left third picks the low colour, the right third the
  // high colour, and the middle third does nothing.
  if (x > w / 3 && x < 2 * w / 3) return;
  const std::int32_t chosen = picker_.PickColour(x < w / 3 ? low_ : high_);
  // A negative result from the picker leaves both colours unchanged.
  if (chosen < 0) return;
  if (x < w / 3)
    low_ = chosen;
  else if (x > 2 * w / 3)
    high_ = chosen;
  PaintColorPreview(low_, high_);
}

// Paints a horizontal ramp one pixel column at a time, mixing each RGB channel linearly from low
// at x = 0 to high at x = w - 1. Halfway across, a red of 0 to 255 gives 127.5, which nearbyint
// rounds to 128.
void FrmContour::PaintColorPreview(std::int32_t low, std::int32_t high) {
  Surface& s = Picture1.Canvas();
  const auto a = static_cast<COLORREF>(low), b = static_cast<COLORREF>(high);
  const int w = s.width();
  for (int x = 0; x < w; ++x) {
    // On a one-pixel-wide canvas t stays 0, which avoids a division by zero and shows the low
    // colour.
    const double t = w > 1 ? static_cast<double>(x) / (w - 1) : 0;
    auto mix = [t](int p, int q) { return static_cast<int>(std::nearbyint(p + (q - p) * t)); };
    const Pixel colour =
        ToPixel(RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)),
                    mix(GetBValue(a), GetBValue(b))));
    s.FillRect(x, 0, x + 1, s.height(), colour);
  }
  Picture1.Refresh();
}

}  // namespace altimar::contour
