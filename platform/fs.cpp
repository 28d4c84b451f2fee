/*
 * Answers finds, full paths, sizes, links and the home folder for callers that write paths the
 * Windows way. Path arguments go through os_path() before any system call sees them.
 * fs_find_first() joins most of the helpers: it splits the path, matches names with
 * fs_wildcard_match() and fills the entry from stat. No state is kept between calls, so a find
 * opens and closes its folder itself.
 */
#include "platform/fs.h"

#include <dirent.h>
#include <errno.h>
#include <limits.h>
#include <pwd.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include <vector>

// "/" stands for drive C:, so "C:" alone and "C:" before a separator name the
// root; any other drive letter stays a name, which nothing here answers to.
static bool names_drive_c_root(const std::string &p) {
  // "C:tmp" has no separator after the colon, so it is no root and stays as it is.
  return p.size() >= 2 && (p[0] == 'C' || p[0] == 'c') && p[1] == ':' &&
         (p.size() == 2 || p[2] == '/');
}

std::string os_path(const char *path) {
  std::string p = path ? path : "";
  // Must come before the drive test, which looks only for "/" after the colon.
  for (char &c : p)
    if (c == '\\') c = '/';
  if (names_drive_c_root(p)) {
    p.erase(0, 2);
    if (p.empty()) p = "/";
  }
  return p;
}

static int fold(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }

static bool match_from(const char *p, const char *n) {
  for (; *p; ++p) {
    if (*p == '*') {
      while (p[1] == '*') ++p;
      if (!p[1]) return true;
      // Tries the rest of the pattern at each position left: "*b" against "abb" fails at "abb" and
      // "bb" and succeeds at the last "b".
      for (const char *t = n; *t; ++t)
        if (match_from(p + 1, t)) return true;
      return match_from(p + 1, n + strlen(n));
    }
    if (!*n) return false;
    // Works byte by byte: "?" takes one byte, so a two-byte UTF-8 letter needs two of them, and
    // letters outside ASCII must match exactly.
    if (*p != '?' && fold((unsigned char)*p) != fold((unsigned char)*n)) return false;
    ++n;
  }
  return *n == '\0';
}

bool fs_wildcard_match(const char *pattern, const char *name) {
  if (!pattern || !name) return false;
  // Matched literally, "*.*" would miss names without a dot, such as "Makefile".
  if (strcmp(pattern, "*.*") == 0) return true;
  return match_from(pattern, name);
}

static bool fill_from_stat(const std::string &p, FsEntry *out) {
  struct stat st;
  if (stat(p.c_str(), &st) != 0) return false;
  out->is_dir = S_ISDIR(st.st_mode);
  out->size = out->is_dir ? 0 : (uint64_t)st.st_size;
  size_t cut = p.find_last_of('/', p.size() > 1 ? p.size() - 2 : 0);
  out->name = cut == std::string::npos ? p : p.substr(cut + 1);
  return true;
}

bool fs_find_first(const char *path, FsEntry *out) {
  if (!path || !*path || !out) return false;
  std::string p = os_path(path);
  size_t cut = p.find_last_of('/');
  std::string dir = cut == std::string::npos ? "." : (cut == 0 ? "/" : p.substr(0, cut));
  std::string pattern = cut == std::string::npos ? p : p.substr(cut + 1);
  // Without a wildcard the path goes straight to stat, and the case folding of patterns plays no
  // part.
  if (pattern.find_first_of("*?") == std::string::npos) return fill_from_stat(p, out);
  DIR *d = opendir(dir.c_str());
  if (!d) return false;
  bool found = false;
  while (struct dirent *e = readdir(d)) {
    if (!fs_wildcard_match(pattern.c_str(), e->d_name)) continue;
    std::string full = dir + "/" + e->d_name;
    // An entry whose stat fails, such as a dangling link, is passed over for the next match. The
    // order is that of readdir, unsorted, and "." and ".." can match as well.
    if (fill_from_stat(full, out)) {
      out->name = e->d_name;
      found = true;
      break;
    }
  }
  closedir(d);
  return found;
}

bool fs_full_path(const char *name, char *buf, int cap) {
  std::string p = os_path(name);
  // An empty name becomes the current folder with a closing "/".
  if (p.empty() || p[0] != '/') {
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return false;
    p = std::string(cwd) + "/" + p;
  }
  std::vector<std::string> parts;
  size_t i = 0;
  // Empty parts (from "//") and "." are dropped, and ".." at the root has nothing to remove:
  // "/a/../../b" gives "/b". The last part ends at p.size(), which puts i one past it and ends the
  // loop.
  while (i <= p.size()) {
    size_t j = p.find('/', i);
    if (j == std::string::npos) j = p.size();
    std::string part = p.substr(i, j - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = j + 1;
  }
  std::string r;
  for (const std::string &part : parts) r += "/" + part;
  // A name that ends in a separator keeps it, as GetFullPathNameA keeps it.
  if (r.empty() || p.back() == '/') r += "/";
  // Equal is already too long, because the closing zero needs a byte: 10 characters need a cap of
  // 11.
  if ((int)r.size() >= cap) return false;
  memcpy(buf, r.c_str(), r.size() + 1);
  return true;
}

bool fs_mkdir(const char *path) { return mkdir(os_path(path).c_str(), 0777) == 0; }

bool fs_disk_space(const char *path, uint64_t *free_bytes, uint64_t *total_bytes) {
  struct statvfs v;
  if (statvfs(os_path(path).c_str(), &v) != 0) return false;
  // f_bavail leaves out the blocks reserved for root. The cast comes first so that the product is
  // worked out in 64 bits.
  if (free_bytes) *free_bytes = (uint64_t)v.f_bavail * v.f_frsize;
  if (total_bytes) *total_bytes = (uint64_t)v.f_blocks * v.f_frsize;
  return true;
}

bool fs_stream_size(FILE *f, uint64_t *size) {
  if (!f) return false;
  struct stat st;
  // Bytes still waiting in the stream's buffer are not in this size until they are flushed.
  if (fstat(fileno(f), &st) != 0) return false;
  if (size) *size = (uint64_t)st.st_size;
  return true;
}

bool fs_stream_file_size(FILE *f, uint64_t *size) {
  struct stat st;
  if (!f || fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (size) *size = (uint64_t)st.st_size;
  return true;
}

bool fs_symlink_target(const char *path, std::string *target) {
  std::string p = os_path(path);
  struct stat st;
  if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return false;
  char resolved[PATH_MAX];
  if (realpath(p.c_str(), resolved)) {
    *target = resolved;
    return true;
  }
  char raw[PATH_MAX];
  // readlink adds no closing zero, so the length has to come from its result.
  ssize_t n = readlink(p.c_str(), raw, sizeof raw - 1);  // dangling: the text as stored
  if (n <= 0) return false;
  target->assign(raw, (size_t)n);
  return true;
}

std::string os_home_dir() {
  const char *home = getenv("HOME");
  if (home && *home) return home;
  struct passwd *pw = getpwuid(getuid());
  return pw && pw->pw_dir ? pw->pw_dir : "";
}

void os_sleep_ms(int ms) {
  if (ms <= 0) return;
  struct timespec ts = {ms / 1000, (long)(ms % 1000) * 1000000L};
  // nanosleep puts the time left back into ts, so a sleep cut short by a signal goes on for the
  // rest only.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}
