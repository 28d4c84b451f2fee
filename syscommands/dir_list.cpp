// glob and ls: folder listings as lists, lines or arrays.
#include <inttypes.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include <string>
#include <vector>

#include "engine/zemlo.h"
#include "incw/filequery.h"
#include "incw/heapstr.h"
#include "incw/paths.h"
#include "incw/texttest.h"
#include "platform/fs.h"
#include "syscommands/directories.h"
#include "syscommands/file_common.h"

using filecmd::is_word;

namespace {

bool is_sep(char c) { return c == '\\' || c == '/'; }

// Works on its own copy, so the caller keeps its spelling. This lets one path be searched with "\"
// and shown with "/".
std::string with_seps(std::string s, char sep) {
  for (char &c : s)
    if (is_sep(c)) c = sep;
  return s;
}

bool has_blank(const std::string &s) { return s.find(' ') != std::string::npos; }

std::string braced(const std::string &s) { return "{" + s + "}"; }

// Times as the file system stores them: UTC.
struct tm utc(int64_t seconds) {
  time_t t = (time_t)seconds;
  struct tm parts = {};
  gmtime_r(&t, &parts);
  return parts;
}

std::string lower(std::string s) {
  for (char &c : s) c = ascii_tolower(c);
  return s;
}

}  // namespace

// Reads a whole folder through `search`, then filters the entries by kind and by `mask`. The
// folder part of the pattern is put back in front of each name that passes.
int zemloCommandGlob(zemloInterp *interp, int argc, char **argv, void *) {
  // The last word is the pattern even if it looks like an option: `glob -nocase` searches for the
  // name "-nocase".
  const char *pattern = argc > 1 ? argv[argc - 1] : "*";
  bool files = true, dirs = true, typed = false, nocase = false;
  std::string search;
  for (int i = 1; i < argc - 1; i++) {
    if (strncmp(argv[i], "-type", 5) == 0) {
      // The first -type switches both defaults off and later ones add to it, so `-type d -type f`
      // lists both kinds.
      if (!typed) files = dirs = false;
      typed = true;
      // The bound argc - 1 keeps the pattern from being taken as the option's value.
      if (i + 1 < argc - 1) {
        const char *kinds = argv[++i];
        dirs = dirs || strchr(kinds, 'd');
        files = files || strchr(kinds, 'f');
      }
    } else if (is_word(argv[i], "-directory") && i + 1 < argc - 1) {
      search = argv[++i];
      if (!has_wildcard(search.c_str())) search += "/*.*";
    } else if (is_word(argv[i], "-nocase")) {
      nocase = true;
    }
  }
  // Shared by get_dir_part and get_file_name, so the folder is copied into a string before the
  // second call reuses the buffer.
  char buf[PATH_MAX_CHARS + 1];
  std::string dir = get_dir_part(pattern, buf, PATH_MAX_CHARS);
  // Built from the pattern alone: `glob -directory src *.c` gives "a.c", not "src/a.c".
  std::string prefix = with_seps(dir, '/');
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  // The search takes every name in the folder and leaves the choice to wildcard_match below, where
  // -nocase can take effect.
  if (search.empty()) search = dir.empty() ? "*.*" : dir + "/*.*";
  std::string mask = get_file_name(pattern, buf);
  if (mask.empty()) mask = "*.*";

  std::vector<FsDirItem> found;
  filecmd::find_entries(search.c_str(), &found);
  std::vector<std::string> items;
  for (const FsDirItem &e : found) {
    uint32_t a = e.info.attributes;
    if (a & FS_ATTR_VOLUME) continue;
    if ((a & FS_ATTR_DIRECTORY) ? !dirs : !files) continue;
    if (!wildcard_match(e.name.c_str(), mask.c_str(), nocase ? 1 : 0)) continue;
    std::string item = prefix + e.name;
    // Braces keep a name with a blank together as one list item.
    items.push_back(has_blank(item) ? braced(item) : item);
  }
  filecmd::set_result(interp, filecmd::join_items(items));
  return 0;
}

namespace {

// The class of an entry in a listing mask: its attributes when it has any of
// read-only, hidden, system or directory, else its upper attributes with 0x08
// standing for an ordinary file.
unsigned class_of(uint32_t a) {
  // Clearing 0x08 here means that in a class this bit stands for an ordinary file and nothing
  // else.
  if (a & (FS_ATTR_READONLY | FS_ATTR_HIDDEN | FS_ATTR_SYSTEM | FS_ATTR_DIRECTORY)) return a & ~0x08u;
  return (a & ~0x1Fu) | 0x08u;
}

// Uses btime with the year first and no seconds, where list_flat uses mtime with the day first. A
// file of 120 bytes born on 5 March 2024 at 09:07 gives "2024/03/05 09:07 120 ".
std::string long_entry(const FsInfo &info) {
  struct tm t = utc(info.btime);
  char text[64];
  snprintf(text, sizeof text, "%2.2i/%2.2i/%2.2i %2.2i:%2.2i %" PRIu64 " ", t.tm_year + 1900, t.tm_mon + 1,
           t.tm_mday, t.tm_hour, t.tm_min, info.size);
  return text;
}

}  // namespace

// Lists the folder's own entries first, then calls itself for the subfolders. `count` is passed
// down and returned, so it runs on over the whole tree, and a NULL pattern or list returns it
// unchanged.
int zemloListDirectory(const char *pattern, short with_path, short long_form, std::vector<std::string> *list,
                       int count, int limit, unsigned mask) {
  if (!pattern || !list) return count;
  char buf[PATH_MAX_CHARS + 1];
  std::string dir = get_dir_part(pattern, buf, PATH_MAX_CHARS);
  std::string name = get_file_name(pattern, buf);
  if (name.empty()) name = "*.*";
  char full[PATH_MAX_CHARS + 1] = "";
  // A pattern without a folder means the current one. The full path matters because it becomes the
  // prefix of the entries and of the subfolder patterns.
  full_path(dir.empty() ? "." : dir.c_str(), full);
  std::string folder = with_seps(full, '\\');
  if (folder.empty()) return count;
  if (folder.back() != '\\') folder += '\\';

  std::vector<FsDirItem> entries;
  // An unreadable folder adds nothing and is not an error, so the caller goes on with the next
  // one.
  if (!fs_list_dir(folder.c_str(), &entries)) return count;
  for (const FsDirItem &e : entries) {
    uint32_t a = e.info.attributes;
    if ((a & FS_ATTR_VOLUME) || !(class_of(a) & mask) || !fs_wildcard_match(name.c_str(), e.name.c_str()))
      continue;
    std::string entry = (long_form ? long_entry(e.info) : "") + (with_path ? folder : "") + e.name;
    // The blank is looked for in the name alone, since a long entry has blanks of its own, but the
    // braces go round the whole entry.
    list->push_back(has_blank(e.name) ? braced(entry) : entry);
    ++count;
  }
  // Linked folders are not entered: a link back up the tree would never end.
  for (const FsDirItem &e : entries) {
    // Folders are entered even when the name or mask kept them out of the list, so "*.c" still
    // reaches the files below "src".
    if (!e.info.is_dir || e.info.is_link) continue;
    // Tested between folders, not between entries: with a limit of 10, a first folder of 25
    // matches is listed in full and then nothing below it is entered. A limit of 0 or less never
    // stops the walk.
    if (limit > 0 && count >= limit) break;
    std::string sub = folder + e.name + "\\" + name;
    // A path too long for the fixed buffers is skipped, not cut, as a cut path could name another
    // folder.
    if (sub.size() > PATH_MAX_CHARS) continue;
    count = zemloListDirectory(sub.c_str(), with_path, long_form, list, count, limit, mask);
  }
  return count;
}

namespace {

// list_var and array point into argv, so the options must not outlive the command's words.
struct LsOptions {
  bool files = false, dirs = false, long_form = false, lower = false, with_path = false, recursive = false;
  bool list = false;
  const char *list_var = nullptr, *array = nullptr;
  unsigned mask = 0;
};

LsOptions ls_options(int argc, char **argv) {
  LsOptions o;
  for (int i = 2; i < argc; i++) {
    const char *w = argv[i];
    if (is_word(w, "-af")) {
      o.files = true;
      o.mask |= 0x27;
    } else if (is_word(w, "-ad")) {
      o.dirs = true;
      o.mask |= 0x10;
    } else if (is_word(w, "-all")) {
      o.files = o.dirs = true;
      o.mask |= 0x10;
    } else if (is_word(w, "-la")) {
      o.long_form = true;
    } else if (is_word(w, "-lc")) {
      o.lower = true;
    } else if (is_word(w, "-path")) {
      o.with_path = true;
    } else if (is_word(w, "-r")) {
      o.recursive = true;
    } else if (is_word(w, "-list")) {
      o.list = true;
      // A following word that starts with "-" is taken as the next option, so `-list -r` has no
      // variable and the list becomes the result.
      if (i + 1 < argc && argv[i + 1][0] != '-') o.list_var = argv[++i];
    } else if (is_word(w, "-array") && i + 1 < argc) {
      o.array = argv[++i];
    }
  }
  // With no kind asked for, both are listed. list_flat goes by these two flags, while the
  // recursive listing goes by `mask`.
  if (!o.files && !o.dirs) o.files = o.dirs = true;
  if (o.mask == 0) o.mask = 0x37;
  return o;
}

// The pattern as searched: "\" separators, no trailing blanks, and a folder
// (or root) standing for all its entries.
std::string ls_pattern(const char *given) {
  std::string p(given, strlen_max(given, PATH_MAX_CHARS));
  p = with_seps(p, '\\');
  while (!p.empty() && strchr("\r\n\t ", p.back())) p.pop_back();
  // "src/" has become "src\" by now and turns into "src\*.*"; "src" needs the separator added to
  // give the same.
  if (is_root_path(p.c_str()) || dir_exists_nowild(p.c_str())) p += is_sep(p.back()) ? "*.*" : "\\*.*";
  return p;
}

// `count` doubles as the next array index and as the test for whether a separating blank is due.
// In array mode `text` stays empty.
struct Listing {
  std::string text;
  int count = 0;
};

void list_flat(zemloInterp *interp, const std::string &pattern, const LsOptions &o, Listing *out) {
  char buf[PATH_MAX_CHARS + 1];
  std::string folder = with_seps(get_dir_part(pattern.c_str(), buf, PATH_MAX_CHARS), '/');
  if (!folder.empty() && folder.back() != '/') folder += '/';
  std::vector<FsDirItem> found;
  filecmd::find_entries(pattern.c_str(), &found);
  for (const FsDirItem &e : found) {
    uint32_t a = e.info.attributes;
    if (a & FS_ATTR_VOLUME) continue;
    if ((a & FS_ATTR_DIRECTORY) ? !o.dirs : !o.files) continue;
    std::string name = o.lower ? lower(e.name) : e.name;
    // Array elements hold the bare name, numbered from 0; the stamp, size and folder are left out
    // even if asked for.
    if (o.array) {
      char sub[16];
      snprintf(sub, sizeof sub, "%li", (long)out->count);
      zemloSetArrayElement(interp, o.array, sub, name.c_str(), 0, 0, 0);
      ++out->count;
      continue;
    }
    std::string entry;
    // In list form each entry is a list itself, such as "{05/03/2024 09:07:30 120 a.c}", and a
    // name with a blank gets its own braces inside.
    if (o.list) entry += out->count > 0 ? " {" : "{";
    if (o.long_form) {
      struct tm t = utc(e.info.mtime);
      char stamp[64], size[40];
      snprintf(stamp, sizeof stamp, "%2.2i/%2.2i/%4.4i %2.2i:%2.2i:%2.2i ", t.tm_mday, t.tm_mon + 1,
               t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
      // Printed lines pad the size to 15 places to keep the names in a column; list items need no
      // padding.
      snprintf(size, sizeof size, o.list ? "%" PRIu64 " " : "%15" PRIu64 " ", e.info.size);
      entry += std::string(stamp) + size;
    }
    if (o.with_path) entry += folder;
    if (o.list)
      entry += (has_blank(name) ? braced(name) : name) + "}";
    else
      entry += name + "\r\n";
    out->text += entry;
    ++out->count;
  }
}

// Takes the finished entries from zemloListDirectory and adapts them. Unlike in list_flat, -lc
// lowers the folder too, because the path is already part of the entry.
void list_recursive(zemloInterp *interp, const std::string &pattern, const LsOptions &o, Listing *out) {
  std::vector<std::string> entries;
  zemloListDirectory(pattern.c_str(), o.with_path, o.long_form, &entries, 0, 0, o.mask);
  for (std::string &e : entries) {
    if (o.lower) e = lower(e);
    e = with_seps(e, '/');
    if (o.array) {
      char sub[16];
      snprintf(sub, sizeof sub, "%li", (long)out->count);
      zemloSetArrayElement(interp, o.array, sub, e.c_str(), 0, 0, 0);
    } else if (o.list) {
      if (out->count > 0) out->text += ' ';
      out->text += has_blank(e) ? braced(e) : e;
    } else {
      out->text += e + "\r\n";
    }
    ++out->count;
  }
}

}  // namespace

int zemloCommandLs(zemloInterp *interp, int argc, char **argv, void *) {
  const char *given = "*.*";
  for (int i = 1; i < argc; i++)
    if (argv[i][0] != '-') {
      given = argv[i];
      break;
    }
  LsOptions o = ls_options(argc, argv);
  // An existing variable is refused before anything is listed, so new elements never mix with old
  // contents.
  if (o.array && zemloGetVar(interp, o.array, -1)) {
    zemloReportError(interp, "%s: Variable '%s' exists at level %i in %s\r\n", argv[0], o.array,
                     filecmd::level(interp), zemloProcName(interp));
    return 1;
  }
  std::string pattern = ls_pattern(given);
  Listing out;
  if (o.recursive)
    list_recursive(interp, pattern, o, &out);
  else
    list_flat(interp, pattern, o, &out);
  char num[16];
  snprintf(num, sizeof num, "%d", out.count);
  // When the entries went into an array or a variable the result is their count; otherwise it is
  // the listing text. -array comes first, so it wins over -list.
  if (o.array) {
    zemloSetResult(interp, num, 0);
  } else if (o.list && o.list_var) {
    if (zemloSetOrGetVar(interp, o.list_var, out.text.c_str(), 1) != 0) return 1;
    zemloSetResult(interp, num, 0);
  } else {
    filecmd::set_result(interp, out.text);
  }
  return 0;
}
