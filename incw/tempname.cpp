#include "incw/tempname.h"

#include <stdlib.h>
#include <string.h>

#include <string>

#include "incw/filequery.h"
#include "incw/paths.h"
#include "incw/random.h"
#include "platform/fs.h"
#include "platform/fs_change.h"

namespace {

char g_name[PATH_MAX_CHARS + 1];

bool is_sep(char c) { return c == '\\' || c == '/'; }

std::string with_slash(std::string dir) {
    if (dir.empty() || !is_sep(dir.back())) dir += '/';
    return dir;
}

// The folder for the name, ending in "/". A folder without a drive is a path
// of its own, relative to the current folder unless it starts at the root.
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

// The folder exists, or is created (one level) when that is asked for.
bool folder_ready(const std::string &dir, int create) {
    if (is_directory(dir.c_str())) return true;
    if (!create) return false;
    fs_mkdir(dir.c_str());
    return is_directory(dir.c_str());
}

// The next candidate in g_name; false when it would not fit.
bool candidate(const std::string &dir, const char *ext, int len, int charset) {
    std::string part(size_t(len), ' ');
    random_string(&part[0], len, charset);
    const std::string name = dir + part;
    if (name.size() > PATH_MAX_CHARS) return false;
    memcpy(g_name, name.c_str(), name.size() + 1);
    if (ext && *ext) add_extension(g_name, ext);
    return true;
}

// Finds a free name; with create_file the file is made too, exclusively.
const char *temp_name(const char *folder, const char *ext, int len, int create, int charset, bool create_file) {
    if (len > PATH_MAX_CHARS) len = PATH_MAX_CHARS;
    if (len < 0) len = 0;
    std::string dir;
    if (!temp_folder(folder, &dir) || !folder_ready(dir, create)) return nullptr;
    rand_seed(0);
    for (int attempt = 0; attempt < 100; attempt++) {
        if (!candidate(dir, ext, len, charset)) return nullptr;
        if (!create_file) {
            if (!path_exists(g_name)) return g_name;
            continue;
        }
        const int made = fs_create_new_file(g_name);
        if (made < 0) return nullptr;
        if (made == 1) return g_name;
    }
    return nullptr;
}

}  // namespace

const char *make_temp_name(const char *folder, const char *ext, int len, int create, int charset) {
    return temp_name(folder, ext, len, create, charset, false);
}

const char *make_temp_file(const char *folder, const char *ext, int len, int create, int charset) {
    return temp_name(folder, ext, len, create, charset, true);
}
