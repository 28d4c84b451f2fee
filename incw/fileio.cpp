#include "incw/fileio.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "incw/filequery.h"
#include "incw/heapstr.h"
#include "incw/paths.h"
#include "platform/fs.h"
#include "platform/fs_entries.h"
#include "platform/fs_replace.h"

// Opens once, or up to `retries` times a second apart (clamped to 0..100).
static FILE *open_with_retries(const char *path, const char *mode, int retries) {
  if (retries < 0) retries = 0;
  if (retries > 100) retries = 100;
  if (retries == 0) return fs_fopen(path, mode);
  for (int i = 0; i < retries; ++i) {
    if (FILE *f = fs_fopen(path, mode)) return f;
    os_sleep_ms(1000);
  }
  return nullptr;
}

static std::string bounded_path(const char *path) {
  std::string p(path, strlen_max(path, PATH_MAX_CHARS));
  return p;
}

// Lengths are 32-bit: without a limit, a file of 2 GiB or more is not read.
static const uint64_t kWholeMax = INT32_MAX - 1;

// Reads an open file to its end into a new heap block with one spare NUL. The
// size the file reports is only the first guess: files under /proc report 0
// whatever they hold. With `max` above 0 at most that many bytes are taken;
// without, a file that holds more than a value can is not read. -1 on failure.
static int read_to_end(FILE *f, uint64_t reported, int max, char **buf) {
  uint64_t limit = max > 0 ? (uint64_t)max : kWholeMax;
  if (max <= 0 && reported > kWholeMax) return -1;
  size_t cap = (size_t)std::min<uint64_t>(reported > 0 ? reported : 4096, limit);
  char *data = (char *)malloc(cap + 1);
  if (!data) return -1;
  size_t len = 0;
  bool failed = false;
  for (;;) {
    len += fread(data + len, 1, cap - len, f);
    if (len < cap || (cap == limit && max > 0)) break;  // the end, a failed read, or the limit
    int c = fgetc(f);  // full: is there more than was reported?
    if (c == EOF) break;
    size_t grown = (size_t)std::min<uint64_t>(limit, (uint64_t)cap * 2);
    char *more = cap < limit ? (char *)realloc(data, grown + 1) : nullptr;  // none: too long
    if (!more) {
      failed = true;
      break;
    }
    data = more;
    cap = grown;
    data[len++] = (char)c;
  }
  failed = failed || ferror(f);
  if (failed || len == 0) {
    free(data);
    return failed ? -1 : 0;
  }
  data[len] = '\0';
  *buf = data;
  return (int)len;
}

// A buffer the caller passed in holds the reported size (or `max` bytes).
static int read_into(FILE *f, uint64_t reported, int max, char *buf) {
  if (max <= 0 && reported > kWholeMax) return -1;
  uint64_t want = max > 0 && (uint64_t)max < reported ? (uint64_t)max : reported;
  size_t got = fread(buf, 1, (size_t)want, f);
  return ferror(f) ? -1 : (int)got;
}

int read_file_checked(const char *path, char **buf, int max, const char *mode, int retries) {
  if (!path || !*path || !buf) return -1;
  std::string p = bounded_path(path);
  if (!path_exists(p.c_str())) return -1;
  FILE *f = open_with_retries(p.c_str(), mode ? mode : "rb", retries);
  if (!f) return -1;
  // Devices and pipes have no end to read to: /dev/zero would fill the memory.
  uint64_t reported = 0;
  int n = -1;
  if (fs_stream_file_size(f, &reported)) n = *buf ? read_into(f, reported, max, *buf) : read_to_end(f, reported, max, buf);
  fclose(f);
  return n;
}

int read_file(const char *path, char **buf, int max, const char *mode, int retries) {
  int n = read_file_checked(path, buf, max, mode, retries);
  return n > 0 ? n : 0;
}

int read_lines(const char *path, char ***lines, short *err, const char *mode, int keep_empty,
               int retries) {
  if (err) *err = 0;
  if (!path || !*path || !lines) {
    if (err) *err = 1;
    return 0;
  }
  std::string p = bounded_path(path);
  if (!path_exists(p.c_str())) {
    if (err) *err = 2;
    return 0;
  }
  FILE *f = open_with_retries(p.c_str(), mode ? mode : "rb", retries);
  if (!f) return 0;
  std::vector<char> line(8193);
  char **arr = nullptr;
  int count = 0, cap = 0;
  while (!feof(f)) {
    memset(line.data(), 0, line.size());
    // A read error (a folder opens here but cannot be read) never reaches
    // end of file: stop rather than loop on it.
    if (!fgets(line.data(), (int)line.size(), f)) {
      if (ferror(f)) break;
      line[0] = '\0';
    }
    size_t len = strlen(line.data());
    while (len > 0 && line[len - 1] == '\n') line[--len] = '\0';
    while (len > 0 && line[len - 1] == '\r') line[--len] = '\0';
    if (len == 0 && !keep_empty) continue;
    if (count == cap) {
      char **grown = (char **)realloc(arr, sizeof(char *) * (size_t)(cap + 4096));
      if (!grown) break;
      arr = grown;
      cap += 4096;
    }
    arr[count] = nullptr;
    heapstr_append(&arr[count], line.data(), 0);
    ++count;
  }
  fclose(f);
  if (count == 0) {
    free(arr);
    arr = nullptr;
  } else if (char **fit = (char **)realloc(arr, sizeof(char *) * (size_t)count)) {
    arr = fit;
  }
  *lines = arr;
  return count;
}

// Reports success only when the whole block reached the file: a full disk or
// a failing close must not pass for a completed write. A replaced file keeps
// its old content until the new one stands whole beside it; an append never
// cuts what was there.
int write_file(const char *path, const char *data, size_t len, int truncate) {
  if (!path || !*path || !data) return 0;
  // Windows refuses to write a read-only file, whoever asks; a named pipe
  // without a reader would hold the write for ever.
  FsInfo existing;
  if (fs_stat(path, &existing) && ((existing.attributes & FS_ATTR_READONLY) || existing.is_pipe)) return 0;
  if (truncate) return fs_write_whole(path, data, len) ? 1 : 0;
  FILE *f = fs_fopen(path, "ab+");
  if (!f) return 0;
  size_t put = len ? fwrite(data, 1, len, f) : 0;
  bool ok = put == len && fflush(f) == 0;
  ok = (fclose(f) == 0) && ok;
  return ok ? 1 : 0;
}

// Splits off the part of the path that is never created: a share, a drive, a root.
static bool split_head(const std::string &path, std::string *head, std::string *rest) {
  if (path.compare(0, 2, "\\\\") == 0) {
    size_t server_end = path.find('\\', 2);
    if (server_end == std::string::npos) {
      *head = path;
      rest->clear();
      return true;
    }
    size_t share_end = path.find('\\', server_end + 1);
    if (share_end == std::string::npos) return false;
    *head = path.substr(0, share_end + 1);
    *rest = path.substr(share_end + 1);
  } else if (path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/')) {
    *head = path.substr(0, 3);
    *rest = path.substr(3);
  } else if (path.size() >= 2 && path[1] == ':') {
    *head = path.substr(0, 2);
    *rest = path.substr(2);
  } else if (path[0] == '\\' || path[0] == '/') {
    *head = path.substr(0, 1);
    *rest = path.substr(1);
  } else {
    head->clear();
    *rest = path;
  }
  return true;
}

int make_dirs(const char *path) {
  if (!path || !*path) return 0;
  std::string head, rest;
  if (!split_head(path, &head, &rest)) return 0;
  if (head.size() + rest.size() > PATH_MAX_CHARS) return 0;
  for (char &c : rest)
    if (c == '/') c = '\\';
  int made = 0;
  size_t i = 0;
  while (i < rest.size()) {
    size_t j = rest.find('\\', i);
    if (j == std::string::npos) j = rest.size();
    if (j > i) {
      head += rest.substr(i, j - i);
      if (fs_mkdir(head.c_str())) ++made;
      char last = head.back();
      if (last != '\\' && last != '/' && !(head.size() == 2 && head[1] == ':')) head += '\\';
    }
    i = j + 1;
  }
  return made;
}

char *expand_env_vars(char **text) {
  if (!text || !*text || !**text) return text ? *text : nullptr;
  std::string out;
  const char *s = *text;
  for (int groups = 0; groups < 10000; ++groups) {
    const char *pct = strchr(s, '%');
    if (!pct) break;
    out.append(s, (size_t)(pct - s));
    const char *close = strchr(pct + 1, '%');
    if (!close) {  // a lone sign vanishes
      s = pct + 1;
      break;
    }
    if (close > pct + 1) {
      std::string name(pct + 1, (size_t)(close - pct - 1));
      if (const char *v = getenv(name.c_str())) out += v;
    }
    s = close + 1;
  }
  out += s;
  if (!out.empty()) {
    heapstr_free(text);
    heapstr_append(text, out.c_str(), 0);
  }
  return *text;
}
