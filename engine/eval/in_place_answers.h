// Commands a prepared script of one command answers in place instead of
// dispatching them: a relational operator on two integers (`< $i $n`,
// `== $reg($x) 0`), a text comparison of two words (`eq $op jmp`,
// `ne $kind($k) none`),
// `info exists` of a name made of written text and one variable
// (`info exists seen($w)`),
// `incr` of a plain local record holding an integer, `set` of a plain local
// record to a short written text. Nothing runs inside any of them (no code, no
// report, no allocation), so what a script can see of one is its count, the
// last result's tag, the variable written and the result: each is done as
// dispatch and the handler do it. An answer falls back, having done nothing,
// whenever anything else could happen: tracing, the call trace, single steps,
// handler checks, a failure flag up, a result left waiting, the command
// table changed (the memo), another handler, an operand that is no plain
// integer, a record that is no plain value of its own, a text that would
// need a new block.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "engine/eval/eval_dispatch_hot.h"
#include "engine/numbers/ops_numbers.h"
#include "engine/vars/variables.h"
#include "incw/heapstr.h"

namespace inplace {

// kElementRelation and kElementTextRelation: kRelation and kTextRelation
// with an operand that is an element (Operand::array), apart so that the
// plain ones read no more than they need.
enum Kind : uint8_t { kNone, kRelation, kIncr, kSet, kTextRelation, kExists, kElementRelation, kElementTextRelation };

// The plain text comparisons, as their command names them.
enum TextRelation : uint8_t { kTextEq, kTextNe, kTextLt, kTextLe, kTextGt, kTextGe };

// A word of the command: a variable of the running frame named straight out
// (name, with the memo its script keeps for that name), or written out. An
// element `$name($v)` (array set) is read as its reference is: name is the
// array's, memo that of the subscript's variable, sub its written subscript.
// A word of written text and one variable (kExists's) has text before the
// variable and tail after it.
struct Operand {
    const char *name = nullptr;  // NULL: written out
    zemloVarMemo *memo = nullptr;
    union {
        int64_t whole = 0;  // a written relational operand: the integer it reads as
        const char *text;   // a written text comparison operand
    };
    zemloVarMemo *array = nullptr;
    const char *sub = nullptr;
    uint32_t sub_len = 0;
    const char *tail = nullptr;
    uint32_t tail_len = 0;
};

// What a script's one command may be answered with, found when the script is
// prepared; its handler is checked on every run.
struct Answer {
    Kind kind = kNone;
    OpsRelation relation = kRelNone;
    TextRelation text_relation = kTextEq;
    evalx::CommandMemo *command = nullptr;  // the memo of the command's name
    // kRelation: the operands. kIncr, kSet: left is the variable (by its
    // direct site's memo); incr adds step, set writes text.
    Operand left, right;
    int64_t step = 0;
    union {
        const char *text = nullptr;  // kSet's
        zemloCmdFunc handler;        // kTextRelation's, kExists's: the one the command table lists for the name
    };
    zemloCmdFunc asks = nullptr;     // kExists: the handler `info exists` asks
    int text_len = 0;
    bool text_whole = false;  // text is a plain integer (whole)
    int64_t whole = 0;
};

// One word of a command as its script holds it, for plan: its text when
// written out, else the name and memo of the variable it refers to; an
// element reference and a word of text and a variable as Operand holds them.
struct PlanWord {
    const char *text = nullptr;
    const char *name = nullptr;
    zemloVarMemo *memo = nullptr;
    zemloVarMemo *array = nullptr;
    const char *sub = nullptr;
    uint32_t sub_len = 0;
    const char *tail = nullptr;
    uint32_t tail_len = 0;
};
// The answer a script whose one command has these words may give, command
// being the memo of its name and target the memo its direct site keeps for
// a written second word (NULL when none).
Answer plan(const PlanWord *words, int count, evalx::CommandMemo *command, zemloVarMemo *target);

// Whether nothing is on that would see or change a command's run besides
// its work.
inline bool may_answer(const zemloInterp *interp) {
    return !zemlo_kept_verifying && !interp->trace_on && !opt_stacktrace && !zemlo_single_step &&
           !zemlo_handler_checks && !heapstr_alloc_failed && interp->callframe;
}

// Each kind's answer, once answer has made its checks and found cmd: out of
// line, so that answer itself saves no registers before it passes on.
bool answer_relation(zemloInterp *interp, const zemloCmd *cmd, const Answer &a);
bool answer_element_relation(zemloInterp *interp, const zemloCmd *cmd, const Answer &a);
bool answer_incr(zemloInterp *interp, const zemloCmd *cmd, const Answer &a);
bool answer_set(zemloInterp *interp, const zemloCmd *cmd, const Answer &a);
bool answer_text_relation(zemloInterp *interp, const zemloCmd *cmd, const Answer &a);
bool answer_element_text_relation(zemloInterp *interp, const zemloCmd *cmd, const Answer &a);
bool answer_exists(zemloInterp *interp, const zemloCmd *cmd, const Answer &a);
// The kinds on elements and kExists: apart, so that the switch on the
// common ones stays as short as it was.
bool answer_rest(zemloInterp *interp, const zemloCmd *cmd, const Answer &a);

// A name a lookup through a memo finds as it is written: no element, no
// level prefix, no struct field.
bool plain_name(const char *name);

// `set NAME TEXT` answered in place, TEXT being the result a bracketed
// command has just left (not one left waiting): command is the memo of the
// set's name, target that of NAME, a plain name. true once answered (its
// code is 0); false, having done nothing, when it must be dispatched.
bool answer_set_result(zemloInterp *interp, const evalx::CommandMemo *command, const char *name,
                       zemloVarMemo *target, const char *text);

// `return TEXT` answered likewise, TEXT being the bracketed command's result:
// true once answered (its code is 2, which the caller gives as dispatch does).
bool answer_return_result(zemloInterp *interp, const evalx::CommandMemo *command, const char *text);

// Answers the command of a in place: true once answered (its code is 0);
// false, having done nothing, when it must be dispatched.
inline bool answer(zemloInterp *interp, const Answer &a) {
    if (!may_answer(interp) || !a.command->plain_fixed) return false;
    const zemloCmd *cmd = evalx::remembered_fixed(interp, a.command);
    if (!cmd) return false;
    switch (a.kind) {
    case kRelation: return answer_relation(interp, cmd, a);
    case kIncr: return answer_incr(interp, cmd, a);
    case kSet: return answer_set(interp, cmd, a);
    case kTextRelation: return answer_text_relation(interp, cmd, a);
    default: return answer_rest(interp, cmd, a);
    }
}

}  // namespace inplace
