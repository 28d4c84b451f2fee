// source: runs a script file, preprocessed, with its own argc and argv.
#include <stdio.h>

#include <string>
#include <vector>

#include "commands/flow_util.h"
#include "commands/subroutines.h"
#include "engine/cli.h"
#include "engine/numbers/number_literals.h"
#include "engine/preprocess/preprocess.h"
#include "engine/zemlo.h"
#include "incw/crt_numbers.h"
#include "incw/fileio.h"
#include "incw/filequery.h"
#include "incw/heapstr.h"
#include "incw/paths.h"

namespace {

// Reads argv(0..argc-1) of the current frame; missing elements read as "".
std::vector<std::string> save_script_args(zemloInterp *interp)
{
    std::vector<std::string> saved;
    zemloVar *argc_var = zemloGetVar(interp, "argc", -1);
    int32_t n = argc_var ? crt_atoi(zemloVarText(argc_var)) : 0;
    for (int32_t i = 0; i < n; i++) {
        char sub[16], *value = NULL;
        snprintf(sub, sizeof sub, "%d", i);
        zemloGetArrayElement(interp, "argv", sub, &value, 0);
        saved.push_back(value ? value : "");
    }
    return saved;
}

// Rebuilds argv from already escaped words and argc from their count, both
// constant, argv's elements static and case-blind.
void install_script_args(zemloInterp *interp, const std::vector<std::string> &args)
{
    zemloUnlockVar(interp, "argv");
    zemloUnsetArrayVar(interp, "argv");
    for (size_t i = 0; i < args.size(); i++) {
        char sub[16];
        snprintf(sub, sizeof sub, "%d", (int)i);
        zemloSetArrayElement(interp, "argv", sub, args[i].c_str(), 0, 1, 1);
    }
    zemloSetVarConst(interp, "argv");
    char count[16];
    snprintf(count, sizeof count, "%d", (int)args.size());
    zemloSetConst(interp, "argc", count, 1, 1);
}

std::string escaped(const char *text)
{
    HeapText e;
    e.p = zemloEscape(text);
    return e.p ? e.p : "";
}

int report_source(zemloInterp *interp, const char *fmt, const char *cmd, const char *file)
{
    zemloReportError(interp, fmt, cmd, file, flow::level(interp), zemloProcName(interp));
    return 1;
}

// A file that opens and holds nothing: not a folder, nor a wildcard match.
bool is_empty_file(const char *file)
{
    if (is_directory(file) || has_wildcard(get_file_name_static(file))) return false;
    return file_size64(file) == 0;
}

// A text the preprocessor refuses (it has said why) is run as it was read:
// its directives are comments to eval.
void preprocess_or_keep(char **text)
{
    std::string original = *text;
    int rc = zemloPreprocess(text, "source", 1, 1);
    if (rc >= 1) {
        zemloConvertNumberLiterals(text);
    } else if (rc < 0) {
        heapstr_free(text);
        heapstr_append(text, original.c_str(), -1);
    }
}

} // namespace

int zemloCommandSource(zemloInterp *interp, int argc, char **argv, void *)
{
    if (argc < 2) return zemloArityError(interp, argc, argv);
    if (opt_escape) zemloUnescapeCrLfTab(argv[1]);
    const char *file = argv[1];
    if (!path_exists(file))
        return report_source(interp, "%s: File '%s' not found at level %i in %s\r\n", argv[0], file);
    HeapText text;
    bool read = read_file(file, &text.p, 0, "rb", 0) > 0;
    if (!read && !is_empty_file(file)) {
        zemloReportError(interp, "eval: Error reading file '%s' at level %i in %s\r\n", file, flow::level(interp),
                         zemloProcName(interp));
        return 1;
    }
    opt_escape = 1;
    // The sourced file becomes the loaded script, and stays so after it has run.
    zemloSetLoadedScriptPath(file);
    if (!read) {
        zemloSetResult(interp, "", 0);
        return 0;
    }
    preprocess_or_keep(&text.p);

    std::vector<std::string> saved = save_script_args(interp);
    std::vector<std::string> args;
    for (int i = 1; i < argc; i++) args.push_back(escaped(argv[i]));
    install_script_args(interp, args);

    int rc = zemloEval(interp, text.p ? text.p : "", 0);
    std::string result = zemloResultText(interp);
    int last = interp->last_code;
    if (!saved.empty()) install_script_args(interp, saved);
    interp->last_code = last;
    zemloSetResult(interp, result.c_str(), 0);
    return rc == 2 ? 0 : rc;
}
