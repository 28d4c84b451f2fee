// file subcommands that ask about one entry: attributes, access, kind, stat,
// program type, digests, and the stream seek.
#include <inttypes.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>

#include <string>
#include <vector>

#include "engine/core/handler_run.h"
#include "engine/zemlo.h"
#include "incw/crt_numbers.h"
#include "incw/filequery.h"
#include "incw/heapstr.h"
#include "incw/md5.h"
#include "incw/paths.h"
#include "platform/binary_type.h"
#include "syscommands/file_common.h"
#include "syscommands/filecmd.h"
#include "syscommands/streams.h"

namespace {

// The answer goes into the result; the return value 0 only says that the command itself worked,
// also when the answer is no.
int yes_no(zemloInterp *interp, bool yes) {
  zemloSetResult(interp, yes ? "1" : "0", 0);
  return 0;
}

// The blank after the digit separates it from the next option in the attribute list.
const char *bit(uint32_t attrs, uint32_t mask) { return (attrs & mask) ? "1 " : "0 "; }

// Volumes keep no short names here; asked for one, the name comes back
// unchanged when it can be found from the current folder.
std::string short_name_of(const std::string &name) { return path_exists(name.c_str()) ? name : "{}"; }

bool has_program_extension(const char *path) {
  const char *ext = get_extension_static(path);
  for (const char *e : {".com", ".exe", ".bat", ".cmd"})
    if (strcasecmp(ext, e) == 0) return true;
  return false;
}

// The attribute makes the compiler check the values against the format, which is parameter 4, with
// its values starting at 5.
void set_element(zemloInterp *interp, const char *array, const char *key, const char *format, ...)
    __attribute__((format(printf, 4, 5)));
// The value is formatted into 64 characters and cut beyond that; the 64-bit numbers and single
// letters passed here need at most 20.
void set_element(zemloInterp *interp, const char *array, const char *key, const char *format, ...) {
  char value[64];
  va_list ap;
  va_start(ap, format);
  vsnprintf(value, sizeof value, format, ap);
  va_end(ap);
  zemloSetArrayElement(interp, array, key, value, 0, 0, 0);
}

const char *binary_type_name(long t) {
  static const char *const names[] = {"32bit", "dos", "wow", "pif", "posix", "os216", "64bit"};
  // The range test keeps other codes out of the array, among them the -1 that runtype starts with.
  return t >= 0 && t <= 6 ? names[t] : "unknown";
}

}  // namespace

namespace filecmd {

int attributes(zemloInterp *interp, int, char **argv) {
  unescape_path(argv[2]);
  std::vector<FsDirItem> found;
  // A wildcard or a missing entry ends the command successfully without setting a result. Past
  // this line found holds at least one entry, which front() needs.
  if (has_wildcard(get_file_name_static(argv[2])) || !find_entries(argv[2], &found)) return 0;
  const FsDirItem &e = found.front();
  uint32_t a = e.info.attributes;
  // For a plain archive file the text reads "-archive 1 -hidden 0 -system 0 -readonly 0 -longname
  // a.txt -shortname a.txt".
  std::string out = std::string("-archive ") + bit(a, FS_ATTR_ARCHIVE) + "-hidden " + bit(a, FS_ATTR_HIDDEN) +
                    "-system " + bit(a, FS_ATTR_SYSTEM) + "-readonly " + bit(a, FS_ATTR_READONLY) + "-longname ";
  if (!e.name.empty()) out += e.name + " ";
  out += "-shortname " + short_name_of(e.name);
  set_result(interp, out);
  return 0;
}

// Windows runs programs by their extension; here a file may also be marked
// executable.
int executable(zemloInterp *interp, int, char **argv) {
  unescape_path(argv[2]);
  // A missing path sets no result at all, unlike an existing file that can't be run, which gives
  // "0".
  if (!path_exists(argv[2])) return 0;
  FsInfo info;
  // Access mode 1 asks for execute permission, as 4 and 2 below ask for read and write. Only
  // regular files count, because on Unix directories carry that permission too.
  bool marked = fs_stat(argv[2], &info) && info.is_regular && fs_access(argv[2], 1);
  return yes_no(interp, has_program_extension(argv[2]) || marked);
}

int readable(zemloInterp *interp, int, char **argv) {
  unescape_path(argv[2]);
  return yes_no(interp, fs_access(argv[2], 4));
}

int writeable(zemloInterp *interp, int, char **argv) {
  unescape_path(argv[2]);
  return yes_no(interp, fs_access(argv[2], 2));
}

// A shortcut is a link, and so is a symbolic link.
int type(zemloInterp *interp, int, char **argv) {
  const char *p = argv[2];
  FsInfo info;
  // Stays empty for a path that does not exist, which is how a script tells that case apart. The
  // link test comes before the other kinds, so a link to a directory is reported as "link".
  const char *kind = "";
  if (path_exists(p)) {
    if (strcasecmp(get_extension_static(p), ".lnk") == 0 || (fs_stat(p, &info) && info.is_link))
      kind = "link";
    else
      kind = is_directory(p) ? "directory" : "file";
  }
  zemloSetResult(interp, kind, 0);
  return 0;
}

// Every entry is on drive C: (device 2), the root "/" being that drive.
int stat_array(zemloInterp *interp, int argc, char **argv) {
  // The dispatcher only guarantees the path, so the array name is checked here.
  if (argc < 4) return zemloArityError(interp, argc, argv);
  const char *array = argv[3];
  // An existing variable is refused, so the new elements never mix with older contents.
  if (zemloGetVar(interp, array, -1)) {
    zemloReportError(interp, "%s %s: Variable '%s' already exists at level %i in %s\r\n", "file", argv[1], array,
                     level(interp), zemloProcName(interp));
    return 1;
  }
  FsInfo st;
  // On failure the result is "0" and no element has been set.
  if (!fs_stat(argv[2], &st)) return yes_no(interp, false);
  const int dev = 2;
  set_element(interp, array, "atime", "%" PRId64, st.atime);
  // As in the Windows C runtime, ctime is the creation time and not the Unix time of the last
  // status change.
  set_element(interp, array, "ctime", "%" PRId64, st.btime);
  set_element(interp, array, "dev", "%i", dev);
  set_element(interp, array, "gid", "%i", (int)st.gid);
  set_element(interp, array, "ino", "%" PRIu64, st.ino);
  // The low 16 bits hold the file type and permissions: a regular file with octal mode 644 gives
  // 33188.
  set_element(interp, array, "mode", "%u", (unsigned)(st.mode & 0xFFFF));
  set_element(interp, array, "mtime", "%" PRId64, st.mtime);
  set_element(interp, array, "nlink", "%" PRIu64, st.nlink);
  set_element(interp, array, "size", "%" PRIu64, st.size);
  // Follows from dev: 'A' + 2 is 'C'.
  set_element(interp, array, "drive", "%c", 'A' + dev);
  set_element(interp, array, "rdev", "%i", dev);
  set_element(interp, array, "uid", "%i", (int)st.uid);
  return yes_no(interp, true);
}

int runtype(zemloInterp *interp, int argc, char **argv) {
  if (!path_exists(argv[2])) {
    zemloReportError(interp, "%s %s: Error checking file at level %i in %s\r\n", "file", argv[1], level(interp),
                     zemloProcName(interp));
    return 1;
  }
  bool named = false;
  for (int i = 3; i < argc; i++) named = named || is_word(argv[i], "-v");
  // If the query leaves t alone, the result is -1, or "unknown" with -v.
  long t = -1;
  os_binary_type(argv[2], &t);
  if (named)
    zemloSetResult(interp, binary_type_name(t), 0);
  else
    set_result_int(interp, t);
  return 0;
}

int md5(zemloInterp *interp, int, char **argv) {
  unescape_path(argv[2]);
  // Room for 32 hexadecimal digits and the terminator.
  char hex[33] = "";
  zemloSetResult(interp, md5_file(argv[2], hex) ? hex : "0", 0);
  return 0;
}

int crc(zemloInterp *interp, int, char **argv) {
  // The command comes from a separately loaded library, so it is looked up at each call and its
  // absence is an error of its own.
  zemloCmd *cmd = zemloGetCommand(interp, "file_crc");
  if (!cmd) {
    zemloReportError(interp, "file %s: lib zemlo_crc is not loaded\r\n", argv[1]);
    return 1;
  }
  // A handler takes writable words, so the name is a local array and not a literal; the word list
  // ends with null and argc 2 leaves that end out.
  char name[] = "file_crc";
  char *words[3] = {name, argv[2], nullptr};
  return zemloCallHandler(interp, cmd->handler, 2, words, nullptr);
}

// Drops the word "file", so the stream code sees "seek" as its command name.
int seek(zemloInterp *interp, int argc, char **argv) { return zemloFileSeek(interp, argc - 1, argv + 1); }

}  // namespace filecmd
