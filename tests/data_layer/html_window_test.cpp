// The properties window: inside the globe's render window with the clock
// face and out again, its tabs, a feature's attributes found by FID, the
// floating-info box, and what it makes of the browser's events.
#include "data/html_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "attribute_fixture.h"
#include "bench/attribute_import.h"
#include "data/clock_face.h"
#include "platform/earth/globe.h"
#include "platform/earth/procedural_terrain.h"
#include "platform/forms/svg_picture.h"
#include "platform/win/gdi.h"

namespace altimar::testing {
namespace {

namespace fs = std::filesystem;
using data::FrmHtml;
using Row = std::vector<std::string>;

// Builds a FrmHtml on the attribute fixture; the links stand in for the highlight dialog's Float
// and Show boxes and the last tool, recording into this fixture's fields.
class HtmlWindowTest : public AttributeFixture {
 protected:
  void SetUp() override {
    AttributeFixture::SetUp();
    data::HtmlWindowLinks links;
    links.floatValue = [this] { return floatBox; };
    links.setFloatValue = [this](int v) { floatBox = v; };
    // Records the form's parent at the moment the Show box is cleared, so a test can tell whether
    // the window had already left the render window.
    links.clearShow = [this] { parentAtUnload = desktop.GetParent(form->hwnd()); };
    links.lastToolKey = [this] { return toolKey; };
    form = std::make_unique<FrmHtml>(desktop, program, objGE, *rdb, dir.string(), links);
  }
  void TearDown() override {
    form.reset();
    AttributeFixture::TearDown();
  }
  // Only some tests start a globe; without one there is no render window to live in.
  void StartGlobe() {
    globe = earth::Globe::Start(desktop, std::make_shared<earth::ProceduralTerrain>());
    desktop.Sleep(earth::Globe::kStartUpMs);
  }
  // One letter per page, in the order search frame, list, browser; '-' marks a hidden page, e.g.
  // "-P-" is the list alone.
  std::string Pages() {
    return std::string(form->frameFastSearch.Visible() ? "S" : "-") +
           (form->ListView1.Visible() ? "P" : "-") + (form->WebBrowser1.Visible() ? "H" : "-");
  }
  // A row is the item's text followed by its sub-items; an index past the end gives an empty row.
  Row Item(std::size_t k) {
    const auto& items = form->ListView1.ListItems();
    if (k >= items.size()) return {};
    Row row{items[k].Text};
    row.insert(row.end(), items[k].SubItems.begin(), items[k].SubItems.end());
    return row;
  }
  // Feeds the browser a status text and returns the link text the form derived from it.
  std::string Status(const std::string& text) {
    form->WebBrowser1.StatusTextChange(text);
    return form->LinkText;
  }

  int program = desktop.StartProgram("altimar");
  host::ApplicationGE objGE{desktop};
  std::shared_ptr<earth::Globe> globe;
  int floatBox = 0;
  std::string toolKey = "pan";
  std::optional<win::HWND> parentAtUnload;  // when the "Show" box was cleared
  std::unique_ptr<FrmHtml> form;
};

TEST_F(HtmlWindowTest, LivesInTheRenderWindowWithTheClockAndLeavesItAtUnload) {
  StartGlobe();
  form->Show();
  const win::HWND render = globe->GetRenderHwnd();
  const win::HWND window = form->hwnd();
  EXPECT_EQ(desktop.GetParent(window), render);
  const fs::path clock = dir / "clock.svg";
  // The clock picture is written into the program folder and the browser points at it.
  EXPECT_EQ(form->WebBrowser1.LocationURL(), clock.string());
  EXPECT_EQ(ReadFileBytes(clock), data::ClockSvg()) << "written into the program folder";
  EXPECT_TRUE(form->WebBrowser1.DocumentLines().empty()) << "shown as a picture, not an error";

  EXPECT_TRUE(form->Unload());
  ASSERT_TRUE(parentAtUnload.has_value()) << "the highlight dialog's Show box is cleared";
  // A parent of 0 at that moment means the window was already top-level again.
  EXPECT_EQ(*parentAtUnload, 0) << "a top-level window again before it goes";
  EXPECT_FALSE(desktop.IsWindow(window));
  EXPECT_TRUE(desktop.IsWindow(render)) << "the globe keeps its window";
}

TEST_F(HtmlWindowTest, AClockAlreadyInTheFolderIsKeptAndWithoutAGlobeNothingIsWritten) {
  form->Show();
  // Without a globe nothing is loaded and no clock file is written.
  EXPECT_EQ(form->WebBrowser1.LocationURL(), "");
  EXPECT_FALSE(fs::exists(dir / "clock.svg"));
  ASSERT_TRUE(form->Unload());

  // A clock file already present is used as it is, not overwritten, and no clock.svg.part is left
  // beside it.
  WriteText("clock.svg", "<svg width='9' height='9'/>");
  StartGlobe();
  form->Show();
  EXPECT_EQ(form->WebBrowser1.LocationURL(), (dir / "clock.svg").string());
  EXPECT_EQ(ReadFileBytes(dir / "clock.svg"), "<svg width='9' height='9'/>");
  EXPECT_FALSE(fs::exists(dir / "clock.svg.part"));
}

TEST_F(HtmlWindowTest, TheGlobeQuittingWhileTheWindowShowsIsNoError) {
  StartGlobe();
  form->Show();
  globe->Quit();
  // The window goes with the render window, yet Unload still succeeds and clears the Show box.
  EXPECT_FALSE(form->Visible()) << "gone with the render window";
  EXPECT_TRUE(form->Unload());
  EXPECT_TRUE(parentAtUnload.has_value());
  form->Show();
  EXPECT_TRUE(form->Visible()) << "shown again, on its own";
  // Shown again after the globe is gone, it stands as a top-level window.
  EXPECT_EQ(desktop.GetParent(form->hwnd()), 0);
}

TEST(ClockFace, IsTheShippedPictureAndDrawsAsAClockAtTenPastTen) {
  // The shipped asset and the built-in picture must be byte for byte the same.
  EXPECT_EQ(ReadFileBytes(fs::path(ALTIMAR_ASSETS) / "clock.svg"), data::ClockSvg());
  win::Desktop desktop{win::Clock::Kind::Virtual};
  win::Surface pic;
  // DrawSvg returns an empty string when the picture draws without error; the three probes sit on
  // the face and on each hand.
  ASSERT_EQ(forms::DrawSvg(data::ClockSvg(), pic, desktop.gdi().fonts()), "");
  EXPECT_EQ(pic.at(60, 30), 0xF7F5EEu) << "the face";
  EXPECT_EQ(pic.at(47, 51), 0x2B3A4Au) << "the hour hand, towards ten";
  EXPECT_EQ(pic.at(79, 48), 0x2B3A4Au) << "the minute hand, towards two";
}

TEST_F(HtmlWindowTest, EachTabShowsItsPageAndHidesTheOthers) {
  StartGlobe();
  form->Show();
  EXPECT_EQ(Pages(), "-P-") << "opens on the list, the search panel and the browser hidden";
  // Tab 1 is the search frame, 2 the list and 3 the browser.
  form->TabStrip1.Select(3);
  EXPECT_EQ(Pages(), "--H");
  form->TabStrip1.Select(1);
  EXPECT_EQ(Pages(), "S--");
  form->TabStrip1.Select(3);
  form->TabStrip1.Select(2);
  // The browser window itself is hidden too, not only reported as not visible.
  EXPECT_EQ(Pages(), "-P-") << "the browser does not stay over the list";
  EXPECT_FALSE(desktop.IsWindowVisible(form->WebBrowser1.hwnd()));
}

TEST_F(HtmlWindowTest, AShapefilesFeatureIsFoundByItsFidWhereverTheRecordsetStood) {
  ASSERT_TRUE(
      bench::ImportShapefileAttributes(*rdb, shapes, std::string(ALTIMAR_TESTDATA) + "/shp/world"));
  form->Show();
  // The recordset is left on the last row first, so the lookup must find FID 2 from anywhere.
  rdb->FeatureRs->MoveLast();
  ASSERT_TRUE(form->ShowRecordProperties(2));
  EXPECT_EQ(form->Label2.Caption, "FID: 2");
  ASSERT_EQ(form->ListView1.ListItems().size(), 10u) << "one row per attribute column";
  // Rows are numbered from 1, one per attribute column.
  EXPECT_EQ(Item(0), (Row{"1", "iso_a2", "EH"}));
  EXPECT_EQ(Item(1), (Row{"2", "name_long", "Western Sahara"}));
  EXPECT_EQ(rdb->FeatureRs->Get("FID"), dao::Value{std::int64_t{2}}) << "it stands on the row";

  ASSERT_TRUE(form->ShowRecordProperties(1));
  EXPECT_EQ(Item(1), (Row{"2", "name_long", "Tanzania"}));
  // A FID past the end and a negative one both fail, empty the list and keep the previous label.
  for (std::int32_t missing : {177, -1}) {
    EXPECT_FALSE(form->ShowRecordProperties(missing)) << missing;
    EXPECT_TRUE(form->ListView1.ListItems().empty());
    EXPECT_EQ(form->Label2.Caption, "FID: 1") << "past the end the label stays";
  }
  rdb->CloseAttributeDb();
  EXPECT_FALSE(form->ShowRecordProperties(1)) << "no database open";
}

TEST_F(HtmlWindowTest, AKmlTableWithoutAnFidIndexIsWalkedAndReadByColumnName) {
  ASSERT_TRUE(
      rdb->ImportKml(std::string(ALTIMAR_TESTDATA) + "/kml/hello_world_4_gateway_arch.kml"));
  form->Show();
  ASSERT_TRUE(form->ShowRecordProperties(2));  // numbered from 1: "H", "e", ...
  // The first row is PName, not the Note column stored before the attributes.
  EXPECT_EQ(Item(0), (Row{"1", "PName", "e"})) << "not the Note column before the attributes";
  EXPECT_EQ(Item(4), (Row{"5", "altitudeMode", "relativeToGround"}));
  EXPECT_FALSE(form->ShowRecordProperties(1000));
  EXPECT_EQ(form->Label2.Caption, "FID: 2");
}

TEST_F(HtmlWindowTest, TheFloatingBoxFollowsTheHighlightDialogAndTheLastTool) {
  floatBox = 1;
  toolKey = "select";
  form->Show();
  // Clearing the box writes 0 through the link into the dialog's Float value.
  form->chkFloatingInfo.SetValue(0);
  EXPECT_EQ(floatBox, 0) << "a click sets the dialog's Float box";
  ASSERT_TRUE(form->Unload());

  toolKey = "pan";
  form->Show();
  EXPECT_EQ(form->chkFloatingInfo.Value, 0);
  // With the pan tool the box shows 0 and stays disabled.
  EXPECT_FALSE(form->chkFloatingInfo.Enabled());
}

TEST(HtmlWindowInList, ItemsAreComparedWholeAndWithCase) {
  // The list is split at commas and an item matches only a whole entry with the same case; an
  // empty item matches nothing here.
  for (const auto& [item, in] : std::vector<std::pair<const char*, bool>>{{"leaf", true},
                                                                          {"select", true},
                                                                          {"lea", false},
                                                                          {"elect", false},
                                                                          {"f,s", false},
                                                                          {"Select", false},
                                                                          {"", false}})
    EXPECT_EQ(FrmHtml::InList(item, "leaf,select"), in) << item;
  // Between two commas stands an empty entry, so the empty item is found.
  EXPECT_TRUE(FrmHtml::InList("", "a,,b"));
}

TEST_F(HtmlWindowTest, AStatusTextEndingInTheShortcutWordsLosesSevenCharacters) {
  form->Show();
  // The two characters are fewer than seven, so nothing is left.
  EXPECT_EQ(Status("方式"), "") << "shorter than what it loses";
  EXPECT_EQ(Status("http://a/b一二三四五方式"), "http://a/b") << "seven characters";
  // Counted in characters: "ab" and the five after it are the seven removed, leaving the two
  // leading characters.
  EXPECT_EQ(Status("地图ab三四五方式"), "地图") << "characters, not bytes";
  // Each stray byte counts as one character, four in all, fewer than seven.
  EXPECT_EQ(Status("\x80\x80方式"), "") << "stray bytes";
  EXPECT_EQ(Status("方式 x"), "方式 x") << "only at the end";
  Status("www.example");
  EXPECT_FALSE(form->SameWindow);
  Status("www.example.com");
  EXPECT_TRUE(form->SameWindow);
}

// A new-window request is sent to the link from the last status text, or else the page opens in
// place.
TEST_F(HtmlWindowTest, ANewWindowGoesToTheLinkOnlyWhenTheLinkIsAnAddress) {
  WriteText("a.html", "<p>A</p>");
  WriteText("b.html", "<p>B</p>");
  WriteText("c.v2.html", "<p>C</p>");
  form->Show();
  forms::WebBrowser& web = form->WebBrowser1;
  web.Navigate(Path("a.html"));

  Status("see www.example.com");
  ASSERT_TRUE(form->SameWindow);
  web.OpenInNewWindow(Path("b.html"));
  // With SameWindow set the request opens the page it asked for in place.
  EXPECT_EQ(web.LocationURL(), Path("b.html")) << "no address: the page opens in place";

  const std::string link = "file://" + Path("c.v2.html");
  Status(link);
  web.OpenInNewWindow(Path("a.html"));
  // The file link is followed, and its page, not a.html, is the one shown.
  EXPECT_EQ(web.LocationURL(), link);
  EXPECT_EQ(web.DocumentLines(), Row{"C"});

  Status("http://www.example.com/x");
  web.OpenInNewWindow(Path("a.html"));
  // An http link the control cannot show leaves the current page as it was.
  EXPECT_EQ(web.LocationURL(), link) << "an address the control cannot show: no error page";
  EXPECT_EQ(web.DocumentLines(), Row{"C"});

  Status("file://" + Path("b.html"));
  // When the folder path has dots, SameWindow comes out set, and this check would not hold, so it
  // is skipped.
  if (!form->SameWindow) {  // a folder with dots in its name makes it two
    web.OpenInNewWindow(Path("a.html"));
    EXPECT_EQ(web.LocationURL(), Path("a.html")) << "one dot: the page asked for";
  }
}

}  // namespace
}  // namespace altimar::testing
