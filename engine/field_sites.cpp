// Member texts and the fields they were found to name.
#include "engine/field_sites.h"

#include <string.h>

#include <string>
#include <vector>

#include "engine/kept_forms.h"
#include "engine/struct_fields.h"
#include "engine/struct_index.h"
#include "engine/variables.h"
#include "incw/crt_numbers.h"

namespace structfields {

namespace {

// Member texts are short; a longer one is simply not remembered.
const size_t kTextRoom = 40;
// A handful of fields per loop, a few loops: one slot per text by its hash.
const size_t kSlots = 32;

// A text by its length and its first and last four bytes (a text shorter
// than four by its first, middle and last byte): a text of up to eight bytes
// is all in it.
struct Key {
    size_t len = 0;
    uint32_t head = 0, tail = 0;
    bool by_last_part = false;
};
const size_t kWholeInKey = 8;

Key key_of(const char *text, bool by_last_part) {
    Key k;
    k.len = strlen(text);
    k.by_last_part = by_last_part;
    const size_t n = k.len;
    if (n >= 4) {
        memcpy(&k.head, text, 4);
        memcpy(&k.tail, text + n - 4, 4);
    } else if (n) {
        const unsigned char *u = reinterpret_cast<const unsigned char *>(text);
        k.head = u[0] | (u[n / 2] << 8) | (u[n - 1] << 16);
    }
    return k;
}

struct Slot {
    Key key;  // key.len 0: empty
    char text[kTextRoom] = {0};
    // What the answer rests on.
    uint64_t frame_serial = 0;  // the running frame's vars_serial then
    uint64_t epoch = 0;         // zemlo_raw_epoch then
    const AssocList *members = nullptr;
    const char *s_val = nullptr;
    uint64_t s_serial = 0;
    const char *m_val = nullptr;
    uint64_t m_serial = 0;
    FieldSite site;
};

Slot g_slots[kSlots];

// The slot for the key (the two rules of one text get different slots). It
// is chosen on every access, so by the key alone: two texts meeting in a
// slot only cost a new search. The top bits of the products depend on every
// bit of the words.
Slot &slot_of(const Key &k) {
    uint32_t h = (k.head * 0x9E3779B1u) ^ (k.tail * 0x85EBCA77u) ^
                 (static_cast<uint32_t>(k.len * 2 + k.by_last_part) << 27);
    return g_slots[(h >> 27) % kSlots];
}

// An empty slot matches no text; every byte of the text is compared (a short
// one in the key).
bool same_text(const Slot &slot, const char *text, const Key &k) {
    const Key &sk = slot.key;
    return sk.len && sk.len == k.len && sk.head == k.head && sk.tail == k.tail && sk.by_last_part == k.by_last_part &&
           (k.len <= kWholeInKey || memcmp(slot.text, text, k.len) == 0);
}

// The records are looked at only once the frame is known unchanged: then
// both are still in it, so neither has been freed. Their kinds and lengths
// were checked when the answer was kept; a change of either, as of a text,
// gives the record a new text serial (zemloValueChanged).
bool holds(const Slot &slot, const zemloCallFrame *f) {
    if (!f || f->vars_serial != slot.frame_serial || slot.epoch != zemlo_raw_epoch) return false;
    const zemloVar *s = slot.site.s, *m = slot.site.m;
    return s->text_serial == slot.s_serial && m->text_serial == slot.m_serial && s->val == slot.s_val &&
           m->val == slot.m_val && !s->parent && s->members == slot.members;
}

// m is the answer the search gives from the first node of its field name,
// so no other node can come before it while the frame is unchanged.
bool first_of_name(zemloCallFrame *f, zemloVar *s, const char *member, bool by_last_part, const zemloVar *m) {
    std::string field = by_last_part ? field_of(member) : after_first_dot(member);
    const std::vector<const AssocNode *> &nodes = members_named(*s->members, field, by_last_part);
    return !nodes.empty() && member_in(f, nodes[0]) == m;
}

}  // namespace

const FieldSite *site_for(zemloInterp *interp, const char *member, bool by_last_part) {
    if (!interp || !member) return nullptr;
    const Key k = key_of(member, by_last_part);
    Slot &slot = slot_of(k);
    if (!same_text(slot, member, k)) return nullptr;
    if (!holds(slot, interp->callframe)) return nullptr;
    FieldSite &site = slot.site;
    // The guard finds the field's block again only once its blocks changed.
    if (!memguard_field_holds(site.field) && !memguard_struct_field(site.address, site.size, &site.field))
        return nullptr;
    zemloKeptProbe(site.s);
    return &site;
}

bool site_put(const FieldSite &site, const char *data, size_t count) {
    const zemloVar *owner = static_cast<const zemloVar *>(site.field.owner);
    if (owner && owner->is_constant) return false;
    memset(site.field.bytes, 0, site.size);
    if (count) memmove(site.field.bytes, data, count);
    return true;
}

void remember_site(zemloInterp *interp, const char *member, bool by_last_part, zemloVar *s, zemloVar *m) {
    zemloCallFrame *f = interp ? interp->callframe : nullptr;
    if (!f || !f->vars_serial || !member || !s || !m || zemloRawWritesRunning()) return;
    if (member[0] == ':' && member[1] == ':') return;  // found in the root, not the running frame
    const Key k = key_of(member, by_last_part);
    const size_t len = k.len;
    if (len == 0 || len >= kTextRoom) return;
    if (s->parent || !is_struct(s) || !s->name || zemloFindInFrame(f, s->name) != s) return;
    int64_t a = m->val ? crt_atoi64(m->val) : 0;
    if (m->type != ZEMLO_VT_FIELD || m->length <= 0 || a <= 0) return;
    if (!first_of_name(f, s, member, by_last_part, m)) return;
    Slot &slot = slot_of(k);
    memcpy(slot.text, member, len + 1);
    slot.key = k;
    slot.frame_serial = f->vars_serial;
    slot.epoch = zemlo_raw_epoch;
    slot.members = s->members;
    slot.s_val = s->val;
    slot.s_serial = s->text_serial;
    slot.m_val = m->val;
    slot.m_serial = m->text_serial;
    slot.site.s = s;
    slot.site.m = m;
    slot.site.address = a;
    slot.site.size = static_cast<size_t>(m->length);
    slot.site.address_len = static_cast<int>(format_i64(slot.site.address_text, a));
    slot.site.field = MemguardField();
}

}  // namespace structfields
