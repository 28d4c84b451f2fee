// Structs as the engine sees them: field text, member text, `->` reading and
// removal of a struct with its field variables and block.
#include "engine/vars/struct_vars.h"

#include <string.h>

#include <string>
#include <vector>

#include "engine/core/errors.h"
#include "engine/core/short_copy.h"
#include "engine/core/textutil.h"
#include "engine/vars/cmd_words.h"
#include "engine/vars/field_sites.h"
#include "engine/vars/memory_guard.h"
#include "engine/vars/struct_fields.h"
#include "incw/assoclist.h"

char *zemloFieldText(zemloVar *field) {
    std::string text;
    if (!structfields::field_text(field, &text)) return zemlo_strdup("");
    return zemlo_strndup(text.data(), text.size());
}

char *resolveStructMember(zemloInterp *interp, const char *structname, const char *member) {
    zemloVar *s = zemloGetVar(interp, structname, -1);
    if (!structfields::is_struct(s)) return nullptr;
    zemloVar *m = structfields::member_named(interp, s, member, true);
    std::string text;
    if (!m || !structfields::field_text(m, &text)) return nullptr;
    return zemlo_strndup(text.data(), text.size());
}

namespace {

// The field text through the member remembered for the text, when it holds
// and the guard gives the bytes; else NULL and the search is made.
const char *remembered_text(zemloInterp *interp, const char *member, size_t member_len, size_t *len,
                            size_t *size) {
    const structfields::FieldSite *site = structfields::site_for(interp, member, member_len, true);
    if (!site) return nullptr;
    *size = site->size;
    return structfields::site_text(*site, len);
}

// Reports a struct read that failed. Code 1 whatever the reporter answers:
// eval's substitution reads fields too, outside any handler, and an on_error
// that takes the report makes the reporter answer 0.
int read_failed(zemloInterp *interp, const char *what, const char *name) {
    zemloReportError(interp, "struct item: struct %s '%s' not found at level %i in %s\r\n", what, name,
                     frame_level(interp), zemloProcName(interp));
    return 1;
}

// The found member's field text; a failure is reported as the read's.
int search_item(zemloInterp *interp, const char *cmd, const char *member, std::string *text) {
    using namespace structfields;
    if (!strchr(member, '.')) return requires_dot(interp, cmd, member);
    zemloVar *s = struct_of(interp, member);
    if (!is_struct(s)) return read_failed(interp, "variable", member);
    zemloVar *m = member_named(interp, s, member, true);
    if (!m) return read_failed(interp, "member", field_of(member).c_str());
    // A field whose address no longer lies in its struct's block is no struct
    // field at all as far as a read goes.
    if (!field_text(m, text)) return read_failed(interp, "variable", member);
    remember_site(interp, member, true, s, m);
    return 0;
}

}  // namespace

bool structfields::remembered_item(zemloInterp *interp, const char *member, std::string *text) {
    size_t len = 0, size = 0;
    const char *bytes = member ? remembered_text(interp, member, strlen(member), &len, &size) : nullptr;
    if (!bytes) return false;
    text->assign(bytes, len);
    return true;
}

namespace {

// Where the answers for texts held in one place (the names in an
// expression's plan) were last found, by the place: the text itself is
// compared with the slot's before the answer is taken.
struct NamedRef {
    const std::string *name = nullptr;
    structfields::SiteRef ref;
};
NamedRef g_named[16];

}  // namespace

bool structfields::remembered_item(zemloInterp *interp, const std::string &member, std::string *text) {
    NamedRef &named = g_named[(reinterpret_cast<uintptr_t>(&member) >> 5) & 15];
    if (named.name != &member) named = NamedRef{&member, SiteRef()};
    const FieldSite *site = site_named(interp, named.ref, member.data(), member.size(), true);
    if (!site) return false;
    size_t len = 0;
    const char *bytes = site_text(*site, &len);
    // Most field texts are short: a text that fits the room the string has
    // is copied in line.
    if (len && len <= 16 && len <= text->capacity() && len <= text->size()) {
        move_short(&(*text)[0], bytes, len);
        text->erase(len);
    } else {
        text->assign(bytes, len);
    }
    return true;
}

const char *structfields::remembered_word(zemloInterp *interp, const char *member, size_t member_len,
                                          size_t *text_len) {
    size_t size = 0;
    const char *bytes = remembered_text(interp, member, member_len, text_len, &size);
    if (bytes) zemloSetResult(interp, bytes, static_cast<int>(*text_len));
    return bytes;
}

const structfields::FieldSite *structfields::reference_site(zemloInterp *interp, const SiteRef &ref) {
    const FieldSite *site = site_at(interp, ref, true);
    // The frame is as it was when the name was found to name m, so it still
    // does; m holds the very text it held then.
    return site && !site->m->parent && site->m->type == ZEMLO_VT_FIELD ? site : nullptr;
}

const char *structfields::reference_word(zemloInterp *interp, const SiteRef &ref, size_t *text_len) {
    const FieldSite *site = reference_site(interp, ref);
    if (!site) return nullptr;
    const char *bytes = site_text(*site, text_len);
    zemloSetResult(interp, bytes, static_cast<int>(*text_len));
    return bytes;
}

void structfields::learn_reference(zemloInterp *interp, const char *member, size_t len, zemloVarMemo *memo,
                                   SiteRef *ref) {
    zemloCallFrame *f = interp->callframe;
    if (!f || zemlo_kept_verifying) return;
    const zemloVar *v = zemloMemoAnswer(f, member, memo);
    if (!v || v->parent || v->type != ZEMLO_VT_FIELD || !v->val || !v->val[0]) return;
    SiteRef found;
    const FieldSite *site = site_for(interp, member, len, true, &found);
    if (site && site->m == v) *ref = found;
}

int structfields::read_item(zemloInterp *interp, const char *cmd, const char *member, std::string *text) {
    // A remembered field's text stops before its first NUL already.
    if (remembered_item(interp, member, text)) {
        zemloSetResult(interp, text->data(), static_cast<int>(text->size()));
        return 0;
    }
    if (int code = search_item(interp, cmd, member, text)) return code;
    // The text stops before any NUL, so its length is measured as the
    // result's own block is reused.
    zemloSetResult(interp, text->c_str(), 0);
    return 0;
}

int zemloStructItem(zemloInterp *interp, const char *cmd, const char *member) {
    size_t len = 0, size = 0;
    const char *bytes = member ? remembered_text(interp, member, strlen(member), &len, &size) : nullptr;
    // A text that ends at a NUL inside the field becomes the result straight
    // from the field's bytes.
    if (bytes && len < size) {
        zemloSetResult(interp, bytes, static_cast<int>(len));
        return 0;
    }
    std::string text;
    return structfields::read_item(interp, cmd, member, &text);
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
    }
    // The member list goes with the record, after every alias has let go of
    // it: an alias in a proc's frame must not keep it past the struct.
    if (!f || !zemloRemoveVar(f, s)) {
        if (!s->parent) {
            delete s->members;
            s->members = nullptr;
            zemloAliasTargetChanged(s);
        }
        if (complain)
            zemloReportError(interp, "%s: Failed to delete '%s' at level %i in %s\r\n", "struct unset",
                             name, frame_level(interp), zemloProcName(interp));
        return 1;
    }
    return 0;
}
