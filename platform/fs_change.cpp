#include "platform/fs_change.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fs.h"
#include "platform/fs_copy.h"
#include "platform/fs_replace.h"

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

// Without overwrite an existing target stays and the copy fails (EEXIST).
// With it, the file an existing target names is replaced (a link keeps
// pointing at it), unless it is the source itself, read-only, not the
// user's to write or no file.
static bool copy_to(int in, const struct stat &src, const std::string &to, bool overwrite) {
  if (fs_copy_into_new(in, src, to)) return true;
  if (errno != EEXIST || !overwrite) return false;
  std::string place;
  struct stat dst;
  if (!fs_replace_place(to, &place, &dst)) return false;
  if (dst.st_dev == src.st_dev && dst.st_ino == src.st_ino) {
    errno = EINVAL;  // a file copied onto itself would be emptied first
    return false;
  }
  return fs_may_replace(place, dst) && fs_copy_over(in, src, place);
}

// The source opened without waiting (a named pipe is no file to copy); -1
// when it cannot be opened or is no plain file.
static int open_source(const std::string &from, struct stat *src) {
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) return -1;
  if (fstat(in, src) == 0 && S_ISREG(src->st_mode)) return in;
  close(in);
  errno = EISDIR;
  return -1;
}

static void close_keeping_errno(int fd) {
  int saved = errno;
  close(fd);
  errno = saved;
}

bool fs_copy_file(const char *from, const char *to, bool overwrite) {
  if (!from || !*from || !to || !*to) return false;
  struct stat src;
  int in = open_source(os_path(from), &src);
  if (in < 0) return false;
  bool ok = copy_to(in, src, os_path(to), overwrite);
  close_keeping_errno(in);
  return ok;
}

// Across volumes: copy into a target that must not exist, then remove the source.
static int move_by_copy(const std::string &f, const std::string &t) {
  struct stat src;
  int in = open_source(f, &src);
  if (in < 0) return 0;
  bool ok = fs_copy_into_new(in, src, t);
  close_keeping_errno(in);
  if (!ok) return errno == EEXIST ? -2 : 0;
  if (unlink(f.c_str()) != 0) {
    unlink(t.c_str());  // one copy, not two
    return 0;
  }
  return 1;
}

// Across volumes, replacing: the copy is renamed over the target once it is
// whole, so a failed copy keeps the old target, and a link there is replaced
// itself, as a rename on one volume replaces it.
static bool move_over_by_copy(const std::string &f, const std::string &t) {
  struct stat src;
  int in = open_source(f, &src);
  if (in < 0) return false;
  bool ok = fs_copy_over(in, src, t);
  close_keeping_errno(in);
  return ok && unlink(f.c_str()) == 0;
}

bool fs_move(const char *from, const char *to) {
  if (!from || !*from || !to || !*to) return false;
  std::string f = os_path(from), t = os_path(to);
  if (refuse_device(f) || refuse_device(t)) return false;
  if (rename(f.c_str(), t.c_str()) == 0) return true;
  return errno == EXDEV && move_over_by_copy(f, t);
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
