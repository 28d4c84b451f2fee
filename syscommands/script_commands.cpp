// load and run: a script file kept by the command loop and run with fresh
// arguments and a clean top level. Neither works from inside a running script.
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "engine/cli.h"
#include "engine/core/builtin_table.h"
#include "engine/core/debug_state.h"
#include "engine/core/errors.h"
#include "engine/core/handler_run.h"
#include "engine/eval/escapes.h"
#include "engine/eval/eval.h"
#include "engine/numbers/number_literals.h"
#include "engine/preprocess/preprocess.h"
#include "engine/vars/array_vars.h"
#include "engine/vars/cmd_words.h"
#include "engine/vars/variables.h"
#include "incw/console.h"
#include "incw/fileio.h"
#include "incw/heapstr.h"
#include "incw/paths.h"
#include "incw/texttest.h"
#include "syscommands/cli_commands.h"
#include "syscommands/options.h"

namespace {

const char *with_commas(size_t n) { return format_int_thousands(static_cast<int>(n), 0, ',', 3); }

// Both options come back however load ends.
struct SavedOptions {
    // The values are captured when the object is constructed, so it must be declared before either
    // option is changed.
    int16_t escape = opt_escape, preprocessor = opt_preprocessor;
    ~SavedOptions() {
        opt_escape = escape;
        opt_preprocessor = preprocessor;
    }
};

// The format must fit the strings passed: one %s for the command and one for each of a and b
// given, then %i for the level and %s for the procedure. The result is 1 so that a caller can
// report and return in one statement.
int report(zemloInterp *interp, const char *fmt, const char *cmd, const char *a = nullptr,
           const char *b = nullptr) {
    if (b)
        zemloReportError(interp, fmt, cmd, a, b, frame_level(interp), zemloProcName(interp));
    else if (a)
        zemloReportError(interp, fmt, cmd, a, frame_level(interp), zemloProcName(interp));
    else
        zemloReportError(interp, fmt, cmd, frame_level(interp), zemloProcName(interp));
    return 1;
}

void show_loaded() {
    if (zemloLoadedScript.loaded && zemloLoadedScript.text)
        printf("%s - %s byte(s)\r\n", zemloLoadedScript.path, with_commas(strlen(zemloLoadedScript.text)));
    else
        printf("No script loaded\r\n");
}

// The file's name with ".tcl" when it has none of its own.
std::string script_path(const char *file) {
    // The name is cut at PATH_MAX_CHARS characters before its extension is examined. "demo"
    // becomes "demo.tcl", while "demo.txt" stays as it is.
    std::string path(file, strnlen(file, PATH_MAX_CHARS));
    char ext[PATH_MAX_CHARS + 1];
    if (!*get_extension(path.c_str(), ext)) path += ".tcl";
    return path;
}

// Preprocesses the text as `source` does; false (text released) when the
// preprocessor refused it.
bool prepare(zemloInterp *interp, const char *cmd, const char *file, char **text) {
    // With the preprocessor off the text goes through untouched, and number literals are not
    // converted either.
    if (!opt_preprocessor) return true;
    int rc = zemloPreprocess(text, "load", 1, 1);
    // A result of -12 is let through like a success; other negative results refuse the text, and
    // -8 has its own message for an empty file.
    if (rc < 0 && rc != -12) {
        heapstr_free(text);
        reset_text_attr();
        report(interp,
               rc == -8 ? "%s: %s File '%s' is empty at level %i in %s\r\n"
                        : "%s: %s preprocessing file '%s' at level %i in %s\r\n",
               cmd, "Error", file);
        return false;
    }
    zemloConvertNumberLiterals(text);
    return true;
}

// Cuts line ends, tabs and spaces from the end in place, so "puts a\r\n\t" becomes "puts a". Null
// is accepted and left alone.
void trim_end(char *text) {
    size_t n = text ? strlen(text) : 0;
    while (n > 0 && strchr("\r\n\t ", text[n - 1])) text[--n] = '\0';
}

// The words are taken by value because handlers may edit their arguments in place, as load does
// when it unescapes the file name. The pointers stay good for the length of the call, and the
// caller's own strings are not changed. The array ends with a null that argc does not count.
int run_words(zemloInterp *interp, zemloCmdFunc handler, std::vector<std::string> words) {
    std::vector<char *> argv;
    for (std::string &w : words) argv.push_back(&w[0]);
    argv.push_back(nullptr);
    return handler(interp, static_cast<int>(words.size()), argv.data(), nullptr);
}

// The built-in command named by the first word, as the command table lists it.
int run_builtin(zemloInterp *interp, std::vector<std::string> words) {
    // The handler is looked up before the words are moved away, since the lookup reads the first
    // of them. A name without a handler gives 1, the same code as a failed command.
    zemloCmdFunc handler = zemloBuiltinHandler(words[0].c_str());
    return handler ? run_words(interp, handler, std::move(words)) : 1;
}

// argv, argv0 and argc for the run: argv(0) is the file as given, the
// further words are escaped; all stay through `clear`.
void set_script_args(zemloInterp *interp, const std::vector<std::string> &args) {
    run_builtin(interp, {"store", "clear"});
    // The previous run left argv constant, so it is unlocked before the unset; otherwise elements
    // of a longer argument list could survive into this run.
    zemloUnlockVar(interp, "argv");
    run_builtin(interp, {"array", "unset", "argv", "-nocomplain"});
    // These values hold for a run without arguments, which returns just below with an empty argv0
    // and a count of 0.
    zemloSetConst(interp, "argv0", "", 1, 1);
    zemloSetConst(interp, "argc", "0", 1, 1);
    if (args.empty()) return;
    zemloSetConst(interp, "argv0", args[0].c_str(), 1, 1);
    for (size_t i = 0; i < args.size(); i++) {
        char sub[16];
        snprintf(sub, sizeof sub, "%d", static_cast<int>(i));
        // Word 0 is not escaped, so e stays null and the raw word is stored. The same fallback
        // serves when zemloEscape returns null.
        char *e = i == 0 ? nullptr : zemloEscape(args[i].c_str());
        zemloSetArrayElement(interp, "argv", sub, e ? e : args[i].c_str(), 0, 1, 1);
        heapstr_free(&e);
    }
    // The array is locked once its elements are in place. The count below includes the file, so
    // "run a.tcl x" gives argv(0) a.tcl, argv(1) x and argc 2.
    zemloSetVarConst(interp, "argv");
    char count[16];
    snprintf(count, sizeof count, "%d", static_cast<int>(args.size()));
    zemloSetConst(interp, "argc", count, 1, 1);
}

void clear_error_vars(zemloInterp *interp) {
    set_var(interp, "errorCode", "0");
    set_var(interp, "errorInfo", "");
    set_var(interp, "errorLine", "0");
    set_var(interp, "errorMsg", "");
}

// Runs the loaded text with autoexec off and escapes on.
int evaluate_loaded(zemloInterp *interp) {
    int16_t autoexec = opt_autoexec, escape = opt_escape;
    opt_autoexec = 0;
    opt_escape = 1;
    clear_error_vars(interp);
    // Path and text are copied so that the evaluation does not depend on the shared record. The
    // path is written back afterwards, whatever the script did to it.
    std::string path = zemloLoadedScript.path;
    std::string text = zemloLoadedScript.text;
    int code;
    try {
        // The loaded script's exit or stop ends that script, not the shell.
        code = zemloEvalTakingEndings(interp, text.c_str());
    } catch (...) {
        // A C++ exception is turned into an error code here, so the path and both options are
        // still restored below.
        code = ZEMLO_ERROR;
    }
    snprintf(zemloLoadedScript.path, sizeof zemloLoadedScript.path, "%s", path.c_str());
    opt_autoexec = autoexec;
    opt_escape = escape;
    return code;
}

}  // namespace

int zemloCommandLoad(zemloInterp *interp, int argc, char **argv, void *) {
    if (zemloLoadedScript.running)
        return report(interp, "%s: Command is only available from the CLI at level %i in %s\r\n", argv[0]);
    if (argc < 2) {
        show_loaded();
        return 0;
    }
    // The path is wiped before the arguments are examined, so a load that is refused further down
    // has already lost the old one.
    zemloLoadedScript.path[0] = '\0';
    if (strcmp(word_at(argv, 1), "-clear") == 0) {
        zemloForgetLoadedScript();
        return 0;
    }
    bool quiet = false;
    const char *var = nullptr;
    // The scan ends at the first word without a leading dash, which names the target variable. A
    // -quiet placed after that name is therefore not seen, and other dash words are skipped.
    for (int i = 2; i < argc && !var; i++) {
        const char *w = word_at(argv, i);
        if (strcmp(w, "-quiet") == 0) quiet = true;
        else if (w[0] != '-') var = w;
    }
    // A constant target is refused before the old script is forgotten and before the file is read.
    if (var && zemloRefuseConst(interp, argv[0], var, zemloGetVar(interp, var, -1))) return 1;
    if (opt_escape) zemloUnescapeCrLfTab(argv[1]);
    const char *file = argv[1];
    std::string path = script_path(file);
    zemloForgetLoadedScript();
    HeapText text;
    // A result of 0 counts as a failure too. The earlier script is already gone by now, so a
    // failed read does not bring it back.
    if (read_file(path.c_str(), &text.p, 0, "rb", 0) <= 0)
        return report(interp, "%s: Error reading source file '%s' at level %i in %s\r\n", argv[0], file);
    snprintf(zemloLoadedScript.path, sizeof zemloLoadedScript.path, "%s", path.c_str());
    // Saved before the forced escape setting and before preprocessing, so each return from here on
    // restores both options.
    SavedOptions saved;
    opt_escape = 1;
    zemlo_ndebug = 0;
    if (!prepare(interp, argv[0], file, &text.p)) return 1;
    trim_end(text.p);
    size_t length = text.p ? strlen(text.p) : 0;
    if (!quiet) printf("Loaded %s OK %s byte(s)\r\n", path.c_str(), with_commas(length));
    // With a target variable the text goes there and nothing is marked as loaded, so a later run
    // without a file finds no script.
    if (var) return set_var(interp, var, text.p ? text.p : "");
    zemloLoadedScript.text = text.p ? text.p : nullptr;
    if (!zemloLoadedScript.text) heapstr_append(&zemloLoadedScript.text, "", -1);
    // The record owns the buffer from here on; clearing the local pointer keeps HeapText from
    // holding it as well.
    text.p = nullptr;
    zemloLoadedScript.loaded = 1;
    zemloSetConsoleTitle(zemloLoadedScript.path);
    return 0;
}

// With a file, run loads it first; without one it runs the script already kept, with argc 0. A
// script that ends in an error has its result printed, yet run itself returns 0.
int zemloCommandRun(zemloInterp *interp, int argc, char **argv, void *) {
    if (zemloLoadedScript.running) {
        zemloReportError(interp, "%s: A script is running. [run] is blocked. [run] is a CLI command\r\n", argv[0]);
        return 1;
    }
    std::vector<std::string> args;
    if (argc > 1) {
        zemloForgetLoadedScript();
        // "/" is the separator here: turning it into "\" would hand load a
        // backslash that its unescaping takes for an escape ("\t" in "a/t.tcl").
        std::string file(word_at(argv, 1), strnlen(word_at(argv, 1), PATH_MAX_CHARS));
        // The file name travels as a copy, so the one stored in args below keeps its form as
        // given. The trailing -clear has no effect in this position, because load tests for it
        // just in its first argument.
        if (run_words(interp, zemloCommandLoad, {"load", file, "-quiet", "-clear"}) != 0) {
            zemloSetResult(interp, "run: load program failed", 0);
            return 1;
        }
        args.push_back(file);
        for (int i = 2; i < argc; i++) args.push_back(word_at(argv, i));
    }
    // Set after the load above, since load refuses to work while this flag is up. The guard object
    // below lowers it on each way out, early returns included.
    zemloLoadedScript.running = 1;
    struct Running {
        ~Running() { zemloLoadedScript.running = 0; }
    } running;
    if (!zemloLoadedScript.loaded || !zemloLoadedScript.text || !*zemloLoadedScript.text) {
        printf("No script loaded\r\n");
        return 1;
    }
    set_script_args(interp, args);
    if (run_builtin(interp, {"clear"}) != 0) {
        zemloReportError(interp, "%s: Failed to clear variable(s)\r\n", argv[0]);
        return 1;
    }
    int code = evaluate_loaded(interp);
    if (code != ZEMLO_OK && code != ZEMLO_EXIT) printf("%s\r\n", zemloResultText(interp));
    return 0;
}
