// Member texts and the fields they were found to name.
#include "engine/vars/field_sites.h"

#include <string.h>

#include <string>
#include <vector>

#include "engine/vars/kept_forms.h"
#include "engine/vars/struct_fields.h"
#include "engine/vars/struct_index.h"
#include "engine/vars/variables.h"
#include "incw/crt_numbers.h"

namespace structfields {

namespace {

using namespace site_table;

const size_t kWholeInKey = 8;

inline Key key_of(const char *text, size_t n, bool by_last_part) {
    Key k;
    k.len_rule = n * 2 + by_last_part;
    uint32_t head = 0, tail = 0;
    if (n >= 4) {
        memcpy(&head, text, 4);
        memcpy(&tail, text + n - 4, 4);
    } else if (n) {
        const unsigned char *u = reinterpret_cast<const unsigned char *>(text);
        head = u[0] | (u[n / 2] << 8) | (u[n - 1] << 16);
    }
    k.ends = head | static_cast<uint64_t>(tail) << 32;
    return k;
}

uint64_t g_stamps = 0;
const uint64_t kStampBit = uint64_t(1) << 63;

// The pair of slots for the key (the two rules of one text get different
// pairs). It is chosen on every access, so by the key alone: texts crowding
// one pair only cost a new search. The top bits of the mix depend on every
// bit of both words.
inline Slot *pair_of(const Key &k) {
    uint64_t h = k.ends * 0x9E3779B97F4A7C15ull + k.len_rule * 0xC2B2AE3D27D4EB4Full;
    h ^= h >> 31;
    h *= 0x94D049BB133111EBull;
    return &g_slots[(h >> 59) * 2];
}
static_assert(kSlots == 64, "pair_of takes five bits");

// An empty slot matches no text; every byte of the text is compared (a short
// one in the key).
inline bool same_text(const Slot &slot, const char *text, size_t n, const Key &k) {
    return slot.key.len_rule == k.len_rule && slot.key.ends == k.ends &&
           (n <= kWholeInKey || memcmp(slot.text, text, n) == 0);
}

// m is the answer the search gives from the first node of its field name,
// so no other node can come before it while the frame is unchanged.
bool first_of_name(zemloCallFrame *f, zemloVar *s, const char *member, bool by_last_part, const zemloVar *m) {
    std::string field = by_last_part ? field_of(member) : after_first_dot(member);
    const std::vector<const AssocNode *> &nodes = members_named(*s->members, field, by_last_part);
    return !nodes.empty() && member_in(f, nodes[0]) == m;
}

}  // namespace

site_table::Slot site_table::g_slots[site_table::kSlots];

// site_for past the two checks that need calls: a text longer than its key
// is compared whole, and a field whose guarded blocks changed is found again.
// Apart, so that the common path saves no registers.
__attribute__((noinline)) const FieldSite *site_table::checked_site(zemloInterp *interp, Slot &slot,
                                                                    const char *member, size_t len) {
    if (len > kWholeInKey && memcmp(slot.text, member, len) != 0) return nullptr;
    if (!holds(slot, interp->callframe)) return nullptr;
    FieldSite &site = slot.site;
    if (!memguard_field_holds(site.field) && !memguard_struct_field(site.address, site.size, &site.field))
        return nullptr;
    zemloKeptProbe(site.s);
    return &site;
}

// The slot's answer, checked as site_for checks it once the slot is found.
static inline const FieldSite *slot_answer(zemloInterp *interp, Slot &slot, const char *member, size_t len) {
    // The guard finds the field's block again only once its blocks changed.
    if (len > kWholeInKey || zemlo_kept_verifying || !memguard_field_holds(slot.site.field))
        return checked_site(interp, slot, member, len);
    return holds(slot, interp->callframe) ? &slot.site : nullptr;
}

const FieldSite *site_for(zemloInterp *interp, const char *member, size_t len, bool by_last_part, SiteRef *ref) {
    if (!interp || !member) return nullptr;
    const Key k = key_of(member, len, by_last_part);
    Slot *pair = pair_of(k);
    Slot *slot = pair[0].key.len_rule == k.len_rule && pair[0].key.ends == k.ends ? &pair[0]
                 : pair[1].key.len_rule == k.len_rule && pair[1].key.ends == k.ends ? &pair[1]
                                                                                    : nullptr;
    if (!slot) return nullptr;
    const FieldSite *site = slot_answer(interp, *slot, member, len);
    if (site && ref) {
        ref->slot = static_cast<uint32_t>(slot - g_slots) + 1;
        ref->stamp = slot->stamp;
    }
    return site;
}

void remember_site(zemloInterp *interp, const char *member, bool by_last_part, zemloVar *s, zemloVar *m) {
    zemloCallFrame *f = interp ? interp->callframe : nullptr;
    if (!f || !f->vars_serial || !member || !s || !m || zemloRawWritesRunning()) return;
    if (member[0] == ':' && member[1] == ':') return;  // found in the root, not the running frame
    const size_t len = strlen(member);
    if (len == 0 || len >= kTextRoom) return;
    const Key k = key_of(member, len, by_last_part);
    if (s->parent || !is_struct(s) || !s->name || zemloFindInFrame(f, s->name) != s) return;
    int64_t a = m->val ? crt_atoi64(m->val) : 0;
    if (m->type != ZEMLO_VT_FIELD || m->length <= 0 || a <= 0) return;
    if (!first_of_name(f, s, member, by_last_part, m)) return;
    // The text's own slot of the pair, else an empty one, else the second,
    // so that a text newly met never pushes out the one in the first.
    Slot *pair = pair_of(k);
    Slot &slot = same_text(pair[0], member, len, k) || pair[0].key.len_rule == Key().len_rule ? pair[0] : pair[1];
    memcpy(slot.text, member, len + 1);
    slot.key = k;
    slot.frame_serial = f->vars_serial;
    slot.epoch = zemlo_raw_epoch;
    slot.members = s->members;
    slot.s_val = s->val;
    slot.s_serial = s->text_serial;
    slot.m_val = m->val;
    slot.m_serial = m->text_serial;
    slot.stamp = kStampBit | ++g_stamps;
    slot.site.s = s;
    slot.site.m = m;
    slot.site.address = a;
    slot.site.size = static_cast<size_t>(m->length);
    slot.site.address_len = static_cast<int>(format_i64(slot.site.address_text, a));
    slot.site.field = MemguardField();
}

}  // namespace structfields
