// Path tests, the current folder, folders made and removed, full paths.
#include <string.h>

#include <string>

#include "engine/zemlo.h"
#include "incw/fileio.h"
#include "incw/filequery.h"
#include "incw/heapstr.h"
#include "incw/paths.h"
#include "incw/shellfolder.h"
#include "platform/fs.h"
#include "platform/fs_change.h"
#include "syscommands/directories.h"
#include "syscommands/file_common.h"

namespace {

// Gives code 0 for "no" as well: the answer is in the result, and a failed test or operation does
// not stop the script.
int yes_no(zemloInterp *interp, bool yes) {
  zemloSetResult(interp, yes ? "1" : "0", 0);
  return 0;
}

bool is_sep(char c) { return c == '/' || c == '\\'; }

// Trailing separators go, but a lone root separator stays: it names "/".
void drop_trailing_seps(std::string *p) {
  while (p->size() > 1 && is_sep(p->back())) p->pop_back();
}

}  // namespace

int zemloCommandIsFile(zemloInterp *interp, int argc, char **argv, void *) {
  if (argc != 2) return zemloArityError(interp, argc, argv);
  // Rewrites argv[1] in place, so the tests below see the unescaped path.
  filecmd::unescape_path(argv[1]);
  // Folders are ruled out first, because path_exists alone does not say what kind of entry it
  // found.
  if (is_directory(argv[1])) return yes_no(interp, false);
  return yes_no(interp, path_exists(argv[1]));
}

int zemloCommandIsDir(zemloInterp *interp, int argc, char **argv, void *) {
  if (argc != 2) return zemloArityError(interp, argc, argv);
  std::string p = argv[1];
  // One pair of braces is taken off, so "{my dir}" is tested as "my dir" and "{}" as an empty
  // path.
  if (p.size() >= 2 && p.front() == '{' && p.back() == '}') p = p.substr(1, p.size() - 2);
  // unescape_path edits its argument, so it gets a writable, terminated copy and argv[1] stays as
  // it was.
  std::vector<char> copy(p.begin(), p.end());
  copy.push_back('\0');
  filecmd::unescape_path(copy.data());
  // The device name "nul" is answered with no, in any letter case, before the file system is
  // asked.
  if (equal_nocase(copy.data(), "nul")) return yes_no(interp, false);
  return yes_no(interp, is_directory(copy.data()));
}

int zemloPathExists(zemloInterp *interp, int argc, char **argv, void *) {
  if (argc != 2) return zemloArityError(interp, argc, argv);
  filecmd::unescape_path(argv[1]);
  std::string p = argv[1];
  // "src/" and "src" thus ask about the same entry.
  drop_trailing_seps(&p);
  return yes_no(interp, path_exists(p.c_str()));
}

// The answer is "1" or "0" for the change of folder. Called as `cd..` it goes up one level and
// ignores further words; plain `cd` without a word changes neither folder nor result.
int zemloCommandCd(zemloInterp *interp, int argc, char **argv, void *) {
  if (strcmp(argv[0], "cd..") == 0) return yes_no(interp, fs_chdir(".."));
  if (argc < 2) return 0;
  if (strlen(argv[1]) > PATH_MAX_CHARS) return yes_no(interp, false);
  filecmd::unescape_path(argv[1]);
  std::string p = argv[1];
  // Done before the trailing separators go, so "/" becomes "\" and survives as the lone root
  // separator.
  for (char &c : p)
    if (c == '/') c = '\\';
  drop_trailing_seps(&p);
  return yes_no(interp, fs_chdir(p.c_str()));
}

// -unix is checked first and gives "/" separators without escaping. Otherwise the command name
// decides: `getcwd` returns the path escaped, another name returns it as it is.
int zemloCommandGetcwd(zemloInterp *interp, int argc, char **argv, void *) {
  bool unix_seps = false;
  for (int i = 1; i < argc; i++) unix_seps = unix_seps || filecmd::is_word(argv[i], "-unix");
  std::string cwd;
  // An unreadable or overlong folder gives an empty result together with code 1.
  if (!fs_getcwd(&cwd) || cwd.size() > PATH_MAX_CHARS) {
    zemloSetResult(interp, "", 0);
    return 1;
  }
  if (unix_seps) {
    for (char &c : cwd)
      if (c == '\\') c = '/';
    filecmd::set_result(interp, cwd);
    return 0;
  }
  if (strcmp(argv[0], "getcwd") == 0) {
    char *escaped = zemloEscape(cwd.c_str());
    zemloSetResult(interp, escaped ? escaped : "", 0);
    heapstr_free(&escaped);
    return 0;
  }
  filecmd::set_result(interp, cwd);
  return 0;
}

int zemloCommandMkdir(zemloInterp *interp, int argc, char **argv, void *) {
  if (argc != 2) return zemloArityError(interp, argc, argv);
  return yes_no(interp, fs_mkdir(argv[1]));
}

int zemloCommandMkdirs(zemloInterp *interp, int argc, char **argv, void *) {
  if (argc != 2) return zemloArityError(interp, argc, argv);
  // make_dirs returns a number, and anything above 0 counts as success.
  return yes_no(interp, make_dirs(argv[1]) > 0);
}

int zemloCommandRmdir(zemloInterp *interp, int argc, char **argv, void *) {
  if (argc != 2) return zemloArityError(interp, argc, argv);
  return yes_no(interp, fs_rmdir(argv[1]));
}

int zemloCommandNormalPath(zemloInterp *interp, int argc, char **argv, void *) {
  if (argc < 2) return zemloArityError(interp, argc, argv);
  // Starts empty, so the result is still a valid string if full_path writes nothing.
  char full[PATH_MAX_CHARS + 1] = "";
  full_path(argv[1], full);
  zemloSetResult(interp, full, 0);
  return 0;
}

int zemloCommandLinkToPath(zemloInterp *interp, int argc, char **argv, void *) {
  if (argc < 2) return zemloArityError(interp, argc, argv);
  char target[PATH_MAX_CHARS + 1] = "";
  // An unresolved link ends with code 1 and leaves the result as it was, unlike the yes-or-no
  // commands above.
  if (!resolve_lnk_path(argv[1], target, PATH_MAX_CHARS)) return 1;
  zemloSetResult(interp, target, 0);
  return 0;
}
