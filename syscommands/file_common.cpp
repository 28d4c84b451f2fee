/*
 * Supplies the steps the file commands share: unescaping a path word, turning text or a number
 * into the interpreter's result, building list text, and finding directory entries. A command
 * typically unescapes its word first, passes it to the entry search, and sets its result from what
 * was found. The only outside state read here is the escape option.
 */
#include "syscommands/file_common.h"

#include <inttypes.h>
#include <stdio.h>
#include <string.h>

#include "engine/eval/escapes.h"
#include "incw/paths.h"
#include "platform/fs.h"
#include "syscommands/options.h"

namespace filecmd {

// Error messages call this even when no frame exists; level 0 is given then.
int level(zemloInterp *interp) { return (interp && interp->callframe) ? interp->callframe->level : 0; }

void unescape_path(char *word) {
  if (opt_escape && word) zemloUnescapeCrLfTab(word);
}

void set_result(zemloInterp *interp, const std::string &text) {
  zemloSetResult(interp, text.c_str(), 0);
}

void set_result_int(zemloInterp *interp, int64_t n) {
  char num[32];
  snprintf(num, sizeof num, "%" PRId64, n);
  zemloSetResult(interp, num, 0);
}

std::string list_item(const std::string &text) {
  if (text.empty()) return "{}";
  if (text.find_first_of(" \t") != std::string::npos) return "{" + text + "}";
  return text;
}

// The separator depends on the text so far, so items should come through list_item, which turns an
// empty one into "{}".
std::string join_items(const std::vector<std::string> &items) {
  std::string out;
  for (const std::string &item : items) {
    if (!out.empty()) out += ' ';
    out += item;
  }
  return out;
}

bool is_word(const char *word, const char *option) { return word && strcmp(word, option) == 0; }

// Matches are appended, and the wildcard branch judges success by the whole vector, so callers
// pass an empty one.
bool find_entries(const char *pattern, std::vector<FsDirItem> *out) {
  if (!pattern || !*pattern || !out) return false;
  std::string p = os_path(pattern);
  size_t cut = p.find_last_of('/');
  std::string name = cut == std::string::npos ? p : p.substr(cut + 1);
  if (!has_wildcard(name.c_str())) {
    FsDirItem item;
    // A pattern ending in a separator has no name part and finds nothing.
    if (name.empty() || !fs_stat(p.c_str(), &item.info)) return false;
    item.name = name;
    out->push_back(item);
    return true;
  }
  std::string dir = cut == std::string::npos ? "." : (cut == 0 ? "/" : p.substr(0, cut));
  std::vector<FsDirItem> all;
  if (!fs_list_dir(dir.c_str(), &all)) return false;
  for (FsDirItem &item : all)
    if (fs_wildcard_match(name.c_str(), item.name.c_str())) out->push_back(std::move(item));
  return !out->empty();
}

}  // namespace filecmd
