// Generated shapefiles for the shapefile benchmarks, written with shapelib:
// random points over the globe with seven attributes of every dBASE type,
// and random-walk polylines.
#pragma once

#include <shapefil.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace altimar::bench {

// base.shp/.shx/.dbf with n points; fields NAME C20, CODE N10, VALUE N15.6,
// FLAG L1, DAY D8, KIND C10, HEIGHT F12.3.
inline bool WriteRandomPoints(const std::string& base, int n, unsigned seed = 1) {
  SHPHandle shp = SHPCreate(base.c_str(), SHPT_POINT);
  DBFHandle dbf = DBFCreate((base + ".dbf").c_str());
  if (!shp || !dbf) return false;
  DBFAddField(dbf, "NAME", FTString, 20, 0);
  DBFAddField(dbf, "CODE", FTInteger, 10, 0);
  DBFAddField(dbf, "VALUE", FTDouble, 15, 6);
  DBFAddField(dbf, "FLAG", FTLogical, 1, 0);
  DBFAddNativeFieldType(dbf, "DAY", 'D', 8, 0);
  DBFAddField(dbf, "KIND", FTString, 10, 0);
  DBFAddNativeFieldType(dbf, "HEIGHT", 'F', 12, 3);
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> lon(-180, 180), lat(-85, 85), value(-1000, 1000);
  const char* kinds[] = {"town", "peak", "lake", "spring", "pass"};
  for (int i = 0; i < n; ++i) {
    double x = lon(rng), y = lat(rng);
    SHPObject* o = SHPCreateSimpleObject(SHPT_POINT, 1, &x, &y, nullptr);
    SHPWriteObject(shp, -1, o);
    SHPDestroyObject(o);
    char name[32], day[16];
    std::snprintf(name, sizeof name, "Place %d", i);
    std::snprintf(day, sizeof day, "20%02d%02d%02d", i % 25, 1 + i % 12, 1 + i % 28);
    DBFWriteStringAttribute(dbf, i, 0, name);
    DBFWriteIntegerAttribute(dbf, i, 1, i * 7);
    DBFWriteDoubleAttribute(dbf, i, 2, value(rng));
    DBFWriteLogicalAttribute(dbf, i, 3, i % 2 ? 'T' : 'F');
    DBFWriteStringAttribute(dbf, i, 4, day);
    DBFWriteStringAttribute(dbf, i, 5, kinds[i % 5]);
    DBFWriteDoubleAttribute(dbf, i, 6, y * 50);
  }
  SHPClose(shp);
  DBFClose(dbf);
  return true;
}

// base.shp/.shx/.dbf with n shapes of `type`, shape i made by
// shape(i, x, y) (filling the vertex lists), and one whole-number field
// `field` holding i.
template <typename MakeShape>
bool WriteShapes(const std::string& base, int type, int n, const char* field, MakeShape&& shape) {
  SHPHandle shp = SHPCreate(base.c_str(), type);
  DBFHandle dbf = DBFCreate((base + ".dbf").c_str());
  if (!shp || !dbf) return false;
  DBFAddField(dbf, field, FTInteger, 10, 0);
  std::vector<double> x, y;
  for (int i = 0; i < n; ++i) {
    shape(i, x, y);
    SHPObject* o =
        SHPCreateSimpleObject(type, static_cast<int>(x.size()), x.data(), y.data(), nullptr);
    SHPWriteObject(shp, -1, o);
    SHPDestroyObject(o);
    DBFWriteIntegerAttribute(dbf, i, 0, i);
  }
  SHPClose(shp);
  DBFClose(dbf);
  return true;
}

// base.shp/.shx/.dbf with n polylines of `vertices` vertices each, random
// walks of steps up to 0.05 degrees.
inline bool WriteRandomPolylines(const std::string& base, int n, int vertices, unsigned seed = 2) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> lon(-180, 180), lat(-85, 85), step(-0.05, 0.05);
  return WriteShapes(base, SHPT_ARC, n, "ID",
                     [&](int, std::vector<double>& x, std::vector<double>& y) {
                       x.assign(static_cast<std::size_t>(vertices), 0);
                       y.assign(x.size(), 0);
                       x[0] = lon(rng);
                       y[0] = lat(rng);
                       for (std::size_t k = 1; k < x.size(); ++k) {
                         x[k] = x[k - 1] + step(rng);
                         y[k] = y[k - 1] + step(rng);
                       }
                     });
}

// base.shp/.shx/.dbf with n polygons of `vertices` corners each: rough
// circles of 0.01 to 0.1 degrees, clockwise, with one field.
inline bool WriteRandomPolygons(const std::string& base, int n, int vertices, unsigned seed = 3) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> lon(-179, 179), lat(-84, 84), radius(0.01, 0.1);
  return WriteShapes(
      base, SHPT_POLYGON, n, "ID", [&](int, std::vector<double>& x, std::vector<double>& y) {
        const double cx = lon(rng), cy = lat(rng), r = radius(rng);
        x.clear();
        y.clear();
        for (int k = 0; k <= vertices; ++k) {
          const double a = -2 * M_PI * (k % vertices) / vertices;  // clockwise: an outer ring
          x.push_back(cx + r * std::cos(a));
          y.push_back(cy + r * std::sin(a));
        }
      });
}

// The random points of WriteRandomPoints turned into UTM zone 32N metres
// (a transverse Mercator of WGS84) by the spherical formula, with the .prj
// that says so: a projected copy for timing the turn back into degrees.
inline bool WriteRandomUtmPoints(const std::string& base, int n, unsigned seed = 1) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> lon(3, 15), lat(30, 70);
  const bool written = WriteShapes(
      base, SHPT_POINT, n, "CODE", [&](int, std::vector<double>& x, std::vector<double>& y) {
        const double l = (lon(rng) - 9) * M_PI / 180, p = lat(rng) * M_PI / 180;
        const double b = std::cos(p) * std::sin(l);
        x = {500000 + 0.9996 * 6378137 * 0.5 * std::log((1 + b) / (1 - b))};
        y = {0.9996 * 6378137 * std::atan2(std::tan(p), std::cos(l))};
      });
  if (!written) return false;
  std::ofstream(base + ".prj")
      << "PROJCS[\"WGS_1984_UTM_Zone_32N\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\","
         "SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],"
         "UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Transverse_Mercator\"],"
         "PARAMETER[\"False_Easting\",500000.0],PARAMETER[\"False_Northing\",0.0],"
         "PARAMETER[\"Central_Meridian\",9.0],PARAMETER[\"Scale_Factor\",0.9996],"
         "PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]]";
  return true;
}

}  // namespace altimar::bench
