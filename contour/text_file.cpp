/*
 * Writes text and CR LF through one writer; returns empty on success, else its error.
 */
#include "contour/text_file.h"

namespace altimar::contour {

std::string WriteTextFile(const std::string& path, std::string_view text) {
  TextFileWriter w(path);
  w.Write(text);
  w.Write("\r\n");
  return w.Commit() ? std::string() : w.error();
}

}  // namespace altimar::contour
