// Struct blocks, their fields and members as the engine and the struct units find them.
#include "engine/vars/struct_fields.h"

#include <string.h>

#include "engine/core/errors.h"
#include "engine/vars/cmd_words.h"
#include "engine/vars/kept_forms.h"
#include "engine/vars/memory_guard.h"
#include "engine/vars/struct_index.h"
#include "engine/vars/variables.h"
#include "incw/assoclist.h"
#include "incw/crt_numbers.h"

namespace structfields {

zemloVar *holder(zemloVar *var) {
    // Alias chains are short and acyclic; the bound only guards a broken one.
    for (int i = 0; var && var->parent && i < 64; i++) var = var->parent;
    return var;
}

zemloCallFrame *frame_holding(zemloInterp *interp, const zemloVar *var) {
    // A frame's variable of that name is found through its lookup aid, so no
    // frame's whole list is walked.
    for (zemloCallFrame *f = interp && var && var->name ? interp->callframe : nullptr; f; f = f->parent)
        if (zemloFindInFrame(f, var->name) == var) return f;
    return nullptr;
}

zemloVar *member_in(zemloCallFrame *f, const AssocNode *node) {
    const char *name = node_name(node);
    // The pointer cell names the record; finding it under the member's name
    // proves it is still that member.
    zemloVar *v = f && name ? zemloFindInFrame(f, name) : nullptr;
    if (v && reinterpret_cast<intptr_t>(v) == node->key.datum && v->type == ZEMLO_VT_FIELD) return v;
    return nullptr;
}

namespace {

// A memo's member is what the search would give now: the same struct record
// and member record under the same names, and no record pushed into, taken
// from or renamed in the running frame or the holding frame since (their
// serials, given once each). The running frame unchanged is the same live
// frame, so the holding frame, found from it, is still alive and on its chain.
// The search took the first node of that field name, so no earlier one can
// have come to life.
bool still_holds(const MemberMemo &memo, zemloInterp *interp, const zemloVar *h) {
    const zemloCallFrame *f = interp->callframe;
    return f && memo.current_serial == f->vars_serial && memo.epoch == zemlo_raw_epoch && memo.holder == h &&
           memo.holder_name == h->name && memo.frame->vars_serial == memo.frame_serial &&
           memo.member->name == memo.member_name && memo.member->type == ZEMLO_VT_FIELD;
}

// The search, remembered when its answer is the field name's first node.
zemloVar *search_member(zemloInterp *interp, zemloVar *s, const char *member, bool by_last_part) {
    std::string field = by_last_part ? field_of(member) : after_first_dot(member);
    zemloVar *h = holder(s);
    zemloCallFrame *f = frame_holding(interp, h);
    const std::vector<const AssocNode *> &nodes = members_named(*s->members, field, by_last_part);
    for (size_t i = 0; i < nodes.size(); i++) {
        zemloVar *m = member_in(f, nodes[i]);
        if (!m) continue;
        if (i == 0 && interp->callframe->vars_serial && f->vars_serial && !zemloRawWritesRunning()) {
            MemberMemo memo;
            memo.text = member;
            memo.by_last_part = by_last_part;
            memo.holder = h;
            memo.holder_name = h->name;
            memo.current_serial = interp->callframe->vars_serial;
            memo.frame = f;
            memo.frame_serial = f->vars_serial;
            memo.epoch = zemlo_raw_epoch;
            memo.member = m;
            memo.member_name = m->name;
            keep_memo(*s->members, memo);
        }
        return m;
    }
    return nullptr;
}

}  // namespace

zemloVar *member_named(zemloInterp *interp, zemloVar *s, const char *member, bool by_last_part) {
    if (!s || !s->members || !member) return nullptr;
    const MemberMemo *memo = memo_for(*s->members, member, by_last_part);
    if (memo && still_holds(*memo, interp, holder(s))) return memo->member;
    return search_member(interp, s, member, by_last_part);
}

std::string field_of(const char *member) {
    std::string s = member ? member : "";
    size_t dot = s.find('.');
    size_t scope = s.rfind("::", dot);
    if (scope != std::string::npos) s.erase(0, scope + 2);
    dot = s.find('.');
    if (dot != std::string::npos) s.erase(0, dot + 1);
    return s;
}

zemloVar *struct_of(zemloInterp *interp, const char *member) {
    const char *dot = strchr(member, '.');
    size_t n = dot ? static_cast<size_t>(dot - member) : strlen(member);
    char shortname[64];  // most names: no heap copy on every field access
    if (n >= sizeof shortname) return zemloGetVar(interp, std::string(member, n).c_str(), -1);
    memcpy(shortname, member, n);
    shortname[n] = '\0';
    return zemloGetVar(interp, shortname, -1);
}

// Code 1 whatever the reporter answers: eval's substitution calls this too,
// and an on_error that takes the report makes the reporter answer 0.
int requires_dot(zemloInterp *interp, const char *cmd, const char *member) {
    zemloReportError(interp, "struct %s: Member field '%s' is invalid (Requires .) at level %i in %s\r\n", cmd,
                     member, frame_level(interp), zemloProcName(interp));
    return 1;
}

bool is_struct(const zemloVar *v) {
    return v && v->type == ZEMLO_VT_STRUCT && v->members && v->length > 0 && v->val &&
           crt_atoi64(v->val) > 0;
}

bool struct_block(const zemloVar *s, int64_t *address, size_t *size) {
    if (!is_struct(s)) return false;
    int64_t a = crt_atoi64(s->val);
    int64_t start = 0;
    size_t n = 0;
    int kind = 0;
    if (!memguard_find(a, &start, &n, &kind) || start != a || kind != ZEMLO_BLOCK_STRUCT ||
        n != static_cast<size_t>(s->length) || memguard_owner(a) != holder(const_cast<zemloVar *>(s)))
        return false;
    *address = a;
    *size = n;
    return true;
}

bool field_block(const zemloVar *f, int64_t *address, size_t *size) {
    return f && f->val && field_block_at(f, crt_atoi64(f->val), address, size);
}

bool field_block_at(const zemloVar *f, int64_t a, int64_t *address, size_t *size) {
    if (f->length <= 0) return false;
    int64_t start = 0;
    size_t n = 0;
    int kind = 0;
    if (a <= 0 || !memguard_find(a, &start, &n, &kind) || kind != ZEMLO_BLOCK_STRUCT) return false;
    if (static_cast<size_t>(a - start) + static_cast<size_t>(f->length) > n) return false;
    *address = a;
    *size = static_cast<size_t>(f->length);
    return true;
}

bool field_text(const zemloVar *f, std::string *out) {
    int64_t a = 0;
    size_t n = 0;
    return field_block(f, &a, &n) && memguard_read_text(a, n, out);
}

std::string last_part(const char *name) {
    std::string s = name ? name : "";
    size_t c = s.rfind(':');
    if (c != std::string::npos) s.erase(0, c + 1);
    size_t d = s.rfind('.');
    if (d != std::string::npos) s.erase(0, d + 1);
    return s;
}

std::string after_first_dot(const char *name) {
    const char *d = name ? strchr(name, '.') : nullptr;
    return d ? std::string(d + 1) : std::string();
}

}  // namespace structfields
