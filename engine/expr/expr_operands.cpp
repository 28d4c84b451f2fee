#include "engine/expr/expr_operands.h"

#include <stdlib.h>
#include <string.h>

#include <new>
#include <stdexcept>

#include "engine/core/debug_state.h"
#include "engine/core/options.h"
#include "engine/core/value_limits.h"
#include "engine/eval/eval.h"
#include "engine/expr/expr_values.h"
#include "engine/expr/ops_unary.h"
#include "engine/numbers/ops_arith.h"
#include "engine/vars/variables.h"

namespace exprop {

bool substitute_reference(zemloInterp *interp, const std::string &ref, std::string *out) {
    int rc = zemloEval(interp, ref.c_str(), 1);
    *out = zemloResultText(interp);
    return rc == 0;
}

bool is_operator_handler(zemloCmdFunc handler) {
    return handler == zemloCommandMath || handler == zemloCommandRelational || handler == zemloCommandNot ||
           handler == zemloCommandStrCompare;
}

bool answers_with_value(zemloCmdFunc handler) {
    return is_operator_handler(handler) || handler == zemloCommandCombiMath;
}

int8_t literal_kind(const std::string &t) {
    if (evalx::is_plain_word(t.data(), t.size(), false)) return 0;
    return evalx::is_plain_reference(t.data(), t.size()) ? 1 : 2;
}

namespace {

// The words of the operators run at one nesting depth: copies, as eval
// makes them, that stay until the next operator there (the frame notes them).
struct DepthWords {
    char *buf = nullptr;
    size_t room = 0;
    char *argv[4] = {nullptr, nullptr, nullptr, nullptr};
};

}  // namespace

char **operator_words(int32_t depth, const char *const *texts, const size_t *lens, int n) {
    // Each depth's buffer stays where it is: a frame may hold its words.
    static std::vector<DepthWords *> *pool = new std::vector<DepthWords *>();
    while (pool->size() <= static_cast<size_t>(depth)) pool->push_back(new DepthWords());
    DepthWords &w = *(*pool)[static_cast<size_t>(depth)];
    size_t total = 0;
    for (int i = 0; i < n; i++) {
        // A word longer than a value could hold is refused whole, as eval refuses it.
        if (lens[i] > ZEMLO_VALUE_MAX) throw std::length_error("word too long");
        total += lens[i] + 1;
    }
    if (total > w.room) {
        char *grown = static_cast<char *>(realloc(w.buf, total));
        if (!grown) throw std::bad_alloc();
        w.buf = grown;
        w.room = total;
    }
    char *p = w.buf;
    for (int i = 0; i < n; i++) {
        w.argv[i] = p;
        memcpy(p, texts[i], lens[i]);
        p += lens[i];
        *p++ = '\0';
    }
    w.argv[n] = nullptr;
    return w.argv;
}

namespace {

// The operator commands, remembered once looked up.
evalx::CommandMemo &operator_memo(const char *op) {
    static evalx::CommandMemo memos[64];
    unsigned h = (unsigned char)op[0] * 31u + (op[0] ? (unsigned char)op[1] : 0u);
    return memos[h & 63];
}

// eval_resolved_words for an operator whose command is a planned one, run
// without eval's dispatch: the same nesting check and account of copies,
// the same empty result before it, its words copies.
int run_planned(zemloInterp *interp, zemloCmd *cmd, const char *const *parts, const size_t *lens,
                zemloVar *const *vars, int n) {
    // The copies are counted as those of the joined text, "$name" for a value.
    size_t joined = static_cast<size_t>(n - 1);
    for (int i = 0; i < n; i++) joined += lens[i];
    const size_t copied = evalx::g_eval_depth == 0 ? 0 : joined;
    if (evalx::check_depth(interp, copied)) return 1;
    evalx::DepthGuard guard(nullptr, 0, copied);
    try {
        zemloSetResult(interp, "", 0);
        const char *texts[3];
        size_t sizes[3];
        for (int i = 0; i < n; i++) {
            texts[i] = vars[i] ? (vars[i]->val ? vars[i]->val : "") : parts[i];
            sizes[i] = vars[i] ? strlen(texts[i]) : lens[i];
        }
        return evalx::run_plain_command(interp, cmd, n, operator_words(evalx::g_eval_depth, texts, sizes, n));
    } catch (...) {
        return evalx::eval_fault(interp);
    }
}

// The operator run on words that need no script: operands that go as they
// stand or as plain variables' values, exactly as eval_simple_words would
// take them, with its code in *code. Returns false, having done nothing, when
// an operand needs more.
bool run_operator_directly(zemloInterp *interp, const char *op, const OperandView *args, int n,
                           evalx::CommandMemo *memo, int *code) {
    const char *parts[3];
    size_t lens[3];
    zemloVar *vars[3] = {nullptr, nullptr, nullptr};
    parts[0] = op;
    lens[0] = strlen(op);
    if (n > 2 || !evalx::is_plain_word(op, lens[0], true)) return false;
    std::string scratch_name;
    for (int k = 0; k < n; k++) {
        const OperandView &a = args[k];
        parts[k + 1] = a.text->data();
        lens[k + 1] = a.text->size();
        if (a.value) {
            if (!exprv::ScratchWords::is_inert(*a.text)) return false;
            continue;
        }
        const int8_t kind = a.kind >= 0 ? a.kind : literal_kind(*a.text);
        if (kind == 0) continue;
        if (kind != 1) return false;
        const char *name = a.name ? a.name->c_str() : nullptr;
        if (!name) {
            scratch_name.assign(a.text->data() + 1, a.text->size() - 1);
            name = scratch_name.c_str();
        }
        zemloVar *v = zemloGetVar(interp, name, -1);
        if (!v || v->type == ZEMLO_VT_FIELD || v->type == ZEMLO_VT_DICTIONARY) return false;
        vars[k + 1] = v;
    }
    // What dispatch would add to a planned operator's run is tracing,
    // stepping and the call trace: without them its handler runs at once.
    zemloCmd *cmd = operators_untraced(interp) ? evalx::lookup_command(interp, op, memo) : nullptr;
    if (cmd && is_operator_handler(cmd->handler))
        *code = run_planned(interp, cmd, parts, lens, vars, n + 1);
    else
        *code = evalx::eval_resolved_words(interp, parts, lens, vars, n + 1, memo);
    return true;
}

}  // namespace

int run_operator(zemloInterp *interp, const char *op, const OperandView *args, int n, evalx::CommandMemo *memo) {
    if (!memo) memo = &operator_memo(op);
    {
        LiteralOff plain;
        int rc = 0;
        if (run_operator_directly(interp, op, args, n, memo, &rc))
            return (rc == 1 || rc == 5 || rc == 6) ? rc : 0;
    }
    exprv::ScratchWords words(interp);
    LiteralOff plain;
    const char *parts[3];
    size_t lens[3];
    std::string named[2];   // a value that needs a scratch variable
    int count = 0;
    parts[count] = op;
    lens[count++] = strlen(op);
    for (int k = 0; k < n && k < 2; k++) {
        const std::string *t = args[k].text;
        if (args[k].value && !exprv::ScratchWords::is_inert(*t)) {
            named[k] = words.word(*t);
            t = &named[k];
        }
        parts[count] = t->data();
        lens[count++] = t->size();
    }
    int rc = 0;
    if (!evalx::eval_simple_words(interp, parts, lens, count, memo, &rc)) {
        std::string line(parts[0], lens[0]);
        for (int k = 1; k < count; k++) (line += ' ').append(parts[k], lens[k]);
        rc = zemloEval(interp, line.c_str(), 0);
    }
    return (rc == 1 || rc == 5 || rc == 6) ? rc : 0;
}

void finish_lookup(zemloInterp *interp, std::vector<Operand> &stack, Operand top) {
    std::string name = top.text;
    if (is_reference(top)) {
        substitute_reference(interp, top.text, &name);
        top = Operand{name, true};
    }
    zemloVar *var = zemloGetVar(interp, name.c_str(), -1);
    if (var && var->val && *var->val) top = Operand{var->val, true};
    if (!top.text.empty() && (int)stack.size() < kOperandCapacity) stack.push_back(std::move(top));
}

std::string join_texts(const std::vector<Operand> &stack) {
    std::string joined;
    for (size_t k = 0; k < stack.size(); k++) {
        if (k) joined += ' ';
        joined += stack[k].text;
    }
    return joined;
}

}  // namespace exprop
