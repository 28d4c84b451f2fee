// Helpers shared by the file, directory and disk commands.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "engine/core/interp.h"
#include "platform/fs_entries.h"

namespace filecmd {

int level(zemloInterp *interp);
// Unescapes a path word in place while the escape option is on.
void unescape_path(char *word);
void set_result(zemloInterp *interp, const std::string &text);
void set_result_int(zemloInterp *interp, int64_t n);
// A list element: braced when it holds a blank or a TAB, "{}" when empty.
std::string list_item(const std::string &text);
// Joins list elements with single blanks.
std::string join_items(const std::vector<std::string> &items);
// Whether a word equals one of the options.
bool is_word(const char *word, const char *option);

// The entries a Windows search for `pattern` finds: a name with the
// wildcards "*" and "?" lists the matching entries of its folder (case
// ignored, "*.*" matching every name), a plain name its one entry.
bool find_entries(const char *pattern, std::vector<FsDirItem> *out);

}  // namespace filecmd
