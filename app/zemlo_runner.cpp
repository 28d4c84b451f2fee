// zemlo FILE [ARG...]: runs a Zemlo script file in a new interpreter, set up
// as the host program sets up its own. zemlo alone starts the interactive
// command loop on standard input.
//
// Exit status: the value given to `exit` when it is a number, 1 when the
// script ended with an uncaught error, otherwise 0 (also when the loop
// ends at the end of its input).
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <new>
#include <string>
#include <vector>

#include "app/script_run.h"
#include "engine/cli.h"
#include "engine/zemlo.h"
#include "incw/crt_numbers.h"
#include "incw/heapstr.h"
#include "incw/numsyntax.h"
#include "platform/stack_guard.h"
#include "registry/registry.h"

namespace {

// A value's length is a 32-bit figure: a longer script could never run, and a
// device without end (/dev/zero) must not fill the memory.
const size_t kMaxScriptBytes = 0x7FFFFFFF;

enum class Read { ok, unreadable, too_long };

Read read_whole_file(const char *path, std::string &out) {
    FILE *f = fopen(path, "rb");
    if (!f) return Read::unreadable;
    char buf[65536];
    size_t n;
    Read got = Read::ok;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) {
        if (out.size() + n > kMaxScriptBytes) {
            got = Read::too_long;
            break;
        }
        out.append(buf, n);
    }
    if (got == Read::ok && ferror(f)) got = Read::unreadable;
    fclose(f);
    return got;
}

// Why the file cannot be run as a script, or NULL. A NUL byte would end the
// text there and run only what stands before it (a program file's first
// bytes, a UTF-16 file's first letter), so such a file is refused whole.
const char *refusal(Read got, const std::string &text) {
    if (got == Read::unreadable) return "cannot read '%s'\n";
    if (got == Read::too_long) return "'%s' is too long for a script\n";
    if (text.find('\0') != std::string::npos) return "'%s' holds a NUL byte: not a script\n";
    return NULL;
}

int exit_status(zemloInterp *interp, int code) {
    if (code == ZEMLO_EXIT) {
        const char *r = zemloResultText(interp);
        return is_integer(r) ? crt_atoi(r) : 0;
    }
    if (code == ZEMLO_OK || code == ZEMLO_RETURN) return 0;
    return 1;
}

struct Loop {
    zemloInterp *interp;
    int by_exit;
};

void run_loop(void *p) {
    Loop *loop = static_cast<Loop *>(p);
    zemloCliLoopRun(loop->interp, zemlo_host_text, zemlo_prompt_template, &loop->by_exit);
}

// The interactive command loop, on a stack with room for deep scripts.
int interactive(char *program) {
    zemloInterp interp{};
    zemloInitInterp(&interp);
    zemloRegisterCommands(&interp, 0);
    char placeholder[] = "";
    char *list[2] = {placeholder, program};
    zemloSetStartupVars(&interp, 2, list);
    Loop loop{&interp, 0};
    run_on_large_stack(size_t(1) << 30, run_loop, &loop);
    int status = loop.by_exit ? exit_status(&interp, ZEMLO_EXIT) : 0;
    fflush(stdout);
    zemloFreeInterp(&interp);
    return status;
}

// A script file run from the command line.
int run_file(int argc, char **argv) {
    std::string text;
    if (const char *why = refusal(read_whole_file(argv[1], text), text)) {
        fputs("zemlo: ", stderr);
        fprintf(stderr, why, argv[1]);
        return 1;
    }

    zemloInterp interp{};
    zemloInitInterp(&interp);
    zemloRegisterCommands(&interp, 0);
    // The script's argument list: a placeholder, the script file, its arguments.
    std::vector<char *> list;
    char placeholder[] = "";
    list.push_back(placeholder);
    for (int i = 1; i < argc; i++) list.push_back(argv[i]);
    zemloSetStartupVars(&interp, static_cast<int>(list.size()), list.data());
    // The file is the running script, for `info script` and #__FILE__.
    zemloSetLoadedScriptPath(argv[1]);

    // As the host does: the macro preprocessor, then the number literals. A
    // rejected script ends the run after the preprocessor's own message; one
    // that leaves nothing to run (empty, or comments alone) has done its work.
    char *script = NULL;
    heapstr_append(&script, text.c_str(), -1);
    if (!script) throw std::bad_alloc();
    int prepared = preprocess_on_large_stack(&script, argv[1]);
    if (prepared < 1) {
        heapstr_free(&script);
        fflush(stdout);
        zemloFreeInterp(&interp);
        return prepared == 0 ? 0 : 1;
    }
    zemloConvertNumberLiterals(&script);
    text = script;
    heapstr_free(&script);

    int status = exit_status(&interp, eval_on_large_stack(&interp, text.c_str()));
    fflush(stdout);
    zemloFreeInterp(&interp);
    return status;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 2) return interactive(argv[0]);
    // The interpreter reports running out of memory itself; what is left is
    // reading and copying the script file before it runs.
    try {
        return run_file(argc, argv);
    } catch (const std::bad_alloc &) {
        fprintf(stderr, "zemlo: Memory allocation for '%s'\n", argv[1]);
        return 1;
    }
}
