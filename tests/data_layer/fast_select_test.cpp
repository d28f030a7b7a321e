// The fast-select window driven as a user drives it: columns chosen, values
// typed, buttons clicked; its results checked in the operation log, the
// selection handed to the workspace, the globe's document and the list.
#include "data/fast_select.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <compare>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "attribute_fixture.h"
#include "bench/attribute_import.h"
#include "platform/earth/globe.h"
#include "platform/earth/procedural_terrain.h"

namespace altimar::testing {
namespace {

using Fids = std::vector<std::int32_t>;

// Drives a real FrmFastSelect over an imported shapefile; the links report the selection and the
// released toolbar button back into this fixture's fields, and the globe receives the selection
// document that Shown reads.
class FastSelectTest : public AttributeFixture {
 protected:
  void SetUp() override {
    AttributeFixture::SetUp();
    style.SetStyleDefaults();
    // The virtual clock is moved on by the globe's start-up time, so the globe is running before
    // the form can hand it documents.
    globe = earth::Globe::Start(desktop, std::make_shared<earth::ProceduralTerrain>());
    desktop.Sleep(earth::Globe::kStartUpMs);
    doc = std::make_unique<data::OperationDocument>(objGE, *rdb, shapes, dir, style,
                                                    [] { return false; });
    // The form reaches the workspace only through these callbacks: the shape type read at Import,
    // the selection (stored, with each call counted) and the button release (counted).
    data::FastSelectLinks links;
    links.shapeTypeName = [this] { return shapeType; };
    links.setSelection = [this](const Fids& fids) {
      selection = fids;
      ++selections;
    };
    links.releaseButton = [this] { ++released; };
    form = std::make_unique<data::FrmFastSelect>(desktop, desktop.StartProgram("altimar"), *rdb,
                                                 *doc, style, links);
  }
  void TearDown() override {
    // The form is destroyed first, in reverse of creation, because it was built on the document
    // and the database.
    form.reset();
    doc.reset();
    AttributeFixture::TearDown();
  }
  // Imports a shapefile of tests/data/shp as the workspace's open command does.
  void Import(const std::string& name) {
    const std::string base = std::string(ALTIMAR_TESTDATA) + "/shp/" + name;
    // Returns the number of records, negative on failure; ImportDbf needs that count.
    const int records = bench::OpenShapefileColumns(*rdb, shapes, base);
    ASSERT_GE(records, 0);
    ASSERT_TRUE(rdb->ImportDbf(base + ".shp", records)) << rdb->LastError();
    std::string fields;
    int count = 0;
    // Fills shapeType, which links.shapeTypeName hands to the form.
    shapes.SW_GetMetaInfoFromShpDBF(shapeType, count, 0, fields);
  }
  // Clicks the centre of the control's screen rectangle, e.g. left 10 and right 110 give x 60,
  // then pumps events so the handler has run before Click returns.
  void Click(forms::Control& c) {
    win::RECT r;
    desktop.GetWindowRect(c.hwnd(), &r);
    desktop.InjectClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    desktop.DoEvents();
  }
  // Picks an item by its exact text; a missing item records a failure but lets the test go on.
  static void Choose(forms::ComboBox& combo, const std::string& item) {
    for (int i = 0; i < combo.ListCount(); ++i)
      if (combo.List(i) == item) return combo.SetListIndex(i);
    ADD_FAILURE() << item << " is not in " << combo.name();
  }
  void Search(const std::string& column, const std::string& op, const std::string& value,
              bool all) {
    // The column is chosen first, since choosing it sets how the value is read and the type label.
    Choose(form->cmbSelectField, column);
    Choose(form->cmbOperator, op);
    form->Text1.SetText(value);
    // optMultiFind[1] is Find All, which logs every match; [0] finds a single row.
    form->optMultiFind[all ? 1 : 0].SetValue(true);
    Click(form->Command1);
  }
  // Reads the FIDs in the operation log in stored order; an empty log returns before MoveFirst is
  // called on it.
  Fids LogFids() {
    Fids out;
    dao::Recordset& log = *rdb->OperationRs;
    if (log.RecordCount() == 0) return out;
    for (log.MoveFirst(); !log.EOF_(); log.MoveNext())
      out.push_back(static_cast<std::int32_t>(std::get<std::int64_t>(log.Get("FID"))));
    return out;
  }
  // The placemark names of the selection document the globe opened last.
  std::vector<std::string> Shown() {
    std::vector<std::string> names;
    // Every temporary document whose source is the form's selection file is checked and the list
    // is restarted at each one, so the last match wins; its first child holds the placemarks.
    for (const auto& d : globe->temporaryPlaces()->children())
      if (d->source() == doc->PathFor(1).string()) {
        names.clear();
        for (const auto& p : d->children().front()->children()) names.push_back(p->get_Name());
      }
    return names;
  }
  static std::vector<std::string> Texts(const Fids& fids) {
    std::vector<std::string> out;
    for (auto f : fids) out.push_back(std::to_string(f));
    return out;
  }
  // Brute force over the table: the FIDs whose value of `column` compares
  // with `value`, ordered by value (texts folded to lower case) then FID.
  Fids Expected(const std::string& column, const std::string& op, const std::string& value) {
    using Key = std::pair<std::string, double>;
    // Texts become a lower-cased string with 0 and numbers become an empty string with their
    // value, so within one column only one part of the pair ever differs and <=> compares just
    // that part.
    auto key = [](const dao::Value& v) -> Key {
      if (const auto* s = std::get_if<std::string>(&v)) {
        std::string folded = *s;
        for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return {folded, 0};
      }
      const auto* i = std::get_if<std::int64_t>(&v);
      return {"", i ? static_cast<double>(*i) : std::get<double>(v)};
    };
    auto rs = rdb->AttrDb->OpenRecordset("Feature");
    const bool text = rs->FieldType(rs->FieldIndex(column)) == dao::DataType::Text;
    // The target is built as the column's type: "Europe" becomes ("europe", 0) and "100" becomes
    // ("", 100); stod throws on a value that is not a number.
    const Key target = key(text ? dao::Value(value) : dao::Value(std::stod(value)));
    std::vector<std::pair<Key, std::int32_t>> rows;
    for (; !rs->EOF_(); rs->MoveNext()) {
      const dao::Value v = rs->Get(column);
      // Null values match no operator and are skipped.
      if (dao::IsNull(v)) continue;
      const auto c = key(v) <=> target;
      // Any operator other than =, >, < or >= falls through to <=.
      if (op == "=" ? c == 0 : op == ">" ? c > 0 : op == "<" ? c < 0 : op == ">=" ? c >= 0 : c <= 0)
        rows.push_back({key(v), static_cast<std::int32_t>(std::get<std::int64_t>(rs->Get("FID")))});
    }
    // Sorting the (key, FID) pairs gives value order with FID breaking ties, the order the form's
    // index walk produces.
    std::sort(rows.begin(), rows.end());
    Fids out;
    for (const auto& r : rows) out.push_back(r.second);
    return out;
  }
  // The FID of the row the shared feature recordset stands on after a search or a step.
  std::int32_t CurrentFid() {
    return static_cast<std::int32_t>(std::get<std::int64_t>(rdb->FeatureRs->Get("FID")));
  }

  ui::StyleSettings style;
  host::ApplicationGE objGE{desktop};
  std::shared_ptr<earth::Globe> globe;
  std::unique_ptr<data::OperationDocument> doc;
  std::unique_ptr<data::FrmFastSelect> form;
  std::string shapeType;
  Fids selection;
  int selections = 0, released = 0;
};

// With nothing imported, Open refuses and shows a message box captioned "Altimar".
TEST_F(FastSelectTest, TheWindowShowsOnlyWithAnAttributeTableAndOpensReady) {
  EXPECT_FALSE(form->Open());
  ASSERT_FALSE(desktop.MessageBoxLog().empty());
  EXPECT_EQ(desktop.MessageBoxLog().back().caption, "Altimar");

  Import("world");
  ASSERT_TRUE(form->Open());
  // The world table has 10 attribute columns, and Label1 shows the type of the column chosen.
  ASSERT_EQ(form->cmbSelectField.ListCount(), 10);
  EXPECT_EQ(form->Label1.Caption, "(string)") << "the first column is chosen";
  // Command2 steps to the next row and Command3 to the previous one; both stay disabled until a
  // search gives them a place.
  EXPECT_FALSE(form->Command2.Enabled() || form->Command3.Enabled());
  ASSERT_EQ(form->ListView1.ColumnHeaders().size(), 3u);
  Choose(form->cmbSelectField, "pop");
  EXPECT_EQ(form->Label1.Caption, "(float)");

  // Unloading releases the toolbar button through the link, counted once.
  form->Unload();
  EXPECT_EQ(released, 1) << "the toolbar button comes up with the window";
  ASSERT_TRUE(form->Open());
  EXPECT_EQ(form->ListView1.ColumnHeaders().size(), 3u) << "a second load adds no columns";
}

TEST_F(FastSelectTest, EqualFindsTextWithoutRegardToCase) {
  Import("world");
  ASSERT_TRUE(form->Open());
  const Fids europe = Expected("continent", "=", "Europe");
  ASSERT_EQ(europe.size(), 39u);

  // Finding one row puts the first match in the log, the selection and the globe, and the caption
  // spells "Fid", unlike the "FID" of the step buttons.
  Search("continent", "=", "europe", false);
  EXPECT_EQ(form->Label2.Caption, "Fid: " + std::to_string(europe.front()));
  EXPECT_EQ(LogFids(), Fids{europe.front()});
  EXPECT_EQ(selection, Fids{europe.front()});
  EXPECT_EQ(Shown(), Texts({europe.front()}));
  const auto& items = form->ListView1.ListItems();
  // One found record gives 10 list rows, one per column; row 2 is the continent column.
  ASSERT_EQ(items.size(), 10u) << "one block: a row per column";
  EXPECT_EQ(items[2].SubItems, (std::vector<std::string>{"continent", "Europe"}));

  Search("subregion", "=", "NORTHERN america", true);
  const Fids north = Expected("subregion", "=", "northern america");
  ASSERT_EQ(north.size(), 3u);
  // items refers to the list itself, so it now holds three blocks of 10 rows.
  EXPECT_EQ(items.size(), 30u);
  EXPECT_EQ(items[10].Text, "1") << "each block numbers its columns from 1";
  EXPECT_EQ(LogFids(), north);
  EXPECT_EQ(Shown(), Texts(north));
}

TEST_F(FastSelectTest, EveryOperatorTakesExactlyTheRowsItHoldsFor) {
  Import("world");
  ASSERT_TRUE(form->Open());
  struct Case {
    const char *column, *op, *value;
  };
  // "<" and "<=" land on the last row below the value; Find All still lists
  // in the index's order, and Null values (pop "****") compare with nothing.
  for (const Case& c :
       {Case{"pop", ">", "100000000"}, Case{"pop", "<", "1000000"}, Case{"pop", "<=", "885806"},
        Case{"pop", ">=", "885806"}, Case{"continent", ">", "NORTH AMERICA"},
        Case{"continent", "<=", "asia"}, Case{"area_km2", "<", "0"}}) {
    SCOPED_TRACE(std::string(c.column) + " " + c.op + " " + c.value);
    // The brute-force answer, in value then FID order, is what Find All must log.
    const Fids expected = Expected(c.column, c.op, c.value);
    Search(c.column, c.op, c.value, true);
    // When nothing matches, the caption says so and there is nothing else to compare.
    if (expected.empty()) {
      EXPECT_EQ(form->Label2.Caption, "No record found.");
      continue;
    }
    EXPECT_EQ(LogFids(), expected);
    EXPECT_EQ(form->Label2.Caption, "Found: " + std::to_string(expected.size()) + " record(s)");
    EXPECT_EQ(form->ListView1.ListItems().size(), expected.size() * 10);
    // Find All leaves the recordset on the last row it logged.
    EXPECT_EQ(CurrentFid(), expected.back());

    Search(c.column, c.op, c.value, false);
    // A single find for < or <= starts from the top of the range and lands on the nearest row
    // below the value, the last of the expected list; the other operators land on the first.
    const bool fromTheEnd = c.op[0] == '<';
    EXPECT_EQ(LogFids(), Fids{fromTheEnd ? expected.back() : expected.front()});
  }
}

TEST_F(FastSelectTest, ASearchWithoutMatchKeepsLogListAndSelection) {
  Import("world");
  ASSERT_TRUE(form->Open());
  // Oceania has 7 rows, giving 70 list rows and one selection.
  Search("continent", "=", "Oceania", true);
  const Fids oceania = LogFids();
  ASSERT_EQ(oceania.size(), 7u);
  ASSERT_TRUE(form->Command3.Enabled() || form->Command2.Enabled());

  // A search with no match leaves the log, the list and the selection as they were, but disables
  // both step buttons.
  Search("continent", "=", "Atlantis", true);
  EXPECT_EQ(form->Label2.Caption, "No record found.");
  EXPECT_EQ(LogFids(), oceania);
  EXPECT_EQ(selections, 1);
  EXPECT_EQ(form->ListView1.ListItems().size(), 70u);
  EXPECT_FALSE(form->Command2.Enabled() || form->Command3.Enabled());

  // A value that is no number for a numeric column: a message, no search.
  const std::size_t boxes = desktop.MessageBoxLog().size();
  // "12x" is not a number for the float column pop, so a message box appears and no search runs.
  Search("pop", ">", "12x", true);
  ASSERT_EQ(desktop.MessageBoxLog().size(), boxes + 1);
  EXPECT_EQ(LogFids(), oceania) << "no search";

  Click(form->Command4);
  EXPECT_EQ(rdb->OperationRs->RecordCount(), 0) << "export.. empties the log";
}

TEST_F(FastSelectTest, StepButtonsWalkTheIndexAndAreEnabledByTrying) {
  Import("world");
  ASSERT_TRUE(form->Open());
  // "South America" is the last continent in the index: Find All reaches its end.
  const Fids south = Expected("continent", "=", "South America");
  Search("continent", "=", "south america", true);
  ASSERT_EQ(LogFids(), south);
  EXPECT_FALSE(form->Command2.Enabled()) << "nothing after the last row";
  EXPECT_TRUE(form->Command3.Enabled());

  // Called directly because the button is disabled and a click would not reach it.
  form->Command2_Click();  // past the end: nothing changes
  EXPECT_EQ(CurrentFid(), south.back());
  EXPECT_EQ(LogFids(), south);

  Click(form->Command3);
  // The previous row in the index is the second-to-last South America FID.
  const std::int32_t before = south[south.size() - 2];
  EXPECT_EQ(form->Label2.Caption, "FID: " + std::to_string(before));
  EXPECT_EQ(LogFids().front(), before) << "the first entry of the log";
  EXPECT_EQ(selection, Fids{before});
  EXPECT_EQ(Shown(), Texts({before}));
  EXPECT_TRUE(form->Command2.Enabled() && form->Command3.Enabled());
  Click(form->Command2);
  EXPECT_EQ(form->Label2.Caption, "FID: " + std::to_string(south.back()));
  EXPECT_FALSE(form->Command2.Enabled());

  // Another user of the recordset changes its index; the steps keep to theirs.
  rdb->FeatureRs->SetIndex("FID");
  Click(form->Command3);
  EXPECT_EQ(form->Label2.Caption, "FID: " + std::to_string(before));
}

TEST_F(FastSelectTest, TheColumnsAreReadAgainEachTimeTheWindowShows) {
  Import("world");
  ASSERT_TRUE(form->Open());
  Search("continent", "=", "Europe", false);
  ASSERT_TRUE(form->Command2.Enabled());

  // The second import replaces the table while the window is open; Open must reread the columns.
  Import("baltim");  // another source, with the window open
  ASSERT_TRUE(form->Open());
  ASSERT_EQ(form->cmbSelectField.ListCount(), 17);
  // The first baltim column is an integer one, and the step buttons lose the rows of the old
  // source.
  EXPECT_EQ(form->Label1.Caption, "(integer)");
  EXPECT_FALSE(form->Command2.Enabled() || form->Command3.Enabled())
      << "the rows of the other source are gone";
  Search("STATION", ">=", "200", true);
  EXPECT_EQ(LogFids(), Expected("STATION", ">=", "200"));

  // Closing the attribute database makes Open fail and hides the window that was open.
  rdb->CloseAttributeDb();
  EXPECT_FALSE(form->Open());
  EXPECT_FALSE(form->Visible()) << "without a table the open window goes";
}

TEST_F(FastSelectTest, TheValueBoxTakesOnlyWhatTheColumnHolds) {
  Import("baltim");
  ASSERT_TRUE(form->Open());
  // Sends each key as WM_CHAR, so the value box filters keys as typing would, unlike SetText.
  auto type = [&](const std::string& keys) {
    form->Text1.SetText("");
    for (char k : keys)
      desktop.SendMessageA(form->Text1.hwnd(), win::WM_CHAR, static_cast<win::WPARAM>(k), 0);
    return form->Text1.Text();
  };
  // The integer column keeps 1, 2, - and 3, Backspace removes the 3 and 4 follows, giving "12-4".
  EXPECT_EQ(type("1a2.x-3\b4"), "12-4") << "an integer column: digits and minus; Backspace passes";
  Choose(form->cmbSelectField, "PRICE");
  // For a float column the 'e' and ',' are dropped and the point is kept: "47.5".
  EXPECT_EQ(type("4e7.5,"), "47.5") << "a float column takes the point";
  Import("world");
  ASSERT_TRUE(form->Open());
  Choose(form->cmbSelectField, "continent");
  // A text column takes every key.
  EXPECT_EQ(type("Asia 1.-"), "Asia 1.-");

  // Enter runs the search.
  desktop.SendMessageA(form->Text1.hwnd(), win::WM_KEYDOWN, win::VK_RETURN, 0);
  EXPECT_EQ(form->Label2.Caption, "No record found.");
  form->Text1.SetText("asia");
  desktop.SendMessageA(form->Text1.hwnd(), win::WM_KEYDOWN, win::VK_RETURN, 0);
  // The option was never set here, so Enter runs a single find and logs only the first Asia row.
  EXPECT_EQ(LogFids(), Fids{Expected("continent", "=", "Asia").front()});
}

// Find All pumps events while it walks, so the queued messages below arrive mid-walk.
TEST_F(FastSelectTest, EventsDuringAFindAllNeitherStartASecondSearchNorOutliveTheTable) {
  Import("world");
  ASSERT_TRUE(form->Open());
  const Fids africa = Expected("continent", "=", "Africa");
  // An Enter waiting in the queue reaches the value box while the walk runs.
  Choose(form->cmbSelectField, "continent");
  form->Text1.SetText("africa");
  form->optMultiFind[1].SetValue(true);
  // The Enter is only queued and reaches the value box during the walk, where it must not start a
  // second search.
  desktop.PostMessageA(form->Text1.hwnd(), win::WM_KEYDOWN, win::VK_RETURN, 0);
  form->Command1_Click();
  EXPECT_EQ(selections, 1) << "one search";
  EXPECT_EQ(selection, africa);
  EXPECT_EQ(LogFids(), africa);

  // The window closed during the walk: it stops, and what it logged is the selection.
  desktop.PostMessageA(form->hwnd(), win::WM_CLOSE, 0, 0);
  form->Command1_Click();
  EXPECT_EQ(released, 1);
  EXPECT_EQ(LogFids(), Fids{africa.front()});
  EXPECT_EQ(selection, Fids{africa.front()});

  // The table closed during the walk: the search stops; the log is left to the new table.
  ASSERT_TRUE(form->Open());
  Choose(form->cmbSelectField, "continent");
  form->Text1.SetText("africa");
  form->optMultiFind[1].SetValue(true);
  // Declared before SetTimer so the callback can capture it and kill its own timer, firing once.
  std::uintptr_t timer = 0;
  timer = desktop.SetTimer(0, 0, 1, [&] {
    desktop.KillTimer(0, timer);
    rdb->CloseAttributeDb();
  });
  // Moves the virtual clock past the 1 ms, so the timer is due as soon as the walk pumps events.
  desktop.Sleep(1);
  form->Command1_Click();
  // The database closed mid-walk leaves no feature recordset, and the caption explains why the
  // search stopped.
  EXPECT_FALSE(rdb->FeatureRs);
  EXPECT_EQ(form->Label2.Caption, "The search stopped: the attribute table was closed.");
  EXPECT_FALSE(form->Command2.Enabled() || form->Command3.Enabled());
}

}  // namespace
}  // namespace altimar::testing
