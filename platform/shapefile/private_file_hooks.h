// Shapelib's file hooks for a shapefile being created: every file shapelib
// asks to open for writing (.shp, .shx, .dbf, .cpg) is a fresh temporary
// beside it, made with O_EXCL|O_NOFOLLOW (runtime::CreateTemporaryBeside),
// and a name it opens again is that same temporary. Place() then renames
// the temporaries over their names: a link planted at a name is replaced,
// never written through. Writing goes on in the files placed, which are
// the program's own.
#pragma once

#include <shapefil.h>

#include <map>
#include <string>

namespace altimar::shapefile {

class PrivateFileHooks {
 public:
  PrivateFileHooks() = default;
  ~PrivateFileHooks();  // removes temporaries not placed
  PrivateFileHooks(const PrivateFileHooks&) = delete;
  PrivateFileHooks& operator=(const PrivateFileHooks&) = delete;

  // The hooks to give shapelib's create calls, good while a Use lives.
  SAHooks* hooks();
  // Makes these hooks the ones that answer on this thread.
  class Use {
   public:
    explicit Use(PrivateFileHooks& h);
    ~Use();
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

   private:
    PrivateFileHooks* previous_;
  };

  // Renames every temporary over its name; false with the reason.
  bool Place(std::string& error);
  // What went wrong in a hook (a temporary that could not be made).
  const std::string& error() const { return error_; }

 private:
  friend struct HookCalls;
  std::map<std::string, std::string> temporaries_;  // name -> temporary file
  std::string error_;
};

}  // namespace altimar::shapefile
