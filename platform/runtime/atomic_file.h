// The one way the program writes a file: the bytes go to a fresh temporary
// file beside the target, created with O_EXCL|O_NOFOLLOW, so no link, pipe
// or file of anyone else's is ever opened; only a complete file is renamed
// over the target's name. A symbolic link at the name is replaced, never
// followed, so nothing is written outside the target's folder. A folder,
// device or pipe at the name is refused. A failed or interrupted write
// leaves the earlier file as it was (a signal removes the temporary file
// once RemovePartialFilesOnSignals is installed; a process killed outright
// leaves it to RemoveStaleTemporaries at the next start).
//
// Temporary names: ".<name>.altimar-<pid>-<n>.tmp" beside the target, and
// ".<name>.altimar-<pid>-<n>.old" for the earlier file while the new one
// takes its place.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "platform/runtime/partial_files.h"

namespace altimar::runtime {

// A fresh temporary file beside `target`, open for reading and writing.
struct TemporaryFile {
  int fd = -1;
  std::string path;
};
// Creates it; false with the reason in `error`.
bool CreateTemporaryBeside(const std::string& target, TemporaryFile& out, std::string& error);

// Moves a finished temporary file over `target`. Refuses a target that is a
// folder, device or pipe; replaces a regular file or a link (not what it
// points to). False with the reason (strerror) in `error`.
bool PlaceTemporary(const std::string& temporary, const std::string& target, std::string& error);

class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(std::string path);
  ~AtomicFileWriter();  // abandons an unfinished file
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  bool ok() const { return error_.empty(); }
  // Why the file could not be written ("cannot write the file: No space
  // left on device"); empty while all is well.
  const std::string& error() const { return error_; }
  const std::string& path() const { return path_; }
  // Buffered; a failure shows in ok() and at Commit.
  void Write(std::string_view text);
  // Flushes, closes and moves the file into place. False on any failure.
  bool Commit();
  std::uint64_t bytes() const { return bytes_; }
  // The temporary file, for writers that take a stdio stream (null once
  // failed); what they write there is not counted in bytes().
  std::FILE* stream() const { return ok() ? file_ : nullptr; }

 private:
  void Fail(const std::string& what, int error);
  void Abandon();

  std::string path_, tempPath_;
  std::FILE* file_ = nullptr;
  std::unique_ptr<PartialFileGuard> partial_;
  std::string error_;
  std::uint64_t bytes_ = 0;
};

// Creates or replaces `path` with `text`. Empty on success, else why not.
std::string WriteWholeFile(const std::string& path, std::string_view text);

// Removes the temporary files of this program's writers in `folder` whose
// process is gone (an earlier file set aside is put back when its target is
// missing). Returns how many it removed or put back.
int RemoveStaleTemporaries(const std::string& folder);

}  // namespace altimar::runtime
