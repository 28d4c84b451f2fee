// Dispatch of one assembled command: lookup, tracing, the call-trace stack,
// the single-step prompt, the handler call and what its code means to eval.
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "engine/core/debug_state.h"
#include "engine/core/errors.h"
#include "engine/core/handler_run.h"
#include "engine/core/options.h"
#include "engine/core/value_limits.h"
#include "engine/eval/eval.h"
#include "engine/eval/eval_dispatch_hot.h"
#include "engine/eval/eval_internal.h"
#include "engine/eval/setvar.h"
#include "engine/eval/shown_words.h"
#include "engine/vars/dict_kept_text.h"
#include "engine/vars/dictionaries.h"
#include "engine/vars/kept_forms.h"
#include "engine/vars/variables.h"
#include "incw/console.h"
#include "incw/hash_table.h"
#include "incw/numsyntax.h"
#include "incw/stack.h"

namespace evalx {

namespace {

int cur_level(zemloInterp *interp) { return interp->callframe ? interp->callframe->level : 0; }

void trace_print(const char *fmt, int attr, int32_t counter, int level, const char *a,
                 const char *b) {
    fflush(stdout);
    set_text_attr(attr);
    printf(fmt, counter, level, a, b);
    fflush(stdout);
    reset_text_attr();
    clear_to_eol(0);
    printf("\r\n");
    fflush(stdout);
}

bool is_traced(zemloInterp *interp, const char *name) {
    if (!interp->trace_on) return false;
    for (int i = 0; i < interp->trace_count; i++) {
        const char *t = interp->trace_names[i];
        if (t && (strcmp(t, "*") == 0 || strcmp(t, name) == 0)) return true;
    }
    return false;
}

}  // namespace

// The return line is decided after the handler, on the trace list as the
// handler left it: `trace add *` shows its own return, `trace remove *` none.
void trace_return(zemloInterp *interp, const char *name, int32_t counter_before) {
    if (zemlo_trace_to_log || !is_traced(interp, name)) return;
    zemloResultReady(interp);
    const char *r = interp->result && *interp->result ? interp->result : "{}";
    trace_print("Retn %d (%d)> '%s' -> '%s'", 13, counter_before, interp->level, name, r);
}

namespace {

void push_summary(int argc, char **argv) {
    std::string line(argv[0], strnlen(argv[0], 80));
    line += ' ';
    for (int i = 1; i < argc; i++) {
        const char *w = zemloShownWord(argc, argv, i);
        if (i > 1) line += ' ';
        line += '{';
        line.append(w, strnlen(w, 80));
        if (strlen(w) > 79) line += "...";
        line += '}';
    }
    zemloCallTrace().pushstr(line.c_str());
}

void pop_summary() {
    char *s = zemloCallTrace().popstr();
    free(s);
}


zemloCmd *find_command(zemloInterp *interp, const char *name, CommandMemo *memo) {
    zemloCmd *cmd = remembered(interp, memo, name);
    if (cmd) return cmd;
    cmd = zemloGetCommand(interp, name);
    if (memo && cmd) {
        memo->interp = interp;
        memo->epoch = zemlo_command_epoch;
        memo->cmd = cmd;
        memo->plain_fixed = memo->fixed_name && name[0] != ':' && !starts_number_word(name);
        memo->writes_words = zemloWordsWrittenBy(cmd->handler);
        memo->keeps_kind = memo->plain_fixed && is_set_word(name);
    }
    return cmd;
}


// A command not in the table: autoexec, a script's `unknown`, or the report.
Step run_unknown(zemloInterp *interp, int argc, char **argv) {
    zemloCmd *exec = opt_autoexec ? zemloGetCommand(interp, "exec") : nullptr;
    if (exec) {
        count_command(interp);
        const ZemloWordsSeen seen(exec->handler, argc, argv);
        int code = zemloCallGuarded(interp, exec->handler, argc, argv, exec->privdata);
        seen.check();
        return code == 0 ? go_on() : stop_with(code);
    }
    zemloCmd *unknown = zemloGetCommand(interp, "unknown");
    if (unknown) {
        std::vector<char *> with(static_cast<size_t>(argc) + 2);
        char w0[] = "unknown";
        with[0] = w0;
        for (int i = 0; i < argc; i++) with[static_cast<size_t>(i) + 1] = argv[i];
        count_command(interp);
        FrameWords shown(interp->callframe, argc + 1, with.data());
        const ZemloWordsSeen seen(unknown->handler, argc + 1, with.data());
        int code = call_handler(interp, unknown->handler, argc + 1, with.data(), unknown->privdata);
        seen.check();
        return code == 0 ? go_on() : stop_with(code);
    }
    zemloReportError(interp,
                     "eval: Command, proc or sub '%.50s' was not found at level %i in %s (autoexec is OFF)\r\n",
                     argv[0], cur_level(interp), zemloProcName(interp));
    return stop_with(1);
}

}  // namespace

namespace {

// Which running word w is the start of; -1 when none.
int running_word(const Words &words, const char *w, int hint) { return words.index_of(w, hint); }

// The source of the running word argv[i] while its variable still has the
// text serial it had then (no record was freed since, no raw write ran);
// NULL otherwise.
const WordSource *running_source(const zemloInterp *interp, char **argv, int i) {
    const Words *words = running_words(interp);
    if (!argv || i < 0 || !words) return nullptr;
    const int k = running_word(*words, argv[i], i);
    if (k < 0) return nullptr;
    const WordSource &s = words->src[static_cast<size_t>(k)];
    if (!s.var || s.records != zemlo_var_list_serial || s.epoch != zemlo_raw_epoch || s.var->text_serial != s.serial)
        return nullptr;
    return &s;
}

}  // namespace

zemloCmd *lookup_command(zemloInterp *interp, const char *name, CommandMemo *memo) {
    return find_command(interp, name, memo);
}

}  // namespace evalx

zemloVar *zemloWordVar(zemloInterp *interp, char **argv, int i) {
    const evalx::WordSource *s = evalx::running_source(interp, argv, i);
    zemloVar *v = s && !s->table_serial ? s->var : nullptr;
    if (!v || !v->val) return nullptr;
    if (zemlo_kept_verifying && strcmp(v->val, argv[i]) != 0) {
        fprintf(stderr, "word %d is not the value of variable '%s' it is said to come from\n", i,
                v->name ? v->name : "");
        fflush(stderr);
        abort();
    }
    return v;
}

zemloValue *zemloWordValue(zemloInterp *interp, char **argv, int i) { return evalx::word_value(interp, argv, i); }

// The longest dictionary word a checking build compares with its table's text.
static const size_t kVerifyDictText = 16384;

zemloCmdFunc zemlo_table_words_handler = nullptr;

void zemloWordMade(zemloInterp *interp, char **argv, int i) {
    evalx::Words *w = const_cast<evalx::Words *>(evalx::running_words(interp));
    if (w && w->deferred >= 0 && w->deferred == i && w->ptrs.data() == argv) w->make_deferred(interp);
}

namespace evalx {

bool deferred_word_taken(zemloInterp *interp, const Words &words, const CommandMemo *memo) {
    if (interp->trace_on || opt_stacktrace || zemlo_single_step || !memo->plain_fixed || words.count < 4) return false;
    const zemloCmd *cmd = remembered_fixed(interp, memo);
    if (!cmd || !cmd->handler || cmd->handler != zemlo_table_words_handler || zemloWordsWrittenBy(cmd->handler))
        return false;
    // Nothing ran since the word was made: its table is as it was.
    const WordSource &s = words.src[static_cast<size_t>(words.deferred)];
    if (zemlo_kept_verifying && (s.var->type != ZEMLO_VT_DICTIONARY || !s.var->table ||
                                 s.var->table->change_serial() != s.table_serial)) {
        fprintf(stderr, "dictionary '%s' changed before the command given its word ran\n",
                s.var->name ? s.var->name : "");
        fflush(stderr);
        abort();
    }
    return true;
}

}  // namespace evalx

zemloVar *zemloWordDict(zemloInterp *interp, char **argv, int i) {
    const evalx::WordSource *s = evalx::running_source(interp, argv, i);
    zemloVar *v = s && s->table_serial ? s->var : nullptr;
    if (!v || v->type != ZEMLO_VT_DICTIONARY || !v->table || v->table->change_serial() != s->table_serial ||
        !zemloDictTableReadsBack(v))
        return nullptr;
    const evalx::Words *w = evalx::running_words(interp);
    const bool made = !w || w->deferred != i || w->ptrs.data() != argv;
    // Checking builds: the word is the text the table makes (a long one is left alone).
    if (zemlo_kept_verifying && made && strnlen(argv[i], kVerifyDictText + 1) <= kVerifyDictText &&
        dicttext::table_text(*v->table) != argv[i]) {
        fprintf(stderr, "word %d is not the text of dictionary '%s' it is said to come from\n", i,
                v->name ? v->name : "");
        fflush(stderr);
        abort();
    }
    return v;
}

namespace evalx {

Step dispatch_plain(zemloInterp *interp, Words &words, int &final_code, CommandMemo *memo) {
    return dispatch_plain_inline(interp, words, final_code, memo);
}

int run_plain_command(zemloInterp *interp, zemloCmd *cmd, int argc, char **argv) {
    int final_code = 0;
    // Its words are no eval's (none stands in the words of this level): none has a source.
    Step r = run_counted(interp, cmd, argc, argv, final_code);
    return r.stop ? r.code : final_code;
}

Step dispatch(zemloInterp *interp, Words &words, int &final_code, CommandMemo *memo) {
    if (words.count == 0) return go_on();
    char **argv = words.argv();
    int argc = words.count;
    // A "::" command runs in the root frame; the frame comes back however
    // the command ends.
    struct Restore {
        zemloInterp *interp;
        zemloCallFrame *saved = nullptr;
        void operator()() {
            if (saved) interp->callframe = saved;
            saved = nullptr;
        }
        ~Restore() { (*this)(); }
    } restore{interp};
    if (argv[0][0] == ':' && argv[0][1] == ':') {
        restore.saved = interp->callframe;
        interp->callframe = zemloGetCallFrame(interp, 0);
    }
    if (starts_number_word(argv[0])) {
        zemloSetResult(interp, argv[0], 0);
        restore();
        return go_on();
    }
    zemloCmd *cmd = find_command(interp, argv[0], memo);
    if (!cmd) {
        if (words.shared) words.own_shared();  // for autoexec or `unknown`
        Step r = run_unknown(interp, argc, argv);
        restore();
        return r;
    }
    bool traced = is_traced(interp, argv[0]);
    int32_t counter_before = interp->cmd_counter;
    if (traced) {
        std::vector<char *> shown(argv, argv + argc);
        for (int i = 1; i < argc; i++) shown[static_cast<size_t>(i)] = zemloShownWord(argc, argv, i);
        zemloMergeArgs(&interp->trace_line, argc, shown.data());
        const char *line = interp->trace_line ? interp->trace_line : "{}";
        if (!zemlo_trace_to_log) {
            trace_print("Exec %d (%d)> '%s'%s", 11, counter_before, interp->level, line, "");
        } else if (zemlo_trace_log_writer && *line && zemlo_trace_log_name[0]) {
            char *item = interp->trace_line;
            zemlo_trace_log_writer(zemlo_trace_log_name, &item, 1);
        }
        free(interp->trace_line);
        interp->trace_line = nullptr;
    }
    count_command(interp);
    FrameWords shown(interp->callframe, argc, argv);
    // The summary line leaves the call trace however the command ends.
    struct TraceEntry {
        bool pushed = false;
        void pop() {
            if (pushed) pop_summary();
            pushed = false;
        }
        ~TraceEntry() { pop(); }
    } entry;
    if (opt_stacktrace) {
        push_summary(argc, argv);
        entry.pushed = true;
    }
    if (zemlo_single_step && zemloSingleStepPrompt(interp, argv[0]) != 0) return stop_with(6);
    if (!is_set_word(argv[0])) interp->last_result_type = 0;
    // The handler may change the table, which moves its entries: what eval
    // needs of the entry afterwards is read now.
    const bool is_proc = cmd->is_proc != 0;
    words_for(words, cmd->handler);
    const ZemloWordsSeen seen(cmd->handler, argc, argv);
    int code = call_handler(interp, cmd->handler, argc, argv, cmd->privdata);
    seen.check();
    restore();
    entry.pop();
    trace_return(interp, argv[0], counter_before);
    return handler_outcome(interp, code, is_proc, final_code);
}

}  // namespace evalx
