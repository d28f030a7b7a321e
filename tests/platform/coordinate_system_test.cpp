// Shapefiles in projected and other geographic systems are placed on the
// Earth as GDAL's own tool places them: the export of each copy made with
// `ogr2ogr -t_srs` gives, tuple for tuple, what `ogr2ogr -f KML -t_srs
// EPSG:4326` gave for it (tests/data/shp/projected/*.expected.kml), and the
// searches find in longitude and latitude what they find in the original.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "platform/shapefile/shape_library.h"
#include "shapefile_test_support.h"

namespace altimar::testing {
namespace {

using shapefile::Placement;
using shapefile::ShapeLibrary;

// Path of a test data file in the projected subfolder, where each copy and its expected KML live.
std::string Projected(const std::string& name) {
  return ShpData("projected/" + name);
}

// Every (x, y) of the <coordinates> elements of a KML text, in order.
std::vector<std::pair<double, double>> Tuples(const std::string& kml) {
  std::vector<std::pair<double, double>> out;
  // Each pass finds the next opening tag, starting from where the previous element closed.
  for (std::size_t at = kml.find("<coordinates>"); at != std::string::npos;
       at = kml.find("<coordinates>", at)) {
    const std::size_t end = kml.find("</coordinates>", at);
    // 13 is the length of "<coordinates>", so the stream holds only the text between the tags;
    // e.g. "<coordinates>1,2,0 3,4,0</coordinates>" gives the tokens "1,2,0" and "3,4,0".
    std::istringstream in(kml.substr(at + 13, end - at - 13));
    double x = 0, y = 0;
    for (std::string t; in >> t;)
      if (std::sscanf(t.c_str(), "%lf,%lf", &x, &y) == 2) out.emplace_back(x, y);
    // Continuing from the closing tag keeps the same element from being found again.
    at = end;
  }
  return out;
}

// Each of the five copies is opened, exported to KML in a scratch folder and compared with its
// expected file, tuple for tuple and in order.
TEST(CoordinateSystems, EveryExportedTupleIsWhereOgr2ogrPutsIt) {
  ScratchFolder dir;
  for (const char* name : {"columbus_utm32", "columbus_webmercator", "columbus_lcc",
                           "northamerica_nad27", "us_utm17_nad83"}) {
    SCOPED_TRACE(name);
    ShapeLibrary lib;
    ASSERT_TRUE(lib.SW_OpenShpFile(Projected(std::string(name) + ".shp"))) << lib.LastError();
    const std::string out = dir / (std::string(name) + ".kml");
    // Export is given the data path without an extension and must report a positive count.
    ASSERT_GT(lib.SW_ExportShp2Kml(Projected(name), out), 0) << lib.LastError();
    const auto ours = Tuples(ReadFileBytes(out));
    const auto gdal = Tuples(ReadFileBytes(Projected(std::string(name) + ".expected.kml")));
    ASSERT_EQ(ours.size(), gdal.size());
    // Requiring more than 400 tuples keeps the comparison from passing on two nearly empty lists.
    ASSERT_GT(ours.size(), 400u);
    for (std::size_t i = 0; i < ours.size(); ++i) {
      // The tolerance is 1e-7 degrees in both longitude and latitude.
      ASSERT_NEAR(ours[i].first, gdal[i].first, 1e-7) << "tuple " << i;
      ASSERT_NEAR(ours[i].second, gdal[i].second, 1e-7) << "tuple " << i;
    }
  }
}

TEST(CoordinateSystems, SearchesAnswerInLongitudeAndLatitude) {
  ShapeLibrary original, projected;
  ASSERT_TRUE(original.SW_OpenShpFile(ShpData("columbus.shp")));
  // The same features stored in metres; searches on it take degrees and must give what the
  // original gives.
  ASSERT_TRUE(projected.SW_OpenShpFile(Projected("columbus_utm32.shp")));
  std::string c1, a1, c2, a2;
  // Three points in degrees; the nearest-feature result must be identical for both libraries.
  for (const auto& [lon, lat] : {std::pair{8.0, 12.5}, {10.9, 14.1}, {6.2, 11.0}}) {
    EXPECT_EQ(projected.SW_FindNearest(lon, lat, c2, a2),
              original.SW_FindNearest(lon, lat, c1, a1));
  }
  std::string listOriginal, listProjected;
  // The same search box in degrees; both the returned value and the listed text must match.
  EXPECT_EQ(projected.SW_MultiSearchShpFile(7, 11, 9, 13, listProjected, ""),
            original.SW_MultiSearchShpFile(7, 11, 9, 13, listOriginal, ""));
  EXPECT_EQ(listProjected, listOriginal);
}

TEST(CoordinateSystems, WithoutAUsablePrjOnlyDegreesAreShown) {
  ScratchFolder dir;
  // Copying only .shp, .shx and .dbf leaves the metres copy without a .prj, so its placement is
  // unknown.
  for (const char* ext : {".shp", ".shx", ".dbf"})
    fs::copy_file(Projected(std::string("columbus_utm32") + ext),
                  dir / (std::string("metres") + ext));
  ShapeLibrary lib;
  ASSERT_TRUE(lib.SW_OpenShpFile(dir / "metres.shp"));
  EXPECT_EQ(lib.placement().kind, Placement::Kind::kUnplaced);
  const std::string& why = lib.placement().message;
  EXPECT_NE(why.find("metres.shp has no .prj file"), std::string::npos) << why;
  // The message gives the file's extent in its own units, which are metres here, not degrees.
  EXPECT_NE(why.find("(x from 158811.8197 to 750080.4213, y from 1193332.729 to 1629886.454)"),
            std::string::npos)
      << why;
  EXPECT_NE(why.find("Put the .prj file"), std::string::npos) << why;
  std::string coords, attrs, box;
  lib.SW_OpenDBFFile(dir / "metres.dbf");
  // Records stay readable: the attributes come back, but the coordinates are empty because they
  // cannot be placed.
  EXPECT_EQ(lib.SW_ReadFeature(3, 0, coords, attrs, box), 3) << "the records stay";
  EXPECT_EQ(coords, "");
  EXPECT_NE(attrs.find("POLYID: 4"), std::string::npos) << attrs;
  // Searching in degrees is refused with -1.
  EXPECT_EQ(lib.SW_FindNearest(500000, 1300000, coords, attrs), -1);
  // Export also returns -1, sets LastError to the placement message and leaves no file behind.
  EXPECT_EQ(lib.SW_ExportShp2Kml(dir / "metres", dir / "metres.kml"), -1);
  EXPECT_EQ(lib.LastError(), why);
  EXPECT_FALSE(fs::exists(dir / "metres.kml"));

  // A .prj no system can be read from: named; degrees are still shown.
  WriteBytes(dir / "metres.prj", "PROJCS[\"nothing known\"");
  // Reopening after a .prj appears reads it; one that cannot be read is named in the message with
  // its path.
  ASSERT_TRUE(lib.SW_OpenShpFile(dir / "metres.shp"));
  EXPECT_NE(
      lib.placement().message.find("names no coordinate system GDAL knows (" + dir / "metres.prj"),
      std::string::npos)
      << lib.placement().message;
  // The original degree data, paired with a .prj that is not a coordinate system at all.
  for (const char* ext : {".shp", ".shx", ".dbf"})
    fs::copy_file(ShpData(std::string("columbus") + ext), dir / (std::string("degrees") + ext));
  WriteBytes(dir / "degrees.prj", "not a coordinate system");
  ASSERT_TRUE(lib.SW_OpenShpFile(dir / "degrees.shp"));
  // Here the data is still taken as geographic, the error text reports the WGS84 assumption, and
  // searches in degrees work.
  EXPECT_EQ(lib.placement().kind, Placement::Kind::kGeographic);
  EXPECT_NE(lib.LastError().find("taken as WGS84"), std::string::npos) << lib.LastError();
  EXPECT_GE(lib.SW_FindNearest(8.0, 12.5, coords, attrs), 0);
}

// 120000 one-vertex points at x = k are moved on two threads by a transform that adds 0.5 to x and
// flags the point at x = 100000 as failed.
TEST(CoordinateSystems, ManyVerticesMoveOnThreadsAndABadOneCostsOnlyItsRecord) {
  shapefile::ShapeSet set;
  constexpr int kPoints = 120'000;
  for (int k = 0; k < kPoints; ++k) set.Append(shapefile::kPoint, {{{double(k), 0, 0}}});
  int made = 0;
  // Each call builds a new transform and counts it, so the test can see that one is made per
  // thread.
  const auto makeTransform = [&]() -> shapefile::ShapeSet::Transform {
    ++made;
    // Called with n vertices and the x, y arrays; it sets ok[i] for each vertex and returns true
    // for the whole batch.
    return [](std::size_t n, double* x, double*, int* ok) {
      for (std::size_t i = 0; i < n; ++i) {
        ok[i] = x[i] != 100'000;  // in the second thread's half
        x[i] += 0.5;
      }
      return true;
    };
  };
  // The return value here equals damagedCount: the single failed point.
  EXPECT_EQ(set.TransformVertices(makeTransform, 2), 1);
  EXPECT_EQ(made, 2) << "a transformation for each thread";
  EXPECT_EQ(set.damagedCount(), 1);
  // Indices around the midpoint 60000, where the two threads' halves meet, and on both sides of
  // the failed record; each must be moved by exactly 0.5.
  for (int k : {0, 59'999, 60'000, 99'999, 100'001, kPoints - 1}) {
    ASSERT_FALSE(set.isNull(k)) << k;
    EXPECT_EQ(set.vertex(set.part(set.record(k).firstPart).begin).x, k + 0.5) << k;
    EXPECT_EQ(set.record(k).extent.xmin, k + 0.5) << "the extent follows";
  }
  // Only the record with the failed vertex is made null.
  EXPECT_TRUE(set.isNull(100'000));
}

}  // namespace
}  // namespace altimar::testing
