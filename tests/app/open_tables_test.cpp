// Shapefiles whose table the attribute database cannot read or hold, as
// public data has them: a dBASE IV table, more fields than the database's
// columns, names with blanks, empty names and names the database keeps for
// itself. The shapes always open, are shown and exported; the box and
// Text1 say what was left out.
#include <fstream>

#include "data_layer/dbf_bytes.h"
#include "open_fixture.h"
#include "test_folder.h"

namespace altimar::testing {
namespace {

namespace fs = std::filesystem;

class OpenTablesTest : public OpenCommandTest {
 protected:
  // places.shp with the table given, as DIR/NAME.shp.
  std::string WithTable(const std::string& name, const DbfBytes& table) {
    // The shapefile's own .dbf is left out and the test's table is written in its place, so the
    // table read is only the one built here.
    const std::string shp = CopyShapefile("places", name, false);
    table.Write((dir / (name + ".dbf")).string());
    return shp;
  }
  static DbfBytes Table(std::vector<DbfField> fields, const std::string& record) {
    DbfBytes t;
    t.fields = std::move(fields);
    // One record for each of the 177 points, each led by a blank, the dBASE mark of a record that
    // is not deleted.
    t.records.assign(177, " " + record);
    return t;
  }
};

TEST_F(OpenTablesTest, ATableTheReaderRefusesLeavesOutOnlyTheAttributes) {
  DbfBytes t = Table({{"NAME", 'C', 5}}, "abcde");
  // Only the version byte differs from a table the reader accepts, so the refusal comes from that
  // byte alone.
  t.version = 0x04;
  const std::string shp = WithTable("dbase4", t);
  Start();
  Open(shp);
  EXPECT_EQ(source().RecordCount, 177);
  EXPECT_EQ(LastMessage(), "The shapefile " + shp +
                               " is open, but its attributes are left out: This is not a DBF "
                               "file & '" +
                               (dir / "dbase4.dbf").string() +
                               "' is a dBASE IV table (version byte 0x04); only dBASE III tables "
                               "(version byte 0x03 or 0x83) are read.");
  EXPECT_EQ(q().OpenWarningBox, LastMessage());
  EXPECT_NE(q().Text1.Text().find("Warning: its attributes are left out"), std::string::npos);
  // The export still runs to its end even though the attributes were refused.
  EXPECT_TRUE(q().Text1.Text().ends_with("177 records processed.")) << "the shapes are exported";
  EXPECT_EQ(DrawnPlacemarks((dir / "dbase4.kml").string()), 177u);
  // No attribute columns are defined when the table is refused.
  EXPECT_EQ(rdb().AttrCount, 0);
}

TEST_F(OpenTablesTest, MoreFieldsThanColumnsAreShownAndExportedNotSearched) {
  std::vector<DbfField> fields;
  for (int i = 0; i < 120; ++i) fields.push_back({"F" + std::to_string(i), 'C', 1});
  const std::string shp = WithTable("wide", Table(fields, std::string(120, 'x')));
  Start();
  Open(shp);
  EXPECT_NE(LastMessage().find("is open, but its 120 fields are shown and exported, but cannot be "
                               "searched: the attribute database holds 100 columns"),
            std::string::npos)
      << LastMessage();
  // With more fields than columns, no feature recordset is built, yet the library still reads
  // every field, down to the last one, F119.
  EXPECT_FALSE(rdb().FeatureRs);
  std::string coords, attrs, box;
  program->shapes.SW_ReadFeature(5, 0, coords, attrs, box);
  EXPECT_NE(attrs.find("F119: x"), std::string::npos);
  EXPECT_NE(ReadFileBytes(dir / "wide.kml").find("<Data name=\"F119\"><value>x</value>"),
            std::string::npos);
}

TEST_F(OpenTablesTest, NamesWithBlanksEmptyOrReservedAreKeptUnderAName) {
  const std::string shp = WithTable(
      "names", Table({{"MY FIELD", 'N', 6}, {"", 'C', 3}, {"dao~row", 'C', 2}}, "    42abcxy"));
  Start();
  Open(shp);
  EXPECT_EQ(d.MessageBoxLog().size(), 0u) << LastMessage();
  EXPECT_EQ(rdb().AttrDef[0][0], "MY FIELD");
  // The empty name takes its place in the field order as its name; the "~" in the other name
  // becomes "_".
  EXPECT_EQ(rdb().AttrDef[1][0], "Field2");
  EXPECT_EQ(rdb().AttrDef[2][0], "dao_row");
  rdb().FeatureRs->MoveFirst();
  // A number field is stored as an integer, not as its padded text.
  EXPECT_EQ(rdb().FeatureRs->Get("MY FIELD"), dao::Value(std::int64_t{42}))
      << "a number, not a text";
  EXPECT_EQ(rdb().FeatureRs->Get("Field2"), dao::Value(std::string("abc")));
  EXPECT_EQ(rdb().FeatureRs->Get("dao_row"), dao::Value(std::string("xy")));
}

}  // namespace
}  // namespace altimar::testing
