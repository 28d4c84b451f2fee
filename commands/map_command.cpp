// map: replaces texts by pair list in one left-to-right scan; also reached as
// `string map`.
#include <string.h>

#include <string>

#include "commands/fixed_strings.h"
#include "engine/core/errors.h"
#include "engine/vars/lists.h"
#include "engine/vars/variables.h"
#include "incw/strarray.h"

namespace {

int level(zemloInterp *interp) { return interp && interp->callframe ? interp->callframe->level : 0; }

char fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool matches_at(const std::string &s, size_t at, const char *from, bool nocase) {
    size_t n = strlen(from);
    if (at + n > s.size()) return false;
    for (size_t i = 0; i < n; i++)
        if (nocase ? fold(s[at + i]) != fold(from[i]) : s[at + i] != from[i]) return false;
    return true;
}

std::string mapped(const std::string &source, char **pairs, int count, bool nocase) {
    std::string out;
    size_t i = 0;
    while (i < source.size()) {
        int hit = -1;
        for (int k = 0; k + 1 < count && hit < 0; k += 2)
            if (matches_at(source, i, pairs[k], nocase)) hit = k;
        if (hit < 0) {
            out += source[i++];
            continue;
        }
        out += pairs[hit + 1] ? pairs[hit + 1] : "";
        i += strlen(pairs[hit]);
    }
    return out;
}

}  // namespace

int zemloCommandMap(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    bool nocase = strcmp(argv[1], "-nocase") == 0;
    if (nocase && argc < 4) return zemloArityError(interp, argc, argv);
    const char *list = argv[nocase ? 2 : 1];
    const char *word = argv[argc - 1];
    zemloVar *v = zemloGetVar(interp, word, -1);
    if (v && v->type != ZEMLO_VT_AUTO) v = nullptr;
    std::string source = v ? (zemloVarText(v) ? zemloVarText(v) : "") : word;
    // A constant is read like any variable, but only the result gets the mapped text.
    if (v && v->is_constant) v = nullptr;
    char **pairs = nullptr;
    int count = zemloSplitList(list, &pairs, nullptr, 0, 1);
    // A report ends the command whatever the reporter answers: an empty key
    // would match everywhere and never move on.
    int code = 0;
    if (count == 0 || count % 2 != 0) {
        zemloReportError(interp, "%s: %s unpaired arglist:'%.25s...' argcount:%i at level %i in %s\r\n", argv[0],
                         "Error", list, count, level(interp), zemloProcName(interp));
        code = 1;
    } else {
        for (int k = 0; k < count && code == 0; k += 2)
            if (!pairs[k] || !*pairs[k]) {
                zemloReportError(interp, "%s: %s list lvalue %i is empty: {} at level %i in %s\r\n", argv[0],
                                 "Error", k, level(interp), zemloProcName(interp));
                code = 1;
            }
    }
    if (code == 0) {
        std::string out = mapped(source, pairs, count, nocase);
        zemloSetResult(interp, out.c_str(), static_cast<int>(out.size()));
        if (v) set_var(interp, word, out.c_str());
    }
    argv_free(&pairs, count);
    return code;
}
