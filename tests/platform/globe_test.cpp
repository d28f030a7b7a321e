/*
 * Tests the simulated globe: a holder connecting to it, camera snapshots and flights, KML turned
 * into a place tree, its windows and their layout, rays cast onto analytic terrain, streaming
 * progress, drawing of loaded documents, mouse navigation, the view chosen when a document opens,
 * and the corner read-out. Everything runs on a desktop with a virtual clock, so Sleep moves
 * simulated time and start-up, flights and streaming end after a set number of simulated
 * milliseconds. GlobeTest starts a globe over a tilted plane without waiting out its start-up.
 * GlobeViewTest waits it out over a cone and then looks straight down from 20 km. Failing
 * automation calls throw AutomationError.
 */
#include "platform/earth/globe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <tuple>

#include "host/application_ge.h"
#include "platform/earth/analytic_terrain.h"
#include "platform/earth/renderer.h"
#include "platform/earth/view_readout.h"
#include "platform/win/gdi.h"
#include "test_folder.h"

namespace altimar::testing {
namespace {

namespace fs = std::filesystem;

class GlobeTest : public ::testing::Test {
 protected:
  std::shared_ptr<earth::Globe> Start() {
    // With this plane the ground height is 10 times the longitude plus 100 times the latitude, as
    // the camera test checks.
    return earth::Globe::Start(desktop, std::make_shared<earth::AnalyticTerrain>(
                                            earth::AnalyticTerrain::Plane(0, 10, 100)));
  }
  win::Desktop desktop{win::Clock::Kind::Virtual};
};

TEST_F(GlobeTest, AHolderConnectsToTheRunningGlobeOnFirstUse) {
  host::ApplicationGE objGE(desktop);
  // The holder connects on first use through operator->, and throws when no globe is running.
  EXPECT_THROW(objGE->IsInitialized(), automation::AutomationError) << "no globe running";
  auto globe = Start();
  // Now connected, but IsInitialized stays 0 until kStartUpMs has passed.
  EXPECT_EQ(objGE->IsInitialized(), 0) << "not yet: the globe is starting";
  desktop.Sleep(earth::Globe::kStartUpMs);
  EXPECT_EQ(objGE->IsInitialized(), 1);
  globe->Quit();
  host::ApplicationGE late(desktop);
  // get() connects as well, and a globe that has quit no longer counts as running.
  EXPECT_THROW(late.get(), automation::AutomationError) << "a globe that has quit is not running";
}

TEST_F(GlobeTest, CamerasAreSnapshotsAndSetCameraChecksItsSpeed) {
  auto globe = Start();
  auto cam = globe->GetCamera(1);
  // GetCamera(1) takes terrain into account, so the focus altitude is the plane's height at the
  // focus.
  EXPECT_DOUBLE_EQ(cam->get_FocusPointAltitude(),
                   10 * globe->camera().focusLongitude + 100 * globe->camera().focusLatitude)
      << "with terrain considered the focus altitude is the ground height";
  cam->put_Tilt(45);
  EXPECT_EQ(globe->camera().tilt, 0) << "editing a snapshot does not move the view";
  // Speed 5 sets the view at once. Speed 0 is refused with an exception.
  globe->SetCamera(*cam, 5.0);
  EXPECT_EQ(globe->camera().tilt, 45);
  EXPECT_THROW(globe->SetCamera(*cam, 0), automation::AutomationError);
  // Longitude 190 comes out as -170 once the flight ends.
  cam->put_FocusPointLongitude(190);
  globe->SetCamera(*cam, 1.0);
  EXPECT_TRUE(globe->flying()) << "below speed 5 the camera flies";
  // While flying, streaming stays at 0. It reaches 100 once the flight is over.
  EXPECT_EQ(globe->get_StreamingProgressPercentage(), 0);
  desktop.Sleep(60000);
  EXPECT_FALSE(globe->flying());
  EXPECT_DOUBLE_EQ(globe->camera().focusLongitude, -170);
  EXPECT_EQ(globe->get_StreamingProgressPercentage(), 100);
  globe->SetTerrainLayer(false);
  // With the terrain layer off, the focus altitude is 0.
  EXPECT_EQ(globe->GetCamera(1)->get_FocusPointAltitude(), 0);
}

TEST_F(GlobeTest, WellFormedKmlBecomesAPlaceTreeAndAFileReopenedReplacesItself) {
  auto globe = Start();
  const fs::path p = fs::temp_directory_path() / "altimar_globe_test.kml";
  // A missing file, an unclosed document and malformed data each throw, and none of them adds
  // anything to the temporary places.
  EXPECT_THROW(globe->OpenKmlFile(p.string() + ".missing", 1), automation::AutomationError);
  std::ofstream(p) << "<kml><Document><name>One</name><Placemark><name>A</name>";
  EXPECT_THROW(globe->OpenKmlFile(p.string(), 1), automation::AutomationError);
  EXPECT_THROW(globe->LoadKmlData("<kml>"), automation::AutomationError);
  EXPECT_EQ(globe->GetTemporaryPlaces()->GetChildren()->get_Count(), 0);

  std::ofstream(p) << "<kml xmlns='http://www.opengis.net/kml/2.2'><Document><name>One</name>"
                      "<Placemark><name>A</name></Placemark>"
                      "<Folder><name>F</name><visibility>0</visibility><Placemark/></Folder>"
                      "</Document></kml>";
  globe->OpenKmlFile(p.string(), 1);
  // Items count from 1. Item(1) is the single document, and its children are placemark A and
  // folder F.
  auto children = globe->GetTemporaryPlaces()->GetChildren()->Item(1)->GetChildren();
  ASSERT_EQ(children->get_Count(), 2);
  EXPECT_EQ(children->Item(1)->get_Name(), "A");
  EXPECT_EQ(children->Item(2)->get_Visibility(), 0);
  // The hidden folder still keeps its empty placemark as a child.
  EXPECT_EQ(children->Item(2)->GetChildren()->get_Count(), 1);

  std::ofstream(p) << "<kml><Document><name>Two</name></Document></kml>";
  // Reopening the same path replaces the earlier document instead of adding a second, so Item(2)
  // is out of range.
  globe->OpenKmlFile(p.string(), 1);
  auto places = globe->GetTemporaryPlaces()->GetChildren();
  ASSERT_EQ(places->get_Count(), 1);
  EXPECT_EQ(places->Item(1)->get_Name(), "Two");
  EXPECT_THROW(places->Item(2), automation::AutomationError);
  fs::remove(p);
}

TEST_F(GlobeTest, ItsWindowsAreThoseTheProgramLooksForAndClosingEndsIt) {
  auto globe = Start();
  const win::HWND main = globe->GetMainHwnd();
  // The main window is found by the class and title the program searches for.
  EXPECT_EQ(desktop.FindWindowA("QWidget", "Google Earth"), main);
  const win::HWND bar = globe->menubar();
  win::RECT barRect, renderRect;
  desktop.GetWindowRect(bar, &barRect);
  desktop.GetWindowRect(globe->GetRenderHwnd(), &renderRect);
  // The view's top edge sits exactly at the menu bar's bottom edge.
  EXPECT_EQ(renderRect.top, barRect.bottom) << "the view fills the client area below the menu bar";
  desktop.MoveWindow(main, 0, 0, 700, 500, true);
  desktop.GetWindowRect(globe->GetRenderHwnd(), &renderRect);
  // After the resize, the view ends 4 pixels short of the main window's new right edge.
  EXPECT_EQ(renderRect.right, 700 - 4) << "resizing lays the children out again";

  // WM_CLOSE destroys the main window and ends the globe, and later calls throw.
  desktop.SendMessageA(main, win::WM_CLOSE, 0, 0);
  EXPECT_FALSE(desktop.IsWindow(main));
  EXPECT_FALSE(globe->running());
  EXPECT_THROW(globe->GetMainHwnd(), automation::AutomationError);
}

class GlobeViewTest : public ::testing::Test {
 protected:
  GlobeViewTest() {
    globe = earth::Globe::Start(desktop, std::make_shared<earth::AnalyticTerrain>(cone));
    desktop.Sleep(earth::Globe::kStartUpMs);
    LookAt(47.3, 11.4, 20000, 0, 0);
  }
  void LookAt(double lat, double lon, double range, double tilt, double azimuth) {
    // GetCamera(0) returns a snapshot that is edited and applied at speed 5, so the view jumps
    // there without a flight.
    auto c = globe->GetCamera(0);
    c->put_FocusPointLatitude(lat);
    c->put_FocusPointLongitude(lon);
    c->put_Range(range);
    c->put_Tilt(tilt);
    c->put_Azimuth(azimuth);
    globe->SetCamera(*c, 5.0);
  }
  // Where a ground point shows on the screen; it must be inside the view.
  win::POINT ScreenPointOf(double lat, double lon) {
    win::RECT view;
    desktop.GetWindowRect(globe->GetRenderHwnd(), &view);
    // Projects the point with the ground height at the cone's centre as the reference
    // (GroundHeight takes longitude first). The result is rounded to pixels and offset by the
    // view's origin.
    const auto p = earth::Renderer::Project(globe->Frame(), globe->GroundHeight(11.4, 47.3), lat,
                                            lon, view.width(), view.height());
    // A failed projection returns the view's top-left corner without a failure of its own. A point
    // outside the view fails the expectation and also gets that corner, so callers never read
    // outside the screen.
    if (!p) return {view.left, view.top};
    const win::POINT at{view.left + static_cast<int>(std::lround(p->x)),
                        view.top + static_cast<int>(std::lround(p->y))};
    EXPECT_TRUE(view.Contains(at.x, at.y)) << lat << "," << lon << " is in the view";
    return view.Contains(at.x, at.y) ? at : win::POINT{view.left, view.top};
  }
  win::Desktop desktop{win::Clock::Kind::Virtual};
  earth::AnalyticTerrain cone = earth::AnalyticTerrain::Cone(11.4, 47.3, 2500, 20000, 300);
  std::shared_ptr<earth::Globe> globe;
};

// Every point the globe reports lies on the surface and on the view ray.
TEST_F(GlobeViewTest, TerrainPointsLieOnTheSurfaceAlongTheirRays) {
  for (double tilt : {0.0, 40.0}) {
    // Each view uses azimuth 30, so the rays are not aligned with north.
    LookAt(47.3, 11.4, 20000, tilt, 30);
    const earth::ViewFrame f = globe->Frame();
    // A 9 by 9 grid of normalised coordinates from -1 to 1 in steps of 0.25. The 1.001 bound keeps
    // accumulated rounding from dropping the last step at 1.
    for (double y = -1; y <= 1.001; y += 0.25)
      for (double x = -1; x <= 1.001; x += 0.25) {
        auto p = globe->GetPointOnTerrainFromScreenCoords(x, y);
        EXPECT_NEAR(p->get_Altitude(), *cone.HeightAt(p->get_Longitude(), p->get_Latitude()), 0.01);
        const earth::Vec3 at =
            earth::ToCartesian(p->get_Latitude(), p->get_Longitude(), p->get_Altitude());
        const earth::Vec3 v = at - f.eye();
        const earth::Vec3 ray = f.Ray(x, y);
        // v minus its part along the ray is the distance off the ray for a unit ray, and it must
        // stay under 1 cm.
        EXPECT_LT((v - ray * v.dot(ray)).length(), 0.01) << x << "," << y;
      }
  }
}

TEST_F(GlobeViewTest, ViewExtentsCornersMapBackToTheViewsCorners) {
  globe->SetTerrainLayer(false);  // extents describe the ground at sea level
  auto ext = globe->get_ViewExtents();
  const double dx = ext->get_East() - ext->get_West(), dy = ext->get_North() - ext->get_South();
  // With the fixture's azimuth 0, screen -1,-1 is the south-west corner and 1,1 the north-east.
  // Each must match the extents to within 1% of their span.
  auto sw = globe->GetPointOnTerrainFromScreenCoords(-1, -1);
  auto ne = globe->GetPointOnTerrainFromScreenCoords(1, 1);
  EXPECT_NEAR(sw->get_Longitude(), ext->get_West(), dx * 0.01);
  EXPECT_NEAR(sw->get_Latitude(), ext->get_South(), dy * 0.01);
  EXPECT_NEAR(ne->get_Longitude(), ext->get_East(), dx * 0.01);
  EXPECT_NEAR(ne->get_Latitude(), ext->get_North(), dy * 0.01);
  EXPECT_EQ(ne->get_Altitude(), 0) << "terrain off: the ground is at 0 m";
}

TEST_F(GlobeViewTest, ExaggerationScalesHeightsAndRaysIntoTheSkyFindTheHorizon) {
  globe->put_ElevationExaggeration(2.0);
  auto p = globe->GetPointOnTerrainFromScreenCoords(0.3, 0.2);
  // Exaggeration 2 doubles the height returned for the hit point, and 0 flattens it to sea level.
  EXPECT_NEAR(p->get_Altitude(), 2 * *cone.HeightAt(p->get_Longitude(), p->get_Latitude()), 0.02);
  globe->put_ElevationExaggeration(0);
  EXPECT_EQ(globe->GetPointOnTerrainFromScreenCoords(0.3, 0.2)->get_Altitude(), 0);
  globe->put_ElevationExaggeration(1);
  // Tilt 90 looks horizontally north, and the top centre of the view, 0,1, points into the sky.
  // The globe then answers with the horizon point at 0 m.
  LookAt(47.3, 11.4, 20000, 90, 0);  // looking at the horizon, northwards
  auto sky = globe->GetPointOnTerrainFromScreenCoords(0, 1);
  EXPECT_EQ(sky->get_Altitude(), 0);
  // The horizon lies north of the eye by the angle whose cosine is R / (R + h).
  double eyeLat, eyeLon, eyeHeight;
  earth::ToGeographic(globe->Frame().eye(), eyeLat, eyeLon, eyeHeight);
  // The eye's radius and the tangent line to the horizon form a right angle, giving acos(R/(R+h))
  // in radians. Dividing by kDeg turns this into degrees.
  const double angle =
      std::acos(earth::kEarthRadius / (earth::kEarthRadius + eyeHeight)) / earth::kDeg;
  EXPECT_NEAR(sky->get_Latitude(), eyeLat + angle, 0.01);
  // Azimuth 0 keeps the horizon point on the eye's meridian.
  EXPECT_NEAR(sky->get_Longitude(), 11.4, 0.01);
}

TEST_F(GlobeViewTest, StreamingRisesTo100AfterEachMoveAndLongerAfterFarOnes) {
  // Counts simulated milliseconds until streaming reaches 100, giving up at 100000.
  auto wait = [&] {
    int ms = 0;
    while (globe->get_StreamingProgressPercentage() < 100 && ms < 100000) {
      desktop.Sleep(1);
      ++ms;
    }
    return ms;
  };
  // A move of 0.01 degrees, followed by a move to the southern hemisphere on the far side of the
  // globe.
  LookAt(47.31, 11.4, 20000, 0, 0);
  const int near = wait();
  LookAt(-33.9, 151.2, 20000, 0, 0);
  const int far = wait();
  EXPECT_GT(near, 0);
  EXPECT_GT(far, near);
  EXPECT_LE(far, 1500);
}

// The picture: a red line of a loaded document shows where the document puts it.
TEST_F(GlobeViewTest, ARedLineIsDrawnWhereTheDocumentPutsIt) {
  // KML colours are aabbggrr, so ff0000ff is opaque red, and the line is 3 pixels wide.
  globe->LoadKmlData(
      "<kml><Document><Style id='red'><LineStyle><color>ff0000ff</color><width>3</width>"
      "</LineStyle></Style><Placemark><styleUrl>#red</styleUrl><LineString><coordinates>"
      "11.35,47.28 11.45,47.28</coordinates></LineString></Placemark></Document></kml>");
  const win::POINT at = ScreenPointOf(47.28, 11.40);
  const win::Surface& screen = desktop.ComposeScreen();
  EXPECT_EQ(screen.at(at.x, at.y), 0xFF0000u) << "red under the line";
  // 12 pixels above the line centre is well clear of a 3-pixel line.
  EXPECT_NE(screen.at(at.x, at.y - 12), 0xFF0000u) << "and not beside it";

  // What another program draws on the view stays until the globe repaints.
  win::RECT view;
  desktop.GetWindowRect(globe->GetRenderHwnd(), &view);
  const win::HDC dc = desktop.gdi().GetDC(globe->GetRenderHwnd());
  // Window point 5,5 of the view maps to screen point left+5, top+5.
  desktop.gdi().SetPixel(dc, 5, 5, win::RGB(0, 255, 0));
  desktop.gdi().ReleaseDC(globe->GetRenderHwnd(), dc);
  EXPECT_EQ(desktop.ComposeScreen().at(view.left + 5, view.top + 5), 0x00FF00u);
  // Changing the range makes the globe repaint, which wipes the green pixel.
  LookAt(47.3, 11.4, 21000, 0, 0);
  EXPECT_NE(desktop.ComposeScreen().at(view.left + 5, view.top + 5), 0x00FF00u);
}

TEST_F(GlobeViewTest, PolygonsAreFilledAroundTheirHoles) {
  // The outer ring spans 11.35 to 11.45 by 47.25 to 47.35, with a hole from 11.38 to 11.42 by
  // 47.28 to 47.32, in opaque green.
  globe->LoadKmlData(
      "<kml><Document><Style id='p'><PolyStyle><color>ff00ff00</color></PolyStyle></Style>"
      "<Placemark><styleUrl>#p</styleUrl><Polygon><outerBoundaryIs><LinearRing><coordinates>"
      "11.35,47.25 11.45,47.25 11.45,47.35 11.35,47.35 11.35,47.25</coordinates></LinearRing>"
      "</outerBoundaryIs><innerBoundaryIs><LinearRing><coordinates>11.38,47.28 11.42,47.28 "
      "11.42,47.32 11.38,47.32 11.38,47.28</coordinates></LinearRing></innerBoundaryIs>"
      "</Polygon></Placemark></Document></kml>");
  auto pixel = [&](double lat, double lon) {
    const win::POINT p = ScreenPointOf(lat, lon);
    return desktop.ComposeScreen().at(p.x, p.y);
  };
  EXPECT_EQ(pixel(47.26, 11.36), 0x00FF00u) << "inside the outer ring";
  // 47.30, 11.40 is the hole's centre, and 47.245 lies just south of the outer ring.
  EXPECT_NE(pixel(47.30, 11.40), 0x00FF00u) << "inside the hole";
  EXPECT_NE(pixel(47.245, 11.40), 0x00FF00u) << "outside";
}

TEST_F(GlobeViewTest, TheMouseFliesTheCamera) {
  win::RECT view;
  desktop.GetWindowRect(globe->GetRenderHwnd(), &view);
  const int cx = (view.left + view.right) / 2, cy = (view.top + view.bottom) / 2;
  // Presses at the view's centre and releases after moving by dx, dy, with Ctrl held if asked.
  auto drag = [&](int dx, int dy, bool ctrl) {
    if (ctrl) desktop.InjectKey(win::VK_CONTROL, true);
    desktop.InjectMouseMove(cx, cy);
    desktop.InjectMouseButton(win::VK_LBUTTON, true);
    desktop.InjectMouseMove(cx + dx, cy + dy);
    desktop.InjectMouseButton(win::VK_LBUTTON, false);
    if (ctrl) desktop.InjectKey(win::VK_CONTROL, false);
    desktop.DoEvents();
    // Waiting a second keeps the next press from forming a double click.
    desktop.Sleep(1000);  // no double click
  };
  drag(100, 0, false);
  EXPECT_LT(globe->camera().focusLongitude, 11.4) << "dragging the ground east moves the view west";
  EXPECT_NEAR(globe->camera().focusLatitude, 47.3, 1e-9);
  drag(0, 100, false);
  EXPECT_GT(globe->camera().focusLatitude, 47.3) << "dragging it south moves the view north";
  drag(0, -50, true);
  // Worked example: 50 pixels up with Ctrl takes the tilt from 0 to 10 degrees.
  EXPECT_NEAR(globe->camera().tilt, 10, 1e-9) << "Ctrl+drag up tilts";
  const double range = globe->camera().range;
  desktop.InjectMouseMove(cx, cy);
  // The pointer is placed over the centre first, so the notches act on the view.
  desktop.InjectMouseWheel(win::WHEEL_DELTA);
  desktop.InjectMouseWheel(win::WHEEL_DELTA);
  desktop.DoEvents();
  EXPECT_TRUE(globe->flying()) << "a notch glides";
  desktop.Sleep(earth::Globe::kWheelGlideMs);
  // Each notch scales the range by 0.8, and 0.8 * 0.8 = 0.64.
  EXPECT_NEAR(globe->camera().range, range * 0.64, 1e-6) << "two notches zoom in twice";
  desktop.InjectMouseWheel(-win::WHEEL_DELTA);
  desktop.DoEvents();
  desktop.Sleep(earth::Globe::kWheelGlideMs);
  // A notch back divides by 0.8: 0.64 / 0.8 = 0.8.
  EXPECT_NEAR(globe->camera().range, range * 0.8, 1e-6);
  // A double click flies in, halving the range.
  desktop.InjectClick(cx, cy);
  desktop.InjectClick(cx, cy);
  desktop.DoEvents();
  EXPECT_TRUE(globe->flying());
  desktop.Sleep(60000);
  EXPECT_NEAR(globe->camera().range, range * 0.4, 1e-6) << "half the range it had";
}

TEST_F(GlobeTest, TheKmlSamplesBecomePlacesWithGeometryAndStyles) {
  auto globe = Start();
  globe->OpenKmlFile(std::string(ALTIMAR_TESTDATA) + "/kml/kmlsamples.kml", 1);
  auto doc =
      std::static_pointer_cast<earth::Feature>(globe->GetTemporaryPlaces()->GetChildren()->Item(1));
  int placemarks = 0, points = 0, lines = 0, polygons = 0, holes = 0, styled = 0;
  // Recursive walk over the tree; a feature counts as a placemark only if it has geometry.
  std::function<void(const earth::Feature&)> walk = [&](const earth::Feature& f) {
    if (f.geometryCount() != 0) {
      ++placemarks;
      for (std::size_t k = 0; k < f.geometryCount(); ++k) {
        const earth::GeometryView g = f.geometry(k);
        points += g.kind() == earth::GeometryKind::Point;
        lines += g.kind() == earth::GeometryKind::LineString;
        polygons += g.kind() == earth::GeometryKind::Polygon;
        holes += static_cast<int>(g.holeCount());
      }
      const auto st = f.ResolveStyle();
      // A colour of 0xFFFFFFFF counts as unstyled. Any other line, poly or icon colour marks the
      // placemark as styled.
      styled +=
          st.lineColor != 0xFFFFFFFF || st.polyColor != 0xFFFFFFFF || st.iconColor != 0xFFFFFFFF;
    }
    for (const auto& c : f.children()) walk(*c);
  };
  walk(*doc);
  EXPECT_EQ(placemarks, 19) << "20 placemarks, one of them (Descriptive HTML) without geometry";
  EXPECT_GT(points, 0);
  EXPECT_GT(lines, 0);
  EXPECT_GT(polygons, 0);
  EXPECT_GE(holes, 1) << "the polygon with an inner boundary";
  EXPECT_GT(styled, 0) << "styles reached through styleUrl and StyleMap";
}

TEST(GlobePlaces, AnOpenFliesToTheDocumentsViewOrElseOntoItsFeatures) {
  win::Desktop d(win::Clock::Kind::Virtual);
  auto globe = earth::Globe::Start(
      d, std::make_shared<earth::AnalyticTerrain>(earth::AnalyticTerrain::Plane(0, 0, 0)));
  const auto dir = FreshTestFolder("globe_view");
  const std::string placemark =
      "<Placemark><LineString><coordinates>100,10 102,12</coordinates></LineString></Placemark>";
  const auto open = [&](const std::string& name, const std::string& body) {
    std::ofstream(dir / name) << "<kml><Document>" << body << "</Document></kml>";
    globe->OpenKmlFile((dir / name).string(), 1);
    d.Sleep(60000);
    return globe->camera();
  };
  // Autopilot speed 1 makes each open a flight. The helper sleeps 60 s so the flight ends, then
  // returns the camera.
  globe->put_AutoPilotSpeed(1.0);
  auto c = open("features.kml", placemark);
  // The line from 100,10 to 102,12 has its midpoint at 101,11. The range must exceed two degrees
  // at 111320 m each.
  EXPECT_NEAR(c.focusLongitude, 101, 1e-9);
  EXPECT_NEAR(c.focusLatitude, 11, 1e-9);
  EXPECT_GT(c.range, 2 * 111320.0) << "the view holds the whole line";

  // The first LookAt, even after a placemark and inside one, is where it flies.
  c = open("lookat.kml", placemark +
                             "<Placemark><LookAt><longitude>5</longitude><latitude>45</latitude>"
                             "<range>2000</range><tilt>30</tilt><heading>90</heading></LookAt>"
                             "</Placemark><LookAt><longitude>-60</longitude></LookAt>");
  // The first LookAt, at 5,45 inside a placemark, wins over the document-level one at -60 that
  // comes later.
  EXPECT_NEAR(c.focusLongitude, 5, 1e-9);
  EXPECT_NEAR(c.focusLatitude, 45, 1e-9);
  EXPECT_NEAR(c.range, 2000, 1e-6);
  EXPECT_NEAR(c.tilt, 30, 1e-9);
  EXPECT_NEAR(c.azimuth, 90, 1e-9);

  // A Camera is the eye: looking 45 degrees down to the north, the point it
  // sees is its altitude north of it, at its altitude times root 2.
  c = open("camera.kml",
           "<Camera><longitude>0</longitude><latitude>0</latitude>"
           "<altitude>1000</altitude><tilt>45</tilt><heading>x</heading></Camera>" +
               placemark);
  // Worked example: an eye 1000 m up looking 45 degrees down sees ground 1000 m north. That is
  // latitude times 111320 equal to 1000, with a slant range of 1000√2.
  EXPECT_NEAR(c.focusLongitude, 0, 1e-9);
  EXPECT_NEAR(c.focusLatitude * 111320.0, 1000, 1e-6);
  EXPECT_NEAR(c.range, 1000 * std::sqrt(2.0), 1e-6);
  EXPECT_EQ(c.azimuth, 0) << "a heading that is no number keeps its default";
}

TEST(GlobeView, TheCornerReadsThePointersPlaceAndAScale) {
  for (const auto& [mpp, metres, text] : std::vector<std::tuple<double, double, std::string>>{
           {10, 1000, "1 km"}, {3, 200, "200 m"}, {0.05, 5, "5 m"}, {700, 50000, "50 km"}}) {
    // Worked examples: at 10 m per pixel, 1000 m fills 100 pixels; 200 m at 3 m per pixel is about
    // 67; 5 m at 0.05 is 100; 50 km at 700 is about 71.
    const earth::ScaleBar bar = earth::ChooseScaleBar(mpp, 100);
    EXPECT_EQ(bar.metres, metres) << mpp;
    EXPECT_EQ(bar.text, text) << mpp;
    EXPECT_LE(bar.pixels, 100) << mpp;
  }
  // Degrees are shown with five decimals and a hemisphere letter, and the altitude is rounded to
  // whole metres, so 12.4 becomes 12.
  EXPECT_EQ(earth::PointerText({-33.5, 151.25, 12.4}), "33.50000 S  151.25000 E  12 m");

  win::Desktop desktop(win::Clock::Kind::Virtual);
  auto globe = earth::Globe::Start(
      desktop, std::make_shared<earth::AnalyticTerrain>(earth::AnalyticTerrain::Plane(100, 0, 0)));
  desktop.Sleep(earth::Globe::kStartUpMs);
  win::RECT view;
  desktop.GetWindowRect(globe->GetRenderHwnd(), &view);
  const auto corner = [&] {
    const win::Surface& s = desktop.ComposeScreen();
    std::vector<win::Pixel> pixels;
    // Samples the kWidth by kHeight block in the view's bottom-right corner, where the read-out is
    // drawn.
    for (int y = view.bottom - earth::ViewReadout::kHeight; y < view.bottom; ++y)
      for (int x = view.right - earth::ViewReadout::kWidth; x < view.right; ++x)
        pixels.push_back(s.at(x, y));
    return pixels;
  };
  const auto before = corner();
  const auto queries = globe->terrainQueries();
  desktop.InjectMouseMove((view.left + view.right) / 2, (view.top + view.bottom) / 2);
  desktop.DoEvents();
  EXPECT_NE(corner(), before) << "the pointer's place is written";
  // The terrain query counter is unchanged after the pointer moves.
  EXPECT_EQ(globe->terrainQueries(), queries) << "the read-out is no query of the program's";
}

}  // namespace
}  // namespace altimar::testing
