// The shapefile reader and the dBASE reading beside it on files a hostile or
// careless user gives: pipes named like a part, sparse files of 64 GiB,
// files cut short, index entries that point nowhere, records of no length,
// tables whose header lies. Each opens what can be read, in bounded time
// and memory, and says what it left out.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/shapefile/shape_library.h"
#include "shapefile_test_support.h"

namespace altimar::testing {
namespace {

using shapefile::ShapeLibrary;

constexpr off_t k64GiB = off_t{64} << 30;

// A copy of a test shapefile (.shp, .shx, .dbf) named `as` in `dir`.
std::string Copy(const ScratchFolder& dir, const std::string& name, const std::string& as) {
  for (const char* ext : {".shp", ".shx", ".dbf"})
    fs::copy_file(ShpData(name + ext), dir / (as + ext), fs::copy_options::overwrite_existing);
  return dir / (as + ".shp");
}

int Records(ShapeLibrary& lib) {
  std::string type, fields;
  int count = 0;
  lib.SW_GetMetaInfoFromShpDBF(type, count, 0, fields);
  return count;
}

void Patch(const std::string& path, std::size_t at, const std::string& bytes) {
  std::string all = ReadFileBytes(path);
  all.replace(at, bytes.size(), bytes);
  WriteBytes(path, all);
}

class ShapefileHostile : public ::testing::Test {
 protected:
  // A pipe given for a part would hang the open for ever: fail fast instead.
  void SetUp() override { ::alarm(30); }
  void TearDown() override { ::alarm(0); }
  ScratchFolder dir;
};

TEST_F(ShapefileHostile, PipesNamedLikeItsPartsAreNotWaitedOn) {
  const std::string shp = Copy(dir, "world", "w");
  ASSERT_EQ(::mkfifo((dir / "w.cpg").c_str(), 0600), 0);
  ShapeLibrary lib;
  ASSERT_TRUE(lib.SW_OpenShpFile(shp));
  ASSERT_TRUE(lib.SW_OpenDBFFile(dir / "w.dbf"));
  EXPECT_NE(lib.LastError().find("w.cpg' is not a regular file"), std::string::npos)
      << lib.LastError();
  EXPECT_EQ(lib.SW_ExportShp2Kml(dir / "w", dir / "w.kml"), 177);

  fs::remove(dir / "w.shx");
  ASSERT_EQ(::mkfifo((dir / "w.shx").c_str(), 0600), 0);
  EXPECT_TRUE(lib.SW_OpenShpFile(shp)) << "the .shp is walked instead";
  EXPECT_EQ(Records(lib), 177);
  fs::remove(dir / "w.dbf");
  ASSERT_EQ(::mkfifo((dir / "w.dbf").c_str(), 0600), 0);
  EXPECT_FALSE(lib.SW_OpenDBFFile(dir / "w.dbf"));
  EXPECT_NE(lib.LastError().find("is not a regular file"), std::string::npos);
}

TEST_F(ShapefileHostile, SparseFilesOf64GiBCostNothing) {
  const std::string shp = Copy(dir, "places", "b");
  for (const char* ext : {".shp", ".shx", ".dbf"})
    ASSERT_EQ(::truncate((dir / (std::string("b") + ext)).c_str(), k64GiB), 0) << ext;
  WriteBytes(dir / "b.cpg", "UTF-8");
  ASSERT_EQ(::truncate((dir / "b.cpg").c_str(), k64GiB), 0);
  ShapeLibrary lib;
  ASSERT_TRUE(lib.SW_OpenShpFile(shp)) << lib.LastError();
  EXPECT_EQ(lib.LastError(), "") << "bytes past the header's length are not records";
  EXPECT_EQ(Records(lib), 177);
  ASSERT_TRUE(lib.SW_OpenDBFFile(dir / "b.dbf"));
  EXPECT_NE(lib.LastError().find("b.cpg' is larger than 64 KB"), std::string::npos)
      << lib.LastError();
  EXPECT_EQ(lib.SW_ExportShp2Kml(dir / "b", dir / "b.kml"), 177);

  // A header that claims 8 GiB over zeros: no record there, said at once.
  WriteBytes(dir / "z.shp", ReadFileBytes(ShpData("places.shp")).substr(0, 100));
  Patch(dir / "z.shp", 24, "\x7F\xFF\xFF\xFF");
  ASSERT_EQ(::truncate((dir / "z.shp").c_str(), k64GiB), 0);
  ASSERT_TRUE(lib.SW_OpenShpFile(dir / "z.shp"));
  EXPECT_EQ(Records(lib), 0);
  EXPECT_NE(lib.LastError().find("read 0 records (the .shp is damaged at byte 100)"),
            std::string::npos)
      << lib.LastError();
}

TEST_F(ShapefileHostile, WhatWasNotReadIsToldWithTheRecordsTheIndexLists) {
  const std::string shp = Copy(dir, "places", "b");  // 177 points of 28 bytes each
  ASSERT_EQ(::truncate(shp.c_str(), 100 + 28 * 12 + 5), 0);
  ShapeLibrary lib;
  ASSERT_TRUE(lib.SW_OpenShpFile(shp));
  EXPECT_EQ(Records(lib), 12);
  EXPECT_EQ(lib.LastError(), "'" + shp +
                                 "': read 12 of 177 records (the .shp is cut short at byte " +
                                 std::to_string(100 + 28 * 12 + 5) + ")");

  // One index entry that points nowhere: that record is damaged, not the rest.
  Copy(dir, "places", "b");
  Patch(dir / "b.shx", 100 + 8 * 5, "\x7F\xFF\xFF\x00");
  ASSERT_TRUE(lib.SW_OpenShpFile(shp));
  EXPECT_EQ(Records(lib), 177);
  EXPECT_EQ(lib.LastError(), "'" + shp + "': 1 damaged records left out");
  std::string c, a, b;
  EXPECT_EQ(lib.SW_ReadFeature(5, 0, c, a, b), 5);
  EXPECT_EQ(c, "");

  // Without the index, a record length of 0 ends the walk: what follows is
  // not known to start a record.
  fs::remove(dir / "b.shx");
  Patch(shp, 100 + 28 * 3 + 4, std::string(4, '\0'));
  ASSERT_TRUE(lib.SW_OpenShpFile(shp));
  EXPECT_EQ(Records(lib), 3);
  EXPECT_EQ(lib.LastError(), "'" + shp + "': read 3 records (the .shp is damaged at byte " +
                                 std::to_string(100 + 28 * 3) + ")");
}

TEST_F(ShapefileHostile, AHeaderRecordCountThatLiesGivesTheRecordsTheTableHolds) {
  const std::string shp = Copy(dir, "columbus", "c");  // 49 records
  ShapeLibrary whole;
  ASSERT_TRUE(whole.SW_OpenShpFile(shp));
  ASSERT_TRUE(whole.SW_OpenDBFFile(dir / "c.dbf"));
  std::string c, expected, b, attrs;
  whole.SW_ReadFeature(48, 0, c, expected, b);
  ASSERT_NE(expected, "");
  for (const std::string& count : {std::string("\0\0\0\0", 4), std::string("\x01\0\0\x80", 4)}) {
    Patch(dir / "c.dbf", 4, count);
    ShapeLibrary lib;
    ASSERT_TRUE(lib.SW_OpenShpFile(shp));
    ASSERT_TRUE(lib.SW_OpenDBFFile(dir / "c.dbf"));
    EXPECT_NE(lib.LastError().find("the 49 records the file holds are read"), std::string::npos)
        << lib.LastError();
    lib.SW_ReadFeature(48, 0, c, attrs, b);
    EXPECT_EQ(attrs, expected);
  }
  // A deleted record reads as empty values, as the attribute database has it.
  Copy(dir, "columbus", "c");
  const std::string dbf = ReadFileBytes(dir / "c.dbf");
  const auto headerLength =
      static_cast<std::size_t>(std::uint8_t(dbf[8]) | std::uint8_t(dbf[9]) << 8);
  Patch(dir / "c.dbf", headerLength, "*");
  ShapeLibrary lib;
  ASSERT_TRUE(lib.SW_OpenShpFile(shp));
  ASSERT_TRUE(lib.SW_OpenDBFFile(dir / "c.dbf"));
  lib.SW_ReadFeature(0, 0, c, attrs, b);
  EXPECT_NE(attrs.find("AREA: \r\n"), std::string::npos) << attrs;
}

}  // namespace
}  // namespace altimar::testing
