/*
 * Reads a dBASE III table through FileBytes and checks its header, field descriptors and record
 * count against the file's size before any record is handed out. Open resets through Close, reads
 * the header, lays the fields end to end after the deletion flag, settles the record count and
 * then the code page, and sets the path only on success. Each refusal closes the bytes again, so
 * isOpen stays false. Record then serves record bytes straight from the file, using the header and
 * record lengths Open checked.
 */
#include "platform/shapefile/dbf_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/shapefile/shp_reader.h"
#include "platform/shapefile/text_encoding.h"

namespace altimar::shapefile {
namespace {

std::uint16_t U16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
// Little-endian and signed: a header count with its top bit set reads negative, which Open treats
// as a count it cannot use.
std::int32_t I32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 |
                                   std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24);
}

std::string Hex(std::uint8_t b) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", b);
  return text;
}

// What a version byte says the table is.
std::string TableKind(std::uint8_t version) {
  // Called only for a version byte Open refuses, so 0x03 and 0x83 never reach this switch.
  switch (version) {
    case 0x02:
      return "a FoxBASE table";
    case 0x04:
      return "a dBASE IV table";
    case 0x05:
      return "a dBASE V table";
    case 0x07:
      return "a Visual Objects table";
    case 0x30:
    case 0x31:
    case 0x32:
      return "a Visual FoxPro table";
    case 0x43:
    case 0x63:
    case 0x8B:
    case 0xCB:
      return "a dBASE IV table with a memo file";
    case 0x8C:
      return "a dBASE 7 table";
    case 0xF5:
    case 0xFB:
      return "a FoxPro table";
    default:
      return "not a dBASE table";
  }
}

}  // namespace

std::string_view TrimField(std::string_view s) {
  const auto blank = [](char c) {
    return c == ' ' || c == '\0' || c == '\t' || c == '\r' || c == '\n';
  };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

std::string CpgText(const std::string& dbfPath, std::string* why) {
  const std::string cpg = SiblingFile(ShapefileBase(dbfPath), "cpg");
  std::string bytes, error;
  struct stat st {};
  // An absent .cpg is not an error and leaves `why` untouched; only a .cpg that exists but
  // ReadSidecar refuses sets it.
  if (::stat(cpg.c_str(), &st) != 0) return {};  // none: the language byte tells
  if (!ReadSidecar(cpg, bytes, error)) {
    if (why) *why = error + "; it is not used";
    return {};
  }
  // Keeps at most 64 bytes of the first line; with no line end, find_first_of gives npos and the
  // min picks 64.
  bytes = bytes.substr(0, std::min<std::size_t>(bytes.find_first_of("\r\n"), 64));
  return std::string(TrimField(bytes));
}

void DbfFile::AddNote(const std::string& text) {
  if (!note_.empty()) note_ += "; ";
  note_ += text;
}

void DbfFile::Close() {
  bytes_.Close();
  path_.clear();
  fields_.clear();
  note_.clear();
  recordCount_ = 0;
}

bool DbfFile::Open(const std::string& path, std::string& error) {
  Close();
  if (!bytes_.Open(path, error)) return false;
  const auto refuse = [&](const std::string& why) {
    error = why;
    bytes_.Close();
    return false;
  };
  const std::uint8_t* h = bytes_.At(0, 32);
  if (!h) return refuse("'" + path + "' is shorter than a dBASE header (32 bytes)");
  std::memcpy(header_, h, 32);
  version_ = h[0];
  headerRecordCount_ = I32(h + 4);
  headerLength_ = U16(h + 8);
  recordLength_ = U16(h + 10);
  languageDriver_ = h[29];
  // The version byte is tested before any length is trusted, so another format is refused with its
  // kind named rather than as damaged.
  if (version_ != 0x03 && version_ != 0x83)
    return refuse("This is not a DBF file & '" + path + "' is " + TableKind(version_) +
                  " (version byte " + Hex(version_) +
                  "); only dBASE III tables (version byte 0x03 or 0x83) are read.");
  const std::string damaged = "The dBASE file '" + path + "' is damaged: ";
  // 33 is the 32-byte header plus the 0x0D terminator.
  if (headerLength_ < 33)
    return refuse(damaged + "the header length " + std::to_string(headerLength_) +
                  " is shorter than the header and its terminator (33 bytes).");
  const std::uint8_t* d = bytes_.At(0, headerLength_);
  if (!d)
    return refuse(damaged + "the header length " + std::to_string(headerLength_) +
                  " passes the end of the file (" + std::to_string(bytes_.size()) + " bytes).");
  // Descriptors follow the header up to the 0x0D terminator, within the
  // header length.
  std::vector<std::uint8_t> descriptors(d, d + headerLength_);
  std::uint32_t used = 1;  // the deletion flag
  // Descriptors start at 32, 64, and so on; the loop ends at the terminator or when a whole
  // descriptor no longer fits in the header length, so a missing terminator cannot lead past it.
  for (std::uint32_t at = 32; at + 32 <= headerLength_ && descriptors[at] != 0x0D; at += 32) {
    const std::uint8_t* f = descriptors.data() + at;
    DbfFieldLayout field;
    field.rawName.assign(reinterpret_cast<const char*>(f),
                         strnlen(reinterpret_cast<const char*>(f), 11));
    field.type = static_cast<char>(f[11]);
    field.length = f[16];
    field.decimals = f[17];
    // Offsets count from 1 because byte 0 is the deletion flag: fields of length 10 and 5 get
    // offsets 1 and 11, and used ends at 16.
    field.offset = used;
    used += field.length;
    fields_.push_back(std::move(field));
  }
  // Also keeps the division by the record length below from dividing by zero.
  if (recordLength_ < 1)
    return refuse(damaged + "the record length 0 cannot hold the deletion flag.");
  if (used > recordLength_)
    return refuse(damaged + "its fields take " + std::to_string(used) + " bytes of a record of " +
                  std::to_string(recordLength_) + ".");

  // The header length is within the file, checked above. Example: a 1000-byte file with header 65
  // and record length 30 holds 935 / 30 = 31 whole records; a header count of 20 is kept, one of
  // 40 gives 31 and a note.
  const std::uint64_t held = (bytes_.size() - headerLength_) / recordLength_;
  if (headerRecordCount_ > 0 && static_cast<std::uint64_t>(headerRecordCount_) <= held) {
    recordCount_ = headerRecordCount_;
  } else {
    recordCount_ = static_cast<std::int64_t>(held);
    if (headerRecordCount_ > 0)
      AddNote("'" + path + "' is cut short: it holds " + std::to_string(held) + " of the " +
              std::to_string(headerRecordCount_) + " records its header counts");
    else if (held > 0)
      AddNote("the header of '" + path + "' counts " + std::to_string(headerRecordCount_) +
              " records; the " + std::to_string(held) + " records the file holds are read");
  }
  std::string cpgProblem;
  const std::string cpg = CpgText(path, &cpgProblem);
  codePage_ = CodePageName(cpg, languageDriver_);
  if (!cpgProblem.empty()) AddNote(cpgProblem);
  // Neither a .cpg nor the language byte names one: public data written
  // without either is mostly UTF-8, which Windows-1252 would garble.
  if (cpg.empty() && languageDriver_ == 0 && AllTextIsUtf8()) codePage_ = "UTF-8";
  path_ = path;
  return true;
}

bool DbfFile::AllTextIsUtf8() {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> texts;  // offset, length
  for (const auto& f : fields_)
    if (f.type != 'N' && f.type != 'F' && f.type != 'L' && f.type != 'D' && f.type != 'M')
      texts.emplace_back(f.offset, f.length);
  for (const auto& f : fields_)
    if (!IsWellFormedUtf8(f.rawName)) return false;
  // Deleted records are tested too; a null record ends the scan with the answer true.
  for (std::int64_t n = 0; n < recordCount_; ++n) {
    const char* record = Record(n);
    if (!record) break;
    for (const auto& [offset, length] : texts)
      if (!IsWellFormedUtf8({record + offset, length})) return false;
  }
  return true;
}

const char* DbfFile::Record(std::int64_t n) {
  if (n < 0 || n >= recordCount_) return nullptr;
  // 64-bit so the product cannot overflow: header 65, record length 30 and n = 2 give byte 125.
  const std::uint64_t offset = headerLength_ + static_cast<std::uint64_t>(n) * recordLength_;
  return reinterpret_cast<const char*>(bytes_.At(offset, recordLength_));
}

}  // namespace altimar::shapefile
