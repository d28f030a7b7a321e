// Counting and cutting UTF-8 text by characters, as the program's texts are
// cut ("the first 30 characters"): never inside a character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace altimar::runtime {

// The number of characters (lead bytes) of a UTF-8 text.
std::size_t Utf8Length(std::string_view text);
// Its first n characters.
std::string_view Utf8Prefix(std::string_view text, std::size_t n);

// The text as it may go to a terminal: control characters (escape
// sequences included) and bytes that are not UTF-8 become "\xNN", so a file
// name cannot move the cursor or recolour the screen.
std::string PrintableText(std::string_view text);

}  // namespace altimar::runtime
