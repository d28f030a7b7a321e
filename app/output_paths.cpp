/*
 * Checks made before a run writes anything, each returning the reason in words or an empty string
 * when all is well. CheckWritableFolder needs an existing folder and proves it writable by
 * creating and deleting a probe file. CheckProgramFolder adds a limit on the absolute path's
 * length. CheckContourOutputs runs the program folder check and then the screenshot's: a file
 * name, a writable folder, not something other than a regular file, writable if it exists, and
 * neither the contour document nor the DEM.
 */
#include "app/output_paths.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace altimar::app {
namespace {

namespace fs = std::filesystem;

// Whether two names reach the same file, existing or not.
bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  // fs::equivalent needs both files to exist; when it does not decide, the normalised paths are
  // compared, so a screenshot named "out/../DIR/contour.kml" matches before either file exists.
  if (fs::equivalent(a, b, ec)) return true;
  const fs::path ca = fs::weakly_canonical(a, ec);
  // If either name cannot be normalised the two are taken as different.
  if (ec) return false;
  const fs::path cb = fs::weakly_canonical(b, ec);
  return !ec && ca == cb;
}

}  // namespace

std::string CheckWritableFolder(const std::string& dir, const std::string& what) {
  std::error_code ec;
  // With an error code, a failing status counts as not existing instead of throwing.
  const fs::file_status st = fs::status(dir, ec);
  if (!fs::exists(st)) return what + " '" + dir + "' does not exist";
  if (!fs::is_directory(st)) return what + " '" + dir + "' is not a folder";
  // Permission bits do not tell (root, read-only mounts): create a file.
  const std::string probe =
      (fs::path(dir) / (".altimar-probe-" + std::to_string(::getpid()))).string();
  // O_EXCL and O_NOFOLLOW make the open fail on an existing file or symbolic link instead of
  // writing through it, so the probe never touches a file it did not create.
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0)
    return "no file can be created in " + what + " '" + dir + "': " + std::strerror(errno);
  ::close(fd);
  ::unlink(probe.c_str());
  return {};
}

std::string CheckProgramFolder(const std::string& dir) {
  if (auto err = CheckWritableFolder(dir, "the folder"); !err.empty()) return err;
  // The attribute database's file name (with its temporary's) must fit
  // SQLite's limit of 512 bytes for a whole path.
  std::error_code ec;
  const std::size_t length = fs::absolute(dir, ec).string().size();
  if (length > kMaxProgramFolderPath)
    return "the folder '" + dir + "' has a path of " + std::to_string(length) +
           " characters; a program folder's path may have at most " +
           std::to_string(kMaxProgramFolderPath);
  return {};
}

std::string CheckContourOutputs(const ContourOptions& o) {
  if (auto err = CheckProgramFolder(o.dir); !err.empty()) return err;
  if (!o.screenshot) return {};
  const fs::path shot(*o.screenshot);
  // A name such as "shots/" has no file name and is refused here.
  if (shot.empty() || !shot.has_filename()) return "--screenshot needs a file name";
  // A bare file name lives in the current folder.
  const fs::path folder = shot.has_parent_path() ? shot.parent_path() : fs::path(".");
  if (auto err = CheckWritableFolder(folder.string(), "the screenshot's folder"); !err.empty())
    return err;
  std::error_code ec;
  const fs::file_status st = fs::status(shot, ec);
  if (fs::exists(st) && !fs::is_regular_file(st))
    return "the screenshot '" + shot.string() + "' is not a regular file";
  // An existing file must also be writable by this process; errno holds the reason from access.
  if (fs::exists(st) && ::access(shot.c_str(), W_OK) != 0)
    return "the screenshot '" + shot.string() + "' cannot be written: " + std::strerror(errno);
  if (SameFile(shot, fs::path(o.dir) / "contour.kml"))
    return "the screenshot '" + shot.string() +
           "' would replace the contour document; give it another name";
  // The DEM is compared only when one was given.
  if (o.dem && SameFile(shot, *o.dem))
    return "the screenshot '" + shot.string() + "' would replace the DEM; give it another name";
  return {};
}

}  // namespace altimar::app
