// copyfile, movefile, ren, filesize and unlink.
#include <inttypes.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "engine/core/value_limits.h"
#include "engine/zemlo.h"
#include "incw/fileio.h"
#include "incw/filequery.h"
#include "incw/paths.h"
#include "platform/fs_change.h"
#include "syscommands/file_common.h"
#include "syscommands/fileops.h"

using filecmd::level;

namespace {

// A full path in Windows form: trailing line ends and blanks gone, "\" separators.
std::string windows_full_path(const char *name) {
  char buf[PATH_MAX_CHARS + 1] = "";
  full_path(name, buf);
  std::string p = buf;
  while (!p.empty() && strchr("\r\n\t ", p.back())) p.pop_back();
  for (char &c : p)
    if (c == '/') c = '\\';
  return p;
}

bool ends_with_sep(const std::string &p) { return !p.empty() && (p.back() == '\\' || p.back() == '/'); }

}  // namespace

int zemloCommandCopyfile(zemloInterp *interp, int argc, char **argv, void *) {
  if (argc < 3) return zemloArityError(interp, argc, argv);
  bool overwrite = argc > 3 && filecmd::is_word(argv[3], "-y");
  filecmd::unescape_path(argv[1]);
  filecmd::unescape_path(argv[2]);
  if (has_wildcard(argv[2])) {
    printf("%s: %s target filespec '%s'\r\n", argv[0], "Invalid", argv[2]);
    return 1;
  }
  try {
    std::string source = windows_full_path(argv[1]);
    std::string search = source;
    char dir[PATH_MAX_CHARS + 1];
    // The search yields bare names, so the source folder with its separator is kept to put in
    // front of each one.
    std::string prefix = get_dir_part(source.c_str(), dir, PATH_MAX_CHARS);
    if (!ends_with_sep(prefix)) prefix += '\\';
    // A source that names only a folder stands for all the files in it.
    if (!*get_file_name_static(source.c_str())) search += "*.*";

    std::string target = windows_full_path(argv[2]);
    // A final separator is the mark, from here on, that the target is a folder; an existing
    // directory written without one gets it here.
    if (!target.empty() && (is_directory(target.c_str()) || !*get_file_name_static(target.c_str())) &&
        !ends_with_sep(target))
      target += '\\';
    // A target folder that does not exist yet is created before the first copy.
    if (ends_with_sep(target) && !is_directory(target.c_str())) make_dirs(target.c_str());

    std::vector<FsDirItem> found;
    // The return value is not needed: when nothing matches, found stays empty and the result is 0.
    filecmd::find_entries(search.c_str(), &found);
    int64_t copied = 0;
    for (const FsDirItem &e : found) {
      // Directories are passed over, so a copy never descends into subfolders.
      if (e.info.attributes & (FS_ATTR_DIRECTORY | FS_ATTR_VOLUME)) continue;
      // In a folder target each file keeps its name; otherwise the target is itself the file name.
      std::string to = ends_with_sep(target) ? target + e.name : target;
      if (fs_copy_file((prefix + e.name).c_str(), to.c_str(), overwrite)) ++copied;
    }
    filecmd::set_result_int(interp, copied);
    return 0;
  } catch (...) {
    zemloPassOnNoMemory();
    zemloReportException(argv[0], nullptr);
    return 1;
  }
}

int zemloCommandMovefile(zemloInterp *interp, int argc, char **argv, void *) {
  if (argc < 3) return zemloArityError(interp, argc, argv);
  short overwrite = argc > 3 && filecmd::is_word(argv[3], "-overwrite");
  filecmd::unescape_path(argv[1]);
  filecmd::unescape_path(argv[2]);
  // Of the return codes, -2 means the target exists and overwriting was not asked for, and -1
  // means the source is missing; both are errors. Of the rest, 1 gives "1" and anything else gives
  // "0" without an error.
  int rc = move_file_checked(argv[1], argv[2], overwrite);
  if (rc == -2) {
    zemloReportError(interp, "%s: %s already exists. User -overwrite at level %i in %s\r\n", argv[0], argv[2],
                     level(interp), zemloProcName(interp));
    return 1;
  }
  if (rc == -1) {
    zemloReportError(interp, "%s: Source file %s not found at level %i in %s\r\n", argv[0], argv[1], level(interp),
                     zemloProcName(interp));
    return 1;
  }
  zemloSetResult(interp, rc == 1 ? "1" : "0", 0);
  return 0;
}

// Windows' rename never replaces an existing name.
int zemloCommandRen(zemloInterp *interp, int argc, char **argv, void *) {
  // The count is exact. It also holds for "file rename", which drops its first word before
  // calling.
  if (argc != 3) return zemloArityError(interp, argc, argv);
  zemloSetResult(interp, fs_move_noreplace(argv[1], argv[2]) == 1 ? "1" : "0", 0);
  return 0;
}

int zemloCommandFilesize(zemloInterp *interp, int argc, char **argv, void *) {
  if (argc != 2) return zemloArityError(interp, argc, argv);
  if (path_exists(argv[1])) {
    filecmd::set_result_int(interp, (int64_t)file_size64(argv[1]));
    return 0;
  }
  // A missing file leaves "0" as the result and still fails, whereas an empty file succeeds.
  zemloSetResult(interp, "0", 0);
  zemloReportError(interp, "%s: %s accessing file '%s' at level %i in %s\r\n", argv[0], "Error", argv[1],
                   level(interp), zemloProcName(interp));
  return 1;
}

namespace {

// Attributes that let an entry be deleted: read-only, hidden, system,
// archive, temporary, compressed.
const uint32_t kDeletable = 0x927;

// Settings of one unlink call, handed to delete_entry for each match. The pointers are borrowed
// from the command's arguments, so the struct must not outlive the call.
struct UnlinkRun {
  zemloInterp *interp;
  const char *cmd, *pattern;
  bool verbose, nocomplain;
};

// 0 to go on, 1 when a failure ends the command.
int delete_entry(const UnlinkRun &r, const std::string &dir, const FsDirItem &e, int64_t *count) {
  // One of these attribute bits is enough. An entry with none of them is left alone and does not
  // end the command; a directory among them is mentioned unless nocomplain is set.
  if (e.info.attributes & kDeletable) {
    std::string path = dir + e.name;
    if (fs_unlink(path.c_str())) {
      if (r.verbose) printf("%s\r\n", path.c_str());
      ++*count;
      return 0;
    }
    // With nocomplain a failed deletion is passed over, uncounted, and the next match is tried.
    if (r.nocomplain) return 0;
    std::string why = fs_error_text();
    // With verbose the reason for the failure is reported in addition to the message below.
    if (r.verbose) {
      zemloReportError(r.interp, "%s: Unlink '%s' failed (%s) at level %i in %s\r\n", r.cmd, r.pattern,
                       why.empty() ? "0" : why.c_str(), level(r.interp), zemloProcName(r.interp));
      zemloSetResult(r.interp, "0", 0);
    }
    zemloReportError(r.interp, "%s: %s not found at level %i in %s\r\n", r.cmd, path.c_str(), level(r.interp),
                     zemloProcName(r.interp));
    return 1;
  }
  if ((e.info.attributes & FS_ATTR_DIRECTORY) && !r.nocomplain)
    printf("%s: %s is a directory (0x%x)\r\n", r.cmd, e.name.c_str(), e.info.attributes);
  return 0;
}

}  // namespace

int zemloCommandUnlink(zemloInterp *interp, int argc, char **argv, void *) {
  if (argc < 2) return zemloArityError(interp, argc, argv);
  // pattern points at argv[1] itself, so the unescaping further down changes the text seen here as
  // well.
  UnlinkRun r{interp, argv[0], argv[1], false, false};
  for (int i = 2; i < argc; i++) {
    r.verbose = r.verbose || filecmd::is_word(argv[i], "-verbose");
    r.nocomplain = r.nocomplain || filecmd::is_word(argv[i], "-nocomplain");
  }
  filecmd::unescape_path(argv[1]);
  if (strstr(argv[1], "*.*") || strcmp(argv[1], "*") == 0) {
    zemloReportError(interp, "%s: Wildcard *.* or * is not allowed at level %i in %s\r\n", argv[0], level(interp),
                     zemloProcName(interp));
    zemloSetResult(interp, "", 0);
    return 1;
  }
  try {
    char full[PATH_MAX_CHARS + 1] = "", dir[PATH_MAX_CHARS + 1];
    full_path(argv[1], full);
    // Matches are bare names, so the folder of the full path is put before each; the paths deleted
    // and printed are then full ones.
    std::string folder = get_dir_part(full, dir, PATH_MAX_CHARS);
    if (!ends_with_sep(folder)) folder += '/';
    std::vector<FsDirItem> found;
    filecmd::find_entries(argv[1], &found);
    int64_t count = 0;
    // The first failure ends the command. Entries deleted before it stay deleted, and the count is
    // not set as the result.
    for (const FsDirItem &e : found)
      if (delete_entry(r, folder, e, &count) != 0) return 1;
    // No match is not an error: the result is 0.
    filecmd::set_result_int(interp, count);
    return 0;
  } catch (...) {
    zemloPassOnNoMemory();
    zemloReportException("zemloCommandUnlink", nullptr);
    zemloReportError(interp, "%s: Error unlinking %s at level %i in %s\r\n", argv[0], argv[1], level(interp),
                     zemloProcName(interp));
    return 1;
  }
}
