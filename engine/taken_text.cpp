#include "engine/taken_text.h"

#include <stdlib.h>

#include "engine/lent_words.h"
#include "engine/short_result.h"
#include "engine/variables.h"

void zemloTakeResult(zemloInterp *interp, char *block, size_t len) {
    if (!interp) {
        free(block);
        return;
    }
    zemlo_result_serial++;
    free(interp->result);
    interp->result = block;
    interp->result_len = static_cast<int32_t>(len);
    // Known as the result's block, so that short results after it reuse it.
    zemlo_result_block.interp = interp;
    zemlo_result_block.block = block;
    zemlo_result_block.size = len + 1;
}

namespace {

// The plain write of one record, as set_var's own store, with the block
// itself as the new text.
void take_text(zemloVar *v, char *block, size_t len) {
    zemloBeforeVarChange();
    zemloValueReplaced(v);
    free(v->val);
    v->val = block;
    v->length = static_cast<int32_t>(len);
    v->changed = 1;
    zemloNoteTextLength(v, len);
}

}  // namespace

int zemloSetVarTaking(zemloInterp *interp, const char *name, char *block, size_t len) {
    zemloVar *v = interp && interp->callframe && name && *name ? zemloGetVar(interp, name, -1) : nullptr;
    int code = 0;
    if (!v) {
        // Made as set_var makes it, then given the block.
        code = set_var(interp, name, "");
        if (code == 0) v = zemloGetVar(interp, name, -1);
    }
    if (v && !v->is_constant && v->type == ZEMLO_VT_AUTO && !v->parent) {
        take_text(v, block, len);
        return 0;
    }
    if (code == 0) code = v ? zemloWriteVarN(interp, name, v, block, len) : set_var(interp, name, block);
    free(block);
    return code;
}
