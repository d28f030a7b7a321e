// KML files into the work shapefile and the Feature table: the two passes,
// declared columns, what each placemark row holds, and hostile documents.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "attribute_fixture.h"
#include "test_folder.h"

namespace altimar::testing {
namespace {

// Counts the places where `what` occurs in `text`. Each search restarts one byte after the last
// hit, so overlapping matches are counted too; Count("aaa", "aa") is 2.
std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Puts the XML declaration first and places the body inside a KML root's Document. It also
// declares the qelix prefix, which the declared-column tests need for names such as
// qelix:propertyDef. The line break after <Document> puts the body on the third line of the file.
std::string Doc(const std::string& body) {
  return "<?xml version=\"1.0\"?>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\" "
         "xmlns:qelix=\"urn:x\"><Document>\n" +
         body + "\n</Document></kml>\n";
}

// The ImportKml tests; rdb, log, shapes and the folder helpers come from AttributeFixture.
class KmlImportTest : public AttributeFixture {
 protected:
  // Record count and type of the work shapefile on disk. Its record 0 is a
  // null shape, so shape n goes with the row numbered n.
  std::pair<int, std::string> WorkShapes() {
    // This reader is separate from the fixture's shapes, so the count and type come from the file
    // as written.
    shapefile::ShapeLibrary reader;
    EXPECT_TRUE(reader.SW_OpenShpFile(rdb->WorkShapePath())) << reader.LastError();
    std::string type, description;
    int count = 0;
    reader.SW_GetMetaInfoFromShpDBF(type, count, 0, description);
    return {count, type};
  }
  // Writes the wrapped body to in.kml in the test folder and imports it. On false,
  // rdb->LastError() gives the cause.
  bool Import(const std::string& body) {
    WriteText("in.kml", Doc(body));
    return rdb->ImportKml(Path("in.kml"));
  }
};

// The expected row count comes from the sample's own text: one Feature row for each <coordinates>
// element.
TEST_F(KmlImportTest, TheSamplesGiveOneFeatureAndOneRowPerCoordinatesElement) {
  const std::string path = std::string(ALTIMAR_TESTDATA) + "/kml/kmlsamples.kml";
  ASSERT_TRUE(rdb->ImportKml(path)) << rdb->LastError();
  const auto elements = static_cast<std::int64_t>(Count(ReadFileBytes(path), "<coordinates>"));
  // With more than ten elements, the equality below is a real check and not a match of two zeros.
  ASSERT_GT(elements, 10);
  EXPECT_EQ(rdb->FeatureRs->RecordCount(), elements);
  const auto [count, type] = WorkShapes();
  // There is one shape more than rows because record 0 is the null shape.
  EXPECT_EQ(count, elements + 1) << "shape n and the row numbered n stay together";
  EXPECT_EQ(type, "Polygon") << "the type of most <coordinates> elements";

  EXPECT_EQ(FeatureText(0, "PName"), "Simple placemark") << "no trailing line break or indentation";
  // Seeks through the styleUrl index. Clearing the index afterwards lets the reads by row number
  // that follow work in file order again.
  rdb->FeatureRs->SetIndex("styleUrl");
  rdb->FeatureRs->Seek("=", dao::Value(std::string("#downArrowIcon")));
  EXPECT_FALSE(rdb->FeatureRs->NoMatch());
  rdb->FeatureRs->SetIndex("");
  EXPECT_EQ(FeatureText(0, "FID"), "1") << "rows are numbered from 1";
  EXPECT_EQ(FeatureText(2, "extrude"), "1");
  EXPECT_EQ(FeatureText(0, "extrude"), "")
      << "no extrude element: Null, not the previous placemark's";
  // An empty or missing styleUrl is stored as one blank, not as Null.
  EXPECT_EQ(FeatureText(0, "styleUrl"), " ");
  // The schema pass logs each placemark's geometry word.
  EXPECT_NE(log.find("point\r\npoint\r\npoint\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("polyline\r\n"), std::string::npos);
}

TEST_F(KmlImportTest, AreasThatFollowALabelPointAreKept) {
  // As in public files of states or counties: each placemark a label point,
  // then its area.
  std::string body;
  // Three placemarks, s0 to s2. Each is a MultiGeometry of one label point and two polygons, so
  // there are 9 geometries. With the null record 0 that makes 10 shapes, of which 6 are areas.
  for (int i = 0; i < 3; ++i)
    body += "<Placemark><name>s" + std::to_string(i) +
            "</name><MultiGeometry><Point><coordinates>1,1</coordinates></Point><Polygon>"
            "<outerBoundaryIs><LinearRing><coordinates>0,0 2,0 2,2 0,2 0,0</coordinates>"
            "</LinearRing></outerBoundaryIs></Polygon><Polygon><outerBoundaryIs><LinearRing>"
            "<coordinates>5,5 6,5 6,6 5,5</coordinates></LinearRing></outerBoundaryIs></Polygon>"
            "</MultiGeometry></Placemark>";
  ASSERT_TRUE(Import(body)) << rdb->LastError();
  const auto [count, type] = WorkShapes();
  EXPECT_EQ(type, "Polygon") << "not the type of the first geometry, a point";
  EXPECT_EQ(count, 10);
  shapefile::ShapeLibrary reader;
  ASSERT_TRUE(reader.SW_OpenShpFile(rdb->WorkShapePath()));
  int areas = 0;
  // The loop runs over FIDs 0 to 9, so it also covers the null record 0; only the six polygons are
  // counted.
  for (int fid = 0; fid < count; ++fid) areas += !reader.shapes().isNull(fid);
  EXPECT_EQ(areas, 6) << "every area is in the file; the label points are null shapes there";
  // The shapes the searches use keep every geometry with its own type.
  ASSERT_EQ(shapes.shapes().size(), 10);
  // Within each placemark the point comes first, so the points are at FIDs 1, 4 and 7, where fid %
  // 3 is 1.
  for (int fid = 1; fid < 10; ++fid)
    EXPECT_EQ(shapes.FeatureTypeName(fid), fid % 3 == 1 ? "Point" : "Polygon") << fid;
  std::string coords, attrs;
  // The point at 1,1 lies inside the 0..2 square too, but the nearest search returns FID 1. Its
  // coordinates come back with an altitude of 0 added.
  EXPECT_EQ(shapes.SW_FindNearest(1, 1, coords, attrs), 1) << "the label point is picked";
  EXPECT_EQ(coords, "1,1,0");
}

// Four placemarks give five rows, because the last polygon has an outer ring and an inner ring and
// each is its own coordinates element. The work file therefore holds 6 shapes.
TEST_F(KmlImportTest, EachPlacemarkStartsEmptyAndIsNamedWhereverItsNameStands) {
  ASSERT_TRUE(Import(
      "<Placemark><name>A</name>\n   <description>first</description>\n"
      "<Point><coordinates>1,2,0</coordinates></Point></Placemark>\n"
      "<Placemark><Point><coordinates>3,4,0</coordinates></Point></Placemark>\n"
      "<Placemark><Point><coordinates>5,6,0</coordinates></Point><name>after</name></Placemark>\n"
      "<Placemark><name>" +
      std::string(29, 'x') + "\xC3\xA9\xC3\xA9</name><description>" + std::string(49, 'd') +
      "\xC3\xBC\xC3\xBC" +
      "</description><Polygon><outerBoundaryIs><LinearRing><coordinates>0,0 1,0 1,1 "
      "0,0</coordinates>"
      "</LinearRing></outerBoundaryIs><innerBoundaryIs><LinearRing><coordinates>0.1,0.1 0.2,0.1 "
      "0.2,0.2 "
      "0.1,0.1</coordinates></LinearRing></innerBoundaryIs></Polygon></Placemark>"));
  ASSERT_EQ(rdb->FeatureRs->RecordCount(), 5);
  EXPECT_EQ(FeatureText(0, "PName"), "A");
  EXPECT_EQ(FeatureText(1, "PName"), " ") << "a placemark never inherits the previous one's name";
  EXPECT_EQ(FeatureText(1, "description"), " ") << "empty texts are stored as one blank";
  EXPECT_EQ(FeatureText(2, "PName"), "after") << "the row is written at the placemark's end";
  // The cuts count characters: a two-byte letter across the cut stays whole.
  EXPECT_EQ(FeatureText(3, "PName"), std::string(29, 'x') + "\xC3\xA9") << "30 characters";
  EXPECT_EQ(FeatureText(3, "description"), std::string(49, 'd') + "\xC3\xBC");
  EXPECT_EQ(FeatureText(4, "PName"), std::string(29, 'x') + "\xC3\xA9")
      << "both rings of the polygon carry its texts";
  EXPECT_EQ(WorkShapes().first, 6);
}

// The name's value arrives as "Caf", then é, "au" and " lait". The coordinates arrive as four
// tuples, the second after a space written as &#32; and the third inside CDATA.
TEST_F(KmlImportTest, TextCutIntoPiecesByTheParserIsOneValue) {
  // Character references and CDATA make the parser deliver text in pieces.
  ASSERT_TRUE(
      Import("<Placemark><name>Caf&#233; <![CDATA[au]]> lait</name><LineString><coordinates>"
             "1,1,0&#32;2,2,0 <![CDATA[3,3,0]]> 4,4,0</coordinates></LineString></Placemark>"));
  ASSERT_EQ(rdb->FeatureRs->RecordCount(), 1);
  EXPECT_EQ(FeatureText(0, "PName"), "Caf\xC3\xA9 au lait");
  const auto [count, type] = WorkShapes();
  EXPECT_EQ(count, 2) << "one coordinates element, one feature after the null shape 0";
  EXPECT_EQ(type, "PolyLine");
  shapefile::ShapeLibrary reader;
  ASSERT_TRUE(reader.SW_OpenShpFile(rdb->WorkShapePath()));
  std::string coords, attrs, box;
  // Shape 1 is the line's only shape. Four x,y,z tuples hold 2 commas each, 8 in all, so no piece
  // was lost or run together.
  ASSERT_EQ(reader.SW_ReadFeature(1, 0, coords, attrs, box), 1);
  EXPECT_EQ(Count(coords, ","), 8u) << coords;
}

// Three columns are made, floors, owner and odd, each prefixed qelix_. A second declaration of
// floors adds no column, and nameless has no type and adds none. A property's ref is matched after
// its colon and with the qelix_ prefix, so ref "floors" with the value 9 does not replace 12.
TEST_F(KmlImportTest, DeclaredColumnsTakeTheirTypedValues) {
  ASSERT_TRUE(Import(
      "<qelix:propertyDef name=\"floors\" type=\"integer\"/>\n"
      "<qelix:propertyDef type=\"string\" name=\"owner\"/>\n"
      "<qelix:propertyDef name=\"floors\" type=\"integer\"/>\n"  // declared twice: one column
      "<qelix:propertyDef name=\"odd\" type=\"wobbly\"/>\n"
      "<qelix:propertyDef name=\"nameless\"/>\n"
      "<Placemark><name>a</name><qelix:property ref=\"x:qelix_floors\">12m</qelix:property>"
      "<qelix:property ref=\"qelix_owner\">Ann</qelix:property><qelix:property "
      "ref=\"floors\">9</qelix:property>"
      "<Point><coordinates>1,2</coordinates></Point></Placemark>\n"
      "<Placemark><name>b</name><qelix:property ref=\"x:qelix_floors\">many</qelix:property>"
      "<qelix:property ref=\"x:qelix_odd\">yes</qelix:property>"
      "<Point><coordinates>3,4</coordinates></Point></Placemark>"));
  // AttrCount is the seven fixed attribute columns plus the three declared ones.
  EXPECT_EQ(rdb->AttrCount, 10);
  const auto fields = rdb->AttrDb->Fields("Feature");
  ASSERT_EQ(fields.size(), 12u) << "FID, Note, seven fixed and three declared";
  // Columns 0 and 1 are FID and Note and columns 2 to 8 are the fixed ones, so floors is at 9,
  // owner at 10 and odd at 11.
  EXPECT_EQ(fields[9].type, dao::DataType::Integer);
  EXPECT_EQ(fields[11].type, dao::DataType::Text) << "an unknown type word is text";
  EXPECT_EQ(FeatureValue(0, "qelix_floors"), dao::Value(std::int64_t{12}))
      << "the number the text starts with";
  EXPECT_TRUE(dao::IsNull(FeatureValue(1, "qelix_floors"))) << "no number: Null";
  EXPECT_EQ(FeatureText(1, "qelix_owner"), " ") << "not inherited from the first placemark";
  EXPECT_EQ(FeatureText(1, "qelix_odd"), "yes");
  // The schema pass logs name:type for each declared column in the order it first appears. The
  // duplicate floors between owner and odd is not logged again.
  EXPECT_NE(log.find("qelix_floors:integer\r\nqelix_owner:string\r\nqelix_odd:wobbly\r\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(Count(log, "qelix_floors:integer"), 1u) << "logged once, in the schema pass only";
}

// The Schema declares name_long (string), pop (float) and rank (int). The SimpleData "stray" has
// no field in the Schema and gets no column. The second placemark's SchemaData has no schemaUrl,
// and its rank is still read.
TEST_F(KmlImportTest, ExtendedDataBecomesColumnsAsGdalReadsThem) {
  // As ogr2ogr writes a table (a Schema and SimpleData) and as other tools
  // write untyped values (Data and value).
  ASSERT_TRUE(Import(
      "<Schema name=\"t\" id=\"t\"><SimpleField name=\"name_long\" type=\"string\"/>"
      "<SimpleField name=\"pop\" type=\"float\"/><SimpleField name=\"rank\" type=\"int\"/>"
      "</Schema>"
      "<Placemark><ExtendedData><SchemaData schemaUrl=\"#t\">"
      "<SimpleData name=\"name_long\">Qu\303\251bec</SimpleData><SimpleData name=\"pop\">8.5e6"
      "</SimpleData><SimpleData name=\"rank\">2</SimpleData><SimpleData name=\"stray\">x"
      "</SimpleData></SchemaData><Data name=\"note\"><displayName>Note</displayName>"
      "<value>capital</value></Data></ExtendedData><Point><coordinates>1,2</coordinates></Point>"
      "</Placemark><Placemark><ExtendedData><SchemaData><SimpleData name=\"rank\">7</SimpleData>"
      "</SchemaData></ExtendedData><Point><coordinates>3,4</coordinates></Point></Placemark>"));
  const auto fields = rdb->AttrDb->Fields("Feature");
  // After FID, Note and the fixed columns 2 to 8 come name_long at 9, pop at 10, rank at 11 and
  // the Data name at 12.
  ASSERT_EQ(fields.size(), 13u) << "FID, Note, seven fixed, three fields and one Data name";
  EXPECT_EQ(fields[10].type, dao::DataType::Double);
  EXPECT_EQ(fields[11].type, dao::DataType::Long);
  EXPECT_EQ(FeatureText(0, "name_long"), "Qu\303\251bec");
  EXPECT_EQ(FeatureValue(0, "pop"), dao::Value(8.5e6));
  // The Data name note gets a trailing underscore because the table already has a Note column.
  EXPECT_EQ(FeatureText(0, "note_"), "capital")
      << "the value, not its display name, beside the table's own Note";
  EXPECT_EQ(FeatureText(1, "name_long"), " ") << "not inherited from the first placemark";
  EXPECT_EQ(FeatureValue(1, "rank"), dao::Value(std::int64_t{7}));
  // Fast select finds a row by any of them through its index.
  rdb->FeatureRs->SetIndex("name_long");
  rdb->FeatureRs->Seek("=", dao::Value(std::string("Qu\303\251bec")));
  EXPECT_FALSE(rdb->FeatureRs->NoMatch());
}

// With seven fixed columns, 93 declared ones fit, making 100 attribute columns. 94 would make 101
// and the import is refused. The first import's database must survive that refusal.
TEST_F(KmlImportTest, TooManyDeclaredColumnsAreRefusedAndThePreviousDatabaseStays) {
  ASSERT_TRUE(Import(
      "<Placemark><name>kept</name><Point><coordinates>1,2</coordinates></Point></Placemark>"));
  std::string many;
  for (int i = 0; i < 94; ++i)
    many += "<qelix:propertyDef name=\"c" + std::to_string(i) + "\" type=\"long\"/>";
  EXPECT_FALSE(
      Import(many + "<Placemark><Point><coordinates>1,2</coordinates></Point></Placemark>"));
  // LastBox gives the message shown to the user for the refusal.
  EXPECT_NE(LastBox().find("declares more attribute columns than the attribute table holds"),
            std::string::npos)
      << LastBox();
  EXPECT_EQ(rdb->AttrCount, 7) << "the columns of the open source";
  ASSERT_TRUE(rdb->FeatureRs);
  EXPECT_EQ(FeatureText(0, "PName"), "kept");

  std::string most;
  for (int i = 0; i < 93; ++i)
    most += "<qelix:propertyDef name=\"c" + std::to_string(i) + "\" type=\"long\"/>";
  EXPECT_TRUE(Import(most + "<Placemark><qelix:property ref=\"q:qelix_c92\">7</qelix:property>"
                            "<Point><coordinates>1,2</coordinates></Point></Placemark>"));
  EXPECT_EQ(FeatureText(0, "qelix_c92"), "7");
}

// Each case must end in a logged refusal or an ordinary import, never a crash. Elements prefixed
// kml: are in another namespace and give no row. An element with an undeclared prefix is skipped
// like any unknown name, and its placemark still gives a row.
TEST_F(KmlImportTest, HostileDocumentsEndInTheLogNeverInACrash) {
  // Prefixed names are not KML's: nothing is read from them.
  EXPECT_TRUE(
      Import("<kml:Placemark xmlns:kml=\"k\"><kml:name>n</kml:name><kml:Point><kml:coordinates>1,2"
             "</kml:coordinates></kml:Point></kml:Placemark>"));
  EXPECT_EQ(rdb->FeatureRs->RecordCount(), 0);
  // An undeclared prefix is read as a name like any other.
  EXPECT_TRUE(Import(
      "<Placemark><undeclared:x>1</undeclared:x><Point><coordinates>1,2</coordinates></Point>"
      "</Placemark>"));
  EXPECT_EQ(rdb->FeatureRs->RecordCount(), 1);

  // Entity expansion: the parser refuses the bomb; the log says where.
  log.clear();
  // Entity a holds 10 characters and each entity from b to k holds ten references to the one
  // before it, so &k; would expand to 10^11 characters.
  std::string bomb;
  char prev;
  bomb = "<?xml version=\"1.0\"?><!DOCTYPE kml [<!ENTITY a \"aaaaaaaaaa\">";
  prev = 'a';
  // The loop step sets prev to e before incrementing e, so each new entity refers to the previous
  // letter.
  for (char e = 'b'; e <= 'k'; prev = e, ++e) {
    std::string refs;
    for (int i = 0; i < 10; ++i) refs += std::string("&") + prev + ";";
    bomb += std::string("<!ENTITY ") + e + " \"" + refs + "\">";
  }
  bomb +=
      "]><kml><Placemark><name>&k;</name><Point><coordinates>1,2</coordinates></Point></"
      "Placemark></kml>";
  WriteText("bomb.kml", bomb);
  EXPECT_FALSE(rdb->ImportKml(Path("bomb.kml")));
  shapes.SW_CloseShpFile();
  EXPECT_NE(log.find("*** error1 *** "), std::string::npos) << log;
  EXPECT_NE(log.find("at line 1"), std::string::npos) << log;

  // A malformed document is refused with the parser's message and place;
  // the database and columns of the import before it stay.
  ASSERT_TRUE(
      Import("<Placemark><name>a</name><Point><coordinates>1,2</coordinates></Point></Placemark>"
             "<Placemark><name>b</name><Point><coordinates>3,4</coordinates></Point></Placemark>"));
  const int columns = rdb->AttrCount;
  log.clear();
  WriteText(
      "bad.kml",
      Doc("<Placemark><name>ok</name><Point><coordinates>1,2</coordinates></Point></Placemark>"
          "<Placemark><name>x</Point>"));
  EXPECT_FALSE(rdb->ImportKml(Path("bad.kml")));
  shapes.SW_CloseShpFile();
  EXPECT_NE(log.find("mismatched tag"), std::string::npos) << log;
  EXPECT_NE(rdb->LastError().find("mismatched tag at line 3, column"), std::string::npos)
      << rdb->LastError();
  // After the failed parse the previous database stays open, with its two rows and its column
  // count. No temporary database file is left in the folder.
  EXPECT_FALSE(rdb->ReplacedDatabase());
  ASSERT_TRUE(rdb->FeatureRs);
  EXPECT_EQ(rdb->FeatureRs->RecordCount(), 2);
  EXPECT_EQ(rdb->AttrCount, columns);
  for (const auto& e : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find(".altimar-"), std::string::npos)
        << "a temporary database is left: " << e.path();

  // Coordinates that are no geometry of the file's type become null shapes.
  EXPECT_TRUE(
      Import("<Placemark><LineString><coordinates>1,1 2,2</coordinates></LineString></Placemark>"
             "<Placemark><LineString><coordinates>1,1</coordinates></LineString></Placemark>"
             "<Placemark><LineString><coordinates>a,b c</coordinates></LineString></Placemark>"));
  EXPECT_EQ(rdb->FeatureRs->RecordCount(), 3);
  EXPECT_EQ(WorkShapes().first, 4);
}

// The error names the missing file. Neither a database nor a work shapefile is created.
TEST_F(KmlImportTest, AMissingFileIsRefusedAndBuildsNothing) {
  EXPECT_FALSE(rdb->ImportKml(Path("missing.kml")));
  EXPECT_NE(rdb->LastError().find("missing.kml"), std::string::npos) << rdb->LastError();
  EXPECT_FALSE(std::filesystem::exists(rdb->DatabasePath()));
  EXPECT_FALSE(std::filesystem::exists(rdb->WorkShapePath()))
      << "no coordinates, no work shapefile";
}

}  // namespace
}  // namespace altimar::testing
