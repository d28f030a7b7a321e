/*
 * Writes files through a uniquely named temporary file beside the target. CreateTemporaryBeside
 * makes it, AtomicFileWriter buffers text into it through stdio, and Commit flushes and closes it,
 * then hands it to PlaceTemporary, which renames it over the target. Any failure before that
 * rename goes through Abandon, which closes and unlinks the temporary, so the target keeps its
 * earlier contents. error_ holds the first failure and is what ok() tests. RemoveStaleTemporaries
 * clears names of this scheme left behind by processes that no longer exist.
 */
#include "platform/runtime/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace altimar::runtime {
namespace {

// Counts the temporaries this process makes; together with the pid it keeps names distinct across
// threads and processes.
std::atomic<unsigned> gTempCounter{0};
constexpr std::size_t kBufferSize = 1 << 20;
constexpr std::string_view kMark = ".altimar-";

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The earlier file steps aside under this name while the new one takes its place.
std::string AsideName(const std::string& temporary) {
  // Swaps the ".tmp" ending that CreateTemporaryBeside always writes for ".old", so
  // ".a.txt.altimar-812-3.tmp" becomes ".a.txt.altimar-812-3.old".
  return temporary.substr(0, temporary.size() - 4) + ".old";
}

bool EndsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

}  // namespace

bool CreateTemporaryBeside(const std::string& target, TemporaryFile& out, std::string& error) {
  out = {};
  // For "/data/a.txt" in process 812 with counter 3, the name is "/data/.a.txt.altimar-812-3.tmp";
  // a bare name gets no folder part.
  const std::string name = FolderOf(target) + "." + NameOf(target) + std::string(kMark) +
                           std::to_string(::getpid()) + "-" + std::to_string(gTempCounter++) +
                           ".tmp";
  // O_EXCL: a name of our own, never anyone else's file; O_NOFOLLOW: not
  // through a link planted under that name.
  const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = std::string("cannot create the file: ") + std::strerror(errno);
    return false;
  }
  out.fd = fd;
  out.path = name;
  return true;
}

bool PlaceTemporary(const std::string& temporary, const std::string& target, std::string& error) {
  struct stat st {};
  const bool exists = ::lstat(target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? "cannot replace the file: it is a folder"
                                : "cannot replace the file: it is a device or pipe";
    return false;
  }
  // The earlier file steps aside before the new one takes its place and
  // goes only after that. Renaming straight over it would be just as safe,
  // but makes some file systems (ext4) flush the new file to disk at once,
  // which costs more than writing it did. A signal in between puts it back.
  const std::string aside = AsideName(temporary);
  PartialFileGuard putBack(aside, target);
  // If the earlier file cannot be renamed aside, that is not an error: the new file is then
  // renamed straight over it.
  const bool hadEarlier = exists && std::rename(target.c_str(), aside.c_str()) == 0;
  if (std::rename(temporary.c_str(), target.c_str()) != 0) {
    error = std::string("cannot replace the file: ") + std::strerror(errno);
    if (hadEarlier) std::rename(aside.c_str(), target.c_str());
    return false;
  }
  if (hadEarlier) ::unlink(aside.c_str());
  return true;
}

AtomicFileWriter::AtomicFileWriter(std::string path) : path_(std::move(path)) {
  TemporaryFile t;
  std::string why;
  // On failure tempPath_ stays empty and file_ null, so Abandon finds nothing to remove and Write
  // and Commit see ok() false.
  if (!CreateTemporaryBeside(path_, t, why)) {
    error_ = why;
    return;
  }
  tempPath_ = t.path;
  partial_ = std::make_unique<PartialFileGuard>(tempPath_);
  file_ = ::fdopen(t.fd, "wb");
  if (!file_) {
    const int e = errno;
    ::close(t.fd);
    Fail("cannot open the file for writing", e);
    Abandon();
    return;
  }
  // A 1 MiB stdio buffer; setvbuf has to come before any output on the stream.
  std::setvbuf(file_, nullptr, _IOFBF, kBufferSize);
}

AtomicFileWriter::~AtomicFileWriter() {
  Abandon();
}

void AtomicFileWriter::Fail(const std::string& what, int error) {
  // Only the first failure is kept, so a later error cannot hide its cause.
  if (error_.empty()) error_ = what + ": " + std::strerror(error);
}

void AtomicFileWriter::Abandon() {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!tempPath_.empty()) {
    ::unlink(tempPath_.c_str());
    tempPath_.clear();
  }
  partial_.reset();
}

void AtomicFileWriter::Write(std::string_view text) {
  if (!ok() || text.empty()) return;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) {
    Fail("cannot write the file", errno);
    return;
  }
  bytes_ += text.size();
}

bool AtomicFileWriter::Commit() {
  if (!ok()) {
    Abandon();
    return false;
  }
  const bool flushed = std::fflush(file_) == 0;
  if (!flushed) Fail("cannot write the file", errno);
  // The stream is closed even after a failed flush, and errno is read at once, before another call
  // can change it.
  const int closed = std::fclose(file_);
  const int closeError = errno;
  file_ = nullptr;
  if (flushed && closed != 0) Fail("cannot close the file", closeError);
  std::string why;
  if (ok() && !PlaceTemporary(tempPath_, path_, why)) error_ = why;
  if (!ok()) {
    Abandon();
    return false;
  }
  // After the rename nothing exists at the temporary name; clearing it makes the destructor's
  // Abandon remove nothing.
  tempPath_.clear();
  partial_.reset();
  return true;
}

std::string WriteWholeFile(const std::string& path, std::string_view text) {
  AtomicFileWriter w(path);
  w.Write(text);
  return w.Commit() ? std::string() : w.error();
}

int RemoveStaleTemporaries(const std::string& folder) {
  DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return 0;
  const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  int removed = 0;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view name = e->d_name;
    const bool temporary = EndsWith(name, ".tmp"), aside = EndsWith(name, ".old");
    if (name.size() < 2 || name[0] != '.' || (!temporary && !aside)) continue;
    const auto mark = name.rfind(kMark);
    if (mark == std::string_view::npos || mark < 1) continue;
    // ".<target>.altimar-<pid>-<n>.tmp"
    const std::string rest(name.substr(mark + kMark.size()));
    char* end = nullptr;
    const long pid = std::strtol(rest.c_str(), &end, 10);
    if (pid <= 0 || end == rest.c_str() || *end != '-') continue;
    // Only ESRCH proves the process is gone; EPERM means it is still running under another user,
    // so its files stay.
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // still running
    const std::string path = prefix + std::string(name);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // For ".a.txt.altimar-812-3.old" the mark sits at 6, so the target is "a.txt".
    const std::string target = prefix + std::string(name.substr(1, mark - 1));
    struct stat t {};
    // When the target exists, the new file did get into place, so the set-aside copy falls through
    // and is unlinked.
    if (aside && ::lstat(target.c_str(), &t) != 0) {
      // Killed between the two renames: the earlier file goes back.
      if (std::rename(path.c_str(), target.c_str()) == 0) ++removed;
      continue;
    }
    if (::unlink(path.c_str()) == 0) ++removed;
  }
  ::closedir(d);
  return removed;
}

}  // namespace altimar::runtime
