/*
 * Copies an open source either into a new name or, through fs_replace_with(), over an existing
 * one. Both ways share fill_copy(), which reads from the descriptor's current position.
 */
#include "platform/fs_copy.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include "platform/fs_replace.h"

static bool copy_bytes(int in, int out) {
  char chunk[65536];
  for (;;) {
    ssize_t got = read(in, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    if (!fs_write_all(out, chunk, (size_t)got)) return false;
  }
}

// The bytes, then the source's times and permissions.
static bool fill_copy(int in, const struct stat &src, int out) {
  if (!copy_bytes(in, out)) return false;
  // Set after the bytes, since writing would move the modification time again.
  struct timespec times[2] = {src.st_atim, src.st_mtim};
  futimens(out, times);
  fchmod(out, src.st_mode & 07777);
  return true;
}

bool fs_copy_into_new(int in, const struct stat &src, const std::string &to) {
  // The owner's write bit is added only for the creation: a 0444 source asks for 0644, and
  // fill_copy() sets 0444 at the end.
  mode_t mode = (mode_t)(src.st_mode & 07777) | S_IWUSR;
  int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (out < 0) return false;
  bool ok = fill_copy(in, src, out);
  int saved = errno;
  // The close may be the first to tell of a write that failed.
  if (close(out) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  // unlink may change errno, hence the saved value that callers get.
  if (!ok) unlink(to.c_str());
  errno = saved;
  return ok;
}

bool fs_copy_over(int in, const struct stat &src, const std::string &place) {
  return fs_replace_with(place, 0600, [&](int out) { return fill_copy(in, src, out); });
}
