// Writing shapefiles: create, open, add, close, with shapes that do not fit
// written as null shapes so that shapes and rows stay paired.
#include <gtest/gtest.h>

#include "platform/shapefile/coordinate_text.h"
#include "platform/shapefile/shape_library.h"
#include "tests/platform/shapefile_test_support.h"

namespace altimar::testing {
namespace {

using shapefile::ShapeLibrary;

// The FID column of a table as shapelib reads it.
std::vector<int> FidColumn(const std::string& dbf) {
  // The table must have exactly one field, read as an integer for each record. A table that cannot
  // be opened gives an empty vector, which fails the comparisons that follow.
  std::vector<int> out;
  DBFHandle h = DBFOpen(dbf.c_str(), "rb");
  if (!h) return out;
  EXPECT_EQ(DBFGetFieldCount(h), 1);
  for (int i = 0; i < DBFGetRecordCount(h); ++i) out.push_back(DBFReadIntegerAttribute(h, i, 0));
  DBFClose(h);
  return out;
}

// In a polygon file, an open ring is closed and turned clockwise. A refused shape is still written
// as a null record, so both the shape file and the table gain one record per add.
TEST(ShapefileWrite, CreateOpenAddCloseGivesAValidFile) {
  ScratchFolder dir;
  ShapeLibrary lib;
  const std::string path = dir / "drawn.shp";
  ASSERT_TRUE(lib.SW_CreateShapeFile(path, "polygon")) << lib.LastError();
  ASSERT_TRUE(lib.SW_OpenShpFile(path)) << lib.LastError();
  EXPECT_TRUE(lib.SW_AddFeatureInShapeFile("0,0 1,0,5 1,1"));  // open ring, counter-clockwise
  EXPECT_FALSE(lib.SW_AddFeatureInShapeFile("0,0 1,1"));       // too few corners
  // The refusal message names the record it wrote as a null shape, here record 1.
  EXPECT_NE(lib.LastError().find("record 1 is a null shape"), std::string::npos) << lib.LastError();
  EXPECT_FALSE(lib.SW_AddFeatureInShapeFile("2,2 3,x 4,4"));  // a bad tuple
  EXPECT_NE(lib.LastError().find("3,x"), std::string::npos) << lib.LastError();
  EXPECT_FALSE(lib.SW_AddFeatureInShapeFile("0,0 1,0 0,0"));  // closed, but two corners
  // Blanks, tabs and line feeds all separate tuples, and blanks around the whole text are ignored.
  EXPECT_TRUE(lib.SW_AddFeatureInShapeFile(" 5,5\t6,5\n6,6 5,5 "));

  // The open file shows what was added so far.
  std::string c, a, b;
  // Reading while the file is still being written gives record 4 back already closed and
  // clockwise.
  EXPECT_EQ(lib.SW_ReadFeature(4, 0, c, a, b), 4);
  EXPECT_EQ(c, "5,5,0 6,6,0 6,5,0 5,5,0");
  lib.SW_CloseShpFile();

  const auto shapes = ReadWithShapelib(path);
  ASSERT_EQ(shapes.size(), 5u);
  // The z of 5 given for one corner reads back as 0, because a plain polygon record keeps no z.
  EXPECT_EQ(OracleText(shapes[0]), "0,0,0 1,1,0 1,0,0 0,0,0");  // closed and turned clockwise
  // Records 1 to 3 have no parts: these are the null shapes written for the three refused adds.
  for (std::size_t i = 1; i < 4; ++i) EXPECT_TRUE(shapes[i].parts.empty()) << i;
  EXPECT_EQ(OracleText(shapes[4]), "5,5,0 6,6,0 6,5,0 5,5,0");
  // The table's FIDs run from 0 to 4 with no gap, so every refused add still wrote a row.
  EXPECT_EQ(FidColumn(dir / "drawn.dbf"), (std::vector<int>{0, 1, 2, 3, 4}));
}

// Type names are matched here in any case. A point takes exactly one tuple of two or three finite
// numbers with no empty fields, and a polyline needs at least two tuples.
TEST(ShapefileWrite, PointsAndPolylinesTakeTheirOwnVertexCounts) {
  ScratchFolder dir;
  ShapeLibrary lib;
  ASSERT_TRUE(lib.SW_CreateShapeFile(dir / "p.shp", "Point"));
  EXPECT_TRUE(lib.SW_AddFeatureInShapeFile("1.5,-2.25,100"));
  EXPECT_FALSE(lib.SW_AddFeatureInShapeFile("1,2 3,4"));
  EXPECT_FALSE(lib.SW_AddFeatureInShapeFile("1"));
  EXPECT_FALSE(lib.SW_AddFeatureInShapeFile("1,2,3,4"));
  EXPECT_FALSE(lib.SW_AddFeatureInShapeFile("nan,2"));
  EXPECT_FALSE(lib.SW_AddFeatureInShapeFile("1,,2"));
  EXPECT_FALSE(lib.SW_AddFeatureInShapeFile("1,2,"));
  ASSERT_TRUE(lib.SW_CreateShapeFile(dir / "l.shp", "PolyLine"));  // finishes p.shp
  EXPECT_FALSE(lib.SW_AddFeatureInShapeFile("1,2"));
  EXPECT_TRUE(lib.SW_AddFeatureInShapeFile("1,2 3,4\r\n5,6"));
  lib.SW_CloseShpFile();

  auto shapes = ReadWithShapelib(dir / "p.shp");
  ASSERT_EQ(shapes.size(), 7u);
  // The z of 100 reads back as 0 in a plain point file.
  EXPECT_EQ(OracleText(shapes[0]), "1.5,-2.25,0");
  for (std::size_t i = 1; i < 7; ++i) EXPECT_TRUE(shapes[i].parts.empty()) << i;
  // Seven adds, only one of them accepted, give seven table rows.
  EXPECT_EQ(FidColumn(dir / "p.dbf").size(), 7u);
  shapes = ReadWithShapelib(dir / "l.shp");
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_TRUE(shapes[0].parts.empty());
  EXPECT_EQ(OracleText(shapes[1]), "1,2,0 3,4,0 5,6,0");
}

// Creating a file at a path that is already open for writing and reading discards what was written
// and restarts FIDs at 0. The reopened table then follows the new rows.
TEST(ShapefileWrite, RecreatingTheOpenFileStartsItAfresh) {
  ScratchFolder dir;
  ShapeLibrary lib;
  const std::string path = dir / "again.shp";
  ASSERT_TRUE(lib.SW_CreateShapeFile(path, "polyline"));
  ASSERT_TRUE(lib.SW_OpenShpFile(path));
  ASSERT_TRUE(lib.SW_AddFeatureInShapeFile("0,0 1,1"));
  ASSERT_TRUE(lib.SW_OpenDBFFile(dir / "again.dbf"));
  ASSERT_TRUE(lib.SW_CreateShapeFile(path, "point"));  // same path, open and being written
  ASSERT_TRUE(lib.SW_OpenShpFile(path));
  ASSERT_TRUE(lib.SW_AddFeatureInShapeFile("7,8"));
  ASSERT_TRUE(lib.SW_OpenDBFFile(dir / "again.dbf"));
  ASSERT_TRUE(lib.SW_AddFeatureInShapeFile("9,10"));
  std::string c, a, b;
  EXPECT_EQ(lib.SW_ReadFeature(1, 1, c, a, b), 1);  // the open table follows the writing
  EXPECT_EQ(c, "9,10,0");
  // A written row's attribute text is its FID field as "FID: 1" followed by CR LF.
  EXPECT_EQ(a, "FID: 1\r\n");
  lib.SW_CloseShpFile();
  lib.SW_CloseDBFFile();
  const auto shapes = ReadWithShapelib(path);
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_EQ(OracleText(shapes[0]), "7,8,0");
  EXPECT_EQ(FidColumn(dir / "again.dbf"), (std::vector<int>{0, 1}));
}

// Opening world.shp ends the writing of a.shp, so the later add fails and a.shp keeps the single
// point already written.
TEST(ShapefileWrite, OpeningAnotherFileFinishesTheOneBeingWritten) {
  ScratchFolder dir;
  ShapeLibrary lib;
  ASSERT_TRUE(lib.SW_CreateShapeFile(dir / "a.shp", "point"));
  ASSERT_TRUE(lib.SW_AddFeatureInShapeFile("1,2"));
  ASSERT_TRUE(lib.SW_OpenShpFile(ShpData("world.shp")));
  EXPECT_FALSE(lib.SW_AddFeatureInShapeFile("3,4"));
  EXPECT_EQ(ReadWithShapelib(dir / "a.shp").size(), 1u);
  // Refusals leave nothing behind and keep the library usable.
  EXPECT_FALSE(lib.SW_CreateShapeFile(dir / "b.shp", "circle"));
  EXPECT_NE(lib.LastError().find("circle"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "b.shp"));
  EXPECT_FALSE(lib.SW_CreateShapeFile(dir / "missing/c.shp", "point"));
  EXPECT_FALSE(lib.LastError().empty());
  // After these refusals no file is open for writing, so an add fails.
  EXPECT_FALSE(lib.SW_AddFeatureInShapeFile("1,2"));
}

}  // namespace
}  // namespace altimar::testing
