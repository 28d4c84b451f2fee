// Every failure is reported here, in one message shape, into ::errorMsg and
// ::errorCode, handed to a script's on_error, and printed as the options allow.
#include "engine/core/errors.h"
#include "engine/core/handler_run.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "engine/core/debug_state.h"
#include "engine/core/options.h"
#include "engine/core/textutil.h"
#include "incw/console.h"
#include "incw/heapstr.h"
#include "incw/stack.h"

// Indexed by codes 0 to 7; zemloSetErrorCode turns any other code into 7, so the last text must
// stay the general one.
const char *const zemloErrorMessages[8] = {"No error",
                                           "Syntax error",
                                           "Expected integer",
                                           "Stack overflow",
                                           "Error calling Velement",
                                           "Memory allocation",
                                           "Can't unset a struct member",
                                           "Error"};

// Non-zero while zemloCallOnError is at work; it keeps a failure inside on_error from calling
// on_error again.
int32_t zemlo_on_error_guard = 0;
// Silences one report: zemloReportError clears it when it uses it, so it must be set again for the
// next.
int32_t zemlo_report_mute = 0;
int32_t zemlo_current_line = 0;
// Moves on every call of zemloReportError, even one that prints nothing, so a changed value means
// that something was reported in between.
uint64_t zemlo_report_serial = 0;

static int g_last_report_shown = 0;

Stack &zemloCallTrace() {
    // Built on first use and released at exit with its owned lines.
    static Stack trace(100, 1);
    return trace;
}

int zemloLastReportShown() { return g_last_report_shown; }

enum { kMaxMessage = 1024 };

static void print_call_trace() {
    Stack &st = zemloCallTrace();
    printf("\r\n");
    // Runs from the top of the stack down: with three entries, index 2 is headed "At:" and indexes
    // 1 and 0 "In:".
    for (int i = st.count() - 1; i >= 0; i--) {
        const char *entry = st.itemstr(i);
        // A copy is trimmed, so the line held by the trace stays as it was.
        std::string line = entry ? entry : "[???]";
        while (!line.empty() && strchr("\r\n\t ", line.back())) line.pop_back();
        // Text still buffered must go out before the colour changes, or it would appear in the new
        // colour.
        fflush(stdout);
        if (i == st.count() - 1) {
            set_text_attr(14);
            printf("   At:");
        } else {
            set_text_attr(6);
            printf("   In:");
        }
        fflush(stdout);
        reset_text_attr();
        printf(" %s", line.c_str());
        fflush(stdout);
        clear_to_eol(0);
        printf("\r\n");
    }
}

static void print_report(const char *text) {
    fflush(stdout);
    // Single-stepping takes precedence over the stack trace option in choosing the label.
    if (zemlo_single_step) {
        set_text_attr(224);
        printf("Breakpoint ");
    } else if (opt_stacktrace) {
        set_text_attr(79);
        printf("Error: ");
    } else {
        reset_text_attr();
    }
    if (opt_verbose) {
        size_t n = strlen(text);
        // The line break is held back until the colour is reset: "bad\r\n" has its length cut from
        // 5 to 3, is printed, and the break follows in the normal colour.
        if (n > 0 && text[n - 1] == '\n') {
            while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r')) n--;
            printf("%.*s ", static_cast<int>(n), text);
            fflush(stdout);
            reset_text_attr();
            printf("\r\n");
        } else {
            printf("%s ", text);
            fflush(stdout);
            reset_text_attr();
        }
    }
    if (opt_stacktrace) print_call_trace();
    fflush(stdout);
    reset_text_attr();
}

// Returns 0 when on_error took the report or is already running, and 1 otherwise. The order of the
// tests matters, since each early return skips the steps below it.
int zemloReportError(zemloInterp *interp, const char *format, ...) {
    zemlo_report_serial++;
    zemloNoteReport();
    g_last_report_shown = 0;
    // What a command reports once a script of its own ended by exit or stop
    // is no failure: the run is ending.
    if (zemloPendingEnding()) return 1;
    // Leaving before ::errorMsg is set keeps the text of the failure that on_error was called for.
    if (zemlo_on_error_guard) return 0;
    console_restore();
    if (!format || !*format) return 1;
    char text[kMaxMessage + 1];
    va_list ap;
    va_start(ap, format);
    // A longer message is cut to 1024 characters and still ends in a null.
    vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    // Set before on_error is called, so that the script can read it there; a muted report sets it
    // too.
    if (interp) set_var(interp, "::errorMsg", text);
    if (zemlo_report_mute) {
        zemlo_report_mute = 0;
        return 1;
    }
    if (zemloCallOnError(interp)) return 0;
    if (zemlo_single_step || zemlo_debug || opt_verbose) {
        print_report(text);
        // Without opt_verbose, print_report leaves the message text out, so the report does not
        // count as shown.
        g_last_report_shown = opt_verbose ? 1 : 0;
    }
    return 1;
}

// Prints only: neither ::errorMsg nor ::errorCode is touched, and on_error is not called.
void zemloReportException(const char *where, const char *detail) {
    if (!opt_verbose && !zemlo_debug) return;
    fflush(stdout);
    set_text_attr(12);
    if (where) printf("\r\nException in '%s' at line %d", where, zemlo_current_line);
    if (detail && *detail) printf(" (%s)", detail);
    fflush(stdout);
    reset_text_attr();
    printf("\r\n");
}

static bool is_help_switch(const char *w) {
    return w && (strcmp(w, "/?") == 0 || zemlo_stricmp(w, "--help") == 0);
}

int zemloArityError(zemloInterp *interp, int argc, char **argv) {
    fflush(stdout);
    reset_text_attr();
    // Only the last word is looked at, so `name /?` runs as `help name`, and the result of help is
    // returned in place of 6.
    if (argc > 1 && argv && is_help_switch(argv[argc - 1])) {
        zemloCmd *help = zemloGetCommand(interp, "help");
        if (help) {
            char w0[] = "help";
            char *words[3] = {w0, argv[0], nullptr};
            return zemloCallHandler(interp, help->handler, 2, words, help->privdata);
        }
    }
    if (argc < 1 || !argv) return 1;
    const char *name = argv[0] ? argv[0] : "";
    printf("Wrong number of args (%i) for '%.50s' in %s\r\n\r\n", argc, name,
           zemloProcName(interp));
    printf("Arg\tValue\r\n");
    for (int i = 0; i < argc; i++) {
        const char *w = argv[i] ? argv[i] : "";
        if (strlen(w) >= 30)
            printf("%d:\t%-.50s...\r\n", i, w);
        else
            printf("%d:\t%-.50s\r\n", i, w);
    }
    printf("\r\nArguments may need enclosing [] {} or \"\". Try: help %s\r\n", name);
    fflush(stdout);
    if (interp) {
        set_var(interp, "::errorCode", "6");
        set_var(interp, "::errorMsg", "Wrong number of arguments");
    }
    return 6;
}

int zemloSetErrorCode(zemloInterp *interp, int code, const char *text) {
    // Both -1 and 12 become 7, which keeps the index below inside the table.
    if (code < 0 || code > 7) code = 7;
    if ((zemlo_debug || opt_verbose) && text) {
        printf("%s: %s\r\n", text, zemloErrorMessages[code]);
        fflush(stdout);
    }
    char num[16];
    snprintf(num, sizeof num, "%i", code);
    set_var(interp, "::errorCode", num);
    // The result is that of setting the variable, not the error code.
    return set_var(interp, "::errorMsg", zemloErrorMessages[code]);
}

const char *zemloReturnCodeName(zemloInterp *interp, int code) {
    // An unknown code leaves ::errorCode as it was.
    if (code < 0 || code > 8) return "Unhandled error";
    char num[16];
    snprintf(num, sizeof num, "%i", code);
    if (interp) set_var(interp, "::errorCode", num);
    return zemloCodeNames[code];
}

// Returns 1 when on_error ran to its end, whatever code it gave, and 0 when there is none or it
// threw; zemloReportError then goes on to print.
int zemloCallOnError(zemloInterp *interp) {
    // Raised before the lookup, so every way out below has to lower it again.
    zemlo_on_error_guard = 1;
    zemloCmd *cmd = interp ? zemloGetCommand(interp, "on_error") : nullptr;
    if (!cmd) {
        zemlo_on_error_guard = 0;
        return 0;
    }
    char *word = nullptr;
    heapstr_append(&word, "on_error", 0);
    char *words[2] = {word, nullptr};
    int called = 1;
    // An exception stops here, so the word is still freed and the guard lowered; a guard left up
    // would keep later failures from being reported.
    try {
        zemloCallHandler(interp, cmd->handler, 1, words, cmd->privdata);
    } catch (...) {
        zemloReportException("on_error", nullptr);
        called = 0;
    }
    heapstr_free(&word);
    zemlo_on_error_guard = 0;
    return called;
}

// Returns the length of the formatted text, cut at 1024, with each masked byte counted as one:
// "A\tB" with '?' prints A?B and gives 3.
int print_masked_controls(char replacement, const char *format, ...) {
    if (!format || !*format) return 0;
    char text[kMaxMessage + 1];
    va_list ap;
    va_start(ap, format);
    vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    int n = static_cast<int>(strlen(text));
    for (int i = 0; i < n; i++) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The bell becomes a plain blank, so it neither sounds nor shows as a replacement.
        if (c == 7) {
            putchar(' ');
        } else if (c < 32 || c >= 128) {
            fflush(stdout);
            set_text_attr(12);
            putchar(replacement);
            fflush(stdout);
            reset_text_attr();
        } else {
            putchar(c);
        }
    }
    return n;
}
