// map: replaces texts by pair list in one left-to-right scan; also reached as
// `string map`.
#include <string.h>

#include <string>
#include <vector>

#include "commands/fixed_strings.h"
#include "engine/core/errors.h"
#include "engine/eval/eval.h"
#include "engine/vars/kept_lists.h"
#include "engine/vars/lists.h"
#include "engine/vars/variables.h"
#include "incw/strarray.h"

namespace {

int level(zemloInterp *interp) { return interp && interp->callframe ? interp->callframe->level : 0; }

char fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The pairs' keys with their lengths, and which bytes (folded, without
// case) begin one: the scan tries the keys only where one may begin.
struct Keys {
    struct Key {
        const char *from, *to;
        size_t from_len, to_len;
    };
    std::vector<Key> keys;
    bool begins[256] = {};
    bool nocase;
    Keys(char **pairs, int count, bool nocase) : nocase(nocase) {
        keys.reserve(static_cast<size_t>(count / 2));
        for (int k = 0; k + 1 < count; k += 2) {
            const char *to = pairs[k + 1] ? pairs[k + 1] : "";
            keys.push_back(Key{pairs[k], to, strlen(pairs[k]), strlen(to)});
            begins[static_cast<unsigned char>(nocase ? fold(pairs[k][0]) : pairs[k][0])] = true;
        }
    }
    bool match(const Key &key, const char *at, size_t left) const {
        if (key.from_len > left) return false;
        if (!nocase) return memcmp(at, key.from, key.from_len) == 0;
        for (size_t i = 0; i < key.from_len; i++)
            if (fold(at[i]) != fold(key.from[i])) return false;
        return true;
    }
};

// The first key that matches at each place, in the order of the pairs,
// replaced; the text between matches copied in runs.
std::string mapped(const char *source, size_t n, char **pairs, int count, bool nocase) {
    const Keys keys(pairs, count, nocase);
    std::string out;
    out.reserve(n);
    size_t i = 0, run = 0;
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(nocase ? fold(source[i]) : source[i]);
        const Keys::Key *hit = nullptr;
        if (keys.begins[c])
            for (const Keys::Key &key : keys.keys)
                if (keys.match(key, source + i, n - i)) {
                    hit = &key;
                    break;
                }
        if (!hit) {
            i++;
            continue;
        }
        out.append(source + run, i - run);
        out.append(hit->to, hit->to_len);
        i += hit->from_len;
        run = i;
    }
    out.append(source + run, n - run);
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
    // Read where it stands: nothing runs before the mapped text is made.
    const char *source = v ? (zemloVarText(v) ? zemloVarText(v) : "") : word;
    // A constant is read like any variable, but only the result gets the mapped text.
    if (v && v->is_constant) v = nullptr;
    // The pairs of a list variable's value are split once and kept with it.
    zemloListSplit split;
    zemloSplitKept(zemloWordVar(interp, argv, nocase ? 2 : 1), list, ZEMLO_SPLIT_LIST_EMPTY, split);
    char **pairs = split.items;
    const int count = split.count;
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
        std::string out = mapped(source, strlen(source), pairs, count, nocase);
        zemloSetResult(interp, out.c_str(), static_cast<int>(out.size()));
        if (v) set_var(interp, word, out.c_str());
    }
    return code;
}
