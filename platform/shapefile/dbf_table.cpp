/*
 * Turns the records of a DbfFile into UTF-8 text, one value per field. Open builds a TextDecoder
 * for the code page DbfFile settled on and decodes the field names with it. ReadValues takes a
 * record's bytes and AppendValue formats each field by its type letter; AttributeText and
 * FieldDescription are built on these.
 */
#include "platform/shapefile/dbf_table.h"

#include <algorithm>
#include <string_view>

#include "platform/shapefile/shp_reader.h"

namespace altimar::shapefile {
const char* FieldTypeWord(char type, int decimals) {
  switch (type) {
    case 'N':
      return decimals > 0 ? "float" : "integer";
    case 'F':
      return "float";
    case 'L':
      return "bool";
    default:
      return "string";
  }
}

// A decoder exists from construction, so codePage() works before Open.
DbfTable::DbfTable() : decoder_(std::make_unique<TextDecoder>()) {}
DbfTable::~DbfTable() {
  Close();
}

void DbfTable::Close() {
  file_.Close();
  fields_.clear();
}

int DbfTable::recordCount() const {
  // A table holds at most 2^31 - 1 rows that a shapefile could pair with.
  return static_cast<int>(std::min<std::int64_t>(file_.recordCount(), 0x7FFFFFFF));
}

bool DbfTable::Open(const std::string& path, std::string& error) {
  Close();
  if (!file_.Open(path, error)) return false;
  decoder_ = std::make_unique<TextDecoder>(file_.codePage());
  for (const DbfFieldLayout& layout : file_.fields()) {
    DbfField f{{}, layout.type, layout.length, layout.decimals, static_cast<int>(layout.offset)};
    decoder_->Append(f.name, TrimField(layout.rawName));
    fields_.push_back(std::move(f));
  }
  return true;
}

std::string DbfTable::FieldDescription() const {
  std::string out;
  for (const auto& f : fields_) {
    out += f.name;
    out += ' ';
    out += FieldTypeWord(f.type, f.decimals);
    out += ' ';
    out += std::to_string(f.width);
    out += "\r\n";
  }
  return out;
}

void DbfTable::AppendValue(std::string& out, const DbfField& f, const char* record) {
  const std::string_view v =
      TrimField(std::string_view(record + f.offset, static_cast<std::size_t>(f.width)));
  switch (f.type) {
    case 'N':
    case 'F': {
      // A blank number also passes this test and returns empty, so the trimming below never sees
      // an empty view.
      if (v.find_first_not_of('*') == std::string_view::npos) return;
      std::string_view n = v;
      // Only plain decimals lose trailing zeros, since an exponent form such as "1.50E+03" keeps
      // them; the loop stops at the '.' at worst.
      if (n.find('.') != std::string_view::npos &&
          n.find_first_of("eE") == std::string_view::npos) {
        while (n.back() == '0') n.remove_suffix(1);
        if (n.back() == '.') n.remove_suffix(1);
      }
      // "-.0" strips to "-" and ".0" to "", both written as "0".
      if (n.empty() || n == "-") n = "0";
      AppendCleanUtf8(out, n);
      return;
    }
    // Any other logical value, such as "?", adds nothing.
    case 'L':
      if (v.size() == 1 && std::string_view("TtYy").find(v[0]) != std::string_view::npos)
        out += "true";
      if (v.size() == 1 && std::string_view("FfNn").find(v[0]) != std::string_view::npos)
        out += "false";
      return;
    case 'D':
      if (v.size() == 8 && v.find_first_not_of("0123456789") == std::string_view::npos) {
        if (v == "00000000") return;
        out.append(v.substr(0, 4))
            .append("-")
            .append(v.substr(4, 2))
            .append("-")
            .append(v.substr(6, 2));
        return;
      }
      // A date that is not eight digits falls through and is decoded as text.
      break;
    default:
      break;
  }
  const std::size_t at = out.size();
  decoder_->Append(out, v);
  // Trim again: decoding may turn control characters into blanks.
  const std::size_t first = out.find_first_not_of(' ', at);
  if (first == std::string::npos) {
    out.resize(at);
    return;
  }
  out.erase(at, first - at);
  // At least one non-blank lies past `at` here, so the cut never reaches text written before it.
  out.resize(out.find_last_not_of(' ') + 1);
}

bool DbfTable::ReadValues(int row, std::vector<std::string>& values) {
  values.clear();
  const char* record = file_.Record(row);
  if (!record) return false;
  values.resize(fields_.size());
  // Resized first, so a deleted record still yields one empty string per field.
  if (DbfFile::IsDeleted(record)) return true;  // a deleted record's values are empty
  for (std::size_t i = 0; i < fields_.size(); ++i) AppendValue(values[i], fields_[i], record);
  return true;
}

std::string DbfTable::AttributeText(int row) {
  std::string out;
  std::vector<std::string> values;
  if (!ReadValues(row, values)) return out;
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    out += fields_[i].name;
    out += ": ";
    out += values[i];
    out += "\r\n";
  }
  return out;
}

}  // namespace altimar::shapefile
