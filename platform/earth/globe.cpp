/*
 * Runs a globe application on a simulated Desktop and serves its automation interface. Start
 * builds the windows and registers the globe under its class id. Quit revokes that registration
 * and drops the windows, after which RequireWindow makes every window-bound call throw. The camera
 * is a timed flight from from_ to to_, which camera() interpolates from the desktop clock.
 * Automation calls and mouse navigation both start flights, through SetCamera or StartFlight.
 * Paint, the terrain queries and the view extents all read the camera through Frame or camera(),
 * and they share the terrain switches: terrainLayer_, exaggeration_ and terrain_.
 */
#include "platform/earth/globe.h"

#include <algorithm>
#include <cmath>

#include "platform/earth/document_view.h"
#include "platform/earth/kml_places.h"
#include "platform/earth/renderer.h"
#include "platform/win/gdi.h"

namespace altimar::earth {

using namespace altimar::win;

namespace {

// The answer to one terrain query, with fixed values.
class PointOnTerrain final : public automation::IPointOnTerrainGE {
 public:
  PointOnTerrain(GroundPoint p, bool hasData) : p_(p), hasData_(hasData) {}
  double get_Latitude() const override { return p_.lat; }
  double get_Longitude() const override { return p_.lon; }
  double get_Altitude() const override { return p_.alt; }
  bool get_HasTerrainData() const override { return hasData_; }

 private:
  GroundPoint p_;
  bool hasData_;
};

// An immutable box of the view's extents in degrees.
class ViewExtents final : public automation::IViewExtentsGE {
 public:
  ViewExtents(double n, double s, double e, double w) : n_(n), s_(s), e_(e), w_(w) {}
  double get_North() const override { return n_; }
  double get_South() const override { return s_; }
  double get_East() const override { return e_; }
  double get_West() const override { return w_; }

 private:
  double n_, s_, e_, w_;
};

// Both the menu bar and the render window's top offset use this height, in CreateWindows and in
// Layout.
constexpr int kMenubarHeight = 22;

double Lerp(double a, double b, double t) {
  return a + (b - a) * t;
}
// Longitudes take the short way round.
double LerpLongitude(double a, double b, double t) {
  // For inputs in -180 to 180 the fmod argument is never negative. For example, a = 170 and b =
  // -170 give d = 20, so t = 0.5 gives 180 and t = 1 gives 190, which wraps to -170.
  double d = std::fmod(b - a + 540.0, 360.0) - 180.0;
  double v = a + d * t;
  if (v > 180) v -= 360;
  if (v < -180) v += 360;
  return v;
}

}  // namespace

Globe::Globe(Desktop& desktop, std::shared_ptr<const TerrainSource> terrain)
    : desktop_(desktop), terrain_(std::move(terrain)) {}

Globe::~Globe() = default;

std::shared_ptr<Globe> Globe::Start(Desktop& desktop, std::shared_ptr<const TerrainSource> terrain,
                                    GlobeOptions options) {
  // from_ and to_ start equal, so no interpolation can move the first view.
  std::shared_ptr<Globe> g(new Globe(desktop, std::move(terrain)));
  g->from_ = g->to_ = options.camera;
  // IsInitialized measures kStartUpMs from startMs_.
  g->startMs_ = desktop.clock().NowMs();
  g->program_ = desktop.StartProgram("googleearth");
  g->CreateWindows(options);
  // While registered_ holds, Quit has work to do and RequireWindow lets calls through.
  desktop.RunningObjects().Register(automation::kApplicationGEClsid, g);
  g->registered_ = true;
  return g;
}

void Globe::CreateWindows(const GlobeOptions& o) {
  const RECT& p = o.placement;
  // The main window relays out on WM_SIZE and quits on WM_CLOSE; it returns 0 for every message.
  main_ = desktop_.CreateWindowExA(0, "QWidget", o.title, WS_VISIBLE | WS_CAPTION, p.left, p.top,
                                   p.width(), p.height(), 0, program_,
                                   [this](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
                                     if (msg == WM_SIZE) Layout();
                                     if (msg == WM_CLOSE) Quit();
                                     return 0;
                                   });
  // The 30-pixel top of the frame matches the caption bar that Layout paints.
  desktop_.SetFrame(main_, {4, 30, 4, 4});
  // The menu bar sits inside a frame widget, as in the real application.
  const HWND frame = desktop_.CreateWindowExA(0, "QWidget", "", WS_VISIBLE | WS_CHILD, 0, 0, 10, 10,
                                              main_, program_);
  menubar_ = desktop_.CreateWindowExA(0, "QWidget", "menubar", WS_VISIBLE | WS_CHILD, 0, 0, 10,
                                      kMenubarHeight, frame, program_);
  // The render window's messages go to RenderProc, which handles painting and navigation.
  render_ = desktop_.CreateWindowExA(
      0, "QWidget", "render", WS_VISIBLE | WS_CHILD, 0, 0, 10, 10, main_, program_,
      [this](HWND, UINT msg, WPARAM wp, LPARAM lp) { return RenderProc(msg, wp, lp); });
  desktop_.WindowSurface(menubar_).Fill(0xF0F0F0);
  desktop_.WindowSurface(render_).Fill(0x101830);
  Layout();
}

void Globe::Layout() {
  // WM_SIZE can arrive after Quit has zeroed main_.
  if (!desktop_.IsWindow(main_)) return;
  RECT c;
  desktop_.GetClientRect(main_, &c);
  // The frame: a caption with the title, thin borders.
  RECT outer;
  desktop_.GetWindowRect(main_, &outer);
  Surface& chrome = desktop_.WindowSurface(main_);
  chrome.Fill(0xC8CCD4);
  chrome.FillRect(0, 0, outer.width(), 30, 0x2B579A);
  desktop_.gdi().PaintText(main_, desktop_.GetWindowText(main_), {10, 0, outer.width() - 10, 30},
                           0xFFFFFF, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  const HWND frame = desktop_.GetParent(menubar_);
  desktop_.MoveWindow(frame, 0, 0, c.width(), kMenubarHeight, false);
  desktop_.MoveWindow(menubar_, 0, 0, c.width(), kMenubarHeight, false);
  // The render area fills the client area below the menu bar; its height floors at 0 when the
  // client area is shorter than the bar.
  desktop_.MoveWindow(render_, 0, kMenubarHeight, c.width(),
                      std::max(0, c.height() - kMenubarHeight), false);
  desktop_.WindowSurface(menubar_).Fill(0xF0F0F0);
  Invalidate();
}

void Globe::Invalidate() {
  if (desktop_.IsWindow(render_)) desktop_.InvalidateRect(render_);
}

void Globe::Paint() {
  if (!desktop_.IsWindow(render_)) return;
  if (!renderer_) renderer_ = std::make_unique<Renderer>();
  const CameraState c = camera();
  const double ground = GroundHeight(c.focusLongitude, c.focusLatitude);
  const ViewFrame frame(c, ground, Aspect());
  // The view is flat when the terrain layer is off, exaggeration is zero or there is no terrain
  // source; a flat view passes no height field to the renderer.
  const bool flat = !terrainLayer_ || exaggeration_ == 0 || !terrain_;
  const HeightField heights = [&](double lon, double lat) { return GroundHeight(lon, lat); };
  std::vector<std::shared_ptr<Feature>> docs;
  // Documents under my places are handed to the renderer before the temporary ones.
  for (const auto& d : myPlaces_->children()) docs.push_back(d);
  for (const auto& d : temporaryPlaces_->children()) docs.push_back(d);
  renderer_->Render(frame, ground, flat ? nullptr : &heights, docs, desktop_.WindowSurface(render_),
                    &desktop_.gdi().fonts());
  readout_.Keep(desktop_.WindowSurface(render_));
  DrawReadout();
  desktop_.WindowRepainted(render_);
  if (flying()) Invalidate();  // a flight shows its next step at the next look
}

void Globe::DrawReadout() {
  RECT view{0, 0, 1, 1};
  desktop_.GetClientRect(render_, &view);
  const CameraState c = camera();
  // Spreads the ground height seen at the focus over the window's pixel rows. A window of zero
  // height counts as one row.
  const double metresPerPixel =
      2 * c.range * std::tan(kVerticalFovDeg * kDeg / 2) / std::max(view.height(), 1);
  std::optional<GroundPoint> under;
  if (pointer_) {
    // As a terrain query finds it, without counting as one.
    const bool flat = !terrainLayer_ || exaggeration_ == 0 || !terrain_;
    // Maps pixels to -1..1 with y pointing up. In an 801-pixel-wide view, x = 400 maps to 0.
    const double x = 2.0 * pointer_->x / std::max(view.width() - 1, 1) - 1;
    const double y = 1 - 2.0 * pointer_->y / std::max(view.height() - 1, 1);
    // lastAltitude_ is read here but not updated, and terrainQueries_ is left alone.
    const GroundPoint p = Frame().Cast(
        x, y, [&](double lon, double lat) { return flat ? 0.0 : GroundHeight(lon, lat); },
        flat ? 0 : terrain_->MaxAbsHeight() * exaggeration_, lastAltitude_);
    // A cast with no finite position leaves under empty.
    if (std::isfinite(p.lat) && std::isfinite(p.lon)) under = p;
  }
  readout_.Draw(desktop_, render_, metresPerPixel, under);
}

void Globe::Quit() {
  // The registered_ flag makes a second Quit do nothing.
  if (!registered_) return;
  auto running = desktop_.RunningObjects().Get(automation::kApplicationGEClsid);
  // Revokes the entry only if the running entry is still this globe.
  if (running.get() == static_cast<win::IUnknown*>(this))
    desktop_.RunningObjects().Revoke(automation::kApplicationGEClsid);
  registered_ = false;
  desktop_.EndProgram(program_);
  // Zeroed handles fail IsWindow, so later window-bound calls throw.
  main_ = menubar_ = render_ = 0;
}

HWND Globe::RequireWindow(HWND h, const char* what) const {
  if (!registered_ || !desktop_.IsWindow(h))
    throw automation::AutomationError(std::string(what) + ": Google Earth is not running");
  return h;
}

HWND Globe::GetMainHwnd() {
  return RequireWindow(main_, "GetMainHwnd");
}
HWND Globe::GetRenderHwnd() {
  return RequireWindow(render_, "GetRenderHwnd");
}

int Globe::IsInitialized() {
  // Returns 1 only once the globe is registered and kStartUpMs have passed since Start.
  return registered_ && desktop_.clock().NowMs() >= startMs_ + kStartUpMs ? 1 : 0;
}

double Globe::GroundHeight(double lon, double lat) const {
  // Heights are scaled by the exaggeration; a point with no terrain data counts as 0.
  if (!terrainLayer_ || !terrain_ || exaggeration_ == 0) return 0.0;
  const auto h = terrain_->HeightAt(lon, lat);
  return h ? *h * exaggeration_ : 0.0;
}

// --- the camera and its flights ---

bool Globe::flying() const {
  // Never true while flightMs_ is 0.
  return desktop_.clock().NowMs() < flightStartMs_ + flightMs_;
}

CameraState Globe::camera() const {
  const std::uint64_t now = desktop_.clock().NowMs();
  // A finished flight, or a zero-length one, shows its target exactly.
  if (flightMs_ == 0 || now >= flightStartMs_ + flightMs_) return to_;
  double t = static_cast<double>(now - flightStartMs_) / static_cast<double>(flightMs_);
  // Smoothstep: t = 0.25 becomes 0.156 and t = 0.5 stays 0.5.
  t = t * t * (3 - 2 * t);  // ease in and out
  CameraState c = to_;
  c.focusLatitude = Lerp(from_.focusLatitude, to_.focusLatitude, t);
  c.focusLongitude = LerpLongitude(from_.focusLongitude, to_.focusLongitude, t);
  // Range through a log scale, so that a long flight climbs and comes down smoothly.
  c.range =
      std::exp(Lerp(std::log(std::max(from_.range, 1.0)), std::log(std::max(to_.range, 1.0)), t));
  c.tilt = Lerp(from_.tilt, to_.tilt, t);
  c.azimuth = Lerp(from_.azimuth, to_.azimuth, t);
  return c;
}

std::shared_ptr<automation::ICameraInfoGE> Globe::GetCamera(int considerTerrain) {
  CameraState s = camera();
  // A nonzero considerTerrain replaces the focus altitude with the ground height there.
  if (considerTerrain != 0) s.focusAltitude = GroundHeight(s.focusLongitude, s.focusLatitude);
  return std::make_shared<CameraInfo>(s);
}

void Globe::CameraMoved(const CameraState& from, const CameraState& to) {
  // Streaming after a move takes longer the further the view went.
  const Vec3 a = ToCartesian(from.focusLatitude, from.focusLongitude, 0);
  const Vec3 b = ToCartesian(to.focusLatitude, to.focusLongitude, 0);
  // Chord distance between the focus points, plus 5 km per unit of log range ratio. A pure zoom
  // from 1000 m to 10000 m adds about 11.5 km, so streamMs_ is about 100 + 40 × ln 12.5, roughly
  // 201 ms.
  const double km =
      (a - b).length() / 1000.0 + std::fabs(std::log((to.range + 1) / (from.range + 1))) * 5;
  streamMs_ = static_cast<std::uint64_t>(std::clamp(100.0 + 40.0 * std::log1p(km), 100.0, 1500.0));
}

void Globe::SetCamera(const automation::ICameraInfoGE& camera, double speed) {
  // The negated test also refuses NaN.
  if (!(speed > 0)) throw automation::AutomationError("SetCamera: the speed must be above 0");
  CameraState s;
  s.focusLatitude = std::clamp(camera.get_FocusPointLatitude(), -90.0, 90.0);
  // Wraps the longitude into -180..180: 190 becomes -170, and -190 becomes 170.
  double lon = std::fmod(camera.get_FocusPointLongitude() + 180.0, 360.0);
  if (lon < 0) lon += 360.0;
  s.focusLongitude = lon - 180.0;
  s.focusAltitude = camera.get_FocusPointAltitude();
  s.altitudeMode = camera.get_FocusPointAltitudeMode();
  s.range = std::clamp(camera.get_Range(), 1.0, 1e9);
  s.tilt = std::clamp(camera.get_Tilt(), 0.0, 90.0);
  s.azimuth = camera.get_Azimuth();
  // std::clamp passes NaN straight through, so this check is what rejects NaN input and an
  // infinite azimuth.
  if (!std::isfinite(s.focusLatitude) || !std::isfinite(s.focusLongitude) ||
      !std::isfinite(s.range) || !std::isfinite(s.tilt) || !std::isfinite(s.azimuth))
    throw automation::AutomationError("SetCamera: the camera is not a valid position");
  const CameraState now = this->camera();
  // A zero-length flight jumps there at once.
  if (speed >= 5.0) {
    StartFlight(s, 0);
  } else {
    // Slower speeds fly longer; further flights too.
    const Vec3 a = ToCartesian(now.focusLatitude, now.focusLongitude, 0);
    const Vec3 b = ToCartesian(s.focusLatitude, s.focusLongitude, 0);
    const double km = (a - b).length() / 1000.0;
    // For example, 100 km at speed 1 takes 400 + 300 × ln 101, about 1784 ms; at speed 0.1 it
    // takes ten times that. The result is kept within 50 to 30000 ms.
    StartFlight(s, static_cast<std::uint64_t>(
                       std::clamp((400.0 + 300.0 * std::log1p(km)) / speed, 50.0, 30000.0)));
  }
}

void Globe::StartFlight(const CameraState& to, std::uint64_t ms) {
  // Starts from the interpolated view, so a new flight begun mid-flight carries on from where the
  // camera is.
  const CameraState now = camera();
  Invalidate();
  // Called before from_ and to_ change, while they still describe the old flight.
  CameraMoved(now, to);
  from_ = now;
  to_ = to;
  flightStartMs_ = desktop_.clock().NowMs();
  flightMs_ = ms;
}

int Globe::get_StreamingProgressPercentage() {
  const std::uint64_t now = desktop_.clock().NowMs();
  const std::uint64_t stopped = flightStartMs_ + flightMs_;
  // Progress is 0 while flying, then rises linearly to 100 over streamMs_. With streamMs_ at 200,
  // it reads 25 at 50 ms after the stop.
  if (now < stopped) return 0;
  if (streamMs_ == 0) return 100;
  return static_cast<int>(std::min<std::uint64_t>(100, (now - stopped) * 100 / streamMs_));
}

void Globe::put_AutoPilotSpeed(double v) {
  // The negated test also refuses NaN. OpenKmlFile flies only when this speed is above 0.
  if (!(v >= 0)) throw automation::AutomationError("AutoPilotSpeed must not be negative");
  autoPilotSpeed_ = v;
}

void Globe::put_ElevationExaggeration(double v) {
  // Written as a negated range test so that NaN also fails.
  if (!(v >= 0 && v <= 3)) {
    throw automation::AutomationError("ElevationExaggeration must be 0 to 3");
  }
  exaggeration_ = v;
  Invalidate();
}

// --- the view ---

double Globe::Aspect() const {
  // Without a render window the aspect is 4:3; a client area of zero height gives 1.
  RECT r{0, 0, 4, 3};
  if (desktop_.IsWindow(render_)) desktop_.GetClientRect(render_, &r);
  return r.height() > 0 ? static_cast<double>(r.width()) / r.height() : 1.0;
}

ViewFrame Globe::Frame() const {
  const CameraState c = camera();
  return ViewFrame(c, GroundHeight(c.focusLongitude, c.focusLatitude), Aspect());
}

std::shared_ptr<automation::IPointOnTerrainGE> Globe::GetPointOnTerrainFromScreenCoords(double x,
                                                                                        double y) {
  RequireWindow(render_, "GetPointOnTerrainFromScreenCoords");
  // Each call is counted and can be slowed by queryDelayMs_, unlike the pointer readout.
  ++terrainQueries_;
  if (queryDelayMs_) desktop_.Sleep(queryDelayMs_);
  const bool flat = !terrainLayer_ || exaggeration_ == 0 || !terrain_;
  const double maxHeight = flat ? 0 : terrain_->MaxAbsHeight() * exaggeration_;
  const GroundPoint p = Frame().Cast(
      x, y, [&](double lon, double lat) { return flat ? 0.0 : GroundHeight(lon, lat); }, maxHeight,
      lastAltitude_);
  // Kept as the starting altitude for the next cast.
  lastAltitude_ = p.alt;
  // A flat view always reports data; otherwise the report says whether the terrain has a height at
  // the hit point.
  const bool hasData = flat || terrain_->HeightAt(p.lon, p.lat).has_value();
  return std::make_shared<PointOnTerrain>(p, hasData);
}

std::shared_ptr<automation::IViewExtentsGE> Globe::get_ViewExtents() {
  RequireWindow(render_, "ViewExtents");
  const ViewFrame f = Frame();
  // Start inverted, so the first sample sets all four bounds.
  double n = -90, s = 90, e = -180, w = 180;
  constexpr int kSteps = 16;
  // Casts 65 rays around the screen's edge, 16 steps per side: bottom (y = -1), then right, top
  // and left.
  for (int k = 0; k <= 4 * kSteps; ++k) {
    const double t = -1 + 2.0 * (k % kSteps) / kSteps;
    const int side = k / kSteps;
    const double x = side == 0 ? t : side == 1 ? 1 : side == 2 ? -t : -1;
    const double y = side == 0 ? -1 : side == 1 ? t : side == 2 ? 1 : -t;
    const Vec3 dir = f.Ray(x, y);
    const auto hit = f.HitSphere(dir, 0);
    double lat, lon, h;
    // A ray that misses the sphere takes its horizon point instead.
    ToGeographic(hit ? *hit : f.Horizon(dir), lat, lon, h);
    n = std::max(n, lat);
    s = std::min(s, lat);
    e = std::max(e, lon);
    w = std::min(w, lon);
  }
  return std::make_shared<ViewExtents>(std::clamp(n, -90.0, 90.0), std::clamp(s, -90.0, 90.0),
                                       std::clamp(e, -180.0, 180.0), std::clamp(w, -180.0, 180.0));
}

// --- navigation: drag pans, wheel zooms, Ctrl+drag tilts and turns,
// a double click flies in ---

LRESULT Globe::RenderProc(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    Paint();
    return 0;
  }
  const POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  RECT view{0, 0, 1, 1};
  desktop_.GetClientRect(render_, &view);
  // Routes navigation through SetCamera, so mouse moves are clamped and wrapped like automation
  // calls.
  auto apply = [&](const CameraState& s, double speed) {
    CameraInfo c(s);
    SetCamera(c, speed);
  };
  switch (msg) {
    case WM_LBUTTONDOWN: {
      const std::uint64_t now = desktop_.clock().NowMs();
      // A second press within 500 ms and under 5 pixels from the first counts as a double click.
      if (now - drag_.lastDownMs < 500 && std::abs(p.x - drag_.lastDown.x) < 5 &&
          std::abs(p.y - drag_.lastDown.y) < 5) {
        // Double click: fly to the ground there, twice as close.
        const double x = 2.0 * p.x / std::max(view.width() - 1, 1) - 1;
        const double y = 1 - 2.0 * p.y / std::max(view.height() - 1, 1);
        auto ground = GetPointOnTerrainFromScreenCoords(x, y);
        CameraState s = camera();
        s.focusLatitude = ground->get_Latitude();
        s.focusLongitude = ground->get_Longitude();
        // Halves the range, but never below 10 m.
        s.range = std::max(s.range / 2, 10.0);
        apply(s, 1.0);
        // Resetting this keeps a third click from counting as another double click.
        drag_.lastDownMs = 0;
        return 0;
      }
      drag_.lastDownMs = now;
      drag_.lastDown = p;
      drag_.active = true;
      // Ctrl at the press decides whether the whole drag turns or pans.
      drag_.turning = (wp & MK_CONTROL) != 0;
      drag_.start = p;
      // Offsets are measured from the camera at the press, so they do not add up over moves.
      drag_.camera = camera();
      desktop_.SetCapture(render_);
      return 0;
    }
    case WM_MOUSEMOVE: {
      if (!drag_.active) {
        // Without a drag, the pointer only moves the readout.
        pointer_ = p;
        DrawReadout();
        return 0;
      }
      const double dx = p.x - drag_.start.x, dy = p.y - drag_.start.y;
      CameraState s = drag_.camera;
      if (drag_.turning) {
        // Turns 0.3 degrees of azimuth per pixel across and tilts 0.2 degrees per pixel down,
        // keeping tilt within 0 to 90.
        s.azimuth = std::fmod(drag_.camera.azimuth - dx * 0.3 + 360.0, 360.0);
        s.tilt = std::clamp(drag_.camera.tilt - dy * 0.2, 0.0, 90.0);
      } else {
        // The ground follows the pointer: metres per pixel at the focus.
        const double metresPerPixel =
            2 * s.range * std::tan(kVerticalFovDeg * kDeg / 2) / std::max(view.height(), 1);
        const double az = s.azimuth * kDeg;
        // Rotates the pixel offset by the azimuth into metres east and north; the minus signs move
        // the focus against the drag.
        const double east = -(dx * std::cos(az) + dy * std::sin(az)) * metresPerPixel;
        const double north = (dy * std::cos(az) - dx * std::sin(az)) * metresPerPixel;
        // kEarthRadius × kDeg is metres per degree of latitude. For longitude that is scaled by
        // cos(latitude), floored at 0.01 near the poles.
        s.focusLatitude = std::clamp(s.focusLatitude + north / (kEarthRadius * kDeg), -89.9, 89.9);
        s.focusLongitude +=
            east / (kEarthRadius * kDeg * std::max(std::cos(s.focusLatitude * kDeg), 0.01));
      }
      // Speed 5 makes each drag step an instant jump.
      apply(s, 5.0);
      return 0;
    }
    case WM_LBUTTONUP:
      if (drag_.active) {
        drag_.active = false;
        desktop_.ReleaseCapture();
      }
      return 0;
    case WM_MOUSEWHEEL: {
      // A notch glides in 150 ms; notches during the glide add to where it
      // was going.
      const int delta = static_cast<std::int16_t>(HIWORD(wp));
      CameraState s = flying() ? to_ : camera();
      // Each WHEEL_DELTA notch multiplies the range by 0.8: two notches give 0.64, and one notch
      // back gives 1.25. The range stays within 10 m to 5e7 m.
      s.range =
          std::clamp(s.range * std::pow(0.8, delta / static_cast<double>(WHEEL_DELTA)), 10.0, 5e7);
      StartFlight(s, kWheelGlideMs);
      return 0;
    }
    default:
      return 0;
  }
}

// --- places ---

void Globe::OpenKmlFile(const std::string& fileName, int /*suppressMessages*/) {
  // The file name is recorded even when the load fails.
  openRequests_.push_back(fileName);
  KmlLoadResult r = LoadKmlFile(fileName);
  if (!r.root) throw automation::AutomationError("OpenKmlFile: " + fileName + ": " + r.error);
  temporaryPlaces_->ReplaceOrAddBySource(r.root);
  Invalidate();
  // A desktop globe flies to what it opens, at the auto-pilot's speed;
  // callers that keep their view put the camera back.
  if (const auto view = ViewHolding(*r.root)) {
    // Capped at 5, so an auto-pilot speed of 5 or more jumps at once.
    if (autoPilotSpeed_ > 0) SetCamera(CameraInfo(*view), std::min(autoPilotSpeed_, 5.0));
  }
}

void Globe::LoadKmlData(const std::string& kmlData) {
  KmlLoadResult r = LoadKmlText(kmlData);
  if (!r.root) throw automation::AutomationError("LoadKmlData: " + r.error);
  // Data loaded from text is added beside the others; no view is flown to, and nothing is recorded
  // in openRequests_.
  temporaryPlaces_->AddChild(r.root);
  Invalidate();
}

}  // namespace altimar::earth
