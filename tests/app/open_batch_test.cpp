// `altimar open`: the summary line of an open, and the program's message
// with a non-zero exit when the open fails.
#include "app/open_batch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "test_folder.h"

namespace altimar::testing {
namespace {

namespace fs = std::filesystem;

// Joins the test-data folder with a relative name, adding one slash, so "shp/world.shp" becomes
// ALTIMAR_TESTDATA followed by "/shp/world.shp".
std::string Data(const std::string& name) {
  return std::string(ALTIMAR_TESTDATA) + "/" + name;
}

// Each test gets its own fresh folder, which the destructor removes, and a desktop whose message
// boxes stay quiet.
class OpenBatchTest : public ::testing::Test {
 protected:
  OpenBatchTest() { d.SetQuietMessageBoxes(true); }
  ~OpenBatchTest() override { fs::remove_all(dir); }
  // Each run writes into the fixture's folder and takes the screenshot path as it stands, so a
  // path set by one call stays in force until reset.
  app::OpenBatchResult Run(const std::string& file) {
    app::OpenOptions o;
    o.file = file;
    o.dir = dir.string();
    o.screenshot = shot;
    return app::RunOpenBatch(o, d);
  }
  win::Desktop d{win::Clock::Kind::Virtual};
  fs::path dir = FreshTestFolder("altimar_open_batch");
  std::optional<std::string> shot;
};

TEST_F(OpenBatchTest, TheSummaryNamesTypeRecordsFieldsExportAndDatabase) {
  shot = (dir / "world.png").string();
  const auto r = Run(Data("shp/world.shp"));
  ASSERT_EQ(r.exitCode, 0) << r.error;
  EXPECT_NE(r.summary.find(": Polygon, 177 records, 10 fields, 177 records exported to " +
                           (dir / "world.kml").string() + ", " + (dir / "bexo.mdb").string()),
            std::string::npos)
      << r.summary;
  EXPECT_TRUE(fs::exists(dir / "world.kml"));
  EXPECT_GT(fs::file_size(*shot), 1000u);
  // A non-zero camera range shows the run moved the globe's view.
  EXPECT_NE(r.globe->camera().range, 0);

  // Without this reset, the KML run would also write the world screenshot.
  shot.reset();
  const auto k = Run(Data("kml/kmlsamples.kml"));
  ASSERT_EQ(k.exitCode, 0) << k.error;
  EXPECT_NE(
      k.summary.find(": KML, 20 placemarks, 20 records, 7 fields, " + (dir / "bexo.mdb").string()),
      std::string::npos)
      << k.summary;
}

TEST_F(OpenBatchTest, AFailedOpenExitsWithTheProgramsMessage) {
  std::ofstream(dir / "broken.shp") << "nothing of a shapefile";
  auto r = Run((dir / "broken.shp").string());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.error.find("broken.shp cannot be opened"), std::string::npos) << r.error;
  EXPECT_EQ(r.error.find('\n'), std::string::npos) << "one line";

  r = Run((dir / "missing.shp").string());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.error.find("missing.shp"), std::string::npos) << r.error;
  // A pipe is named as what it is, and never waited on.
  ASSERT_EQ(mkfifo((dir / "pipe.kml").c_str(), 0600), 0);
  r = Run((dir / "pipe.kml").string());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.error.find("pipe.kml: is not a regular file"), std::string::npos) << r.error;

  std::ofstream(dir / "notes.txt") << "x";
  r = Run((dir / "notes.txt").string());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.error.find(".shp, .kml and .gml"), std::string::npos) << r.error;

  // This output path can never be written, so the run must fail before it exports any KML.
  shot = (dir / "no/such/folder/a.png").string();
  r = Run(Data("shp/world.shp"));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_FALSE(fs::exists(dir / "world.kml")) << "a bad output is refused before anything runs";
}

}  // namespace
}  // namespace altimar::testing
