/*
 * Tests that a Contour samples terrain heights from a simulated globe, either from screen points
 * under a straight-down view or by flying the camera over the node positions. Also tests that
 * RunContourCommand joins sampling, level building and tracing into a KML file. The fixture wires
 * mouse hooks and a recording progress bar into the Contour before its defaults are set.
 * StartGlobe builds the globe over an analytic surface whose every query also records which hook
 * client is on top. Tests then check grids, axes, bar values, messages, hook depth and that the
 * camera is put back after each path, failures included.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <tuple>

#include "contour/contour.h"
#include "contour/contour_command.h"
#include "contour/test_support.h"
#include "host/hotkeys.h"
#include "host/mouse_hooks.h"
#include "platform/earth/analytic_terrain.h"
#include "platform/earth/globe.h"

namespace altimar::testing {
namespace {

using namespace altimar::win;

class SamplingTest : public ::testing::Test {
 protected:
  SamplingTest() {
    desktop.SetQuietMessageBoxes(true);
    hooks.FillClientTable();
    // The test after sampling checks that the hook depth is back at 0.
    c.set_mouse_hooks(&hooks);
    c.set_progress_bar(&bar);
    c.SetStartupDefaults();
    c.SetDialogDefaults();
  }
  // A globe over a terrain whose every query also notes which hook client listens.
  void StartGlobe(std::function<std::optional<double>(double, double)> surface) {
    // surface_ is a member because the globe's lambda captures this and reads it on every query,
    // long after StartGlobe returns.
    surface_ = std::move(surface);
    globe =
        earth::Globe::Start(desktop, std::make_shared<earth::AnalyticTerrain>(
                                         [this](double lon, double lat) -> std::optional<double> {
                                           clientsSeen.insert(hooks.Top());
                                           return surface_(lon, lat);
                                         }));
    // The virtual clock is moved past the globe's start-up time before the first camera call.
    desktop.Sleep(earth::Globe::kStartUpMs);
    LookAt(47.3, 11.4, 20000);
  }
  void LookAt(double lat, double lon, double range, double tilt = 0) {
    auto cam = globe->GetCamera(0);
    cam->put_FocusPointLatitude(lat);
    cam->put_FocusPointLongitude(lon);
    cam->put_Range(range);
    cam->put_Tilt(tilt);
    cam->put_Azimuth(25);
    // Azimuth 25 lets tests tell the caller's view apart from the straight-down view used during
    // screen sampling.
    globe->SetCamera(*cam, 5.0);
  }
  std::string LastMessage() const {
    // Returns empty text when no box was logged, so a check fails on the text rather than on
    // indexing an empty log.
    return desktop.MessageBoxLog().empty() ? "" : desktop.MessageBoxLog().back().text;
  }

  Desktop desktop{Clock::Kind::Virtual};
  ScriptedRandom random{EveryThird};
  RecordingBar bar;
  host::MouseHooks hooks{desktop, desktop.StartProgram("altimar")};
  contour::Contour c{desktop, random};
  std::shared_ptr<earth::Globe> globe;
  std::function<std::optional<double>(double, double)> surface_;
  std::set<int> clientsSeen;
};

constexpr const char* kNoTerrain =
    "There is no terrain under the centre of the view.\r\nMove the view over land, or over the "
    "DEM, and try again.";

double Slope(double lon, double lat) {
  // A plane that rises 3000 m per degree east and falls 2000 m per degree north, with 800 m at the
  // default focus 47.3, 11.4.
  return 800 + 3000 * (lon - 11.4) - 2000 * (lat - 47.3);
}

TEST_F(SamplingTest, ScreenSamplingStoresTheSurfaceUnderEachNode) {
  StartGlobe(Slope);
  c.GridCols = 20;
  c.GridRows = 10;
  // Cleared so that only queries made during SampleScreenGrid are recorded.
  clientsSeen.clear();
  ASSERT_TRUE(c.SampleScreenGrid());
  const std::set<int> duringSampling = clientsSeen;
  EXPECT_TRUE(c.GridReady);
  // The view was turned straight down for the sampling, and put back after.
  EXPECT_EQ(globe->camera().azimuth, 25);
  // Azimuth 0 reproduces the view used during sampling, so the screen-point queries below hit the
  // same ground points.
  globe->SetCamera(
      *[&] {
        auto cam = globe->GetCamera(0);
        cam->put_Azimuth(0);
        return cam;
      }(),
      5.0);
  for (int j = 0; j < 10; ++j)
    for (int i = 0; i < 20; ++i) {
      // Nodes start at the left and bottom edges and stop one step short of the
      // others. (Points agree to about a millimetre: the globe searches to 0.1 mm.)
      auto p = globe->GetPointOnTerrainFromScreenCoords(2.0 * i / 20 - 1, 2.0 * j / 10 - 1);
      EXPECT_NEAR(c.Heights(i, j), Slope(p->get_Longitude(), p->get_Latitude()), 0.01);
      if (j == 0) {
        EXPECT_NEAR(c.LonAxis[static_cast<std::size_t>(i)], p->get_Longitude(), 1e-7);
      }
      if (i == 0) {
        EXPECT_NEAR(c.LatAxis[static_cast<std::size_t>(j)], p->get_Latitude(), 1e-7);
      }
    }
  EXPECT_LT(c.LonAxis[0], c.LonAxis[19]);
  EXPECT_LT(c.LatAxis[0], c.LatAxis[9]);
  EXPECT_EQ(bar.values.back(), 51) << "the bar ends at 51 for the tracer to go on";
  EXPECT_EQ(duringSampling, std::set<int>{host::kHookLock}) << "the lock client listens throughout";
  EXPECT_EQ(hooks.Depth(), 0);
  EXPECT_TRUE(desktop.MessageBoxLog().empty());
}

TEST_F(SamplingTest, TooHighTerrainOffAndASlowGlobeEachEndWithTheirMessage) {
  StartGlobe(Slope);
  c.Heights(3, 3) = 1234;
  // 50000 m is the largest range allowed. Heights(3,3) is set again below so that the refused run
  // can show the grid left alone.
  LookAt(47.3, 11.4, 50000);  // exactly the limit passes
  ASSERT_TRUE(c.SampleScreenGrid());
  c.Heights(3, 3) = 1234;
  // GridReady is cleared so the test can see that the refusal does not set it.
  c.GridReady = false;

  LookAt(47.3, 11.4, 50001);
  EXPECT_FALSE(c.SampleScreenGrid());
  EXPECT_EQ(LastMessage(), "Too high.\r\nSet it a bit lower and try again.");
  EXPECT_EQ(desktop.MessageBoxLog().back().caption, "Altimar");
  EXPECT_EQ(desktop.MessageBoxLog().back().flags, MB_OK | MB_SYSTEMMODAL);
  EXPECT_FALSE(c.GridReady);
  EXPECT_EQ(c.Heights(3, 3), 1234) << "the grid is untouched";
  EXPECT_EQ(hooks.Depth(), 0);

  LookAt(47.3, 11.4, 20000);
  // With the terrain layer off, both sampling paths give the same message.
  globe->SetTerrainLayer(false);
  EXPECT_FALSE(c.SampleScreenGrid());
  EXPECT_EQ(LastMessage(), kNoTerrain);
  EXPECT_FALSE(c.SampleByFlying());
  EXPECT_EQ(LastMessage(), kNoTerrain);
  EXPECT_EQ(globe->camera().focusLatitude, 47.3) << "fly-over puts the camera back";

  globe->SetTerrainLayer(true);
  globe->SetQueryDelayMs(600);  // t0 is rounded to a tenth: 0.6 s fails for sure
  EXPECT_FALSE(c.SampleScreenGrid());
  EXPECT_EQ(LastMessage(),
            "Google Earth is starting the protect mechanism.\r\nYou need to restart Google Earth.");
  EXPECT_FALSE(c.GridReady);
  EXPECT_EQ(globe->camera().azimuth, 0)
      << "after the protect message the camera stays straight down";
  EXPECT_EQ(hooks.Depth(), 0);
}

TEST_F(SamplingTest, OverTheSeaTheTerrainCheckFliesToATestSpot) {
  // Sea everywhere but around the three test spots.
  StartGlobe([](double lon, double lat) {
    for (auto [la, lo] : {std::pair{48.0, 105.0}, std::pair{48.0, 11.0}, std::pair{20.52, -100.0}})
      if (std::hypot(lat - la, lon - lo) < 1) return 600.0;
    return -80.0;
  });
  for (const auto& [viewLat, viewLon, spotLat, spotLon] : {std::tuple{10.0, 100.0, 48.0, 105.0},
                                                           {-30.0, 20.0, 48.0, 11.0},
                                                           {20.0, -90.0, 20.52, -100.0}}) {
    double lat = 0, lon = 0;
    LookAt(viewLat, viewLon, 20000);
    // Each sea view maps to the fixed spot listed in the tuple's last two entries; a result of 0
    // or less is expected.
    EXPECT_LE(c.PickTestSpot(lat, lon), 0);
    EXPECT_EQ(lat, spotLat) << viewLat << "," << viewLon;
    EXPECT_EQ(lon, spotLon) << viewLat << "," << viewLon;
  }
  LookAt(10, 100, 20000);
  // The view is over sea, so the check reads the spot and then returns the camera to the view.
  EXPECT_TRUE(c.TerrainLayerOn()) << "land was found at the test spot";
  EXPECT_EQ(globe->camera().focusLatitude, 10) << "and the camera came back";
}

TEST_F(SamplingTest, FlyOverSamplingTakesWholeMetresOverTheExtentsAndCanBeCancelled) {
  StartGlobe(Slope);
  c.SamplingMode = 1;
  c.GridCols = 10;
  c.GridRows = 5;
  ASSERT_TRUE(c.SampleByFlying());
  // Fly-over axes run from the view's south and west extents to its north and east in even steps:
  // five rows give four steps of (ViewNorth - ViewSouth) / 4.
  EXPECT_EQ(c.LatAxis[0], c.ViewSouth);
  EXPECT_DOUBLE_EQ(c.LatAxis[1], c.ViewSouth + (c.ViewNorth - c.ViewSouth) / 4);
  EXPECT_EQ(c.LatAxis[4], c.ViewNorth);
  EXPECT_EQ(c.LonAxis[9], c.ViewEast);
  for (int j = 0; j < 5; ++j)
    for (int i = 0; i < 10; ++i)
      EXPECT_EQ(c.Heights(i, j), std::floor(Slope(c.LonAxis[static_cast<std::size_t>(i)],
                                                  c.LatAxis[static_cast<std::size_t>(j)])));
  // A full fly-over leaves the bar at 96.
  EXPECT_EQ(bar.values.back(), 96);
  EXPECT_EQ(globe->camera().range, 20000) << "the camera is put back";

  // F9 with the globe in front cancels after the node it arrives at.
  const HWND form = desktop.CreateWindowExA(0, "ThunderFormDC", "Altimar", 0, 0, 0, 10, 10, 0, 1);
  host::Hotkeys keys(desktop);
  keys.actions.geMainWindow = [&] { return globe->GetMainHwnd(); };
  // The hotkey actions report the globe's main window and set CancelSampling. F9 is injected
  // before sampling starts, and the test expects the flag to end the fly-over early.
  keys.actions.cancelSampling = [&] { c.CancelSampling = true; };
  keys.HotkeyInstall(form);
  desktop.SetForegroundWindow(globe->GetMainHwnd());
  c.GridReady = false;
  // Node (5,3) is marked -1, so finding it unchanged shows that sampling stopped before reaching
  // it.
  c.Heights(5, 3) = -1;
  desktop.InjectKey(VK_F9, true);
  desktop.InjectKey(VK_F9, false);
  EXPECT_FALSE(c.SampleByFlying());
  EXPECT_TRUE(c.GridReady) << "a cancelled fly-over still marks the grid sampled";
  EXPECT_EQ(c.Heights(5, 3), -1) << "nodes after the cancel are not sampled";
  EXPECT_EQ(globe->camera().range, 20000);
}

TEST_F(SamplingTest, FlyingOverGroundBelowSeaLevelEndsWithTheTerrainMessage) {
  // The focus at 11.4 stands on 50 m, but nodes east of 11.45 find -20 m.
  StartGlobe([](double lon, double) { return lon < 11.45 ? 50.0 : -20.0; });
  c.GridCols = 10;
  c.GridRows = 5;
  EXPECT_FALSE(c.SampleByFlying());
  EXPECT_EQ(LastMessage(), kNoTerrain);
}

TEST_F(SamplingTest, PastTheTerrainsEdgeNodesAreNoDataAndNoLineIsDrawnThere) {
  // A DEM whose west edge runs through the view, its lowest cell at 236 m.
  StartGlobe([](double lon, double) -> std::optional<double> {
    // nullopt means there is no terrain west of 11.4.
    if (lon < 11.4) return std::nullopt;
    return 236 + 3000 * (lon - 11.4);
  });
  // Centring at 11.45 puts part of the view west of the edge.
  LookAt(47.3, 11.45, 20000);
  const auto dir = std::filesystem::temp_directory_path() / "altimar_sampling_edge";
  std::filesystem::create_directories(dir);
  // An empty ContourCommandUi is passed, so no toolbar or progress callbacks are given.
  const auto r = contour::RunContourCommand(c, dir.string(), {});
  ASSERT_TRUE(r.sampled);
  ASSERT_GT(r.run.segments, 0u);
  int noData = 0;
  for (int i = 0; i < c.GridCols; ++i) {
    const bool outside = c.LonAxis[static_cast<std::size_t>(i)] < 11.4;
    noData += outside;
    // Each node west of the edge holds the no-data value, and each node east of it a real height.
    EXPECT_EQ(c.Heights(i, 0) >= contour::kNoDataThreshold, outside) << i;
  }
  ASSERT_GT(noData, 0) << "the view reaches past the edge";
  // The levels lie within the heights it has, and every line over it:
  // none along the edge at 0 m.
  for (int k = 0; k < c.NumLevels; ++k) EXPECT_GE(c.Levels[static_cast<std::size_t>(k)], 236) << k;
  std::ifstream in(dir / "contour.kml");
  const std::string kml{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::size_t tuples = 0;
  for (std::size_t at = kml.find("<coordinates>"); at != std::string::npos;
       at = kml.find("<coordinates>", at + 1)) {
    // 13 is the length of "<coordinates>", so the substring is the text between the opening and
    // closing tags.
    std::istringstream list(kml.substr(at + 13, kml.find("</coordinates>", at) - at - 13));
    double lon = 0, lat = 0, alt = 0;
    char comma = 0;
    // Tuples are read as lon, lat, alt split by commas. Every longitude must lie on the terrain
    // side, with 1e-9 allowed for rounding.
    while (list >> lon >> comma >> lat >> comma >> alt) {
      ++tuples;
      EXPECT_GE(lon, 11.4 - 1e-9);
    }
  }
  EXPECT_GT(tuples, 0u);
  std::filesystem::remove_all(dir);
}

TEST_F(SamplingTest, TheContourCommandSamplesThenWritesAndRestoresTheToolbar) {
  StartGlobe(Slope);
  const auto dir = std::filesystem::temp_directory_path() / "altimar_sampling_command";
  std::filesystem::create_directories(dir);
  std::vector<std::string> steps;
  contour::ContourCommandUi ui;
  ui.enableToolbar = [&](bool on) { steps.push_back(on ? "enable" : "disable"); };
  ui.pressContourButton = [&](bool down) { steps.push_back(down ? "press" : "release"); };
  ui.showProgress = [&] { return true; };
  const auto r = contour::RunContourCommand(c, dir.string(), ui);
  EXPECT_TRUE(r.sampled);
  EXPECT_TRUE(r.run.opened);
  EXPECT_GT(r.run.segments, 0u);
  // The toolbar is disabled and the button pressed before the run, then released and re-enabled at
  // its end.
  EXPECT_EQ(steps, (std::vector<std::string>{"disable", "press", "release", "enable"}));
  // The bar ends hidden with maximum 100, and no recorded value exceeds it.
  EXPECT_FALSE(bar.Visible());
  EXPECT_EQ(bar.Max(), 100);
  for (double v : bar.values) EXPECT_LE(v, 100);
  // The run leaves exactly one child under the globe's temporary places.
  EXPECT_EQ(globe->GetTemporaryPlaces()->GetChildren()->get_Count(), 1);

  globe->SetQueryDelayMs(600);  // a failure on the way still restores the toolbar
  steps.clear();
  EXPECT_FALSE(contour::RunContourCommand(c, dir.string(), ui).sampled);
  // Even when sampling fails, re-enabling is still the last step.
  EXPECT_EQ(steps.back(), "enable");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace altimar::testing
