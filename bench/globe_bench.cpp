// The globe's terrain queries and screen sampling of a 999 x 999 grid, on
// the embedded terrain over the Alps (straight down, range 30 km).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "contour/contour.h"
#include "host/mouse_hooks.h"
#include "platform/earth/globe.h"
#include "platform/earth/procedural_terrain.h"

namespace {

using namespace altimar;

struct Scene {
  win::Desktop desktop;
  std::shared_ptr<earth::Globe> globe;
  // A desktop of the given size; the globe filling it when `fill`.
  explicit Scene(int width = 1280, int height = 800, bool fill = false)
      : desktop(win::Clock::Kind::Virtual, width, height) {
    earth::GlobeOptions o;
    o.camera.focusLatitude = 47.3;
    o.camera.focusLongitude = 11.4;
    o.camera.range = 30000;
    if (fill) o.placement = {0, 0, width, height};
    globe = earth::Globe::Start(desktop, std::make_shared<earth::ProceduralTerrain>(), o);
    desktop.Sleep(earth::Globe::kStartUpMs);
  }
};

// Positions in row order, as screen sampling asks for them.
void BM_PointOnTerrain(benchmark::State& state) {
  Scene s;
  int i = 0, j = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        s.globe->GetPointOnTerrainFromScreenCoords(2.0 * i / 999 - 1, 2.0 * j / 999 - 1));
    if (++i == 999) {
      i = 0;
      j = (j + 1) % 999;
    }
  }
}
BENCHMARK(BM_PointOnTerrain);

// The terrain alone, for comparison: one height of the embedded terrain.
void BM_TerrainHeight(benchmark::State& state) {
  double lon = 11.2;
  for (auto _ : state) {
    benchmark::DoNotOptimize(earth::ProceduralTerrain::Height(lon, 47.3));
    lon = lon > 11.6 ? 11.2 : lon + 0.0004;
  }
}
BENCHMARK(BM_TerrainHeight);

void BM_ScreenSampling999(benchmark::State& state) {
  Scene s;
  runtime::Pcg32 random(1);
  contour::Contour c(s.desktop, random);
  host::MouseHooks hooks(s.desktop, s.desktop.StartProgram("altimar"));
  hooks.FillClientTable();
  c.set_mouse_hooks(&hooks);
  c.SetStartupDefaults();
  c.SetDialogDefaults();
  c.GridCols = 999;
  c.GridRows = 999;
  for (auto _ : state) {
    if (!c.SampleScreenGrid()) state.SkipWithError("sampling failed");
  }
}
BENCHMARK(BM_ScreenSampling999)->Unit(benchmark::kMillisecond)->Iterations(1);

// One repaint of a 1024 x 700 view (the camera still: the height raster is kept).
void BM_Repaint1024x700(benchmark::State& state) {
  Scene s;
  const win::HWND main = s.globe->GetMainHwnd();
  s.desktop.MoveWindow(main, 0, 0, 1024 + 8, 700 + 22 + 34, false);
  win::RECT r;
  s.desktop.GetClientRect(s.globe->GetRenderHwnd(), &r);
  s.globe->Paint();
  for (auto _ : state) s.globe->Paint();
  state.counters["width"] = r.width();
  state.counters["height"] = r.height();
}
BENCHMARK(BM_Repaint1024x700)->Unit(benchmark::kMillisecond);

// The first paint after the camera moved: the heights under the view are read anew.
void BM_PaintAfterMove(benchmark::State& state) {
  Scene s;
  s.desktop.MoveWindow(s.globe->GetMainHwnd(), 0, 0, 1024 + 8, 700 + 22 + 34, false);
  double lat = 47.3;
  for (auto _ : state) {
    auto c = s.globe->GetCamera(0);
    lat += 0.001;
    c->put_FocusPointLatitude(lat);
    s.globe->SetCamera(*c, 5.0);
    s.globe->Paint();
  }
}
BENCHMARK(BM_PaintAfterMove)->Unit(benchmark::kMillisecond);

// The window's frame at 1600 x 1000 with a contour document of 50,000
// segments open: the view rendered again and the screen composed, as each
// step of a flight or a zoom shows it; and a pointer move, which redraws
// only the read-out.
struct WindowScene : Scene {
  WindowScene() : Scene(1600, 1000, true) {
    const auto path = std::filesystem::temp_directory_path() / "altimar_frame_bench.kml";
    {
      std::ofstream kml(path);
      kml << "<kml><Document>";
      for (int line = 0; line < 500; ++line) {  // 500 lines of 100 segments
        kml << "<Placemark><LineString><coordinates>";
        for (int k = 0; k <= 100; ++k)
          kml << 11.3 + 0.002 * k << ',' << 47.22 + 0.00032 * line + 0.0002 * (k % 2) << ",0 ";
        kml << "</coordinates></LineString></Placemark>";
      }
      kml << "</Document></kml>";
    }
    globe->put_AutoPilotSpeed(0);  // the view stays where it is
    globe->OpenKmlFile(path.string(), 1);
    desktop.ComposeScreen();
  }
};

void BM_WindowFrame1600x1000Contours50k(benchmark::State& state) {
  WindowScene s;
  const win::HWND render = s.globe->GetRenderHwnd();
  for (auto _ : state) {
    s.desktop.InvalidateRect(render);
    benchmark::DoNotOptimize(s.desktop.ComposeScreen());
  }
}
BENCHMARK(BM_WindowFrame1600x1000Contours50k)->Unit(benchmark::kMillisecond);

void BM_WindowPointerMove1600x1000(benchmark::State& state) {
  WindowScene s;
  int x = 400;
  for (auto _ : state) {
    x = x == 400 ? 401 : 400;
    s.desktop.InjectMouseMove(x, 500);
    s.desktop.DoEvents();
    benchmark::DoNotOptimize(s.desktop.ComposeScreen());
  }
}
BENCHMARK(BM_WindowPointerMove1600x1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
