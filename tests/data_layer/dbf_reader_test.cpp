// The dBASE reader: the layout rules of the format, and tables that lie.
#include "data/dbf_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "dbf_bytes.h"
#include "test_folder.h"

namespace altimar::testing {
namespace {
namespace fs = std::filesystem;
using data::DbfReader;

// Each test gets its own folder, a reader and one `values` vector that every read refills, so a
// test can see whether a read overwrote or kept what an earlier read left.
class DbfReaderTest : public ::testing::Test {
 protected:
  // The folder is removed with everything in it at TearDown, so tables written by one test never
  // reach another.
  void SetUp() override { dir = FreshTestFolder("altimar_dbf"); }
  void TearDown() override { fs::remove_all(dir); }
  // Joins a file name to the test folder, giving the path form that OpenDbf and the writers take.
  std::string Path(const std::string& name) const { return (dir / name).string(); }

  fs::path dir;
  DbfReader dbf;
  std::vector<std::string> values;
};

// Each record is a one-byte deletion flag followed by the fields at their declared widths, so a
// record here is 1 + 10 + 5 + 12 + 10 = 38 bytes; a flag of '*' marks the second record deleted.
TEST_F(DbfReaderTest, FieldsAndRecordsAsStored) {
  DbfBytes t;
  t.fields = {{"STREET", 'C', 10}, {"NUM", 'N', 5}, {"AREA", 'N', 12, 6}, {"NOTES", 'M', 10}};
  // 0x83 is the second of the two version bytes the reader accepts, per the message checked in
  // OtherFilesAreNotTables.
  t.version = 0x83;
  // flag, STREET (10), NUM (5), AREA (12), NOTES (10: a memo block number)
  t.records = {std::string(" ") + "MAIN ST   " + "   42" + "   47.000000" + "         7",
               std::string("*") + "DELETED   " + "   99" + "    1.000000" + "         8",
               std::string(" ") + "ELM       " + " -3.5" + "    0.125000" + "         9"};
  t.Write(Path("t.dbf"));
  // After a successful open the tests read file number 1; OpenDbf answers -1 on refusal and leaves
  // its reason in LastError.
  ASSERT_EQ(dbf.OpenDbf(Path("t.dbf")), 1) << dbf.LastError();
  ASSERT_EQ(dbf.DbfFieldCount, 4) << "the 0x0D terminator is no descriptor";
  // Index 2 is AREA, declared with 6 decimals; the descriptor keeps the count even though the
  // value below comes back unscaled.
  EXPECT_EQ(dbf.DbfFields[2].decimals, 6);

  // Record numbers count from 0, and a live record returns as many values as the table has fields,
  // here 4.
  ASSERT_EQ(dbf.ReadDbfRecord(1, 0, values), 4);
  EXPECT_EQ(values[0], "MAIN ST   ") << "text keeps its padding";
  EXPECT_EQ(values[1], "   42") << "numbers without decimals untrimmed";
  EXPECT_EQ(values[2], "   47.000000") << "numbers with decimals as written, not scaled";
  // The stored memo field holds the block number "         7", but the reader hands back an empty
  // string instead.
  EXPECT_EQ(values[3], "") << "memo contents are not read";

  // A deleted record returns 0 and every value is emptied, so nothing from record 0 carries over
  // into it.
  EXPECT_EQ(dbf.ReadDbfRecord(1, 1, values), 0) << "deleted";
  EXPECT_EQ(values, std::vector<std::string>(4, ""));
  ASSERT_EQ(dbf.ReadDbfRecord(1, 2, values), 4) << "the record after a deleted one reads normally";
  EXPECT_EQ(values[1], " -3.5");
}

TEST_F(DbfReaderTest, RecordsTheFileDoesNotHoldWholeReadEmpty) {
  DbfBytes t;
  t.fields = {{"NAME", 'C', 8}};
  // Each record is 9 bytes: the flag plus the 8-byte NAME.
  t.records = {" first   ", " second  "};  // flag + 8
  std::string bytes = t.Bytes();
  // Dropping the last five bytes leaves the second record incomplete, so only record 0 is whole.
  bytes.resize(bytes.size() - 5);  // the second record cut short
  std::ofstream(Path("cut.dbf"), std::ios::binary) << bytes;
  ASSERT_EQ(dbf.OpenDbf(Path("cut.dbf")), 1);
  ASSERT_EQ(dbf.ReadDbfRecord(1, 0, values), 1);
  // The deletion flag is not part of the value; the 8 bytes after it come back with their padding.
  EXPECT_EQ(values[0], "first   ");
  // Index 1 is the cut record, 2 is past the end, and 1000000000000 lies far beyond any offset the
  // file could reach; all three must read as empty.
  for (std::int64_t n : {std::int64_t{1}, std::int64_t{2}, std::int64_t{1000000000000}}) {
    // Seeded with a marker, so the check proves the vector is reset to one empty value per field
    // and not left alone.
    values = {"stale"};
    EXPECT_EQ(dbf.ReadDbfRecord(1, n, values), 0) << n;
    EXPECT_EQ(values, std::vector<std::string>(1, "")) << "never stale bytes, record " << n;
  }
  EXPECT_EQ(dbf.ReadDbfRecord(7, 0, values), 0) << "a file number that is not open";
}

// Each table below claims lengths its bytes cannot hold, and each must be refused with a message
// that names the numbers involved.
TEST_F(DbfReaderTest, TablesThatLieAboutTheirLengthsAreRefusedWithAMessage) {
  DbfBytes t;
  t.fields = {{"A", 'C', 200}, {"B", 'C', 200}};
  t.records = {std::string(401, 'x')};
  // Two 200-byte fields plus the one-byte flag need 401 bytes.
  t.recordLength = 100;  // the fields need 401
  t.Write(Path("fields.dbf"));
  EXPECT_EQ(dbf.OpenDbf(Path("fields.dbf")), -1);
  EXPECT_NE(dbf.LastError().find("its fields take 401 bytes of a record of 100"), std::string::npos)
      << dbf.LastError();

  t.recordLength = -1;
  t.headerLength = 60000;  // read unsigned: far past the end of the file
  t.Write(Path("header.dbf"));
  EXPECT_EQ(dbf.OpenDbf(Path("header.dbf")), -1);
  EXPECT_NE(dbf.LastError().find("the header length 60000 passes the end of the file"),
            std::string::npos)
      << dbf.LastError();
  // In the format a header holds a 32-byte table header, a 32-byte descriptor for each field and a
  // terminator byte, so with two fields both 16 and 32 fall short.
  for (int length : {16, 32}) {
    t.headerLength = length;
    t.Write(Path("header.dbf"));
    EXPECT_EQ(dbf.OpenDbf(Path("header.dbf")), -1);
    EXPECT_NE(dbf.LastError().find("the header length " + std::to_string(length) + " is shorter"),
              std::string::npos)
        << dbf.LastError();
  }
  t.headerLength = -1;
  t.recordLength = 0;
  t.Write(Path("record.dbf"));
  EXPECT_EQ(dbf.OpenDbf(Path("record.dbf")), -1);
  // The message quotes the path and calls the file damaged before naming the bad length.
  EXPECT_NE(dbf.LastError().find("'" + Path("record.dbf") + "' is damaged: the record length 0"),
            std::string::npos)
      << dbf.LastError();

  // Only a version byte and one more byte, far short of any header; the open must fail without
  // reading past the end.
  std::ofstream(Path("short.dbf"), std::ios::binary) << std::string("\x03\x01", 2);
  EXPECT_EQ(dbf.OpenDbf(Path("short.dbf")), -1);

  DbfBytes wide;
  // 101 one-byte fields, one more than the limit the message names.
  for (int i = 0; i < 101; ++i) wide.fields.push_back({"F" + std::to_string(i), 'C', 1});
  wide.Write(Path("wide.dbf"));
  EXPECT_EQ(dbf.OpenDbf(Path("wide.dbf")), -1);
  EXPECT_NE(dbf.LastError().find("has 101 fields, more than the 100"), std::string::npos)
      << dbf.LastError();
}

// The file holds four records, the third of them deleted; a deleted record still counts toward the
// total.
TEST_F(DbfReaderTest, TheRecordCountIsTheHeadersWhenTheFileHoldsItElseWhatTheFileHolds) {
  DbfBytes t;
  t.fields = {{"A", 'C', 3}};
  t.records = {" one", " two", "*old", " fou"};
  // A zero count, one with bit 31 set (negative when read as a signed 32-bit number), and 9, more
  // than the file holds, are each replaced by the 4 records present, and a note says so.
  for (std::int64_t header : {std::int64_t{0}, std::int64_t{0x80000001}, std::int64_t{9}}) {
    t.recordCount = header;
    t.Write(Path("count.dbf"));
    ASSERT_EQ(dbf.OpenDbf(Path("count.dbf")), 1) << header;
    EXPECT_EQ(dbf.RecordCount(), 4) << header;
    EXPECT_FALSE(dbf.Note().empty()) << header;
    // Index 3 is the fourth record, after the deleted third one, and it reads normally.
    EXPECT_EQ(dbf.ReadDbfRecord(1, 3, values), 1) << header;
    EXPECT_EQ(values[0], "fou");
  }
  // A count below what the file holds is believed without a note, so record 2 lies past the end
  // and reads as 0.
  t.recordCount = 2;  // fewer than the file holds: the header's count
  t.Write(Path("count.dbf"));
  ASSERT_EQ(dbf.OpenDbf(Path("count.dbf")), 1);
  EXPECT_EQ(dbf.RecordCount(), 2);
  EXPECT_EQ(dbf.Note(), "");
  EXPECT_EQ(dbf.ReadDbfRecord(1, 2, values), 0);
}

TEST_F(DbfReaderTest, OtherFilesAreNotTables) {
  DbfBytes t;
  // The character '0' is the version byte 0x30 that the expected message names.
  t.version = '0';
  t.fields = {{"A", 'C', 1}};
  t.Write(Path("v.dbf"));
  EXPECT_EQ(dbf.OpenDbf(Path("v.dbf")), -1);
  EXPECT_EQ(dbf.LastError(), "This is not a DBF file & '" + Path("v.dbf") +
                                 "' is a Visual FoxPro table (version byte 0x30); only dBASE III "
                                 "tables (version byte 0x03 or 0x83) are read.");
  t.version = 0x04;
  t.Write(Path("v.dbf"));
  EXPECT_EQ(dbf.OpenDbf(Path("v.dbf")), -1);
  EXPECT_NE(dbf.LastError().find("is a dBASE IV table (version byte 0x04)"), std::string::npos);

  // An empty path, a missing file, a FIFO and a directory are each refused.
  EXPECT_EQ(dbf.OpenDbf(""), -1);
  EXPECT_EQ(dbf.OpenDbf(Path("missing.dbf")), -1);
  // mkfifo returns 0 on success; opening a FIFO for reading would block until a writer appeared,
  // so the reader must turn it down first.
  ASSERT_EQ(::mkfifo(Path("fifo.dbf").c_str(), 0600), 0);
  EXPECT_EQ(dbf.OpenDbf(Path("fifo.dbf")), -1) << "a FIFO is refused, not waited on";
  EXPECT_EQ(dbf.OpenDbf(dir.string()), -1);
  // This checks the reason left by the directory, the last refusal above.
  EXPECT_FALSE(dbf.LastError().empty());
}

TEST_F(DbfReaderTest, TextsBecomeUtf8FromTheTablesCodePage) {
  DbfBytes t;
  t.fields = {{"NAME", 'C', 6}};
  // Seven bytes: the flag and the 6-byte field; its one byte above 0x7F becomes two bytes in
  // UTF-8, so the value reads back as 7 bytes.
  t.records = {std::string(" Caf\xE9  ", 7)};
  t.languageDriver = 0x57;  // Windows ANSI
  t.Write(Path("latin.dbf"));
  ASSERT_EQ(dbf.OpenDbf(Path("latin.dbf")), 1);
  dbf.ReadDbfRecord(1, 0, values);
  EXPECT_EQ(values[0], "Caf\xC3\xA9  ");

  // The language byte is still set, but the utf.cpg written next to utf.dbf names the code page,
  // and the bytes come back unchanged.
  t.records = {std::string(" Caf\xC3\xA9 ", 7)};
  t.Write(Path("utf.dbf"));
  std::ofstream(Path("utf.cpg")) << "UTF-8\n";
  ASSERT_EQ(dbf.OpenDbf(Path("utf.dbf")), 1);
  dbf.ReadDbfRecord(1, 0, values);
  EXPECT_EQ(values[0], "Caf\xC3\xA9 ") << "a .cpg file names the code page";

  // utf.cpg still names UTF-8; 0xFF and a 0xC3 followed by '(' are each invalid and each becomes a
  // three-byte replacement sequence, so the 6-byte field reads as 9 bytes.
  t.records = {std::string(" \xFF\xC3(ok ", 7)};
  t.Write(Path("utf.dbf"));
  ASSERT_EQ(dbf.OpenDbf(Path("utf.dbf")), 1);
  dbf.ReadDbfRecord(1, 0, values);
  EXPECT_EQ(values[0], "\xEF\xBF\xBD\xEF\xBF\xBD(ok ")
      << "invalid UTF-8 is replaced, never passed on";
}

TEST_F(DbfReaderTest, WithoutACodePageNamedUtf8IsTakenWhenEveryTextIsUtf8) {
  // Its only non-ASCII value last, after many plain ones; then one value
  // that is no UTF-8 makes the whole table Windows-1252; a language byte
  // names its code page even over UTF-8 bytes.
  // Octal escapes: the letters after them are no hex digits to swallow.
  const std::string quebec(" Qu\303\251bec   34", 13), montreal(" Montr\351al  56", 13);
  // Read as Windows-1252, the two UTF-8 bytes of the name become two characters of two bytes each,
  // so 2 bytes grow to 4.
  const std::string asUtf8 = "Qu\303\251bec ", asCp1252 = "Qu\303\203\302\251bec ";
  struct Case {
    std::vector<std::string> last;
    std::uint8_t language;
    const char* codePage;
    std::string quebecReads;
  };
  // With no language byte, a lone UTF-8 name gives UTF-8; one added value that is not UTF-8
  // switches the whole table, the earlier name included, to CP1252; a language byte decides on its
  // own.
  for (const Case& c :
       {Case{{quebec}, 0, "UTF-8", asUtf8}, Case{{quebec, montreal}, 0, "CP1252", asCp1252},
        Case{{quebec}, 0x57, "CP1252", asCp1252}}) {
    DbfBytes t;
    t.fields = {{"NAME", 'C', 8}, {"POP", 'N', 4}};
    t.languageDriver = c.language;
    // 3000 plain rows come first, so the detection has to look past the opening records to find
    // the only non-ASCII value.
    t.records.assign(3000, " Ottawa    12");
    t.records.insert(t.records.end(), c.last.begin(), c.last.end());
    t.Write(Path("t.dbf"));
    ASSERT_EQ(dbf.OpenDbf(Path("t.dbf")), 1);
    EXPECT_EQ(dbf.codePage, c.codePage) << c.last.size() << " " << int(c.language);
    // Index 3000 is the first row after the plain ones, the Quebec row in every case.
    dbf.ReadDbfRecord(1, 3000, values);
    EXPECT_EQ(values[0], c.quebecReads) << c.last.size() << " " << int(c.language);
  }
}

}  // namespace
}  // namespace altimar::testing
