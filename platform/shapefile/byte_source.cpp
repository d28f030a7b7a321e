/*
 * Gives byte windows over memory or over a regular file. FileBytes keeps one buffer, refilled by
 * pread at the offset asked for with up to 1 MiB read ahead, and hands out pointers into it that
 * the next At may move. ReadSidecar reads small files whole after the same regular-file check.
 */
#include "platform/shapefile/byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace altimar::shapefile {
namespace {

constexpr std::size_t kReadAhead = std::size_t{1} << 20;

// Opens a regular file for reading without waiting on a pipe; -1 with the
// reason in `error`.
int OpenRegular(const std::string& path, std::uint64_t& size, std::string& error) {
  // O_NONBLOCK keeps open from waiting for a writer on a FIFO; fstat then refuses anything that is
  // not a regular file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open '" + path + "': " + std::strerror(errno);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "'" + path + "' is not a regular file (a pipe, device or folder is not read)";
    ::close(fd);
    return -1;
  }
  size = static_cast<std::uint64_t>(st.st_size);
  return fd;
}

}  // namespace

const unsigned char* MemoryBytes::At(std::uint64_t offset, std::size_t n) {
  // Tested as n > size - offset, so offset + n can never overflow.
  if (offset > bytes_.size() || n > bytes_.size() - offset) return nullptr;
  return reinterpret_cast<const unsigned char*>(bytes_.data()) + offset;
}

FileBytes::~FileBytes() {
  Close();
}

void FileBytes::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_ = 0;
  buffer_.clear();
  buffer_.shrink_to_fit();
  bufferStart_ = 0;
  bufferLength_ = 0;
}

bool FileBytes::Open(const std::string& path, std::string& error) {
  Close();
  fd_ = OpenRegular(path, size_, error);
  return fd_ >= 0;
}

const unsigned char* FileBytes::At(std::uint64_t offset, std::size_t n) {
  if (fd_ < 0 || offset > size_ || n > size_ - offset) return nullptr;
  if (offset >= bufferStart_ && offset + n <= bufferStart_ + bufferLength_)
    return buffer_.data() + (offset - bufferStart_);
  // Reads at least n bytes, and otherwise up to 1 MiB but not past the end: offset 100, n 8 and
  // size 5000 give 4900.
  const std::size_t want =
      std::max(n, static_cast<std::size_t>(std::min<std::uint64_t>(kReadAhead, size_ - offset)));
  // The buffer only grows, until Close.
  if (buffer_.size() < want) buffer_.resize(want);
  std::size_t got = 0;
  while (got < want) {
    const ssize_t r =
        ::pread(fd_, buffer_.data() + got, want - got, static_cast<off_t>(offset + got));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<std::size_t>(r);
  }
  bufferStart_ = offset;
  bufferLength_ = got;
  // A short read, such as from a file that shrank, yields null; the window still records the bytes
  // it got.
  return got >= n ? buffer_.data() : nullptr;
}

bool ReadSidecar(const std::string& path, std::string& bytes, std::string& error,
                 std::uint64_t limit) {
  bytes.clear();
  std::uint64_t size = 0;
  const int fd = OpenRegular(path, size, error);
  if (fd < 0) return false;
  // The size is checked before anything is allocated.
  if (size > limit) {
    ::close(fd);
    error = "'" + path + "' is larger than " + std::to_string(limit / 1024) + " KB (" +
            std::to_string(size) + " bytes)";
    return false;
  }
  bytes.resize(static_cast<std::size_t>(size));
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t r = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<std::size_t>(r);
  }
  ::close(fd);
  // If the file ends early, only the bytes actually read are kept.
  bytes.resize(got);
  return true;
}

}  // namespace altimar::shapefile
