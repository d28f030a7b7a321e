// Writing a text file in single-byte form, piece by piece, so that a large
// document is never held twice, through the program's one file writer: the
// file appears only when complete, a link at its name is replaced and never
// followed, and a failed or interrupted write keeps the earlier file.
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/atomic_file.h"

namespace altimar::contour {

using TextFileWriter = runtime::AtomicFileWriter;

// Creates or replaces the file with text followed by CR LF. Returns an empty
// string on success, else why it failed.
std::string WriteTextFile(const std::string& path, std::string_view text);

}  // namespace altimar::contour
