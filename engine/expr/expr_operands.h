// Operands of the infix expression engine and the run of one operator
// command on them, shared by the scanner and the compiled form's runner.
// Not for command handlers.
#pragma once

#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/debug_state.h"
#include "engine/core/options.h"
#include "engine/eval/eval_internal.h"
#include "engine/expr/mathfuncs.h"

namespace exprop {

// Most operands one scanner holds.
const int kOperandCapacity = 1000;

struct Operand {
    std::string text;
    bool value = false;   // a result: passed on literally, never read as script

    Operand() = default;
    Operand(std::string t, bool v) : text(std::move(t)), value(v) {}
};

// A variable reference written in the expression, such as $x or ${a b}.
inline bool is_reference(const Operand &o) { return !o.value && !o.text.empty() && o.text[0] == '$'; }

// The value of a reference written in the expression (eval substitutes it
// as one word, so its text is never read as script).
bool substitute_reference(zemloInterp *interp, const std::string &ref, std::string *out);

// Scripts run from inside an expression start with ordinary operands.
struct LiteralOff {
    int saved = zemloSetMathArgumentsLiteral(0);
    ~LiteralOff() { zemloSetMathArgumentsLiteral(saved); }
};

// An operand as an operator receives it: its text and whether it is a value.
struct OperandView {
    const std::string *text = nullptr;
    bool value = false;
    int8_t kind = -1;                  // a literal's kind (literal_kind), -1 unknown
    const std::string *name = nullptr; // for kind 1, the variable's name

    OperandView() = default;
    OperandView(const std::string *text, bool value, int8_t kind = -1, const std::string *name = nullptr)
        : text(text), value(value), kind(kind), name(name) {}
};

// How a literal operand goes to its operator command: 0 as it stands, 1 as
// the plain variable it names, 2 only through eval of the command's text.
int8_t literal_kind(const std::string &t);

// The handlers of the operators the engine knows (arithmetic, relational,
// `!`/`~`, the string comparisons): run without eval's dispatch where
// nothing traces.
bool is_operator_handler(zemloCmdFunc handler);
// Those and the compound assignments: every success of theirs answers with
// a value, so the scan's course never depends on what they answer.
bool answers_with_value(zemloCmdFunc handler);

// Whether an operator may be run without eval's dispatch: nothing traces,
// steps, keeps a call trace or asks for debugging messages.
inline bool operators_untraced(const zemloInterp *interp) {
    return !interp->trace_on && !opt_stacktrace && !zemlo_single_step && !zemlo_debug;
}

// The n words (at most 3) of an operator run at a nesting depth without
// eval: copies in a buffer of that depth, kept until the next operator
// there, as eval keeps a command's words (the frame notes them).
char **operator_words(int32_t depth, const char *const *texts, const size_t *lens, int n);

// Runs "op a ?b?" as eval of that command would. Returns 0 with the result
// in the interpreter, or the code (1, 5 or 6) that aborts the expression.
int run_operator(zemloInterp *interp, const char *op, const OperandView *args, int n, evalx::CommandMemo *memo);

// The end of a scan with no operator pending: the top operand, when it names
// a variable that holds a value, stands for that value.
void finish_lookup(zemloInterp *interp, std::vector<Operand> &stack, Operand top);

std::string join_texts(const std::vector<Operand> &stack);

}  // namespace exprop
