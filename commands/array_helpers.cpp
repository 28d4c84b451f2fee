// dim, array_set, array_to_string, string_to_array, array_to_list and
// list_to_array.
#include "commands/array_helpers.h"
#include "engine/core/value_limits.h"

#include <stdio.h>
#include <string.h>

#include <memory>
#include <string>

#include "commands/var_util.h"
#include "engine/core/errors.h"
#include "engine/core/textutil.h"
#include "engine/vars/array_vars.h"
#include "engine/vars/lists.h"
#include "engine/vars/variables.h"
#include "incw/crt_numbers.h"
#include "incw/hash_table.h"
#include "incw/strarray.h"

using varcmd::level;
using varcmd::word;

namespace {

// An argument array released on every path.
struct Items {
    // v and n must describe the same allocation, because the destructor hands both to argv_free.
    // Code that fills v through an out pointer has to set n too.
    char **v = nullptr;
    int n = 0;
    ~Items() { argv_free(&v, n); }
    // A null array or a null slot reads as an empty string. The index is not checked against n, so
    // callers keep it below the count.
    const char *at(int i) const { return v && v[i] ? v[i] : ""; }
};

std::string number(long n) { return std::to_string(n); }

}  // namespace

// Creates an empty array variable with a table sized from the third word. Any variable already
// found under that name ends the command with 1, and nothing is created or changed.
int zemloCommandDim(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    zemloVar *v = zemloGetVar(interp, argv[1], -1);
    if (v) {
        if (v->type == ZEMLO_VT_ARRAY)
            zemloReportError(interp, "%s: Array '%s' already exists at level %i in %s\r\n", argv[0], argv[1],
                             level(interp), zemloProcName(interp));
        return 1;
    }
    // The size is held between 1 and 2147483647, so the cast to int below loses nothing. A request
    // of 0 or -5 becomes 1.
    long size = crt_atol(argv[2]);
    if (size < 1) size = 1;
    if (size > 0x7fffffffL) size = 0x7fffffffL;
    // A table that could not be made is no array: no element could be set.
    std::unique_ptr<hash_table> table(zemloNewElementTable(static_cast<int>(size)));
    // This check runs before set_var, so a failed allocation leaves no half-made variable behind.
    if (!table->buckets()) return zemloReportNoMemory(interp, argv[0]);
    // set_var creates the variable with placeholder text. It is then looked up again, because v is
    // null up to this point.
    if (set_var(interp, argv[1], "<array>") != 0) return 1;
    v = zemloGetVar(interp, argv[1], -1);
    if (!v) return 1;
    // Ownership of the table moves to the variable here. On the earlier returns the unique_ptr
    // still holds it and frees it. The change notice comes last, once table and type agree.
    v->table = table.release();
    v->type = ZEMLO_VT_ARRAY;
    zemloValueChanged(v);
    return 0;
}

// Stores subscript and value pairs, taken either from one list word or from separate words, and
// returns the number stored as the result.
int zemloCommandArraySet(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    try {
        bool lock = false, nocase = false;
        // Flags are looked for from the fourth word on, so a name or first item spelled like a
        // flag is taken as data.
        for (int i = 3; i < argc; i++) {
            if (strcmp(word(argc, argv, i), "-const") == 0) lock = true;
            if (strcmp(word(argc, argv, i), "-nocase") == 0) nocase = true;
        }
        // Each kind of flag takes one word off the end, so flags belong after the data. "array_set
        // a k v -const" has argc 5 and n 4, which leaves items 2 and 3. "array_set a {k v}
        // -nocase" has argc 4 and n 3, which selects the single list form.
        int n = argc - (lock ? 1 : 0) - (nocase ? 1 : 0);
        std::string name = argv[1];
        zemloVar *v = zemloGetVar(interp, name.c_str(), -1);
        // A constant is refused before the items are read, so no element of it is touched.
        if (v && v->is_constant) {
            zemloReportError(interp, "%s: Can't assign to const '%s' at level %i in %s\r\n", "array set",
                             name.c_str(), level(interp), zemloProcName(interp));
            return 1;
        }
        Items split;
        std::vector<std::string> items;
        if (n == 3) {
            split.n = TclTokenised3(argv[2], &split.v, 0);
            for (int i = 0; i < split.n; i++) items.push_back(split.at(i));
        } else {
            for (int i = 2; i < n; i++) items.push_back(word(argc, argv, i));
        }
        // An empty or odd list is refused before the first write. "a 1 b" yields three items and
        // stores nothing, not even the complete pair.
        if (items.empty() || items.size() % 2 != 0) {
            zemloReportError(interp, "array set: Bad list pair count (%i) for '%s' at level %i in %s\r\n",
                             static_cast<int>(items.size()), name.c_str(), level(interp), zemloProcName(interp));
            return 1;
        }
        // A pair that fails to store is left out of the count, but the loop goes on and the
        // command still returns 0. A repeated subscript counts each time it is stored.
        int stored = 0;
        for (size_t i = 0; i + 1 < items.size(); i += 2)
            if (zemloSetArrayElement(interp, name.c_str(), items[i].c_str(), items[i + 1].c_str(), lock, 0,
                                     nocase) == 0)
                stored++;
        // The variable as a whole is made constant only after the loop has offered every pair.
        if (lock) zemloSetVarConst(interp, name.c_str());
        varcmd::set_result(interp, std::to_string(stored));
        return 0;
    } catch (...) {
        zemloPassOnNoMemory();
        zemloReportException("zemloCommandArraySet", nullptr);
        return 1;
    }
}

// Joins the elements whose subscripts are decimal numbers in a range. Each one is looked up by its
// number, so elements with other keys do not appear.
int zemloCommandArrayToString(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    const char *stopstr = nullptr, *sep = nullptr;
    long stop = 0, start = 0;
    bool nocase = false;
    for (int i = 2; i < argc; i++) {
        const char *w = word(argc, argv, i);
        // An option that needs a value but is the last word falls through to the unknown option
        // report.
        bool has_value = i + 1 < argc;
        if (strcmp(w, "-stopstr") == 0 && has_value) stopstr = argv[++i];
        else if (strcmp(w, "-stop") == 0 && has_value) stop = crt_atol(argv[++i]);
        else if (strcmp(w, "-start") == 0 && has_value) start = crt_atol(argv[++i]);
        else if (strcmp(w, "-join") == 0 && has_value) sep = argv[++i];
        else if (strcmp(w, "-nocase") == 0) nocase = true;
        else {
            zemloReportError(interp, "%s: Unknown option '%s' at level %i in %s\r\n", argv[0], w,
                             level(interp), zemloProcName(interp));
            return 1;
        }
    }
    // A negative stop becomes 0, which means no limit.
    if (stop < 0) stop = 0;
    if (start < 0) start = 0;
    zemloVar *v = zemloGetVar(interp, argv[1], -1);
    if (!v || v->type != ZEMLO_VT_ARRAY || !v->table) {
        zemloReportError(interp, "%s: Error accessing array '%s' at level %i in %s\r\n", argv[0], argv[1],
                         level(interp), zemloProcName(interp));
        return 1;
    }
    long n = varcmd::element_count(v);
    // A start beyond the end is pulled back to the last subscript: with n 5 and start 9, only
    // element 4 is considered. For an empty array end is 0, so the loop does not run and the
    // result is empty.
    if (n > 0 && start >= n - 1) start = n - 1;
    // stop is exclusive. With n 5, start 1 and stop 3, subscripts 1 and 2 are read.
    long end = (stop > 0 && stop <= n) ? stop : n;
    std::string out;
    for (long i = start; i < end; i++) {
        char *text = nullptr;
        // A missing subscript is skipped and does not end the walk.
        if (!v->table->get(number(i).c_str(), &text)) continue;
        // The stop string must equal the whole element. The test comes before the append, so the
        // matching element stays out of the result.
        if (stopstr && (nocase ? zemlo_stricmp(stopstr, text) : strcmp(stopstr, text)) == 0) break;
        // Comparing i with start, instead of testing whether out is empty, keeps the separator
        // after an empty first element: "" and "b" joined with "," give ",b".
        if (i > start && sep) out += sep;
        out += text;
    }
    varcmd::set_result(interp, out);
    return 0;
}

namespace {

struct ToArrayOptions {
    bool chars = false, asc = false, append = false;
    // Zero means no stop character. An empty option value also yields zero and so switches the
    // check off.
    char stopchar = 0;
    long start = 0;
};

// Parses the options from the fourth word; false after reporting a bad one.
bool string_to_array_options(zemloInterp *interp, int argc, char **argv, ToArrayOptions &o) {
    for (int i = 3; i < argc; i++) {
        const char *w = word(argc, argv, i);
        bool has_value = i + 1 < argc;
        if (strcmp(w, "-chars") == 0) o.chars = true;
        else if (strcmp(w, "-asc") == 0) o.asc = true;
        else if (strcmp(w, "-append") == 0) o.append = true;
        else if (strcmp(w, "-stopchar") == 0 && has_value) o.stopchar = argv[++i][0];
        else if (strcmp(w, "-start") == 0 && has_value) o.start = crt_atol(argv[++i]);
        else {
            zemloReportError(interp, "%s: Unknown option '%s' at level %i in %s\r\n", argv[0], w,
                             level(interp), zemloProcName(interp));
            return false;
        }
    }
    // With -append the element count supplies the first subscript, so a given start is dropped.
    if (o.start < 0 || o.append) o.start = 0;
    return true;
}

}  // namespace

// Writes one element per line of the text, or per character with -chars. Without -append the
// variable must not exist yet, and with it the variable must exist.
int zemloCommandStringToArray(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    ToArrayOptions o;
    if (!string_to_array_options(interp, argc, argv, o)) return 1;
    std::string text = argv[1], name = argv[2];
    zemloVar *v = zemloGetVar(interp, name.c_str(), -1);
    long base = 0;
    if (o.append && !v) {
        zemloReportError(interp, "%s: Array variable '%s' does not exist with -append at level %i in %s\r\n",
                         argv[0], name.c_str(), level(interp), zemloProcName(interp));
        return 1;
    }
    if (!o.append && v) {
        zemloReportError(interp, "%s: Array variable '%s' exists at level %i in %s\r\n", argv[0],
                         name.c_str(), level(interp), zemloProcName(interp));
        return 1;
    }
    // New elements follow the old ones: a count of 3 makes 3 the first new subscript.
    if (o.append) base = varcmd::element_count(v);
    long first = base + o.start, written = 0;
    Items lines;
    if (!o.chars) lines.n = split_strtok(text.c_str(), &lines.v, "\r\n");
    // In -chars mode lines stays empty and the loop counts bytes of the text instead.
    long total = o.chars ? static_cast<long>(text.size()) : lines.n;
    for (long i = 0; i < total; i++) {
        std::string value;
        if (o.chars) {
            // The unsigned cast keeps high bytes positive, so byte 0xE9 is written as 233 with
            // -asc.
            unsigned char c = static_cast<unsigned char>(text[static_cast<size_t>(i)]);
            // The stop character itself is not stored: "ab;cd" with ";" writes two elements.
            if (o.stopchar && c == static_cast<unsigned char>(o.stopchar)) break;
            value = o.asc ? number(c) : std::string(1, static_cast<char>(c));
        } else {
            value = lines.at(static_cast<int>(i));
        }
        // A failed write ends the command, and the elements written before it remain.
        if (zemloSetArrayElement(interp, name.c_str(), number(first + i).c_str(), value.c_str(), 0, 0, 0) != 0) {
            long pos = o.chars ? o.start + i : i;
            zemloReportError(interp, "%s: Failed to write %s(%li) at level %i in %s\r\n", argv[0],
                             name.c_str(), pos, level(interp), zemloProcName(interp));
            varcmd::set_result(interp, o.chars ? "0" : "");
            return 1;
        }
        written++;
    }
    varcmd::set_result_long(interp, written);
    return 0;
}

int zemloCommandArrayToList(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    bool values_only = false;
    const char *target = nullptr;
    // The last word without a leading dash names the variable to receive the list. Unknown dash
    // words are ignored.
    for (int i = 2; i < argc; i++) {
        const char *w = word(argc, argv, i);
        if (strcmp(w, "-values") == 0) values_only = true;
        else if (w[0] != '-') target = w;
    }
    zemloVar *v = zemloGetVar(interp, argv[1], -1);
    // The order matters: the missing variable is ruled out first, because the later tests read
    // through v.
    const char *fail = !v ? "%s: Array '%s' does not exist at level %i in %s\r\n"
                       : v->type != ZEMLO_VT_ARRAY ? "%s: %s is not an array at level %i in %s\r\n"
                       : !v->table ? "%s: Array '%s' is empty at level %i in %s\r\n"
                                   : nullptr;
    if (fail) {
        zemloReportError(interp, fail, argv[0], argv[1], level(interp), zemloProcName(interp));
        return 1;
    }
    Items keys, values;
    keys.n = v->table->keys_and_values(&keys.v, &values.v);
    // The table gives one count for both arrays. It is copied here so that the destructor of
    // values releases its entries as well.
    values.n = keys.n;
    // An empty array yields "{}" and returns before the target variable is written.
    if (keys.n == 0) {
        varcmd::set_result(interp, "{}");
        return 0;
    }
    std::string out;
    for (int i = 0; i < keys.n; i++) {
        if (i) out += ' ';
        // With a=1 and b=2 the full form is "{a 1} {b 2}", and -values gives "1 2".
        if (values_only) {
            varcmd::append_item(out, values.at(i));
            continue;
        }
        out += '{';
        varcmd::append_item(out, keys.at(i));
        out += ' ';
        varcmd::append_item(out, values.at(i));
        out += '}';
    }
    varcmd::set_result(interp, out);
    if (target && varcmd::refuse_const(interp, argv[0], target, zemloGetVar(interp, target, -1))) {
        // The list is set as the result again after a failed store, so the caller still gets it
        // alongside the return value 1.
        varcmd::set_result(interp, out);
        return 1;
    }
    if (target && set_var(interp, target, out.c_str()) != 0) {
        zemloReportError(interp, "%s: Failed to set variable '%s' at level %i in %s\r\n", argv[0], target,
                         level(interp), zemloProcName(interp));
        varcmd::set_result(interp, out);
        return 1;
    }
    return 0;
}

// Writes the list items to consecutive subscripts. The optional fourth word is the first one: with
// 10, three items go to 10, 11 and 12. A failed write leaves the earlier elements in place.
int zemloCommandListToArray(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    long base = argc > 3 ? crt_atol(argv[3]) : 0;
    if (base < 0) base = 0;
    Items items;
    items.n = zemloSplitListLines(argv[1], &items.v, 0);
    std::string name = argv[2];
    for (int i = 0; i < items.n; i++) {
        if (zemloSetArrayElement(interp, name.c_str(), number(base + i).c_str(), items.at(i), 0, 0, 0) != 0) {
            zemloReportError(interp, "%s: Failed to write %s(%li) at level %i in %s\r\n", argv[0],
                             name.c_str(), static_cast<long>(i), level(interp), zemloProcName(interp));
            varcmd::set_result(interp, "");
            return 1;
        }
    }
    varcmd::set_result_long(interp, items.n);
    return 0;
}
