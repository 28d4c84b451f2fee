// The path most commands take through dispatch, in line: the prepared runner
// puts it into its own loop, and dispatch_plain is it out of line.
#pragma once

#include <stdint.h>
#include <string.h>

#include "engine/core/builtin_table.h"
#include "engine/core/debug_state.h"
#include "engine/core/handler_run.h"
#include "engine/core/interp.h"
#include "engine/core/options.h"
#include "engine/eval/eval_internal.h"
#include "engine/eval/word_check.h"
#include "incw/numsyntax.h"

#define ZEMLO_HOT_INLINE inline __attribute__((always_inline))

namespace evalx {

// The trace's return line for a command that ran while tracing was on.
void trace_return(zemloInterp *interp, const char *name, int32_t counter_before);

// Calls a handler with the handler depth raised for exactly its run.
ZEMLO_HOT_INLINE int call_handler(zemloInterp *interp, zemloCmdFunc handler, int argc, char **argv, void *privdata) {
    struct Depth {
        Depth() { zemlo_handler_depth++; }
        ~Depth() { zemlo_handler_depth--; }
    } depth;
    return zemloCallGuardedAt(interp, handler, argc, argv, privdata, g_eval_depth);
}

ZEMLO_HOT_INLINE bool starts_number_word(const char *w) {
    const char c = w[0];
    return ((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-') && is_decimal(w);
}

// Whether a command word as written is "set", which leaves the last result's
// kind as it was.
ZEMLO_HOT_INLINE bool is_set_word(const char *w) { return w[0] == 's' && w[1] == 'e' && w[2] == 't' && w[3] == '\0'; }

// The entry a memo still names: the table is as it was when the memo was
// made, and the entry is still the one of that name.
ZEMLO_HOT_INLINE zemloCmd *remembered(zemloInterp *interp, const CommandMemo *memo, const char *name) {
    // Every change to a table (an entry added, removed or renamed, the table
    // moved or freed, an interpreter made) changes the epoch, so an entry
    // found at this epoch is still in place; one is kept only when found.
    if (!memo || memo->epoch != zemlo_command_epoch || memo->interp != interp) return nullptr;
    zemloCmd *c = memo->cmd;
    if (memo->fixed_name) return c;
    if (name[0] == ':' && name[1] == ':') name += 2;
    return strcmp(c->name, name) == 0 ? c : nullptr;
}

// remembered for a memo of a plain fixed name.
ZEMLO_HOT_INLINE zemloCmd *remembered_fixed(zemloInterp *interp, const CommandMemo *memo) {
    return memo->epoch == zemlo_command_epoch && memo->interp == interp ? memo->cmd : nullptr;
}

ZEMLO_HOT_INLINE void count_command(zemloInterp *interp) {
    interp->cmd_counter = static_cast<int32_t>(static_cast<uint32_t>(interp->cmd_counter) + 1u);
}

// The account of a command whose work the caller does itself, as its
// handler would do it: counted, the last result's tag reset as for any name
// but "set". The caller notes its words in the frame before anything could
// read them.
ZEMLO_HOT_INLINE void count_plain_command(zemloInterp *interp, const char *name) {
    count_command(interp);
    if (!is_set_word(name)) interp->last_result_type = 0;
}

// The words a frame shows for the command running in it (`info level`), for
// as long as that command runs: then the frame shows the words of the command
// around it again, which are still alive, and never words already freed.
struct FrameWords {
    zemloCallFrame *frame;
    int argc;
    char **argv;
    FrameWords(zemloCallFrame *f, int n, char **words) : frame(f), argc(f->argc), argv(f->argv) {
        f->argc = n;
        f->argv = words;
    }
    ~FrameWords() {
        frame->argc = argc;
        frame->argv = argv;
    }
    FrameWords(const FrameWords &) = delete;
    FrameWords &operator=(const FrameWords &) = delete;
};

// What a handler's code means to the script running it: a return from a
// proc ends only that proc's body; any code but 0 ends the script.
ZEMLO_HOT_INLINE Step handler_outcome(zemloInterp *interp, int code, bool is_proc, int &final_code) {
    if (code == 0) return go_on();
    if (code == 2) {
        if (is_proc) {
            final_code = interp->callframe && interp->callframe->parent ? 2 : 0;
            return go_on();
        }
        return stop_with(zemlo_handler_depth == 0 ? 0 : 2);
    }
    return stop_with(code);
}

// The handler's direct entry when direct names a site that may take one:
// while handlers are checked (engine/core/handler_run.h) they are called as found.
ZEMLO_HOT_INLINE void take_direct(DirectSite *direct, zemloCmdFunc &handler, void *&privdata) {
    if (!direct) return;
    if (__builtin_expect(direct->handler != handler, 0)) {
        direct->handler = handler;
        direct->entry = zemloDirectEntry(handler);
    }
    if (!direct->entry || zemlo_handler_checks) return;
    handler = direct->entry;
    privdata = &direct->target;
}

// The words as handler takes them: copies of the shared ones when it may
// write its words.
ZEMLO_HOT_INLINE void words_for(Words &words, zemloCmdFunc handler) {
    if (words.shared && zemloWordsWrittenBy(handler)) words.own_shared();
}

// words_for the command memo holds, as the memo settled it.
ZEMLO_HOT_INLINE void words_for(Words &words, const CommandMemo &memo) {
    if (words.shared && memo.writes_words) words.own_shared();
}

// Whether a command named argv[0], found through memo, leaves the last
// result's kind: settled in the memo for a plain fixed name.
ZEMLO_HOT_INLINE bool keeps_kind(const CommandMemo &memo, char **argv) {
    return memo.plain_fixed ? memo.keeps_kind : is_set_word(argv[0]);
}

// The handler of a command found and checked, with the account dispatch
// keeps: handler and its privdata, or the direct entry direct names.
// keeps_kind: the command is `set` (is_set_word of its name, or the memo's).
ZEMLO_HOT_INLINE Step run_counted_as(zemloInterp *interp, zemloCmd *cmd, zemloCmdFunc handler, void *privdata, int argc,
                                     char **argv, int &final_code, DirectSite *direct, bool keeps_kind) {
    const int32_t counter_before = interp->cmd_counter;
    count_command(interp);
    FrameWords shown(interp->callframe, argc, argv);
    if (!keeps_kind) interp->last_result_type = 0;
    const bool is_proc = cmd->is_proc != 0;
    take_direct(direct, handler, privdata);
    const ZemloWordsSeen seen(cmd->handler, argc, argv);
    int code = call_handler(interp, handler, argc, argv, privdata);
    seen.check();
    if (interp->trace_on) trace_return(interp, argv[0], counter_before);
    return handler_outcome(interp, code, is_proc, final_code);
}

ZEMLO_HOT_INLINE Step run_counted(zemloInterp *interp, zemloCmd *cmd, int argc, char **argv, int &final_code,
                                  DirectSite *direct = nullptr) {
    return run_counted_as(interp, cmd, cmd->handler, cmd->privdata, argc, argv, final_code, direct,
                          is_set_word(argv[0]));
}

// run_counted for the command memo holds, found through it: its words as
// its handler takes them, and what the memo settled.
ZEMLO_HOT_INLINE Step run_remembered(zemloInterp *interp, const CommandMemo &memo, zemloCmd *cmd, Words &words,
                                     int &final_code, DirectSite *direct) {
    words_for(words, memo);
    char **argv = words.argv();
    return run_counted_as(interp, cmd, cmd->handler, cmd->privdata, words.count, argv, final_code, direct,
                          keeps_kind(memo, argv));
}

// dispatch_plain_inline for a command whose words are all written out in its
// script, handed over as argv where the script keeps them instead of in the
// words of this level: only a direct entry is called so, as it writes no byte
// of its words and keeps no pointer to one (engine/core/builtin_table.h), and only
// on dispatch's common path. false, having done nothing, on any other.
ZEMLO_HOT_INLINE bool dispatch_written(zemloInterp *interp, int argc, char **argv, int &final_code, CommandMemo *memo,
                                       DirectSite *direct, Step &out) {
    if (interp->trace_on || opt_stacktrace || zemlo_single_step || !memo->plain_fixed || zemlo_handler_checks)
        return false;
    zemloCmd *cmd = remembered_fixed(interp, memo);
    if (!cmd) return false;
    if (__builtin_expect(direct->handler != cmd->handler, 0)) {
        direct->handler = cmd->handler;
        direct->entry = zemloDirectEntry(cmd->handler);
    }
    if (!direct->entry) return false;
    out = run_counted_as(interp, cmd, direct->entry, &direct->target, argc, argv, final_code, nullptr, memo->keeps_kind);
    return true;
}

// direct: the command's site, when its second word is written out.
ZEMLO_HOT_INLINE Step dispatch_plain_inline(zemloInterp *interp, Words &words, int &final_code, CommandMemo *memo,
                                            DirectSite *direct = nullptr) {
    if (words.count == 0) return go_on();
    // What dispatch would do besides running the handler is only counting
    // and noting the words when nothing traces, steps or keeps a call trace,
    // the word is no number and no root-frame call, and its command is the
    // one remembered.
    zemloCmd *cmd = nullptr;
    if (!interp->trace_on && !opt_stacktrace && !zemlo_single_step) {
        if (memo && memo->plain_fixed) {
            cmd = remembered_fixed(interp, memo);
        } else {
            const char *name = words.ptrs[0];
            if (name[0] != ':' && !starts_number_word(name)) cmd = remembered(interp, memo, name);
        }
    }
    if (!cmd) return dispatch(interp, words, final_code, memo);
    return run_remembered(interp, *memo, cmd, words, final_code, direct);
}

}  // namespace evalx
