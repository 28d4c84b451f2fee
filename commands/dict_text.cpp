// dict subcommands on dictionary texts: create, get, filter, item, keys,
// values, merge, remove and replace.
#include <string.h>

#include <string>
#include <vector>

#include "commands/dict_util.h"
#include "engine/core/errors.h"
#include "engine/core/short_result.h"
#include "engine/eval/eval.h"
#include "engine/core/textutil.h"
#include "engine/vars/dict_nested.h"
#include "engine/vars/variables.h"
#include "incw/hash_table.h"
#include "incw/texttest.h"

namespace dictcmd {

namespace {

// The words from first on written as dictionary text.
std::string words_text(int argc, char **argv, int first) {
    std::string out;
    for (int i = first; i < argc; i++) append(out, argv[i] ? argv[i] : "");
    return out;
}

int mismatched_pairs(zemloInterp *interp, char **argv, long n) {
    return zemloReportError(interp, "%s %s: Mismatched key/value pairs (%li) at level %i in %s\r\n", argv[0], argv[1],
                            n, level(interp), zemloProcName(interp));
}

// One step of a key path in the elements of a dictionary text: a lone
// element holds no key, an odd count has a key without its value.
enum Step { kFound, kMissing, kOdd };
Step step_in(const zemloListSplit &e, const char *key, const char **value) {
    if (e.count == 1) return kMissing;
    if (e.count % 2) return kOdd;
    const int i = zemloSplitFindKey(e, key);
    if (i < 0) return kMissing;
    *value = e.at(i + 1);
    return kFound;
}

int missing_key(zemloInterp *interp, char **argv, const char *key, bool as_filter) {
    zemloWordMade(interp, argv, 2);
    set_result(interp, "");
    if (zemloGetVar(interp, argv[2], -1))
        return zemloReportError(interp, "%s %s: Received varname '%s', expected dict list rvalue at level %i in %s\r\n",
                                argv[0], argv[1], argv[2], level(interp), zemloProcName(interp));
    zemloReportError(interp,
                     as_filter ? "%s %s: Key '%s' not known in dictionary at level %i in %s\r\n"
                               : "%s %s: Key '%s' not in dictionary at level %i in %s\r\n",
                     argv[0], argv[1], key, level(interp), zemloProcName(interp));
    set_result(interp, "");
    return 1;
}

// get and filter: the value found by the key path, with their own messages.
int lookup(zemloInterp *interp, int argc, char **argv, bool as_filter) {
    if (argc < 4) {
        set_result(interp, argv[2]);
        return 0;
    }
    const zemloVar *dict = dict_of_word(interp, argv, 2);
    hash_node *n = dict ? dicttext::find(*dict->table, argv[3]) : nullptr;
    const char *first = n ? n->value : nullptr;
    // Not in the table: the text is split below.
    if (!n) zemloWordMade(interp, argv, 2);
    if (first && argc == 4) {
        // Measured here: a short value of known length is set in line.
        const int len = static_cast<int>(strlen(first));
        if (!zemloSetShortResult(interp, first, len)) zemloSetResult(interp, first, len);
        return 0;
    }
    int from = first ? 4 : 3;
    if (n) {
        // Down the entry's kept levels as far as they reach, then by splits.
        const zemloNestedFound found = zemloDictNestedGet(dict, n, argv + 4, argc - 4);
        if (found.missing) return missing_key(interp, argv, argv[4 + found.walked], as_filter);
        from += found.walked;
        first = found.value;
        if (from == argc) {
            zemloSetResult(interp, first, static_cast<int>(strlen(first)));
            return 0;
        }
    }
    std::string current = first ? first : "";
    for (int k = from; k < argc; k++) {
        zemloListSplit e;
        if (k == 3)
            split_word(interp, argv, 2, e);
        else
            zemloSplitKept(nullptr, current.c_str(), ZEMLO_SPLIT_WORDS, e);
        const char *value = "";
        const Step step = step_in(e, argv[k], &value);
        if (step == kOdd) {
            zemloWordMade(interp, argv, 2);  // a failed command's words are its text
            return zemloReportError(interp,
                                    as_filter ? "%s %s: Missing value to go with key at level %i in %s\r\n"
                                              : "%s %s: Missing key value at level %i in %s\r\n",
                                    argv[0], argv[1], level(interp), zemloProcName(interp));
        }
        if (step == kMissing) return missing_key(interp, argv, argv[k], as_filter);
        if (k + 1 == argc) {
            zemloSetResult(interp, value, static_cast<int>(strlen(value)));
            return 0;
        }
        current = value;
    }
    set_result(interp, current);
    return 0;
}

// One side of every pair, as keys and values give it with no pattern.
template <bool kKeys>
void write_side(const zemloListSplit &e, std::string &out) {
    for (int i = kKeys ? 0 : 1; i < e.count; i += 2) append(out, e.at(i));
    while (!out.empty() && out.back() == ' ') out.pop_back();
}

// keys and values: one side of every pair whose key matches the pattern.
// Without a pattern the text is kept with the elements of an unchanged text.
int listing(zemloInterp *interp, int argc, char **argv, bool want_keys) {
    if (const zemloVar *dict = argc <= 4 ? dict_of_word(interp, argv, 2) : nullptr) {
        // Its table's pairs, in its order, are what splitting the word gives:
        // read there, the text is not split.
        const hash_table &t = *dict->table;
        std::string out;
        for (int i = 0; t.table && i < t.size; i++)
            for (const hash_node *n = t.table[i]; n; n = n->next)
                if (argc <= 3 || wildcard_match(n->key, argv[3], 1)) append(out, want_keys ? n->key : n->value);
        while (!out.empty() && out.back() == ' ') out.pop_back();
        set_result(interp, out);
        return 0;
    }
    zemloListSplit e;
    split_word(interp, argv, 2, e);
    if (e.count % 2) return mismatched_pairs(interp, argv, e.count);
    std::string out;
    if (argc <= 3) {
        const std::string &text = want_keys ? zemloSplitDerived(e, 0, write_side<true>, out)
                                            : zemloSplitDerived(e, 1, write_side<false>, out);
        zemloSetResult(interp, text.data(), static_cast<int>(text.size()));
        return 0;
    }
    for (int i = 0; i < e.count; i += 2)
        if (wildcard_match(e.at(i), argv[3], 1)) append(out, e.at(want_keys ? i : i + 1));
    while (!out.empty() && out.back() == ' ') out.pop_back();
    set_result(interp, out);
    return 0;
}

// The first key that matches key (as a pattern when glob), or -1.
int first_key_like(const zemloListSplit &e, const char *key, bool glob, bool nocase) {
    for (int i = 0; i < e.count; i += 2) {
        const char *k = e.at(i);
        if (glob ? wildcard_match(k, key, nocase ? 1 : 0) != 0 : zemlo_stricmp(k, key) == 0) return i;
    }
    return -1;
}

}  // namespace

int create(zemloInterp *interp, int argc, char **argv) {
    if (argc == 2) {
        set_result(interp, "");
        return 0;
    }
    if (argc == 3) return zemloArityError(interp, argc, argv);
    if ((argc - 2) % 2)
        return zemloReportError(interp, "%s %s: Mismatched key/value pair at level %i in %s\r\n", argv[0], argv[1],
                                level(interp), zemloProcName(interp));
    set_dict_result(interp, words_text(argc, argv, 2));
    return 0;
}

int get(zemloInterp *interp, int argc, char **argv) { return lookup(interp, argc, argv, false); }

int filter(zemloInterp *interp, int argc, char **argv) { return lookup(interp, argc, argv, true); }

int item(zemloInterp *interp, int argc, char **argv) {
    bool nocase = false, glob = false;
    std::string fallback;
    for (int i = 4; i < argc; i++) {
        if (strcmp(argv[i], "-nocase") == 0)
            nocase = true;
        else if (strcmp(argv[i], "-glob") == 0)
            glob = true;
        else
            fallback = argv[i];
    }
    zemloListSplit e;
    split_word(interp, argv, 2, e);
    const char *key = argv[3];
    const int found = glob || nocase ? first_key_like(e, key, glob, nocase) : zemloSplitFindKey(e, key);
    set_result(interp, found < 0 ? fallback : std::string(e.at(found + 1)));
    return 0;
}

int keys(zemloInterp *interp, int argc, char **argv) { return listing(interp, argc, argv, true); }

int values(zemloInterp *interp, int argc, char **argv) { return listing(interp, argc, argv, false); }

int merge(zemloInterp *interp, int argc, char **argv) {
    if (argc == 3) {
        set_dict_result(interp, argv[2]);
        return 0;
    }
    hash_table t(50, 0);
    for (int i = 2; i < argc; i++) {
        std::vector<std::string> elems = split(argv[i]);
        if (elems.size() % 2)
            return zemloReportError(interp, "%s %s: Missing value to go with key in '%s' at level %i in %s\r\n",
                                    argv[0], argv[1], argv[i], level(interp), zemloProcName(interp));
        fill_table(t, elems);
    }
    set_dict_result(interp, table_text(t));
    return 0;
}

int remove(zemloInterp *interp, int argc, char **argv) {
    if (argc == 3) {
        set_result(interp, argv[2]);
        return 0;
    }
    std::vector<std::string> elems = split(argv[2]);
    if (elems.size() % 2) return mismatched_pairs(interp, argv, static_cast<long>(elems.size()));
    hash_table t(50, 0);
    fill_table(t, elems);
    for (int i = 3; i < argc; i++)
        if (!t.erase(argv[i]))
            return zemloReportError(interp, "%s %s: Failed to remove key '%s' at level %i in %s\r\n", argv[0],
                                    argv[1], argv[i], level(interp), zemloProcName(interp));
    set_dict_result(interp, table_text(t));
    return 0;
}

int replace(zemloInterp *interp, int argc, char **argv) {
    if (argc == 3) {
        set_result(interp, argv[2]);
        return 0;
    }
    if ((argc - 3) % 2) return mismatched_pairs(interp, argv, argc - 3);
    hash_table t(50, 0);
    fill_table(t, split(argv[2]));
    for (int i = 3; i + 1 < argc; i += 2) t.set(argv[i], argv[i + 1]);
    set_dict_result(interp, table_text(t));
    return 0;
}

}  // namespace dictcmd
