// trace, debug and watch: the lists and switches eval and the single-step
// prompt read.
#include <stdio.h>
#include <string.h>

#include <string>

#include "engine/core/debug_state.h"
#include "engine/core/errors.h"
#include "engine/core/textutil.h"
#include "engine/eval/escapes.h"
#include "engine/vars/cmd_words.h"
#include "engine/vars/variables.h"
#include "incw/console.h"
#include "incw/strarray.h"
#include "incw/texttest.h"
#include "syscommands/debug_commands.h"
#include "syscommands/options.h"

namespace {

// Keeps the interpreter's trace and watch lists, each with a count and an on switch, and the
// global debug and trace-log flags. Adding a name turns its switch on, and removing the last one
// turns it off. Both lists share the same helpers, which take the list and its count by address so
// that the two change together. watch trace leaves the lists alone: it searches the variables of
// the current frame and can stop the caller with code 6.
bool has_word(int argc, char **argv, int from, const char *w) {
    for (int i = from; i < argc; i++)
        if (argv[i] && strcmp(argv[i], w) == 0) return true;
    return false;
}

// Subcommands are compared without regard to case, unlike options, which go through strcmp: "ADD"
// works, "-GLOB" does not.
bool is(const char *word, const char *sub) { return zemlo_stricmp(word, sub) == 0; }

// Does not look for duplicates; that is left to the caller. The new count is whatever argv_append
// returns.
void add_name(char ***names, int32_t *count, const char *name) {
    *count = argv_append(names, *count, &name, 1, 0);
}

// The count must drop to 0 with the memory, since the loops over these lists are bounded by it
// alone.
void release(char ***names, int32_t *count) {
    argv_free(names, *count);
    *count = 0;
}

// Numbers start at 0, the index in the list, and a null entry is shown as an empty name.
void list_names(char **names, int32_t count, const char *what, const char *none) {
    if (count == 0) {
        console_printf("%s\r\n", none);
        return;
    }
    for (int i = 0; i < count; i++) console_printf("%s %i: '%s'\r\n", what, i, names[i] ? names[i] : "");
}

bool listed(char **names, int32_t count, const char *name) {
    for (int i = 0; i < count; i++)
        if (names[i] && strcmp(names[i], name) == 0) return true;
    return false;
}

// Removes a name (all with "*"); the switch goes off with the last name.
void remove_name(char ***names, int32_t *count, int16_t *on, const char *name) {
    // "*" is handled here, so it never reaches argv_remove as a name.
    if (strcmp(name, "*") == 0) {
        release(names, count);
        *on = 0;
        return;
    }
    // argv_remove works on an int, so the 32-bit count is copied out and back.
    int n = *count;
    argv_remove(names, &n, name, 0);
    *count = n;
    // This also runs when the list was empty to begin with, so removing an unknown name from an
    // empty list still turns the switch off.
    if (*count == 0) {
        release(names, count);
        *on = 0;
    }
}

void trace_add(zemloInterp *interp, int argc, char **argv) {
    const char *name = word_at(argv, 2);
    if (has_word(argc, argv, 2, "-glob")) {
        // An empty pattern leaves both the list and the switch as they were.
        if (!*name) return;
        interp->trace_on = 1;
        // Stores the names of the commands that match now, not the pattern, so a command
        // registered later is not traced by it. The match ignores case.
        for (int i = 0; i < interp->count; i++)
            if (wildcard_match(interp->commands[i].name, name, 1))
                add_name(&interp->trace_names, &interp->trace_count, interp->commands[i].name);
        return;
    }
    interp->trace_on = 1;
    // A plain name is added once, and it need not belong to a registered command.
    if (!listed(interp->trace_names, interp->trace_count, name))
        add_name(&interp->trace_names, &interp->trace_count, name);
}

void watch_add(zemloInterp *interp, const char *name) {
    // Set before the duplicate check, so adding a name that is already listed still resumes
    // watching after `watch off`.
    interp->watch_on = 1;
    for (int i = 0; i < interp->watch_count; i++)
        if (wildcard_match(interp->watch_names[i] ? interp->watch_names[i] : "", name, 0)) return;
    add_name(&interp->watch_names, &interp->watch_count, name);
}

// pattern and line point into argv and must not outlive the call. A null line means no line number
// is printed.
struct WatchTrace {
    const char *pattern = "";
    bool nocase = false, by_value = false, halt = false;
    const char *line = nullptr;
};

// -line takes the next word whatever it looks like; as the last word it is ignored, like any
// unknown option.
WatchTrace read_watch_trace(int argc, char **argv) {
    WatchTrace w;
    w.pattern = word_at(argv, 2);
    for (int i = 3; i < argc; i++) {
        const char *o = word_at(argv, i);
        if (strcmp(o, "-nocase") == 0) w.nocase = true;
        else if (strcmp(o, "-value") == 0) w.by_value = true;
        else if (strcmp(o, "-halt") == 0) w.halt = true;
        else if (strcmp(o, "-line") == 0 && i + 1 < argc) w.line = argv[++i];
    }
    return w;
}

// Prints the variables whose name, or value with -value, matches the pattern. Without -halt every
// match is printed and the code is 0; with -halt the first match ends the search, its matched text
// becomes the result and the code is 6.
int watch_trace(zemloInterp *interp, int argc, char **argv) {
    WatchTrace w = read_watch_trace(argc, argv);
    for (zemloVar *v = interp->callframe ? interp->callframe->variables : nullptr; v; v = v->next) {
        const char *name = v->name ? v->name : "";
        // "<empty>" is for display only. Matching uses the real text, so an empty value is
        // compared as "".
        const char *value = (zemloVarText(v) && *zemloVarText(v)) ? zemloVarText(v) : "<empty>";
        const char *subject = w.by_value ? (zemloVarText(v) ? zemloVarText(v) : "") : name;
        if (!wildcard_match(subject, w.pattern, w.nocase ? 1 : 0)) continue;
        // Text still buffered has to go out before the colour changes, or it would appear in the
        // new colour.
        fflush(stdout);
        set_text_attr(13);
        if (w.line)
            printf("%s: Line %s: '%s' -> '%.70s'", argv[0], w.line, name, value);
        else
            printf("%s: '%s' -> '%.60s'...", argv[0], name, value);
        if (w.halt) {
            printf(" (* Break *)\r\n");
            reset_text_attr();
            std::string hit = subject;
            zemloSetResult(interp, hit.c_str(), static_cast<int>(hit.size()));
            return 6;
        }
        printf("\r\n");
        reset_text_attr();
    }
    return 0;
}

}  // namespace

int zemloCommandTrace(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    const char *sub = word_at(argv, 1);
    if (is(sub, "list")) {
        list_names(interp->trace_names, interp->trace_count, "trace", "No traces registered");
        return 0;
    }
    // The second count check comes after list, the only subcommand that needs no third word.
    if (argc < 3) return zemloArityError(interp, argc, argv);
    if (is(sub, "add")) {
        trace_add(interp, argc, argv);
    } else if (is(sub, "remove")) {
        remove_name(&interp->trace_names, &interp->trace_count, &interp->trace_on, word_at(argv, 2));
    } else if (is(sub, "log")) {
        // Only these two exact words change the flag; any other word leaves it as it was.
        if (strcmp(word_at(argv, 2), "enabled") == 0) zemlo_trace_to_log = 1;
        else if (strcmp(word_at(argv, 2), "disabled") == 0) zemlo_trace_to_log = 0;
    } else {
        zemloReportError(interp, "%s: Use trace add or trace remove at level %i in %s\r\n", argv[0],
                         frame_level(interp), zemloProcName(interp));
    }
    return 0;
}

int zemloCommandDebug(zemloInterp *interp, int argc, char **argv, void *) {
    bool quiet = false;
    for (int i = 1; i < argc; i++) {
        const char *w = word_at(argv, i);
        if (strcmp(w, "-quiet") == 0) {
            quiet = true;
        } else if (strcmp(w, "ON") == 0) {
            // ON and OFF must be in capitals. They imply quiet, so switching prints no status
            // line, though the state is still set as the result.
            zemlo_debug = 1;
            quiet = true;
        } else if (strcmp(w, "OFF") == 0) {
            zemlo_debug = 0;
            quiet = true;
        }
    }
    if (argc > 1 && strcmp(word_at(argv, 1), "print") == 0) {
        // print obeys zemlo_ndebug only; it does not look at zemlo_debug, so its text also appears
        // while debugging is off.
        if (zemlo_ndebug) return 0;
        if (argc < 3) {
            printf("\r\n");
            return 0;
        }
        // Decodes the caller's word in place, so argv[2] itself is changed.
        if (opt_escape) zemloUnescapeCrLfTab(argv[2]);
        printf("%s\r\n", argv[2]);
        return 0;
    }
    zemloSetResult(interp, zemlo_debug ? "1" : "0", 0);
    if (!quiet) printf(zemlo_debug ? "Debug is ON\r\n" : "Debug is OFF\r\n");
    return 0;
}

int zemloCommandWatch(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    const char *sub = word_at(argv, 1);
    if (is(sub, "list")) {
        list_names(interp->watch_names, interp->watch_count, "watch", "No watches registered");
        return 0;
    }
    // Only the switch changes. The names stay listed, so `watch on` resumes with the same list.
    if (is(sub, "on") || is(sub, "off")) {
        interp->watch_on = is(sub, "on") ? 1 : 0;
        return 0;
    }
    if (argc < 3) return zemloArityError(interp, argc, argv);
    if (is(sub, "add")) watch_add(interp, word_at(argv, 2));
    else if (is(sub, "remove"))
        remove_name(&interp->watch_names, &interp->watch_count, &interp->watch_on, word_at(argv, 2));
    else if (is(sub, "trace"))
        return watch_trace(interp, argc, argv);
    return 0;
}
