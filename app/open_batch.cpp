/*
 * Runs "altimar open" headless, as a user would. It checks the program folder, the screenshot's
 * folder and the input file, then starts a 700-pixel-wide globe on procedural terrain and a
 * Program beside it. It docks the workspace, queues the file as the dialog's answer and clicks the
 * toolbar's open button. It then judges the outcome from the message boxes shown since the program
 * started and from the program's source state, and builds one summary line. Finally it frames the
 * shapefile's features and can save a screenshot. Fail turns any message into a one-line error.
 */
#include "app/open_batch.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "app/file_reading.h"
#include "app/output_paths.h"
#include "app/program.h"
#include "platform/earth/procedural_terrain.h"
#include "platform/shapefile/shp_reader.h"

namespace altimar::app {
namespace {

namespace fs = std::filesystem;

// r is taken by value, so fields already set, such as the globe, travel with the failure. Line
// breaks are flattened: "a\r\nb" becomes "a \nb" and then "a b".
OpenBatchResult Fail(OpenBatchResult r, std::string message) {
  r.exitCode = 1;
  r.error = std::move(message);
  std::replace(r.error.begin(), r.error.end(), '\r', ' ');
  r.error.erase(std::remove(r.error.begin(), r.error.end(), '\n'), r.error.end());
  return r;
}

win::POINT CentreOf(win::Desktop& d, win::HWND hwnd) {
  win::RECT r{};
  d.GetWindowRect(hwnd, &r);
  // Integer halves of the window's screen rectangle; InjectClick takes screen coordinates.
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void Click(win::Desktop& d, win::POINT p) {
  d.InjectClick(p.x, p.y);
  // DoEvents lets the click's handlers run before the caller reads any state they change.
  d.DoEvents();
}

// The camera over the open shapefile's features, so that a screenshot shows them.
void LookAtShapes(const shapefile::ShapeSet& shapes, earth::Globe& globe) {
  // Starts inverted so that the first record with parts replaces every bound; if no record has
  // parts the bounds stay inverted and the test below returns without moving the camera.
  double west = 180, south = 90, east = -180, north = -90;
  for (int fid = 0; fid < shapes.size(); ++fid) {
    const shapefile::ShapeRecord& r = shapes.record(fid);
    // Records with no parts are skipped, so their extents do not widen the box.
    if (r.partCount == 0) continue;
    west = std::min(west, r.extent.xmin);
    south = std::min(south, r.extent.ymin);
    east = std::max(east, r.extent.xmax);
    north = std::max(north, r.extent.ymax);
  }
  if (!(west <= east && south <= north)) return;
  auto camera = globe.GetCamera(0);
  // Clamped to plus or minus 89 degrees, so the cosine below stays above zero near the poles.
  const double lat = std::clamp((south + north) / 2, -89.0, 89.0);
  camera->put_FocusPointLatitude(lat);
  camera->put_FocusPointLongitude((west + east) / 2);
  // Degrees times 111320 give metres, with the east-west span scaled by the cosine of the latitude
  // and 2000 m as the smallest value. For a 0.5 by 0.5 degree box at latitude 60, north-south
  // gives 55660 and east-west 27830, so the range is 55660 times 1.6, about 89056 m, below the 2e7
  // cap.
  const double metres = std::max(
      {(north - south) * 111320.0, (east - west) * 111320.0 * std::cos(lat * M_PI / 180), 2000.0});
  camera->put_Range(std::min(metres * 1.6, 2.0e7));
  camera->put_Tilt(0);
  camera->put_Azimuth(0);
  globe.SetCamera(*camera, 5.0);
}

}  // namespace

OpenBatchResult RunOpenBatch(const OpenOptions& o, win::Desktop& desktop) {
  OpenBatchResult r;
  if (auto err = CheckProgramFolder(o.dir); !err.empty()) return Fail(r, err);
  if (o.screenshot) {
    const fs::path shot = fs::absolute(*o.screenshot);
    if (auto err = CheckWritableFolder(shot.parent_path().string(), "the screenshot's folder");
        !err.empty())
      return Fail(r, err);
  }
  // A pipe or a folder is named as what it is, not as missing.
  if (auto why = CheckRegularFile(o.file); !why.empty()) return Fail(r, o.file + ": " + why);

  // The globe on the left, the workspace docked on its right.
  earth::GlobeOptions go;
  // 700 pixels wide, which is where the workspace is moved below, so the two sit side by side.
  go.placement = {0, 0, 700, 800};
  r.globe = earth::Globe::Start(desktop, std::make_shared<earth::ProceduralTerrain>(), go);
  // Polls at most 10000 times with one sleep each; the desktop's clock is virtual here, so the
  // waits cost nothing, and the run goes on even if the globe never reports itself initialised.
  for (int k = 0; k < 10000 && r.globe->IsInitialized() == 0; ++k) desktop.Sleep(1);

  // Boxes logged before this point are not this open's doing; lastMessage and the checks below
  // count only the ones after it.
  const std::size_t before = desktop.MessageBoxLog().size();
  auto lastMessage = [&](const char* otherwise) {
    const auto& log = desktop.MessageBoxLog();
    return log.size() > before ? log.back().text : std::string(otherwise);
  };
  // A fixed seed of 1, so two runs on the same file behave the same.
  Program program(desktop, o.dir, 1);
  program.Start();
  if (program.ended()) return Fail(r, lastMessage("the program did not start"));
  workspace::FrmQuarlin& q = program.frmQuarlin;
  q.Move(forms::ToTwips(700), 0);
  // Selecting the dock option shows the workspace beside the globe.
  Click(desktop, CentreOf(desktop, q.optStart[workspace::kDock].hwnd()));
  win::RECT button{}, bar{};
  // ButtonRect is relative to the toolbar and bar gives the toolbar's screen rectangle; the click
  // below adds the two to find the button's centre on the screen.
  if (!q.Toolbar1.ButtonRect("open", button) || !desktop.GetWindowRect(q.Toolbar1.hwnd(), &bar))
    return Fail(r, "the workspace toolbar did not show");

  // Queued before the click, because the click opens the file dialog, which takes this answer
  // instead of waiting for a user.
  desktop.QueueDialogAnswer(fs::absolute(o.file).string());
  // Measured with the real steady clock, not the desktop's virtual time, so the reported seconds
  // are the actual time the open took.
  const auto start = std::chrono::steady_clock::now();
  Click(desktop,
        {bar.left + (button.left + button.right) / 2, bar.top + (button.top + button.bottom) / 2});
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // A source open with something left out (its table, its place on the
  // Earth) showed that in a box: a warning, not a failure.
  const bool onlyLeftOut = desktop.MessageBoxLog().size() == before + 1 &&
                           !program.frmQuarlin.OpenWarningBox.empty() &&
                           lastMessage("") == program.frmQuarlin.OpenWarningBox;
  if (desktop.MessageBoxLog().size() > before && !onlyLeftOut) return Fail(r, lastMessage(""));
  const workspace::OpenSource& source = program.source;
  // A source that is open under another name also fails, for example when the dialog's answer was
  // not the file that was opened.
  if (source.OpenFileType == workspace::kNoSource ||
      q.OpenFileName != fs::absolute(o.file).string())
    return Fail(r, o.file + " was not opened: only .shp, .kml and .gml files are");

  // snprintf cuts the summary at 1023 characters rather than overflowing the buffer.
  char line[1024];
  const std::string db = program.rdb.AttrDb ? program.rdb.DatabasePath() : "no attribute database";
  if (source.OpenFileType == workspace::kShapefile) {
    const std::string& text = q.Text1.Text();
    // The count of exported records is the first word of the log's last line, taken only if that
    // line holds " records processed."; for a last line "\r\n42 records processed." it is "42",
    // otherwise "no".
    const std::size_t at = text.rfind("\r\n");
    const std::string exported =
        at != std::string::npos && text.find(" records processed.", at) != std::string::npos
            ? text.substr(at + 2, text.find(' ', at + 2) - at - 2)
            : "no";
    std::snprintf(
        line, sizeof line, "%s: %s, %d records, %d fields, %s records exported to %s, %s, %.3f s",
        o.file.c_str(), source.ShapeTypeName.c_str(), source.RecordCount, program.rdb.AttrCount,
        exported.c_str(), q.ExportKmlPath.c_str(), db.c_str(), seconds);
    LookAtShapes(program.shapes.shapes(), *r.globe);
  } else {
    // Without a feature recordset the KML summary reports 0 records.
    const long long rows = program.rdb.FeatureRs ? program.rdb.FeatureRs->RecordCount() : 0;
    std::snprintf(line, sizeof line,
                  "%s: KML, %lld placemarks, %lld records, %d fields, %s, %.3f s", o.file.c_str(),
                  static_cast<long long>(program.rdb.KmlPlacemarks()), rows, program.rdb.AttrCount,
                  db.c_str(), seconds);
  }
  r.summary = line;
  // The warning goes both into its own field, which main prints to stderr, and in parentheses
  // after the summary.
  if (!q.OpenWarning.empty()) {
    r.warning = q.OpenWarning;
    r.summary += " (" + q.OpenWarning + ")";
  }

  if (o.screenshot) {
    // DoEvents lets the camera move and the globe redraw before the screen is saved.
    desktop.DoEvents();
    if (auto err = desktop.SaveScreenPng(*o.screenshot); !err.empty())
      return Fail(r, "the screenshot could not be written: " + err);
  }
  return r;
}

}  // namespace altimar::app
