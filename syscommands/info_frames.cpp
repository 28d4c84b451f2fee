/*
 * Answers questions about variables, call frames, procs, arrays and registered commands by walking
 * the interpreter's own structures. Variable names come from the linked list of a frame, the words
 * of a level from a frame found along the parent links, and the parameters and body of a proc from
 * the descriptor in its command's privdata. The structures are only read and stay the
 * interpreter's; the joined and sorted texts made from them are freed here once they are set as
 * the result.
 */
#include "syscommands/info_frames.h"

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "engine/core/builtin_table.h"
#include "engine/core/errors.h"
#include "engine/eval/escapes.h"
#include "engine/eval/setvar.h"
#include "engine/vars/array_vars.h"
#include "engine/vars/list_sort.h"
#include "engine/vars/variables.h"
#include "incw/crt_numbers.h"
#include "incw/hash_table.h"
#include "incw/heapstr.h"
#include "incw/strarray.h"
#include "incw/texttest.h"
#include "syscommands/date_text.h"

namespace info {
namespace {

int set_text(zemloInterp *interp, const std::string &text) {
    zemloSetResult(interp, text.c_str(), 0);
    return 0;
}

// A list element: "{}" for an empty text, braces round one with a blank or tab.
std::string element(const char *text) {
    if (!text || !*text) return "{}";
    if (strchr(text, ' ') || strchr(text, '\t')) return std::string("{") + text + "}";
    return text;
}

// Gives the frame that has no parent, or NULL when there is no frame at all.
zemloCallFrame *root_frame(zemloInterp *interp) {
    zemloCallFrame *f = interp->callframe;
    while (f && f->parent) f = f->parent;
    return f;
}

// The proc descriptor of name, after the messages for a missing command or
// one that is no proc; NULL then (code 1).
pd *proc_data(zemloInterp *interp, const char *name) {
    zemloCmd *cmd = zemloGetCommand(interp, name);
    if (!cmd) {
        zemloReportError(interp, "proc '%s' not defined at level %i in %s\r\n", name, dates::level(interp),
                         zemloProcName(interp));
        return nullptr;
    }
    // Only a proc entry's data is a descriptor; any other command has none.
    if (!cmd->privdata || !cmd->is_proc) {
        zemloReportError(interp, "proc '%s' data is empty at level %i in %s\r\n", name,
                         dates::level(interp), zemloProcName(interp));
        return nullptr;
    }
    // The descriptor still belongs to the command, so callers must not free it. The cast depends
    // on the is_proc test above.
    return static_cast<pd *>(cmd->privdata);
}

}  // namespace

int variable_list(zemloInterp *interp, bool root, const char *pattern, bool nocase, bool constants_only) {
    zemloCallFrame *f = root ? root_frame(interp) : interp->callframe;
    std::string list;
    // No frame simply gives an empty list.
    for (zemloVar *v = f ? f->variables : nullptr; v; v = v->next) {
        const char *name = v->name ? v->name : "";
        if (constants_only && !v->is_constant) continue;
        if (pattern && !wildcard_match(name, pattern, nocase ? 1 : 0)) continue;
        if (!list.empty()) list += ' ';
        list += element(name);
    }
    // The sorted list is a new allocation, freed after the result is set; NULL gives an empty
    // result.
    char *sorted = zemloSortList(list.c_str(), 1, 1, 0, 0);
    set_text(interp, sorted ? sorted : "");
    free(sorted);
    return 0;
}

int variable_list_command(zemloInterp *interp, int argc, char **argv) {
    // A first word starting with '-' is an option rather than a pattern, so "info vars -const"
    // lists the constants of any name.
    const char *pattern = argv[2][0] == '-' ? "*" : argv[2];
    bool nocase = false, constants_only = false;
    // Starts at 2 so that an option standing in the pattern's place is noticed too. Other words
    // are ignored.
    for (int i = 2; i < argc; i++) {
        if (!strcmp(argv[i], "-nocase")) nocase = true;
        if (!strcmp(argv[i], "-const")) constants_only = true;
    }
    return variable_list(interp, equal_nocase(argv[1], "globals"), pattern, nocase, constants_only);
}

int level_words(zemloInterp *interp, int argc, char **argv) {
    (void)argc;
    const long n = crt_atol(argv[2]);
    const int current = dates::level(interp);
    if (n > current) {
        zemloReportError(interp, "%s %s: Invalid callframe reference %li at level %i in %s\r\n", argv[0],
                         argv[1], n, current, zemloProcName(interp));
        return 1;
    }
    // A positive n counts levels from 1, while zero or less counts back from the current one. With
    // current at 3, both 3 and 0 give 2, 2 gives 1, and -1 also gives 1.
    const long target = n > 0 ? n - 1 : current + n - 1;
    zemloCallFrame *f = interp->callframe;
    while (f && f->level != target) f = f->parent;
    // Going back too far makes target negative: at current 1, an n of -1 gives -1. A frame that
    // holds no words cannot be shown either.
    if (target < 0 || !f || f->argc <= 0 || !f->argv) {
        zemloReportError(interp, "%s %s: Failed to locate level %s at level %i in %s\r\n", argv[0], argv[1],
                         argv[2], current, zemloProcName(interp));
        return 1;
    }
    char *words = zemloListJoin(f->argv, f->argc, 0);
    set_text(interp, words ? words : "");
    free(words);
    return 0;
}

int proc_default(zemloInterp *interp, int argc, char **argv) {
    // The five words are info, default, the proc, the parameter and the variable that receives the
    // value.
    if (argc != 5) return zemloArityError(interp, argc, argv);
    zemloCmd *cmd = zemloGetCommand(interp, argv[2]);
    pd *desc = cmd && cmd->is_proc ? static_cast<pd *>(cmd->privdata) : nullptr;
    // A missing proc, or one without parameters, answers "0" without a message, and the variable
    // is not touched.
    if (!desc || desc->param_count <= 0 || !desc->params) return set_text(interp, "0");
    const zemloProcParam *param = nullptr;
    for (int i = 0; i < desc->param_count && !param; i++)
        if (desc->params[i].name && !strcmp(desc->params[i].name, argv[3])) param = &desc->params[i];
    // Two parts mean a name with a default. A parameter that is not found counts as one without a
    // default, so the variable is set to empty and the answer is "0".
    const bool has_default = param && param->parts == 2;
    const char *value = has_default && param->def ? param->def : "";
    // Set before the answer, so that a failure here is reported and no "1" or "0" is given.
    if (zemloSetOrGetVar(interp, argv[4], value, 1) != 0) {
        zemloReportError(interp, "%s %s: Failed to set '%s' at level %i in %s\r\n", argv[0], argv[1],
                         argv[4], dates::level(interp), zemloProcName(interp));
        return 1;
    }
    return set_text(interp, has_default ? "1" : "0");
}

int proc_args(zemloInterp *interp, int, char **argv) {
    pd *desc = proc_data(interp, argv[2]);
    if (!desc) return 1;
    std::string text;
    // Only names are listed, not defaults. The test on params guards against a count without an
    // array.
    for (int i = 0; i < desc->param_count && desc->params; i++) {
        if (i) text += ' ';
        text += element(desc->params[i].name);
    }
    return set_text(interp, text);
}

int proc_body(zemloInterp *interp, int, char **argv) {
    // On NULL the message has already been reported by proc_data.
    pd *desc = proc_data(interp, argv[2]);
    if (!desc) return 1;
    return set_text(interp, desc->body ? desc->body : "");
}

int argument_count(zemloInterp *interp, int, char **argv) {
    zemloVar *v = zemloGetVar(interp, argv[2], -1);
    // The second lookup runs only when the first finds nothing, so the first one wins if both
    // could succeed.
    if (!v) v = zemloGetVar(interp, argv[2], 0);
    if (!v || v->type != ZEMLO_VT_ARRAY) {
        zemloReportError(interp, "%s: '%s' is not an array at level %i in %s\r\n", argv[0], argv[2],
                         dates::level(interp), zemloProcName(interp));
        return 1;
    }
    // The variable can be marked as an array and still have no table; that gets a message of its
    // own.
    if (!v->table) {
        zemloReportError(interp, "%s: Array '%s' does not exist at level %i in %s\r\n", argv[0], argv[2],
                         dates::level(interp), zemloProcName(interp));
        return 1;
    }
    long count = 0;
    // Visits the chain of each bucket. Entries without a value or with one starting with '/' are
    // not counted: "a", "/b" and NULL give 1. Without a bucket array the count is 0.
    for (int b = 0; b < v->table->size; b++)
        for (hash_node *n = v->table->table ? v->table->table[b] : nullptr; n; n = n->next)
            if (n->value && n->value[0] != '/') count++;
    return set_text(interp, std::to_string(count));
}

int exists(zemloInterp *interp, int argc, char **argv) {
    // is_set answers it, with "exists" standing as the command name. The
    // table of built-in handlers is linked once, before any script runs.
    static zemloCmdFunc is_set = nullptr;
    if (!is_set) is_set = zemloBuiltinHandler("is_set");
    // Dropping the first word turns "info exists -nocase x" into "exists -nocase x". Without a
    // handler the code is 1, and the lookup is tried again next time.
    return is_set ? is_set(interp, argc - 1, argv + 1, nullptr) : 1;
}

int command_list(zemloInterp *interp, const char *pattern, bool procs_only) {
    std::string text;
    // Names come in the order of the command table, unsorted, and are joined without braces,
    // unlike those of variable_list.
    for (int i = 0; i < interp->count; i++) {
        const zemloCmd &c = interp->commands[i];
        if (procs_only && !c.is_proc) continue;
        // The last argument makes the match ignore case, as with -nocase in variable_list.
        if (pattern && !wildcard_match(c.name, pattern, 1)) continue;
        if (!text.empty()) text += ' ';
        text += c.name;
    }
    return set_text(interp, text);
}

}  // namespace info
