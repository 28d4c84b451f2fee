#include "engine/preprocess/preprocess_builtins.h"

#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "engine/eval/escapes.h"
#include "incw/date_format.h"
#include "incw/filequery.h"
#include "incw/heapstr.h"
#include "incw/paths.h"

namespace {

const char *const kBuiltins[] = {"#__LINE__", "#__FILE__", "#__DATE__",
                                 "#__TIME__", "#__USER__", "#__HOST__"};

bool starts_with(const char *s, const char *prefix, int exact_case) {
    for (; *prefix; s++, prefix++) {
        if (*s == '\0') return false;
        if (exact_case ? *s != *prefix
                       : ascii_toupper((unsigned char)*s) != *prefix)
            return false;
    }
    return true;
}

// The local date or time now in a date-formatter pattern.
std::string local_time_text(const char *pattern) {
    time_t now = time(NULL);
    struct tm parts;
    if (!localtime_r(&now, &parts)) return "";
    char buf[FORMAT_DATE_SIZE];
    return format_date(pattern, buf, &parts);
}

// Placeholder until the account queries are in: the login name, at most the
// 24 characters Windows' buffer of 25 holds.
std::string user_name(int *available) {
    const char *u = getenv("USER");
    if (!u || !*u) u = getenv("LOGNAME");
    if (!u || !*u) {
        *available = 0;
        return "<unknown>";
    }
    return std::string(u).substr(0, 24);
}

// The full path of the script loaded for the command loop (by `load` or
// `source`), escaped against substitution; "<unknown>" when there is none.
std::string loaded_script_text(int *available) {
    const char *path = zemloLoadedScript.path;
    if (!*path) {
        *available = 0;
        return "<unknown>";
    }
    char full[PATH_MAX_CHARS + 1] = "";
    full_path(path, full);
    HeapText escaped;
    escaped.p = zemloEscape(*full ? full : path);
    return escaped.p ? escaped.p : "";
}

}  // namespace

int mpp_builtin_at(const char *s, int exact_case) {
    if (!s) return 0;
    for (const char *b : kBuiltins)
        if (starts_with(s, b, exact_case)) return 1;
    return 0;
}

std::string mpp_builtin_value(const char *s, int line, int *available) {
    *available = 1;
    const char which = ascii_toupper((unsigned char)s[3]);
    switch (which) {
        case 'L':
            return std::to_string(line);
        case 'D':
            return local_time_text("Ymd");
        case 'T':
            return local_time_text("H:i:s");
        case 'U':
            return user_name(available);
        case 'F':
            return loaded_script_text(available);
        default:
            // The host-name text stays empty in this system.
            *available = 0;
            return "<unknown>";
    }
}
