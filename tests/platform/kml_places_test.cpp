// The globe's KML loading: coordinates read exactly, documents kept flat,
// and big files read in parts giving what one reader gives.
#include "platform/earth/kml_places.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/earth/kml_coordinates.h"
#include "platform/earth/place_dump.h"
#include "test_folder.h"

namespace altimar::testing {
namespace {

namespace fs = std::filesystem;
using earth::GeometryKind;
using earth::StoredPoint;

// ParseCoordinates appends to the vector it is given, so each call starts from an empty one.
std::vector<StoredPoint> Parse(std::string_view text) {
  std::vector<StoredPoint> out;
  earth::ParseCoordinates(text, out);
  return out;
}

TEST(KmlCoordinates, NumbersReadAsTheStandardLibraryReadsThem) {
  // Plain decimals take a fast path; it must give the same doubles.
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> lon(-180, 180), lat(-90, 90);
  for (int k = 0; k < 20000; ++k) {
    const double a = lon(rng), b = lat(rng);
    char text[64];
    // Longitudes get 1 to 17 significant digits with %g, and latitudes 0 to 15 fixed decimals,
    // covering short and full-precision input.
    const int digits = 1 + k % 17;
    const int n = std::snprintf(text, sizeof text, "%.*g,%.*f", digits, a, k % 16, b);
    const auto got = Parse(std::string_view(text, static_cast<std::size_t>(n)));
    ASSERT_EQ(got.size(), 1u) << text;
    double ea = 0, eb = 0;
    const std::string_view s(text);
    // The reference values are read with std::from_chars from the same text, split at the comma.
    std::from_chars(s.data(), s.data() + s.find(','), ea);
    std::from_chars(s.data() + s.find(',') + 1, s.data() + s.size(), eb);
    // Both sides go through StoredPoint::From, so the check is that the parsed doubles round to
    // the same stored integers.
    ASSERT_EQ(got[0].lon, StoredPoint::From(ea, 0, 0).lon) << text;
    ASSERT_EQ(got[0].lat, StoredPoint::From(0, eb, 0).lat) << text;
  }
}

TEST(KmlCoordinates, TuplesThatAreNotTwoOrThreeNumbersInRangeAreSkipped) {
  const auto p = Parse(
      " 11.5,47.25,1523\n\t-0.5,+1e1 1,2,3,4 .5,5. 1,2, abc,1 400,0 0,91 1,2,inf 1,2,nan 3,4");
  ASSERT_EQ(p.size(), 5u);
  // Stored angles are integers in units of 1e-7 degrees: 11.5 becomes 115000000.
  EXPECT_EQ(p[0].lon, 115000000);
  EXPECT_EQ(p[0].lat, 472500000);
  EXPECT_FLOAT_EQ(p[0].alt, 1523);
  EXPECT_EQ(p[1].lon, -5000000);
  // "+1e1" reads as 10 degrees, so a leading plus sign and an exponent are accepted.
  EXPECT_EQ(p[1].lat, 100000000);
  EXPECT_FLOAT_EQ(p[1].alt, 0);
  EXPECT_FLOAT_EQ(p[2].alt, 3) << "what follows the third number is ignored";
  EXPECT_EQ(p[3].lon, 5000000);
  EXPECT_EQ(p[3].lat, 50000000);
  EXPECT_EQ(p[4].lon, 30000000);
  EXPECT_TRUE(Parse("").empty());
  EXPECT_TRUE(Parse("1").empty());
  // A bare sign, a bare dot, and 1e400, which overflows a double, each drop their tuple.
  EXPECT_TRUE(Parse("-,1 .,1 1e400,1").empty());
}

TEST(KmlCoordinates, PointsKeepAbout1cmAndLongitudesWrapIntoTheGlobe) {
  const auto p = Parse("190,0 -190,0 179.99999999,-89.99999999 11.35604982086131,47.3167293522470");
  ASSERT_EQ(p.size(), 4u);
  // 190 wraps to -170 and -190 to 170, stored as -1700000000 and 1700000000.
  EXPECT_EQ(p[0].lon, -1700000000);
  EXPECT_EQ(p[1].lon, 1700000000);
  // 179.99999999 and -89.99999999 round to the nearest 1e-7 degree, giving exactly 180 and -90.
  EXPECT_EQ(p[2].lon, 1800000000);
  EXPECT_EQ(p[2].lat, -900000000);
  // A tolerance of 0.6e-7 is just over half a stored unit, the most rounding to 1e-7 degrees can
  // lose.
  EXPECT_NEAR(p[3].ToGeo().lon, 11.35604982086131, 0.6e-7);
  EXPECT_NEAR(p[3].ToGeo().lat, 47.3167293522470, 0.6e-7);
}

TEST(PlaceGeometry, ATwoPointLineOnTheGroundCostsUnder26Bytes) {
  earth::PlaceGeometry g;
  const std::vector<StoredPoint> line{StoredPoint::From(1, 2, 3), StoredPoint::From(4, 5, 6)};
  // Add must return a non-negative result for each of the 100000 lines.
  for (int k = 0; k < 100000; ++k) ASSERT_GE(g.Add(GeometryKind::LineString, line, {2}), 0);
  // Dividing the total storage by 100000 gives the average cost per two-point line, which must
  // stay under 26 bytes.
  EXPECT_LT(g.bytes() / 100000.0, 26.0);
  // The last line added still reads back both points after all the growth.
  ASSERT_EQ(g[99999].coords().size(), 2u);
  EXPECT_NEAR(g[99999].coords()[1].lat, 5, 1e-9);
}

TEST(PlaceGeometry, AltitudesAreKeptForLiftedGeometryOnly) {
  const auto r = earth::LoadKmlText(
      "<kml><Document>"
      "<Placemark><LineString><coordinates>1,2,300 3,4,400</coordinates></LineString></Placemark>"
      "<Placemark><Point><altitudeMode>absolute</altitudeMode><coordinates>5,6,700</coordinates></"
      "Point></Placemark>"
      "<Placemark><LineString><coordinates>7,8,900</coordinates>"
      "<gx:altitudeMode>relativeToSeaFloor</gx:altitudeMode></LineString></Placemark>"
      "<Placemark><Point><altitudeMode>clampToGround</altitudeMode><coordinates>9,9,99</"
      "coordinates></Point></Placemark>"
      "</Document></kml>");
  ASSERT_TRUE(r.root) << r.error;
  const auto& p = r.root->children();
  ASSERT_EQ(p.size(), 4u);
  // This LineString gives no altitude mode, so the 400 it was written with is stored as 0 while
  // its latitude is still read.
  EXPECT_EQ(p[0]->geometry(0).coords()[1].alt, 0) << "on the ground: its altitudes do not count";
  EXPECT_NEAR(p[0]->geometry(0).coords()[1].lat, 4, 1e-9);
  EXPECT_EQ(p[1]->geometry(0).coords()[0].alt, 700);
  // The gx:altitudeMode comes after the coordinates here, yet the altitude 900 is kept.
  EXPECT_EQ(p[2]->geometry(0).coords()[0].alt, 900) << "the mode may follow the coordinates";
  // clampToGround drops the altitude 99.
  EXPECT_EQ(p[3]->geometry(0).coords()[0].alt, 0);

  // With the Placemark as the root, the lifted geometry is the first one in the document.
  const auto first = earth::LoadKmlText(
      "<kml><Placemark><Point><altitudeMode>absolute</altitudeMode><coordinates>5,6,700</"
      "coordinates>"
      "</Point></Placemark></kml>");
  ASSERT_TRUE(first.root) << first.error;
  EXPECT_EQ(first.root->geometry(0).coords()[0].alt, 700) << "the document's first geometry lifted";
}

// The text dump compares whole trees: equal dumps mean one reader and the parts built the same
// places.
std::string Describe(const earth::Feature& f) {
  return earth::DumpPlaces(f);
}
class KmlPartsTest : public ::testing::Test {
 protected:
  KmlPartsTest() { dir = FreshTestFolder("altimar_kml"); }
  ~KmlPartsTest() override { fs::remove_all(dir); }

  std::string Write(const std::string& text) {
    const std::string path = (dir / "doc.kml").string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Loaded by one reader, and by four from parts of about 2 KB.
  static earth::KmlLoadResult Whole(const std::string& path) {
    return earth::LoadKmlFile(path, {1, 0});
  }
  static earth::KmlLoadResult InParts(const std::string& path) {
    return earth::LoadKmlFile(path, {4, 2048});
  }
  // The count of parts is kept on the root's document; zero means the load failed or there is no
  // document.
  static std::size_t Pieces(const earth::KmlLoadResult& r) {
    return r.root && r.root->document() ? r.root->document()->pieces.size() : 0;
  }

  fs::path dir;
};

// Placemarks of each kind, with a style defined late and the document's
// name given after its placemarks.
std::string Document(int placemarks, const std::string& between = "") {
  std::string s =
      "<?xml version='1.0' encoding='UTF-8'?><kml "
      "xmlns='http://www.opengis.net/kml/2.2'>\n<Document>"
      "<Style id='a'><LineStyle><color>ff0000ff</color><width>2</width></LineStyle></Style>";
  // Odd placemarks use style a and even ones style b; k mod 3 picks a MultiGeometry, a Polygon
  // with an inner ring, or a Point.
  for (int k = 0; k < placemarks; ++k) {
    s += "<Placemark><name>p" + std::to_string(k) + "</name><styleUrl>#" + (k % 2 ? "a" : "b") +
         "</styleUrl>";
    if (k % 3 == 0)
      s += "<MultiGeometry><LineString><coordinates>" + std::to_string(k % 90) +
           ".25,1 2,3,4</coordinates></LineString>"
           "<LineString><coordinates>5,6 7,8</coordinates></LineString></MultiGeometry>";
    else if (k % 3 == 1)
      s += "<Polygon><outerBoundaryIs><LinearRing><coordinates>0,0 1,0 1,1 "
           "0,0</coordinates></LinearRing></outerBoundaryIs>"
           "<innerBoundaryIs><LinearRing><coordinates>0.2,0.2 0.4,0.2 "
           "0.2,0.4</coordinates></LinearRing></innerBoundaryIs></Polygon>";
    else
      s += "<Point><coordinates>-" + std::to_string(k % 180) + ".5,-12.125,7</coordinates></Point>";
    s += "</Placemark>\n";
    // The extra text goes in right after the middle placemark, so it falls inside a later part,
    // not the first one.
    if (k == placemarks / 2) s += between;
  }
  s += "<Style id='b'><PolyStyle><color>8000ff00</color></PolyStyle></Style>"
       "<name>Late name</name><visibility>0</visibility></Document></kml>\n";
  return s;
}

TEST_F(KmlPartsTest, PartsGiveWhatOneReaderGives) {
  const std::string path = Write(Document(400));
  const auto whole = Whole(path), parts = InParts(path);
  ASSERT_TRUE(whole.root && parts.root) << whole.error << parts.error;
  EXPECT_EQ(Pieces(parts), 4u) << "read in four parts";
  EXPECT_EQ(Describe(*parts.root), Describe(*whole.root));
  EXPECT_EQ(parts.root->get_Name(), "Late name");
  // Placemark 398 is even, so it uses style b, which is defined only after all the placemarks; its
  // PolyStyle color is 0x8000ff00.
  EXPECT_EQ(parts.root->children()[398]->ResolveStyle().polyColor, 0x8000ff00u)
      << "a style defined after the placemarks, read by the last part";
}

TEST_F(KmlPartsTest, PartsSplitInsideFoldersJoinToTheRealFolders) {
  std::string doc = Document(300);
  // Both folders open before the first placemark, and the outer one takes a second name only after
  // the inner one closes, so every part starts and ends inside them.
  doc.insert(doc.find("<Placemark>"), "<Folder><name>outer</name><Folder><name>inner</name>");
  doc.insert(doc.find("<Style id='b'>"), "</Folder><name>outer again</name></Folder>");
  const std::string path = Write(doc);
  const auto whole = Whole(path), parts = InParts(path);
  ASSERT_TRUE(whole.root && parts.root) << whole.error << parts.error;
  EXPECT_EQ(Pieces(parts), 4u);
  EXPECT_EQ(Describe(*parts.root), Describe(*whole.root));
  // The parts' partial copies of the folders join the real ones instead of appearing as extra
  // places, leaving the outer folder as the only child.
  ASSERT_EQ(parts.root->children().size(), 1u) << "stand-ins are not places";
  EXPECT_EQ(parts.root->children()[0]->get_Name(), "outer again");
  // All 300 placemarks end up in the single inner folder.
  EXPECT_EQ(parts.root->children()[0]->children()[0]->children().size(), 300u);
}

// Documents whose split points are awkward: empty placemarks, text that looks
// like a start tag, placemarks one level deeper, a placemark inside a style,
// a declared encoding or a doctype (read by one reader). Each must give what
// one reader gives, with the last name and the style of p1 read right.
TEST_F(KmlPartsTest, AwkwardSplitPointsGiveWhatOneReaderGives) {
  std::string empties = Document(300);
  // The search for "p1" also matches p10 to p19 and p100 to p199; inserting the 12-character
  // "<Placemark/>" moves the match to at + 12, so the next search starts at at + 13, past it.
  for (auto at = empties.find("<Placemark><name>p1"); at != std::string::npos;
       at = empties.find("<Placemark><name>p1", at + 13))
    empties.insert(at, "<Placemark/>");
  // Each decoy has a comment and a CDATA section whose text looks like a Placemark start tag, then
  // a real placemark one folder deeper.
  std::string decoys;
  for (int k = 0; k < 60; ++k)
    decoys +=
        "<!-- <Placemark> --><![CDATA[<Placemark >]]><Folder><name>f</name><Placemark>"
        "<name>deep</name><Point><coordinates>1,2</coordinates></Point></Placemark></Folder>";
  std::string inStyle = Document(300);
  // Style a gets an empty Placemark inside it, and the edits below move its closing tag to just
  // before Style b, so style a stays open across all the placemarks.
  inStyle.replace(inStyle.find("<Style id='a'>"), 14, "<Style id='a'><Placemark/>");
  inStyle.replace(inStyle.find("<Style id='b'>"), 14, "</Style><Style id='b'>");
  // 12 is the length of "</LineStyle>" and 8 of "</Style>", so only style a's closing tag is
  // removed.
  inStyle.erase(inStyle.find("</LineStyle></Style>") + 12, 8);
  std::string latin1 = Document(300);
  latin1.replace(latin1.find("UTF-8"), 5, "ISO-8859-1");
  // The declared ISO-8859-1 byte must come back as its two-byte UTF-8 form, which is what the
  // expected name holds.
  latin1.insert(latin1.rfind("</Document>"), "<Placemark><name>M\xfcnchen</name></Placemark>");
  std::string doctype = Document(300);
  // An internal entity in the doctype; the last placemark's name must expand it to the entity's
  // value.
  doctype.insert(doctype.find("<kml"), "<!DOCTYPE kml [<!ENTITY town 'Graz'>]>");
  doctype.insert(doctype.rfind("</Document>"), "<Placemark><name>&town;</name></Placemark>");
  const std::vector<std::pair<std::string, std::string>> cases{
      {empties, "p299"},
      {Document(40, "<Folder>" + decoys + "</Folder>"), "p39"},
      {inStyle, "p299"},
      {latin1, "M\xc3\xbcnchen"},
      {doctype, "Graz"}};
  for (const auto& [text, lastName] : cases) {
    const std::string path = Write(text);
    const auto whole = Whole(path), parts = InParts(path);
    ASSERT_TRUE(whole.root && parts.root) << whole.error << parts.error;
    EXPECT_EQ(Describe(*parts.root), Describe(*whole.root)) << lastName;
    EXPECT_EQ(parts.root->children().back()->get_Name(), lastName);
    // p1 is odd, so it must resolve to style a's line color in each case.
    for (const auto& c : parts.root->children())
      if (c->get_Name() == "p1") {
        EXPECT_EQ(c->ResolveStyle().lineColor, 0xff0000ffu) << lastName;
      }
  }
}

TEST_F(KmlPartsTest, MalformedDocumentsFailWithTheReadersMessageLineAndColumn) {
  struct Case {
    std::string text;
    std::string message;
  };
  std::string late = Document(400);
  late.insert(late.rfind("<Placemark>"), "<Placemark></Folder>");
  std::string unclosed = Document(400);
  // Erasing from the last "</Document>" drops both closing tags, so the input ends with elements
  // still open.
  unclosed.erase(unclosed.rfind("</Document>"));
  std::string entity = Document(400);
  entity.insert(entity.rfind("<Placemark>"), "<Placemark><name>&nope;</name></Placemark>");
  std::string roots;
  for (int k = 0; k < 400; ++k) roots += "<Placemark><name>p</name></Placemark>\n";
  const Case cases[] = {
      {roots, "junk after document element at line 2, column 1"},
      {"<kml>\n<Document><Placemark></Document>", "mismatched tag at line 2, column 24"},
      {late, "mismatched tag at line 401, column 14"},
      {unclosed, "no element found at line"},
      {entity, "undefined entity at line 401, column 18"},
  };
  for (const Case& c : cases) {
    const std::string path = Write(c.text);
    const auto whole = Whole(path), parts = InParts(path);
    EXPECT_FALSE(whole.root);
    EXPECT_FALSE(parts.root);
    EXPECT_NE(whole.error.find(c.message), std::string::npos) << whole.error;
    // Parts must give the very same error text as one reader, position included.
    EXPECT_EQ(parts.error, whole.error);
  }
}

}  // namespace
}  // namespace altimar::testing
