/*
 * Wraps shapefile::DbfFile to fill the public header, field list and code page that callers read,
 * and decodes record bytes into UTF-8 through a TextDecoder made at each open. Every failure of
 * OpenDbf goes through Refuse, which closes the file and empties the field list.
 */
#include "data/dbf_reader.h"

namespace altimar::data {

DbfReader::~DbfReader() = default;

// Only the field count and list are reset here; DbfHeader and codePage keep what they held. The -1
// is what OpenDbf returns.
int DbfReader::Refuse(const std::string& message) {
  lastError_ = message;
  file_.Close();
  DbfFieldCount = 0;
  DbfFields.clear();
  return -1;
}

int DbfReader::OpenDbf(const std::string& path) {
  // Any earlier table is closed first, so an open that fails leaves no table readable.
  CloseDbf(1);
  lastError_.clear();
  if (path.empty()) return Refuse("no dBASE file named");
  std::string error;
  if (!file_.Open(path, error)) return Refuse(error);
  // A table of 101 fields is refused here, before any header value or field is copied.
  if (file_.fields().size() > static_cast<std::size_t>(kMaxDbfFields))
    return Refuse("The dBASE file '" + path + "' has " + std::to_string(file_.fields().size()) +
                  " fields, more than the " + std::to_string(kMaxDbfFields) +
                  " the attribute table holds.");
  const std::uint8_t* h = file_.headerBytes();
  DbfHeader = {};
  DbfHeader.version = file_.version();
  DbfHeader.year = h[1], DbfHeader.month = h[2], DbfHeader.day = h[3];
  DbfHeader.recordCount = file_.headerRecordCount();
  DbfHeader.headerLength = file_.headerLength();
  DbfHeader.recordLength = file_.recordLength();
  DbfHeader.languageDriver = file_.languageDriver();
  codePage = file_.codePage();
  decoder_ = std::make_unique<shapefile::TextDecoder>(codePage);
  DbfFields.clear();
  for (const auto& layout : file_.fields()) {
    DbfFieldRecord f;
    decoder_->Append(f.name, layout.rawName);
    f.type = layout.type;
    f.length = layout.length;
    f.decimals = layout.decimals;
    DbfFields.push_back(std::move(f));
  }
  DbfFieldCount = static_cast<int>(DbfFields.size());
  return 1;
}

int DbfReader::ReadDbfRecord(int file, std::int64_t n, std::vector<std::string>& values) {
  values.assign(static_cast<std::size_t>(DbfFieldCount), std::string());
  if (file != 1 || !file_.isOpen()) return 0;
  const char* record = file_.Record(n);
  if (record == nullptr || shapefile::DbfFile::IsDeleted(record)) return 0;
  // Field data starts at offset 1, after the deletion flag. Each field moves p by its length, so a
  // memo field stays empty but its bytes are still passed over.
  std::size_t p = 1;
  for (int i = 0; i < DbfFieldCount; ++i) {
    const DbfFieldRecord& f = DbfFields[static_cast<std::size_t>(i)];
    // Memo contents live in the memo file, which is not read.
    if (f.type != 'M')
      decoder_->Append(values[static_cast<std::size_t>(i)], {record + p, f.length});
    p += f.length;
  }
  return DbfFieldCount;
}

int DbfReader::CloseDbf(int file) {
  (void)file;
  file_.Close();
  return 0;
}

}  // namespace altimar::data
