// The version text of info and info winver.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "incw/heapstr.h"
#include "incw/winver.h"
#include "syscommands/sysinfo.h"

namespace {

// The width of the running process, 32 or 64 bits.
const char *process_width() { return sizeof(void *) == 8 ? "64" : "32"; }

// The prefix must be given in lower case, since only the text's letters are folded; a text shorter
// than the prefix does not match.
bool starts_nocase(const std::string &text, const char *prefix) {
    for (size_t i = 0; prefix[i]; i++)
        if (i >= text.size() || ascii_tolower(text[i]) != prefix[i]) return false;
    return true;
}

}  // namespace

// Returns a strdup copy that the caller must free. With braced set the result reads as a list,
// such as "{Windows NAME} 6.1.7601 SP1 64"; otherwise as "Windows NAME [6.1.7601] (SP1) 64 bit".
char *windows_version_text(short braced, short numbers_only, short true_version) {
    unsigned major = 0, minor = 0, build = 0;
    get_windows_version(&major, &minor, &build);
    // Replaces the build just fetched, so true_version changes only the major and minor numbers.
    build = os_build_number();
    char number[32];
    if (true_version) snprintf(number, sizeof number, "%u.%u", major, minor);
    else snprintf(number, sizeof number, "%s", os_version_string());
    // Leaves before the build is added, so braced has no effect here.
    if (numbers_only) return strdup(number);
    std::string text = braced ? std::string("{Windows ") + windows_version_name() + "} "
                              : std::string("Windows ") + windows_version_name() + " [";
    text += number;
    text += "." + std::to_string(build);
    if (!braced) text += "]";
    text += " ";
    if (const char *sp = os_service_pack(); sp && *sp) {
        std::string pack = sp;
        while (!pack.empty() && pack.back() == ' ') pack.pop_back();
        if (!braced) text += "(";
        // 13 is the length of the prefix: "Service Pack 1" becomes "SP1".
        if (starts_nocase(pack, "service pack ")) text += "SP" + pack.substr(13);
        if (!braced) text += ")";
        text += " ";
    }
    text += process_width();
    if (!braced) text += " bit";
    return strdup(text.c_str());
}

int zemloInfoWinver(zemloInterp *interp, int argc, char **argv, void *) {
    short list = 0, vernum = 0, truever = 0;
    // Options start after the command and its subcommand; they combine in any order, and unknown
    // words are ignored.
    for (int i = 2; i < argc; i++) {
        const char *w = argv[i] ? argv[i] : "";
        if (!strcmp(w, "-list")) list = 1;
        else if (!strcmp(w, "-vernum")) vernum = 1;
        else if (!strcmp(w, "-truever")) truever = 1;
    }
    char *text = windows_version_text(list, vernum, truever);
    // A failed strdup gives NULL, which becomes an empty result.
    zemloSetResult(interp, text ? text : "", 0);
    free(text);
    return 0;
}
