/*
 * Reads MemAvailable from /proc/meminfo and, with glibc, returns freed heap memory to the system
 * through malloc_trim.
 */
#include "platform/runtime/free_memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdio>

namespace altimar::runtime {

std::uint64_t AvailableMemory() {
  std::FILE* f = std::fopen("/proc/meminfo", "re");
  if (!f) return 0;
  char line[256];
  unsigned long long kb = 0;
  // If no line matches, kb stays 0, so the result is 0.
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1) break;
  std::fclose(f);
  return static_cast<std::uint64_t>(kb) * 1024;
}

void ReleaseFreeMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace altimar::runtime
