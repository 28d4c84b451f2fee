// walk and vars: the variables of a call frame, newest first.
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "engine/core/errors.h"
#include "engine/numbers/ops_arith.h"
#include "engine/vars/cmd_words.h"
#include "engine/vars/variables.h"
#include "incw/console.h"
#include "incw/crt_numbers.h"
#include "incw/texttest.h"
#include "syscommands/introspection.h"

namespace {

// Shows the variables of one call frame by following its linked list from the first entry. walk
// prints a plain table with types and addresses; vars filters by kind and name, then prints
// coloured rows and returns their count, or returns just the names with -list. Both get their
// frame from chosen_frame, which may give null: walk then fails with 1, while vars treats it as a
// frame without variables. The variables themselves are only read.
unsigned long long address_of(const void *p) {
    return static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p));
}

// n must not be negative, since the cast would turn it into a huge length.
void dashes(int n) {
    std::string line(static_cast<size_t>(n), '-');
    printf("%s\n", line.c_str());
}

// The frame of "-level N" when given, else the current one.
zemloCallFrame *chosen_frame(zemloInterp *interp, bool given, long level) {
    // A negative level is raised to 0 before the lookup. The callers have to check the frame for
    // null.
    if (!given) return interp->callframe;
    return zemloGetCallFrame(interp, level < 0 ? 0 : static_cast<int>(level));
}

void walk_row(const zemloVar *v) {
    // "   const" is eight characters, the width of the type column, so constants line up with the
    // other rows.
    if (v->is_constant)
        printf("   const");
    else
        printf("%8s", zemloTypeName(v->type));
    printf(" 0x%llx ", address_of(v));
    const char *name = v->name ? v->name : "";
    // Both forms fill 23 columns: 20 characters and three dots, or 22 and a blank. That keeps the
    // values aligned.
    if (strlen(name) > 22)
        printf("%-20.20s...", name);
    else
        printf("%-22.22s ", name);
    printf("'%-.35s'\r\n", zemloVarText(v) ? zemloVarText(v) : "");
}

enum Selection { kVariables, kConstants, kBoth };

// level_given is kept apart from level because 0 is a valid level. pattern points into argv, and
// null means every name.
struct VarsRequest {
    bool wide = false, list = false, quiet = false, level_given = false;
    Selection select = kVariables;
    long level = 0;
    const char *pattern = nullptr;
};

// Later words win: the last of -auto, -const and -all decides the kind, and the last word without
// a dash is the pattern. Unknown dash words are ignored.
VarsRequest read_vars_words(int argc, char **argv) {
    VarsRequest r;
    for (int i = 1; i < argc; i++) {
        const char *w = word_at(argv, i);
        if (w[0] != '-') {
            r.pattern = w;
        } else if (strcmp(w, "-wide") == 0) {
            r.wide = true;
        } else if (strcmp(w, "-auto") == 0) {
            r.select = kVariables;
        } else if (strcmp(w, "-const") == 0) {
            r.select = kConstants;
        } else if (strcmp(w, "-all") == 0) {
            r.select = kBoth;
        } else if (strcmp(w, "-list") == 0) {
            r.list = true;
        } else if (strcmp(w, "-quiet") == 0) {
            r.quiet = true;
        } else if (strcmp(w, "-level") == 0 && i + 1 < argc) {
            r.level_given = true;
            // Stepping over the number keeps it from being read as the pattern: "-level 2 x*"
            // gives level 2 and pattern "x*".
            r.level = crt_atol(argv[++i]);
        }
    }
    return r;
}

// Constants are hidden unless -const or -all was given. Names match without regard to case.
bool selected(const VarsRequest &r, const zemloVar *v) {
    if (r.select == kVariables && v->is_constant) return false;
    if (r.select == kConstants && !v->is_constant) return false;
    return !r.pattern || wildcard_match(v->name ? v->name : "", r.pattern, 1);
}

bool has_value(const zemloVar *v) { return zemloVarText(v) && *zemloVarText(v); }

// The class column: the kind for the kinds that hold no plain value, else
// the class of the value ("" for a variable without one).
std::string class_of(const zemloVar *v) {
    if (v->type == ZEMLO_VT_STRUCT) return "struct";
    if (v->type == ZEMLO_VT_ARRAY) return "array";
    if (v->type == ZEMLO_VT_STACK) return "stack";
    char buf[256];
    // The value test comes first, so zemloValueTypeName is never handed a null or empty text.
    if (!has_value(v) || !zemloValueTypeName(zemloVarText(v), buf, sizeof buf)) return "";
    return buf;
}

int colour_of(const zemloVar *v, const std::string &cls) {
    // Protection outranks the class, so a protected list shows in 12 and not in 9. A class missing
    // from the table, the empty one included, gets 7.
    if (v->is_protected) return 12;
    static const struct {
        const char *cls;
        int colour;
    } kColours[] = {{"stack", 15}, {"struct", 5}, {"array", 11}, {"integer", 10},
                    {"int64", 13}, {"float", 14}, {"list", 9}};
    for (const auto &c : kColours)
        if (cls == c.cls) return c.colour;
    return 7;
}

// The class and the value share one colour, while the pointer mark is printed before the switch to
// 7 and the name after it. Leaving the attribute at 7 at the end keeps the colour out of the next
// row.
void vars_row(const VarsRequest &r, const zemloVar *v) {
    std::string cls = class_of(v);
    int colour = colour_of(v, cls);
    set_text_attr(colour);
    printf("%-8.8s", cls.c_str());
    printf("%s", v->is_pointer ? "* " : "  ");
    set_text_attr(7);
    const char *name = v->name ? v->name : "";
    // The name column is 21 wide: 19 characters and two dots, or 20 and a blank. -wide prints the
    // whole name, so rows no longer line up.
    if (r.wide)
        printf("%s ", name);
    else if (strlen(name) > 20)
        printf("%-19.19s..", name);
    else
        printf("%-20.20s ", name);
    set_text_attr(colour);
    // The kind is tested before the value, so an array without text still shows as <array>. Other
    // values fill 48 columns: up to 47 characters are padded, and longer ones are cut to 46 and
    // two dots.
    if (v->type == ZEMLO_VT_ARRAY || v->type == ZEMLO_VT_STRUCT || v->type == ZEMLO_VT_STACK)
        printf("<%s>", cls.c_str());
    else if (!has_value(v))
        printf("<empty>");
    else if (strlen(zemloVarText(v)) < 48)
        print_masked_controls('.', "%-48.48s", zemloVarText(v));
    else
        print_masked_controls('.', "%-46.46s..", zemloVarText(v));
    printf("\r\n");
    set_text_attr(7);
}

void vars_heading(const VarsRequest &r, const zemloCallFrame *f) {
    reset_text_attr();
    printf("\r\nDefined %s", r.select == kConstants ? "constants " : "variables ");
    if (r.pattern) printf("matching '%s' ", r.pattern);
    printf("at level %i\r\n", f ? f->level : 0);
    dashes(75);
}

std::string name_list(const VarsRequest &r, const zemloCallFrame *f) {
    std::string out;
    for (const zemloVar *v = f ? f->variables : nullptr; v; v = v->next) {
        if (!selected(r, v)) continue;
        const char *name = v->name ? v->name : "";
        if (!out.empty()) out += ' ';
        // Braces keep a name with a blank together as one list word: x and "my var" give "x {my
        // var}".
        if (strchr(name, ' '))
            out += std::string("{") + name + "}";
        else
            out += name;
    }
    return out;
}

}  // namespace

int zemloCommandWalk(zemloInterp *interp, int argc, char **argv, void *) {
    long count = 0, level = 0;
    bool level_given = false;
    // The row limit is read only from the first word, and only when that is no option. 0, a
    // negative number or no number at all means no limit.
    if (argc > 1 && word_at(argv, 1)[0] != '-') count = crt_atol(argv[1]);
    if (count < 0) count = 0;
    // The bound leaves room for the value after -level. The loop does not stop at a match, so the
    // last -level wins.
    for (int i = 1; i + 1 < argc; i++)
        if (strcmp(word_at(argv, i), "-level") == 0) {
            level_given = true;
            level = crt_atol(argv[i + 1]);
        }
    zemloCallFrame *f = chosen_frame(interp, level_given, level);
    if (!f) return 1;
    // Sends out buffered text before the colour changes, so earlier output keeps its own.
    fflush(stdout);
    set_text_attr(14);
    printf("%s: Level %li\r\n\r\n", argv[0], static_cast<long>(f->level));
    reset_text_attr();
    set_text_attr(14);
    printf("    Type Address   Name                    Value\r\n");
    dashes(75);
    reset_text_attr();
    long rows = 0;
    // With a count of 2 only the two newest variables are shown, since the list starts with the
    // newest.
    for (const zemloVar *v = f->variables; v && (count == 0 || rows < count); v = v->next, rows++) walk_row(v);
    printf("\r\n");
    fflush(stdout);
    return 0;
}

int zemloCommandVars(zemloInterp *interp, int argc, char **argv, void *) {
    VarsRequest r = read_vars_words(argc, argv);
    zemloCallFrame *f = chosen_frame(interp, r.level_given, r.level);
    // -list returns before anything is printed, so it works without console output. A null frame
    // gives an empty list.
    if (r.list) {
        std::string names = name_list(r, f);
        zemloSetResult(interp, names.c_str(), static_cast<int>(names.size()));
        return 0;
    }
    fflush(stdout);
    if (!r.quiet) vars_heading(r, f);
    long counted = 0;
    for (const zemloVar *v = f ? f->variables : nullptr; v; v = v->next) {
        if (!selected(r, v)) continue;
        // -quiet drops the rows but not the counting, so the result is the same number either way.
        if (!r.quiet) vars_row(r, v);
        counted++;
    }
    // The hint names -const because constants are left out by default and may be what was looked
    // for.
    if (counted == 0 && !r.quiet) printf("<no matches found> (try: %s -const)\r\n", argv[0]);
    fflush(stdout);
    char buf[24];
    snprintf(buf, sizeof buf, "%li", counted);
    zemloSetResult(interp, buf, 0);
    return 0;
}
