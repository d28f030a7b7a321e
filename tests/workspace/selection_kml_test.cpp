/*
 * Checks the KML text built for selected features and comparisons, both as exact text against
 * goldens and as read back by the globe's KML loader. It then checks how WriteDocument replaces a
 * file or throws. Finally it covers SelectionDocuments, which writes its documents into a folder,
 * asks a globe on a virtual clock to open them and moves that globe's camera. The fixture tests go
 * from writing a document to what the globe shows and where its camera ends up.
 */
#include "workspace/selection_kml.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/earth/globe.h"
#include "platform/earth/kml_places.h"
#include "platform/earth/procedural_terrain.h"
#include "test_folder.h"

namespace altimar::testing {
namespace {

namespace fs = std::filesystem;
using workspace::FeatureInput;
using workspace::FeatureKmlText;
using workspace::FeatureStyle;

// The documents' lines end with CR LF; goldens are typed with "\n" alone.
std::string Crlf(std::string_view text) {
  // A CR is inserted before every LF, so goldens typed with "\n" match documents whose lines end
  // in CR LF. Text that already has CR LF would gain a second CR.
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Builds the style from default settings; showBBox decides whether the bounding box is drawn.
FeatureStyle DefaultStyle(bool showBBox) {
  ui::StyleSettings settings;
  settings.SetStyleDefaults();  // highlight cyan, box blue, width 0.1
  return FeatureStyle::From(settings, showBBox);
}

// Two corner tuples, south-west then north-east, from which the box's outline is built.
constexpr const char* kBox = "10.5,46.25,0 11.75,47.5,0";

// The head every feature document starts with. The IconStyle colour is the colour text passed in,
// ffffff00 in every test here.
constexpr const char* kFeatureHead = R"(<?xml version="1.0" encoding="UTF-8"?>
<kml xmlns="http://earth.google.com/kml/2.1">
<Document>
  <name>Quarlin - Selection of Features</name>
  <open>0</open>
  <flyToView>0</flyToView>
  <description>Digitalizing from Arc to GE</description>
    <Style id="FEATURES">
      <IconStyle>
        <color>ffffff00</color>
        <scale>1.5</scale>
        <Icon>
          <href>root://icons/palette-4.png</href>
          <x>32</x><y>128</y><w>32</w><h>32</h>
        </Icon>
      </IconStyle>
      <LabelStyle>
        <color>00FFFFFF</color>
      </LabelStyle>
      <LineStyle>
         <color>ffFFFF00</color>
         <width>4</width>
      </LineStyle>
    </Style>
)";

constexpr const char* kTail = R"(  </Placemark>
  </Folder>
</Document>
</kml>
)";

// The box is written as four separate edges, each corner repeated, going from the south-west
// corner east, north, west and back. The feature's coordinates are followed by a line break before
// the closing tag.
TEST(FeatureDocument, LineWithItsBoxIsTheWholeDocument) {
  const std::string golden = kFeatureHead + std::string(R"(    <Style id="BBox">
      <LineStyle>
        <color>ffFF0000</color>
        <width>0.1</width>
      </LineStyle>
    </Style>
  <Folder>
  <Placemark>
    <styleUrl>#BBox</styleUrl>
    <LineString>
    <extrude>1</extrude>
    <tessellate>0</tessellate>
    <altitudeMode>relativeToGround</altitudeMode>
    <coordinates>10.5,46.25,0 11.75,46.25,0 11.75,46.25,0 11.75,47.5,0 11.75,47.5,0 10.5,47.5,0 10.5,47.5,0 10.5,46.25,0 </coordinates>
    </LineString>
  </Placemark>
  <Placemark>
    <styleUrl>#FEATURES</styleUrl>
    <LineString>
    <extrude>1</extrude>
    <tessellate>0</tessellate>
    <altitudeMode>relativeToGround</altitudeMode>
    <coordinates>10.6,46.3,0 11.7,47.4,0
    </coordinates>
    </LineString>
)") + kTail;
  const std::string text =
      FeatureKmlText({"10.6,46.3,0 11.7,47.4,0", "PolyLine", "ffffff00", kBox}, DefaultStyle(true));
  EXPECT_EQ(text, Crlf(golden));
}

// The one placemark of a document read as the globe reads it.
std::shared_ptr<earth::Feature> Placemark(const std::string& kml) {
  // Takes the root's last child, the Folder, and that folder's last placemark, which is the
  // feature whether or not a box comes first.
  const auto doc = earth::LoadKmlText(kml);
  EXPECT_TRUE(doc.root) << doc.error;
  if (!doc.root || doc.root->children().empty()) return nullptr;
  const auto& placemarks = doc.root->children().back()->children();
  return placemarks.empty() ? nullptr : placemarks.back();
}

// Without the box the document must not mention BBox at all. The loader must still find one
// placemark of the right kind with the expected first longitude.
TEST(FeatureDocument, PointAndPolygonWithoutTheBox) {
  const std::string ring = "10,46,0 10,47,0 11,47,0 11,46,0 10,46,0";
  for (const auto& [coords, type, kind, west] :
       {std::tuple{std::string("11.4,47.3,0"), "Point", earth::GeometryKind::Point, 11.4},
        {ring, "Polygon", earth::GeometryKind::Polygon, 10.0}}) {
    const std::string text = FeatureKmlText({coords, type, "ffffff00", kBox}, DefaultStyle(false));
    EXPECT_EQ(text.find("BBox"), std::string::npos)
        << "without Display BBox the box text draws nothing";
    const auto placemark = Placemark(text);
    ASSERT_TRUE(placemark) << type;
    ASSERT_EQ(placemark->geometryCount(), 1u) << type;
    EXPECT_EQ(placemark->geometry(0).kind(), kind) << type;
    EXPECT_NEAR(placemark->geometry(0).coords()[0].lon, west, 1e-9) << type;
  }
}

// The Z and M variants give the same text as their plain type. Any other type name, including
// lower-case "polygon" and "PolygonZM", gives only the style and an empty placemark, so type
// matching here is case-sensitive.
TEST(FeatureDocument, ZAndMTypesDrawLikeTheirPlainTypesAndOthersDrawOnlyTheStyle) {
  const FeatureStyle style = DefaultStyle(false);
  const std::string coords = "10,46,5 10,47,5 11,47,5 10,46,5";
  for (const std::string base : {"Point", "PolyLine", "Polygon"}) {
    const std::string plain = FeatureKmlText({coords, base, "ffffff00", ""}, style);
    EXPECT_EQ(FeatureKmlText({coords, base + "Z", "ffffff00", ""}, style), plain);
    EXPECT_EQ(FeatureKmlText({coords, base + "M", "ffffff00", ""}, style), plain);
  }
  const std::string styleOnly = std::string(kFeatureHead) + R"(  <Folder>
  <Placemark>
    <styleUrl>#FEATURES</styleUrl>
)" + kTail;
  for (const char* other : {"MultiPoint", "Null", "", "polygon", "PolygonZM", "MultiPatch"})
    EXPECT_EQ(FeatureKmlText({coords, other, "ffffff00", ""}, style), Crlf(styleOnly)) << other;
}

// DrawnAtFocus holds only for a point type with empty coordinates. Such a point is then written
// invisible at the focus passed in, here (-0.00001, 47.125).
TEST(FeatureDocument, PointWithoutCoordinatesIsInvisibleAtTheFocus) {
  EXPECT_TRUE(workspace::DrawnAtFocus({"", "PointZ"}));
  EXPECT_FALSE(workspace::DrawnAtFocus({"1,2,0", "Point"}));
  EXPECT_FALSE(workspace::DrawnAtFocus({"", "Polygon"}));
  const std::string text =
      FeatureKmlText({"", "Point", "ffffff00", ""}, DefaultStyle(false), {-0.00001, 47.125});
  EXPECT_NE(text.find(Crlf(R"(    <styleUrl>#FEATURES</styleUrl>
    <visibility>0</visibility>
    <Point>
)")),
            std::string::npos);
  EXPECT_NE(text.find("<coordinates>-0.00001,47.125\r\n"), std::string::npos)
      << "decimal numbers with '.', never an exponent";
}

// A box needs two complete tuples. With fewer, the BBox style is still written but no placemark
// refers to it. Tuples after the second are ignored, numbers are copied as typed ("10.50", "4e1")
// and every z becomes 0.
TEST(FeatureDocument, TheBoxNeedsTwoTuplesAndKeepsItsTexts) {
  const FeatureStyle style = DefaultStyle(true);
  for (const char* shortBox : {"", "10,46,0", "10,46,0 11", "  10,46,0  "}) {
    const std::string text = FeatureKmlText({"1,2,0", "Point", "ffffff00", shortBox}, style);
    EXPECT_NE(text.find(R"(<Style id="BBox">)"), std::string::npos) << shortBox;
    EXPECT_EQ(text.find("#BBox"), std::string::npos) << shortBox;
  }
  const std::string text =
      FeatureKmlText({"1,2,0", "Point", "ffffff00", " 10.50,-3,9  12,4e1,0 99,99,0"}, style);
  EXPECT_NE(text.find("<coordinates>10.50,-3,0 12,-3,0 12,-3,0 12,4e1,0 12,4e1,0 10.50,4e1,0 "
                      "10.50,4e1,0 10.50,-3,0 </coordinates>\r\n"),
            std::string::npos);
}

// Parts as the shapefile library writes them: a line feed between parts;
// outer rings clockwise, holes counter-clockwise.
constexpr const char* kOuter = "0,0,0 0,10,0 10,10,0 10,0,0 0,0,0";
constexpr const char* kHole = "2,2,0 4,2,0 4,4,0 2,4,0 2,2,0";
constexpr const char* kSecondOuter = "20,0,0 20,5,0 25,5,0 25,0,0 20,0,0";

// Loads the text into the globe's temporary places and returns the last placemark of the folder in
// the newest document.
std::shared_ptr<earth::Feature> LoadedPlacemark(earth::Globe& globe, const std::string& kml) {
  globe.LoadKmlData(kml);
  const auto& doc = globe.temporaryPlaces()->children().back();
  return doc->children().front()->children().back();  // Folder, its last placemark
}

// Line feeds separate parts. Two polyline parts become two line geometries. A hole goes to the
// outer ring that contains it, even when another outer ring comes between them in the text.
TEST(FeatureDocument, EveryPartOfAMultiPartShapeIsDrawn) {
  win::Desktop desktop(win::Clock::Kind::Virtual);
  auto globe = earth::Globe::Start(desktop, std::make_shared<earth::ProceduralTerrain>());
  const FeatureStyle style = DefaultStyle(false);

  const std::string lines = FeatureKmlText({"0,0,0 1,1,0\n2,2,0 3,3,0 4,4,0", "PolyLine"}, style);
  auto placemark = LoadedPlacemark(*globe, lines);
  ASSERT_EQ(placemark->geometryCount(), 2u);
  EXPECT_EQ(placemark->geometry(1).coords().size(), 3u);

  const std::string holed = FeatureKmlText({std::string(kOuter) + "\n" + kHole, "PolygonZ"}, style);
  // One outer ring with a hole stays a single Polygon with an inner boundary instead of becoming a
  // MultiGeometry.
  EXPECT_EQ(holed.find("MultiGeometry"), std::string::npos) << "one polygon with its hole";
  EXPECT_NE(holed.find(Crlf(std::string("    </outerBoundaryIs>\n    <innerBoundaryIs>\n"
                                        "    <LinearRing>\n    <coordinates>") +
                            kHole + "\n")),
            std::string::npos);
  placemark = LoadedPlacemark(*globe, holed);
  ASSERT_EQ(placemark->geometryCount(), 1u);
  EXPECT_EQ(placemark->geometry(0).holeCount(), 1u);

  placemark = LoadedPlacemark(
      *globe,
      FeatureKmlText({std::string(kOuter) + "\n" + kSecondOuter + "\n" + kHole, "Polygon"}, style));
  ASSERT_EQ(placemark->geometryCount(), 2u) << "two outer rings, two polygons";
  EXPECT_EQ(placemark->geometry(0).holeCount(), 1u) << "the hole lies in the first";
  EXPECT_EQ(placemark->geometry(1).holeCount(), 0u);
  EXPECT_EQ(placemark->geometry(1).coords()[2].lon, 25);

  // With a single part, the text is copied as given, so its trailing line feed comes before the
  // line's CR LF.
  const std::string single = FeatureKmlText({std::string(kOuter) + "\n", "Polygon"}, style);
  EXPECT_NE(single.find(std::string("<coordinates>") + kOuter + "\n\r\n"), std::string::npos)
      << "a text of one part is written as given";
}

// The line of the first area's ring, then each area given filled in its
// own colour; only the third is filled in.
TEST(ComparisonDocument, LineOfTheFirstThenTheAreasGiven) {
  const std::string t1 = "10,46,0 11,46,0 11,47,0 10,47,0 10,46,0";
  const std::string t3 = "10.2,46.2,0 10.8,46.2,0 10.8,46.8,0 10.2,46.2,0";
  // The second area text is empty, so no placemark is written for it and three remain: the line of
  // t1, the area of t1 and the area of t3.
  const auto doc = earth::LoadKmlText(workspace::ComparisonKmlText(t1, "", t3));
  ASSERT_TRUE(doc.root) << doc.error;
  EXPECT_EQ(doc.root->get_Name(), "Comparision of Rect");
  const auto& placemarks = doc.root->children().front()->children();
  ASSERT_EQ(placemarks.size(), 3u);
  const struct {
    earth::GeometryKind kind;
    std::uint32_t line, fill;
    bool filled;
  } expected[] = {{earth::GeometryKind::LineString, 0xff00ffff, 0x8f00ffff, false},
                  {earth::GeometryKind::Polygon, 0xff00ffff, 0x8f00ffff, false},
                  {earth::GeometryKind::Polygon, 0xffffff00, 0x8fffff00, true}};
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    ASSERT_EQ(placemarks[k]->geometryCount(), 1u);
    EXPECT_EQ(placemarks[k]->geometry(0).kind(), expected[k].kind);
    const earth::KmlStyle style = placemarks[k]->ResolveStyle();
    EXPECT_EQ(style.lineColor, expected[k].line);
    EXPECT_EQ(style.polyColor, expected[k].fill);
    EXPECT_EQ(style.fill, expected[k].filled);
    // Every placemark is drawn with line width 3.
    EXPECT_DOUBLE_EQ(style.lineWidth, 3);
  }

  // With only the second text, the line placemark is still written, with empty coordinates. Only
  // the second area's polygon is drawn.
  const std::string two = workspace::ComparisonKmlText("", t3, "");
  EXPECT_NE(two.find("<coordinates></coordinates>"), std::string::npos)
      << "the line is always there";
  EXPECT_EQ(two.find("#BBox1</styleUrl>\r\n    <Polygon>"), std::string::npos);
  EXPECT_NE(two.find("#BBox2</styleUrl>\r\n    <Polygon>"), std::string::npos);
  EXPECT_EQ(two.find("#BBox3"), std::string::npos);
}

// WriteDocument replaces the whole file, so a shorter second text leaves nothing of the first. A
// failure throws DocumentWriteError with the path in its message.
TEST(WritingDocuments, ReplacesWholeOrReportsThePath) {
  const fs::path dir = FreshTestFolder("altimar_selection_write");
  const fs::path path = dir / "doc.kml";
  workspace::WriteDocument(path, "a much longer first document\r\n");
  workspace::WriteDocument(path, "second\r\n");
  EXPECT_EQ(ReadFileBytes(path), "second\r\n");

  const fs::path missing = dir / "no such folder" / "doc.kml";
  try {
    // A folder that does not exist makes the write throw instead of being created.
    workspace::WriteComparisonKml(missing, "1,2,0", "", "");
    ADD_FAILURE() << "a folder that does not exist cannot take a document";
  } catch (const workspace::DocumentWriteError& e) {
    EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos) << e.what();
  }
  // A directory standing where the file should go makes the write fail, and the directory must
  // still be there afterwards.
  fs::create_directory(dir / "folder.kml");
  EXPECT_THROW(workspace::WriteDocument(dir / "folder.kml", "x"), workspace::DocumentWriteError);
  EXPECT_TRUE(fs::is_directory(dir / "folder.kml"));
  // The folder then holds only doc.kml and the folder.kml directory.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2)
      << "no temporary file is left behind";
  fs::remove_all(dir);
}

// A globe on procedural terrain with SelectionDocuments writing into a fresh folder. The first
// callback lets a test switch the box on, and the second counts its own calls in menusAllowed.
class ShowingInTheGlobe : public ::testing::Test {
 protected:
  ShowingInTheGlobe() {
    style.SetStyleDefaults();
    globe = earth::Globe::Start(desktop, std::make_shared<earth::ProceduralTerrain>());
    desktop.Sleep(earth::Globe::kStartUpMs);
  }
  ~ShowingInTheGlobe() override { fs::remove_all(dir); }
  // Changes only the tilt of the current camera and sets the camera back with 5.0 as the second
  // argument.
  void Tilt(double tilt) {
    auto camera = globe->GetCamera(0);
    camera->put_Tilt(tilt);
    globe->SetCamera(*camera, 5.0);
  }
  // The placemarks of the document opened from `path`.
  std::vector<std::shared_ptr<earth::Feature>> Placemarks(const fs::path& path) {
    // Finds the document opened from the path and returns the children of its first child, the
    // placemarks of its folder.
    for (const auto& doc : globe->temporaryPlaces()->children())
      if (doc->source() == path.string()) return doc->children().front()->children();
    ADD_FAILURE() << path << " is not open";
    return {};
  }

  win::Desktop desktop{win::Clock::Kind::Virtual};
  fs::path dir = FreshTestFolder("altimar_selection");
  ui::StyleSettings style;
  bool showBox = false;
  int menusAllowed = 0;
  std::shared_ptr<earth::Globe> globe;
  host::ApplicationGE objGE{desktop};
  // Declared after objGE, dir and style, which it takes, so they are built first.
  workspace::SelectionDocuments docs{objGE, dir, style, [this] { return showBox; },
                                     [this] { ++menusAllowed; }};
};

// Flying to a feature sets the given autopilot speed and writes the box and point placemarks.
// After 30 virtual seconds the camera rests over the point looking straight down with a range
// below 40000, even though it was tilted 30 degrees.
TEST_F(ShowingInTheGlobe, FlyingToAFeatureDrawsItsBoxAndTheGlobeFliesOntoIt) {
  Tilt(30);
  showBox = true;
  docs.FlyToSelectedKml("11.4,47.3,0", "PointZ", 2.5, "11.3,47.2,0 11.5,47.4,0");
  EXPECT_EQ(globe->get_AutoPilotSpeed(), 2.5);
  const auto placemarks = Placemarks(docs.SelectedPath());
  ASSERT_EQ(placemarks.size(), 2u);
  EXPECT_EQ(placemarks[1]->geometry(0).kind(), earth::GeometryKind::Point);
  desktop.Sleep(30000);
  EXPECT_FALSE(globe->flying());
  EXPECT_NEAR(globe->camera().focusLongitude, 11.4, 1e-6);
  EXPECT_NEAR(globe->camera().focusLatitude, 47.3, 1e-6);
  EXPECT_EQ(globe->camera().tilt, 0) << "straight down over the box";
  EXPECT_LT(globe->camera().range, 40000);
}

// Showing a deleted feature first rewrites and opens the selected document as one invisible point
// at the current focus. It then opens the deleted document with line colour ff7f7f7f. The second
// callback runs once, and after 60 virtual seconds the tilt of 30 is restored.
TEST_F(ShowingInTheGlobe, DeletedFeatureClearsTheSelectionAndKeepsTheView) {
  docs.ShowSelectedKml("11.4,47.3,0", "Point");
  Tilt(30);
  const earth::CameraState before = globe->camera();
  docs.ShowDeletedKml("11.4,47.3,0 11.5,47.4,0", "PolyLineM");
  const auto& opened = globe->openRequests();
  ASSERT_GE(opened.size(), 2u);
  EXPECT_EQ(opened[opened.size() - 2], docs.SelectedPath().string());
  EXPECT_EQ(opened.back(), docs.DeletedPath().string());

  const auto cleared = Placemarks(docs.SelectedPath());
  ASSERT_EQ(cleared.size(), 1u);
  EXPECT_EQ(cleared[0]->get_Visibility(), 0);
  EXPECT_NEAR(cleared[0]->geometry(0).coords()[0].lon, before.focusLongitude, 1e-6);
  EXPECT_NEAR(cleared[0]->geometry(0).coords()[0].lat, before.focusLatitude, 1e-6);

  const auto deleted = Placemarks(docs.DeletedPath());
  ASSERT_EQ(deleted.size(), 1u);
  EXPECT_EQ(deleted[0]->ResolveStyle().lineColor, 0xff7f7f7fu);
  EXPECT_EQ(menusAllowed, 1);
  desktop.Sleep(60000);
  EXPECT_EQ(globe->camera().tilt, 30) << "the view comes back as it was";
}

// The comparison is written at the selected document's path, so the number of open documents stays
// the same. After 60 virtual seconds the camera looks straight down.
TEST_F(ShowingInTheGlobe, ComparisonOpensInThePlaceOfTheSelection) {
  docs.ShowSelectedKml("11.4,47.3,0", "Point");
  const std::size_t opened = globe->temporaryPlaces()->children().size();
  Tilt(45);
  docs.ShowComparison("11,47,0 12,47,0", "", "11.2,47.2,0 11.8,47.2,0 11.8,47.8,0 11.2,47.2,0");
  EXPECT_EQ(globe->openRequests().back(), docs.SelectedPath().string());
  EXPECT_EQ(globe->temporaryPlaces()->children().size(), opened);
  EXPECT_EQ(Placemarks(docs.SelectedPath()).size(), 3u) << "the line, the first and third areas";
  desktop.Sleep(60000);
  EXPECT_EQ(globe->camera().tilt, 0);
}

// ClearDocuments blanks both documents to placemarks with no geometry. After the globe quits, a
// new SelectionDocuments on the same folder throws AutomationError when showing. Its
// ClearDocuments still rewrites both files without coordinates.
TEST_F(ShowingInTheGlobe, UnloadBlanksBothDocumentsEvenWithTheGlobeGone) {
  docs.ShowDeletedKml("11.4,47.3,0", "Point");
  docs.ClearDocuments();
  EXPECT_EQ(Placemarks(docs.SelectedPath())[0]->geometryCount(), 0u);
  EXPECT_EQ(Placemarks(docs.DeletedPath())[0]->geometryCount(), 0u);

  docs.ShowDeletedKml("11.4,47.3,0", "Point");
  globe->Quit();
  host::ApplicationGE late(desktop);
  workspace::SelectionDocuments after(late, dir, style, {});
  EXPECT_THROW(after.ShowSelectedKml("11.4,47.3,0", "Point"), automation::AutomationError);
  after.ClearDocuments();
  EXPECT_EQ(ReadFileBytes(after.DeletedPath()).find("<coordinates>"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(after.SelectedPath()).find("<coordinates>"), std::string::npos);
}

}  // namespace
}  // namespace altimar::testing
