// The array subcommands that walk every element in table order: get, names,
// sort, list, foreach and unset.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "commands/array_command.h"
#include "commands/var_util.h"
#include "commands/variable_commands.h"
#include "engine/core/errors.h"
#include "engine/core/textutil.h"
#include "engine/eval/eval.h"
#include "engine/vars/array_vars.h"
#include "engine/vars/var_unset.h"
#include "engine/vars/variables.h"
#include "incw/crt_numbers.h"
#include "incw/hash_table.h"
#include "incw/strarray.h"
#include "incw/texttest.h"

using varcmd::level;
using varcmd::word;

namespace {

// Implements the array subcommands on top of the variable's hash table. The listing, sorting and
// looping workers first copy keys or values out of the table, then build a list, fill another
// array or variable, or run a script body for each key. Entries keep table order unless sort
// rearranges them. Unset works on the table directly: it releases it and then passes the name to
// the unset handler, which removes the variable. Workers find their flags by scanning the word
// list, so most flags may stand in any position after the command name.
bool has_word(int argc, char **argv, int from, const char *w) {
    for (int i = from; i < argc; i++)
        if (strcmp(word(argc, argv, i), w) == 0) return true;
    return false;
}

// Null covers both a missing variable and one without a table, so callers need a single failure
// path.
zemloVar *table_var(zemloInterp *interp, const char *name) {
    zemloVar *v = zemloGetVar(interp, name, -1);
    return v && v->table ? v : nullptr;
}

// Keys and values copied in table order, released with the walk.
struct Entries {
    char **keys = nullptr, **values = nullptr;
    int count = 0;
    // One count serves both arrays, and the destructor relies on it to release them.
    explicit Entries(const hash_table *t) { count = t->keys_and_values(&keys, &values); }
    ~Entries() {
        argv_free(&keys, count);
        argv_free(&values, count);
    }
    // Copying is disabled because two destructors would release the same arrays.
    Entries(const Entries &) = delete;
    Entries &operator=(const Entries &) = delete;
};

bool same(const char *a, const char *b, bool nocase) {
    return nocase ? zemlo_stricmp(a, b) == 0 : strcmp(a, b) == 0;
}

}  // namespace

// Serves both get and names: with names true only the keys are listed, otherwise each key is
// followed by its value. The pattern is matched against keys in both cases.
int zemloArrayGetNames(zemloInterp *interp, int argc, char **argv, bool names) {
    const char *pattern = nullptr;
    // The first word after the array name without a leading dash is the pattern. With none, every
    // entry is listed.
    for (int i = 3; i < argc && !pattern; i++)
        if (word(argc, argv, i)[0] != '-') pattern = argv[i];
    bool complain = !has_word(argc, argv, 1, "-nocomplain");
    bool pair = has_word(argc, argv, 1, "-pair");
    bool exact = has_word(argc, argv, 1, "-exact");
    zemloVar *v = table_var(interp, argv[2]);
    if (!v) {
        // get reports a missing array unless -nocomplain is given, while names also needs chatty
        // mode to do so. Both return 1 either way.
        if (!names && complain)
            zemloReportError(interp, "%s %s: No array variable '%s' at level %i in %s\r\n", argv[0], argv[1],
                             argv[2], level(interp), zemloProcName(interp));
        if (names && complain && varcmd::chatty())
            zemloReportError(interp, "%s %s: No such array variable '%s' at level %i in %s\r\n", argv[0],
                             argv[1], argv[2], level(interp), zemloProcName(interp));
        return 1;
    }
    // An array that ignores case in its subscripts is matched that way even without -nocase.
    bool nocase = v->ignore_case || has_word(argc, argv, 1, "-nocase");
    Entries e(v->table);
    // An empty array returns 1. A pattern that matches nothing in a filled array returns 0 with an
    // empty result.
    if (e.count == 0) {
        varcmd::set_result(interp, "");
        return 1;
    }
    std::string out;
    for (int i = 0; i < e.count; i++) {
        const char *k = e.keys[i] ? e.keys[i] : "";
        if (pattern && !(exact ? same(k, pattern, nocase) : wildcard_match(k, pattern, nocase ? 1 : 0)))
            continue;
        // Each entry gets its own braces and a trailing space, the last one included: "{a 1} {b 2}
        // ".
        if (pair) {
            out += '{';
            varcmd::append_item(out, k);
            if (!names) {
                out += ' ';
                varcmd::append_item(out, e.values[i]);
            }
            out += "} ";
            continue;
        }
        // Testing out instead of i avoids a leading space when the first keys were filtered away.
        if (!out.empty()) out += ' ';
        varcmd::append_item(out, k);
        if (!names) {
            out += ' ';
            varcmd::append_item(out, e.values[i]);
        }
    }
    varcmd::set_result(interp, out);
    return 0;
}

// Serves both sort and list. With sort false the items stay in table order. The outcome goes to an
// array given by -array, to a variable named by a plain word, or into the result.
int zemloArraySortList(zemloInterp *interp, int argc, char **argv, bool sort) {
    const char *target = nullptr;
    bool by_names = false, numeric = false, ascending = true;
    // The first of -reverse and -normal decides the direction and later ones are ignored. list
    // pays no attention to either.
    bool direction_seen = false;
    for (int i = 2; i < argc; i++) {
        const char *w = word(argc, argv, i);
        if (strcmp(w, "-array") == 0 && i + 1 < argc) target = argv[++i];
        else if (strcmp(w, "-names") == 0) by_names = true;
        else if (strcmp(w, "-numeric") == 0) numeric = true;
        else if (sort && !direction_seen && (strcmp(w, "-reverse") == 0 || strcmp(w, "-normal") == 0)) {
            ascending = strcmp(w, "-normal") == 0;
            direction_seen = true;
        }
    }
    bool complain = !has_word(argc, argv, 1, "-nocomplain");
    bool nocase = has_word(argc, argv, 1, "-nocase");
    zemloVar *v = table_var(interp, argv[2]);
    if (!v) {
        if (complain && varcmd::chatty())
            zemloReportError(interp, "%s %s: No such array variable '%s' at level %i in %s\r\n", argv[0],
                             argv[1], argv[2], level(interp), zemloProcName(interp));
        return 1;
    }
    int n = 0;
    char **items = by_names ? v->table->keys(&n) : v->table->values(&n);
    std::vector<std::string> list;
    // Copying into strings lets the raw array be released at once, so the returns further down
    // have nothing to clean up.
    for (int i = 0; i < n; i++) list.push_back(items[i] ? items[i] : "");
    argv_free(&items, n);
    if (sort && numeric) {
        // Equal numbers such as "1" and "1.0" keep their table order. Descending order swaps the
        // operands instead of negating the test, since a negated test would be true for equal
        // items and break the strict ordering the sort requires.
        std::stable_sort(list.begin(), list.end(), [ascending](const std::string &a, const std::string &b) {
            double x = crt_atof(a.c_str()), y = crt_atof(b.c_str());
            return ascending ? x < y : y < x;
        });
    } else if (sort) {
        std::stable_sort(list.begin(), list.end(), [ascending, nocase](const std::string &a, const std::string &b) {
            // With -nocase, "A" and "a" compare equal and keep their table order.
            int c = nocase ? zemlo_stricmp(a.c_str(), b.c_str())
                           : strcmp(a.c_str(), b.c_str());
            return ascending ? c < 0 : c > 0;
        });
    }
    if (target) {
        std::string dest = target;
        // Items go to subscripts 0, 1, 2 and so on. Nothing is cleared first, so old elements at
        // higher subscripts remain, and a failed write keeps those already stored.
        for (size_t i = 0; i < list.size(); i++) {
            std::string sub = std::to_string(i);
            if (zemloSetArrayElement(interp, dest.c_str(), sub.c_str(), list[i].c_str(), 0, 0, 0) != 0) {
                zemloReportError(interp, "array sort: Failed to write %s(%li) at level %i in %s\r\n",
                                 dest.c_str(), static_cast<long>(i), level(interp), zemloProcName(interp));
                return 1;
            }
        }
        varcmd::set_result_long(interp, static_cast<long>(list.size()));
        return 0;
    }
    std::string out;
    for (size_t i = 0; i < list.size(); i++) {
        if (i) out += ' ';
        varcmd::append_item(out, list[i].c_str());
    }
    // The fourth word without a dash names a variable for the list. In "array sort arr -reverse
    // out" the plain words are array, sort, arr and out, so out receives it and the result becomes
    // the item count.
    int plain = 0;
    for (int i = 0; i < argc; i++) {
        if (word(argc, argv, i)[0] == '-') continue;
        if (++plain == 4) {
            // The constant check has to come before set_var so that a constant keeps its value.
            if (varcmd::refuse_const(interp, "array sort", argv[i], zemloGetVar(interp, argv[i], -1))) return 1;
            if (set_var(interp, argv[i], out.c_str()) != 0) return 1;
            varcmd::set_result_long(interp, static_cast<long>(list.size()));
            return 0;
        }
    }
    varcmd::set_result(interp, out);
    return 0;
}

// Runs the last word as a script once per element, with the value, and optionally the subscript,
// placed in iterator variables.
int zemloArrayForeach(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 5) return zemloArityError(interp, argc, argv);
    const char *cmd = "foreach";
    std::string name = argv[2], value_var = argv[3];
    // Six words mean a subscript variable was given: "array foreach arr v k body". With five,
    // "array foreach arr v body", it stays empty and is not set.
    std::string sub_var = argc == 6 ? argv[4] : "";
    // The iterators are unset after the loop, so a variable that already exists is refused here.
    // Otherwise the caller would lose it.
    if (zemloGetVar(interp, value_var.c_str(), -1)) {
        zemloReportError(interp, "%s: Value iterator '%s' already exists at level %i in %s\r\n", cmd,
                         value_var.c_str(), level(interp), zemloProcName(interp));
        return 1;
    }
    if (!sub_var.empty() && zemloGetVar(interp, sub_var.c_str(), -1)) {
        zemloReportError(interp, "%s: Subscript iterator '%s' already exists at level %i in %s\r\n", cmd,
                         sub_var.c_str(), level(interp), zemloProcName(interp));
        return 1;
    }
    zemloVar *v = zemloGetVar(interp, name.c_str(), -1);
    if (!v || v->type != ZEMLO_VT_ARRAY) {
        zemloReportError(interp, "%s: '%s' is not an array at level %i in %s\r\n", cmd, name.c_str(),
                         level(interp), zemloProcName(interp));
        return 1;
    }
    if (!v->table) {
        zemloReportError(interp, "%s: Array '%s' does not exist at level %i in %s\r\n", cmd, name.c_str(),
                         level(interp), zemloProcName(interp));
        return 1;
    }
    // The body may change or remove the array: walk a copy of the keys and
    // read each element afresh when its turn comes.
    int n = 0;
    char **keys = v->table->keys(&n);
    std::string body = argv[argc - 1];
    // An empty array returns 1 without running the body.
    int code = n > 0 ? 0 : 1;
    for (int i = 0; i < n; i++) {
        v = zemloGetVar(interp, name.c_str(), -1);
        char *value = nullptr;
        // An element removed by an earlier turn is skipped. Elements added by the body are not
        // visited, because the keys were collected before the loop.
        if (!v || !v->table || !v->table->get(keys[i], &value)) continue;
        std::string text = value;
        set_var(interp, value_var.c_str(), text.c_str());
        if (!sub_var.empty()) set_var(interp, sub_var.c_str(), keys[i]);
        int rc = zemloEval(interp, body.c_str(), 0);
        // Code 3 ends the loop and still returns 0, as a break does. Codes 0 and 4 go on to the
        // next key. Other codes stop the loop and become the return value.
        if (rc == 3) break;
        if (rc == 0 || rc == 4) continue;
        code = rc;
        break;
    }
    argv_free(&keys, n);
    // The iterators are removed after an early stop or a failed body as well as after a full walk.
    zemloUnsetVar(interp, value_var.c_str());
    if (!sub_var.empty()) zemloUnsetVar(interp, sub_var.c_str());
    return code;
}

// Removes whole arrays and single elements named in one command and returns how many went. A
// failure that stops it leaves earlier removals in effect, although the result is then "0".
int zemloArrayUnset(zemloInterp *interp, int argc, char **argv) {
    bool allow_const = has_word(argc, argv, 1, "-const");
    bool complain = !has_word(argc, argv, 1, "-nocomplain");
    long removed = 0;
    for (int i = 2; i < argc; i++) {
        std::string w = word(argc, argv, i);
        if (w.empty() || w[0] == '-') continue;
        // The search starts at the second character, so a leading bracket is not taken as the
        // start of a subscript.
        size_t open = w.find('(', 1);
        if (open != std::string::npos) {
            int m = match_bracket(w.c_str() + open, '(', ')');
            if (m <= 2) {
                zemloReportError(interp, "%s %s: %s Syntax error at level %i in %s\r\n", argv[0], argv[1],
                                 w.c_str(), level(interp), zemloProcName(interp));
                varcmd::set_result(interp, "0");
                return 1;
            }
            // A single element is left to the unset handler, with both flags passed along.
            std::vector<std::string> words = {"unset", w};
            if (allow_const) words.push_back("-const");
            if (!complain) words.push_back("-nocomplain");
            if (varcmd::run_handler(interp, zemloCommandUnset, words) == 0) {
                removed++;
            } else if (complain) {
                // With -nocomplain a failed element is passed over without being counted, and the
                // remaining words are still handled.
                varcmd::set_result(interp, "0");
                return 1;
            }
            continue;
        }
        zemloVar *v = zemloGetVar(interp, w.c_str(), -1);
        if (!v) {
            if (!complain) continue;
            if (varcmd::chatty())
                zemloReportError(interp, "%s %s: No such array '%s' at level %i in %s\r\n", argv[0], argv[1],
                                 w.c_str(), level(interp), zemloProcName(interp));
            varcmd::set_result(interp, "0");
            return 1;
        }
        // A constant stops the command even with -nocomplain, which silences only the message.
        if (v->is_constant && !allow_const) {
            if (complain && varcmd::chatty())
                zemloReportError(interp, "%s: Can't unset a const '%s' at level %i in %s\r\n", argv[0],
                                 w.c_str(), level(interp), zemloProcName(interp));
            varcmd::set_result(interp, "0");
            return 1;
        }
        // unset refuses a static variable that is no constant: its table
        // must not go before that refusal. An alias shares its target's table
        // and never frees it.
        if (!v->is_protected || v->is_constant) {
            if (!v->parent) delete v->table;
            // The pointer is cleared and the array type dropped before the unset handler runs, so
            // it does not meet a released table.
            v->table = nullptr;
            if (v->type == ZEMLO_VT_ARRAY) v->type = ZEMLO_VT_AUTO;
            zemloAliasTargetChanged(v);
        }
        std::vector<std::string> words = {"unset", w};
        if (allow_const) words.push_back("-const");
        // Here a refusal ends the command whether or not -nocomplain was given, unlike the element
        // case above.
        if (varcmd::run_handler(interp, zemloCommandUnset, words) != 0) {
            varcmd::set_result(interp, "0");
            return 1;
        }
        removed++;
    }
    varcmd::set_result_long(interp, removed);
    return 0;
}
