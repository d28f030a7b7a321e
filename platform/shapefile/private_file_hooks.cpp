/*
 * Routes shapelib's open and remove calls, on a thread where a Use is alive, to the
 * PrivateFileHooks that Use installed. The first open of a name for writing creates a temporary
 * beside it and records name -> temporary path. Later opens of that name reopen the temporary, and
 * a remove of it unlinks the temporary and forgets it. Place renames each recorded temporary over
 * its name, and the destructor unlinks whatever is still recorded.
 */
#include "platform/shapefile/private_file_hooks.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/runtime/atomic_file.h"
#include "platform/shapefile/shapelib_errors.h"

namespace altimar::shapefile {

namespace {
// The hooks that answer on this thread; a Use sets it and its destructor restores the previous
// value, so Uses can nest.
thread_local PrivateFileHooks* gActive = nullptr;
}  // namespace

struct HookCalls {
  static SAFile Open(const char* name, const char* access) {
    PrivateFileHooks* h = gActive;
    if (!h || !name || !access) return nullptr;
    const std::string key = name;
    const bool write = std::strchr(access, 'w') != nullptr;
    const bool update = std::strchr(access, '+') != nullptr;
    auto it = h->temporaries_.find(key);
    int fd = -1;
    if (it == h->temporaries_.end()) {
      // Nothing but the files being created is opened through these hooks.
      if (!write) return nullptr;
      runtime::TemporaryFile t;
      std::string why;
      if (!runtime::CreateTemporaryBeside(key, t, why)) {
        // Only the first failure is kept, so error() tells the first cause rather than a later
        // consequence of it.
        if (h->error_.empty()) h->error_ = "'" + key + "': " + why;
        return nullptr;
      }
      h->temporaries_[key] = t.path;
      fd = t.fd;
    } else {
      // A reopen with "w" truncates the temporary as a fresh open would, while "+" alone keeps its
      // content and allows writing.
      const int flags = (write || update ? O_RDWR : O_RDONLY) | (write ? O_TRUNC : 0);
      fd = ::open(it->second.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
      if (fd < 0) return nullptr;
    }
    std::FILE* f = ::fdopen(fd, write || update ? "r+b" : "rb");
    // When fdopen fails, no FILE owns the descriptor, so it is closed here and a null handle is
    // returned.
    if (!f) ::close(fd);
    return reinterpret_cast<SAFile>(f);
  }

  static int Remove(const char* name) {
    PrivateFileHooks* h = gActive;
    if (h) {
      if (auto it = h->temporaries_.find(name); it != h->temporaries_.end()) {
        ::unlink(it->second.c_str());
        h->temporaries_.erase(it);
        return 0;
      }
    }
    // unlink takes a link away, not what it points to.
    return ::unlink(name);
  }
};

PrivateFileHooks::~PrivateFileHooks() {
  for (const auto& [name, temporary] : temporaries_) ::unlink(temporary.c_str());
}

SAHooks* PrivateFileHooks::hooks() {
  // Built once: the error-reporting hooks with only FOpen and Remove replaced, shared by every
  // PrivateFileHooks since the active one is found through gActive.
  static SAHooks h = [] {
    SAHooks s = *ShapelibErrors().hooks();
    s.FOpen = &HookCalls::Open;
    s.Remove = &HookCalls::Remove;
    return s;
  }();
  return &h;
}

PrivateFileHooks::Use::Use(PrivateFileHooks& h) : previous_(gActive) {
  gActive = &h;
}
PrivateFileHooks::Use::~Use() {
  gActive = previous_;
}

bool PrivateFileHooks::Place(std::string& error) {
  for (auto it = temporaries_.begin(); it != temporaries_.end();) {
    std::string why;
    if (!runtime::PlaceTemporary(it->second, it->first, why)) {
      error = "cannot write '" + it->first + "': " + why;
      return false;
    }
    it = temporaries_.erase(it);
  }
  return true;
}

}  // namespace altimar::shapefile
