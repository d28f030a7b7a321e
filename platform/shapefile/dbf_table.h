// A dBASE table read through the program's one dBASE reading (dbf_file.h),
// giving field values as clean UTF-8 text (a deleted record's all empty):
//  - C and other types: the text decoded from the table's code page, trimmed;
//  - N and F: the number as written, trimmed, with the zeros that end its
//    decimals removed ("12.500000" -> "12.5", "3.000" -> "3");
//  - L: "true" (T, t, Y, y) or "false" (F, f, N, n);
//  - D: "YYYY-MM-DD" when the field holds eight digits, else as written;
//  - a null value (blank, "?" logical, "*" number) is empty.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/shapefile/dbf_file.h"
#include "platform/shapefile/text_encoding.h"

namespace altimar::shapefile {

struct DbfField {
  std::string name;  // UTF-8
  char type;         // dBASE type letter
  int width;
  int decimals;
  int offset;  // in the record, after the deletion flag
};

class DbfTable {
 public:
  DbfTable();
  ~DbfTable();
  DbfTable(const DbfTable&) = delete;
  DbfTable& operator=(const DbfTable&) = delete;

  bool Open(const std::string& path, std::string& error);
  void Close();
  bool isOpen() const { return file_.isOpen(); }
  const std::string& path() const { return file_.path(); }
  int recordCount() const;
  // What does not agree in the table (DbfFile::note).
  const std::string& note() const { return file_.note(); }
  const std::vector<DbfField>& fields() const { return fields_; }
  const std::string& codePage() const { return decoder_->codePage(); }

  // "name type size" CR LF per field; the type is "string", "integer",
  // "float" or "bool".
  std::string FieldDescription() const;

  // The values of a record, one per field; false for a row out of range or
  // one the file does not hold.
  bool ReadValues(int row, std::vector<std::string>& values);

  // "NAME: value" CR LF per field; empty for a row out of range.
  std::string AttributeText(int row);

 private:
  void AppendValue(std::string& out, const DbfField& f, const char* raw);

  DbfFile file_;
  std::vector<DbfField> fields_;
  std::unique_ptr<TextDecoder> decoder_;
};

// The type word of a field description.
const char* FieldTypeWord(char type, int decimals);

}  // namespace altimar::shapefile
