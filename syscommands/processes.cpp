// exec, shell and spawn: programs started from a script.
#include "syscommands/processes.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "engine/cmd_words.h"
#include "engine/debug_state.h"
#include "engine/errors.h"
#include "engine/escapes.h"
#include "engine/textutil.h"
#include "engine/value_limits.h"
#include "engine/variables.h"
#include "incw/console.h"
#include "platform/child_process.h"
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

const size_t kPiece = 4096;

// Grown with realloc, which moves a large block without copying it, so the
// peak stays near the text's own size.
struct OutputText {
    char *p = nullptr;
    size_t size = 0, room = 0;
    OutputText() = default;
    OutputText(const OutputText &) = delete;
    OutputText &operator=(const OutputText &) = delete;
    ~OutputText() { free(p); }
    const char *text() const { return p ? p : ""; }
    void reserve(size_t want) {
        if (want <= room) return;
        size_t grown = std::min(std::max(want, 2 * room), ZEMLO_VALUE_MAX + 2 * kPiece);
        if (grown < want) grown = want;
        char *q = static_cast<char *>(realloc(p, grown + 1));
        if (!q) throw std::bad_alloc();
        p = q;
        room = grown;
    }
};

// Whether a byte of output gets a backslash before it; a table, since a
// child may write gigabytes.
struct EscapedBytes {
    bool marked[256] = {};
    EscapedBytes() {
        for (const char *c = "\\$[]{}"; *c; c++) marked[static_cast<unsigned char>(*c)] = true;
    }
};

void escape_piece(const char *piece, size_t kept, OutputText &out) {
    static const EscapedBytes escaped;
    char *to = out.p + out.size;
    for (size_t i = 0; i < kept; i++) {
        if (escaped.marked[static_cast<unsigned char>(piece[i])]) *to++ = '\\';
        *to++ = piece[i];
    }
    out.size = static_cast<size_t>(to - out.p);
}

// The child's output until its pipe ends, escaped as it arrives (backslashes
// doubled, each of $ [ ] { } after a backslash). A piece is kept up to its
// first NUL byte; a piece that begins with one is dropped. Reading stops when
// the escaped text would pass a value's limit; the closed pipe then ends a
// child that goes on writing. False when it would pass.
bool read_output(ChildProcess *child, bool echo, OutputText &out) {
    char piece[kPiece];
    for (;;) {
        long n = child_read_output(child, piece, sizeof piece);
        if (n <= 0) break;
        out.reserve(out.size + 2 * sizeof piece);
        const size_t kept = piece[0] ? strnlen(piece, static_cast<size_t>(n)) : 0;
        escape_piece(piece, kept, out);
        out.p[out.size] = '\0';
        if (out.size > ZEMLO_VALUE_MAX) return false;
        if (echo) {
            bool ok = fwrite(piece, 1, static_cast<size_t>(n), stdout) == static_cast<size_t>(n);
            if (fflush(stdout) != 0 || !ok) break;
        }
    }
    return true;
}

// The words as a person would type them, for messages.
std::string shown_line(const std::vector<std::string> &words) {
    std::string line;
    for (const std::string &w : words) {
        if (!line.empty()) line += ' ';
        line += w.find(' ') != std::string::npos ? "\"" + w + "\"" : w;
    }
    return line;
}

}  // namespace

int zemloCommandSpawn(zemloInterp *interp, int argc, char **argv, void *) {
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
    ChildProcess child;
    std::string error;
    // Output nobody reads goes nowhere, so that writing it cannot end the child.
    if (!child_launch(words, nowait ? CHILD_OUTPUT_DISCARD : CHILD_OUTPUT_PIPE, nowait, &child, &error)) {
        if (opt_verbose || zemlo_debug) {
            printf("%s: Error creating child process for:\n'%s'\r\nCommand:'%s'\r\n", word_at(argv, 0),
                   words.empty() ? "" : words[0].c_str(), shown_line(words).c_str());
            printf("%s: Try prefixing the command with: cmd.exe /c or $::env(COMSPEC) /c\r\n", word_at(argv, 0));
        }
        return 1;
    }
    OutputText escaped;
    const bool fits = nowait || read_output(&child, echo, escaped);
    child_close_output(&child);
    if (!fits) return report_too_long(interp, argv, "Output", escaped.size, ZEMLO_VALUE_MAX, "");
    if (to_result) {
        zemloSetResult(interp, escaped.text(), 0);
        return 0;
    }
    int code = set_var(interp, var, escaped.text());
    if (escaped.size) set_long(interp, static_cast<long>(escaped.size));
    return code;
}
