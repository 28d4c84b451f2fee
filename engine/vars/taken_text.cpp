/*
 * Passes ownership of a malloc'd text to the result or a plain variable without copying it; for
 * other targets it makes an ordinary copying write and then frees the block.
 */
#include "engine/vars/taken_text.h"

#include <stdlib.h>

#include "engine/values/value.h"
#include "engine/vars/variables.h"
#include "incw/heapstr.h"

void zemloTakeResult(zemloInterp *interp, char *block, size_t len) {
    if (!interp) {
        free(block);
        return;
    }
    zemloValue *b = zemloValueTake(block, len, false);
    if (!b) {
        heapstr_alloc_failed = HEAPSTR_NO_MEMORY;
        zemloSetResult(interp, "", 0);
        return;
    }
    zemloSetResultValue(interp, b);
    // The result holds its own reference by now; this drops the one from zemloValueTake.
    zemloValueRelease(b);
}

int zemloSetVarTaking(zemloInterp *interp, const char *name, char *block, size_t len) {
    zemloVar *v = interp && interp->callframe && name && *name ? zemloGetVar(interp, name, -1) : nullptr;
    int code = 0;
    if (!v) {
        // Made as set_var makes it, then given the block.
        code = set_var(interp, name, "");
        if (code == 0) v = zemloGetVar(interp, name, -1);
    }
    if (v && !v->is_constant && v->type == ZEMLO_VT_AUTO && !v->parent) {
        // The plain write of one record, as set_var's own store.
        if (!zemloVarAdoptBlock(v, block, len)) return 1;
        zemloNoteTextLength(v, len);
        return 0;
    }
    // A failed creation keeps its code and skips the write, but still reaches the free.
    if (code == 0) code = v ? zemloWriteVarN(interp, name, v, block, len) : set_var(interp, name, block);
    free(block);
    return code;
}
