// The program's one file writer and what is built on it, in a hostile
// folder: links planted at the names it writes, pipes and folders there, a
// full disk, temporaries of a process that was killed, a second program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/runtime/atomic_file.h"
#include "platform/runtime/folder_lock.h"
#include "platform/shapefile/shape_library.h"
#include "shapefile_test_support.h"

namespace altimar::testing {
namespace {

using runtime::AtomicFileWriter;

// Lists the folder's entry names in sorted order, so a test can compare everything left in it,
// leftovers included, against one vector.
std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A process id that is not running: a child that has ended.
pid_t EndedProcess() {
  // The child exits at once and waitpid reaps it, so the returned id no longer names a running
  // process when the test uses it.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST(FileWriter, ALinkAtTheNameIsReplacedAndWhatItPointsToIsUntouched) {
  ScratchFolder dir, outside("altimar_outside");
  WriteBytes(outside / "precious", "keep me");
  // This link points at an existing file whose bytes must survive. The next one points at a name
  // that does not exist, and writing through it would create that name.
  fs::create_symlink(outside / "precious", dir / "doc.kml");
  fs::create_symlink(outside / "created-by-a-dangling-link", dir / "dangling.kml");
  EXPECT_EQ(runtime::WriteWholeFile(dir / "doc.kml", "<kml/>"), "");
  EXPECT_EQ(runtime::WriteWholeFile(dir / "dangling.kml", "<kml/>"), "");
  EXPECT_EQ(ReadFileBytes(outside / "precious"), "keep me");
  EXPECT_FALSE(fs::exists(outside / "created-by-a-dangling-link"));
  // After the writes, each name is a plain file that holds the new bytes, not a link.
  for (const char* name : {"doc.kml", "dangling.kml"}) {
    EXPECT_FALSE(fs::is_symlink(dir / name)) << name;
    EXPECT_EQ(ReadFileBytes(dir / name), "<kml/>") << name;
  }
}

TEST(FileWriter, AFolderOrPipeAtTheNameIsRefusedAndLeftAlone) {
  ScratchFolder dir;
  fs::create_directory(dir / "folder.kml");
  ASSERT_EQ(::mkfifo((dir / "pipe.kml").c_str(), 0600), 0);
  // Refusals come back as text in the returned string. The listing afterwards shows that no
  // temporary was left beside the folder or the pipe.
  EXPECT_NE(runtime::WriteWholeFile(dir / "folder.kml", "x").find("it is a folder"),
            std::string::npos);
  EXPECT_NE(runtime::WriteWholeFile(dir / "pipe.kml", "x").find("device or pipe"),
            std::string::npos);
  EXPECT_TRUE(fs::is_directory(dir / "folder.kml"));
  EXPECT_TRUE(fs::is_fifo(dir / "pipe.kml"));
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"folder.kml", "pipe.kml"}));
}

TEST(FileWriter, AFullDiskKeepsTheEarlierFileAndSaysWhy) {
  ScratchFolder dir;
  ASSERT_EQ(runtime::WriteWholeFile(dir / "doc.kml", "earlier"), "");
  std::string why;
  {
    // The writer is given 1 MiB while the limit allows 4096 bytes, so Commit must fail. "File too
    // large" is the standard text for EFBIG. The block ends the writer before the folder is
    // listed, so the one-name listing also covers what the writer leaves once it is destroyed
    // after a failed Commit.
    FileSizeLimit full(4096);
    AtomicFileWriter w(dir / "doc.kml");
    w.Write(std::string(1 << 20, 'x'));
    EXPECT_FALSE(w.Commit());
    why = w.error();
  }
  EXPECT_NE(why.find("File too large"), std::string::npos) << why;
  EXPECT_EQ(ReadFileBytes(dir / "doc.kml"), "earlier");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"doc.kml"});
}

TEST(FileWriter, TemporariesOfAProcessThatIsGoneAreRemovedAtTheNextStart) {
  ScratchFolder dir;
  // Temporary names are a dot, the target name, ".altimar-", a process id, "-", a counter and
  // ".tmp" or ".old". The id tells whether the writer that made the file is still running.
  const std::string gone = std::to_string(EndedProcess());
  const std::string alive = std::to_string(::getpid());
  WriteBytes(dir / (".bexo.mdb.altimar-" + gone + "-3.tmp"), "half a database");
  WriteBytes(dir / (".contour.kml.altimar-" + alive + "-0.tmp"), "still being written");
  // Killed between its two renames: the earlier file goes back to its name.
  WriteBytes(dir / (".Altimar.bmp.altimar-" + gone + "-1.old"), "earlier capture");
  // Not ours: a user's hidden file, and a link that looks like ours.
  WriteBytes(dir / ".notes.tmp", "mine");
  fs::create_symlink("/etc/hostname", dir / (".x.altimar-" + gone + "-0.tmp"));

  // Two actions are counted: deleting the ended process's .tmp, and renaming its .old back to
  // Altimar.bmp without the leading dot. The live process's temporary, the user's file and the
  // look-alike link all stay.
  EXPECT_EQ(runtime::RemoveStaleTemporaries(dir.path().string()), 2);
  EXPECT_EQ(Names(dir.path()),
            (std::vector<std::string>{".contour.kml.altimar-" + alive + "-0.tmp", ".notes.tmp",
                                      ".x.altimar-" + gone + "-0.tmp", "Altimar.bmp"}));
  EXPECT_EQ(ReadFileBytes(dir / "Altimar.bmp"), "earlier capture");
}

TEST(FileWriter, OneProgramAtATimeHoldsAFolder) {
  ScratchFolder dir;
  {
    // A second lock on the same folder fails even inside the same process, and its error names the
    // folder.
    runtime::FolderLock first(dir.path().string());
    ASSERT_TRUE(first.held()) << first.error();
    runtime::FolderLock second(dir.path().string());
    EXPECT_FALSE(second.held());
    EXPECT_EQ(second.error(), "another Altimar is using " + dir.path().string());
  }
  // Both earlier locks went out of scope at the block's end, so the folder is free again.
  runtime::FolderLock later(dir.path().string());
  EXPECT_TRUE(later.held()) << "the lock goes with its holder";

  // A link planted at the lock's name is taken away, not followed.
  ScratchFolder other("altimar_other");
  WriteBytes(other / "target", "x");
  // The lock's own name is made a link to a file in the same folder. Taking the lock must replace
  // the link and leave the target's byte alone.
  fs::create_symlink(other / "target", other / ".altimar.lock");
  runtime::FolderLock linked(other.path().string());
  EXPECT_TRUE(linked.held()) << linked.error();
  EXPECT_FALSE(fs::is_symlink(other / ".altimar.lock"));
  EXPECT_EQ(ReadFileBytes(other / "target"), "x");
}

TEST(WorkShapefile, LinksAtItsFourNamesAreReplacedNeverWrittenThrough) {
  ScratchFolder dir, outside("altimar_outside");
  WriteBytes(outside / "precious", "keep me");
  // The three links share one target. The .cpg link dangles, so a write through it would create
  // made-through-a-link.
  for (const char* ext : {".shp", ".shx", ".dbf"})
    fs::create_symlink(outside / "precious", dir / (std::string("ttt") + ext));
  fs::create_symlink(outside / "made-through-a-link", dir / "ttt.cpg");
  shapefile::ShapeLibrary lib;
  ASSERT_TRUE(lib.SW_CreateShapeFile(dir / "ttt.shp", "point")) << lib.LastError();
  ASSERT_TRUE(lib.SW_OpenShpFile(dir / "ttt.shp")) << lib.LastError();
  EXPECT_TRUE(lib.SW_AddFeatureInShapeFile("1,2,0"));
  EXPECT_TRUE(lib.SW_AddFeatureInShapeFile("3,4,0"));
  lib.SW_CloseShpFile();

  EXPECT_EQ(ReadFileBytes(outside / "precious"), "keep me");
  EXPECT_FALSE(fs::exists(outside / "made-through-a-link"));
  for (const char* ext : {".shp", ".shx", ".dbf", ".cpg"})
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / (std::string("ttt") + ext)))) << ext;
  // Reading the file back with shapelib shows that both added features reached a file it can
  // parse.
  EXPECT_EQ(ReadWithShapelib(dir / "ttt.shp").size(), 2u);
}

}  // namespace
}  // namespace altimar::testing
