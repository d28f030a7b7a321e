// The one reading of a dBASE table that every part of the program shares
// (the attribute database's import, browsing, the KML export): its header,
// its field layout, its record count, its code page and its records as
// bytes, all checked against the file.
//
//  - Only dBASE III tables (version byte 0x03, or 0x83 with a memo file)
//    are read; the message of any other names the table and what it is.
//  - The record count: the header's, when the file holds that many whole
//    records; else (a count of 0, a negative one, or more than the file
//    holds) the whole records the file holds, and note() says so.
//  - A deleted record ("*" flag) is a record whose values all read empty.
//  - The code page: the .cpg beside the table (a regular file of at most
//    64 KB; any other is not read, and note() says so), else the language
//    byte, else UTF-8 when every text value (and field name) is well-formed
//    UTF-8, else Windows-1252.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shapefile/byte_source.h"

namespace altimar::shapefile {

struct DbfFieldLayout {
  std::string rawName;  // up to 11 bytes, NULs cut, not yet decoded
  char type = 'C';
  std::uint8_t length = 0;
  std::uint8_t decimals = 0;
  std::uint32_t offset = 0;  // in the record, after the deletion flag
};

class DbfFile {
 public:
  // False with the file named and the reason in `error`.
  bool Open(const std::string& path, std::string& error);
  void Close();
  bool isOpen() const { return bytes_.isOpen(); }
  const std::string& path() const { return path_; }

  std::uint8_t version() const { return version_; }
  std::uint8_t languageDriver() const { return languageDriver_; }
  std::uint16_t headerLength() const { return headerLength_; }
  std::uint16_t recordLength() const { return recordLength_; }
  std::int32_t headerRecordCount() const { return headerRecordCount_; }
  const std::uint8_t* headerBytes() const { return header_; }
  std::int64_t recordCount() const { return recordCount_; }
  const std::vector<DbfFieldLayout>& fields() const { return fields_; }
  // iconv's name for the table's code page.
  const std::string& codePage() const { return codePage_; }
  // What does not agree in the table (its record count, an unread .cpg);
  // empty when all does.
  const std::string& note() const { return note_; }

  // The bytes of record n, deletion flag first; null out of range.
  const char* Record(std::int64_t n);
  static bool IsDeleted(const char* record) { return record[0] == '*'; }

 private:
  void AddNote(const std::string& text);
  bool AllTextIsUtf8();

  FileBytes bytes_;
  std::string path_;
  std::uint8_t header_[32] = {};
  std::uint8_t version_ = 0, languageDriver_ = 0;
  std::uint16_t headerLength_ = 0, recordLength_ = 0;
  std::int32_t headerRecordCount_ = 0;
  std::int64_t recordCount_ = 0;
  std::vector<DbfFieldLayout> fields_;
  std::string codePage_;
  std::string note_;
};

// A field's text without the blanks, NULs, tabs and line ends around it.
std::string_view TrimField(std::string_view s);

// The code page a .cpg file beside the table names (its first line,
// trimmed); "" when there is none or it is not read (`why` then says why).
std::string CpgText(const std::string& dbfPath, std::string* why = nullptr);

}  // namespace altimar::shapefile
