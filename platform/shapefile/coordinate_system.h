// Where a shapefile lies on the Earth. Its .prj is read with GDAL's spatial
// reference (PROJ) and every vertex is turned into WGS84 longitude and
// latitude exactly as `ogr2ogr -t_srs EPSG:4326` turns it (datum shifts
// included, longitude first); the files are never changed. Without a .prj,
// or with one GDAL cannot read, coordinates within +-180 / +-90 are taken
// as WGS84 already; others cannot be placed, and the shapes are hidden
// (their records stay, as null shapes, so FIDs and table rows stay paired)
// with a message that names the file, its coordinate range and the fix.
#pragma once

#include <string>

#include "platform/shapefile/shape_set.h"

namespace altimar::shapefile {

struct Placement {
  enum class Kind {
    kGeographic,   // WGS84 longitude/latitude as read (no .prj, or a WGS84 one)
    kTransformed,  // turned into WGS84 from the .prj's system
    kUnplaced,     // no system known for coordinates that are no degrees
  };
  Kind kind = Kind::kGeographic;
  std::string system;   // the .prj's system name, when there is one
  std::string message;  // why the shapes are hidden (kUnplaced), or what a
                        // transformation left out
};

// Places `set` (read from base.shp) on the Earth in WGS84 lon/lat, as above.
Placement PlaceOnEarth(const std::string& base, ShapeSet& set);

}  // namespace altimar::shapefile
