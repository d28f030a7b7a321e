// Reaching features by number and by coordinates: the browser frame (a FID
// typed or stepped), the automatic tour of the first features, the
// coordinate search; the properties frame and the panel's scroll bar; and
// the test whether the globe's view has come to rest.
#include <cmath>

#include "platform/runtime/number_text.h"
#include "platform/shapefile/shape_library.h"
#include "platform/win/gdi.h"
#include "workspace/file_names.h"
#include "workspace/frm_quarlin.h"
#include "workspace/toolbar_images.h"
#include "workspace/typed_numbers.h"

namespace altimar::workspace {

using namespace altimar::forms;
using namespace altimar::win;

namespace {
// Traced in the loop below: FIDs 0 to 29 are flown to; feature 30 is read to test the stop and is
// not shown.
constexpr int kTourLastFid = 29;  // the tour shows at most FIDs 0 to 29
constexpr int kTourPauseMs = 100;
}  // namespace

// While a fast-select search runs, the answer is a silent false. A shapefile or KML source gives
// true, and any other source gets a message box and false.
bool FrmQuarlin::HaveShapesToBrowse() {
  if (m_.frmFastSelect.Searching()) return false;  // the log is the search's until it ends
  if (m_.source.OpenFileType == kShapefile || m_.source.OpenFileType == kKml) return true;
  desktop().MessageBoxA(0, "There is nothing to browse: open a shapefile or a KML file first.",
                        "Altimar", MB_OK);
  return false;
}

// For a KML source, libraryText is ignored and each attribute database value becomes a "name:
// value" line ending in CR LF.
std::string FrmQuarlin::FeatureAttributes(int fid, const std::string& libraryText) {
  if (m_.source.OpenFileType != kKml) return CutAtNul(libraryText);
  std::string text;
  for (const auto& [name, value] : m_.rdb.FeatureValues(fid)) text += name + ": " + value + "\r\n";
  return text;
}

// Only Enter (13) is handled. The key is zeroed before the checks run, so Enter is taken whatever
// they decide. The number is not range-checked here, so an out-of-range FID reaches
// ShowFeatureByFid.
void FrmQuarlin::txtFID_KeyPress(int& key) {
  if (key != 13) return;
  key = 0;
  if (!HaveShapesToBrowse()) return;
  const auto fid = TypedWholeNumber(txtFID.Text());
  if (!fid) {
    desktop().MessageBoxA(0,
                          "'" + txtFID.Text() + "' is not a FID: type a whole number from 0 to " +
                              std::to_string(m_.source.RecordCount - 1) + ".",
                          "Altimar", MB_OK);
    return;
  }
  PickedFID = *fid;
  ShowFeatureByFid();
}

// Focus goes to txtFID even when browsing is refused. At FID 0 or below, including the initial -1,
// nothing moves.
void FrmQuarlin::Command21_Click() {
  txtFID.SetFocus();
  if (!HaveShapesToBrowse()) return;
  if (PickedFID > 0) {
    --PickedFID;
    ShowFeatureByFid();
  }
}

// From the initial -1 this steps to FID 0. It stops at RecordCount - 1.
void FrmQuarlin::Command22_Click() {
  txtFID.SetFocus();
  if (!HaveShapesToBrowse()) return;
  if (PickedFID < m_.source.RecordCount - 1) {
    ++PickedFID;
    ShowFeatureByFid();
  }
}

// Reads feature PickedFID in mode 1, the mode whose box text is passed on to the fly-to.
// CurrentFID is the library's answer, -1 when it finds no feature, and the label shows that answer
// even then. A found feature becomes a one-feature selection, logged only while an operation
// recordset is open. With -1 the selection is emptied and an empty document is flown under the
// source's shape type. SelectionShown is set in both cases, but not when the globe throws.
void FrmQuarlin::ShowFeatureByFid() {
  SelectionState& s = m_.selection;
  txtFID.SetText(std::to_string(PickedFID));
  std::string coords, attrs, box;
  CurrentFID = m_.shapes.SW_ReadFeature(PickedFID, 1, coords, attrs, box);
  lblFID.Caption = "FID: " + std::to_string(CurrentFID);
  lblFID.Refresh();
  try {
    if (CurrentFID != -1) {
      LastGeometry = CutAtNul(coords);
      Text1.SetText(FeatureAttributes(CurrentFID, attrs));
      // The feature read is the selection, as a pick's is.
      s.SelCount = 1;
      s.SelFids.assign(1, CurrentFID);
      s.SinglePick = true;
      if (m_.rdb.OperationRs) m_.rdb.LogOperation(1, CurrentFID, 1);
      m_.documents.FlyToSelectedKml(LastGeometry, m_.shapes.FeatureTypeName(CurrentFID), 1.0,
                                    CutAtNul(box));
    } else {
      s.SelCount = 0;
      s.SelFids.clear();
      LastGeometry.clear();
      Text1.SetText("");
      m_.documents.FlyToSelectedKml("", m_.source.ShapeTypeName, 1.0, "");
    }
    SelectionShown = true;
  } catch (const automation::AutomationError& e) {
    ReportGlobeFailure(e);
  } catch (const std::runtime_error& e) {
    desktop().MessageBoxA(0, e.what(), "Altimar", MB_OK);
  }
}

void FrmQuarlin::Command5_Click() {
  // One tour at a time; it ends with the program or the globe.
  if (touring_ || !HaveShapesToBrowse()) return;
  touring_ = true;
  // The guard's destructor clears touring_ on every way out, exceptions included, so a failed tour
  // does not block the next one.
  struct EndTour {
    bool& touring;
    ~EndTour() { touring = false; }
  } end{touring_};
  try {
    objGE->GetCamera(1);
    for (int fid = 0;;) {
      std::string coords, attrs, box;
      // Mode 0 is used here, and no box text is passed to the fly-to.
      CurrentFID = m_.shapes.SW_ReadFeature(fid, 0, coords, attrs, box);
      lblFID.Caption = "FID: " + std::to_string(CurrentFID);
      lblFID.Refresh();
      if (CurrentFID == -1) break;
      if (++fid > kTourLastFid + 1) break;
      m_.documents.FlyToSelectedKml(CutAtNul(coords), m_.shapes.FeatureTypeName(CurrentFID), 5.0,
                                    "");
      SelectionShown = true;
      // DoEvents lets the user act mid-tour. The form may be unloaded or the source closed
      // meanwhile, which is why the check follows the pause.
      desktop().DoEvents();
      desktop().Sleep(kTourPauseMs);
      if (!loaded() || m_.source.OpenFileType == kNoSource) break;
    }
  } catch (const automation::AutomationError& e) {
    // Once the form is unloaded, failures end the tour without a report.
    if (loaded()) ReportGlobeFailure(e);
  } catch (const std::runtime_error& e) {
    if (loaded()) desktop().MessageBoxA(0, e.what(), "Altimar", MB_OK);
  }
}

void FrmQuarlin::Command1_Click() {
  const auto lon = TypedDecimal(txtLon1.Text()), lat = TypedDecimal(txtLat1.Text());
  // Input is checked before the source, so bad input is reported even with nothing open. For
  // example, a longitude of 200 or "12,5" is refused.
  if (!lon || !lat || *lon < -180 || *lon > 180 || *lat < -90 || *lat > 90) {
    desktop().MessageBoxA(0,
                          "Type the point as decimal degrees with a \".\": longitude from -180 to "
                          "180 in lon:, latitude from -90 to 90 in lat:.",
                          "Altimar", MB_OK);
    return;
  }
  if (!HaveShapesToBrowse()) return;
  PickLon = *lon;
  PickLat = *lat;
  try {
    SinglePick(true);
  } catch (const automation::AutomationError& e) {
    ReportGlobeFailure(e);
  } catch (const std::runtime_error& e) {
    desktop().MessageBoxA(0, e.what(), "Altimar", MB_OK);
  }
}

void FrmQuarlin::imgProperties_Click() {
  PropertiesOpen = !PropertiesOpen;
  const char* key = PropertiesOpen ? "openframe" : "closeframe";
  // Each picture is drawn on its first use and kept in the image list.
  if (!ImageList4GEToolbar.Find(key))
    ImageList4GEToolbar.Add(key, ToolbarImage(key, desktop().gdi().fonts()));
  imgProperties.SetPicture(*ImageList4GEToolbar.Find(key));
  // Text1 stays hidden while the floating-info box is checked (1), because the attributes then
  // float in the view.
  Text1.SetVisible(PropertiesOpen && chkFloatingInfo.Value != 1);
  Command26.SetVisible(PropertiesOpen);
  frameProperties.Move(frameProperties.Left(), frameProperties.Top(), frameProperties.Width(),
                       PropertiesOpen ? kPropertiesOpenHeight : kPropertiesClosedHeight);
}

// "go back": the properties window's browser returns to its previous page;
// with the window not open there is no page to go back to.
void FrmQuarlin::Command26_Click() {
  if (m_.frmHtml.loaded()) m_.frmHtml.BrowserCommand(0);
}

void FrmQuarlin::VScroll1_Change() {
  // Frames are placed from their stored unscrolled tops, so moves do not accumulate. For example,
  // a value of 2 puts each frame 600 units above its stored top.
  const double offset = -300.0 * VScroll1.Value();
  for (const auto& [frame, top] : panelTops_) frame->Move(frame->Left(), top + offset);
}

void FrmQuarlin::FastSearchCommand() {
  // The button is popped back up when the window refuses to open.
  if (!m_.frmFastSelect.Open()) Toolbar1.SetValue("fastsearch", tbrUnpressed);
}

void FrmQuarlin::HtmlCommand() {
  m_.frmHtml.Show();
  // With no feature picked (-1), the window opens with no row.
  if (PickedFID >= 0) m_.frmHtml.ShowRecordProperties(PickedFID);
}

void FrmQuarlin::TakeSelection(const std::vector<std::int32_t>& fids) {
  SelectionState& s = m_.selection;
  s.SelFids = fids;
  s.SelCount = static_cast<std::int32_t>(fids.size());
  s.SinglePick = false;
  SelectionShown = true;
}

// Blocks the form for pauseMs between two camera reads. Every one of the six differences must be
// under tolerance: a latitude change of 0.00002 against 0.00001 gives false. The negated test also
// gives false when a difference is NaN.
bool FrmQuarlin::IsViewSettled(int pauseMs, double tolerance) {
  const auto a = objGE->GetCamera(1);
  desktop().Sleep(static_cast<std::uint32_t>(pauseMs));
  const auto b = objGE->GetCamera(1);
  const double differences[] = {a->get_FocusPointLatitude() - b->get_FocusPointLatitude(),
                                a->get_FocusPointLongitude() - b->get_FocusPointLongitude(),
                                a->get_FocusPointAltitude() - b->get_FocusPointAltitude(),
                                a->get_Range() - b->get_Range(),
                                a->get_Tilt() - b->get_Tilt(),
                                a->get_Azimuth() - b->get_Azimuth()};
  for (double d : differences)
    if (!(std::abs(d) < tolerance)) return false;
  return true;
}

void FrmQuarlin::timerNav_Tick() {
  try {
    // Its own label: the open source's path stays in txtOpenFile.
    lblNav.Caption = IsViewSettled(10, 0.00001) ? "True" : "False";
  } catch (const automation::AutomationError&) {
    // One globe failure stops the polling for good and blanks the label.
    timerNav.SetEnabled(false);
    lblNav.Caption.clear();
  }
  lblNav.Refresh();
}

void FrmQuarlin::Command43_Click() {
  // A second click stops the polling. Otherwise, each 100 ms tick compares two camera reads taken
  // 10 ms apart.
  if (timerNav.Enabled()) {
    timerNav.SetEnabled(false);
    return;
  }
  timerNav.SetInterval(100);
  timerNav.SetEnabled(true);
}

}  // namespace altimar::workspace
