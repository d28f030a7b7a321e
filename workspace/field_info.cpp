/*
 * Parses a field description, one "name type size" per CRLF-ended line, into fixed rows of six
 * strings. Columns 0 to 2 take name, type and size, and columns 4 and 5 are set to "1" in every
 * row. lines counts every line read. count stops at the last line stored, so with three lines and
 * two rows, lines is 3 and count is 2.
 */
#include "workspace/field_info.h"

#include <string_view>

namespace altimar::workspace {

namespace {
// Only spaces are trimmed; an all-blank view gives an empty view.
std::string_view TrimBlanks(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}
}  // namespace

FieldInfo ParseFieldInfo(const std::string& description,
                         std::vector<std::array<std::string, 6>>& attrDef) {
  FieldInfo info;
  std::string_view rest = description;
  // Text after the last CRLF is never read.
  for (std::size_t end; (end = rest.find("\r\n")) != std::string_view::npos;) {
    std::string_view raw = rest.substr(0, end);
    rest.remove_prefix(end + 2);
    while (!raw.empty() && raw.back() == ' ') raw.remove_suffix(1);
    const std::string_view line = TrimBlanks(raw);
    const auto row = static_cast<std::size_t>(info.lines++);
    if (row >= attrDef.size()) continue;
    // Clears values left from an earlier call.
    attrDef[row] = {};
    // "name type size": the type and size are the last two words, so a name
    // with blanks in it ("MY FIELD") stays whole.
    // (An empty name leaves the line starting with its blank.)
    const std::size_t sizeAt = raw.rfind(' ');
    // Two blanks are needed, and the size blank must not be the first character. "MY FIELD C 20"
    // has its size at 10 and its type at 8, giving "MY FIELD", "C", "20".
    const std::size_t typeAt = sizeAt == std::string_view::npos || sizeAt == 0
                                   ? std::string_view::npos
                                   : raw.rfind(' ', sizeAt - 1);
    if (typeAt != std::string_view::npos) {
      attrDef[row][0] = std::string(TrimBlanks(raw.substr(0, typeAt)));
      attrDef[row][1] = std::string(raw.substr(typeAt + 1, sizeAt - typeAt - 1));
      attrDef[row][2] = std::string(raw.substr(sizeAt + 1));
      info.count = info.lines;
      continue;
    }
    // With fewer than two blanks, the trimmed line is split on single blanks into columns in
    // order: "NAME C" gives name and type only.
    std::size_t column = 0, start = 0;
    for (;;) {
      const std::size_t blank = line.find(' ', start);
      if (column < attrDef[row].size())
        attrDef[row][column++] = std::string(line.substr(start, blank - start));
      if (blank == std::string_view::npos) break;
      start = blank + 1;
    }
    info.count = info.lines;
  }
  // Every row gets this, including rows that no line filled.
  for (auto& row : attrDef) row[4] = row[5] = "1";
  return info;
}

}  // namespace altimar::workspace
