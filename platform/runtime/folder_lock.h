// One program at a time changes the files of a program folder: the lock is
// an advisory lock (flock) on the folder's ".altimar.lock", held while it
// lives. A program that ends, however it ends, lets go of it.
#pragma once

#include <string>

namespace altimar::runtime {

class FolderLock {
 public:
  // Takes the lock without waiting; held() says whether it was got, and
  // error() why not.
  explicit FolderLock(const std::string& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  bool held() const { return fd_ >= 0; }
  // "another Altimar is using FOLDER", or why the lock file cannot be made.
  const std::string& error() const { return error_; }

 private:
  int fd_ = -1;
  std::string error_;
};

}  // namespace altimar::runtime
