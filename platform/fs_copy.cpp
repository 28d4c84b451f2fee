#include "platform/fs_copy.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

static bool write_all(int fd, const char *data, size_t n) {
  while (n > 0) {
    ssize_t put = write(fd, data, n);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    data += put;
    n -= (size_t)put;
  }
  return true;
}

static bool copy_bytes(int in, int out) {
  char chunk[65536];
  for (;;) {
    ssize_t got = read(in, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    if (!write_all(out, chunk, (size_t)got)) return false;
  }
}

// The bytes, then the source's times and permissions; closes `out`, whose
// close may be the first to tell of a write that failed.
static bool fill_copy(int in, const struct stat &src, int out) {
  bool ok = copy_bytes(in, out);
  int saved = errno;
  if (ok) {
    struct timespec times[2] = {src.st_atim, src.st_mtim};
    futimens(out, times);
    fchmod(out, src.st_mode & 07777);
  }
  if (close(out) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  errno = saved;
  return ok;
}

static bool remove_after_failure(const std::string &path) {
  int saved = errno;
  unlink(path.c_str());
  errno = saved;
  return false;
}

bool fs_copy_into_new(int in, const struct stat &src, const std::string &to) {
  mode_t mode = (mode_t)(src.st_mode & 07777) | S_IWUSR;
  int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (out < 0) return false;
  return fill_copy(in, src, out) || remove_after_failure(to);
}

bool fs_copy_over(int in, const struct stat &src, const std::string &place) {
  size_t cut = place.rfind('/');
  std::string temp = (cut == std::string::npos ? std::string() : place.substr(0, cut + 1)) + ".zemlo-XXXXXX";
  int out = mkostemp(&temp[0], O_CLOEXEC);
  if (out < 0) return false;
  return (fill_copy(in, src, out) && rename(temp.c_str(), place.c_str()) == 0) || remove_after_failure(temp);
}
