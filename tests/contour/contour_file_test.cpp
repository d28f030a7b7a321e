/*
 * Tests that Contour writes its contour lines as a KML document and asks a globe to open it. The
 * fixture silences message boxes, makes a fresh test folder, and fills the Contour's grid 30 by 30
 * from an analytic cone over 11.3 to 11.5 E and 47.2 to 47.4 N. StartGlobe runs a globe over a
 * flat plane so that it can take open requests. Each test calls MakeContourFile, then checks the
 * bytes on disk, the result's flags and counts, and what the globe holds or was asked to open. The
 * cases include labels, failed writes, refused level counts and a missing globe.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "contour/contour.h"
#include "contour/grid_fill.h"
#include "contour/test_support.h"
#include "contour/text_file.h"
#include "platform/earth/analytic_terrain.h"
#include "platform/earth/globe.h"
#include "platform/earth/kml_places.h"
#include "test_folder.h"

namespace altimar::testing {
namespace {

namespace fs = std::filesystem;

class ContourFileTest : public ::testing::Test {
 protected:
  ContourFileTest() {
    // Message boxes are silenced but still logged, and the write-failure test reads that log.
    desktop.SetQuietMessageBoxes(true);
    dir = FreshTestFolder("altimar_contour");
    path = (dir / "contour.kml").string();
    c.SetStartupDefaults();
    c.SetDialogDefaults();
    // A cone: rings of contours around 11.4 E 47.3 N.
    auto cone = earth::AnalyticTerrain::Cone(11.4, 47.3, 2000, 10000, 0);
    contour::FillGrid(c, {11.3, 47.2, 11.5, 47.4}, 30, 30,
                      [&](double lon, double lat) { return cone.HeightAt(lon, lat); });
  }
  // The whole test folder, with anything a test created in it, is removed after each test.
  ~ContourFileTest() override { fs::remove_all(dir); }

  std::shared_ptr<earth::Globe> StartGlobe() {
    // The globe's own terrain is a flat plane, separate from the cone the contours are taken from.
    return earth::Globe::Start(desktop, std::make_shared<earth::AnalyticTerrain>(
                                            earth::AnalyticTerrain::Plane(100, 0, 0)));
  }

  // On a virtual clock, time moves only through the clock, which the camera test checks with an
  // exact 10 ms.
  win::Desktop desktop{win::Clock::Kind::Virtual};
  ScriptedRandom random{EveryThird};
  contour::Contour c{desktop, random};
  fs::path dir;
  std::string path;
};

TEST_F(ContourFileTest, TheDocumentIsWrittenWholeAndTheGlobeOpensIt) {
  auto globe = StartGlobe();
  c.LabelContours = true;
  const auto r = c.MakeContourFile(path);
  ASSERT_TRUE(r.written && r.opened);
  const std::string doc = ReadFileBytes(path);
  EXPECT_EQ(doc.size(), r.bytes);
  // The tail is 29 bytes (9 + 1 + 11 + 6 + 2), so finding it exactly 29 bytes before the end shows
  // the document ends with it.
  EXPECT_EQ(doc.rfind("</Folder> </Document></kml>\r\n"), doc.size() - 29);
  EXPECT_NE(doc.find("<Folder><name>P</name><Placemark><name>"), std::string::npos);
  for (unsigned char ch : doc) ASSERT_LT(ch, 128) << "single-byte ASCII only";

  // There must be exactly one open request, and it must be for the written path.
  ASSERT_EQ(globe->openRequests(), std::vector<std::string>{path});
  EXPECT_GT(r.labels, 0u);
}

TEST_F(ContourFileTest, TheGlobeKeepsEverySegmentStyleAndLabelReadWholeOrInParts) {
  auto globe = StartGlobe();
  c.LabelContours = true;
  c.LowColor = 0x0000FF;
  c.HighColor = 0xFF0000;
  c.LevelMode = contour::kLevelsByInterval;
  c.LevelInterval = 25;
  // A 200 by 200 grid with a 25 m interval over the cone gives enough levels for the check of at
  // least 50 below.
  contour::FillGrid(c, {11.3, 47.2, 11.5, 47.4}, 200, 200, [](double lon, double lat) {
    return earth::AnalyticTerrain::Cone(11.4, 47.3, 2000, 10000, 0).HeightAt(lon, lat);
  });
  const auto r = c.MakeContourFile(path);
  ASSERT_TRUE(r.opened);
  const auto opened =
      std::static_pointer_cast<earth::Feature>(globe->GetTemporaryPlaces()->GetChildren()->Item(1));
  // The file is read again in pieces, and more than one piece must result, so the loop compares
  // the globe's copy with a read done in parts.
  const auto inParts = earth::LoadKmlFile(path, {3, 4096});
  ASSERT_TRUE(inParts.root) << inParts.error;
  EXPECT_GT(inParts.root->document()->pieces.size(), 1u);
  for (const auto& doc : {opened, inParts.root}) {
    std::uint64_t segments = 0, labels = 0, levels = 0;
    std::set<std::uint32_t> colours;
    for (const auto& level : doc->children()) {
      // The folder named P holds the labels, each with a single point; every other child is a
      // level.
      if (level->get_Name() == "P") {
        for (const auto& label : level->children()) {
          ASSERT_EQ(label->geometryCount(), 1u);
          labels += label->geometry(0).kind() == earth::GeometryKind::Point;
        }
        continue;
      }
      ++levels;
      // Collecting each level's resolved line colour in a set shows whether any two levels share a
      // colour.
      colours.insert(level->ResolveStyle().lineColor);
      for (std::size_t k = 0; k < level->geometryCount(); ++k) {
        const earth::GeometryView g = level->geometry(k);
        ASSERT_EQ(g.kind(), earth::GeometryKind::LineString);
        // Each segment is a two-point line string, so counting line strings must give r.segments.
        ASSERT_EQ(g.coords().size(), 2u);
        segments += 1;
      }
    }
    EXPECT_EQ(segments, r.segments);
    EXPECT_EQ(labels, r.labels);
    EXPECT_GE(levels, 50u);
    EXPECT_EQ(colours.size(), levels) << "a colour of its own for each level";
  }
}

TEST_F(ContourFileTest, LabelsStayOutWhenSwitchedOffAndTheFolderStaysWhenThereAreNoLevels) {
  auto globe = StartGlobe();
  ASSERT_TRUE(c.MakeContourFile(path).opened);
  std::string doc = ReadFileBytes(path);
  // Labels are off by default, so there is neither a folder nor a label point.
  EXPECT_EQ(doc.find("<Folder>"), std::string::npos);
  EXPECT_EQ(doc.find("#Contours</styleUrl><Point>"), std::string::npos);

  c.LabelContours = true;
  c.NumLevels = 0;
  ASSERT_TRUE(c.MakeContourFile(path).opened);
  doc = ReadFileBytes(path);
  // With labels on and no levels, an empty P folder still follows the styles and closes the
  // document.
  EXPECT_NE(doc.find("       </Style>\r\n<Folder><name>P</name></Folder> </Document></kml>\r\n"),
            std::string::npos);
}

TEST_F(ContourFileTest, ARunReplacesTheFileAndLeavesNothingElseBehind) {
  auto globe = StartGlobe();
  ASSERT_TRUE(c.MakeContourFile(path).opened);
  const std::string first = ReadFileBytes(path);
  c.LevelMode = contour::kLevelsFromList;
  c.LevelList = "1000";
  ASSERT_TRUE(c.MakeContourFile(path).opened);
  const std::string second = ReadFileBytes(path);
  // The 20 bytes are a space, </Document>, </kml> and CRLF, so the shorter second run still
  // replaced the file whole.
  EXPECT_EQ(second.substr(second.size() - 20), " </Document></kml>\r\n");
  // Only the kml file is left in the folder; writing leaves no other file beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  EXPECT_EQ(globe->GetTemporaryPlaces()->GetChildren()->get_Count(), 1)
      << "opening the same path again replaces the place";
}

TEST_F(ContourFileTest, AFileThatCannotBeWrittenIsReportedAndNeverOpened) {
  auto globe = StartGlobe();
  // The parent folder does not exist, so the write fails, a single message box reports it, and the
  // globe is never asked.
  const auto r = c.MakeContourFile((dir / "missing" / "contour.kml").string());
  EXPECT_FALSE(r.written);
  ASSERT_EQ(desktop.MessageBoxLog().size(), 1u);
  EXPECT_NE(desktop.MessageBoxLog()[0].text.find("could not be written"), std::string::npos);
  EXPECT_TRUE(globe->openRequests().empty());

  // The target is a folder: the write fails and the folder is left as it was.
  fs::create_directories(dir / "busy" / "contour.kml");
  EXPECT_FALSE(c.MakeContourFile((dir / "busy" / "contour.kml").string()).written);
  EXPECT_TRUE(fs::is_directory(dir / "busy" / "contour.kml"));
  // The busy folder still holds only that folder, with nothing written beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "busy"), fs::directory_iterator()), 1);
  EXPECT_TRUE(globe->openRequests().empty());
}

TEST_F(ContourFileTest, RefusedLevelsKeepTheEarlierFile) {
  auto globe = StartGlobe();
  ASSERT_TRUE(c.MakeContourFile(path).opened);
  const std::string before = ReadFileBytes(path);
  c.LevelMode = contour::kLevelsByInterval;
  c.LevelInterval = 1;  // 2000 m of relief: more than 1001 levels
  // The run is refused before writing, so the file keeps its bytes and the only open request is
  // the first run's.
  EXPECT_FALSE(c.MakeContourFile(path).written);
  EXPECT_EQ(ReadFileBytes(path), before);
  EXPECT_EQ(globe->openRequests().size(), 1u);
}

TEST_F(ContourFileTest, OpeningPutsTheCameraAndTheAutoPilotSpeedBack) {
  auto globe = StartGlobe();
  auto cam = globe->GetCamera(0);
  cam->put_Tilt(35);
  cam->put_Range(12000);
  // The camera is set with speed 5.0 and the autopilot speed with 0.3; after opening, the tilt,
  // range and speed must all be as set.
  globe->SetCamera(*cam, 5.0);
  globe->put_AutoPilotSpeed(0.3);
  ASSERT_TRUE(c.MakeContourFile(path).opened);
  EXPECT_EQ(globe->camera().tilt, 35);
  EXPECT_EQ(globe->camera().range, 12000);
  EXPECT_EQ(globe->get_AutoPilotSpeed(), 0.3);
  EXPECT_EQ(desktop.clock().NowMs(), 10u) << "the 10 ms wait goes through the clock";
}

TEST_F(ContourFileTest, WithoutARunningGlobeTheRunEndsWithTheGlobesError) {
  // No globe was started, so asking one to open the file throws AutomationError out of
  // MakeContourFile.
  EXPECT_THROW(c.MakeContourFile(path), automation::AutomationError);
  EXPECT_TRUE(fs::exists(path)) << "the file was written before the globe was asked";
}

}  // namespace
}  // namespace altimar::testing
