// Words lent across code (engine/lent_words.h).
#include "engine/lent_words.h"

#include "engine/builtin_table.h"
#include "engine/eval_internal.h"
#include "engine/expr_infix.h"
#include "engine/expr_operands.h"
#include "incw/heapstr.h"

int zemlo_lends_across = 0;
unsigned char zemlo_handler_checks = 0;

namespace {

const int kMaxAcross = 16;
evalx::Words *g_across[kMaxAcross];

// Handlers that change no variable and run other code only as commands
// (each of which meets zemloBeforeHandler itself): the expression handler,
// its operators, and the list readers a subscript is usually computed with.
bool leaves_variables(zemloCmdFunc handler) {
    if (handler == zemloCommandExpr || exprop::is_operator_handler(handler)) return true;
    static const zemloCmdFunc llength = zemloBuiltinHandler("llength");
    static const zemloCmdFunc lindex = zemloBuiltinHandler("lindex");
    return handler && (handler == llength || handler == lindex);
}

}  // namespace

bool zemloLendAcross(evalx::Words *w) {
    for (int i = 0; i < zemlo_lends_across; i++)
        if (g_across[i] == w) return true;
    if (zemlo_lends_across == kMaxAcross) return false;
    g_across[zemlo_lends_across++] = w;
    zemlo_handler_checks |= ZEMLO_CHECK_LENDS;
    w->across = true;
    return true;
}

void zemloLendsClosed(evalx::Words *w) {
    w->across = false;
    for (int i = 0; i < zemlo_lends_across; i++) {
        if (g_across[i] != w) continue;
        g_across[i] = g_across[--zemlo_lends_across];
        if (!zemlo_lends_across) zemlo_handler_checks &= ~ZEMLO_CHECK_LENDS;
        return;
    }
}

void zemloOwnLendsAcross(void) {
    // own_lent and lose_lent close each one, which takes it out of the list.
    while (zemlo_lends_across > 0) {
        evalx::Words *w = g_across[zemlo_lends_across - 1];
        try {
            w->own_lent();
        } catch (...) {
            // Out of memory: the running command fails as on any allocation
            // that fails, and the words stand for nothing any more.
            w->lose_lent();
            heapstr_alloc_failed = HEAPSTR_NO_MEMORY;
        }
        if (w->across) zemloLendsClosed(w);
    }
}

void zemloLendsMeetHandler(zemloCmdFunc handler) {
    if (!leaves_variables(handler)) zemloOwnLendsAcross();
}
