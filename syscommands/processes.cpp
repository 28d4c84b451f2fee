// exec, shell and spawn: programs started from a script.
#include "syscommands/processes.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "engine/core/debug_state.h"
#include "engine/core/errors.h"
#include "engine/core/textutil.h"
#include "engine/core/value_limits.h"
#include "engine/eval/escapes.h"
#include "engine/vars/cmd_words.h"
#include "engine/vars/taken_text.h"
#include "engine/vars/variables.h"
#include "incw/console.h"
#include "platform/child_process.h"
#include "syscommands/child_output.h"
#include "syscommands/options.h"

namespace {

// Children may change the console's title; it is put back afterwards.
struct TitleKeeper {
    char title[1025] = "";
    bool kept = false;
    TitleKeeper() {
        if (console_is_open) kept = console_get_title(title, sizeof title) >= 0;
    }
    ~TitleKeeper() {
        if (kept) console_set_title(title);
    }
};

// The words of a command line: from w1 when the command was called by its
// own name, else from w0 (the @ form, and unknown commands under autoexec).
int first_command_word(char **argv, const char *own_name) {
    return zemlo_stricmp(word_at(argv, 0), own_name) == 0 ? 1 : 0;
}

std::string join_words(int argc, char **argv, int from) {
    std::string line;
    for (int i = from; i < argc; i++) {
        if (i > from) line += ' ';
        line += word_at(argv, i);
    }
    return line;
}

void set_long(zemloInterp *interp, long v) {
    char num[24];
    snprintf(num, sizeof num, "%ld", v);
    zemloSetResult(interp, num, -1);
}

const size_t kShellLineMax = 260;

int not_started(zemloInterp *interp, char **argv, const std::string &shell, const std::string &error) {
    zemloReportError(interp, "%s: Could not start '%s' (%s) at level %i in %s\r\n", word_at(argv, 0), shell.c_str(),
                     error.c_str(), frame_level(interp), zemloProcName(interp));
    zemloSetResult(interp, "", 0);
    return 1;
}

}  // namespace

int zemloCommandExec(zemloInterp *interp, int argc, char **argv, void *) {
    std::string line = join_words(argc, argv, first_command_word(argv, "exec"));
    if (opt_escape) {
        char *text = zemlo_strdup(line.c_str());
        if (text) line = zemloUnescapeCrLfTab(text);
        free(text);
    }
    // A leading "@" only keeps the command interpreter from echoing the
    // line; the shell has no such prefix.
    if (!line.empty() && line[0] == '@') line.erase(0, 1);
    TitleKeeper title;
    std::string error;
    std::string shell = child_shell();
    int code = child_run({shell, "-c", line}, &error);
    if (code < 0) return not_started(interp, argv, shell, error);
    set_long(interp, code);
    return 0;
}

int zemloCommandShell(zemloInterp *interp, int argc, char **argv, void *) {
    int from = first_command_word(argv, "shell");
    std::string line = join_words(argc, argv, from);
    std::string shell = child_shell();
    // Measured as the whole command text: the shell, its switch and the words.
    size_t length = shell.size() + 4 + line.size();
    if (length > kShellLineMax) return report_too_long(interp, argv, "Command line", length, kShellLineMax, "");
    // With words the shell runs them and then stays for the user, as an
    // interactive shell of its own.
    std::vector<std::string> args = {shell, "-i"};
    if (from < argc) args = {shell, "-c", line + "\nexec \"$0\" -i", shell};
    else printf("Type EXIT to exit the shell and return to %s\r\n\r\n", "Zemlo");
    TitleKeeper title;
    std::string error;
    if (child_run(args, &error) < 0) return not_started(interp, argv, shell, error);
    zemloSetResult(interp, "0", 0);
    return 0;
}

namespace {

// The words as a person would type them, for messages.
std::string shown_line(const std::vector<std::string> &words) {
    std::string line;
    for (const std::string &w : words) {
        if (!line.empty()) line += ' ';
        line += w.find(' ') != std::string::npos ? "\"" + w + "\"" : w;
    }
    return line;
}

// The child's output pipe, closed however the command ends (running out of
// memory while reading included), which ends a child that goes on writing.
struct OutputPipe {
    ChildProcess process;
    OutputPipe() = default;
    OutputPipe(const OutputPipe &) = delete;
    OutputPipe &operator=(const OutputPipe &) = delete;
    ~OutputPipe() { child_close_output(&process); }
};

}  // namespace

int zemloCommandSpawn(zemloInterp *interp, int argc, char **argv, void *privdata) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    const char *var = word_at(argv, 1);
    bool to_result = var[0] == '-';
    // A constant target is refused before the program starts.
    if (!to_result && zemloRefuseConst(interp, word_at(argv, 0), var, zemloGetVar(interp, var, -1))) return 1;
    bool echo = false, nowait = false;
    int start = 2;
    for (; start < 4 && start < argc; start++) {
        const char *w = word_at(argv, start);
        if (strcmp(w, "-echo") == 0) echo = true;
        else if (strcmp(w, "-nowait") == 0) nowait = true;
        else break;
    }
    // Each word reaches the program as one argument, whatever it holds.
    std::vector<std::string> words;
    for (int i = start; i < argc; i++) {
        char *w = zemlo_strdup(word_at(argv, i));
        if (!w) return 1;
        if (opt_escape) zemloUnescapeCrLfTab(w);
        words.push_back(w);
        free(w);
    }
    TitleKeeper title;
    ChildForeground foreground;
    OutputPipe child;
    std::string error;
    // Output nobody reads goes nowhere, so that writing it cannot end the child.
    if (!child_launch(words, nowait ? CHILD_OUTPUT_DISCARD : CHILD_OUTPUT_PIPE, nowait, &child.process, &error)) {
        if (opt_verbose || zemlo_debug) {
            printf("%s: Error creating child process for:\n'%s'\r\nCommand:'%s'\r\n", word_at(argv, 0),
                   words.empty() ? "" : words[0].c_str(), shown_line(words).c_str());
            printf("%s: Try prefixing the command with: cmd.exe /c or $::env(COMSPEC) /c\r\n", word_at(argv, 0));
        }
        return 1;
    }
    // A test may hand the command a lower limit than a value's.
    const size_t limit = privdata ? *static_cast<const size_t *>(privdata) : ZEMLO_VALUE_MAX;
    ChildOutputText escaped;
    const bool fits = nowait || read_child_output(&child.process, echo, limit, escaped);
    child_close_output(&child.process);
    if (!fits) return report_too_long(interp, argv, "Output", escaped.size, limit, "");
    const size_t length = escaped.size;
    if (to_result) {
        zemloTakeResult(interp, escaped.release(), length);
        return 0;
    }
    int code = zemloSetVarTaking(interp, var, escaped.release(), length);
    if (length) set_long(interp, static_cast<long>(length));
    return code;
}
