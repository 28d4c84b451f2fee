/*
 * Reads the executable's link and takes its length from readlink, which adds no terminator.
 */
#include "platform/process_path.h"

#include <limits.h>
#include <unistd.h>

std::string os_exe_path() {
  char buf[PATH_MAX + 1];
  ssize_t n = readlink("/proc/self/exe", buf, PATH_MAX);
  if (n <= 0) return std::string();
  return std::string(buf, (size_t)n);
}
