#include "platform/fs_replace.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <atomic>

#include "platform/fs.h"

bool fs_write_all(int fd, const char *data, size_t n) {
  while (n > 0) {
    ssize_t put = write(fd, data, n);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    data += put;
    n -= (size_t)put;
  }
  return true;
}

bool fs_replace_place(const std::string &path, std::string *place, struct stat *st) {
  char resolved[PATH_MAX];
  *place = realpath(path.c_str(), resolved) ? resolved : path;
  return stat(place->c_str(), st) == 0;
}

bool fs_may_replace(const std::string &place, const struct stat &st) {
  // The folder may let a name be replaced where the file itself is not the
  // user's to write: the file decides, as when it is opened for writing.
  if (S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) && faccessat(AT_FDCWD, place.c_str(), W_OK, AT_EACCESS) == 0)
    return true;
  errno = EACCES;
  return false;
}

static void close_keeping_errno(int fd) {
  int saved = errno;
  close(fd);
  errno = saved;
}

// A new file in the folder of `place`, under a name of its own made
// exclusively (the process id and a count keep names apart).
static int open_beside(const std::string &place, mode_t mode, std::string *temp) {
  static std::atomic<unsigned> serial{0};
  size_t cut = place.rfind('/');
  std::string folder = cut == std::string::npos ? std::string() : place.substr(0, cut + 1);
  for (int tries = 0; tries < 100; ++tries) {
    *temp = folder + ".zemlo-" + std::to_string(getpid()) + "-" + std::to_string(serial++);
    int fd = open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// The bytes on the disk before the name is given to them, so that a crash
// between the two cannot leave an empty file under the old name; the close
// may be the first to tell of a write that failed.
static bool finish(int out) {
  if (fdatasync(out) != 0 && errno != EINVAL) {  // EINVAL: a file with nothing to sync
    close_keeping_errno(out);
    return false;
  }
  return close(out) == 0;
}

bool fs_replace_with(const std::string &place, mode_t mode, const std::function<bool(int out)> &fill,
                     bool *no_temporary) {
  std::string temp;
  int out = open_beside(place, mode, &temp);
  if (no_temporary) *no_temporary = out < 0 && (errno == EACCES || errno == EPERM);
  if (out < 0) return false;
  bool ok = fill(out);
  if (!ok) close_keeping_errno(out);
  if (ok && finish(out) && rename(temp.c_str(), place.c_str()) == 0) return true;
  int saved = errno;
  unlink(temp.c_str());
  errno = saved;
  return false;
}

// Where the whole content cannot be replaced, it is written in place, as
// fopen "wb" writes it; opened without waiting, so that a named pipe without
// a reader fails at once.
static bool write_in_place(const std::string &p, const char *data, size_t len) {
  int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return false;
  bool ok = fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0 && fs_write_all(fd, data, len);
  if (!ok) {
    close_keeping_errno(fd);
    return false;
  }
  return close(fd) == 0;
}

static bool folder_under_proc(const std::string &p) {
  size_t cut = p.rfind('/');
  std::string folder = cut == std::string::npos ? "." : cut == 0 ? "/" : p.substr(0, cut);
  char resolved[PATH_MAX];
  return realpath(folder.c_str(), resolved) &&
         (strcmp(resolved, "/proc") == 0 || strncmp(resolved, "/proc/", 6) == 0);
}

// Whether `p`, or a link it leads through, lies under /proc: /dev/stdout and
// /dev/fd/N name whatever the process writes to, which a new file renamed
// over that file's name would never reach.
static bool reached_through_proc(std::string p) {
  for (int hops = 0; hops < 40; ++hops) {
    if (folder_under_proc(p)) return true;
    char target[PATH_MAX];
    ssize_t n = readlink(p.c_str(), target, sizeof target);
    if (n <= 0 || (size_t)n >= sizeof target) return false;
    std::string to(target, (size_t)n);
    size_t cut = p.rfind('/');
    p = to[0] == '/' || cut == std::string::npos ? to : p.substr(0, cut + 1) + to;
  }
  return false;
}

// Whether a whole-file write of `p` goes where it is rather than beside it:
// a device (`old` found and no plain file) holds no content to keep, a link
// to nothing yet (nothing found) makes the file it names, and names under
// /proc reach what no renamed file would.
static bool stays_in_place(const std::string &p, const struct stat *old) {
  struct stat link;
  if (reached_through_proc(p)) return true;
  return old ? !S_ISREG(old->st_mode) : lstat(p.c_str(), &link) == 0;
}

bool fs_write_whole(const char *path, const char *data, size_t len) {
  if (!path || !*path || !data) {
    errno = EINVAL;
    return false;
  }
  std::string p = os_path(path), place;
  struct stat old;
  bool had_old = fs_replace_place(p, &place, &old);
  if (!had_old && errno != ENOENT) return false;
  if (stays_in_place(p, had_old ? &old : nullptr)) return write_in_place(p, data, len);
  if (had_old && !fs_may_replace(place, old)) return false;
  auto fill = [&](int out) {
    return fs_write_all(out, data, len) && (!had_old || fchmod(out, old.st_mode & 07777) == 0);
  };
  bool no_temporary = false;
  if (fs_replace_with(place, had_old ? 0600 : 0666, fill, &no_temporary)) return true;
  return no_temporary && had_old && write_in_place(place, data, len);
}
