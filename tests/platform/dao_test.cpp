// Field types: what goes in comes back, what a type cannot hold is refused.
#include <cmath>
#include <cstdint>
#include <fstream>

#include "dao_fixture.h"

namespace altimar::testing {
namespace {

using dao::DataType;
using dao::Value;

// Integer and text Value helpers for the case tables below.
Value I(std::int64_t v) {
  return v;
}
Value T(const char* v) {
  return std::string(v);
}

// One field of each type: S is text of size 5 and S255 is text with no size given.
class DaoTypesTest : public DaoTest {
 protected:
  DaoTypesTest() {
    db_->CreateTable({"T",
                      {{"B", DataType::Boolean},
                       {"Y", DataType::Byte},
                       {"I", DataType::Integer},
                       {"L", DataType::Long},
                       {"D", DataType::Double},
                       {"S", DataType::Text, 5},
                       {"M", DataType::Memo},
                       {"S255", DataType::Text}},
                      {}});
    rs_ = db_->OpenRecordset("T");
    // Each test starts with a fresh buffer; RoundTrip leaves one too.
    rs_->AddNew();
  }
  // The value as stored and read back from the file.
  Value RoundTrip(const char* field, const Value& v) {
    // Set converts or refuses the value; Update writes the buffer as a new row.
    rs_->Set(field, v);
    rs_->Update();
    // After Update the recordset is not on the new row, so MoveLast moves to it, as it is last in
    // insertion order.
    rs_->MoveLast();
    Value back = rs_->Get(field);
    // Opens a new buffer so the next call can Set again.
    rs_->AddNew();
    return back;
  }
  std::unique_ptr<dao::Recordset> rs_;
};

TEST_F(DaoTypesTest, ValuesComeBackAsStoredOrConvertedToTheFieldType) {
  // withNul is three bytes with a NUL in the middle, big is 100000 characters, and q255 fills a
  // size-255 text exactly.
  const std::string withNul("a\0b", 3), big(100000, 'x'), q255(255, 'q');
  // Each case gives the field, the value put in and the value read back. Booleans come back as -1
  // or 0, with any nonzero number or "True" giving -1. Texts are trimmed and parsed as numbers, so
  // "1e3" gives 1000. Integer and Byte round half to even, 2.5 to 2 and 3.5 to 4. Numbers become
  // short text, so 0.1 + 0.2 gives "0.3".
  const struct {
    const char* field;
    Value in, out;
  } cases[] = {{"Y", I(255), I(255)},
               {"I", I(-32768), I(-32768)},
               {"L", I(INT32_MIN), I(INT32_MIN)},
               {"D", 0.1, 0.1},
               {"D", -1e300, -1e300},
               {"S", T("héllo"), T("héllo")},  // five characters in seven bytes fit
               {"M", withNul, withNul},
               {"M", big, big},
               {"S255", q255, q255},
               {"B", I(1), I(-1)},
               {"B", I(7), I(-1)},
               {"B", 0.5, I(-1)},
               {"B", I(0), I(0)},
               {"B", T("True"), I(-1)},
               {"B", T("false"), I(0)},
               {"D", T(" 12.5 "), 12.5},
               {"D", I(3), 3.0},
               {"L", T("-42"), I(-42)},
               {"L", T("1e3"), I(1000)},
               {"I", 2.5, I(2)},
               {"I", 3.5, I(4)},  // half to even
               {"Y", 255.4, I(255)},
               {"S", I(12345), T("12345")},
               {"S", 2.5, T("2.5")},
               {"M", 0.1 + 0.2, T("0.3")}};
  for (const auto& c : cases) {
    EXPECT_EQ(RoundTrip(c.field, c.in), c.out) << c.field << " <- " << dao::ValueText(c.in);
  }
  // Null is accepted by every listed type and read back as Null.
  for (const char* f : {"B", "Y", "I", "L", "D", "S", "M"}) {
    EXPECT_TRUE(dao::IsNull(RoundTrip(f, Value{}))) << f;
  }
  // The buffer left by the last RoundTrip was never Set, so its new row holds Null.
  rs_->Update();
  rs_->MoveLast();
  EXPECT_TRUE(dao::IsNull(rs_->Get("L"))) << "AddNew starts from Null";
}

TEST_F(DaoTypesTest, ValuesTheTypeCannotHoldAreRefused) {
  // Each value is outside its field's range or format. Byte takes 0 to 255, and 255.5 rounds to
  // 256. Integer takes -32768 to 32767, and Long stops below 2147483648. Double refuses texts that
  // are empty, partly numeric or nan, and a NaN double. S holds five characters, so a
  // six-character text and 123456 fail.
  const struct {
    const char* field;
    Value value;
  } refused[] = {{"Y", I(256)},
                 {"Y", I(-1)},
                 {"Y", 255.5},
                 {"I", I(32768)},
                 {"I", I(-32769)},
                 {"L", I(2147483648LL)},
                 {"L", 1e10},
                 {"D", T("abc")},
                 {"D", T("")},
                 {"D", T("12.5x")},
                 {"D", T("nan")},
                 {"D", std::nan("")},
                 {"L", T("twelve")},
                 {"B", T("maybe")},
                 {"S", T("sixsix")},
                 {"S", I(123456)},
                 {"S255", std::string(256, 'q')}};
  for (const auto& [field, value] : refused) {
    EXPECT_THROW(rs_->Set(field, value), dao::DaoError) << field << " <- " << dao::ValueText(value);
  }
  // The error must name the field the text did not fit.
  try {
    rs_->Set("S", T("toolong"));
    FAIL() << "a text longer than the field was taken";
  } catch (const dao::DaoError& e) {
    EXPECT_NE(std::string(e.what()).find("'S'"), std::string::npos) << e.what();
  }
  // A refused value leaves the buffer as it was.
  rs_->Set("Y", I(9));
  EXPECT_THROW(rs_->Set("Y", I(900)), dao::DaoError);
  EXPECT_EQ(rs_->Get("Y"), I(9));
}

TEST_F(DaoTypesTest, FieldsAreFoundByNameWithoutRegardToCase) {
  // Lookup ignores case and counts from 0: S255 is the eighth field.
  EXPECT_EQ(rs_->FieldIndex("s255"), 7);
  EXPECT_THROW(rs_->Set("nope", I(1)), dao::DaoError);
  // A negative field index is refused.
  EXPECT_THROW(rs_->Get(-1), dao::DaoError);
  rs_->Set("l", I(5));
  EXPECT_EQ(rs_->Get("L"), I(5));
}

TEST_F(DaoTypesTest, DefinitionsSurviveReopening) {
  db_->Close();
  auto db = dao::Database::OpenDatabase(path_);
  ASSERT_EQ(db->TableNames(), std::vector<std::string>{"T"});
  // The field list is looked up without case; S255 was defined with no size and reports 255.
  const auto fields = db->Fields("t");
  ASSERT_EQ(fields.size(), 8u);
  EXPECT_EQ(fields[7].size, 255) << "0 means 255";
  auto rs = db->OpenRecordset("T");
  rs->AddNew();
  // Reopened, the field still refuses six characters.
  EXPECT_THROW(rs->Set("S", T("sixsix")), dao::DaoError) << "the size is kept in the file";
}

TEST_F(DaoTest, AutoIncrementNumbersFromOneAndNeverAgain) {
  MakePlaces();
  auto rs = db_->OpenRecordset("Places");
  // FID is filled in by the table: 1, 2, 3 in the order the rows were added.
  for (int i = 0; i < 3; ++i) AddPlace(*rs, T("p"), I(i));
  rs->MoveFirst();
  for (std::int64_t fid = 1; fid <= 3; ++fid, rs->MoveNext()) EXPECT_EQ(rs->Get("FID"), I(fid));
  rs->MoveLast();
  // Deleting FID 3 does not free its number, so the next row gets 4.
  rs->Delete();
  AddPlace(*rs, T("q"), I(9));
  rs->MoveLast();
  EXPECT_EQ(rs->Get("FID"), I(4)) << "the number of a deleted row is not given again";
  rs->AddNew();
  // FID cannot be set by hand.
  EXPECT_THROW(rs->Set("FID", I(10)), dao::DaoError);
}

TEST_F(DaoTest, DeleteAllEmptiesTheTableForEveryRecordset) {
  MakePlaces();
  auto rs = db_->OpenRecordset("Places");
  auto other = db_->OpenRecordset("Places");
  for (int i = 0; i < 5; ++i) AddPlace(*rs, T("p"), I(i));
  other->MoveLast();
  // DeleteAll removes the rows for all recordsets: other, which stood on the last row, finds none.
  rs->DeleteAll();
  EXPECT_THROW(rs->Get("FID"), dao::DaoError) << "no current row";
  EXPECT_THROW(other->MoveFirst(), dao::DaoError) << "the other recordset sees no rows";
  // The five rows had FIDs 1 to 5, so the next is 6.
  AddPlace(*rs, T("q"), I(9));
  rs->MoveFirst();
  EXPECT_EQ(rs->Get("FID"), I(6)) << "numbers go on after the rows that went";
}

TEST_F(DaoTest, DefinitionsThatCannotWorkAreRefused) {
  using dao::FieldDef;
  // Each of these definitions is refused: an empty name, no fields, text over 255, the fourth
  // field member set on a Double or on two fields, an index on a missing field, two index names
  // differing only in case, and the names dao~tables and dao~row.
  EXPECT_THROW(db_->CreateTable({"", {{"A", DataType::Long}}, {}}), dao::DaoError);
  EXPECT_THROW(db_->CreateTable({"NoFields", {}, {}}), dao::DaoError);
  EXPECT_THROW(db_->CreateTable({"T", {{"A", DataType::Text, 256}}, {}}), dao::DaoError);
  EXPECT_THROW(db_->CreateTable({"T", {{"A", DataType::Double, 0, true}}, {}}), dao::DaoError);
  EXPECT_THROW(
      db_->CreateTable({"T", {{"A", DataType::Long, 0, true}, {"B", DataType::Long, 0, true}}, {}}),
      dao::DaoError);
  EXPECT_THROW(db_->CreateTable({"T", {{"A", DataType::Long}}, {{"IX", "Missing"}}}),
               dao::DaoError);
  EXPECT_THROW(db_->CreateTable({"T", {{"A", DataType::Long}}, {{"IX", "A"}, {"ix", "A"}}}),
               dao::DaoError);
  EXPECT_THROW(db_->CreateTable({"dao~tables", {{"A", DataType::Long}}, {}}), dao::DaoError);
  EXPECT_THROW(db_->CreateTable({"T", {{"dao~row", DataType::Long}}, {}}), dao::DaoError);
  // A refused definition leaves no table behind.
  EXPECT_TRUE(db_->TableNames().empty()) << "no refused table is left behind";
  db_->CreateTable({"T", {{"A", DataType::Long}}, {}});
  // t clashes with the existing T, since table names ignore case.
  EXPECT_THROW(db_->CreateTable({"t", {{"A", DataType::Long}}, {}}), dao::DaoError);
  EXPECT_THROW(db_->OpenRecordset("Nope"), dao::DaoError);
  EXPECT_THROW(db_->Fields("Nope"), dao::DaoError);
}

TEST_F(DaoTest, UniqueIndexHoldsFromTheFirstRow) {
  // PK is created with its third member true, and here that makes Code unique from the first row
  // on.
  db_->CreateTable({"T", {{"Code", DataType::Text, 8}}, {{"PK", "Code", true, false}}});
  auto rs = db_->OpenRecordset("T");
  rs->AddNew();
  rs->Set(0, T("ab"));
  rs->Update();
  rs->AddNew();
  // AB equals ab without case, so the second Update breaks uniqueness.
  rs->Set(0, T("AB"));
  EXPECT_THROW(rs->Update(), dao::DaoError) << "texts compare without case";
  EXPECT_EQ(rs->GetEditMode(), dao::Recordset::EditMode::Add) << "a failed Update keeps the buffer";
}

TEST_F(DaoTest, DatabaseFilesAreCreatedAndOpenedOnlyAsAsked) {
  // CreateDatabase refuses a path that exists; OpenDatabase refuses a missing path and a file
  // whose bytes are not a database.
  EXPECT_THROW(dao::Database::CreateDatabase(path_), dao::DaoError) << "the file exists";
  EXPECT_THROW(dao::Database::OpenDatabase((dir_ / "missing.mdb").string()), dao::DaoError);
  const std::string junk = (dir_ / "junk.mdb").string();
  std::ofstream(junk) << "this is not a database file, not at all, no pages here........";
  EXPECT_THROW(dao::Database::OpenDatabase(junk), dao::DaoError);
}

}  // namespace
}  // namespace altimar::testing
