// The interactive command loop: prompt, read a line, preprocess, evaluate,
// show the completion code, until `exit` or the end of input.
#include <stdio.h>
#include <string.h>

#include <string>

#include "engine/cli.h"
#include "engine/core/errors.h"
#include "engine/core/handler_run.h"
#include "engine/core/options.h"
#include "engine/eval/eval.h"
#include "engine/numbers/number_literals.h"
#include "engine/preprocess/preprocess.h"
#include "engine/vars/variables.h"
#include "incw/console.h"
#include "incw/crt_numbers.h"
#include "incw/filequery.h"
#include "incw/heapstr.h"
#include "incw/ini_reader.h"
#include "incw/line_input.h"

zemloLoadedScriptState zemloLoadedScript = {nullptr, 0, "", 0};

void zemloForgetLoadedScript() {
    heapstr_free(&zemloLoadedScript.text);
    zemloLoadedScript.loaded = 0;
}

void zemloSetLoadedScriptPath(const char *file) {
    char full[sizeof zemloLoadedScript.path] = "";
    full_path(file, full);
    snprintf(zemloLoadedScript.path, sizeof zemloLoadedScript.path, "%s", *full ? full : file);
}

namespace {

enum { kLineMax = 4096 };

// One line of standard input without its line end; false at the end of
// input. A longer line is cut at kLineMax and the rest of it dropped.
bool read_input_line(std::string *line) {
    static char buf[kLineMax + 1];
    buf[0] = '\0';  // a stream already at its end leaves buf as it is
    int r = fgetstr(stdin, buf, kLineMax, 0, 1);
    if (r == -1 && !buf[0]) {
        clearerr(stdin);
        return false;
    }
    *line = buf;
    return true;
}

// Typed escapes do nothing while escapes are off; the user is told so.
bool has_typed_escape(const std::string &line) {
    for (size_t i = 0; i + 1 < line.size(); i++) {
        if (line[i] != '\\') continue;
        char c = line[i + 1];
        if (c == 't' || c == '\\' || c == '"' || c == 'n') return true;
    }
    return false;
}

// A line that runs `source` counts as a running script for `load` and `run`.
bool starts_with_source(const std::string &line) {
    size_t i = line.find_first_not_of(" \t[{");
    if (i == std::string::npos || line.compare(i, 6, "source") != 0) return false;
    char after = i + 6 < line.size() ? line[i + 6] : '\0';
    return after == '\t' || after == ' ' || after == ']' || after == '}';
}

void clear_error_vars(zemloInterp *interp) {
    set_var(interp, "errorCode", "0");
    set_var(interp, "errorInfo", "");
    set_var(interp, "errorLine", "0");
    set_var(interp, "errorMsg", "");
}

int evaluate(zemloInterp *interp, const char *text) {
    try {
        // A line's exit ends the loop and its stop the line: the loop takes both.
        return zemloEvalTakingEndings(interp, text);
    } catch (...) {
        return ZEMLO_ERROR;  // reported where it was caught
    }
}

// Runs one non-empty line; *answer takes the value of a non-empty result.
int run_line(zemloInterp *interp, const std::string &line, int *answer) {
    HeapText text;
    heapstr_append(&text.p, line.c_str(), -1);
    if (opt_preprocessor && zemloPreprocess(&text.p, "cli", 1, 1) >= 1)
        zemloConvertNumberLiterals(&text.p);
    if (!opt_escape && has_typed_escape(line))
        printf("Note: Backslash escapes are disabled in the CLI with autoexec ON + escape OFF\n");
    clear_error_vars(interp);
    if (starts_with_source(line)) zemloLoadedScript.running = 1;
    int code = evaluate(interp, text.p ? text.p : "");
    set_text_attr(7);
    if (opt_autoexec) opt_escape = 0;
    const char *r = zemloResultText(interp);
    if (*r) *answer = crt_atoi(r);
    if (code != ZEMLO_EXIT && opt_console_echo && *r) printf("%s\r\n", r);
    return code;
}

void start_pass(zemloInterp *interp) {
    zemloLoadedScript.running = 0;
    if (interp_settings_path[0]) {
        int32_t v = 0;
        if (ini_read_bool(interp_settings_path, "Config", "BackslashEscapes", &v))
            opt_escape = static_cast<int16_t>(v);
    }
    if (opt_autoexec) opt_escape = 0;
    interp->last_code = 0;
}

}  // namespace

int zemloCliLoopRun(zemloInterp *interp, const char *host, const char *prompt, int *by_exit) {
    if (by_exit) *by_exit = 0;
    if (!interp) return 0;
    const int16_t saved_escape = opt_escape;
    zemloLoadedScript.path[0] = '\0';
    cursor_show();
    int answer = 0, last = 0;
    for (;;) {
        start_pass(interp);
        reset_text_attr();
        std::string shown = zemloCliPromptText(interp, host, prompt);
        console_printf("%s", shown.c_str());
        fflush(stdout);
        zemloSetConsoleTitle(zemloLoadedScript.path);
        std::string line;
        if (!read_input_line(&line)) {
            // End of input ends the loop; the prompt's line is closed.
            printf("\r\n");
            break;
        }
        if (!line.empty()) {
            int code = run_line(interp, line, &answer);
            if (code == ZEMLO_EXIT) {
                if (by_exit) *by_exit = 1;
                break;
            }
            last = code;
        }
        printf("[%d:%s]\r\n", last, zemloReturnCodeName(interp, last));
    }
    zemloLoadedScript.running = 0;
    fflush(stdout);
    opt_escape = saved_escape;
    return answer;
}

int zemloCliLoop(zemloInterp *interp, const char *host, const char *prompt) {
    return zemloCliLoopRun(interp, host, prompt, nullptr);
}
