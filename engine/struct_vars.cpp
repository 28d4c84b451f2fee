// Structs as the engine sees them: field text, member text, `->` reading and
// removal of a struct with its field variables and block.
#include "engine/struct_vars.h"

#include <string.h>

#include <string>
#include <vector>

#include "engine/cmd_words.h"
#include "engine/errors.h"
#include "engine/memory_guard.h"
#include "engine/struct_fields.h"
#include "engine/textutil.h"
#include "incw/assoclist.h"

char *zemloFieldText(zemloVar *field) {
    std::string text;
    if (!structfields::field_text(field, &text)) return zemlo_strdup("");
    return zemlo_strndup(text.data(), text.size());
}

char *resolveStructMember(zemloInterp *interp, const char *structname, const char *member) {
    zemloVar *s = zemloGetVar(interp, structname, -1);
    if (!structfields::is_struct(s)) return nullptr;
    zemloVar *m = structfields::find_member(interp, s, structfields::field_of(member), true);
    std::string text;
    if (!m || !structfields::field_text(m, &text)) return nullptr;
    return zemlo_strndup(text.data(), text.size());
}

int zemloStructItem(zemloInterp *interp, const char *cmd, const char *member) {
    if (!strchr(member, '.')) return structfields::requires_dot(interp, cmd, member);
    zemloVar *s = structfields::struct_of(interp, member);
    if (!structfields::is_struct(s))
        return zemloReportError(interp, "struct item: struct variable '%s' not found at level %i in %s\r\n", member,
                                frame_level(interp), zemloProcName(interp));
    std::string field = structfields::field_of(member);
    zemloVar *m = structfields::find_member(interp, s, field, true);
    if (!m)
        return zemloReportError(interp, "struct item: struct member '%s' not found at level %i in %s\r\n",
                                field.c_str(), frame_level(interp), zemloProcName(interp));
    std::string text;
    // A field whose address no longer lies in its struct's block is no struct
    // field at all as far as a read goes.
    if (!structfields::field_text(m, &text))
        return zemloReportError(interp, "struct item: struct variable '%s' not found at level %i in %s\r\n", member,
                                frame_level(interp), zemloProcName(interp));
    zemloSetResult(interp, text.c_str(), static_cast<int>(text.size()));
    return 0;
}

// Removes the member variables, all in one pass over the frame's list; a
// member already gone counts as released.
static int release_members(zemloInterp *interp, zemloVar *s, zemloCallFrame *f, int complain) {
    std::vector<zemloVar *> members;
    for (AssocNode *n = s->members->head; n; n = n->next)
        if (zemloVar *m = structfields::member_in(f, n)) members.push_back(m);
    std::string first = members.empty() ? std::string() : members.front()->name;
    if (zemloRemoveVars(f, members.data(), members.size()) == members.size()) return 0;
    if (complain)
        zemloReportError(interp, "Failed to release struct member '%s' at level %i in %s\r\n", first.c_str(),
                         frame_level(interp), zemloProcName(interp));
    return 1;
}

int zemloStructUnset(zemloInterp *interp, const char *name, int complain) {
    zemloVar *s = zemloGetVar(interp, name, -1);
    if (!s) return complain ? 1 : 0;
    if (s->type != ZEMLO_VT_STRUCT || !s->members) {
        if (!complain) return 0;
        zemloReportError(interp, "%s: '%s' not found at level %i in %s\r\n", "struct unset", name,
                         frame_level(interp), zemloProcName(interp));
        return 1;
    }
    zemloCallFrame *f = structfields::frame_holding(interp, s);
    if (!s->parent) {  // an alias leaves its target's members and block alone
        if (release_members(interp, s, f, complain)) return 1;
        memguard_release_owned(s);
        delete s->members;
        s->members = nullptr;
        // Its aliases shared the members just freed: they hold none now.
        s->type = ZEMLO_VT_AUTO;
        zemloAliasTargetChanged(s);
    }
    if (!f || !zemloRemoveVar(f, s)) {
        if (complain)
            zemloReportError(interp, "%s: Failed to delete '%s' at level %i in %s\r\n", "struct unset",
                             name, frame_level(interp), zemloProcName(interp));
        return 1;
    }
    return 0;
}
