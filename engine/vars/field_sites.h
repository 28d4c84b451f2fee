// The field a member text names, remembered by the text. A loop names the
// same few fields (`-> pt.x`, `=> pt.x v`, `$pt.x`) again and again; each
// time the struct variable, the member and the field's address would be
// found anew. A remembered answer holds while the running frame is as it was
// (its serial: no record pushed, removed or renamed there), the struct and
// member records hold the very texts they held (their text serials) and no
// raw writes to records have run since. The field's bytes are never kept:
// they are read and written through the memory guard every time.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "engine/core/interp.h"
#include "engine/core/short_copy.h"
#include "engine/vars/kept_forms.h"
#include "engine/vars/memory_guard.h"
#include "engine/vars/variables.h"
#include "incw/numtext.h"

class AssocList;

namespace structfields {

struct FieldSite {
    zemloVar *s = nullptr;  // the struct variable, found in the running frame
    zemloVar *m = nullptr;  // its member the text names
    int64_t address = 0;    // the field's address, read from the member's text
    size_t size = 0;        // the field's size (> 0)
    // The address as a result gives it.
    char address_text[kIntTextSize] = {0};
    int address_len = 0;
    // The field's bytes in its struct block, as the guard found them (the
    // answer is given only while they hold).
    MemguardField field;
};

// The field's text: its bytes and, in len, the count before the first NUL
// (its size when none).
inline const char *site_text(const FieldSite &site, size_t *len) {
    const char *bytes = reinterpret_cast<const char *>(site.field.bytes);
    if (site.size <= 16) {
        // Most fields are short, and most texts in them shorter.
        size_t n = 0;
        while (n < site.size && bytes[n]) n++;
        *len = n;
        return bytes;
    }
    const void *nul = memchr(bytes, 0, site.size);
    *len = nul ? static_cast<size_t>(static_cast<const char *>(nul) - bytes) : site.size;
    return bytes;
}
// Zeroes the field, then writes count (<= its size) bytes of data from its
// start; false, nothing touched, when its block belongs to a constant.
inline bool site_put(const FieldSite &site, const char *data, size_t count) {
    const zemloVar *owner = static_cast<const zemloVar *>(site.field.owner);
    if (owner && owner->is_constant) return false;
    char *bytes = reinterpret_cast<char *>(site.field.bytes);
    if (site.size > 16) {
        memset(bytes, 0, site.size);
        if (count) memmove(bytes, data, count);
        return true;
    }
    // Most fields are short: the new bytes are made in line, then stored.
    char made[16] = {0};
    if (count) move_short(made, data, count);
    move_short(bytes, made, site.size);
    return true;
}

// Where the answer for one text was kept: its slot in the table and the
// stamp the slot was given then (a slot is stamped anew whenever it takes an
// answer). A caller that always names the same text (a step of a script, a
// command's site) keeps one, and finds the answer again without searching
// the table while the slot holds it. Stamps have their top bit set.
struct SiteRef {
    uint32_t slot = 0;  // 1 + the slot's place; 0 for none
    uint64_t stamp = 0;
};

// The table of remembered answers, here so that a SiteRef is followed in line.
namespace site_table {

// Member texts are short; a longer one is simply not remembered.
const size_t kTextRoom = 40;
// A handful of fields per loop, a few loops: a text may stand in either slot
// of the pair its hash names, so that two texts meeting there both stay.
const size_t kSlots = 64;

// A text by its length and rule, and its first and last four bytes (a text
// shorter than four by its first, middle and last byte): a text of up to
// eight bytes is all in it. Two words, so that a slot is matched by two
// compares.
struct Key {
    uint64_t ends = 0;          // first four bytes, then the last four above them
    uint64_t len_rule = ~0ull;  // len * 2 + by_last_part; all ones in an empty slot
};

// A power of two in size, so that a slot's place is a shift of its number.
struct alignas(256) Slot {
    Key key;
    char text[kTextRoom] = {0};
    // What the answer rests on.
    uint64_t frame_serial = 0;  // the running frame's vars_serial then
    uint64_t epoch = 0;         // zemlo_raw_epoch then
    const AssocList *members = nullptr;
    const char *s_val = nullptr;
    uint64_t s_serial = 0;
    const char *m_val = nullptr;
    uint64_t m_serial = 0;
    uint64_t stamp = 0;  // given anew with each answer kept (SiteRef)
    FieldSite site;
};
static_assert(sizeof(Slot) == 256, "a slot's place is a shift");
extern Slot g_slots[kSlots];

// The records are looked at only once the frame is known unchanged: then
// both are still in it, so neither has been freed. Their kinds and lengths
// were checked when the answer was kept; a change of either, as of a text,
// gives the record a new text serial (zemloValueChanged).
inline bool holds(const Slot &slot, const zemloCallFrame *f) {
    if (!f || f->vars_serial != slot.frame_serial || slot.epoch != zemlo_raw_epoch) return false;
    const zemloVar *s = slot.site.s, *m = slot.site.m;
    return s->text_serial == slot.s_serial && m->text_serial == slot.m_serial && s->val == slot.s_val &&
           m->val == slot.m_val && !s->parent && s->members == slot.members;
}

// The slot's answer past the checks that need calls (member, len bytes, is
// compared with the slot's text when longer than its key; none when len is 0).
const FieldSite *checked_site(zemloInterp *interp, Slot &slot, const char *member, size_t len);

}  // namespace site_table

// The answer ref's slot holds, when it holds it for the rule named and the
// answer still holds (as site_for checks), else NULL.
inline const FieldSite *site_at(zemloInterp *interp, const SiteRef &ref, bool by_last_part) {
    const uint32_t k = ref.slot - 1;
    if (k >= site_table::kSlots) return nullptr;
    site_table::Slot &slot = site_table::g_slots[k];
    // The same stamp: the slot still holds the answer for ref's text.
    if (slot.stamp != ref.stamp || (slot.key.len_rule & 1) != static_cast<uint64_t>(by_last_part)) return nullptr;
    if (zemlo_kept_verifying || !memguard_field_holds(slot.site.field))
        return site_table::checked_site(interp, slot, nullptr, 0);
    return site_table::holds(slot, interp->callframe) ? &slot.site : nullptr;
}
// A command's site keeps a zemloVarMemo for the name of its second word
// (engine/core/builtin_table.h). A field command's direct entry keeps its SiteRef
// there with no record and no slot, so that a variable lookup through it
// (another handler's entry, once the command is redefined) finds nothing
// remembered and searches; and a variable lookup's memo, whose serial never
// has its top bit set, is no SiteRef.
inline SiteRef site_ref_in(const zemloVarMemo &memo) {
    SiteRef ref;
    if (!memo.var && !memo.slot && memo.epoch <= UINT32_MAX) {
        ref.slot = static_cast<uint32_t>(memo.epoch);
        ref.stamp = memo.serial;
    }
    return ref;
}
inline void keep_site_ref(zemloVarMemo &memo, const SiteRef &ref) {
    memo.var = nullptr;
    memo.slot = 0;
    memo.epoch = ref.slot;
    memo.serial = ref.stamp;
}

// The answer remembered for the member text (len bytes) under that rule (by
// last part, as `->` finds members, or after the first ".", as `=>` does)
// when it still holds, else NULL. It is good until the next struct or
// variable change.
// When ref is given, it is set to where the answer was found.
const FieldSite *site_for(zemloInterp *interp, const char *member, size_t len, bool by_last_part,
                          SiteRef *ref = nullptr);
inline const FieldSite *site_for(zemloInterp *interp, const char *member, bool by_last_part, SiteRef *ref = nullptr) {
    return site_for(interp, member, member ? strlen(member) : 0, by_last_part, ref);
}

// The answer for member (len bytes) under the rule, found first where ref
// says when the slot there still holds that very text, else by site_for,
// which sets ref.
inline const FieldSite *site_named(zemloInterp *interp, SiteRef &ref, const char *member, size_t len,
                                   bool by_last_part) {
    const uint32_t k = ref.slot - 1;
    if (k < site_table::kSlots) {
        const site_table::Slot &slot = site_table::g_slots[k];
        if (slot.stamp == ref.stamp && slot.key.len_rule == len * 2 + by_last_part &&
            memcmp(slot.text, member, len) == 0)
            return site_at(interp, ref, by_last_part);
    }
    return site_for(interp, member, len, by_last_part, &ref);
}
// The search found m, a field of the struct s, for the member text: kept
// when what it rests on can be checked later (s a struct of the running
// frame itself, not an alias, named without a leading "::").
void remember_site(zemloInterp *interp, const char *member, bool by_last_part, zemloVar *s, zemloVar *m);

}  // namespace structfields
