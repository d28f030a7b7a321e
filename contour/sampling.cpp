// Terrain sampling through the globe: the height grid from the terrain
// points under a grid over the view, or from flights over its extents.
#include <algorithm>
#include <cmath>

#include "contour/contour.h"

namespace altimar::contour {

using automation::AutomationError;

namespace {
// Each message is two lines that ShowSamplingMessage joins with a CRLF.
constexpr const char* kTooHigh[2] = {"Too high.", "Set it a bit lower and try again."};
// (The globe has no layers panel to name: the view is what can change.)
constexpr const char* kTerrain[2] = {"There is no terrain under the centre of the view.",
                                     "Move the view over land, or over the DEM, and try again."};
constexpr const char* kProtect[2] = {"Google Earth is starting the protect mechanism.",
                                     "You need to restart Google Earth."};

// Pops the lock client however screen sampling ends.
class LockGuard {
 public:
  // The guard pops only when a hooks module is set, which is exactly when SampleScreenGrid pushed,
  // so push and pop always pair up.
  explicit LockGuard(host::MouseHooks* h) : h_(h) {}
  ~LockGuard() {
    if (h_) h_->HookPop();
  }
  // Copying is deleted so that a copy cannot pop the hook a second time.
  LockGuard(const LockGuard&) = delete;
  LockGuard& operator=(const LockGuard&) = delete;

 private:
  host::MouseHooks* h_;
};
}  // namespace

// The pause that lets the globe settle after a camera move.
void Contour::SettleWait() {
  // Negative settle times become 0; otherwise the unsigned cast would turn them into a very long
  // sleep.
  desktop_.Sleep(static_cast<std::uint32_t>(std::max<Integer>(GESettleMs, 0)));
}

void Contour::ShowSamplingMessage(const char* first, const char* second) {
  ShowMessage(std::string(first) + "\r\n" + second);
}

void Contour::ShowTooHighMessage() {
  ShowSamplingMessage(kTooHigh[0], kTooHigh[1]);
}

void Contour::PutCameraBack(automation::ICameraInfoGE& camera) {
  if (camera.get_Tilt() < 0) camera.put_Tilt(0);
  objGE->SetCamera(camera, 5.0);
}

void Contour::LookStraightDown() {
  auto camera = objGE->GetCamera(1);
  // Azimuth and tilt 0 point the view north and straight down, which the screen grid relies on to
  // read longitude along rows and latitude down columns.
  camera->put_Azimuth(0);
  camera->put_Tilt(0);
  if (camera->get_Tilt() < 0) camera->put_Tilt(0);
  // A failed camera move is ignored, and the caller goes on from wherever the view is.
  try {
    desktop_.Sleep(10);
    objGE->SetCamera(*camera, 5.0);
  } catch (const AutomationError&) {
  }
}

bool Contour::RangeWithin(double limit) {
  auto camera = objGE->GetCamera(1);
  SettleWait();
  return camera->get_Range() <= limit;
}

double Contour::CentreAltitude() {
  // An uninitialized globe reads as altitude 0, which TerrainLayerOn treats as no terrain.
  if (objGE->IsInitialized() == 0) return 0;
  // Exaggeration is reset to 1 before reading, so the altitude read is the unscaled height.
  objGE->put_ElevationExaggeration(1.0);
  return objGE->GetPointOnTerrainFromScreenCoords(0, 0)->get_Altitude();
}

double Contour::PickTestSpot(double& lat, double& lon) {
  auto camera = objGE->GetCamera(1);
  desktop_.Sleep(20);
  const double focusLat = camera->get_FocusPointLatitude();
  const double focusLon = camera->get_FocusPointLongitude();
  const double altitude = camera->get_FocusPointAltitude();
  // When the current focus already has positive altitude, it is the test spot. Otherwise a fixed
  // spot is chosen from the focus's hemisphere and longitude band.
  if (altitude > 0) {
    lat = focusLat;
    lon = focusLon;
  } else if (focusLat >= 0 && focusLon >= 0 && focusLon <= 60) {
    lat = 48.0;
    lon = 11.0;
  } else if (focusLat >= 0 && focusLon > 60 && focusLon <= 140) {
    lat = 48.0;
    lon = 105.0;
  } else if (focusLat >= 0 && focusLon >= -125 && focusLon <= -70) {
    lat = 20.52;
    lon = -100.0;
  } else {
    lat = 48.0;
    lon = 11.0;
  }
  return altitude;
}

void Contour::FlyToPoint(double lat, double lon) {
  auto camera = objGE->GetCamera(1);
  camera->put_FocusPointLatitude(lat);
  camera->put_FocusPointLongitude(lon);
  if (camera->get_Tilt() < 0) camera->put_Tilt(0);
  try {
    desktop_.Sleep(10);
    objGE->SetCamera(*camera, 5.0);
  } catch (const AutomationError&) {
  }
}

void Contour::FlyToPointTopDown(double lat, double lon, double range) {
  auto camera = objGE->GetCamera(1);
  camera->put_FocusPointLatitude(lat);
  camera->put_FocusPointLongitude(lon);
  camera->put_Range(range);
  camera->put_Azimuth(0);
  camera->put_Tilt(0);
  if (camera->get_Tilt() < 0) camera->put_Tilt(0);
  try {
    if (SampleDelayMs > 0) desktop_.Sleep(static_cast<std::uint32_t>(SampleDelayMs));
    objGE->SetCamera(*camera, 5.0);
  } catch (const AutomationError&) {
  }
}

double Contour::FlyAndSample(double lat, double lon, double range) {
  // An uninitialized globe returns 0 without flying.
  if (objGE->IsInitialized() == 0) return 0;
  FlyToPointTopDown(lat, lon, range);
  // Until streaming reads exactly 100: at first without pause, then a
  // millisecond between reads; after kStreamingWaitMs of clock time the node
  // takes the height the globe shows by then.
  const std::uint64_t start = desktop_.clock().NowMs();
  for (int polls = 0; objGE->get_StreamingProgressPercentage() != 100; ++polls) {
    if (desktop_.clock().NowMs() - start >= kStreamingWaitMs) break;
    if (polls >= 1000) desktop_.Sleep(1);
  }
  if (SampleDelayMs > 0) desktop_.Sleep(static_cast<std::uint32_t>(SampleDelayMs));
  objGE->put_ElevationExaggeration(1.0);
  const auto p = objGE->GetPointOnTerrainFromScreenCoords(0, 0);
  // A node without terrain data gets kNoDataHeight, which is above kNoDataThreshold, so the tracer
  // skips its cells.
  return p->get_HasTerrainData() ? p->get_Altitude() : kNoDataHeight;
}

bool Contour::TerrainPoint(double x, double y, TerrainPointResult& point) {
  // The time of day in tenths of a second, as the original measured it.
  const double t0 = runtime::RoundHalfEven(desktop_.clock().SecondsSinceMidnight() * 10);
  auto p = objGE->GetPointOnTerrainFromScreenCoords(x, y);
  point.lon = p->get_Longitude();
  point.lat = p->get_Latitude();
  // Where the terrain has no height (past a DEM's edge) the node is no data:
  // not a height of 0 that would draw false lines along the edge.
  point.alt = p->get_HasTerrainData() ? p->get_Altitude() : kNoDataHeight;
  const double elapsed = desktop_.clock().SecondsSinceMidnight() * 10 - t0;
  // Elapsed is in tenths of a second, so a value below 5 means the query took under half a second.
  return elapsed < 5.0;
}

void Contour::CaptureViewExtents() {
  auto e = objGE->get_ViewExtents();
  ViewWest = e->get_West();
  ViewEast = e->get_East();
  ViewSouth = e->get_South();
  ViewNorth = e->get_North();
}

bool Contour::TerrainLayerOn() {
  // A positive centre altitude is enough to report terrain. Otherwise the camera flies to a test
  // spot, retries up to twice while the centre reads no positive height, and is then put back.
  if (CentreAltitude() > 0) return true;
  auto remembered = objGE->GetCamera(1);
  double lat = 0, lon = 0;
  PickTestSpot(lat, lon);
  FlyToPoint(lat, lon);
  SettleWait();
  for (int k = 0; k < 2; ++k) {
    if (CentreAltitude() <= 0) {
      SettleWait();
      FlyToPoint(lat, lon);
    }
  }
  const bool result = CentreAltitude() > 0;
  SettleWait();
  PutCameraBack(*remembered);
  return result;
}

bool Contour::SampleScreenGrid() {
  // The lock client is pushed only when a hooks module is set, and the guard below pops it on
  // every return path.
  if (hooks_) {
    hooks_->LockWindow = objGE->GetMainHwnd();
    hooks_->LockClassName = "QWidget";
    hooks_->HookPush("CallMouseHookProc9_Lock");
  }
  LockGuard lock(hooks_);
  // Settle pauses are fixed at 20 ms from here on; the setting is not restored afterwards.
  GESettleMs = 20;
  auto remembered = objGE->GetCamera(1);
  LookStraightDown();
  if (!RangeWithin(kSamplingRangeLimit)) {
    ShowSamplingMessage(kTooHigh[0], kTooHigh[1]);
    return false;
  }
  if (!TerrainLayerOn()) {
    ShowSamplingMessage(kTerrain[0], kTerrain[1]);
    return false;
  }
  for (Long j = 0; j < GridRows; ++j) {
    for (Long i = 0; i < GridCols; ++i) {
      // Screen coordinates run from -1 to 1 across the view. With 4 columns, i = 0..3 gives x =
      // -1, -0.5, 0 and 0.5, so the east edge itself is never sampled.
      const double x = 2.0 * i / GridCols - 1, y = 2.0 * j / GridRows - 1;
      TerrainPointResult point;
      // A slow terrain query ends sampling with a message, and GridReady keeps its earlier value.
      if (!TerrainPoint(x, y, point)) {
        ShowSamplingMessage(kProtect[0], kProtect[1]);
        return false;
      }
      // The axes come only from the first row and the first column, relying on the north-up,
      // straight-down view set above.
      if (j == 0) LonAxis[static_cast<std::size_t>(i)] = point.lon;
      if (i == 0) LatAxis[static_cast<std::size_t>(j)] = point.lat;
      Heights(i, j) = point.alt;
      if (SampleDelayMs > 0) desktop_.Sleep(static_cast<std::uint32_t>(SampleDelayMs));
      desktop_.DoEvents();
    }
    if (ShowProgress) {
      // Screen sampling fills the bar only halfway: the last row gives floor(100 * 0.5) + 1 = 51.
      SetProgressValue(*progressBar_, std::floor((j + 1.0) / GridRows * 100 * 0.5) + 1);
      desktop_.DoEvents();
    }
  }
  GridReady = true;
  SettleWait();
  PutCameraBack(*remembered);
  return true;
}

bool Contour::SampleByFlying() {
  auto remembered = objGE->GetCamera(1);
  LookStraightDown();
  // Extents are captured after the camera looks straight down, so the grid spans that view.
  CaptureViewExtents();
  FlyRange = 1000.0;
  if (!RangeWithin(kSamplingRangeLimit)) {
    ShowSamplingMessage(kTooHigh[0], kTooHigh[1]);
    return false;
  }
  if (!TerrainLayerOn()) {
    ShowSamplingMessage(kTerrain[0], kTerrain[1]);
    PutCameraBack(*remembered);
    return false;
  }
  CancelSampling = false;
  bool result = true;
  // A grid one node wide would divide by zero: its single node sits on the
  // west (south) edge.
  const double rowSteps = std::max<Long>(GridRows - 1, 1),
               colSteps = std::max<Long>(GridCols - 1, 1);
  for (Long j = 0; j < GridRows && result; ++j) {
    // Rows include both edges: 3 rows from south 10 to north 12 give latitudes 10, 11 and 12.
    const double lat = ViewSouth + (ViewNorth - ViewSouth) * j / rowSteps;
    for (Long i = 0; i < GridCols; ++i) {
      const double lon = ViewWest + (ViewEast - ViewWest) * i / colSteps;
      // The first node gets an extra flight and a 1.5 s pause before its sample is taken.
      if (j == 0 && i == 0) {
        FlyToPointTopDown(lat, lon, FlyRange);
        desktop_.Sleep(1500);
      }
      // Heights are floored to whole units. A negative reading ends sampling as no terrain, while
      // kNoDataHeight, being positive, is stored.
      const double h = std::floor(FlyAndSample(lat, lon, FlyRange));
      if (h < 0) {
        ShowSamplingMessage(kTerrain[0], kTerrain[1]);
        PutCameraBack(*remembered);
        return false;
      }
      if (j == 0) LonAxis[static_cast<std::size_t>(i)] = lon;
      if (i == 0) LatAxis[static_cast<std::size_t>(j)] = lat;
      Heights(i, j) = h;
      desktop_.DoEvents();
      // The flag is read after DoEvents, so a cancel from the interface stops within one node; the
      // partial grid is still marked ready.
      if (CancelSampling) {
        result = false;
        break;
      }
    }
    if (result && ShowProgress) {
      // Flight progress reaches floor(95) + 1 = 96 on the last row.
      SetProgressValue(*progressBar_, std::floor((j + 1.0) / GridRows * 100 * 0.95) + 1);
      desktop_.DoEvents();
    }
  }
  PutCameraBack(*remembered);
  GridReady = true;
  return result;
}

}  // namespace altimar::contour
