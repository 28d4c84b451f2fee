// Debugging state read by eval, and the single-step prompt.
#include "engine/core/debug_state.h"

#include <stdio.h>
#include <string.h>

#include "engine/core/errors.h"
#include "engine/core/handler_run.h"
#include "engine/core/interp.h"
#include "engine/core/trace_log.h"
#include "engine/vars/variables.h"
#include "incw/console.h"
#include "platform/keys.h"

// Holds the debug flags and trace settings that eval reads, and runs the prompt shown between
// commands while single-stepping. The prompt loops, redrawing the watched variables and a menu
// line, until a key either lets the script go on (0) or stops it (6). Both resuming and quitting
// clear the shared step flag.
int16_t zemlo_debug = 0;
int16_t zemlo_ndebug = 0;
int16_t zemlo_trace_to_log = 0;
char zemlo_trace_log_name[261] = "trace.log";
int16_t zemlo_single_step = 0;
zemloTraceLogWriter zemlo_trace_log_writer = trace_log_write;

// Stdout is buffered while the attribute acts at once, so text already waiting is flushed under
// the old colour before the switch, and the new text before any later one.
static void attr_printf(int attr, const char *text) {
    fflush(stdout);
    set_text_attr(attr);
    fputs(text, stdout);
    fflush(stdout);
}

static void show_watches(zemloInterp *interp) {
    for (int i = 0; i < interp->watch_count; i++) {
        const char *name = interp->watch_names[i] ? interp->watch_names[i] : "";
        attr_printf(224, "Watch:");
        reset_text_attr();
        printf(" ");
        zemloVar *v = zemloGetVar(interp, name, -1);
        char line[160];
        // A variable that exists but holds no text is shown the same way as one that can't be
        // found.
        if (!v || !v->val) {
            snprintf(line, sizeof line, "'%s' is out of scope ", name);
            attr_printf(79, line);
        } else {
            snprintf(line, sizeof line, "'%-.30s'->", name);
            attr_printf(62, line);
            // Values up to 38 characters appear whole; one of 39 is cut to its first 34 and
            // followed by dots.
            if (strlen(v->val) < 39)
                snprintf(line, sizeof line, "'%-.38s'", v->val);
            else
                snprintf(line, sizeof line, "'%-.34s'...", v->val);
            attr_printf(62, line);
        }
        reset_text_attr();
        printf("\r\n");
    }
}

int zemloSingleStepPrompt(zemloInterp *interp, const char *first_word) {
    // Each way out puts this attribute back, since drawing the prompt changes it.
    int saved = get_text_attr();
    for (;;) {
        if (interp->watch_on) show_watches(interp);
        char line[160];
        snprintf(line, sizeof line, "(%u): Next ", static_cast<unsigned>(interp->cmd_counter));
        attr_printf(224, line);
        snprintf(line, sizeof line, "[%s]", first_word ? first_word : "");
        attr_printf(31, line);
        snprintf(line, sizeof line, "  Info Next Trace Resume Vars Watch%s Quit ",
                 interp->watch_on ? "(ON) " : "(OFF)");
        attr_printf(224, line);
        reset_text_attr();
        fflush(stdout);
        int key = crt_getch();
        // Adding 32 turns an ASCII capital into its small letter, so 'Q' (81) acts as 'q' (113).
        if (key >= 'A' && key <= 'Z') key += 32;
        printf("\r");
        fflush(stdout);
        clear_to_eol(0);
        printf("\r");
        fflush(stdout);
        switch (key) {
            case 'i':
                // Reports the stack and asks again, whereas 't' below reports it and then lets the
                // command run.
                zemloReportError(interp, "stack:\r\n");
                continue;
            case 'n':
            case ' ':
                set_text_attr(saved);
                return 0;
            case 't':
                zemloReportError(interp, "stack:\r\n");
                set_text_attr(saved);
                return 0;
            case 'r':
                zemlo_single_step = 0;
                set_text_attr(saved);
                return 0;
            case 'v': {
                zemloCmd *vars = zemloGetCommand(interp, "vars");
                // Calls the handler directly rather than through eval, and does nothing when no
                // such command is registered.
                if (vars) {
                    char w0[] = "vars";
                    char *words[2] = {w0, nullptr};
                    zemloCallHandler(interp, vars->handler, 1, words, vars->privdata);
                }
                continue;
            }
            case 'w':
                interp->watch_on = interp->watch_on ? 0 : 1;
                continue;
            // 3 is Ctrl-C and 27 is Escape; both quit.
            case 3:
            case 'q':
            case 27:
                zemlo_single_step = 0;
                set_text_attr(saved);
                // Quitting stops every level, as `stop` does.
                zemloNoteEnding(interp, nullptr, ZEMLO_STOP);
                return 6;
            default:
                continue;
        }
    }
}
