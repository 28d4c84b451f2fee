// foreach: one pass of its body per value, or group of values, of its lists.
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <memory>
#include <vector>

#include "commands/flow.h"
#include "commands/flow_util.h"
#include "engine/vars/kept_lists.h"
#include "engine/vars/variables.h"
#include "engine/zemlo.h"
#include "incw/strarray.h"

namespace {

// A list split into owned elements, released on every path.
struct SplitWords {
    char **items = NULL;
    int count = 0;
    SplitWords(const char *text, short keep_empty) { count = zemloSplitList(text, &items, NULL, 0, keep_empty); }
    ~SplitWords() { argv_free(&items, count); }
    SplitWords(const SplitWords &) = delete;
    SplitWords &operator=(const SplitWords &) = delete;
    const char *at(int i) const { return (i < count && items[i]) ? items[i] : ""; }
};

struct ForeachPair {
    std::unique_ptr<SplitWords> vars;
    std::vector<zemloVarMemo> memos;  // one per variable: its lookup, kept from pass to pass
    std::unique_ptr<zemloListSplit> values;  // kept ones when the word is a variable's value
    int pos = 1; // 1-based position of the next value
};

// zemloSetVarAs for a loop variable, found through its memo while the frame
// stays as it was.
int assign(zemloInterp *interp, const char *cmd, const char *name, zemloVarMemo &memo, const char *value)
{
    zemloVar *v = *name ? zemloGetVarMemo(interp, name, &memo) : nullptr;
    if (!v) return zemloSetVarAs(interp, cmd, name, value);
    if (zemloWriteVarN(interp, name, v, value, strlen(value)) == 0) return 0;
    zemloRefuseConst(interp, cmd, name, v);
    return 1;
}

// Assigns one pass's values, pair by pair. A pair whose position has run past
// the longest list skips its remaining variables and costs an extra pass.
// Returns 1 when an assignment failed.
int assign_pass(zemloInterp *interp, const char *cmd, std::vector<ForeachPair> &pairs, int lmax, int64_t *pass)
{
    for (ForeachPair &p : pairs) {
        for (int v = 0; v < p.vars->count; v++) {
            if (p.pos > lmax + 1) {
                (*pass)++;
                break;
            }
            if (assign(interp, cmd, p.vars->at(v), p.memos[v], p.values->at(p.pos - 1))) return 1;
            p.pos++;
        }
    }
    return 0;
}

// A constant among the loop variables is refused before any is assigned.
bool refuses_a_variable(zemloInterp *interp, const char *cmd, const std::vector<ForeachPair> &pairs)
{
    for (const ForeachPair &p : pairs)
        for (int v = 0; v < p.vars->count; v++)
            if (zemloRefuseConst(interp, cmd, p.vars->at(v), zemloGetVar(interp, p.vars->at(v), -1))) return true;
    return false;
}

// The common loop, one variable over one list: the general loop's steps
// with no pairs to walk on each pass.
int run_single(zemloInterp *interp, char **argv, int body_index, ForeachPair &p)
{
    flow::LoopBody body(interp, argv, body_index);
    const char *name = p.vars->at(0);
    const zemloListSplit &values = *p.values;
    for (int i = 0; i < values.count; i++) {
        const char *value = values.items[i] ? values.items[i] : "";
        if (assign(interp, argv[0], name, p.memos[0], value)) return 1;
        int code = body.run(interp);
        if (code == 0 || code == 4) continue;
        return code == 3 ? 0 : code;
    }
    return 0;
}

} // namespace

int zemloCommandForeach(zemloInterp *interp, int argc, char **argv, void *)
{
    if (argc < 4) return zemloArityError(interp, argc, argv);
    int body_index = argc - 1;
    if (!strcmp(argv[body_index], "-tail")) body_index--;
    int pair_words = body_index - 1;
    if (pair_words < 2 || pair_words % 2) {
        printf("%s requires matching pairs of lvalue and rvalue (%i found)\r\n", argv[0], argc);
        return 1;
    }
    std::vector<ForeachPair> pairs;
    int lmax = 0, vmax = 0;
    int64_t passes = 0;
    for (int i = 1; i < body_index; i += 2) {
        ForeachPair p;
        p.vars.reset(new SplitWords(argv[i], 0));
        p.memos.assign(static_cast<size_t>(p.vars->count), zemloVarMemo{});
        p.values.reset(new zemloListSplit);
        zemloVar *source = zemloWordVar(interp, argv, i + 1);
        zemloSplitKept(source, argv[i + 1], ZEMLO_SPLIT_LIST_EMPTY, *p.values,
                       source ? nullptr : zemloWordValue(interp, argv, i + 1));
        if (p.values->count > lmax) lmax = p.values->count;
        if (p.vars->count > vmax) vmax = p.vars->count;
        int64_t need = vmax > 0 ? (lmax + vmax - 1) / vmax : 0;
        if (need > passes) passes = need;
        pairs.push_back(std::move(p));
    }
    if (refuses_a_variable(interp, argv[0], pairs)) return 1;
    if (pairs.size() == 1 && pairs[0].vars->count == 1) return run_single(interp, argv, body_index, pairs[0]);
    flow::LoopBody body(interp, argv, body_index);
    for (int64_t pass = 0; pass < passes; pass++) {
        if (assign_pass(interp, argv[0], pairs, lmax, &pass)) return 1;
        int code = body.run(interp);
        if (code == 0 || code == 4) continue;
        return code == 3 ? 0 : code;
    }
    return 0;
}
