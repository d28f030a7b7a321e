#include "data/clock_face.h"

#include <filesystem>

#include "clock_svg.h"
#include "platform/runtime/atomic_file.h"

namespace altimar::data {

namespace fs = std::filesystem;

std::string_view ClockSvg() {
  return {reinterpret_cast<const char*>(kClockSvgBytes), sizeof kClockSvgBytes};
}

std::string EnsureClockSvg(const std::string& programDir) {
  const fs::path path = fs::path(programDir) / "clock.svg";
  std::error_code ec;
  if (fs::exists(path, ec) || ec) return path.string();
  // A failure leaves no file: the page then shows without its clock face.
  (void)runtime::WriteWholeFile(path.string(), ClockSvg());
  return path.string();
}

}  // namespace altimar::data
