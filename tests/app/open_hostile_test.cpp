// The open command in a hostile program folder or on a hostile file, as a
// user meets it: links planted at the program's file names, a KML file
// that would fill the disk, a database that cannot be replaced, a second
// program on the folder, a damaged shapefile. The open either succeeds or
// leaves everything as it was, and says why.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <fstream>

#include "app/output_paths.h"
#include "open_fixture.h"
#include "platform/runtime/folder_lock.h"
#include "platform/runtime/utf8_text.h"
#include "test_folder.h"

namespace altimar::testing {
namespace {

namespace fs = std::filesystem;

// Sets or clears a file's immutable flag; false where the file system or
// the user cannot.
bool SetImmutable(const fs::path& path, bool on) {
  // A read-only descriptor is enough to carry both flag ioctls; O_CLOEXEC keeps it out of any
  // child process the tests start.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  // The current flags are read first so that only the immutable bit changes and every other flag
  // is written back as it was.
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
  // If the read failed, the && skips this write. A file system without these flags, or a user
  // without the right, makes it fail, and the caller then skips its test.
  ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  // The descriptor is closed on both outcomes before the result is returned.
  return ok;
}

using OpenHostileTest = OpenCommandTest;

TEST_F(OpenHostileTest, LinksAtTheProgramsFileNamesAreReplacedNeverFollowed) {
  const fs::path outside = FreshTestFolder("altimar_outside");
  // The file that a followed link would overwrite; its text is checked at the end.
  std::ofstream(outside / "precious") << "keep me";
  // Every output name the program writes points at the same outside file, so writing through any
  // one of these links would change its text.
  for (const char* name : {"ttt.shp", "ttt.shx", "ttt.dbf", "bexo.mdb", "columbus.kml"})
    fs::create_symlink(outside / "precious", dir / name);
  // A dangling link: its target does not exist, so a writer that followed it would create that
  // file outside the folder.
  fs::create_symlink(outside / "made-through-a-link", dir / "ttt.cpg");
  Start();
  Open(Data("kml/kmlsamples.kml"));
  EXPECT_EQ(Rows(), 20) << LastMessage();
  Open(Data("shp/columbus.shp"));
  EXPECT_EQ(Rows(), 49) << LastMessage();
  EXPECT_EQ(d.MessageBoxLog().size(), 0u) << LastMessage();

  // Neither the KML open nor the shapefile open reached the outside file through any link.
  EXPECT_EQ(ReadFileBytes(outside / "precious"), "keep me");
  EXPECT_FALSE(fs::exists(outside / "made-through-a-link"));
  for (const char* name : {"ttt.shp", "ttt.shx", "ttt.dbf", "ttt.cpg", "bexo.mdb", "columbus.kml"})
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / name))) << name;
  // The globe opened the export written at the link's old name, with one drawn placemark for each
  // of the 49 rows.
  EXPECT_EQ(DrawnPlacemarks((dir / "columbus.kml").string()), 49u) << "the globe shows our export";
  fs::remove_all(outside);
}

TEST_F(OpenHostileTest, AKmlFileThatWouldFillTheDiskIsRefusedAndTheOpenSourceStays) {
  Start();
  Open(Data("shp/columbus.shp"));
  ASSERT_EQ(Rows(), 49);
  // The state of the columbus source, which the refused open must leave as it was.
  const State before = Now();
  // 1 MB of description for each of 2000 points: 2 GB of rows from 1 MB.
  {
    std::ofstream kml(dir / "amplifier.kml");
    kml << "<kml xmlns:qelix=\"q\"><Document><Placemark><name>a</name>"
        << "<qelix:property ref=\"x:qelix_description\">" << std::string(1 << 20, 'x')
        << "</qelix:property><MultiGeometry>";
    // i % 90 keeps every longitude between 0 and 89, so each point is valid and only the size is
    // refused.
    for (int i = 0; i < 2000; ++i)
      kml << "<Point><coordinates>" << i % 90 << ",1</coordinates></Point>";
    kml << "</MultiGeometry></Placemark></Document></kml>";
  }
  Open((dir / "amplifier.kml").string());
  // Only the message's opening is matched, so the rest of its wording can change without breaking
  // the test.
  EXPECT_NE(LastMessage().find("cannot be built: it would grow past 68 MB (4 times the size of"),
            std::string::npos)
      << LastMessage();
  ExpectSame(Now(), before);
  EXPECT_EQ(TemporariesIn(dir), 0);
  // The database is still small, so the refused rows were never written into it.
  EXPECT_LT(fs::file_size(dir / "bexo.mdb"), 1u << 20);
}

TEST_F(OpenHostileTest, AFullDiskIsToldAsSuchAndTheOpenSourceStays) {
  Start();
  Open(Data("shp/columbus.shp"));
  const State before = Now();
  {
    // The limit lasts only for this block, so the checks below run without it.
    FileSizeLimit full(16 * 1024);  // the new database finds no room
    Open(Data("shp/world.shp"));
  }
  // The message names the file whose open failed.
  EXPECT_NE(LastMessage().find("world.shp"), std::string::npos) << LastMessage();
  ExpectSame(Now(), before);
  EXPECT_EQ(TemporariesIn(dir), 0);
}

TEST_F(OpenHostileTest, ADatabaseThatCannotBeReplacedStaysOpenAndUsable) {
  Start();
  Open(Data("shp/columbus.shp"));
  const State before = Now();
  // Setting the flag needs file system support and a privileged user; elsewhere the test is
  // skipped rather than failed.
  if (!SetImmutable(dir / "bexo.mdb", true)) GTEST_SKIP() << "no immutable files here";
  Open(Data("shp/places.shp"));
  // The flag is cleared before any assertion can return early, so the folder can still be removed
  // afterwards.
  SetImmutable(dir / "bexo.mdb", false);
  EXPECT_NE(LastMessage().find("cannot replace '" + (dir / "bexo.mdb").string() + "'"),
            std::string::npos)
      << LastMessage();
  ExpectSame(Now(), before);
  // ASSERT stops the test here, so the recordset is never used while it is null.
  ASSERT_TRUE(rdb().FeatureRs);
  // The recordset is moved to its last row before it is counted.
  rdb().FeatureRs->MoveLast();
  EXPECT_EQ(rdb().FeatureRs->RecordCount(), 49) << "the open database still answers";
  EXPECT_EQ(TemporariesIn(dir), 0);
}

TEST_F(OpenHostileTest, AnotherProgramOnTheFolderIsToldAndNothingChanges) {
  Start();
  Open(Data("shp/columbus.shp"));
  const State before = Now();
  // The database's write time, to show below that a refused open and a refused export never
  // touched it.
  const auto written = fs::last_write_time(dir / "bexo.mdb");
  {
    // The lock is held in this process just as a second program would hold it, until the block
    // ends.
    runtime::FolderLock other(dir.string());  // as a second Altimar holds it
    ASSERT_TRUE(other.held());
    Open(Data("shp/world.shp"));
    EXPECT_EQ(LastMessage(), "another Altimar is using " + dir.string() + ": " +
                                 Data("shp/world.shp") + " is not opened.");
    Click(q().Command8);
    EXPECT_EQ(LastMessage(), "another Altimar is using " + dir.string() + ": nothing is exported.");
  }
  ExpectSame(Now(), before);
  EXPECT_EQ(fs::last_write_time(dir / "bexo.mdb"), written);
  // The lock ended with the block, so the same open now succeeds.
  Open(Data("shp/world.shp"));
  EXPECT_EQ(source().RecordCount, 177) << "once the other program is gone";
}

TEST_F(OpenHostileTest, ADamagedShapefileOpensWithWhatItHoldsAndSaysWhatIsMissing) {
  const std::string shp = CopyShapefile("places", "cut");
  // The 100-byte header plus 12 point records of 28 bytes each is 436 bytes; 5 more bytes of the
  // 13th record give 441, the byte the warning names.
  fs::resize_file(shp, 100 + 28 * 12 + 5);  // 12 of 177 points
  Start();
  Open(shp);
  // A shortened file is reported as a warning, not in a message box.
  EXPECT_EQ(d.MessageBoxLog().size(), 0u) << LastMessage();
  EXPECT_EQ(source().RecordCount, 12);
  EXPECT_EQ(q().OpenWarning,
            "'" + shp + "': read 12 of 177 records (the .shp is cut short at byte 441)");
  EXPECT_NE(q().Text1.Text().find("Warning: " + q().OpenWarning + "\r\n"), std::string::npos)
      << q().Text1.Text();
  Open(Data("shp/columbus.shp"));
  // The next whole file clears the warning left by the damaged one.
  EXPECT_EQ(q().OpenWarning, "") << "a whole file has nothing to tell";
}

TEST(ProgramFolder, APathTooLongForTheDatabaseIsRefusedByItsLength) {
  const fs::path base = FreshTestFolder("altimar_long");
  fs::path deep = base;
  while (deep.string().size() <= app::kMaxProgramFolderPath) deep /= std::string(100, 'd');
  fs::create_directories(deep);
  const std::string why = app::CheckProgramFolder(deep.string());
  EXPECT_NE(why.find("has a path of " + std::to_string(deep.string().size()) + " characters"),
            std::string::npos)
      << why;
  // An empty reason means the folder is accepted.
  EXPECT_EQ(app::CheckProgramFolder(base.string()), "");
  fs::remove_all(base);
}

TEST(TerminalText, ControlCharactersAndBrokenUtf8AreShownEscaped) {
  using runtime::PrintableText;
  // The literal is split because hex escapes swallow every hex digit after them, and "bec" would
  // otherwise join the escape before it.
  EXPECT_EQ(PrintableText("Qu\xC3\xA9"
                          "bec \xE2\x82\xAC"),
            "Qu\xC3\xA9"
            "bec \xE2\x82\xAC");
  // Control bytes become \x and two upper-case hex digits, while the printable text around them
  // stays as it is.
  EXPECT_EQ(PrintableText("a\x1B[2Jb\rc\n"), "a\\x1B[2Jb\\x0Dc\\x0A");
  // Each byte that does not form a valid sequence is escaped on its own, and the plain "(" between
  // them is kept.
  EXPECT_EQ(PrintableText("\xC3(\xC0\xAF\xED\xA0\x80\xC2\x9B"),
            "\\xC3(\\xC0\\xAF\\xED\\xA0\\x80\\xC2\\x9B");
}

}  // namespace
}  // namespace altimar::testing
