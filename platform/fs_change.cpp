#include "platform/fs_change.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fs.h"

// Device nodes have no place in a Windows folder: they are never deleted,
// moved or renamed here, whoever asks.
static bool is_device(const struct stat &st) { return S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode); }

static bool refuse_device(const std::string &p) {
  struct stat st;
  if (lstat(p.c_str(), &st) != 0 || !is_device(st)) return false;
  errno = EPERM;
  return true;
}

int fs_create_new_file(const char *path) {
  if (!path || !*path) return -1;
  int fd = open(os_path(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return errno == EEXIST ? 0 : -1;
  close(fd);
  return 1;
}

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

// Copies an open source into `to`; `exclusive` refuses an existing target.
// A target made here and left half-written is removed again.
static bool copy_open_file(int in, const struct stat &src, const std::string &to, bool exclusive) {
  // Non-blocking, so that a named pipe as the target fails instead of waiting.
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK;
  mode_t mode = (mode_t)(src.st_mode & 07777) | S_IWUSR;
  int out = open(to.c_str(), flags | O_EXCL, mode);
  bool created = out >= 0;
  if (out < 0 && !exclusive && errno == EEXIST) out = open(to.c_str(), flags, mode);
  if (out < 0) return false;
  struct stat dst;
  bool ok = fstat(out, &dst) == 0;
  if (ok) {
    if (dst.st_dev == src.st_dev && dst.st_ino == src.st_ino) {
      errno = EINVAL;  // a file copied onto itself would be emptied first
      ok = false;
    } else if (!S_ISREG(dst.st_mode) || (!created && !(dst.st_mode & S_IWUSR))) {
      errno = EACCES;  // Windows refuses to overwrite a read-only file
      ok = false;
    }
  }
  ok = ok && ftruncate(out, 0) == 0 && copy_bytes(in, out);
  if (ok) {
    struct timespec times[2] = {src.st_atim, src.st_mtim};
    futimens(out, times);
    fchmod(out, src.st_mode & 07777);
  }
  int saved = errno;
  ok = (close(out) == 0) && ok;
  if (!ok && created) unlink(to.c_str());
  errno = saved;
  return ok;
}

bool fs_copy_file(const char *from, const char *to, bool overwrite) {
  if (!from || !*from || !to || !*to) return false;
  int in = open(os_path(from).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) return false;
  struct stat src;
  bool ok = fstat(in, &src) == 0;
  if (ok && !S_ISREG(src.st_mode)) {
    errno = EISDIR;
    ok = false;
  }
  ok = ok && copy_open_file(in, src, os_path(to), !overwrite);
  int saved = errno;
  close(in);
  errno = saved;
  return ok;
}

// Across volumes: copy into a target that must not exist, then remove the source.
static int move_by_copy(const std::string &f, const std::string &t) {
  int in = open(f.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) return 0;
  struct stat src;
  bool ok = fstat(in, &src) == 0 && S_ISREG(src.st_mode);
  ok = ok && copy_open_file(in, src, t, true);
  int saved = errno;
  close(in);
  if (!ok) return saved == EEXIST ? -2 : 0;
  if (unlink(f.c_str()) != 0) {
    unlink(t.c_str());  // one copy, not two
    return 0;
  }
  return 1;
}

// Where the volume cannot rename without replacing: a hard link fails on an
// existing name as the rename should; folders (no hard links) are checked first.
static int move_without_flag(const std::string &f, const std::string &t) {
  struct stat st;
  if (lstat(f.c_str(), &st) != 0) return 0;
  if (!S_ISDIR(st.st_mode)) {
    if (link(f.c_str(), t.c_str()) == 0) {
      if (unlink(f.c_str()) == 0) return 1;
      unlink(t.c_str());
      return 0;
    }
    if (errno == EEXIST) return -2;
    if (errno == EXDEV) return move_by_copy(f, t);
  }
  if (lstat(t.c_str(), &st) == 0) return -2;
  if (errno != ENOENT) return 0;
  return rename(f.c_str(), t.c_str()) == 0 ? 1 : 0;
}

int fs_move_noreplace(const char *from, const char *to) {
  if (!from || !*from || !to || !*to) return 0;
  std::string f = os_path(from), t = os_path(to);
  if (refuse_device(f)) return 0;
  if (renameat2(AT_FDCWD, f.c_str(), AT_FDCWD, t.c_str(), RENAME_NOREPLACE) == 0) return 1;
  if (errno == EEXIST) return -2;
  if (errno == EXDEV) return move_by_copy(f, t);
  if (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP) return move_without_flag(f, t);
  return 0;
}

bool fs_unlink(const char *path) {
  if (!path || !*path) return false;
  std::string p = os_path(path);
  struct stat st;
  if (lstat(p.c_str(), &st) != 0) return false;
  if (S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return false;
  }
  if (is_device(st)) {
    errno = EPERM;
    return false;
  }
  if (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)) {
    errno = EACCES;
    return false;
  }
  return unlink(p.c_str()) == 0;
}

bool fs_rmdir(const char *path) { return path && *path && rmdir(os_path(path).c_str()) == 0; }

bool fs_chdir(const char *path) { return path && *path && chdir(os_path(path).c_str()) == 0; }

bool fs_getcwd(std::string *out) {
  char buf[PATH_MAX];
  if (!out || !getcwd(buf, sizeof buf)) return false;
  *out = buf;
  return true;
}

std::string fs_error_text() { return strerror(errno); }
