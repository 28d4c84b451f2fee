/*
 * Describes files and folders in Windows terms, worked out from stat data. fs_stat() does this for
 * one path; fs_list_dir() calls it for each entry and then sorts, and fs_access() asks it for the
 * read-only attribute. Within fs_stat() the attributes come last, because they are derived from
 * the type and mode that fill() has set.
 */
#include "platform/fs_entries.h"

#include <dirent.h>
#include <fcntl.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/fs.h"

static std::string last_component(const std::string &p) {
  size_t end = p.size();
  while (end > 1 && p[end - 1] == '/') --end;
  // With closing separators skipped, "/a/b/" has end 4 and cut 2, which gives "b".
  size_t cut = p.rfind('/', end - 1);
  return cut == std::string::npos ? p.substr(0, end) : p.substr(cut + 1, end - cut - 1);
}

// Windows keeps attributes; here they follow from the entry: a leading dot
// hides, a missing owner write bit makes a file read-only, and whatever is
// neither file nor folder (device, pipe, socket) counts as a system entry.
static uint32_t attributes_of(const FsInfo &info, const std::string &name) {
  uint32_t a = 0;
  if (info.is_dir) a |= FS_ATTR_DIRECTORY;
  if (info.is_regular) a |= FS_ATTR_ARCHIVE;
  if (!info.is_dir && !info.is_regular) a |= FS_ATTR_SYSTEM;
  // Folders never count as read-only. A plain file ".rc" with mode 0444 ends up with 0x20 + 0x01 +
  // 0x02 = 0x23.
  if (!info.is_dir && !(info.mode & S_IWUSR)) a |= FS_ATTR_READONLY;
  if (name.size() > 1 && name[0] == '.' && name != "..") a |= FS_ATTR_HIDDEN;
  return a;
}

static void fill(const struct stat &st, FsInfo *out) {
  out->is_dir = S_ISDIR(st.st_mode);
  out->is_regular = S_ISREG(st.st_mode);
  out->is_pipe = S_ISFIFO(st.st_mode);
  out->size = out->is_dir ? 0 : (uint64_t)st.st_size;
  out->atime = (int64_t)st.st_atime;
  out->mtime = (int64_t)st.st_mtime;
  // A first value, which birth_time() overwrites when it finds a real creation time.
  out->btime = (int64_t)st.st_ctime;
  out->mode = (uint32_t)st.st_mode;
  out->uid = (uint32_t)st.st_uid;
  out->gid = (uint32_t)st.st_gid;
  out->ino = (uint64_t)st.st_ino;
  out->nlink = (uint64_t)st.st_nlink;
}

// The creation time, where the volume records one.
static void birth_time(const std::string &p, FsInfo *out) {
#ifdef STATX_BTIME
  struct statx sx;
  // statx can succeed without supplying the time, so the returned mask has to be checked too.
  if (statx(AT_FDCWD, p.c_str(), 0, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME))
    out->btime = (int64_t)sx.stx_btime.tv_sec;
#else
  (void)p;
  (void)out;
#endif
}

bool fs_stat(const char *path, FsInfo *out) {
  if (!path || !*path || !out) return false;
  std::string p = os_path(path);
  struct stat st, lst;
  if (lstat(p.c_str(), &lst) != 0) return false;
  *out = FsInfo();
  out->is_link = S_ISLNK(lst.st_mode);
  // This fails for a dangling link, whose own lstat data is then used; being neither file nor
  // folder, it is marked as a system entry.
  bool followed = stat(p.c_str(), &st) == 0;
  fill(followed ? st : lst, out);
  if (followed) birth_time(p, out);
  out->attributes = attributes_of(*out, last_component(p));
  return true;
}

static bool name_before(const FsDirItem &a, const FsDirItem &b) {
  int c = strcasecmp(a.name.c_str(), b.name.c_str());
  // Names that differ only in case fall back to byte order ("A" before "a"), so the result does
  // not depend on readdir's order.
  return c != 0 ? c < 0 : a.name < b.name;
}

bool fs_list_dir(const char *dir, std::vector<FsDirItem> *out) {
  if (!dir || !out) return false;
  std::string d = os_path(*dir ? dir : ".");
  DIR *h = opendir(d.c_str());
  if (!h) return false;
  // d cannot be empty here, as an empty dir was turned into "."; the root already ends in "/" and
  // gets no second one.
  if (d.back() != '/') d += '/';
  while (struct dirent *e = readdir(h)) {
    if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
    FsDirItem item;
    item.name = e->d_name;
    if (!fs_stat((d + item.name).c_str(), &item.info)) continue;  // gone meanwhile
    // The list is not cleared beforehand: items already in it stay and are sorted in with the new
    // ones.
    out->push_back(std::move(item));
  }
  closedir(h);
  std::sort(out->begin(), out->end(), name_before);
  return true;
}

bool fs_access(const char *path, int mode) {
  if (!path || !*path) return false;
  std::string p = os_path(path);
  int m = F_OK;
  if (mode & 4) m |= R_OK;
  if (mode & 2) m |= W_OK;
  if (mode & 1) m |= X_OK;
  if (access(p.c_str(), m) != 0) return false;
  // access() lets root write a 0444 file, so the owner's write bit is tested separately. Folders
  // never carry the attribute and pass.
  if (mode & 2) {
    FsInfo info;
    if (fs_stat(path, &info) && (info.attributes & FS_ATTR_READONLY)) return false;
  }
  return true;
}
