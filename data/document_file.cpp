/*
 * Writes a document in one piece through the runtime's whole-file write, and turns any failure
 * text into a DocumentWriteError that names the path.
 */
#include "data/document_file.h"

#include "platform/runtime/atomic_file.h"

namespace altimar::data {

void WriteDocumentFile(const std::filesystem::path& path, std::string_view text) {
  const std::string target = path.string();
  if (const std::string why = runtime::WriteWholeFile(target, text); !why.empty())
    throw DocumentWriteError("cannot write '" + target + "': " + why);
}

}  // namespace altimar::data
