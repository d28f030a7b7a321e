/*
 * Counts and cuts UTF-8 by lead bytes, meaning every byte not of the form 10xxxxxx. It also
 * escapes control bytes and malformed sequences for a terminal, while copying each well-formed
 * sequence whole.
 */
#include "platform/runtime/utf8_text.h"

#include <algorithm>

namespace altimar::runtime {
namespace {
bool IsLead(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}
}  // namespace

std::size_t Utf8Length(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), IsLead));
}

std::string_view Utf8Prefix(std::string_view text, std::size_t n) {
  std::size_t i = 0, count = 0;
  for (; i < text.size(); ++i) {
    if (IsLead(text[i])) {
      // Stops at the (n+1)th lead byte, so the nth character keeps its continuation bytes: "héllo"
      // with n 2 gives "hé", which is three bytes.
      if (count == n) break;
      ++count;
    }
  }
  return text.substr(0, i);
}

std::string PrintableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const auto escape = [&out](unsigned char c) {
    static const char* digits = "0123456789ABCDEF";
    out += "\\x";
    out += digits[c >> 4];
    out += digits[c & 15];
  };
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // C0 controls and DEL are escaped, so ESC becomes "\x1B".
    if (c < 0x20 || c == 0x7F) {
      escape(c);
      ++i;
      continue;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    // A well-formed sequence of 2 to 4 bytes, no overlong form, no C1 control.
    const std::size_t n = c >= 0xF0 && c <= 0xF4  ? 4
                          : c >= 0xE0             ? 3
                          : c >= 0xC2 && c < 0xE0 ? 2
                                                  : 0;
    bool ok = n > 0 && i + n <= text.size();
    for (std::size_t k = 1; ok && k < n; ++k)
      ok = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    if (ok && n == 3) {
      const auto c1 = static_cast<unsigned char>(text[i + 1]);
      // E0 followed by a byte below A0 is an overlong form; ED followed by A0 or more is a
      // surrogate.
      ok = !(c == 0xE0 && c1 < 0xA0) && !(c == 0xED && c1 >= 0xA0);
    }
    if (ok && n == 4) {
      const auto c1 = static_cast<unsigned char>(text[i + 1]);
      // F0 followed by a byte below 90 is overlong; F4 followed by 90 or more lies beyond
      // U+10FFFF.
      ok = !(c == 0xF0 && c1 < 0x90) && !(c == 0xF4 && c1 >= 0x90);
    }
    if (ok && n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) ok = false;
    if (!ok) {
      // Only the lead byte is escaped; the bytes after it are then looked at again on their own.
      escape(c);
      ++i;
      continue;
    }
    out.append(text.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace altimar::runtime
