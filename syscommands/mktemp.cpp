// mktemp: a new temporary file under a name nobody else holds.
#include <stdlib.h>
#include <string.h>

#include <string>

#include "engine/zemlo.h"
#include "incw/filequery.h"
#include "incw/paths.h"
#include "incw/random.h"
#include "platform/fs.h"
#include "platform/fs_change.h"
#include "syscommands/directories.h"
#include "syscommands/file_common.h"

namespace {

const int kNameLength = 8;
const int kDigitsAndCapitals = 16;  // random_string mode: safe in every file name

bool is_sep(char c) { return c == '\\' || c == '/'; }

std::string with_slash(std::string dir) {
  if (dir.empty() || !is_sep(dir.back())) dir += '/';
  return dir;
}

// The folder for the name, ending in "/": the temp folder by default, the
// current folder for ".", drive C: for the root; other drives are not ready.
// A folder without a drive is a path of its own, relative to the current
// folder unless it starts at the root.
bool temp_folder(const char *given, std::string *out) {
  if (!given || !*given) {
    const char *t = getenv("temp");
    if (!t || !*t) t = getenv("TMPDIR");
    *out = with_slash(t && *t ? t : "/tmp");
    return true;
  }
  if (given[0] == '\\' && given[1] == '\\') return false;
  std::string dir;
  if (given[0] == '.') {
    if (!fs_getcwd(&dir)) return false;
  } else if (const char *colon = strchr(given, ':')) {
    if (colon != given + 1 || (given[0] != 'C' && given[0] != 'c')) return false;
    const char *rest = given + 2;
    while (is_sep(*rest)) ++rest;
    dir = std::string("/") + rest;
  } else {
    char full[PATH_MAX_CHARS + 1] = "";
    dir = full_path(given, full);
    if (dir.empty()) return false;
  }
  *out = with_slash(dir);
  return true;
}

// Creates the folder (one level) when it is missing.
bool folder_ready(const std::string &dir) {
  if (is_directory(dir.c_str())) return true;
  fs_mkdir(dir.c_str());
  return is_directory(dir.c_str());
}

// Creates the file exclusively, so the name returned is the caller's alone.
bool make_temp_file(const char *folder, const char *ext, std::string *name) {
  std::string dir;
  if (!temp_folder(folder, &dir) || !folder_ready(dir)) return false;
  rand_seed(0);
  for (int attempt = 0; attempt < 100; attempt++) {
    char path[PATH_MAX_CHARS + 1], part[kNameLength + 1];
    random_string(part, kNameLength, kDigitsAndCapitals);
    std::string candidate = dir + part;
    if (candidate.size() > PATH_MAX_CHARS) return false;
    strcpy(path, candidate.c_str());
    if (ext && *ext) add_extension(path, ext);
    int made = fs_create_new_file(path);
    if (made < 0) return false;
    if (made == 1) {
      *name = path;
      return true;
    }
  }
  return false;
}

}  // namespace

int zemloCommandMktemp(zemloInterp *interp, int argc, char **argv, void *) {
  const char *ext = argc > 1 ? argv[1] : "tmp";
  const char *folder = argc > 2 ? argv[2] : nullptr;
  std::string name;
  if (!make_temp_file(folder, ext, &name)) {
    zemloReportError(interp, "%s: Failed to create temp file or folder at level %i in %s\r\n", argv[0],
                     filecmd::level(interp), zemloProcName(interp));
    return 1;
  }
  filecmd::set_result(interp, name);
  return 0;
}
