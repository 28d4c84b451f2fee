// Struct variables as the engine sees them. Until the struct commands exist
// no script can make a struct, so these serve only what eval and the frame
// teardown must handle: field text is never read from raw memory here, and
// removal drops the struct's field variables and member list.
#include "commands/structs.h"

#include <string.h>

#include <string>

#include "engine/errors.h"
#include "engine/textutil.h"
#include "incw/assoclist.h"

char *zemloFieldText(zemloVar *) { return zemlo_strdup(""); }

char *resolveStructMember(zemloInterp *interp, const char *structname, const char *) {
    zemloVar *s = zemloGetVar(interp, structname, -1);
    if (!s || s->type != ZEMLO_VT_STRUCT || !s->members) return nullptr;
    return zemlo_strdup("");
}

int zemloCommandStructItem(zemloInterp *interp, int, char **, void *) {
    zemloSetResult(interp, "", 0);
    return 0;
}

int zemloStructUnset(zemloInterp *interp, const char *name, int) {
    zemloVar *s = zemloGetVar(interp, name, -1);
    if (!s || s->type != ZEMLO_VT_STRUCT) return 1;
    std::string prefix = std::string(s->name) + ".";
    zemloCallFrame *f = interp->callframe;
    for (zemloVar *v = f->variables; v;) {
        zemloVar *next = v->next;
        if (v != s && v->type == ZEMLO_VT_FIELD && v->name &&
            strncmp(v->name, prefix.c_str(), prefix.size()) == 0)
            zemloRemoveVar(f, v);
        v = next;
    }
    if (!s->parent) delete s->members;
    s->members = nullptr;
    return zemloRemoveVar(f, s) ? 0 : 1;
}
