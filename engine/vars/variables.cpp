// The variable store: one list per call frame, newest first.
#include "engine/vars/variables.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/errors.h"
#include "engine/core/short_copy.h"
#include "engine/core/short_result.h"
#include "engine/core/textutil.h"
#include "engine/core/value_limits.h"
#include "engine/vars/array_vars.h"
#include "engine/vars/handed_records.h"
#include "engine/vars/kept_forms.h"
#include "engine/vars/memory_guard.h"
#include "engine/vars/struct_vars.h"
#include "engine/vars/var_index.h"
#include "incw/assoclist.h"
#include "incw/hash_table.h"
#include "incw/heapstr.h"
#include "incw/stack.h"
#include "incw/texttest.h"

const char *const _type_name[12] = {"auto",    "const",      "array", "struct",  "field",
                                    "pointer", "variant",    "dictionary", "stack", "unknown",
                                    "list",    "error"};

const char *zemloTypeName(int type) {
    if (type < 0 || type > 10) return _type_name[11];
    return _type_name[type];
}

// ---- alias bookkeeping ---------------------------------------------------

namespace {
// Each target lists the aliases that link to it (in their records), so that
// freeing a target can cut every link to it instead of leaving a dangling
// pointer; making and cutting a link allocates nothing.
size_t alias_link_count = 0;

// Whether any alias links to anything: most records never meet one.
inline bool any_alias() { return alias_link_count != 0; }

void unlink_from_target(zemloVar *alias) {
    zemloVar *t = alias->linked_to;
    if (!t) return;
    if (alias->alias_prev)
        alias->alias_prev->alias_next = alias->alias_next;
    else
        t->aliases = alias->alias_next;
    if (alias->alias_next) alias->alias_next->alias_prev = alias->alias_prev;
    alias->linked_to = alias->alias_prev = alias->alias_next = nullptr;
    alias_link_count--;
}

// The target is going: each alias keeps its last value as a plain variable.
void orphan_aliases(zemloVar *target) {
    zemloVar *a = target->aliases;
    target->aliases = nullptr;
    while (a) {
        zemloVar *next = a->alias_next;
        a->linked_to = a->alias_prev = a->alias_next = nullptr;
        alias_link_count--;
        a->parent = nullptr;
        bool shared = a->table || a->stack || a->members;
        if (a->table == target->table) a->table = nullptr;
        if (a->stack == target->stack) a->stack = nullptr;
        if (a->members == target->members) a->members = nullptr;
        if (shared) {
            // A plain value now: a struct's length was a size elsewhere, and
            // must not count past the alias's own text.
            a->type = ZEMLO_VT_AUTO;
            a->length = a->val ? static_cast<int32_t>(strlen(a->val)) : 0;
        }
        free(a->subscript);
        a->subscript = nullptr;
        a = next;
    }
}
}  // namespace

void zemloLinkAlias(zemloVar *alias, zemloVar *target) {
    if (!alias) return;
    unlink_from_target(alias);
    alias->parent = target;
    if (!target) return;
    alias->linked_to = target;
    alias->alias_next = target->aliases;
    if (target->aliases) target->aliases->alias_prev = alias;
    target->aliases = alias;
    alias_link_count++;
}

void zemloAliasTargetChanged(zemloVar *target) {
    zemloValueChanged(target);  // another kind of variable, or other contents
    for (zemloVar *a = target->aliases; a; a = a->alias_next) {
        if (a->subscript) continue;  // an element alias does not share the table
        a->table = target->table;
        a->stack = target->stack;
        a->members = target->members;
        a->type = target->type;
        zemloAliasTargetChanged(a);
    }
}

// ---- records handed to a library -------------------------------------------------

void zemloVarHandedOut(zemloVar *v) {
    for (; v; v = v->parent) {
        v->handed_out = 1;
        zemloVarMakePrivate(v);
        if (v->type == ZEMLO_VT_ARRAY) zemloElementsMakePrivate(v->table);
    }
}

void zemloFrameHandedOut(zemloCallFrame *f) {
    for (; f; f = f->parent)
        for (zemloVar *v = f->variables; v; v = v->next) zemloVarHandedOut(v);
}

// ---- a record's text storage ------------------------------------------------------
// A record's text lies in a value block (engine/values/value.h) or, for one
// the memory guard or a library may write directly and for one written while
// a library's code runs, in storage of its own (zemloVar.value).

// Whether v's next text goes into storage of its own.
static inline bool keeps_own_storage(const zemloVar *v) {
    return v->guarded || v->handed_out || zemloRawWritesRunning();
}

// v's text becomes b's, which v holds from now on, its own storage or block
// released; false, having done nothing, when v may not hold a block or b
// holds bytes past a NUL (a copy then stores the text up to it).
static inline bool share_storage(zemloVar *v, zemloValue *b);

// v holds no text any more (val NULL); its block or storage is released.
static void release_text(zemloVar *v) {
    if (v->value) {
        zemloValueRelease(v->value);
        v->value = nullptr;
    } else {
        free(v->val);
    }
    v->val = nullptr;
}

static inline bool share_storage(zemloVar *v, zemloValue *b) {
    if ((b->flags & ZEMLO_VALUE_NUL_INSIDE) || keeps_own_storage(v)) return false;
    zemloValueRetain(b);  // before the release: b may be v's own
    release_text(v);
    v->value = b;
    v->val = zemloValueText(b);
    return true;
}

// v's text becomes the n bytes of s and a NUL in new storage with room for
// room bytes at least, the old released (s may lie in it); bytes: NULs may lie
// among them. False, v unchanged, when memory runs out.
static bool new_storage(zemloVar *v, const char *s, size_t n, bool bytes, size_t room = 0) {
    if (keeps_own_storage(v)) {
        char *copy = static_cast<char *>(malloc(room > n ? room : n + 1));
        if (!copy) return false;
        if (n) memcpy(copy, s, n);
        copy[n] = '\0';
        release_text(v);
        v->val = copy;
        return true;
    }
    zemloValue *b = zemloValueNew(s, n, bytes, room);
    if (!b) return false;
    release_text(v);
    v->value = b;
    v->val = zemloValueText(b);
    return true;
}

static inline void copy_with_nul(char *d, const char *s, size_t n);

// The n bytes of s and a NUL written over v's text where it stands, when v
// alone holds that storage, it holds them and it is the kind v's next text
// goes into (old_len: the length of a text in own storage). False, having
// done nothing, otherwise.
static inline bool rewrite_text(zemloVar *v, const char *s, size_t n, bool bytes, size_t old_len) {
    if (zemloValue *b = v->value) {
        if (b->refs != 1 || n >= b->room || keeps_own_storage(v)) return false;
        copy_with_nul(zemloValueText(b), s, n);
        zemloValueWritten(b, n, bytes);
        return true;
    }
    if (!v->val || old_len < n || !keeps_own_storage(v)) return false;
    copy_with_nul(v->val, s, n);
    return true;
}

bool zemloVarMakePrivate(zemloVar *v) {
    zemloValue *b = v->value;
    if (!b) return true;
    char *copy = static_cast<char *>(malloc(b->len + 1));
    if (!copy) {
        heapstr_alloc_failed = HEAPSTR_NO_MEMORY;
        return false;
    }
    memcpy(copy, zemloValueText(b), b->len + 1);
    zemloValueRelease(b);
    v->value = nullptr;
    v->val = copy;
    return true;
}

// ---- the write barrier ---------------------------------------------------------

uint64_t zemlo_text_serials = 0;

// v's value is another text from now on: what was kept for the old one goes,
// unless other holders keep that text.
static void new_text(zemloVar *v) {
    v->text_serial = ++zemlo_text_serials;
    zemloValue *b = v->value;
    if (b && b->kept && b->refs == 1) zemloKeptDropAllOn(b);
}

// ---- the text's length -----------------------------------------------------------

void zemloNoteTextLength(zemloVar *v, size_t len) {
    // A block knows its length; code that may write records directly keeps no
    // epoch apart: nothing is kept.
    if (v->value || zemloRawWritesRunning()) return;
    v->len_val = v->val;
    v->len_serial = v->text_serial;
    v->len_epoch = zemlo_raw_epoch;
    v->text_len = len;
}

size_t zemloMeasureText(zemloVar *v) {
    if (!v->val) return 0;
    const size_t len = strlen(v->val);
    const bool kept = v->value ? true
                               : v->len_val == v->val && v->len_serial == v->text_serial && v->len_epoch == zemlo_raw_epoch;
    const size_t known = v->value ? zemloValueTextLen(v->value) : v->text_len;
    if (zemlo_kept_verifying && kept && known != len) {
        fprintf(stderr, "variable '%s' changed without the write barrier (length %zu kept, %zu now)\n",
                v->name ? v->name : "", known, len);
        fflush(stderr);
        abort();
    }
    if (len >= kZemloKeptLengthFrom) zemloNoteTextLength(v, len);
    return len;
}

// ---- values grown in place ----------------------------------------------------

namespace {
// The value grown last: trusted only while the variable still holds that very
// block with that length written in it.
struct LastGrown {
    const zemloVar *var = nullptr;
    const char *val = nullptr;
    size_t len = 0, room = 0;
} last_grown;

inline __attribute__((always_inline)) bool is_last_grown(const zemloVar *v) {
    const LastGrown &g = last_grown;
    return g.var == v && g.val && g.val == v->val && v->type == ZEMLO_VT_AUTO && v->length >= 0 &&
           static_cast<size_t>(v->length) == g.len && g.val[g.len] == '\0' &&
           (g.len == 0 || g.val[g.len - 1] != '\0');
}
}  // namespace

static char *grow_value(zemloVar *v, size_t need);

size_t zemloValueLength(const zemloVar *v) {
    if (v->value) return zemloValueTextLen(v->value);
    if (is_last_grown(v)) return last_grown.len;
    return v->val ? strlen(v->val) : 0;
}

char *zemloGrowValue(zemloVar *v, size_t need) {
    if (need > 0) zemloCheckValueLength(need - 1);
    char *grown = grow_value(v, need);
    if (!grown) heapstr_alloc_failed = HEAPSTR_NO_MEMORY;
    return grown;
}

char *zemloGrowValueBy(zemloVar *v, size_t add, size_t *len) {
    if (zemloValue *b = v->value) {
        *len = zemloValueTextLen(b);
        const size_t need = *len + add + 1;
        zemloCheckValueLength(need - 1);
        if (need <= b->room && b->refs == 1 && !keeps_own_storage(v)) return v->val;
    } else {
        const bool last = is_last_grown(v);
        *len = last ? last_grown.len : v->val ? zemloTextLength(v) : 0;
        const size_t need = *len + add + 1;
        zemloCheckValueLength(need - 1);
        if (last && need <= last_grown.room) return v->val;
    }
    char *grown = grow_value(v, *len + add + 1);
    if (!grown) heapstr_alloc_failed = HEAPSTR_NO_MEMORY;
    return grown;
}

// The room a value grown past room to need bytes gets. Large blocks grow by a
// fixed step: the C library moves them without a copy, and spare room would
// be memory held for nothing.
static size_t grown_room(size_t room, size_t need) {
    const size_t big = 1u << 20;
    const size_t r = room < big ? room * 2 : room + big / 8;
    return r < need ? need : r;
}

// grow_value for a text in a block: grown in place when v alone holds it,
// else copied into one of v's own (its forms go: they would not move along).
static char *grow_block(zemloVar *v, size_t need) {
    zemloValue *b = v->value;
    if (b->refs != 1) {
        if (!new_storage(v, zemloValueText(b), b->len, true, need)) return nullptr;
        return v->val;
    }
    if (need <= b->room) return v->val;
    if (b->kept) zemloKeptDropAllOn(b);
    zemloValue *grown = zemloValueGrow(b, grown_room(b->room, need));
    if (!grown) return nullptr;
    v->value = grown;
    v->val = zemloValueText(grown);
    return v->val;
}

static char *grow_value(zemloVar *v, size_t need) {
    if (!keeps_own_storage(v)) {
        // A text in storage of its own comes into a block first.
        if (!v->value && !new_storage(v, v->val ? v->val : "", v->val ? strlen(v->val) : 0, false, need))
            return nullptr;
        return grow_block(v, need);
    }
    if (!zemloVarMakePrivate(v)) return nullptr;
    if (is_last_grown(v)) {
        if (need <= last_grown.room) return v->val;
        const size_t room = grown_room(last_grown.room, need);
        char *grown = static_cast<char *>(realloc(v->val, room));
        if (!grown) return nullptr;
        last_grown.room = room;
        v->val = grown;
        return grown;
    }
    last_grown = LastGrown();
    char *grown = static_cast<char *>(realloc(v->val, need));
    if (!grown) return nullptr;
    last_grown.room = need;
    v->val = grown;
    return grown;
}

void zemloValueGrown(zemloVar *v, size_t len) {
    new_text(v);
    memguard_value_replaced(v);  // grown is a new value, wherever realloc left it
    if (v->value) {
        zemloValueWritten(v->value, len, false);
        return;
    }
    if (v->type != ZEMLO_VT_AUTO) {
        last_grown = LastGrown();
        return;
    }
    last_grown.var = v;
    last_grown.val = v->val;
    last_grown.len = len;
}

// zemloAppendInRoom for a text in a block.
static bool append_in_block(zemloVar *v, const char *w, size_t k) {
    zemloValue *b = v->value;
    const size_t old = b->len, len = old + k;
    if (b->refs != 1 || (b->flags & ZEMLO_VALUE_NUL_INSIDE) || v->type != ZEMLO_VT_AUTO || keeps_own_storage(v) ||
        v->length < 0 || static_cast<size_t>(v->length) != old || len >= b->room || len > ZEMLO_VALUE_MAX)
        return false;
    char *text = v->val;
    if (k - 1 < 16)
        move_short(text + old, w, k);
    else if (k)
        memcpy(text + old, w, k);
    text[len] = '\0';
    b->len = len;
    v->length = static_cast<int32_t>(len);
    new_text(v);
    memguard_value_replaced(v);
    v->changed = 1;
    return true;
}

bool zemloAppendInRoom(zemloVar *v, const char *w, size_t k) {
    if (v->is_constant || v->parent) return false;
    if (v->value) return append_in_block(v, w, k);
    if (!is_last_grown(v)) return false;
    const size_t len = last_grown.len + k;
    if (len >= last_grown.room || len > ZEMLO_VALUE_MAX) return false;
    char *text = v->val;
    if (k - 1 < 16)
        move_short(text + last_grown.len, w, k);
    else if (k)
        memcpy(text + last_grown.len, w, k);
    text[len] = '\0';
    v->length = static_cast<int32_t>(len);
    new_text(v);
    memguard_value_replaced(v);
    last_grown.len = len;
    v->changed = 1;
    return true;
}

void zemloValueChanged(zemloVar *v) {
    new_text(v);
    if (last_grown.var == v) last_grown = LastGrown();
}

void zemloValueReplaced(zemloVar *v) {
    zemloValueChanged(v);
    memguard_value_replaced(v);
}

// ---- records ---------------------------------------------------------------

namespace {
// Records freed lately, kept for the next ones made: a proc call makes and
// frees its parameters each time. A short name stays with its record, so the
// next record made takes its copy without the allocator (short value blocks
// are kept likewise, engine/values/value.cpp).
// (Not under the address sanitizer, which should see every block's life.)
#if ZEMLO_NO_SPARE_BLOCKS
const size_t kSpareRecords = 0;
#else
const size_t kSpareRecords = 256;
#endif
// Longest block kept with a spare record or frame: spares hold little memory.
const size_t kKeptRoom = 64;

// Spare records are chained through next; each keeps its name block
// (holding at least its room in bytes, or NULL) in name, and its room in
// variant[0].
zemloVar *spare_records = nullptr;
size_t spare_record_count = 0;

// Room of a block about to be kept: its text's length and NUL fit in it, as it
// was allocated for at least that much. NULL, or a long block, is freed.
char *keep_block(char *block, size_t *room) {
    *room = 0;
    if (!block) return nullptr;
    size_t n = strlen(block) + 1;
    if (n > kKeptRoom) {
        free(block);
        return nullptr;
    }
    *room = n;
    return block;
}

// s (n bytes and a NUL) copied into a kept block that fits, else a new one.
char *copy_text(char *kept, size_t room, const char *s, size_t n) {
    if (kept && n < room) {
        memcpy(kept, s, n);
        kept[n] = '\0';
        return kept;
    }
    free(kept);
    return zemlo_strndup(s, n);
}

// Releases v's text and keeps v as a spare, or frees it.
void free_record(zemloVar *v) {
    zemloForgetHandedOut(v);
    release_text(v);
    if (spare_record_count < kSpareRecords) {
        size_t name_room;
        v->name = keep_block(v->name, &name_room);
        v->variant[0] = static_cast<int32_t>(name_room);
        v->next = spare_records;
        spare_records = v;
        spare_record_count++;
        return;
    }
    free(v->name);
    free(v);
}

// Frames, likewise: one per proc call, chained through their parent links.
zemloCallFrame *spare_frames = nullptr;
size_t spare_frame_count = 0;

// Whether a frame dropped now will be kept as a spare (free_frame).
inline bool frame_kept() { return spare_frame_count < kSpareRecords; }

void free_frame(zemloCallFrame *f) {
    if (frame_kept()) {
        f->parent = spare_frames;
        spare_frames = f;
        spare_frame_count++;
        return;
    }
    // Records a proc's chain left with the frame go with it.
    for (zemloVar *next, *v = f->reusable; v; v = next) {
        next = v->next;
        free_record(v);
    }
    free(f);
}
}  // namespace

static uint64_t g_frame_serials = 0;

void zemloFrameVarsChanged(zemloCallFrame *f) {
    if (!f) return;
    f->vars_serial = ++g_frame_serials;
    f->names_serial = f->vars_serial;
    f->slots_epoch = 0;  // a slot may name a record gone or renamed
}

// A fresh frame starts its slots and name bits, but not while code that may
// edit records directly runs (epochs start at 1, so 0 never holds).
static void start_slots(zemloCallFrame *f) {
    f->slot_count = 0;
    f->slots_epoch = zemloRawWritesRunning() ? 0 : zemlo_raw_epoch;
    f->name_bits_epoch = f->slots_epoch;  // the bits are zero in a frame made
}

// The bit of a name among a frame's name bits. Only the first 16 bytes
// count: the bit is a hint, and commands that first try a whole list's text
// as a name would otherwise pay for every byte of it. Names with a '(' among
// them all take the top bit: an element's reference such as a($k), tried
// first as a record's name by the commands that take either, is then ruled
// out at once in the frames (nearly all) that hold no record so named.
static inline uint64_t name_bit(const char *name) {
    uint32_t h = 0;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(name);
    for (int i = 0; i < 16 && p[i]; i++) {
        if (p[i] == '(') return uint64_t(1) << 63;
        h = h * 31 + p[i];
    }
    return uint64_t(1) << ((h ^ (h >> 6)) & 63);
}

uint64_t zemloNameBit(const char *name) { return name ? name_bit(name) : 0; }

// name_bit of v's name, kept on the record for the name's storage: a record
// waiting for its proc's next call is pushed again under the same name. A
// name's bytes change only with new storage (new_var, or names exchanged),
// and outside raw writes, which move the epoch.
static inline uint64_t record_name_bit(zemloVar *v) {
    if (v->bit_name == v->name && v->bit_epoch == zemlo_raw_epoch) return v->name_bit;
    const uint64_t bit = name_bit(v->name);
    if (!zemloRawWritesRunning()) {
        v->bit_name = v->name;
        v->name_bit = bit;
        v->bit_epoch = zemlo_raw_epoch;
    }
    return bit;
}

// No record of f is named name: told by f's name bits alone, when they hold.
static inline bool surely_absent(const zemloCallFrame *f, const char *name) {
    return f->name_bits_epoch == zemlo_raw_epoch && !(f->name_bits & name_bit(name));
}

// v, just pushed at the head of f's list under a name no slot has, takes the
// next slot while any is free.
static inline void append_slot(zemloCallFrame *f, zemloVar *v) {
    const uint32_t n = f->slot_count;
    if (n == ZEMLO_FRAME_SLOTS || f->slots_epoch != zemlo_raw_epoch) return;
    f->slots[n] = v;
    f->slot_count = n + 1;
    v->frame_slot = n + 1;
}

static bool same_name(const char *a, const char *b);

// append_slot for a record of any name: one of a name a slot already has would
// make that slot's record not the newest of its name, so the slots stop holding.
static void take_slot(zemloCallFrame *f, zemloVar *v) {
    if (f->slots_epoch != zemlo_raw_epoch) return;
    for (uint32_t k = 0; k < f->slot_count; k++) {
        if (same_name(f->slots[k]->name, v->name)) {
            f->slots_epoch = 0;
            return;
        }
    }
    append_slot(f, v);
}

void zemloVarNamesExchanged(zemloInterp *interp) {
    zemlo_var_list_serial++;
    for (zemloCallFrame *f = interp ? interp->callframe : nullptr; f; f = f->parent) {
        // A lookup aid files records by the names they had when taken in, and
        // a record pushed since may take a renamed one's place: it starts over.
        var_index_drop(f);
        zemloFrameVarsChanged(f);
        f->name_bits_epoch = 0;  // the bits were of the names before
    }
}

zemloCallFrame *zemloNewCallFrame(void) {
    zemloCallFrame *f = spare_frames;
    if (!f) {
        f = static_cast<zemloCallFrame *>(calloc(1, sizeof(zemloCallFrame)));
        if (!f) return nullptr;
        zemloFrameVarsChanged(f);
        start_slots(f);
        return f;
    }
    spare_frames = f->parent;
    spare_frame_count--;
    // The memos stay as they are: the new serial makes them all stale.
    memset(f, 0, offsetof(zemloCallFrame, memo));
    zemloFrameVarsChanged(f);
    start_slots(f);
    return f;
}

static void drop_procname(zemloCallFrame *f) {
    if (f->procname && !f->procname_lent) free(f->procname);
    f->procname = nullptr;
    f->procname_lent = 0;
}

void zemloSetFrameProcName(zemloCallFrame *f, const char *name) {
    char *copy = zemlo_strdup(name ? name : "");
    drop_procname(f);
    f->procname = copy;
}

void zemloLendFrameProcName(zemloCallFrame *f, const char *name) {
    drop_procname(f);
    f->procname = const_cast<char *>(name ? name : "");
    f->procname_lent = 1;
}

static zemloVar *new_var(const char *name, size_t name_len, const char *value, size_t value_len,
                         zemloValue *shared = nullptr) {
    zemloVar *v = spare_records;
    char *kept_name = nullptr;
    size_t name_room = 0;
    if (!v) {
        v = static_cast<zemloVar *>(calloc(1, sizeof(zemloVar)));
        if (!v) return nullptr;
    } else {
        spare_records = v->next;
        spare_record_count--;
        kept_name = v->name;
        name_room = static_cast<size_t>(v->variant[0]);
        *v = zemloVar();
    }
    v->text_serial = ++zemlo_text_serials;
    v->name = copy_text(kept_name, name_room, name, name_len);
    if (!v->name || !((shared && share_storage(v, shared)) || new_storage(v, value, value_len, false))) {
        free_record(v);
        return nullptr;
    }
    return v;
}

zemloVar *zemloNewVar(const char *name, const char *value) {
    if (!name) name = "";
    if (!value) value = "";
    return new_var(name, strlen(name), value, strlen(value));
}

// ---- records a frame keeps between its uses ------------------------------------
// A proc called again and again (a loop's, a recursion's) pushes the same
// names in the same order each time. Spare frames are taken newest first, so
// the frame a call takes mostly held that proc's records in its last use:
// it keeps its plain ones, and a push of the next one's name takes it with
// its name block instead of making a record.

namespace {
const size_t kReusableRecords = 8;

// A record holding a text alone under its name: nothing else to release.
// (The four flags and the reserved words are each read at once.)
inline bool plain_record(const zemloVar *v) {
    uint32_t flags;
    memcpy(&flags, &v->is_pointer, sizeof flags);
    static_assert(offsetof(zemloVar, ignore_case) == offsetof(zemloVar, is_pointer) + 3, "four flags in a row");
    uint64_t reserved[2];
    memcpy(reserved, v->variant, sizeof reserved);
    const uintptr_t links = reinterpret_cast<uintptr_t>(v->parent) | reinterpret_cast<uintptr_t>(v->table) |
                            reinterpret_cast<uintptr_t>(v->stack) | reinterpret_cast<uintptr_t>(v->members) |
                            reinterpret_cast<uintptr_t>(v->subscript);
    return v->type == ZEMLO_VT_AUTO && !(flags | links | reserved[0] | reserved[1] | v->guarded | v->handed_out) && v->name &&
           v->val;
}

// Releases a plain record as zemloFreeVar would, keeping its name, and its
// block when nothing else holds it: the next value pushed under the name is
// mostly as short, and is written over the old.
void keep_for_reuse(zemloVar *v) {
    zemlo_var_list_serial++;
    if (last_grown.var == v) last_grown = LastGrown();
    zemloValue *b = v->value;
    if (b && b->refs == 1) {
        if (b->kept) zemloKeptDropAllOn(b);
        return;
    }
    release_text(v);
}

// A link upvar or global made to a whole variable, held by this record
// alone: at its frame's drop it may wait for the next call as a plain record
// does, its link cut first (keep_link). An element's link, one another alias
// links to, and one a library or the memory guard knows stay on the general
// path.
inline bool keepable_link(const zemloVar *v) {
    return v->parent && v->linked_to == v->parent && !v->subscript && !v->aliases && !v->guarded &&
           !v->handed_out && v->name;
}

// v, a keepable link, becomes the plain record a release leaves: the link is
// cut, and what it shared of its target (never its own) is let go.
void keep_link(zemloVar *v) {
    zemloResultSourceGone(v);
    unlink_from_target(v);
    v->parent = nullptr;
    v->table = nullptr;
    v->stack = nullptr;
    v->members = nullptr;
    v->type = ZEMLO_VT_AUTO;
    v->is_pointer = v->is_constant = v->is_protected = v->ignore_case = 0;
    v->length = 0;
}

// Whether v may wait for its proc's next call, made ready for it when so.
inline bool keep_waiting(zemloVar *v, bool aliases) {
    if (plain_record(v)) return !(aliases && v->aliases);
    if (!aliases || !keepable_link(v)) return false;
    keep_link(v);
    return true;
}

// A waiting record leaves for good: a spare record while there is room.
void free_waiting(zemloVar *v) { free_record(v); }

// The next waiting record of f when it is named name, holding value (n
// bytes) as a record just made would; NULL otherwise. Another name tells
// that f now serves another proc, or another path: all its waiting records
// go to the spares, where any push finds them.
// named: v is known to be of that name, which is not compared again.
zemloVar *reuse_record(zemloCallFrame *f, const char *name, const char *value, size_t n,
                       zemloValue *shared = nullptr, bool named = false) {
    zemloVar *v = f->reusable;
    if (!v) return nullptr;
    const char *a = v->name, *b = name;
    if (!named)
        while (*a && *a == *b) a++, b++;
    if (!named && *a != *b) {
        f->reusable = nullptr;
        for (zemloVar *next; v; v = next) {
            next = v->next;
            free_waiting(v);
        }
        return nullptr;
    }
    f->reusable = v->next;
    zemloValue *kept = v->value;
    if (shared && share_storage(v, shared)) {
    } else if (kept && kept->refs == 1 && n < kept->room && !keeps_own_storage(v)) {
        // Its block kept (keep_for_reuse) takes the new text.
        copy_with_nul(zemloValueText(kept), value, n);
        zemloValueWritten(kept, n, false);
    } else if (!new_storage(v, value, n, false)) {
        free_record(v);
        return nullptr;
    }
    v->next = nullptr;
    v->length = 0;
    v->len_val = nullptr;
    v->frame_slot = 0;
    v->text_serial = ++zemlo_text_serials;
    return v;
}

// The records of a frame being dropped (its list, newest first) are
// released; with keep, its plain ones wait in f, oldest first, followed by
// those still waiting from its last use, up to kReusableRecords in all.
// all_plain: every record of the list is plain.
void release_records(zemloCallFrame *f, zemloVar *v, bool keep, bool all_plain) {
    zemloVar *chain = nullptr, *newest = nullptr;
    size_t n = 0;
    const bool aliases = any_alias();
    for (; v; ) {
        zemloVar *next = v->next;
        if (keep && n < kReusableRecords && (all_plain ? !(aliases && v->aliases) : keep_waiting(v, aliases))) {
            keep_for_reuse(v);
            v->next = chain;
            chain = v;
            if (!newest) newest = v;
            n++;
        } else {
            zemloFreeVar(v);
        }
        v = next;
    }
    zemloVar *rest = f->reusable;
    f->reusable = nullptr;
    zemloVar **end = newest ? &newest->next : &chain;
    for (; rest; rest = v) {
        v = rest->next;
        if (keep && n < kReusableRecords) {
            *end = rest;
            end = &rest->next;
            n++;
        } else {
            free_waiting(rest);
        }
    }
    *end = nullptr;
    f->reusable = chain;
}
}  // namespace

uint64_t zemlo_var_list_serial = 0;

void zemloFreeVar(zemloVar *var) {
    if (!var) return;
    zemloResultSourceGone(var);  // a result still to be made of it is made now
    zemlo_var_list_serial++;
    if (last_grown.var == var) last_grown = LastGrown();
    // Its record, value and struct block stop being addressable.
    if (var->guarded) memguard_forget_var(var);
    if (any_alias()) {
        orphan_aliases(var);
        unlink_from_target(var);
    }
    if (!var->parent) {
        delete var->table;
        delete var->stack;
        delete var->members;
    }
    if (var->subscript) free(var->subscript);
    free_record(var);
}

int zemloRemoveVar(zemloCallFrame *frame, zemloVar *var) {
    if (!frame || !var) return 0;
    zemloVar **link = &frame->variables;
    while (*link && *link != var) {
        link = &(*link)->next;
        zemlo_lookup_steps++;
    }
    if (!*link) return 0;
    var_index_forget(frame, var);
    *link = var->next;
    zemloFrameVarsChanged(frame);
    zemloFreeVar(var);
    return 1;
}

size_t zemloRemoveVars(zemloCallFrame *frame, zemloVar *const *vars, size_t count) {
    if (!frame || !vars || count == 0) return 0;
    std::unordered_set<const zemloVar *> wanted(vars, vars + count);
    std::vector<zemloVar *> found;
    for (zemloVar **link = &frame->variables; *link && found.size() < wanted.size();) {
        zemloVar *v = *link;
        if (wanted.count(v)) {
            *link = v->next;
            found.push_back(v);
        } else {
            link = &v->next;
            zemlo_lookup_steps++;
        }
    }
    // The lookup aid starts over rather than forget records one by one.
    var_index_drop(frame);
    if (!found.empty()) zemloFrameVarsChanged(frame);
    for (zemloVar *v : found) zemloFreeVar(v);
    return found.size();
}

// ---- lookup ----------------------------------------------------------------

static zemloCallFrame *root_frame(zemloInterp *interp) {
    zemloCallFrame *f = interp->callframe;
    while (f && f->parent) f = f->parent;
    return f;
}

// Picks the frame and the bare name by the level rule.
static zemloCallFrame *frame_for(zemloInterp *interp, const char **name, int level) {
    if ((*name)[0] == ':' && (*name)[1] == ':') {
        *name += 2;
        return root_frame(interp);
    }
    return level == -1 ? interp->callframe : root_frame(interp);
}

// A plain value's byte length counts bytes of its buffer; for structs, fields
// and pointers it is a size of memory elsewhere.
static bool holds_bytes(const zemloVar *v) { return v->type == ZEMLO_VT_AUTO && !v->is_pointer; }

size_t zemloValueBytes(const zemloVar *v) {
    if (!v) return 0;
    const size_t text = v->value ? zemloValueTextLen(v->value) : v->val ? strlen(v->val) : 0;
    if (holds_bytes(v) && v->length > 0 && static_cast<size_t>(v->length) > text)
        return static_cast<size_t>(v->length);
    return text;
}

// n bytes and a NUL become dst's value; a buffer whose text is long enough is
// reused, so an address taken of it stays valid. The byte length then counts
// exactly what the buffer holds, so no reader of it can run past the buffer.
static int store_copy(zemloVar *dst, const char *from, size_t n) {
    const size_t old_len = dst->value || !dst->val ? 0 : strlen(dst->val);
    zemloValueReplaced(dst);
    if (!rewrite_text(dst, from, n, true, old_len) && !new_storage(dst, from, n, true)) return 0;
    if (holds_bytes(dst)) dst->length = static_cast<int32_t>(n);
    return 1;
}

// Values shorter than this are copied from one variable to another, not
// shared: a copy written over the old text costs less than another block,
// and leaves each variable alone in its own.
static const size_t kShareFrom = 33;

int zemloCopyValue(zemloVar *dst, const zemloVar *src) {
    if (!dst || !src) return 0;
    zemloValue *b = src->value;
    const int32_t length = dst->length;  // a struct's or pointer's size stays
    if (b && b->len >= kShareFrom && zemloVarShare(dst, b)) {
        if (!holds_bytes(dst)) dst->length = length;
        return 1;
    }
    return store_copy(dst, src->val ? src->val : "", zemloValueBytes(src));
}

// An alias read from another level shows its target's current value.
static void copy_target(zemloVar *v);
static inline void refresh_alias(zemloInterp *interp, zemloVar *v) {
    if (v->parent && v->level != interp->callframe->level) copy_target(v);
}

static void copy_target(zemloVar *v) {
    if (zemloValueBytes(v->parent) == 0)
        store_copy(v, "{}", 2);
    else
        zemloCopyValue(v, v->parent);
}

// The two frame memos a name's lookups may use, chosen by its first byte
// (names in one frame mostly begin differently; two may share a pair).
static zemloVarMemo *frame_memos(zemloCallFrame *f, const char *name) {
    const unsigned pairs = ZEMLO_FRAME_MEMOS / 2;
    return &f->memo[2 * (static_cast<unsigned char>(name[0]) % pairs)];
}

static bool same_name(const char *a, const char *b) {
    while (*a && *a == *b) a++, b++;
    return *a == *b;
}

// The record memo names while the frame is as it was then, by the frame's
// serial (vars_serial for a caller's memo, names_serial for the frame's own):
// a serial is given once, so a match is that very frame with the same list.
static zemloVar *memo_answer(const zemloVarMemo &memo, uint64_t serial) {
    return memo.var && memo.serial == serial && memo.epoch == zemlo_raw_epoch ? memo.var : nullptr;
}

// memo names v, found in a frame with that serial now. Nothing is kept for a
// frame made elsewhere (no serial) or while code that may edit records
// directly runs.
static void remember(zemloVarMemo &memo, uint64_t serial, zemloVar *v) {
    if (!serial || zemloRawWritesRunning()) return;
    memo.serial = serial;
    memo.epoch = zemlo_raw_epoch;
    memo.var = v;
}

// The frame's memo of v's name, first of its pair, now names v.
static void remember_in_frame(zemloCallFrame *f, zemloVarMemo *pair, zemloVar *v) {
    // The pair's other finding stays when still valid.
    if (memo_answer(pair[0], f->names_serial)) pair[1] = pair[0];
    remember(pair[0], f->names_serial, v);
}

static zemloVar *find_in_list(zemloCallFrame *f, const char *name) {
    if (surely_absent(f, name)) return nullptr;
    if (f->var_index) {
        bool answered = false;
        zemloVar *found = var_index_find(f, name, &answered);
        if (answered) return found;
    }
    size_t walked = 0;
    zemloVar *v = f->variables;
    for (; v; v = v->next, walked++)
        if (v->name && same_name(v->name, name)) break;
    if (walked >= kVarIndexFrom) var_index_walked(f, walked);
    zemlo_lookup_steps += walked;
    return v;
}

// The memo of pair that names a record called name, or NULL.
static inline zemloVar *frame_answer(const zemloVarMemo *pair, const zemloCallFrame *f, const char *name) {
    const uint64_t serial = f->names_serial, epoch = zemlo_raw_epoch;
    for (int k = 0; k < 2; k++) {
        const zemloVarMemo &m = pair[k];
        if (m.serial != serial || m.epoch != epoch || !m.var) continue;
        zemloVar *v = m.var;
        if (v->name && same_name(v->name, name)) return v;
    }
    return nullptr;
}

zemloVar *zemloFindInFrame(zemloCallFrame *f, const char *name) {
    if (!f || !name) return nullptr;
    zemloVarMemo *pair = frame_memos(f, name);
    if (zemloVar *v = frame_answer(pair, f, name)) return v;
    zemloVar *v = find_in_list(f, name);
    if (v) remember_in_frame(f, pair, v);
    return v;
}

zemloVar *zemloLinkedBefore(zemloCallFrame *f, zemloCallFrame *frame, const char *name) {
    zemloVar *w = f ? f->reusable : nullptr;
    // Whatever link w was, the memo's answer for frame holds when it is of
    // that name: w may have been linked under another.
    zemloVar *t = w && frame && name ? zemloMemoAnswer(frame, name, &w->last_target) : nullptr;
    return t && t->name && same_name(t->name, name) ? t : nullptr;
}

const zemloVar *zemloWaitingNameAbsent(zemloCallFrame *f, const char *name) {
    zemloVar *w = f && name ? f->reusable : nullptr;
    // The bit first: a set one tells nothing, whatever the name.
    if (!w || !w->name || f->name_bits_epoch != zemlo_raw_epoch || (f->name_bits & record_name_bit(w)))
        return nullptr;
    const char *a = w->name, *b = name;
    while (*a && *a == *b) a++, b++;
    return *a == *b ? w : nullptr;
}

void zemloNoteLinkTarget(zemloVar *alias, const zemloCallFrame *frame, zemloVar *target) {
    zemloVarMemo &m = alias->last_target;
    m = zemloVarMemo();
    if (!frame || !frame->vars_serial || zemloRawWritesRunning()) return;
    m.serial = frame->vars_serial;
    m.epoch = zemlo_raw_epoch;
    m.var = target;
    m.slot = target->frame_slot;
}

void zemloFrameVarPushed(zemloCallFrame *f, zemloVar *v) {
    if (!f || !v) return;
    f->vars_serial = ++g_frame_serials;
    if (!v->name) {
        f->slots_epoch = 0;
        return;
    }
    // A name no record had before shares no slot's name.
    const uint64_t bit = record_name_bit(v);
    const bool new_name = f->name_bits_epoch == zemlo_raw_epoch && !(f->name_bits & bit);
    f->name_bits |= bit;
    zemloVarMemo *pair = frame_memos(f, v->name);
    if (new_name) {
        append_slot(f, v);  // and no memo of the frame names one of its name
    } else {
        take_slot(f, v);
        for (int k = 0; k < 2; k++) {
            zemloVar *old = memo_answer(pair[k], f->names_serial);
            if (old && old->name && same_name(old->name, v->name)) pair[k].var = nullptr;
        }
    }
    remember_in_frame(f, pair, v);
}

static zemloVar *get_var(zemloInterp *interp, const char *name, int level, bool memo_tried);

zemloVar *zemloGetVar(zemloInterp *interp, const char *name, int level) {
    // A name the running frame remembers for a record that no read rewrites,
    // the common case, without a call; all else as get_var does it.
    if (!zemlo_kept_verifying && level == -1 && interp && interp->callframe && name && name[0] && name[0] != ':') {
        zemloCallFrame *f = interp->callframe;
        zemloVar *found = frame_answer(frame_memos(f, name), f, name);
        if (found && !(found->parent && found->level != f->level)) return found;
        if (!found) return surely_absent(f, name) ? nullptr : get_var(interp, name, level, true);
    }
    return get_var(interp, name, level, false);
}

// memo_tried: the running frame's memo was asked for name and found nothing.
__attribute__((noinline)) static zemloVar *get_var(zemloInterp *interp, const char *name, int level, bool memo_tried) {
    if (!interp || !interp->callframe) {
        zemloReportError(interp, "getvar: NULL callframe at level %i in %s\r\n", 0,
                         zemloProcName(interp));
        return nullptr;
    }
    if (!name || !*name) return nullptr;
    try {
        zemloVar *found = nullptr;
        // A name the running frame remembers, the common case, first.
        if (level == -1 && name[0] != ':' && !memo_tried) {
            zemloCallFrame *f = interp->callframe;
            found = frame_answer(frame_memos(f, name), f, name);
        }
        if (!found && memo_tried) {
            // The running frame's memos were asked already: its list next.
            zemloCallFrame *f = interp->callframe;
            found = find_in_list(f, name);
            if (found) remember_in_frame(f, frame_memos(f, name), found);
        } else if (!found) {
            zemloCallFrame *f = frame_for(interp, &name, level);  // drops a leading "::" from name
            found = zemloFindInFrame(f, name);
        }
        if (found) {
            refresh_alias(interp, found);
            zemloKeptProbe(found);
        }
        return found;
    } catch (...) {
        zemloReportException("zemloGetVar", nullptr);
    }
    return nullptr;
}

// zemloGetVarMemo when memo answers nothing in f: a lookup, remembered.
__attribute__((noinline)) static zemloVar *look_up_memo(zemloInterp *interp, zemloCallFrame *f,
                                                        const char *name, zemloVarMemo *memo) {
    zemloVar *v = zemloGetVar(interp, name, -1);
    // The frame is the one looked in: the name has no "::".
    if (v && interp->callframe == f) {
        remember(*memo, f->vars_serial, v);
        memo->slot = v->frame_slot;
    }
    return v;
}

zemloVar *zemloGetVarMemoFull(zemloInterp *interp, const char *name, zemloVarMemo *memo) {
    zemloCallFrame *f = interp ? interp->callframe : nullptr;
    if (!f || !memo || !name || (name[0] == ':' && name[1] == ':')) return zemloGetVar(interp, name, -1);
    zemloVar *v = zemloMemoAnswer(f, name, memo);
    // A name the frame's bits rule out, such as a local's at its first
    // write in a call, is absent without a lookup.
    if (!v && !zemlo_kept_verifying && surely_absent(f, name)) return nullptr;
    if (!v) return look_up_memo(interp, f, name, memo);
    refresh_alias(interp, v);
    zemloKeptProbe(v);
    return v;
}

zemloVar *zemloGetVarGlob(zemloInterp *interp, const char *pattern, int nocase, int level) {
    if (!interp || !interp->callframe) {
        zemloReportError(interp, "getVarGlob: NULL callframe at level %i in %s\r\n", 0,
                         zemloProcName(interp));
        return nullptr;
    }
    if (!pattern || !*pattern) return nullptr;
    zemloCallFrame *f = frame_for(interp, &pattern, level);
    for (zemloVar *v = f ? f->variables : nullptr; v; v = v->next) {
        if (v->name && wildcard_match(v->name, pattern, static_cast<short>(nocase))) {
            refresh_alias(interp, v);
            zemloKeptProbe(v);
            return v;
        }
    }
    return nullptr;
}

int zemloVarExists(zemloInterp *interp, const char *name) {
    return zemloGetVar(interp, name, -1) ? 1 : 0;
}

// ---- writes ------------------------------------------------------------------

// n + 1 bytes (a text and its NUL) from s to d, whose n + 1 bytes are
// writable; the two may overlap. A short text is copied in line.
static inline void copy_with_nul(char *d, const char *s, size_t n) {
    if (n - 1 < 16)
        move_short(d, s, n);
    else if (n)
        memmove(d, s, n);
    d[n] = '\0';
}

// A text in own storage: its length, as zemloTextLength knows it (taken
// before the barrier gives the record its new serial); 0 for a block.
static inline size_t own_length(zemloVar *v) { return v->value ? 0 : zemloTextLength(v); }

// store_text past its common case.
__attribute__((noinline)) static void store_text_rest(zemloVar *v, const char *value, size_t n) {
    const size_t old_len = own_length(v);
    zemloValueReplaced(v);
    // A text written over one that holds it reuses its storage; with no
    // memory for new storage the variable holds no text.
    if (!rewrite_text(v, value, n, false, old_len) && !new_storage(v, value, n, false)) release_text(v);
    v->length = v->val ? static_cast<int32_t>(n) : 0;
    v->changed = 1;
    // Noted, so that the next write need not measure it.
    if (v->val) zemloNoteTextLength(v, n);
}

static inline void store_text(zemloVar *v, const char *value, size_t n) {
    // The common case: a block v alone holds, which holds the text.
    zemloValue *b = v->value;
    if (!b || b->refs != 1 || n >= b->room || keeps_own_storage(v)) return store_text_rest(v, value, n);
    zemloValueReplaced(v);
    copy_with_nul(zemloValueText(b), value, n);
    b->len = n;
    b->flags = 0;
    v->length = static_cast<int32_t>(n);
    v->changed = 1;
}

void zemloStoreText(zemloVar *v, const char *value, size_t n) { store_text(v, value, n); }

size_t zemloVarTextLen(zemloVar *v) { return zemloTextLength(v); }

bool zemloReplaceText(zemloVar *v, const char *s, size_t n) {
    const size_t old_len = v->value || !v->val ? 0 : strlen(v->val);
    zemloValueReplaced(v);
    if (rewrite_text(v, s, n, true, old_len) || new_storage(v, s, n, true)) return true;
    heapstr_alloc_failed = HEAPSTR_NO_MEMORY;
    return false;
}

bool zemloVarShare(zemloVar *v, zemloValue *b) {
    if (v->value == b) {
        zemloValueReplaced(v);  // the same text, written again
        v->changed = 1;
        return true;
    }
    if ((b->flags & ZEMLO_VALUE_NUL_INSIDE) || keeps_own_storage(v)) return false;
    zemloValueReplaced(v);
    share_storage(v, b);
    v->length = static_cast<int32_t>(b->len);
    v->changed = 1;
    return true;
}

void zemloResultOfVar(zemloInterp *interp, zemloVar *v, size_t len, size_t share_from) {
    zemloValue *b = v->value;
    if (b && len >= share_from && !(b->flags & ZEMLO_VALUE_NUL_INSIDE)) return zemloSetResultValue(interp, b);
    const int n = static_cast<int>(len);
    if (!zemloSetShortResult(interp, v->val ? v->val : "", n)) zemloSetResult(interp, v->val ? v->val : "", n);
}

void zemloResultLetGoOfVar(zemloInterp *interp, const zemloVar *v) {
    if (v->value) zemloResultLetGoOf(interp, v->value);
}

bool zemloEmptyValue(zemloVar *v) {
    zemloValueReplaced(v);
    if (!new_storage(v, "", 0, false)) {
        heapstr_alloc_failed = HEAPSTR_NO_MEMORY;
        return false;
    }
    v->length = 0;
    v->changed = 1;
    return true;
}

bool zemloVarAdoptBlock(zemloVar *v, char *block, size_t n, size_t tail) {
    zemloValueReplaced(v);
    if (keeps_own_storage(v)) {
        release_text(v);
        v->val = block;
    } else {
        const size_t kept = n + (tail ? tail - 1 : 0);
        zemloValue *b = zemloValueTake(block, kept, true);
        if (!b) {
            heapstr_alloc_failed = HEAPSTR_NO_MEMORY;
            return false;
        }
        release_text(v);
        v->value = b;
        v->val = zemloValueText(b);
        if (kept != n) zemloValueWritten(b, n, true);
    }
    v->length = static_cast<int32_t>(n);
    v->changed = 1;
    return true;
}

char *zemloVarWritableText(zemloVar *v) {
    zemloValue *b = v->value;
    if (b && b->refs != 1 && !new_storage(v, zemloValueText(b), b->len, true)) {
        heapstr_alloc_failed = HEAPSTR_NO_MEMORY;
        return nullptr;
    }
    return v->val;
}

void zemloVarTextEdited(zemloVar *v) {
    zemloValueChanged(v);
    // An edit may have put a NUL inside the bytes.
    if (v->value) zemloValueWritten(v->value, v->value->len, true);
}

void zemloClearText(zemloVar *v) {
    zemloValueReplaced(v);
    release_text(v);
}

void zemloSetByteLength(zemloVar *v, int32_t n) {
    v->length = n;
    zemloValueChanged(v);
}

static void write_value(zemloVar *v, const char *value) { store_text(v, value, strlen(value)); }

static zemloVar *push_var(zemloCallFrame *f, zemloVar *nv) {
    if (!nv) return nullptr;
    nv->level = f->level;
    nv->changed = 1;
    nv->next = f->variables;
    f->variables = nv;
    zemloFrameVarPushed(f, nv);
    return nv;
}

zemloVar *zemloTakeRecord(zemloCallFrame *f, const char *name, const char *value, size_t n,
                          const zemloVar *named, zemloValue *shared) {
    if (!value) value = "", n = 0, shared = nullptr;
    if (f->reusable && name) {
        zemloVar *nv = reuse_record(f, name, value, n, shared, named && named == f->reusable);
        return nv ? nv : new_var(name, strlen(name), value, n, shared);
    }
    if (!name) name = "";
    return new_var(name, strlen(name), value, n, shared);
}

zemloVar *zemloPushVar(zemloCallFrame *f, const char *name, const char *value) {
    return push_var(f, zemloTakeRecord(f, name, value, value ? strlen(value) : 0));
}

zemloVar *zemloPushParam(zemloCallFrame *f, const char *name, size_t name_len, const char *value,
                         size_t value_len, zemloValue *shared) {
    zemloVar *nv = f->reusable ? reuse_record(f, name, value, value_len, shared) : nullptr;
    if (!nv) nv = new_var(name, name_len, value, value_len, shared);
    if (!nv) return nullptr;
    nv->level = f->level;
    nv->changed = 1;
    nv->next = f->variables;
    f->variables = nv;
    // Nothing has looked in the frame since it was made, so no lookup is
    // remembered by its serials, and no memo of the frame names nv's name.
    remember_in_frame(f, frame_memos(f, nv->name), nv);
    append_slot(f, nv);
    return nv;
}

zemloVar *zemloPushNewVar(zemloInterp *interp, const char *name, const char *value, size_t n, zemloValue *shared) {
    if (!interp || !name || !*name || !interp->callframe) return nullptr;
    if (!value) value = "", n = 0, shared = nullptr;
    zemloCallFrame *f = interp->callframe;
    const char *bare = name;
    if (bare[0] == ':' && bare[1] == ':') {
        bare += 2;
        f = root_frame(interp);
    }
    return push_var(f, zemloTakeRecord(f, bare, value, n, nullptr, shared));
}

int zemloSetNewVar(zemloInterp *interp, const char *name, const char *value) {
    return zemloPushNewVar(interp, name, value, value ? strlen(value) : 0, nullptr) ? 0 : 1;
}

int set_var(zemloInterp *interp, const char *name, const char *value) {
    if (!interp || !name || !*name || !interp->callframe) return 1;
    if (!value) value = "";
    zemloVar *v = zemloGetVar(interp, name, -1);
    if (!v) return zemloSetNewVar(interp, name, value);
    return zemloWriteVar(interp, name, v, value);
}

static int write_var_rest(zemloInterp *interp, const char *name, zemloVar *v, const char *value);

int zemloWriteVar(zemloInterp *interp, const char *name, zemloVar *v, const char *value) {
    if (!value) value = "";
    return zemloWriteVarN(interp, name, v, value, strlen(value));
}

int zemloWriteVarN(zemloInterp *interp, const char *name, zemloVar *v, const char *value, size_t n) {
    // A plain record of its own, the common case, is one store.
    if (!v->is_constant && v->type == ZEMLO_VT_AUTO && !v->parent) {
        store_text(v, value, n);
        return 0;
    }
    return write_var_rest(interp, name, v, value);
}

// zemloWriteVar past a plain record: a constant, another kind, an alias.
static int write_var_rest(zemloInterp *interp, const char *name, zemloVar *v, const char *value) {
    if (v->is_constant) return 1;
    if (v->type != ZEMLO_VT_AUTO) {
        if (v->type == ZEMLO_VT_DICTIONARY)
            zemloReportError(interp, "set_var: Can't assign to '%s' (type %s) at level %i in %s\r\n",
                             name, zemloTypeName(v->type), interp->callframe->level,
                             zemloProcName(interp));
        else
            zemloReportError(interp, "set_var: Bad variable type '%s' (type %s) at level %i in %s\r\n",
                             name, zemloTypeName(v->type), interp->callframe->level,
                             zemloProcName(interp));
        return 1;
    }
    if (v->parent && v->parent->type == ZEMLO_VT_ARRAY) {
        if (v->parent->table && v->subscript) v->parent->table->set(v->subscript, *value ? value : "{}", 1);
        zemloValueChanged(v->parent);
    } else {
        for (zemloVar *t = v->parent; t; t = t->parent) write_value(t, value);
    }
    write_value(v, value);
    return 0;
}

bool zemloRefuseConst(zemloInterp *interp, const char *cmd, const char *name, const zemloVar *v) {
    if (!v || !v->is_constant) return false;
    zemloReportError(interp, "%s: Can't assign to const '%s' at level %i in %s\r\n", cmd, name,
                     interp->callframe ? interp->callframe->level : 0, zemloProcName(interp));
    return true;
}

int zemloSetVarAs(zemloInterp *interp, const char *cmd, const char *name, const char *value) {
    if (set_var(interp, name, value) == 0) return 0;
    // Looked up only after a refusal, so a plain write costs one lookup.
    if (name && *name && interp && interp->callframe)
        zemloRefuseConst(interp, cmd, name, zemloGetVar(interp, name, -1));
    return 1;
}

int zemloSetConst(zemloInterp *interp, const char *name, const char *value, int static_flag,
                  int replace) {
    if (!interp || !name) return 1;
    zemloVar *v = zemloGetVar(interp, name, -1);
    if (v) {
        if (!replace) {
            zemloReportError(interp, "%s: Variable '%s' already exists at level %i in %s\r\n",
                             "const", name, interp->callframe->level, zemloProcName(interp));
            return 1;
        }
        if (!value) value = "";
        zemloReplaceText(v, value, strlen(value));
        if (holds_bytes(v)) v->length = static_cast<int32_t>(strlen(v->val ? v->val : ""));
        v->is_constant = 1;
        v->is_pointer = 0;
        v->is_protected = static_cast<unsigned char>(static_flag ? 1 : 0);
        v->changed = 0;
        return 0;
    }
    zemloVar *nv = zemloNewVar(name, value);
    if (!nv) return 1;
    nv->is_constant = 1;
    nv->is_protected = static_cast<unsigned char>(static_flag ? 1 : 0);
    nv->next = interp->callframe->variables;
    interp->callframe->variables = nv;
    zemloFrameVarPushed(interp->callframe, nv);
    return 0;
}

int zemloSetVarType(zemloInterp *interp, const char *name, int type) {
    zemloVar *v = zemloGetVar(interp, name, -1);
    if (!v) return 0;
    v->type = type;
    zemloValueChanged(v);
    return 1;
}

int zemloSetVarLength(zemloInterp *interp, const char *name, int length) {
    zemloVar *v = zemloGetVar(interp, name, -1);
    if (!v) return 0;
    v->length = length;
    zemloValueChanged(v);
    return 1;
}

int zemloSetVarPointerFlag(zemloInterp *interp, const char *name, short flag) {
    zemloVar *v = zemloGetVar(interp, name, -1);
    if (!v) return 0;
    v->is_pointer = flag ? 1 : 0;
    zemloValueChanged(v);
    return 1;
}

// A link of a chain a value may grow along: a plain record (no constant, no
// element alias) whose text is a block.
static bool grows_along(const zemloVar *v) {
    return v->type == ZEMLO_VT_AUTO && !v->is_constant && !v->subscript && !keeps_own_storage(v) &&
           !v->is_pointer;
}

zemloVar *zemloGrowthTarget(zemloVar *v) {
    if (!v || !v->parent) return nullptr;
    zemloVar *t = v;
    for (size_t hops = 0; t->parent; t = t->parent)
        if (!grows_along(t) || ++hops > 64) return nullptr;
    if (!grows_along(t) || !t->value) return nullptr;
    // An alias keeps the text it last saw, and lappend grows that text: only
    // an alias still holding the target's text grows the target's. (A long
    // text is shared after the first growth, so it is compared once.)
    const size_t n = zemloValueBytes(t);
    for (zemloVar *a = v; a != t; a = a->parent)
        if (a->value != t->value && (zemloValueBytes(a) != n || !a->val || !t->val || memcmp(a->val, t->val, n) != 0))
            return nullptr;
    // The aliases let go of the target's block, which then grows in place.
    for (zemloVar *a = v; a != t; a = a->parent) zemloClearText(a);
    return t;
}

void zemloAliasesFollow(zemloVar *v, zemloVar *t) {
    for (zemloVar *a = v; a && a != t; a = a->parent) {
        if (!zemloCopyValue(a, t)) zemloEmptyValue(a);
        a->changed = 1;
    }
}

void zemloPropagateLinks(zemloVar *var) {
    if (!var || !var->parent) return;
    if (var->subscript && var->parent->type == ZEMLO_VT_ARRAY) {
        // An alias of one element: the element changes, never the array's own value.
        if (var->parent->table) var->parent->table->set(var->subscript, var->val && *var->val ? var->val : "{}", 1);
        var->parent->changed = 1;
        zemloValueChanged(var->parent);
        var->changed = 1;
        new_text(var);  // not forgetting a grown block: appends to an alias stay linear
        return;
    }
    for (zemloVar *t = var->parent; t; t = t->parent) {
        if (var->val) {
            zemloCopyValue(t, var);
        } else {
            zemloClearText(t);
            if (holds_bytes(t)) t->length = 0;
        }
        t->changed = 1;
    }
    var->changed = 1;
    new_text(var);
}

static void drop_frame(zemloInterp *interp, zemloVar **waiting);

void zemloDropCallFrame(zemloInterp *interp) {
    zemloDropCallFrameKeeping(interp, nullptr);
}

void zemloDropCallFrameKeeping(zemloInterp *interp, zemloVar **waiting) {
    if (!interp || !interp->callframe) return;
    try {
        drop_frame(interp, waiting);
    } catch (...) {
        zemloReportException("zemloDropCallFrame", nullptr);
    }
}

void zemloFreeWaiting(zemloVar *waiting) {
    for (zemloVar *next; waiting; waiting = next) {
        next = waiting->next;
        free_waiting(waiting);
    }
}


// A struct the frame holds itself, not an alias of one.
static bool is_own_struct(const zemloVar *v) {
    return v->type == ZEMLO_VT_STRUCT && !v->parent && v->members && v->name;
}

// The frame's structs go first: they remove their own field variables and
// memory blocks. Their names are taken in one pass; each is then found by name.
static void drop_structs(zemloInterp *interp, zemloCallFrame *f) {
    std::vector<std::string> structs;
    for (zemloVar *v = f->variables; v; v = v->next)
        if (is_own_struct(v)) structs.emplace_back(v->name);
    for (const std::string &name : structs) {
        zemloVar *s = zemloFindInFrame(f, name.c_str());
        if (!s || s->type != ZEMLO_VT_STRUCT || s->parent || !s->members) continue;
        zemloStructUnset(interp, name.c_str(), 0);
        if (zemloFindInFrame(f, name.c_str()) == s) {
            // Not removed: its members go with the rest of the frame.
            delete s->members;
            s->members = nullptr;
            s->type = ZEMLO_VT_AUTO;
            zemloAliasTargetChanged(s);
        }
    }
}

// drop_frame's common case, a proc's frame holding no struct of its own, in
// one pass: its plain records wait for the proc's next call, followed by
// those still waiting from its last use, and the others go, as
// release_records and drop_frame's chain swap would leave them. false,
// having done nothing, for any other frame.
static bool drop_proc_frame(zemloInterp *interp, zemloVar **waiting) {
    zemloCallFrame *f = interp->callframe;
    if (!waiting || f->var_index || !frame_kept()) return false;
    for (zemloVar *v = f->variables; v; v = v->next)
        if (v->type == ZEMLO_VT_STRUCT && is_own_struct(v)) return false;
    // The name leaves the frame first, as drop_frame takes it.
    if (!f->procname_lent) free(f->procname);
    f->procname = nullptr;
    f->procname_lent = 0;
    const bool aliases = any_alias();
    zemloVar *chain = nullptr, *newest = nullptr;
    size_t n = 0;
    zemloVar *list = f->variables;
    f->variables = nullptr;
    for (zemloVar *v = list, *next; v; v = next) {
        next = v->next;
        if (n == kReusableRecords || !keep_waiting(v, aliases)) {
            zemloFreeVar(v);
            continue;
        }
        keep_for_reuse(v);
        // A long text goes now, as drop_frame lets a chain wait (below).
        if (v->value && v->value->room > 4 * kKeptRoom) release_text(v);
        v->next = chain;
        chain = v;
        if (!newest) newest = v;
        n++;
    }
    // Those not taken again this call (their long texts went when they
    // first waited) follow while there is room.
    zemloVar **end = newest ? &newest->next : &chain;
    for (zemloVar *r = f->reusable, *next; r; r = next) {
        next = r->next;
        if (n < kReusableRecords) {
            *end = r;
            end = &r->next;
            n++;
        } else {
            free_waiting(r);
        }
    }
    *end = nullptr;
    f->reusable = *waiting;
    *waiting = chain;
    zemloFrameVarsChanged(f);
    interp->callframe = f->parent;
    free_frame(f);
    return true;
}

static void drop_frame(zemloInterp *interp, zemloVar **waiting) {
    if (drop_proc_frame(interp, waiting)) return;
    zemloCallFrame *f = interp->callframe;
    // The name goes with the frame at the end, and is freed should a step throw.
    std::unique_ptr<char, void (*)(void *)> procname(f->procname_lent ? nullptr : f->procname, free);
    f->procname = nullptr;
    f->procname_lent = 0;
    // A frame of plain records alone, the common case, holds no struct.
    bool all_plain = true;
    for (zemloVar *v = f->variables; v && all_plain; v = v->next)
        all_plain = plain_record(v);
    bool has_structs = false;
    for (zemloVar *v = f->variables; v && !has_structs && !all_plain; v = v->next)
        has_structs = is_own_struct(v);
    if (has_structs) drop_structs(interp, f);
    if (f->var_index) var_index_drop(f);
    zemloVar *v = f->variables;
    f->variables = nullptr;
    release_records(f, v, frame_kept(), all_plain);
    if (waiting) {
        // A chain left on its proc may wait long for the next call: long
        // texts go now, so that procs called once or seldom hold no memory.
        for (zemloVar *r = f->reusable; r; r = r->next)
            if (r->value && r->value->room > 4 * kKeptRoom) release_text(r);
        zemloVar *before = *waiting;
        *waiting = f->reusable;
        f->reusable = before;
    }
    zemloFrameVarsChanged(f);
    interp->callframe = f->parent;
    free_frame(f);
}
