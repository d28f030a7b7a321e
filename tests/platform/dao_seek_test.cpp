// Index order and Seek: the five comparisons on text (without regard to
// case) and on numbers, NoMatch, and walking on in index order.
#include <vector>

#include "dao_fixture.h"

namespace altimar::testing {
namespace {

using dao::Value;

// Places is filled with six rows inserted out of order; the key alpha appears twice, as Alpha (10)
// and alpha (15).
class DaoSeekTest : public DaoTest {
 protected:
  DaoSeekTest() {
    MakePlaces();
    rs_ = db_->OpenRecordset("Places");
    // Inserted out of order, mixed case, one name twice.
    const std::pair<const char*, int> rows[] = {{"delta", 40}, {"Alpha", 10}, {"charlie", 30},
                                                {"BRAVO", 20}, {"alpha", 15}, {"Echo", 50}};
    for (const auto& [name, size] : rows) AddPlace(*rs_, std::string(name), size);
  }
  std::string Name() { return std::get<std::string>(rs_->Get("Name")); }
  std::int64_t Size() { return std::get<std::int64_t>(rs_->Get("Size")); }
  // Collects names from the current row up to EOF, leaving the recordset at EOF.
  std::vector<std::string> Walk() {
    std::vector<std::string> names;
    for (; !rs_->EOF_(); rs_->MoveNext()) names.push_back(Name());
    return names;
  }
  std::unique_ptr<dao::Recordset> rs_;
};

TEST_F(DaoSeekTest, IndexOrdersRowsWithoutRegardToCase) {
  // The index name is matched without case, and setting an index moves to the first row in its
  // order, which is where Walk starts.
  rs_->SetIndex("name");
  EXPECT_EQ(Walk(),
            (std::vector<std::string>{"Alpha", "alpha", "BRAVO", "charlie", "delta", "Echo"}))
      << "equal keys follow insertion order";
  // An empty name drops the index and restores insertion order.
  rs_->SetIndex("");
  EXPECT_EQ(Walk(),
            (std::vector<std::string>{"delta", "Alpha", "charlie", "BRAVO", "alpha", "Echo"}));
  EXPECT_THROW(rs_->SetIndex("Nope"), dao::DaoError);
}

TEST_F(DaoSeekTest, SeeksOnTextIndex) {
  rs_->SetIndex("Name");
  // Of the equal keys Alpha (10) and alpha (15), = finds the first, Alpha.
  rs_->Seek("=", std::string("ALPHA"));
  ASSERT_FALSE(rs_->NoMatch());
  EXPECT_EQ(Size(), 10) << "the first of the equal keys";
  // >= and > search forward for the first key at or above, or strictly above, the given text.
  rs_->Seek(">=", std::string("b"));
  EXPECT_EQ(Name(), "BRAVO");
  rs_->Seek(">", std::string("bravo"));
  EXPECT_EQ(Name(), "charlie");
  // <= searches back from the end, so of the two alphas it finds the later one, alpha (15).
  rs_->Seek("<=", std::string("ALPHA"));
  EXPECT_EQ(Size(), 15) << "searching back from the end: the last of the equal keys";
  // A seek positions the recordset, so walking on continues in index order.
  rs_->Seek(">=", std::string("c"));
  EXPECT_EQ(Walk(), (std::vector<std::string>{"charlie", "delta", "Echo"}));

  // A failed seek sets NoMatch and leaves the recordset at EOF.
  rs_->Seek("=", std::string("foxtrot"));
  EXPECT_TRUE(rs_->NoMatch());
  EXPECT_TRUE(rs_->EOF_());
  // Nothing sorts before ALPHA.
  rs_->Seek("<", std::string("ALPHA"));
  EXPECT_TRUE(rs_->NoMatch());
}

TEST_F(DaoSeekTest, SeeksOnNumericIndexCompareNumbers) {
  rs_->SetIndex("Size");
  rs_->Seek(">=", std::int64_t{25});
  EXPECT_EQ(Size(), 30);
  // Had 20.5 been rounded to 20, >= would stop at the row with Size 20; instead it finds 30.
  rs_->Seek(">=", 20.5);
  EXPECT_EQ(Size(), 30) << "a fractional key is not rounded to the field's whole numbers";
  // Text keys are converted to numbers for a numeric index.
  rs_->Seek("=", std::string("40"));
  EXPECT_EQ(Name(), "delta") << "a text key is read as a number";
  rs_->Seek(">", std::string("9"));
  EXPECT_EQ(Size(), 10) << "as a number 9 < 10; as a text '9' > '10'";
  rs_->Seek("=", std::int64_t{41});
  EXPECT_TRUE(rs_->NoMatch());
  // Text that is not a number, a Null key and unknown comparison strings all throw.
  EXPECT_THROW(rs_->Seek("=", std::string("forty")), dao::DaoError);
  EXPECT_THROW(rs_->Seek("=", Value{}), dao::DaoError);
  for (const char* op : {"=>", "", "<>"})
    EXPECT_THROW(rs_->Seek(op, std::int64_t{40}), dao::DaoError) << "no such comparison: " << op;
}

TEST_F(DaoSeekTest, SeekNeedsAnIndexAndSeesNewRows) {
  EXPECT_THROW(rs_->Seek("=", std::string("alpha")), dao::DaoError);
  rs_->SetIndex("Name");
  // Without case, Bob sorts between the alphas and bravo, so < bravo, searching back, finds it.
  AddPlace(*rs_, std::string("Bob"), 60);
  rs_->Seek("<", std::string("bravo"));
  EXPECT_EQ(Name(), "Bob") << "a row added after SetIndex takes its place in the order";
  // After Bob is deleted, < bravo finds alpha (15), the last of the alpha keys.
  rs_->Delete();
  rs_->Seek("<", std::string("bravo"));
  EXPECT_EQ(Name(), "alpha");
}

TEST_F(DaoSeekTest, EditedRowTakesItsNewPlaceInIndexOrder) {
  rs_->SetIndex("Size");
  // In Size order 10, 15, 20, 30, 40, 50, the row with 30 is at position 3.
  rs_->Seek("=", std::int64_t{30});
  rs_->Edit();
  rs_->Set("Name", std::string("Carla"));
  rs_->Update();
  EXPECT_EQ(rs_->AbsolutePosition(), 3) << "another field changed: the order stays";
  rs_->MoveNext();
  EXPECT_EQ(Size(), 40);

  rs_->Seek("=", std::int64_t{30});
  rs_->Edit();
  rs_->Set("Size", std::int64_t{5});
  // Size 5 moves the row to the front of the index, so the next row is Size 10.
  rs_->Update();
  EXPECT_EQ(Name(), "Carla") << "the edited row stays current";
  EXPECT_EQ(rs_->AbsolutePosition(), 0) << "and moves to its place in the index";
  rs_->MoveNext();
  EXPECT_EQ(Size(), 10);
}

TEST_F(DaoSeekTest, IndexesArePresentAfterReopening) {
  rs_->SetIndex("Size");  // built now; "Name" is still to be built
  rs_.reset();
  db_->Close();
  auto db = dao::Database::OpenDatabase(path_);
  // Table and index names are still matched without case after reopening.
  auto rs = db->OpenRecordset("places");
  rs->SetIndex("Size");
  rs->Seek("=", std::int64_t{30});
  EXPECT_EQ(rs->Get("Name"), Value(std::string("charlie")));
  rs->SetIndex("NAME");
  rs->Seek("=", std::string("echo"));
  EXPECT_EQ(rs->Get("Size"), Value(std::int64_t{50}));
}

}  // namespace
}  // namespace altimar::testing
