/*
 * Tests two things: ShiftCoordText, which moves KML coordinate text by fixed offsets, and
 * OperationDocument, which builds a KML document from the logged operations. That document names
 * each logged feature by its FID in log order, stops at the selection count, can add the bounding
 * box of the last feature, and moves deleted features into a file of their own. The fixture
 * creates and opens an attribute database and then builds the document over it, the shapes, the
 * test folder, the style and a callback that reports whether the box is ticked. Each test opens a
 * shapefile and logs FIDs before it asks for text. The globe tests start the globe and wait for
 * its start-up time before they send.
 */
#include "data/operation_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "attribute_fixture.h"
#include "platform/earth/globe.h"
#include "platform/earth/kml_places.h"
#include "platform/earth/procedural_terrain.h"

namespace altimar::testing {
namespace {

namespace fs = std::filesystem;
using data::OperationRequest;
using data::ShiftCoordText;

// The documents' lines end with CR LF; goldens are typed with "\n" alone.
std::string Crlf(std::string_view text) {
  // Puts a CR before every LF. Text that already has CR LF would get a second CR.
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Each tuple moves by the offsets in its first three fields; parts stay
// apart; a tuple that is not numbers, or would move past the largest
// number, is copied as it stands.
TEST(ShiftCoordText, MovesEveryTupleItCanAndCopiesTheRest) {
  // For example, "1,2,3" shifted by {0.5, -1, 10} gives 1.5,1,13. A line break between tuples
  // stays, but CR LF, tabs and runs of spaces become one space, and edge blanks go. Only the first
  // three fields move ("1,2,3,4,x" becomes 2,4,6,4,x), and a two-field tuple moves both fields.
  // Results are printed anew: 0.1+0.2 shows all its digits, 1e-7 is written out as 0.0000001 and
  // 1e2 becomes 100. 1.7e308 doubled would overflow, so that tuple stays as written.
  const struct {
    const char* text;
    data::ShiftOffsets by;
    const char* moved;
  } cases[] = {
      {"1,2,3 4.5,-6,0", {0.5, -1, 10}, "1.5,1,13 5,-7,10"},
      {"1,2,0 3,4,0\n5,6,0 7,8,0", {1, 1, 0}, "2,3,0 4,5,0\n6,7,0 8,9,0"},
      {"1,2,0\r\n3,4,0\r\n", {1, 1, 0}, "2,3,0 4,5,0"},
      {" \t1,2,0\t\t3,4,0  ", {1, 1, 0}, "2,3,0 4,5,0"},
      {"", {1, 1, 1}, ""},
      {"1,2,3,4,x 1,2", {1, 2, 3}, "2,4,6,4,x 2,4"},
      {"0.1,0,-0 0,0.25,1e2", {0.2, 1e-7, 0}, "0.30000000000000004,0.0000001,0 0.2,0.2500001,100"},
      {"1,2,0 a,2,0 3,4,0", {1, 0, 0}, "2,2,0 a,2,0 4,4,0"},
      {"+1,+2,0,x", {1, 1, 1}, "2,3,1,x"},
      {"1.7e308,0,0", {1.7e308, 0, 0}, "1.7e308,0,0"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShiftCoordText(c.text, c.by), c.moved) << c.text;
  // Each bad tuple follows a good one. The good tuple still moves, while the bad one is copied
  // unchanged.
  for (const char* bad :
       {"5,,0", "7", "1,2z,0", "nan,1,0", "1,inf,0", "1e400,0,0", "0x10,1,0", "+-1,2,0", "1 ,2"})
    EXPECT_EQ(ShiftCoordText(std::string("9,9,9 ") + bad, {1, 1, 1}),
              std::string("10,10,10 ") + bad)
        << bad;

  std::string text, expected;
  // 6000 tuples of three values. Every thousandth separator is a line break, which makes six
  // parts. The shift {2, -1, 0} turns i,-i,7 into i+2,-i-1,7.
  for (int i = 0; i < 6000; ++i) {  // 18,000 values
    if (i > 0) text += (i % 1000 == 0) ? "\n" : " ";
    if (i > 0) expected += (i % 1000 == 0) ? "\n" : " ";
    text += std::to_string(i) + "," + std::to_string(-i) + ",7";
    expected += std::to_string(i + 2) + "," + std::to_string(-i - 1) + ",7";
  }
  EXPECT_EQ(ShiftCoordText(text, {2, -1, 0}), expected);
}

class OperationDocumentTest : public AttributeFixture {
 protected:
  // The database is created and opened before the document is built over it. The lambda reads
  // showBox each time it is called, so a test can change the tick between requests.
  void SetUp() override {
    AttributeFixture::SetUp();
    style.SetStyleDefaults();  // box blue, width 0.1
    rdb->CreateDbfDatabase(Path("bexo.mdb"));
    rdb->OpenAttributeDb(Path("bexo.mdb"));
    doc = std::make_unique<data::OperationDocument>(objGE, *rdb, shapes, dir, style,
                                                    [this] { return showBox; });
  }
  // The document is dropped before the base fixture tears down the database and shapes it was
  // built over.
  void TearDown() override {
    doc.reset();
    AttributeFixture::TearDown();
  }
  // Opens a shapefile of tests/data/shp and gives its type name.
  std::string Open(const std::string& name) {
    EXPECT_TRUE(shapes.SW_OpenShpFile(std::string(ALTIMAR_TESTDATA) + "/shp/" + name));
    std::string type, fields;
    int count = 0;
    shapes.SW_GetMetaInfoFromShpDBF(type, count, 0, fields);
    return type;
  }
  void Log(const std::vector<int>& fids) {
    for (int fid : fids) rdb->LogOperation(0, fid, 1);
  }
  // The desktop is given the globe's start-up time before any document is sent.
  void StartGlobe() {
    globe = earth::Globe::Start(desktop, std::make_shared<earth::ProceduralTerrain>());
    desktop.Sleep(earth::Globe::kStartUpMs);
  }
  // The placemarks of the document the globe opened from `path`.
  std::vector<std::shared_ptr<earth::Feature>> Placemarks(const fs::path& path) {
    for (const auto& d : globe->temporaryPlaces()->children())
      if (d->source() == path.string()) return d->children().front()->children();
    ADD_FAILURE() << path << " is not open";
    return {};
  }
  std::string Text(int kind, OperationRequest request) {
    return doc->DocumentText(kind, "ffFFFF00", request);
  }

  ui::StyleSettings style;
  bool showBox = false;
  host::ApplicationGE objGE{desktop};
  std::shared_ptr<earth::Globe> globe;
  std::unique_ptr<data::OperationDocument> doc;
};

// With a selection count of 3, only 4, 99 and 1 are read. 99 is not a feature and gives no
// placemark, so points 4 and 1 remain, and the box belongs to 1, the last point found. The type
// carries NULs as a fixed-size field would hold it.
TEST_F(OperationDocumentTest, SelectedPointsAreNamedByFidAndBoxedAsTheLast) {
  Open("cases/points.shp");
  Log({4, 99, 1, 2});  // 99 is no feature of the file; 2 is past the selection
  showBox = true;
  // The type name as a fixed-size field gives it, cut at its first NUL.
  const std::string type("Point\0\0\0", 8);
  const std::string text = Text(1, {3, type, {}, true});
  std::size_t crlf = 0;
  // When the number of CR LF pairs equals the number of LF characters, there is no bare LF.
  for (auto at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++crlf;
  EXPECT_EQ(crlf, static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')))
      << "every line ends with CR LF";
  const auto loaded = earth::LoadKmlText(text);
  ASSERT_TRUE(loaded.root) << loaded.error;
  const auto& folders = loaded.root->children();
  ASSERT_EQ(folders.size(), 2u) << "the features, then the box";
  const auto& points = folders[0]->children();
  ASSERT_EQ(points.size(), 2u);
  const std::pair<const char*, std::pair<double, double>> expected[] = {{"4", {9, 10}},
                                                                        {"1", {3, 4}}};
  for (std::size_t k = 0; k < 2; ++k) {
    EXPECT_EQ(points[k]->get_Name(), expected[k].first);
    EXPECT_NEAR(points[k]->geometry(0).coords()[0].lon, expected[k].second.first, 1e-9);
    EXPECT_NEAR(points[k]->geometry(0).coords()[0].lat, expected[k].second.second, 1e-9);
    EXPECT_EQ(points[k]->ResolveStyle().iconColor, 0xffFFFF00u);
  }
  const auto& box = folders[1]->children();
  ASSERT_EQ(box.size(), 1u);
  EXPECT_EQ(box[0]->geometry(0).coords().size(), 8u) << "the box of FID 1, a point at 3,4";
  EXPECT_NEAR(box[0]->geometry(0).coords()[7].lon, 3, 1e-9);
  EXPECT_EQ(box[0]->ResolveStyle().lineColor, 0xffFF0000u) << "the style's box colour";
}

TEST_F(OperationDocumentTest, OnlyTheFirstSelCountEntriesInLogOrder) {
  const std::string type = Open("cases/points.shp");
  Log({7, 0, 5, 3, 8, 6});
  // Collects the text between each "    <name>" and the next '<', one name per placemark.
  auto names = [&](std::int64_t selCount) {
    std::string found;
    const std::string text = Text(1, {selCount, type});
    const std::string tag = "    <name>";
    for (std::size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + 1))
      found +=
          text.substr(at + tag.size(), text.find('<', at + tag.size()) - at - tag.size()) + " ";
    return found;
  };
  EXPECT_EQ(names(2), "7 0 ");
  EXPECT_EQ(names(5), "7 0 5 3 8 ");
  EXPECT_EQ(names(50), "7 0 5 3 8 6 ") << "the walk stops at the end of the log";
  EXPECT_EQ(names(-1), "");

  rdb->CloseAttributeDb();
  const std::string closed = Text(1, {3, type});
  // With the database closed, no entry is read and the features folder is left empty.
  EXPECT_NE(closed.find("  <Folder>\r\n  </Folder>\r\n</Document>"), std::string::npos)
      << "without a database the folder is empty";
}

// A box needs both the request's flag and the tick. It is the box of the last feature read, here
// FID 2 with x and y from 2 to 5. Each corner of the ring is written twice, followed by a trailing
// space.
TEST_F(OperationDocumentTest, TheBoxIsThatOfTheLastFeatureWhenAskedAndTicked) {
  const std::string type = Open("cases/polygons.shp");
  Log({1, 2});  // the holed square 0..4, then two squares within 2..5
  const std::string ring =
      "<coordinates>2,2,0 5,2,0 5,2,0 5,5,0 5,5,0 2,5,0 2,5,0 2,2,0 </coordinates>\r\n";
  showBox = true;
  const std::string boxed = Text(1, {2, type, {}, true});
  EXPECT_NE(boxed.find(ring), std::string::npos) << boxed;
  EXPECT_EQ(boxed.find("0,0,0 4,0,0"), std::string::npos);
  EXPECT_EQ(Text(1, {2, type, {}, false}).find("BBox"), std::string::npos) << "not asked";
  showBox = false;
  EXPECT_EQ(Text(1, {2, type, {}, true}).find("BBox"), std::string::npos) << "not ticked";

  showBox = true;
  rdb->ClearOperationLog();
  Log({40, 41});
  // Neither FID 40 nor 41 is in the file, so no feature is read and there is no box.
  EXPECT_EQ(Text(1, {2, type, {}, true}).find("BBox"), std::string::npos) << "nothing read";

  Open("cases/null.shp");
  rdb->ClearOperationLog();
  Log({0, 1});  // a point, then a null shape
  const std::string nullLast = Text(1, {2, "Point", {}, true});
  EXPECT_EQ(nullLast.find("BBox"), std::string::npos) << "the last feature has no box";
  // A null shape keeps its placemark with a name and a style but no geometry.
  EXPECT_NE(nullLast.find(Crlf("    <name>1</name>\n    <styleUrl>#FEATURES</styleUrl>\n"
                               "  </Placemark>\n")),
            std::string::npos)
      << "a null shape is named without geometry";
}

// The deleted kind moves each tuple by {1, -2, 0.5}, so 11,12,0 becomes 12,10,0.5. It writes
// Quarlin_deleted.kml, asks the globe to open it and returns false. Kind 1 returns true and writes
// the selection unmoved.
TEST_F(OperationDocumentTest, DeletedFeaturesAreMovedByTheShiftIntoTheirOwnDocument) {
  StartGlobe();
  const std::string type = Open("cases/polylines.shp");
  Log({1});
  const OperationRequest request{1, type, {1, -2, 0.5}, false};
  EXPECT_FALSE(doc->SendKmlToGE4Operation(data::kDeletedKind, "ff7f7f7f", 1.0, request));
  const fs::path deleted = dir / "Quarlin_deleted.kml";
  EXPECT_EQ(globe->openRequests().back(), deleted.string());
  EXPECT_FALSE(fs::exists(dir / "Quarlin_selected.kml"));
  const std::string text = ReadFileBytes(deleted);
  EXPECT_NE(text.find("<coordinates>12,10,0.5 14,12,0.5\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("<coordinates>16,14,0.5 18,16,0.5 20,18,0.5\r\n"), std::string::npos);
  const auto placemarks = Placemarks(deleted);
  ASSERT_EQ(placemarks.size(), 1u);
  ASSERT_EQ(placemarks[0]->geometryCount(), 2u) << "both parts, moved";
  EXPECT_EQ(placemarks[0]->geometry(1).coords()[2].lon, 20);
  EXPECT_EQ(placemarks[0]->ResolveStyle().lineColor, 0xff7f7f7fu);

  EXPECT_TRUE(doc->SendKmlToGE4Operation(1, "ffFFFF00", 2.5, request));
  EXPECT_EQ(globe->openRequests().back(), (dir / "Quarlin_selected.kml").string());
  EXPECT_NE(ReadFileBytes(dir / "Quarlin_selected.kml").find("<coordinates>11,12,0 13,14,0\r\n"),
            std::string::npos)
      << "a selection is not moved";
}

TEST_F(OperationDocumentTest, EveryPartOfAMultiPartPolygonReachesTheGlobe) {
  StartGlobe();
  const std::string type = Open("world.shp");
  Log({0});  // Fiji: three islands of 5, 9 and 8 points
  doc->SendKmlToGE4Operation(1, "ffFFFF00", 1.0, {1, type});
  const auto placemarks = Placemarks(dir / "Quarlin_selected.kml");
  ASSERT_EQ(placemarks.size(), 1u);
  ASSERT_EQ(placemarks[0]->geometryCount(), 3u);
  std::vector<std::size_t> sizes;
  // The sizes are sorted, so the order of the parts does not matter.
  for (std::size_t k = 0; k < 3; ++k) sizes.push_back(placemarks[0]->geometry(k).coords().size());
  std::sort(sizes.begin(), sizes.end());
  EXPECT_EQ(sizes, (std::vector<std::size_t>{5, 8, 9}));
}

TEST_F(OperationDocumentTest, FailuresReachTheCaller) {
  const std::string type = Open("cases/points.shp");
  Log({1});
  // With no globe running, the call throws and no document file is left.
  EXPECT_THROW(doc->SendKmlToGE4Operation(1, "ffFFFF00", 1.0, {1, type}),
               automation::AutomationError)
      << "no globe runs";
  EXPECT_FALSE(fs::exists(dir / "Quarlin_selected.kml"));

  StartGlobe();
  const fs::path missing = dir / "gone";
  // The folder does not exist, so the write fails with DocumentWriteError, whose message names the
  // full file path. The globe is never asked to open it.
  data::OperationDocument lost(objGE, *rdb, shapes, missing, style, {});
  try {
    lost.SendKmlToGE4Operation(1, "ffFFFF00", 1.0, {1, type});
    ADD_FAILURE() << "a folder that does not exist cannot take the document";
  } catch (const data::DocumentWriteError& e) {
    EXPECT_NE(std::string(e.what()).find((missing / "Quarlin_selected.kml").string()),
              std::string::npos)
        << e.what();
  }
  EXPECT_TRUE(globe->openRequests().empty()) << "nothing to open";
}

}  // namespace
}  // namespace altimar::testing
