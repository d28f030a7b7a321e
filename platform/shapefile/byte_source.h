// The bytes of an outside file as the readers see them: a window that reads
// the part asked for (with read-ahead) and never more, so a file of any
// size, sparse or not, costs memory only for what is read; or bytes already
// in memory. Opening takes regular files only: a pipe or device named like
// a shapefile's part would hang the reader or never end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace altimar::shapefile {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t size() const = 0;
  // The n bytes from offset, good until the next call; null when the
  // source does not hold them all (or they cannot be read).
  virtual const unsigned char* At(std::uint64_t offset, std::size_t n) = 0;
};

class MemoryBytes : public ByteSource {
 public:
  explicit MemoryBytes(std::string_view bytes) : bytes_(bytes) {}
  std::uint64_t size() const override { return bytes_.size(); }
  const unsigned char* At(std::uint64_t offset, std::size_t n) override;

 private:
  std::string_view bytes_;
};

class FileBytes : public ByteSource {
 public:
  FileBytes() = default;
  ~FileBytes() override;
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  // False with "'path': no such file", "'path' is not a regular file", ...
  bool Open(const std::string& path, std::string& error);
  void Close();
  bool isOpen() const { return fd_ >= 0; }
  std::uint64_t size() const override { return size_; }
  const unsigned char* At(std::uint64_t offset, std::size_t n) override;

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
  std::vector<unsigned char> buffer_;
  std::uint64_t bufferStart_ = 0;
  std::size_t bufferLength_ = 0;
};

// The largest .cpg or .prj read: a code page or a coordinate system is a
// line or a few hundred characters.
inline constexpr std::uint64_t kMaxSidecarBytes = 64 * 1024;

// Reads a small file beside a shapefile (.cpg, .prj) whole: false, with
// the file named in `error`, for a missing file, one that is not a regular
// file or one larger than `limit`.
bool ReadSidecar(const std::string& path, std::string& bytes, std::string& error,
                 std::uint64_t limit = kMaxSidecarBytes);

}  // namespace altimar::shapefile
