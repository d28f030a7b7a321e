/*
 * Tests CommonDialog on a desktop with a virtual clock, where ShowOpen and ShowColor take the
 * answer queued with QueueDialogAnswer or, once a pump is set, keys injected as a person would
 * type them. Timers set before a call fire inside the dialog's modal loop, so a test can look for
 * the "#32770" window while it is open and check afterwards that it is gone. A cancelled or
 * unparseable answer leaves FileName or Color as they were, and a call with nothing to end it
 * throws ModalLoopError.
 */
#include "platform/forms/common_dialog.h"

#include <gtest/gtest.h>

#include <fstream>

#include "test_folder.h"

namespace altimar::testing {
namespace {

using namespace altimar::forms;
using namespace altimar::win;

class DialogTest : public ::testing::Test {
 protected:
  Desktop d{Clock::Kind::Virtual};
  Form form{d, d.StartProgram("altimar"), "frmQuarlin"};
  CommonDialog dlg{form, "CommonDialog1"};
};

TEST_F(DialogTest, ShowOpenTakesTheQueuedPathAndIsFindableWhileOpen) {
  dlg.DialogTitle = "Bexo - Open a local resource";
  dlg.Filter = "Shapefiles|*.shp|KML files|*.kml;*.kmz";
  d.QueueDialogAnswer("/data/world.shp");
  HWND seen = 0;
  // A 5 ms timer fires only while ShowOpen pumps its modal loop, so whatever it finds is the open
  // dialog.
  d.SetTimer(0, 1, 5, [&] { seen = d.FindWindowA("#32770", "Bexo - Open a local resource"); });
  EXPECT_TRUE(dlg.ShowOpen());
  EXPECT_EQ(dlg.FileName, "/data/world.shp");
  EXPECT_NE(seen, 0) << "the dialog was open meanwhile";
  EXPECT_EQ(d.FindWindowA("#32770", "Bexo - Open a local resource"), 0) << "and is closed now";
}

TEST_F(DialogTest, CancelIsFalseOrAnErrorAndNoAnswerFailsLoudly) {
  d.QueueDialogAnswer("cancel");
  dlg.FileName = "before.shp";
  EXPECT_FALSE(dlg.ShowOpen());
  EXPECT_EQ(dlg.FileName, "before.shp");
  dlg.CancelError = true;
  d.QueueDialogAnswer("cancel");
  EXPECT_THROW(dlg.ShowOpen(), CommonDialogCancel);
  // No answer is queued this time, so nothing can end the loop and it throws instead of waiting.
  EXPECT_THROW(dlg.ShowOpen(), ModalLoopError);
  EXPECT_EQ(d.FindWindowA("#32770", "Open"), 0);
}

TEST_F(DialogTest, ShowColorTakesAColour) {
  d.QueueDialogAnswer("#FF8000");
  EXPECT_TRUE(dlg.ShowColor());
  EXPECT_EQ(dlg.Color, RGB(255, 128, 0));
  d.QueueDialogAnswer("not a colour");
  // An answer that is not a colour returns false and leaves the colour chosen before.
  EXPECT_FALSE(dlg.ShowColor());
  EXPECT_EQ(dlg.Color, RGB(255, 128, 0));
}

TEST_F(DialogTest, FiltersMatchLikeThePlatformsFileNames) {
  dlg.Filter = "Shapefiles|*.shp|KML files|*.kml;*.kmz";
  // FilterIndex counts the description and pattern pairs from 1. By default Patterns gives the
  // first pair, and a pattern list is split at each ';'.
  EXPECT_EQ(dlg.Patterns(), std::vector<std::string>{"*.shp"});
  dlg.FilterIndex = 2;
  EXPECT_EQ(dlg.Patterns(), (std::vector<std::string>{"*.kml", "*.kmz"}));
  // Matching ignores case and looks only at the end of the name, so "a.b.kml" counts as a .kml
  // file and "?" stands for one character.
  EXPECT_TRUE(CommonDialog::Matches("WORLD.SHP", "*.shp"));
  EXPECT_TRUE(CommonDialog::Matches("a.b.kml", "*.kml"));
  EXPECT_FALSE(CommonDialog::Matches("world.shx", "*.shp"));
  EXPECT_TRUE(CommonDialog::Matches("file1.txt", "file?.txt"));
}

TEST_F(DialogTest, APersonWalksFoldersTypesAPathAndUsesTheKeys) {
  const auto folder = FreshTestFolder("open_dialog");
  std::filesystem::create_directories(folder / "sub");
  for (const char* name : {"a.shp", "b.kml", "sub/c.shp"}) std::ofstream(folder / name) << "x";
  dlg.Filter = "Shapefiles|*.shp";
  dlg.InitDir = folder.string();
  d.SetPump([] {});  // input comes from a person, not from queued answers
  // Whatever happens, the dialog does not stay open past a minute.
  const auto open = [&](std::initializer_list<int> keys) {
    for (int k : keys) {
      d.InjectKey(k, true);
      d.InjectKey(k, false);
    }
    // Timer 77 destroys a dialog still open after 60 s of virtual time, and it is killed right
    // after the call so that it cannot fire in the next one.
    d.SetTimer(0, 77, 60000, [&] {
      if (HWND h = d.FindWindowA("#32770", "Open")) d.DestroyWindow(h);
    });
    const bool chosen = dlg.ShowOpen();
    d.KillTimer(0, 77);
    return chosen;
  };
  // A path typed from the folder shown, then Enter.
  EXPECT_TRUE(open({'S', 'U', 'B', 0xBF, 'C', 0xBE, 'S', 'H', 'P', VK_RETURN}));
  // A typed path is taken relative to InitDir, the folder the dialog shows.
  EXPECT_EQ(dlg.FileName, (folder / "sub" / "c.shp").string());
  // The arrows walk the list (.., [sub], a.shp; the filter leaves b.kml
  // out): Enter on a folder opens it, on a file chooses it.
  EXPECT_TRUE(open({VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}));
  EXPECT_EQ(dlg.FileName, (folder / "a.shp").string());
  // Opening sub resets the selection: in sub the list is "..", c.shp, so two downs again reach the
  // file.
  EXPECT_TRUE(open({VK_DOWN, VK_DOWN, VK_RETURN, VK_DOWN, VK_DOWN, VK_RETURN}));
  EXPECT_EQ(dlg.FileName, (folder / "sub" / "c.shp").string());
  // A name that is no file keeps the dialog open; Esc cancels.
  dlg.FileName = "kept";
  // Enter on "NO" finds no file and the dialog stays open for the next key. Esc then makes
  // ShowOpen return false without touching FileName.
  EXPECT_FALSE(open({'N', 'O', VK_RETURN, VK_ESCAPE}));
  EXPECT_EQ(dlg.FileName, "kept");
  EXPECT_EQ(d.FindWindowA("#32770", "Open"), 0);
  // The pump is cleared so that later calls use queued answers again.
  d.SetPump(nullptr);
}

}  // namespace
}  // namespace altimar::testing
