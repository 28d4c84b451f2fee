// Removal of single variables.
#include "engine/vars/var_unset.h"

#include <string.h>

#include "engine/vars/variables.h"

int zemloUnsetVar(zemloInterp *interp, const char *name) {
    if (!interp || !interp->callframe || !name || !*name) return 0;
    zemloCallFrame *f = interp->callframe;
    // With ::x the search is for x in the outermost frame.
    if (name[0] == ':' && name[1] == ':') {
        name += 2;
        while (f->parent) f = f->parent;
    }
    for (zemloVar *v = f->variables; v; v = v->next) {
        if (!v->name || strcmp(v->name, name) != 0) continue;
        // The list runs newest first, so a newest match of another type, such as an array, stays
        // and ends the search with 0.
        if (v->type != ZEMLO_VT_AUTO && v->type != ZEMLO_VT_STRUCT && v->type != ZEMLO_VT_FIELD)
            return 0;
        return zemloRemoveVar(f, v);
    }
    return 0;
}
