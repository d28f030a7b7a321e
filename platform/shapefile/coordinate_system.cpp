/*
 * Decides how a shapefile's coordinates become WGS84 longitudes and latitudes. If a readable .prj
 * parses and is already WGS84, the coordinates are returned untouched; otherwise it becomes a
 * transformation that moves every vertex, with one clone per hardware thread. Without a usable
 * .prj, coordinates within ±180 by ±90 are taken as degrees, with a message if the .prj was
 * faulty. Otherwise Unplaced hides the geometry and explains why.
 */
#include "platform/shapefile/coordinate_system.h"

#include <cpl_string.h>
#include <ogr_spatialref.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "platform/shapefile/byte_source.h"
#include "platform/shapefile/shp_reader.h"

namespace altimar::shapefile {
namespace {

struct TransformDeleter {
  void operator()(OGRCoordinateTransformation* t) const {
    OGRCoordinateTransformation::DestroyCT(t);
  }
};

std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", v);
  return text;
}

// The extent of every vertex; false when there is none.
bool Bounds(const ShapeSet& set, Extent& e) {
  bool any = false;
  for (int fid = 0; fid < set.size(); ++fid) {
    if (set.isNull(fid)) continue;
    const Extent& r = set.record(fid).extent;
    // The first record with a shape seeds the extent; null records are skipped.
    if (!any) e = r;
    e = {std::min(e.xmin, r.xmin), std::min(e.ymin, r.ymin), std::max(e.xmax, r.xmax),
         std::max(e.ymax, r.ymax)};
    any = true;
  }
  return any;
}

bool InDegrees(const Extent& e) {
  // A projected extent such as x 500000 falls outside these limits and fails.
  return e.xmin >= -180 && e.xmax <= 180 && e.ymin >= -90 && e.ymax <= 90;
}

Placement Unplaced(const std::string& shpName, const Extent& e, const std::string& prjProblem,
                   ShapeSet& set) {
  Placement p;
  p.kind = Placement::Kind::kUnplaced;
  p.message = "The shapefile " + shpName +
              (prjProblem.empty() ? " has no .prj file" : " has " + prjProblem) +
              ", and its coordinates (x from " + Number(e.xmin) + " to " + Number(e.xmax) +
              ", y from " + Number(e.ymin) + " to " + Number(e.ymax) +
              ") are no longitudes and latitudes: its attributes are open, but it is neither shown "
              "nor exported. Put the .prj file that came with it (its coordinate system) beside "
              "it and open it again.";
  set.HideGeometry();
  return p;
}

}  // namespace

Placement PlaceOnEarth(const std::string& base, ShapeSet& set) {
  Placement placed;
  Extent bounds{0, 0, 0, 0};
  const bool any = Bounds(set, bounds);
  const std::string shpName = SiblingFile(base, "shp");
  const std::string prjPath = SiblingFile(base, "prj");
  std::string prjProblem;
  OGRSpatialReference source;
  // Anything at the name (a pipe too) is looked at: ReadSidecar says why not.
  if (::access(prjPath.c_str(), F_OK) == 0) {
    std::string text, error;
    if (!ReadSidecar(prjPath, text, error)) {
      prjProblem = "a .prj file that is not read (" + error + ")";
    } else {
      // ESRI's WKT or OGC's, as the shapefile driver takes it.
      char** lines = CSLTokenizeString2(text.c_str(), "\r\n", 0);
      CPLPushErrorHandler(CPLQuietErrorHandler);  // the message below says it
      const OGRErr err = source.importFromESRI(lines);
      CPLPopErrorHandler();
      CSLDestroy(lines);
      if (err != OGRERR_NONE || source.IsEmpty())
        prjProblem = "a .prj file that names no coordinate system GDAL knows (" + prjPath + ")";
    }
  }
  // With no .prj, source stays empty and prjProblem stays empty too, so the degree check below
  // decides without a message.
  if (prjProblem.empty() && !source.IsEmpty()) {
    // Makes x longitude or easting and y latitude or northing on both sides of the transformation.
    source.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    const char* name = source.GetName();
    placed.system = name ? name : "";
    OGRSpatialReference wgs84;
    wgs84.importFromEPSG(4326);
    wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    // Already WGS84: kind and message stay as a default Placement has them.
    if (source.IsSame(&wgs84)) return placed;
    std::unique_ptr<OGRCoordinateTransformation, TransformDeleter> toWgs84(
        OGRCreateCoordinateTransformation(&source, &wgs84));
    if (!toWgs84) {
      // Without a transformation, control falls through to the degree check, which reports
      // prjProblem.
      prjProblem = "a coordinate system PROJ cannot turn into WGS84 (" + placed.system + ")";
    } else {
      placed.kind = Placement::Kind::kTransformed;
      // Each thread moves its vertices through a transformation of its own:
      // one is not to be shared.
      std::vector<std::unique_ptr<OGRCoordinateTransformation, TransformDeleter>> clones;
      // hardware_concurrency may give 0 or 1, leaving only the original; a clone that fails is
      // dropped, so the thread count follows what exists.
      for (unsigned t = 1; t < std::thread::hardware_concurrency(); ++t) {
        clones.emplace_back(toWgs84->Clone());
        if (!clones.back()) clones.pop_back();
      }
      std::size_t next = 0;
      const auto makeTransform = [&]() -> ShapeSet::Transform {
        // Calls hand out the original first and then each clone in turn, so TransformVertices is
        // given exactly their number.
        OGRCoordinateTransformation* t = next == 0 ? toWgs84.get() : clones[next - 1].get();
        ++next;
        return [t](std::size_t n, double* x, double* y, int* ok) {
          // ok receives one flag per vertex; the return value is false when the call as a whole
          // fails.
          return t->Transform(n, x, y, nullptr, ok) != FALSE;
        };
      };
      const int failed =
          set.TransformVertices(makeTransform, static_cast<unsigned>(clones.size()) + 1);
      if (failed > 0)
        placed.message = std::to_string(failed) + " records could not be turned into WGS84 (" +
                         placed.system + ") and are left out";
      return placed;
    }
  }
  // A set with no vertex at all also passes, so an empty set is returned as placed.
  if (!any || InDegrees(bounds)) {
    if (!prjProblem.empty())
      placed.message = "The shapefile " + shpName + " has " + prjProblem +
                       "; its coordinates are taken as WGS84 longitudes and latitudes.";
    return placed;
  }
  return Unplaced(shpName, bounds, prjProblem, set);
}

}  // namespace altimar::shapefile
