// The array command: the dispatcher and the subcommands that query, search
// and fill single elements.
#include "commands/array_command.h"
#include "engine/core/value_limits.h"

#include <stdio.h>
#include <string.h>

#include <string>

#include "commands/array_helpers.h"
#include "commands/var_util.h"
#include "engine/core/errors.h"
#include "engine/core/textutil.h"
#include "engine/vars/array_vars.h"
#include "engine/vars/variables.h"
#include "incw/console.h"
#include "incw/crt_numbers.h"
#include "incw/hash_table.h"
#include "incw/texttest.h"

using varcmd::level;
using varcmd::word;

namespace {

// Options that several subcommands share, read once by dispatch. The defaults are those of a call
// without options: complaints on, exact case.
struct Flags {
    bool complain = true, pair = false, nocase = false;
};

// Looks at every word after the command's own name, wherever it stands, and passes over what it
// does not know. Options that belong to one subcommand, such as -length or -start, are read by
// that subcommand, which also has to skip the shared ones where it collects plain words.
Flags scan_flags(int argc, char **argv) {
    Flags f;
    for (int i = 1; i < argc; i++) {
        const char *w = word(argc, argv, i);
        if (strcmp(w, "-nocomplain") == 0) f.complain = false;
        else if (strcmp(w, "-pair") == 0) f.pair = true;
        else if (strcmp(w, "-nocase") == 0) f.nocase = true;
    }
    return f;
}

// Gives nullptr both for an unknown name and for a variable that has no table. A caller that must
// tell the two apart, as sub_item does, calls zemloGetVar itself.
zemloVar *table_var(zemloInterp *interp, const char *name) {
    zemloVar *v = zemloGetVar(interp, name, -1);
    return v && v->table ? v : nullptr;
}

// out may be nullptr when only the element's existence matters, as in sub_exists.
bool lookup(const zemloVar *v, const char *sub, char **out, bool nocase) {
    return (nocase ? v->table->scan_get(sub, out, 1) : v->table->get(sub, out)) != 0;
}

int sub_create(zemloInterp *interp, int argc, char **argv) {
    int size = argc > 3 ? crt_atoi(argv[3]) : 1;
    if (size <= 0) {
        zemloReportError(interp, "%s create: size <=0 (try: array set) at level %i in %s\r\n", argv[0],
                         level(interp), zemloProcName(interp));
        return 1;
    }
    // The work is left to the dim command, called with words built here: "array create a" runs as
    // dim, a, 1.
    return varcmd::run_handler(interp, zemloCommandDim, {"dim", word(argc, argv, 2), std::to_string(size)});
}

// Answers two questions: for a bare name, whether it is an array; for name(subscript), whether
// that element exists. The element test follows the array's own ignore_case setting, not the
// -nocase option.
int sub_exists(zemloInterp *interp, int argc, char **argv) {
    std::string name = word(argc, argv, 2);
    // The search starts at index 1, so a '(' as the very first character belongs to the name and
    // opens no subscript.
    size_t open = name.empty() ? std::string::npos : name.find('(', 1);
    if (open == std::string::npos) {
        varcmd::set_result(interp, table_var(interp, name.c_str()) ? "1" : "0");
        return 0;
    }
    // m counts both brackets, so the subscript is m - 2 characters long. For "a(xy)" open is 1 and
    // m is 4, which gives "xy"; "a()" gives 2 and is refused as a syntax error, as is a bracket
    // without a match.
    int m = match_bracket(name.c_str() + open, '(', ')');
    if (m <= 2) {
        zemloReportError(interp, "%s %s: Syntax error '%s' at level %i in %s\r\n", argv[0], argv[1],
                         name.c_str(), level(interp), zemloProcName(interp));
        varcmd::set_result(interp, "0");
        return 1;
    }
    std::string sub = name.substr(open + 1, static_cast<size_t>(m - 2));
    zemloVar *v = table_var(interp, name.substr(0, open).c_str());
    bool found = v && lookup(v, sub.c_str(), nullptr, v->ignore_case != 0);
    varcmd::set_result(interp, found ? "1" : "0");
    return 0;
}

int sub_size(zemloInterp *interp, int argc, char **argv) {
    zemloVar *v = table_var(interp, word(argc, argv, 2));
    if (v) varcmd::set_result_long(interp, varcmd::element_count(v));
    return 0;
}

int sub_trim(zemloInterp *interp, int argc, char **argv) {
    zemloVar *v = table_var(interp, word(argc, argv, 2));
    if (!v) {
        zemloReportError(interp, "%s %s: Invalid array at level %i in %s\r\n", argv[0], argv[1],
                         level(interp), zemloProcName(interp));
        return 1;
    }
    if (varcmd::refuse_const(interp, "array trim", argv[2], v)) return 1;
    int mode = 0;
    const char *set = nullptr;
    if (argc > 3) {
        const char *last = word(argc, argv, argc - 1);
        bool side = strcmp(last, "-left") == 0 || strcmp(last, "-right") == 0;
        if (strcmp(last, "-left") == 0) mode = 1;
        else if (strcmp(last, "-right") == 0) mode = 2;
        // Word 3 is the character set unless it is the side itself. "array trim a -left" has 4
        // words, so mode is 1 and set stays null; "array trim a xy -right" has 5, so set is "xy"
        // and mode is 2. Without a side mode stays 0.
        if ((argc == 4 && !side) || argc == 5) set = word(argc, argv, 3);
    }
    v->table->trim_values(set, mode);
    // The table was edited in place, not through zemloSetArrayElement, so the variable has to be
    // marked and its change announced here. sub_swap does the same.
    v->changed = 1;
    zemloValueChanged(v);
    varcmd::set_result(interp, "");
    return 0;
}

int sub_statistics(zemloInterp *interp, int argc, char **argv, const Flags &f) {
    zemloVar *v = table_var(interp, word(argc, argv, 2));
    if (!v) {
        // -nocomplain silences the message only; the call still fails with 1, unlike sub_item,
        // which then returns 0.
        if (f.complain && varcmd::chatty())
            zemloReportError(interp, "%s %s: No such array '%s' at level %i in %s\r\n", argv[0], argv[1],
                             word(argc, argv, 2), level(interp), zemloProcName(interp));
        return 1;
    }
    v->table->statistics();
    return 0;
}

int sub_swap(zemloInterp *interp, int argc, char **argv) {
    zemloVar *v = argc >= 5 ? table_var(interp, argv[2]) : nullptr;
    if (!v) {
        zemloReportError(interp, "%s %s: Syntax error\r\n", argv[0], argv[1]);
        varcmd::set_result(interp, "");
        return 1;
    }
    if (varcmd::refuse_const(interp, "array swap", argv[2], v)) {
        varcmd::set_result(interp, "0");
        return 1;
    }
    // Stands as the result for each failure below; only a finished swap replaces it with "1".
    varcmd::set_result(interp, "0");
    char *a = nullptr, *b = nullptr;
    // Both values are fetched before anything is written, so a missing subscript leaves the array
    // as it was.
    if (!v->table->get(argv[3], &a) || !v->table->get(argv[4], &b)) {
        zemloReportError(interp, "%s %s: Subscript '%s' not found in %s at level %i in %s\r\n", argv[0],
                         argv[1], argv[3], argv[2], level(interp), zemloProcName(interp));
        return 1;
    }
    // Copies are taken because a and b come from the table, and the first set may replace the text
    // that one of them points to.
    std::string first = a, second = b;
    if (!v->table->set(argv[3], second.c_str()) || !v->table->set(argv[4], first.c_str())) {
        zemloReportError(interp, "%s %s: Failed to update %s at level %i in %s\r\n", argv[0], argv[1],
                         argv[2], level(interp), zemloProcName(interp));
        return 1;
    }
    v->changed = 1;
    zemloValueChanged(v);
    varcmd::set_result(interp, "1");
    return 0;
}

int sub_walk(zemloInterp *interp, int argc, char **argv) {
    bool integer = false, bare = false;
    long limit = 0;
    // Reading stops at -integer, so a limit has to stand before it: "array walk a 5 -integer". A
    // negative limit counts as 0, which in the integer walk means no limit.
    for (int i = 3; i < argc && !integer; i++) {
        const char *w = word(argc, argv, i);
        if (strcmp(w, "-integer") == 0) integer = true;
        else if (strcmp(w, "-bare") == 0) bare = true;
        else limit = crt_atol(w) < 0 ? 0 : crt_atol(w);
    }
    zemloVar *v = table_var(interp, word(argc, argv, 2));
    if (!v) {
        zemloReportError(interp, "%s %s: Variable '%s' not found at level %i in %s\r\n", argv[0], argv[1],
                         word(argc, argv, 2), level(interp), zemloProcName(interp));
        return 1;
    }
    if (!integer) {
        v->table->dump(static_cast<int>(limit), 0, bare ? 1 : 0);
        return 0;
    }
    long n = varcmd::element_count(v);
    console_printf("ARRAY WALK: %s (%li elements)\r\n\r\n", argv[2], n);
    // The limit counts subscripts tried, not lines printed. An array with the subscripts 0, 2 and
    // x has n = 3, so 0, 1 and 2 are tried, 1 is passed over as absent, and x is not reached.
    long end = (limit > 0 && limit < n) ? limit : n;
    for (long i = 0; i < end; i++) {
        char sub[32], *value = nullptr;
        snprintf(sub, sizeof sub, "%li", i);
        if (v->table->get(sub, &value)) console_printf("%li:\t'%s'\r\n", i, value);
    }
    return 0;
}

// Fetches one element, with an optional default. A missing element is no error: the result is the
// default, or "" without one, and the code is 0. A missing variable is an error unless -nocomplain
// is given, and a variable without a table is an error even then.
int sub_item(zemloInterp *interp, int argc, char **argv, const Flags &f) {
    const char *def = nullptr;
    for (int i = 4; i < argc; i++) {
        const char *w = word(argc, argv, i);
        // The last word that is not one of these two options becomes the default, so it may stand
        // before or after them.
        if (strcmp(w, "-nocase") != 0 && strcmp(w, "-nocomplain") != 0) def = w;
    }
    varcmd::set_result(interp, "");
    zemloVar *v = zemloGetVar(interp, argv[2], -1);
    if (!v) {
        if (!f.complain) {
            if (def) varcmd::set_result(interp, def);
            return 0;
        }
        if (varcmd::chatty())
            zemloReportError(interp, "%s %s: Array '%s' not found (Use -nocomplain) at level %i in %s\r\n",
                             argv[0], argv[1], argv[2], level(interp), zemloProcName(interp));
        varcmd::set_result(interp, "");
        return 1;
    }
    if (!v->table) {
        zemloReportError(interp, "array item: Empty variable at level %i in %s\r\n", level(interp),
                         zemloProcName(interp));
        varcmd::set_result(interp, "");
        return 1;
    }
    char *value = nullptr;
    if (lookup(v, argv[3], &value, f.nocase || v->ignore_case))
        varcmd::set_result(interp, std::string(value));
    else if (def)
        varcmd::set_result(interp, def);
    return 0;
}

// Gives the subscript whose value matches. Finding nothing is not an error: the result is "" and
// the code 0.
int sub_find(zemloInterp *interp, int argc, char **argv, const Flags &f) {
    int length = 0, occurrence = 0;
    for (int i = 4; i < argc; i++) {
        const char *w = word(argc, argv, i);
        // -length takes the next word with it, while the occurrence is accepted only right after
        // the value: "array find a v 2 -length 3" sets occurrence to 2 and length to 3. Negative
        // figures become 0.
        if (strcmp(w, "-length") == 0 && i + 1 < argc) length = crt_atoi(argv[++i]);
        else if (i == 4 && w[0] != '-') occurrence = crt_atoi(w) < 0 ? 0 : crt_atoi(w);
    }
    zemloVar *v = table_var(interp, argv[2]);
    if (!v) {
        zemloReportError(interp, "%s %s: Array '%s' not found at level %i in %s\r\n", argv[0], argv[1],
                         argv[2], level(interp), zemloProcName(interp));
        return 1;
    }
    const char *key = v->table->find_key_by_value(argv[3], f.nocase ? 1 : 0, length < 1 ? 0 : length,
                                                  occurrence);
    varcmd::set_result(interp, std::string(key ? key : ""));
    return 0;
}

int sub_setint(zemloInterp *interp, int argc, char **argv, const Flags &f) {
    bool lock = false;
    long base = 0;
    // Holds the positions of the list words. They are gathered first and stored later because
    // -base may come after them and still applies to the first list.
    std::vector<int> lists;
    for (int i = 3; i < argc; i++) {
        const char *w = word(argc, argv, i);
        if (strcmp(w, "-const") == 0) lock = true;
        else if (strcmp(w, "-nocase") == 0) continue;
        else if (strcmp(w, "-base") == 0 && i + 1 < argc) base = crt_atol(argv[++i]);
        else lists.push_back(i);
    }
    if (base < 0) base = 0;
    if (!argv[3][0]) {
        zemloReportError(interp, "%s %s: Requires at least 1 list item at level %i in %s\r\n", argv[0],
                         argv[1], level(interp), zemloProcName(interp));
        return 1;
    }
    long done = 0;
    for (int i : lists) {
        int n = 0;
        // n comes back as the number of subscripts this list took up, and done adds these up so
        // that the next list follows on. With -base 10, a first list of 3 items starts at 10 and
        // the second at 13. A failure ends the command with that code; what earlier lists stored
        // stays.
        int code = zemloArraySetInt(interp, argv[2], argv[i], &n, base + done, 0, f.nocase ? 1 : 0);
        if (code != 0) {
            zemloReportError(interp, "%s %s: Error setting '%s' using '%.40s'... (arg %li) at level %i in %s\r\n",
                             argv[0], argv[1], argv[2], argv[i], static_cast<long>(i), level(interp),
                             zemloProcName(interp));
            return code;
        }
        done += n;
    }
    // Comes last, once every list is stored; a failure above returns without making the array
    // constant.
    if (lock) zemloSetVarConst(interp, argv[2]);
    return 0;
}

// Copies elements 0 to count - 1 of the source to the subscripts from c on, c being the target's
// element count at the start. With 3 elements in the target and 2 in the source, they go to 3 and
// 4, and the result is 5.
int sub_append(zemloInterp *interp, int argc, char **argv) {
    if (varcmd::refuse_const(interp, "array append", argv[2], zemloGetVar(interp, argv[2], -1))) return 1;
    long c = varcmd::element_count(table_var(interp, argv[2]));
    zemloVar *src = table_var(interp, argv[3]);
    long f = varcmd::element_count(src);
    long count = argc > 4 ? crt_atoi(argv[4]) : 0;
    // Any count outside 1 to f - 1 means the whole source. f was taken before the loop, so an
    // array of 2 appended to itself ends with 4 elements and does not chase its own growth.
    if (count < 1 || count >= f) count = f;
    std::string dest = argv[2], from = argv[3];
    for (long i = 0; i < count; i++) {
        char sub[32], to[32], *value = nullptr;
        snprintf(sub, sizeof sub, "%li", i);
        snprintf(to, sizeof to, "%li", c + i);
        // Looked up afresh in each round, since the store below can change the source too when
        // both names are the same array. A subscript that the source lacks is stored as "".
        src = table_var(interp, from.c_str());
        std::string text = (src && src->table->get(sub, &value)) ? value : "";
        zemloSetArrayElement(interp, dest.c_str(), to, text.c_str(), 0, 0, 0);
    }
    varcmd::set_result_long(interp, c + count);
    return 0;
}

int sub_blank(zemloInterp *interp, int argc, char **argv) {
    long count = crt_atoi(argv[3]);
    if (count < 0) count = 0;
    // The value is optional, so a -start in its place means an empty one. "array blank a 3 x
    // -start 5" sets the elements 5, 6 and 7 to "x".
    const char *value = argc > 4 && strcmp(argv[4], "-start") != 0 ? argv[4] : "";
    long start = 0;
    for (int i = 4; i + 1 < argc; i++)
        if (strcmp(argv[i], "-start") == 0) {
            start = crt_atol(argv[i + 1]);
            break;
        }
    if (start < 0) start = 0;
    long stored = 0;
    int code = 0;
    std::string name = argv[2], text = value;
    for (long i = 0; i < count; i++) {
        char sub[32];
        snprintf(sub, sizeof sub, "%li", start + i);
        code = zemloSetArrayElement(interp, name.c_str(), sub, text.c_str(), 0, 0, 0);
        // Stops at the first element that cannot be stored. The result then tells how many were,
        // and the code of the failed store is returned.
        if (code != 0) break;
        stored++;
    }
    varcmd::set_result_long(interp, stored);
    return code;
}

bool is(const char *sub, const char *name) { return zemlo_stricmp(sub, name) == 0; }

int dispatch(zemloInterp *interp, int argc, char **argv) {
    const char *sub = argv[1];
    Flags f = scan_flags(argc, argv);
    // The handlers of these subcommands read argv[3] without checking argc, so a new one that does
    // the same has to be added here. argv[2] needs no test, as zemloCommandArray has already
    // turned away fewer than 3 words.
    bool needs_four = is(sub, "item") || is(sub, "find") || is(sub, "set") || is(sub, "setint") ||
                      is(sub, "append") || is(sub, "blank");
    if (needs_four && argc < 4) return zemloArityError(interp, argc, argv);
    if (is(sub, "create")) return sub_create(interp, argc, argv);
    // The first five letters decide, so "exist" and "exists" both match, in either case.
    if (is(sub, "is_set") || (strlen(sub) >= 5 && zemlo_stricmp(std::string(sub, 5).c_str(), "exist") == 0))
        return sub_exists(interp, argc, argv);
    if (is(sub, "get")) return zemloArrayGetNames(interp, argc, argv, false);
    if (is(sub, "names")) return zemloArrayGetNames(interp, argc, argv, true);
    if (is(sub, "size")) return sub_size(interp, argc, argv);
    if (is(sub, "trim")) return sub_trim(interp, argc, argv);
    if (is(sub, "sort")) return zemloArraySortList(interp, argc, argv, true);
    if (is(sub, "list")) return zemloArraySortList(interp, argc, argv, false);
    if (is(sub, "foreach")) return zemloArrayForeach(interp, argc, argv, nullptr);
    if (is(sub, "statistics")) return sub_statistics(interp, argc, argv, f);
    if (is(sub, "unset")) return zemloArrayUnset(interp, argc, argv);
    if (is(sub, "swap")) return sub_swap(interp, argc, argv);
    if (is(sub, "walk")) return sub_walk(interp, argc, argv);
    if (is(sub, "item")) return sub_item(interp, argc, argv, f);
    if (is(sub, "find")) return sub_find(interp, argc, argv, f);
    // Shifted by one word, so that the handler sees "set" as its own command name and the array as
    // its first argument.
    if (is(sub, "set")) return zemloCommandArraySet(interp, argc - 1, argv + 1, nullptr);
    if (is(sub, "setint")) return sub_setint(interp, argc, argv, f);
    if (is(sub, "append")) return sub_append(interp, argc, argv);
    if (is(sub, "blank")) return sub_blank(interp, argc, argv);
    zemloReportError(interp, "array %s: Not implemented at level %i in %s\r\n", sub, level(interp),
                     zemloProcName(interp));
    return 1;
}

}  // namespace

int zemloCommandArray(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    try {
        return dispatch(interp, argc, argv);
    } catch (...) {
        // Called first, so that it gets its turn at running out of memory. If it returns, the
        // exception is reported here and becomes an ordinary error code for the interpreter.
        zemloPassOnNoMemory();
        zemloReportException("zemloCommandArray", nullptr);
        return 1;
    }
}
