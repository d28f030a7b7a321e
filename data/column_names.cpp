/*
 * Compares column names with ASCII-only case folding, and makes a list of names unique by checking
 * each one against the reserved names and every name already placed.
 */
#include "data/column_names.h"

#include <algorithm>

namespace altimar::data {
namespace {
char Fold(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
}  // namespace

bool SameColumnName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Fold(x) == Fold(y); });
}

std::vector<std::string> UniqueColumnNames(const std::vector<std::string>& names,
                                           const std::vector<std::string>& reserved) {
  std::vector<std::string> taken = reserved, out;
  auto isTaken = [&](const std::string& n) {
    return std::any_of(taken.begin(), taken.end(),
                       [&](const std::string& t) { return SameColumnName(t, n); });
  };
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The number comes from the position, counted from 1, and not from a count of empty names: an
    // empty third name becomes "Field3".
    std::string name = names[i].empty() ? "Field" + std::to_string(i + 1) : names[i];
    // Names the database keeps for itself ("dao~row") take "_" for "~".
    if (name.size() >= 4 && SameColumnName(name.substr(0, 4), "dao~")) name[3] = '_';
    if (isTaken(name)) {
      std::string candidate;
      // The first free suffix wins. With "a" taken, "A" becomes "A_2"; if "a_2" is also taken, it
      // becomes "A_3".
      for (int k = 2;; ++k) {
        candidate = name + "_" + std::to_string(k);
        if (!isTaken(candidate)) break;
      }
      name = candidate;
    }
    // The placed name joins taken, so later names, generated ones such as "A_2" included, are
    // checked against it.
    taken.push_back(name);
    out.push_back(name);
  }
  return out;
}

}  // namespace altimar::data
