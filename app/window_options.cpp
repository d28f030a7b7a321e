/*
 * Registers the window front end's options with CLI11, binding each to a field of the given
 * WindowOptions so that parsing fills it; the range and membership checks reject bad values while
 * parsing, before RunWindow sees them.
 */
#include "app/window_options.h"

#include <CLI/CLI.hpp>

namespace altimar::app {

void AddWindowOptions(CLI::App& app, WindowOptions& o) {
  // The DEM reader checks the file itself, so a network address or a device
  // gets its own reason rather than "does not exist".
  app.add_option("--dem", o.globe.dem,
                 "DEM file the window's globe shows (default: the embedded terrain)");
  app.add_option(
      "--kml", o.kml,
      "KML file the globe opens once it runs; if it cannot, the reader's message is printed "
      "and no window opens");
  // An option left out keeps its optional empty, and RunWindow then falls back to its defaults or,
  // with --dem, to a view of the DEM.
  app.add_option("--lat", o.globe.lat, "camera focus latitude (default 47.3)")
      ->check(CLI::Range(-90.0, 90.0));
  app.add_option("--lon", o.globe.lon, "camera focus longitude (default 11.4)")
      ->check(CLI::Range(-180.0, 180.0));
  app.add_option("--range", o.globe.range, "camera range in metres (default 30000)")
      ->check(CLI::Range(1.0, 1e8));
  app.add_option("--tilt", o.globe.tilt, "camera tilt in degrees (default 0)")
      ->check(CLI::Range(0.0, 90.0));
  app.add_option("--azimuth", o.globe.azimuth, "camera azimuth in degrees (default 0)")
      ->check(CLI::Range(-360.0, 360.0));
  // Any value but "embed" makes RunWindow set the matching start option once the program runs.
  app.add_option("--mode", o.mode,
                 "how the workspace shows: embed (its contour buttons in the globe's menu bar; the "
                 "menu's VorlanBar docks it), dock (beside the globe), normal or mdichild")
      ->check(CLI::IsMember({"normal", "dock", "embed", "mdichild"}));
  app.add_option("--dir", o.globe.dir, "program folder where documents go (default .)");
  // The upper bound is one day: 86,400,000 ms = 24 × 3600 × 1000.
  app.add_option("--quit-after", o.quitAfterMs, "close the window after this many milliseconds")
      ->check(CLI::Range(0, 86400000));
  app.add_option("--screenshot", o.screenshot,
                 "write the screen to this PNG file when the window closes");
}

}  // namespace altimar::app
