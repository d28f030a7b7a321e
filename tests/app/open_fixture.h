// The workspace docked beside the globe with its open command at hand, for
// scenario tests of opening files.
#pragma once

#include <filesystem>
#include <string>

#include "program_fixture.h"

namespace altimar::testing {

inline std::string Data(const std::string& name) {
  return std::string(ALTIMAR_TESTDATA) + "/" + name;
}

class OpenCommandTest : public ProgramTest {
 protected:
  void Start() {
    StartGlobe({0, 0, 700, 800});
    StartProgram();
    q().Move(700 * 15, 0);
    Click(q().optStart[workspace::kDock]);
  }
  workspace::FrmQuarlin& q() { return program->frmQuarlin; }
  void Click(forms::Control& c) {
    ProgramTest::Click(c);
    d.DoEvents();
  }
  workspace::OpenSource& source() { return program->source; }
  data::AttributeDatabase& rdb() { return program->rdb; }
  // Clicks "Open" and answers the file dialog.
  void Open(const std::string& answer) {
    d.QueueDialogAnswer(answer);
    Click(q().Command6);
  }
  long long Rows() { return rdb().FeatureRs ? rdb().FeatureRs->RecordCount() : -1; }
  // Placemarks with geometry in the document the globe opened from `path`.
  std::size_t DrawnPlacemarks(const std::string& path) {
    for (const auto& doc : globe->temporaryPlaces()->children())
      if (doc->source() == path) return CountDrawn(*doc);
    ADD_FAILURE() << path << " is not open in the globe";
    return 0;
  }
  static std::size_t CountDrawn(const earth::Feature& f) {
    std::size_t n = f.geometryCount() > 0 ? 1 : 0;
    for (const auto& c : f.children()) n += CountDrawn(*c);
    return n;
  }
  // Copies a test shapefile (its .shp, .shx and .dbf) into the program folder.
  std::string CopyShapefile(const std::string& name, const std::string& as, bool withDbf = true) {
    for (const char* ext : {".shp", ".shx", ".dbf"}) {
      if (!withDbf && std::string(ext) == ".dbf") continue;
      std::filesystem::copy_file(Data("shp/" + name + ext), dir / (as + ext),
                                 std::filesystem::copy_options::overwrite_existing);
    }
    return (dir / (as + ".shp")).string();
  }
  // What a failed open must leave as it was.
  struct State {
    std::string base, name, exportPath, txtOpenFile, text1;
    std::int16_t type;
    std::int32_t records;
    int attrCount;
    long long rows;
    int features;
  };
  State Now() {
    std::string coords, attrs, box;
    const int read = program->shapes.SW_ReadFeature(0, 0, coords, attrs, box);
    return {source().OpenFileBase,
            q().OpenFileName,
            q().ExportKmlPath,
            q().txtOpenFile.Text(),
            q().Text1.Text(),
            source().OpenFileType,
            source().RecordCount,
            rdb().AttrCount,
            Rows(),
            read};
  }
  static void ExpectSame(const State& a, const State& b) {
    EXPECT_EQ(a.base, b.base);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.exportPath, b.exportPath);
    EXPECT_EQ(a.txtOpenFile, b.txtOpenFile);
    EXPECT_EQ(a.text1, b.text1);
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.records, b.records);
    EXPECT_EQ(a.attrCount, b.attrCount);
    EXPECT_EQ(a.rows, b.rows);
    EXPECT_EQ(a.features, b.features) << "the library holds the same shapefile";
  }
};

// The temporary files of the program's writers left in a folder.
inline int TemporariesIn(const std::filesystem::path& folder) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    n += e.path().filename().string().find(".altimar-") != std::string::npos;
  return n;
}

}  // namespace altimar::testing
