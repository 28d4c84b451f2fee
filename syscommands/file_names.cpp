// file subcommands about path text: parts, counts, roots and full paths.
#include <string.h>

#include <string>
#include <vector>

#include "engine/eval/escapes.h"
#include "engine/zemlo.h"
#include "incw/crt_numbers.h"
#include "incw/exe_folder.h"
#include "incw/filequery.h"
#include "incw/heapstr.h"
#include "incw/paths.h"
#include "incw/strarray.h"
#include "platform/fs_change.h"
#include "syscommands/file_common.h"
#include "syscommands/filecmd.h"

namespace {

bool is_sep(char c) { return c == '\\' || c == '/'; }

// Returns a copy, so the text outlives the local buffer. The buffer starts empty, and so an
// expansion that writes nothing gives "".
std::string full_of(const char *path) {
  char buf[PATH_MAX_CHARS + 1] = "";
  full_path(path, buf);
  return buf;
}

// Braced when it holds a blank or a TAB; an empty part stays empty.
std::string part_item(const std::string &s) {
  return s.find_first_of(" \t") != std::string::npos ? "{" + s + "}" : s;
}

// zemloEscape returns a heap string, which is released once the result has been set; a null return
// gives an empty result.
void set_escaped(zemloInterp *interp, const std::string &text) {
  char *escaped = zemloEscape(text.c_str());
  zemloSetResult(interp, escaped ? escaped : "", 0);
  heapstr_free(&escaped);
}

}  // namespace

namespace filecmd {

int volumes(zemloInterp *interp, int, char **) {
  std::string out;
  for (char c = 'A'; c <= 'Z'; c++) {
    char drive[3] = {c, ':', '\0'};
    if (!drive_is_ready(drive)) continue;
    out += drive;
    out += '/';
    // Each ready drive except Z: is followed by a blank, so with only C: and D: ready the result
    // is "C:/ D:/ " including the last blank.
    if (c != 'Z') out += ' ';
  }
  set_result(interp, out);
  return 0;
}

int exepath(zemloInterp *interp, int, char **) {
  char *folder = get_exe_folder(nullptr);
  // full_of copies the folder text, so the heap string can be freed right after.
  set_result(interp, folder ? full_of(folder) : "");
  heapstr_free(&folder);
  return 0;
}

int dirname(zemloInterp *interp, int, char **argv) {
  char out[PATH_MAX_CHARS + 1];
  zemloSetResult(interp, get_dir_part(argv[2], out, PATH_MAX_CHARS), 0);
  return 0;
}

int name(zemloInterp *interp, int, char **argv) {
  char out[PATH_MAX_CHARS + 1];
  zemloSetResult(interp, get_file_name(argv[2], out), 0);
  return 0;
}

int extension(zemloInterp *interp, int, char **argv) {
  char out[PATH_MAX_CHARS + 1] = "";
  // The path "." is the current folder and not a name with an extension, so the result stays
  // empty.
  if (strcmp(argv[2], ".") != 0) get_extension(argv[2], out);
  zemloSetResult(interp, out, 0);
  return 0;
}

int normalize(zemloInterp *interp, int, char **argv) {
  unescape_path(argv[2]);
  // An empty path gives an empty result instead of being expanded.
  set_result(interp, *argv[2] ? full_of(argv[2]) : "");
  return 0;
}

// Drive, folder, name and extension, as the C runtime's _splitpath cuts them.
int split(zemloInterp *interp, int, char **argv) {
  std::string p = argv[2], drive, dir, stem, ext;
  if (p.size() >= 2 && p[1] == ':') {
    drive = p.substr(0, 2);
    p.erase(0, 2);
  }
  // The folder is cut off before the dot is searched, so a dot in a folder name is never taken for
  // an extension.
  size_t sep = p.find_last_of("\\/");
  if (sep != std::string::npos) {
    dir = p.substr(0, sep + 1);
    p.erase(0, sep + 1);
  }
  // Only the last dot counts: "C:\my dir\a.tar.gz" gives C: {\my dir\} a.tar .gz, and ".profile"
  // has an empty stem and the extension ".profile".
  size_t dot = p.rfind('.');
  stem = dot == std::string::npos ? p : p.substr(0, dot);
  if (dot != std::string::npos) ext = p.substr(dot);
  set_result(interp, drive + " " + part_item(dir) + " " + part_item(stem) + " " + ext);
  return 0;
}

int pathcount(zemloInterp *interp, int, char **argv) {
  // The split needs writable text, so it works on a copy, terminator included, and argv stays as
  // it was.
  std::vector<char> copy(argv[2], argv[2] + strlen(argv[2]) + 1);
  // Escapes are resolved before backslashes become "/"; the other way round no escape sequence
  // would be left to find.
  zemloUnescapeCrLfTab(copy.data());
  for (char &c : copy)
    if (c == '\\') c = '/';
  char **parts = nullptr;
  int n = split_strtok(copy.data(), &parts, "/");
  argv_free(&parts, n);
  set_result_int(interp, n);
  return 0;
}

// Accepts a single separator, a drive with one separator such as "C:/", and a drive with two
// backslashes. "C:" alone is not a root, and the character before the colon is not checked.
int isroot(zemloInterp *interp, int, char **argv) {
  const char *p = argv[2];
  size_t n = strlen(p);
  bool root = (n == 1 && is_sep(p[0])) || (n == 3 && p[1] == ':' && is_sep(p[2])) ||
              (n == 4 && p[1] == ':' && p[2] == '\\' && p[3] == '\\');
  zemloSetResult(interp, root ? "1" : "0", 0);
  return 0;
}

// Full paths here use "/", so that is the separator added and removed; the
// root keeps its one separator.
int resolve(zemloInterp *interp, int argc, char **argv) {
  bool addslash = false, unix_seps = false;
  for (int i = 3; i < argc; i++) {
    addslash = addslash || is_word(argv[i], "-addslash");
    unix_seps = unix_seps || is_word(argv[i], "-unix");
  }
  // An empty word or a lone "-" in this place means nothing is appended, which leaves room for
  // options after it.
  const char *append = argc > 3 && *argv[3] && strcmp(argv[3], "-") != 0 ? argv[3] : nullptr;
  std::string full;
  if (*argv[2]) {
    full = full_of(argv[2]);
  } else {
    std::string cwd;
    if (fs_getcwd(&cwd)) full = full_of(cwd.c_str());
  }
  // Reached when no full path could be made, for instance when the current folder can't be read;
  // the appended part alone is returned then.
  if (full.empty()) {
    set_result(interp, append ? append : "");
    return 0;
  }
  // Appending takes precedence over -addslash. In both cases a separator is added only if the path
  // does not already end in one, so "/usr/" with "bin" becomes "/usr/bin".
  if (append) {
    if (!is_sep(full.back())) full += '/';
    full += append;
  } else if (addslash) {
    if (!is_sep(full.back())) full += '/';
  } else {
    while (full.size() > 1 && is_sep(full.back()) && full != "\\\\") full.pop_back();
  }
  if (unix_seps)
    for (char &c : full)
      if (c == '\\') c = '/';
  set_result(interp, full);
  return 0;
}

int pathstrip(zemloInterp *interp, int argc, char **argv) {
  if (argc < 4) return zemloArityError(interp, argc, argv);
  std::string p;
  // Brings the separators to "/", which the stripping works with, and folds a doubled backslash
  // into one: "C:\\a\b" becomes "C:/a/b".
  for (const char *s = argv[2]; *s; s++) {
    if (s[0] == '\\' && s[1] == '\\') s++;
    p += *s == '\\' ? '/' : *s;
  }
  // A negative count strips nothing.
  int32_t levels = crt_atol(argv[3]);
  if (levels < 0) levels = 0;
  bool unix_seps = false;
  for (int i = 4; i < argc; i++) unix_seps = unix_seps || is_word(argv[i], "-unix");
  // path_strip_levels changes its text in place, so it gets a writable, terminated copy.
  std::vector<char> buf(p.begin(), p.end());
  buf.push_back('\0');
  path_strip_levels(buf.data(), levels);
  std::string left = buf.data();
  // Backslashes are the default form of the result; -unix keeps the slashes.
  if (!unix_seps)
    for (char &c : left)
      if (c == '/') c = '\\';
  if (left.empty())
    zemloSetResult(interp, "", 0);
  else
    set_escaped(interp, left);
  return 0;
}

}  // namespace filecmd
