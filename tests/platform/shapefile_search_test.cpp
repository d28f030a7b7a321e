// Nearest, rectangle and circle searches, checked on real files against a
// brute force over shapelib's own reading of the geometry.
#include <gtest/gtest.h>

#include <random>

#include "platform/shapefile/shape_library.h"
#include "platform/shapefile/spherical_dist.h"
#include "tests/platform/shapefile_test_support.h"

namespace altimar::testing {
namespace {

using shapefile::ShapeLibrary;

// Keeps only the FID that SW_FindNearest returns and discards the coordinate and attribute texts
// it fills; -1 means no shape could be found.
int Nearest(ShapeLibrary& lib, double x, double y) {
  std::string c, a;
  return lib.SW_FindNearest(x, y, c, a);
}

// A query inside France's polygon must return that FID. The texts SW_FindNearest fills must equal
// the texts SW_ReadFeature gives for the same FID, so a caller can rely on either one.
TEST(ShapefileNearest, InsideAPolygonGivesThatPolygonWithItsTexts) {
  ShapeLibrary lib;
  ASSERT_TRUE(lib.SW_OpenShpFile(ShpData("world.shp")));
  ASSERT_TRUE(lib.SW_OpenDBFFile(ShpData("world.dbf")));
  std::string c, a, c2, a2, b;
  const int fid = lib.SW_FindNearest(2.35, 48.85, c, a);  // Paris
  // The attribute text is made of "name: value" rows, each ending in CR LF, so including the
  // terminator makes the match take the whole value.
  EXPECT_NE(a.find("name_long: France\r\n"), std::string::npos) << a;
  // SW_ReadFeature returns the FID it read, so getting back fid shows that the record exists.
  EXPECT_EQ(lib.SW_ReadFeature(fid, 1, c2, a2, b), fid);
  EXPECT_EQ(c + a, c2 + a2);
}

// A point in a hole counts as outside, because containment is judged over all rings of a shape.
// Among shapes that contain the point, the lower FID wins. When no shape contains the point, the
// nearest edge decides.
TEST(ShapefileNearest, HolesAreOutsideAndNestedPartsInside) {
  ShapeLibrary lib;
  ASSERT_TRUE(lib.SW_OpenShpFile(ShpData("cases/polygons.shp")));
  // FID 1 is a 4x4 square with a 2x2 hole; FID 2 has a square in that hole.
  EXPECT_EQ(Nearest(lib, 2.5, 2.5), 2);  // in the hole and in FID 2: FID 2 alone has it inside
  EXPECT_EQ(Nearest(lib, 3.5, 3.5), 1);  // between the hole and the outer ring
  EXPECT_EQ(Nearest(lib, 1.2, 2.5), 1);  // in the hole, nearest to its edge at x = 1
  EXPECT_EQ(Nearest(lib, 0.5, 0.5), 0);  // inside FID 0 and FID 1: the lower FID
  EXPECT_EQ(Nearest(lib, 4.5, 4.5), 2);  // FID 2's second part
}

TEST(ShapefileNearest, MeasuresToSegmentsNotOnlyVerticesAndSkipsNullShapes) {
  ScratchFolder dir;
  ShapeLibrary lib;
  // Opening the file that was just created makes each shape searchable as soon as it is added,
  // with no close first.
  ASSERT_TRUE(lib.SW_CreateShapeFile(dir / "lines.shp", "polyline"));
  ASSERT_TRUE(lib.SW_OpenShpFile(dir / "lines.shp"));
  // The add fails but still writes FID 0 as a null shape, which is why the next shape becomes FID
  // 1.
  EXPECT_FALSE(lib.SW_AddFeatureInShapeFile(""));          // FID 0: null shape
  EXPECT_EQ(Nearest(lib, 0, 0), -1);                       // nothing but a null shape
  ASSERT_TRUE(lib.SW_AddFeatureInShapeFile("0,0 10,0"));   // FID 1: a long segment
  ASSERT_TRUE(lib.SW_AddFeatureInShapeFile("5,1 5,1.1"));  // FID 2: short, 0.6 above the query
  EXPECT_EQ(Nearest(lib, 5, 0.4), 1);                      // the segment's vertices are 5 away
  EXPECT_EQ(Nearest(lib, 5, 0.6), 2);
  // Closing ends the writing before another file is opened on the same object.
  lib.SW_CloseShpFile();

  ASSERT_TRUE(lib.SW_OpenShpFile(ShpData("cases/null.shp")));  // FIDs 1, 3, 4, 7 are null
  // Both expected FIDs are non-null, so the null records around them are passed over instead of
  // being returned.
  EXPECT_EQ(Nearest(lib, 7, 8), 2);
  EXPECT_EQ(Nearest(lib, 12, 13), 5);
}

// What a search returns for a FID list: the number of FIDs, or -1 for none.
int Listed(const std::string& list) {
  // Every FID in the list is followed by a comma, the last one included, so the comma count is the
  // FID count: "0,2,5," gives 3. An empty list maps to -1, which is what the searches return when
  // they find nothing.
  return list.empty() ? -1 : static_cast<int>(std::count(list.begin(), list.end(), ','));
}

// Brute force over shapelib's reading with the test's own distance.
struct Oracle {
  // The shapes are read once through ReadWithShapelib, and every query below scans all of them.
  explicit Oracle(const std::string& shp) : shapes(ReadWithShapelib(shp)) {}
  // The FID indexes the vector directly. ReadWithShapelib pushes one entry per record, null
  // records included as empty shapes, so a position equals its FID. Empty shapes give INFINITY.
  double Distance(int fid, double x, double y) const {
    return OracleDistance(shapes[static_cast<std::size_t>(fid)], x, y);
  }
  // The smallest distance over all shapes. A searched FID only has to tie with it, because two
  // shapes can be equally near.
  double Least(double x, double y) const {
    double best = INFINITY;
    for (int fid = 0; fid < static_cast<int>(shapes.size()); ++fid)
      best = std::min(best, Distance(fid, x, y));
    return best;
  }
  // A shape is listed when its vertex extent overlaps the closed box [x1,x2] x [y1,y2], so
  // touching a border counts. Shapes with no vertices leave meets false and are never listed.
  // Callers must pass x1 <= x2 and y1 <= y2.
  std::string InBox(double x1, double y1, double x2, double y2) const {
    std::string list;
    for (std::size_t fid = 0; fid < shapes.size(); ++fid) {
      bool meets = false;
      double xmin = INFINITY, ymin = INFINITY, xmax = -INFINITY, ymax = -INFINITY;
      for (const auto& p : shapes[fid].parts)
        for (const auto& v : p) {
          xmin = std::min(xmin, v[0]), xmax = std::max(xmax, v[0]);
          ymin = std::min(ymin, v[1]), ymax = std::max(ymax, v[1]);
          meets = true;
        }
      if (meets && xmin <= x2 && xmax >= x1 && ymin <= y2 && ymax >= y1)
        list += std::to_string(fid) + ",";
    }
    return list;
  }
  // The planar distance in degrees becomes metres at kSphereRadius * pi / 180 per degree. The test
  // uses <=, so a shape lying exactly on the edge is included.
  std::string InCircle(double cx, double cy, double metres) const {
    std::string list;
    for (int fid = 0; fid < static_cast<int>(shapes.size()); ++fid)
      if (Distance(fid, cx, cy) * M_PI / 180 * shapefile::kSphereRadius <= metres)
        list += std::to_string(fid) + ",";
    return list;
  }
  std::vector<OracleShape> shapes;
};

TEST(ShapefileNearest, AgreesWithBruteForceOnRandomQueries) {
  // The fixed seed gives the same 300 queries per file on every run.
  std::mt19937 rng(12345);
  for (const char* name : {"world", "columbus", "places", "cases/polylines", "cases/multipoints"}) {
    ShapeLibrary lib;
    ASSERT_TRUE(lib.SW_OpenShpFile(ShpData(std::string(name) + ".shp")));
    const Oracle oracle(ShpData(std::string(name) + ".shp"));
    // The query range is the data's vertex extent, widened below by a quarter of its width and
    // height on each side, so many queries fall outside every shape.
    double xmin = INFINITY, ymin = INFINITY, xmax = -INFINITY, ymax = -INFINITY;
    for (const auto& s : oracle.shapes)
      for (const auto& p : s.parts)
        for (const auto& v : p)
          xmin = std::min(xmin, v[0]), xmax = std::max(xmax, v[0]), ymin = std::min(ymin, v[1]),
          ymax = std::max(ymax, v[1]);
    const double w = xmax - xmin, h = ymax - ymin;
    std::uniform_real_distribution<double> ux(xmin - w / 4, xmax + w / 4),
        uy(ymin - h / 4, ymax + h / 4);
    for (int i = 0; i < 300; ++i) {
      // Latitude is clamped at -89 from below, which keeps the oracle's longitude scale,
      // cos(latitude), above zero.
      const double x = ux(rng), y = std::clamp(uy(rng), -89.0, ymax + h / 4);
      const int fid = Nearest(lib, x, y);
      ASSERT_GE(fid, 0);
      // Only distances are compared, not FIDs, because with a tie either FID is right. The 1e-9
      // tolerance absorbs rounding differences between the library and the oracle.
      EXPECT_NEAR(oracle.Distance(fid, x, y), oracle.Least(x, y), 1e-9)
          << name << " at " << x << "," << y;
    }
  }
}

TEST(ShapefileSearch, RectangleAgreesWithBruteForceOverExtents) {
  std::mt19937 rng(777);
  std::uniform_real_distribution<double> ux(-200, 200), uy(-100, 100);
  ShapeLibrary lib;
  ASSERT_TRUE(lib.SW_OpenShpFile(ShpData("world.shp")));
  const Oracle oracle(ShpData("world.shp"));
  int nonEmpty = 0;
  for (int i = 0; i < 300; ++i) {
    // The second corner is offset by up to an eighth of the range in either direction, so x2 or y2
    // can fall below x1 or y1. The oracle gets the corners sorted, which means the search must
    // accept reversed ones.
    const double x1 = ux(rng), y1 = uy(rng), x2 = x1 + ux(rng) / 8, y2 = y1 + uy(rng) / 8;
    // The list starts out non-empty, so a search that finds nothing has to clear it rather than
    // leave it unchanged.
    std::string list = "stale";
    const int n = lib.SW_MultiSearchShpFile(x1, y1, x2, y2, list, "");
    const std::string expected =
        oracle.InBox(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    EXPECT_EQ(list, expected);
    EXPECT_EQ(n, Listed(expected));
    nonEmpty += n > 0;
  }
  // More than 100 of the 300 boxes must find something, so the comparisons above are not nearly
  // all empty against empty.
  EXPECT_GT(nonEmpty, 100);
  std::string list;
  EXPECT_EQ(lib.SW_MultiSearchShpFile(-180, -90, 180, 90, list, ""), 177);
  // A NaN coordinate makes the search return -1, the same value as finding nothing.
  EXPECT_EQ(lib.SW_MultiSearchShpFile(NAN, 0, 1, 1, list, ""), -1);

  ASSERT_TRUE(lib.SW_OpenShpFile(ShpData("cases/null.shp")));  // null shapes are never found
  EXPECT_EQ(lib.SW_MultiSearchShpFile(0, 0, 20, 20, list, ""), 5);
  EXPECT_EQ(list, "0,2,5,6,8,");
  EXPECT_EQ(lib.SW_MultiSearchShpFile(3, 3, 4, 4, list, ""), -1);  // borders count: (5,6) is out
  // Widening the box to (5,6) takes in that point, which shows that a shape touching the border is
  // included.
  EXPECT_EQ(lib.SW_MultiSearchShpFile(3, 3, 5, 6, list, ""), 1);
  EXPECT_EQ(list, "2,");
}

// The circle is given by a centre and an edge point, and its radius is their spherical distance in
// metres. For names starting with 'c', here cases/polylines, centres are divided by 8 in longitude
// and 4 in latitude so that they land near that file's data.
TEST(ShapefileSearch, CircleAgreesWithBruteForceInMetres) {
  std::mt19937 rng(99);
  std::uniform_real_distribution<double> ux(-170, 170), uy(-70, 70), ur(-15, 15);
  for (const char* name : {"world", "cases/polylines"}) {
    ShapeLibrary lib;
    ASSERT_TRUE(lib.SW_OpenShpFile(ShpData(std::string(name) + ".shp")));
    const Oracle oracle(ShpData(std::string(name) + ".shp"));
    for (int i = 0; i < 200; ++i) {
      const double cx = ux(rng) / (name[0] == 'c' ? 8 : 1), cy = uy(rng) / (name[0] == 'c' ? 4 : 1);
      // The edge latitude is clamped to plus or minus 89 degrees.
      const double ex = cx + ur(rng), ey = std::clamp(cy + ur(rng), -89.0, 89.0);
      std::string list;
      const int n = lib.SW_MultiSearchFeatureByCircle(cx, cy, ex, ey, list, "", "");
      const std::string expected =
          oracle.InCircle(cx, cy, shapefile::SphericalDist(cx, cy, ex, ey));
      EXPECT_EQ(list, expected) << name << " " << cx << "," << cy << " " << ex << "," << ey;
      EXPECT_EQ(n, Listed(expected));
    }
  }
  // A point on the edge of the circle is in it (along a meridian and the
  // equator both measures agree exactly).
  ScratchFolder dir;
  ShapeLibrary lib;
  ASSERT_TRUE(lib.SW_CreateShapeFile(dir / "p.shp", "point"));
  for (const char* p : {"0,0", "0,1", "1,0", "0,1.000001", "1.000001,0"})
    ASSERT_TRUE(lib.SW_AddFeatureInShapeFile(p));
  ASSERT_TRUE(lib.SW_OpenShpFile(dir / "p.shp"));
  std::string list;
  // The radius is the distance from (0,0) to (0,1). FID 0 at 0 and FIDs 1 and 2 at exactly 1
  // degree are inside, while FIDs 3 and 4, 1.000001 degrees away, are outside.
  EXPECT_EQ(lib.SW_MultiSearchFeatureByCircle(0, 0, 0, 1, list, "", ""), 3);
  EXPECT_EQ(list, "0,1,2,");
  EXPECT_EQ(lib.SW_MultiSearchFeatureByCircle(0, 0, 1, 0, list, "", ""), 3);
  EXPECT_EQ(list, "0,1,2,");
}

// A search given a path also writes a KML document. Expat must parse it and find one Placemark per
// FID found.
TEST(ShapefileSearch, SelectionDocumentsAreWellFormedKml) {
  ScratchFolder dir;
  ShapeLibrary lib;
  ASSERT_TRUE(lib.SW_OpenShpFile(ShpData("world.shp")));
  std::string list;
  const int n = lib.SW_MultiSearchShpFile(0, 40, 20, 55, list, dir / "rect.kml");
  ASSERT_GT(n, 3);
  int placemarks = 0;
  EXPECT_EQ(XmlProblem(ReadFileBytes(dir / "rect.kml"), "Placemark", &placemarks), "");
  EXPECT_EQ(placemarks, n);

  // The circle search also takes a ring text, and its document holds one Placemark more than the
  // FIDs found. The ring's line breaks become blanks, and the tuple "9,51" gains a z of 0.
  const int m = lib.SW_MultiSearchFeatureByCircle(
      10, 50, 12, 50, list, "9,49,0 11,49,0\n11,51,0 9,51 9,49,0", dir / "circle.kml");
  ASSERT_GT(m, 0);
  std::string text;
  EXPECT_EQ(XmlProblem(ReadFileBytes(dir / "circle.kml"), "Placemark", &placemarks, &text), "");
  EXPECT_EQ(placemarks, m + 1);
  EXPECT_NE(text.find("9,49,0 11,49,0 11,51,0 9,51,0 9,49,0"), std::string::npos);

  // A document that cannot be written makes the search fail; nothing found writes nothing.
  EXPECT_EQ(lib.SW_MultiSearchShpFile(0, 40, 20, 55, list, dir / "no-folder/rect.kml"), -1);
  // A box far outside the data returns -1 and creates no file.
  EXPECT_EQ(lib.SW_MultiSearchShpFile(500, 500, 600, 600, list, dir / "none.kml"), -1);
  EXPECT_FALSE(fs::exists(dir / "none.kml"));
}

// CutFidList cuts a list to at most limit characters, ending just after the last separator that
// fits, and stores the count kept in listed. For "12,345,6,": limit 8 cuts to "12,345," because
// "12,345,6" lacks its comma. Limit 7 keeps exactly "12,345,". Limit 6 drops back to "12,".
TEST(ShapefileSearch, CutFidListEndsAfterAWholeFid) {
  const struct {
    std::string list;
    std::size_t limit;
    std::string cut;
    int listed;
  } cases[] = {{"12,345,6,", 100, "12,345,6,", 3},
               {"12,345,6,", 8, "12,345,", 2},
               {"12,345,6,", 7, "12,345,", 2},
               {"12,345,6,", 6, "12,", 1},
               {"12,345,6,", 2, "", 0},
               {"", 5, "", 0}};
  for (const auto& c : cases) {
    int listed = -1;
    EXPECT_EQ(ShapeLibrary::CutFidList(c.list, c.limit, &listed), c.cut) << c.limit;
    EXPECT_EQ(listed, c.listed) << c.limit;
  }
  // Semicolons end FIDs the same way commas do, a minus sign stays part of its FID, and a null
  // count pointer is accepted.
  EXPECT_EQ(ShapeLibrary::CutFidList("1;-2;3;", 5, nullptr), "1;-2;");
}

}  // namespace
}  // namespace altimar::testing
