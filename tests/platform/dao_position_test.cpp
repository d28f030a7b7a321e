// Where a recordset stands: DAO's EOF and BOF rules, moves, positions,
// bookmarks, and several recordsets over one table.
#include "dao_fixture.h"

namespace altimar::testing {
namespace {

using dao::Value;

// Each test starts with an empty Places table and one recordset over it.
class DaoPositionTest : public DaoTest {
 protected:
  DaoPositionTest() {
    MakePlaces();
    rs_ = db_->OpenRecordset("Places");
  }
  void Fill(int n) {
    // Rows p1..pn get Size 1..n, so Size gives the row's 1-based place in insertion order.
    for (int i = 1; i <= n; ++i) AddPlace(*rs_, std::string("p") + std::to_string(i), i);
  }
  // Reads the current row's Size, or throws where Get throws, e.g. when there is no current row.
  std::int64_t Size() { return std::get<std::int64_t>(rs_->Get("Size")); }
  std::unique_ptr<dao::Recordset> rs_;
};

TEST_F(DaoPositionTest, AnEmptyTableIsAtBothEndsUntilARowIsAdded) {
  EXPECT_TRUE(rs_->EOF_());
  EXPECT_TRUE(rs_->BOF());
  // -1 stands for no current row.
  EXPECT_EQ(rs_->AbsolutePosition(), -1);
  // Every move, read, edit, delete, bookmark and positioning call needs a row, so each throws on
  // an empty table.
  EXPECT_THROW(rs_->MoveFirst(), dao::DaoError);
  EXPECT_THROW(rs_->MovePrevious(), dao::DaoError);
  EXPECT_THROW(rs_->Move(1), dao::DaoError);
  EXPECT_THROW(rs_->Get("Size"), dao::DaoError);
  EXPECT_THROW(rs_->Edit(), dao::DaoError);
  EXPECT_THROW(rs_->Delete(), dao::DaoError);
  EXPECT_THROW(rs_->Bookmark(), dao::DaoError);
  EXPECT_THROW(rs_->SetAbsolutePosition(0), dao::DaoError);

  // The first row added stays after the end, where the empty table stood.
  AddPlace(*rs_, "only", 1);
  EXPECT_TRUE(rs_->EOF_());
  EXPECT_FALSE(rs_->BOF());
  // From after the end, MovePrevious steps onto the only row.
  rs_->MovePrevious();
  EXPECT_EQ(Size(), 1);
  // A later AddNew keeps the current row.
  AddPlace(*rs_, "new", 99);
  EXPECT_EQ(Size(), 1);
  // LastModified is the bookmark of the row just added, so this jumps to Size 99.
  rs_->SetBookmark(rs_->LastModified());
  EXPECT_EQ(Size(), 99);
}

TEST_F(DaoPositionTest, MovesReachTheEndsAndStopThere) {
  Fill(3);
  rs_->MoveLast();
  // Moving past the last row is allowed once; it lands at EOF, not BOF.
  rs_->MoveNext();
  EXPECT_TRUE(rs_->EOF_());
  EXPECT_FALSE(rs_->BOF());
  EXPECT_THROW(rs_->MoveNext(), dao::DaoError) << "MoveNext at EOF";
  rs_->MovePrevious();
  EXPECT_EQ(Size(), 3) << "back from EOF onto the last row";
  rs_->MoveFirst();
  rs_->MovePrevious();
  EXPECT_TRUE(rs_->BOF());
  EXPECT_FALSE(rs_->EOF_());
  EXPECT_THROW(rs_->MovePrevious(), dao::DaoError) << "MovePrevious at BOF";
  rs_->MoveNext();
  EXPECT_EQ(Size(), 1) << "forward from BOF onto the first row";

  // Move counts from the current row: from row 1, +2 lands on row 3.
  rs_->Move(2);
  EXPECT_EQ(Size(), 3);
  // Overshooting the end lands at EOF instead of throwing.
  rs_->Move(5);
  EXPECT_TRUE(rs_->EOF_());
  // EOF sits one past the last row, at index 3; -2 gives index 1, the row with Size 2.
  rs_->Move(-2);
  EXPECT_EQ(Size(), 2);
  // Overshooting the start lands at BOF; only a further move back from BOF throws.
  rs_->Move(-9);
  EXPECT_TRUE(rs_->BOF());
  EXPECT_THROW(rs_->Move(-1), dao::DaoError);

  // Positions are 0-based: 2 is the third row, so the valid values here are 0 to 2.
  rs_->SetAbsolutePosition(2);
  EXPECT_EQ(Size(), 3);
  EXPECT_THROW(rs_->SetAbsolutePosition(3), dao::DaoError);
  EXPECT_THROW(rs_->SetAbsolutePosition(-1), dao::DaoError);
}

TEST_F(DaoPositionTest, GetDuringAddNewAndEditReadsTheBuffer) {
  Fill(1);
  rs_->MoveFirst();
  // Edit copies the row into a buffer; Get reads the buffer, not the stored row.
  rs_->Edit();
  rs_->Set("Size", 50);
  EXPECT_EQ(rs_->Get("Size"), Value(std::int64_t{50}));
  rs_->CancelUpdate();
  EXPECT_EQ(Size(), 1) << "CancelUpdate drops the buffer";
  rs_->Edit();
  rs_->Set("Size", 60);
  rs_->Update();
  EXPECT_EQ(Size(), 60) << "after Edit the edited row is current";
  EXPECT_THROW(rs_->Update(), dao::DaoError) << "Update without AddNew or Edit";
  EXPECT_THROW(rs_->Set("Size", 1), dao::DaoError);
  rs_->Edit();
  rs_->Set("Size", 70);
  // Moving while editing drops the pending 70 without writing it.
  rs_->MoveFirst();
  EXPECT_EQ(rs_->GetEditMode(), dao::Recordset::EditMode::None) << "a move drops the edit";
  EXPECT_EQ(Size(), 60);
}

TEST_F(DaoPositionTest, DeleteHoldsThePlaceUntilTheNextMove) {
  Fill(4);
  // Position 1 is p2; after Delete the recordset stays on the deleted row, which has no fields to
  // read.
  rs_->SetAbsolutePosition(1);
  rs_->Delete();
  EXPECT_THROW(rs_->Get("Size"), dao::DaoError) << "the deleted row has no fields";
  EXPECT_THROW(rs_->Delete(), dao::DaoError);
  rs_->MoveNext();
  EXPECT_EQ(Size(), 3) << "MoveNext lands on the row after the deleted one";
  // This deletes Size 3; MovePrevious skips the already deleted Size 2 row and lands on Size 1.
  rs_->Delete();
  rs_->MovePrevious();
  EXPECT_EQ(Size(), 1) << "MovePrevious lands on the row before the deleted one";
  rs_->MoveLast();
  // Size 4 is the last row; after it is deleted, MoveNext goes to EOF.
  rs_->Delete();
  rs_->MoveNext();
  EXPECT_TRUE(rs_->EOF_()) << "deleting the last row, then MoveNext";

  // Deleting every row one by one leaves the table empty, not just the list.
  rs_->MoveFirst();
  while (!rs_->EOF_()) {
    rs_->Delete();
    rs_->MoveNext();
  }
  // Once no rows remain the recordset is at both ends, and a fresh recordset counts 0 rows.
  EXPECT_TRUE(rs_->BOF());
  EXPECT_EQ(db_->OpenRecordset("Places")->RecordCount(), 0);
}

TEST_F(DaoPositionTest, BookmarkSurvivesInsertsAndDeletes) {
  Fill(5);
  // Position 3 is Size 4; its bookmark must stay valid while other rows come and go.
  rs_->SetAbsolutePosition(3);
  const auto mark = rs_->Bookmark();
  rs_->MoveFirst();
  rs_->Delete();
  AddPlace(*rs_, "late", 77);
  rs_->SetBookmark(mark);
  EXPECT_EQ(Size(), 4);
  // With Size 1 deleted and 77 appended, the order is 2, 3, 4, 5, 77, so the bookmarked row is at
  // position 2.
  EXPECT_EQ(rs_->AbsolutePosition(), 2);

  rs_->SetIndex("Size");
  // Under the Size index the new row -5 goes first, shifting the bookmarked row to position 3.
  AddPlace(*rs_, "first", -5);
  rs_->SetBookmark(mark);
  EXPECT_EQ(rs_->AbsolutePosition(), 3) << "-5, 2, 3, 4 in index order";
  rs_->Delete();
  // A bookmark of a deleted row can no longer be used.
  EXPECT_THROW(rs_->SetBookmark(mark), dao::DaoError);
}

TEST_F(DaoPositionTest, RecordsetsOfOneTableSeeEachOthersChanges) {
  Fill(3);
  auto other = db_->OpenRecordset("Places");
  rs_->SetAbsolutePosition(1);
  // Both recordsets stand on the Size 2 row.
  other->SetAbsolutePosition(1);
  other->Delete();
  // A delete through one recordset is seen at once by the other: two rows remain and rs's current
  // row is gone.
  EXPECT_EQ(rs_->RecordCount(), 2);
  EXPECT_THROW(rs_->Get("Size"), dao::DaoError) << "its row was deleted through the other";
  other->MoveFirst();
  other->Edit();
  other->Set("Size", 10);
  other->Update();
  rs_->MoveFirst();
  EXPECT_EQ(Size(), 10) << "an edit through the other is read, not a stale copy";
  AddPlace(*other, "x", 4);
  rs_->MoveLast();
  // A row added through the other recordset is reached by rs's MoveLast.
  EXPECT_EQ(Size(), 4);
}

}  // namespace
}  // namespace altimar::testing
