// Kept list elements: made on a text's second split, shared by reference with
// the splits that borrow them, held under one bound with the least recently
// used dropped first.
#include "engine/vars/kept_lists.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "engine/values/value.h"
#include "engine/vars/kept_forms.h"
#include "engine/vars/variables.h"
#include "incw/strarray.h"

static_assert(ZEMLO_KEPT_SPLIT_LAST - ZEMLO_KEPT_SPLIT + 1 == ZEMLO_SPLITTERS, "one kept form per splitter");

// The header, the argument array (room for cap entries) and the split's
// block of texts it points into.
struct zemloKeptList {
    int refs;    // the form holding it, while one does, and each split borrowing it
    int count;
    int cap;
    int quote_eol;
    char **items;  // pointing into block
    zemloSplitBlock *block;
    size_t bytes;
    zemloValue *owner;  // while a form holds it: the value block and that form
    zemloKept *form;
    zemloKeptList *newer, *older;  // the held ones, last used first
    // Where each key (an element at an even place) is, made at the first
    // lookup of a key: per slot, the key's place / 2 + 1, or 0 for none.
    uint32_t *keys;
    uint32_t key_mask;  // slots - 1
    bool unindexed;     // no index fits: keys are searched in order
    bool bracketed;     // the split printed a line for a bracketed section (with debugging on)
    int8_t plain;       // the text is plain words between single blanks: 1 yes, -1 no, 0 not known yet
    // The block is the text itself, each element's end (a blank or closing
    // brace) a NUL: a run of elements is a run of the text (zemloListBuilder).
    bool canonical;
    bool brace_led;  // as zemloListBuilder::brace_led, for a canonical text
    std::string *derived[ZEMLO_DERIVED_SLOTS];  // texts made of the elements, made when first asked for
    // The splitters whose split of the text these elements are (bit per
    // zemloSplitter): one, or several for a list written from its elements.
    unsigned answers;
    // What is kept for each element (held; NULL for none yet), made when a
    // command first goes down into it, so that a nested list is split once.
    zemloKeptList **children;
    int child_count;
};

uint64_t zemlo_split_serials[64];

namespace {

// The argument array a list is made with lies just past its header, in the
// same allocation; one grown later has an allocation of its own.
char **items_in_line(zemloKeptList *l) { return reinterpret_cast<char **>(l + 1); }
static_assert(sizeof(zemloKeptList) % alignof(char *) == 0, "the array past the header is aligned");

// Kept lists hold at most this much; a list of more is never kept. The copies
// of the elements weigh about as much as the text and 8 bytes per element.
const size_t kBudget = 32u << 20;

size_t g_bytes = 0;
zemloKeptList *g_newest = nullptr, *g_oldest = nullptr;

void unlink(zemloKeptList *l) {
    (l->newer ? l->newer->older : g_newest) = l->older;
    (l->older ? l->older->newer : g_oldest) = l->newer;
    l->newer = l->older = nullptr;
}

void link_newest(zemloKeptList *l) {
    l->older = g_newest;
    l->newer = nullptr;
    (g_newest ? g_newest->newer : g_oldest) = l;
    g_newest = l;
}

// Frees l and the lists kept for its elements that no one else holds: in a
// loop, as lists may nest deeper than the stack reaches. A list freed is in
// no form and so in no recency order: its older link chains the doomed.
void free_list(zemloKeptList *l) {
    l->older = nullptr;
    while (l) {
        zemloKeptList *next = l->older;
        for (int i = 0; i < l->child_count; i++) {
            zemloKeptList *c = l->children[i];
            if (c && --c->refs == 0) {
                c->older = next;
                next = c;
            }
        }
        g_bytes -= l->bytes;
        free(l->children);
        if (l->items != items_in_line(l)) free(l->items);
        free(l->keys);
        for (std::string *d : l->derived) delete d;
        delete l->block;
        free(l);
        l = next;
    }
}

void unref(zemloKeptList *l) {
    if (--l->refs > 0) return;
    free_list(l);
}

// Frees held lists, the least recently used first, until bytes more fit.
void make_room(size_t bytes) {
    while (g_oldest && g_bytes + bytes > kBudget) zemloKeptDropOn(g_oldest->owner, g_oldest->form);
}

// Texts split once so far, by text serial: the second split of one keeps it.
struct Sight {
    uint64_t serial, epoch;
    unsigned splitters;  // bit per zemloSplitter
};
Sight g_sights[64];

void note_sights(uint64_t serial, unsigned splitters) {
    g_sights[serial & 63] = Sight{serial, zemlo_raw_epoch, splitters};
    zemlo_split_serials[serial & 63] = serial;
}

bool seen_before(const zemloVar *v, int how) {
    Sight &s = g_sights[v->text_serial & 63];
    const unsigned bit = 1u << how;
    if (s.serial != v->text_serial || s.epoch != zemlo_raw_epoch) note_sights(v->text_serial, 0);
    const bool before = (s.splitters & bit) != 0;
    s.splitters |= bit;
    return before;
}

int split_own(const char *text, int how, char ***items, int *quote_eol, short count_only) {
    switch (how) {
    case ZEMLO_SPLIT_WORDS:
        return TclTokenised3(text, items, count_only);
    case ZEMLO_SPLIT_LIST:
    case ZEMLO_SPLIT_LIST_EMPTY:
        return zemloSplitList(text, items, quote_eol, count_only, how == ZEMLO_SPLIT_LIST_EMPTY);
    case ZEMLO_SPLIT_LINES:
        return zemloSplitListLines(text, items, count_only);
    default:
        return 0;
    }
}

// Verifying builds: a split made in one block (kept or not) holds what the
// splitter's own array holds.
void verify_made(const char *text, int how, char *const *made, int count, int made_quote_eol) {
    char **items = nullptr;
    int quote_eol = 0;
    zemloSplitUnseen unseen;
    const int n = split_own(text, how, &items, &quote_eol, 0);
    bool same = n == count && quote_eol == made_quote_eol;
    for (int i = 0; same && i < n; i++)
        same = (!items[i] && !made[i]) || (items[i] && made[i] && strcmp(items[i], made[i]) == 0);
    argv_free(&items, n);
    if (same) return;
    fprintf(stderr, "split in one block by splitter %d differs from the splitter's own split\n", how);
    fflush(stderr);
    abort();
}

// The offsets a split notes while its block's text may still move are
// needed only until its elements are pointed at: one vector per thread lends
// its room to each split in turn, instead of one allocated for each.
thread_local std::vector<size_t> t_offsets;
const size_t kOffsetsKept = 4096;  // a longer split's room is given back

struct LentOffsets {
    zemloSplitBlock &block;
    explicit LentOffsets(zemloSplitBlock &b) : block(b) { block.at.swap(t_offsets); }
    ~LentOffsets() {
        block.at.clear();
        if (block.at.capacity() <= kOffsetsKept) block.at.swap(t_offsets);
        std::vector<size_t>().swap(block.at);
    }
    LentOffsets(const LentOffsets &) = delete;
    LentOffsets &operator=(const LentOffsets &) = delete;
};

// Points items (n entries) at the elements of block.
void point_into(zemloSplitBlock &block, char **items, int n) {
    for (int i = 0; i < n; i++) {
        const size_t at = block.at[static_cast<size_t>(i)];
        items[i] = at == kSplitEmpty ? nullptr : &block.text[at];
    }
}

// A new list of n elements (room for one at least) over block, which it
// takes when made, counted under the bound; NULL, block left, when it does
// not fit or memory runs out.
zemloKeptList *new_list(int n, std::unique_ptr<zemloSplitBlock> &block, size_t room = 0) {
    const size_t cap = std::max(n > 0 ? static_cast<size_t>(n) : 1, room);
    const size_t bytes = sizeof(zemloKeptList) + cap * sizeof(char *) + block->text.capacity();
    if (bytes > kBudget) return nullptr;
    make_room(bytes);
    if (g_bytes + bytes > kBudget) return nullptr;  // borrowed lists hold the rest
    zemloKeptList *l = static_cast<zemloKeptList *>(malloc(sizeof(zemloKeptList) + cap * sizeof(char *)));
    if (!l) return nullptr;
    memset(static_cast<void *>(l), 0, sizeof(zemloKeptList));
    l->count = n;
    l->cap = static_cast<int>(cap);
    l->bytes = bytes;
    l->items = items_in_line(l);
    l->block = block.release();
    g_bytes += bytes;
    return l;
}

bool plain_text(const char *t, size_t len);

// l, one splitter's split of text (len bytes), found to be plain words
// between single blanks, learnt at the first need and once: then every
// splitter reads it alike, and its block is the text with its blanks made
// NULs, so that a range of it is taken as one run (add_range). False when
// it is not so.
bool learn_plain(zemloKeptList *l, const char *text, size_t len) {
    if (l->canonical) return l->plain == 1;
    if (l->plain < 0 || l->bracketed || l->quote_eol || l->children || !l->block || l->count <= 0) return false;
    // A split with braces, quotes, escapes or runs of blanks holds fewer bytes.
    if (l->plain == 0 && (l->block->text.size() != len + 1 || !plain_text(text, len))) {
        l->plain = -1;
        return false;
    }
    l->plain = 1;
    l->canonical = true;
    l->answers = (1u << ZEMLO_SPLITTERS) - 1;
    return true;
}

zemloKeptList *make_list(const char *text, int how) {
    // The texts stay in the split's block: they are not copied once more.
    std::unique_ptr<zemloSplitBlock> block(new zemloSplitBlock);
    LentOffsets lent(*block);
    int quote_eol = 0;
    const int n = zemloSplitInto(text, how, &quote_eol, *block);
    const bool bracketed = block->bracketed;
    zemloKeptList *l = new_list(n, block);
    if (!l) return nullptr;
    l->quote_eol = quote_eol;
    l->bracketed = bracketed;
    l->answers = 1u << how;
    point_into(*l->block, l->items, n);
    if (zemlo_kept_verifying) verify_made(text, how, l->items, l->count, l->quote_eol);
    return l;
}

// Keeps the split of b's text (text) by how on b; NULL when none may be kept.
zemloKeptList *keep(zemloValue *b, const char *text, int how) {
    zemloKeptList *l = make_list(text, how);
    if (!l) return nullptr;
    zemloKept *k = zemloKeptMakeOn(b, ZEMLO_KEPT_SPLIT + how);
    if (!k) {
        free_list(l);
        return nullptr;
    }
    k->u.list = l;
    l->refs = 1;
    l->owner = b;
    l->form = k;
    link_newest(l);
    return l;
}

// l, kept for text, answers a split of it: what the split would print, printed.
inline zemloKeptList *answering(zemloKeptList *l, const char *text) {
    if (l->bracketed) zemloSplitShowBrackets(text);
    return l;
}

// The list kept for v's text by how, or made now on its second split.
// The list kept for b's text that answers for how; NULL when none.
zemloKeptList *answering_list(zemloValue *b, int how) {
    if (zemloKept *k = zemloKeptFindOn(b, ZEMLO_KEPT_SPLIT + how)) return k->u.list;
    for (zemloKept *k = b ? b->kept : nullptr; k; k = k->next)
        if (k->kind >= ZEMLO_KEPT_SPLIT && k->kind <= ZEMLO_KEPT_SPLIT_LAST && (k->u.list->answers >> how & 1u)) {
            zemloKept *found = zemloKeptFindOn(b, k->kind);  // found again as a find checks it
            return found ? found->u.list : nullptr;
        }
    // A plain text's split answers for every splitter.
    for (zemloKept *k = b ? b->kept : nullptr; k; k = k->next)
        if (k->kind >= ZEMLO_KEPT_SPLIT && k->kind <= ZEMLO_KEPT_SPLIT_LAST && !(b->flags & ZEMLO_VALUE_NUL_INSIDE) &&
            learn_plain(k->u.list, zemloValueText(b), b->len)) {
            zemloKept *found = zemloKeptFindOn(b, k->kind);
            return found ? found->u.list : nullptr;
        }
    return nullptr;
}

// Whether b's text was split by how before (ZEMLO_VALUE_SPLIT_ONCE), noting
// this split on b.
inline bool split_before(zemloValue *b, int how) {
    const uint32_t once = static_cast<uint32_t>(ZEMLO_VALUE_SPLIT_ONCE) << how;
    const bool before = (b->flags & once) != 0;
    b->flags |= once;
    return before;
}

zemloKeptList *find_or_keep_slow(zemloVar *v, const char *text, int how) {
    if (!v || !text || !*text || how < 0 || how >= ZEMLO_SPLITTERS) return nullptr;
    zemloKeptList *l = v->value ? answering_list(v->value, how) : nullptr;
    if (l) {
        if (l != g_newest) {
            unlink(l);
            link_newest(l);
        }
        return answering(l, text);
    }
    if (!v->value) return nullptr;
    // A block several holders share (a parameter's, a copy's, a word's) is
    // split at each one's first sight: the second one's split is kept.
    if (!seen_before(v, how) && (!split_before(v->value, how) || v->value->refs < 2)) return nullptr;
    // Made unseen: a list that cannot be kept is split once more by the caller.
    {
        zemloSplitUnseen unseen;
        l = keep(v->value, text, how);
    }
    return l ? answering(l, text) : nullptr;
}

// The blocks split lately that no variable's whole value was known to be
// (an element's, a result's), by address: one seen again is kept at its
// second split. An address used again by another block only keeps that
// one's split a split early.
struct BlockSight {
    const zemloValue *block;
    uint64_t epoch;
    unsigned splitters;
};
BlockSight g_block_sights[64];

bool block_seen_before(const zemloValue *b, int how) {
    BlockSight &s = g_block_sights[(reinterpret_cast<uintptr_t>(b) / sizeof(zemloValue)) & 63];
    const unsigned bit = 1u << how;
    if (s.block != b || s.epoch != zemlo_raw_epoch) s = BlockSight{b, zemlo_raw_epoch, 0};
    const bool before = (s.splitters & bit) != 0;
    s.splitters |= bit;
    return before;
}

// find_or_keep for b, a block a word shares (text its text) with no variable
// known to hold it whole. Kept only when another holder keeps b too, so that
// the split outlives the word: at the first split when that holder keeps it
// long (ZEMLO_VALUE_HELD_LONG), else at the second (noted on b, or by its
// address lately).
__attribute__((noinline)) zemloKeptList *find_or_keep_on(zemloValue *b, const char *text, int how) {
    if (!b || !text || !*text || text != zemloValueText(b) || how < 0 || how >= ZEMLO_SPLITTERS) return nullptr;
    zemloKeptList *l = answering_list(b, how);
    if (l) {
        if (l != g_newest) {
            unlink(l);
            link_newest(l);
        }
        return answering(l, text);
    }
    if (b->refs < 2 || (!(b->flags & ZEMLO_VALUE_HELD_LONG) && !split_before(b, how) && !block_seen_before(b, how)))
        return nullptr;
    {
        zemloSplitUnseen unseen;
        l = keep(b, text, how);
    }
    return l ? answering(l, text) : nullptr;
}

// Short texts split with no holder known to keep them (a word written in the
// script, a text a command made): the splits of the latest ones seen twice,
// found again by their text, so that a list written in a loop's body is
// split once. Each slot holds its list (owned, lent read-only as any kept
// one); a slot taken by another text lets its list go.
const size_t kMemoText = 64;  // longer written words are value blocks of their own
struct TextMemo {
    zemloKeptList *list;
    uint32_t hash;
    uint32_t len;
    int how;
    char text[kMemoText];
};
TextMemo g_text_memo[32];
uint32_t g_text_sights[64];  // the hashes (with the splitter) of texts split once

__attribute__((noinline)) zemloKeptList *find_or_keep_text(const char *text, int how) {
    if (!text || !*text || how < 0 || how >= ZEMLO_SPLITTERS) return nullptr;
    uint32_t hash = 2166136261u ^ static_cast<uint32_t>(how);
    size_t len = 0;
    for (; text[len]; len++) {
        if (len + 1 >= kMemoText) return nullptr;
        hash = (hash ^ static_cast<unsigned char>(text[len])) * 16777619u;
    }
    TextMemo &m = g_text_memo[hash & 31];
    if (m.list && m.hash == hash && m.len == len && m.how == how && !memcmp(m.text, text, len)) {
        if (zemlo_kept_verifying) verify_made(text, how, m.list->items, m.list->count, m.list->quote_eol);
        return answering(m.list, text);
    }
    uint32_t &sight = g_text_sights[(hash >> 5) & 63];
    if (sight != hash) {
        sight = hash;
        return nullptr;
    }
    zemloKeptList *l;
    {
        zemloSplitUnseen unseen;
        l = make_list(text, how);
    }
    if (!l) return nullptr;
    if (m.list) unref(m.list);
    // Out of the bound's count: the slots bound these themselves, and
    // they are held for no value.
    g_bytes -= l->bytes;
    l->bytes = 0;
    l->refs = 1;
    m.list = l;
    m.hash = hash;
    m.len = static_cast<uint32_t>(len);
    m.how = how;
    memcpy(m.text, text, len);
    return answering(l, text);
}

// The same, in line for the list used last: its form is v's value's first.
inline zemloKeptList *find_or_keep(zemloVar *v, const char *text, int how) {
    const zemloKept *k = v && v->value && !zemlo_kept_verifying ? v->value->kept : nullptr;
    if (k && k->kind >= ZEMLO_KEPT_SPLIT && k->kind <= ZEMLO_KEPT_SPLIT_LAST && (k->u.list->answers >> how & 1u) &&
        k->u.list == g_newest && text && *text)
        return answering(k->u.list, text);
    return find_or_keep_slow(v, text, how);
}

// The split of text by how, its texts in one block and not one allocation
// each: a long list is held about once more, not three times.
void split_in_block(const char *text, int how, zemloListSplit &out) {
    std::unique_ptr<zemloSplitBlock> block(new zemloSplitBlock);
    LentOffsets lent(*block);
    const int n = zemloSplitInto(text, how, &out.quote_eol, *block);
    char **items = n > 0 ? static_cast<char **>(malloc(static_cast<size_t>(n) * sizeof(char *))) : nullptr;
    if (items) {  // else none, or out of memory: as the splitters, no elements
        point_into(*block, items, n);
        out.items = items;
        out.count = n;
        out.block = block.release();
    }
    if (zemlo_kept_verifying && (items || n <= 0)) verify_made(text, how, out.items, out.count, out.quote_eol);
}

// The list kept for source's text, or, with no source, for block's; made
// now on its second split. NULL when none is kept.
inline zemloKeptList *kept_for(zemloVar *source, const char *text, int how, zemloValue *block) {
    if (block && !source) return find_or_keep_on(block, text, how);
    return source ? find_or_keep(source, text, how) : find_or_keep_text(text, how);
}

void borrow(zemloKeptList *l, zemloListSplit &out) {
    l->refs++;
    out.kept = l;
    out.items = l->items;
    out.count = l->count;
    out.quote_eol = l->quote_eol;
}

void lend(const zemloKeptList *l, zemloKeptView &out) {
    out.children = l->children;
    out.child_count = l->child_count;
    out.items = l->items;
    out.count = l->count;
    out.quote_eol = l->quote_eol;
}

}  // namespace

zemloListSplit::~zemloListSplit() {
    if (kept) {
        unref(kept);
    } else if (block) {
        free(items);
        delete block;
    } else {
        argv_free(&items, count);
    }
}

void zemloSplitKept(zemloVar *source, const char *text, int how, zemloListSplit &out, zemloValue *block) {
    zemloKeptList *l = kept_for(source, text, how, block);
    if (!l) {
        split_in_block(text, how, out);
        return;
    }
    borrow(l, out);
}

int zemloCountKept(zemloVar *source, const char *text, int how, int *quote_eol, zemloValue *block) {
    zemloKeptList *l = how == ZEMLO_SPLIT_LIST ? nullptr : kept_for(source, text, how, block);
    if (!l) {
        char **none = nullptr;
        int qe = 0;
        const int n = split_own(text, how, &none, &qe, 1);
        if (quote_eol) *quote_eol = qe;
        return n;
    }
    if (quote_eol) *quote_eol = l->quote_eol;
    return l->count;
}

bool zemloKeptPeek(zemloVar *source, const char *text, int how, zemloKeptView &out, zemloValue *block) {
    const zemloKeptList *l = kept_for(source, text, how, block);
    if (!l) return false;
    lend(l, out);
    return true;
}

namespace {

const char *text_of(const char *e) { return e ? e : ""; }

uint32_t key_hash(const char *k) {
    uint32_t h = 2166136261u;
    for (; *k; k++) h = (h ^ static_cast<unsigned char>(*k)) * 16777619u;
    return h;
}

// The first key equal to key, found in order: -1 when none.
int scan_keys(char *const *items, int count, const char *key) {
    for (int i = 0; i < count; i += 2)
        if (strcmp(text_of(items[i]), key) == 0) return i;
    return -1;
}

// Makes l's key index, keys at half load; false when it does not fit.
bool index_keys(zemloKeptList *l) {
    const size_t keys = (static_cast<size_t>(l->count) + 1) / 2;
    size_t slots = 8;
    while (slots < 2 * keys) slots *= 2;
    const size_t bytes = slots * sizeof(uint32_t);
    make_room(bytes);
    if (slots > UINT32_MAX || g_bytes + bytes > kBudget) return false;
    uint32_t *s = static_cast<uint32_t *>(calloc(slots, sizeof(uint32_t)));
    if (!s) return false;
    const uint32_t mask = static_cast<uint32_t>(slots - 1);
    for (int i = 0; i < l->count; i += 2) {
        const char *k = text_of(l->items[i]);
        for (uint32_t at = key_hash(k) & mask;; at = (at + 1) & mask) {
            if (!s[at]) {
                s[at] = static_cast<uint32_t>(i / 2 + 1);
                break;
            }
            if (strcmp(text_of(l->items[2 * (s[at] - 1)]), k) == 0) break;  // a later equal key: the first stands
        }
    }
    l->keys = s;
    l->key_mask = mask;
    l->bytes += bytes;
    g_bytes += bytes;
    return true;
}

int probe_keys(const zemloKeptList *l, const char *key) {
    for (uint32_t at = key_hash(key) & l->key_mask;; at = (at + 1) & l->key_mask) {
        const uint32_t slot = l->keys[at];
        if (!slot) return -1;
        const int i = static_cast<int>(2 * (slot - 1));
        if (strcmp(text_of(l->items[i]), key) == 0) return i;
    }
}

}  // namespace

int zemloSplitFindKey(const zemloListSplit &split, const char *key) {
    zemloKeptList *l = split.kept;
    if (l && !l->keys && !l->unindexed) l->unindexed = !index_keys(l);
    if (!l || !l->keys) return scan_keys(split.items, split.count, key);
    const int i = probe_keys(l, key);
    if (zemlo_kept_verifying && i != scan_keys(l->items, l->count, key)) {
        fprintf(stderr, "kept key index differs from the keys in order for key '%s'\n", key);
        fflush(stderr);
        abort();
    }
    return i;
}

const std::string &zemloSplitDerived(const zemloListSplit &split, int slot, zemloDerivedMaker make, std::string &own) {
    zemloKeptList *l = slot >= 0 && slot < ZEMLO_DERIVED_SLOTS ? split.kept : nullptr;
    if (l && l->derived[slot]) {
        if (zemlo_kept_verifying) {
            make(split, own);
            if (own != *l->derived[slot]) {
                fprintf(stderr, "kept text %d made of a list's elements differs from the one made now\n", slot);
                fflush(stderr);
                abort();
            }
        }
        return *l->derived[slot];
    }
    make(split, own);
    if (!l) return own;
    const size_t bytes = sizeof(std::string) + own.capacity();
    make_room(bytes);
    if (g_bytes + bytes > kBudget) return own;
    l->derived[slot] = new (std::nothrow) std::string(std::move(own));
    if (!l->derived[slot]) return own;
    l->bytes += bytes;
    g_bytes += bytes;
    return *l->derived[slot];
}

namespace {

// The bytes a plain word is made of: no blank or control character, and
// none that a splitter reads as a quote, brace, bracket, escape or end.
struct PlainBytes {
    bool of[256] = {};
    PlainBytes() {
        for (int c = '!'; c < 0x7f; c++) of[c] = !strchr("\"{}[]\\$;#", c);
        for (int c = 0x80; c < 256; c++) of[c] = true;
    }
};
const PlainBytes kPlain;

bool plain_char(unsigned char c) { return kPlain.of[c]; }

bool plain_word(const char *w, size_t n) {
    for (size_t i = 0; i < n; i++)
        if (!plain_char(static_cast<unsigned char>(w[i]))) return false;
    return n > 0;
}

// Words of plain characters between single blanks, len bytes.
bool plain_text(const char *t, size_t len) {
    if (!len || t[0] == ' ' || t[len - 1] == ' ') return false;
    for (size_t i = 0; i < len; i++) {
        const unsigned char c = static_cast<unsigned char>(t[i]);
        if (c == ' ' ? t[i + 1] == ' ' : !plain_char(c)) return false;
    }
    return true;
}

// Whether l, kept for v's text, may take one more element.
bool may_grow(zemloKeptList *l, const zemloVar *v) {
    if (l->refs != 1 || l->bracketed || l->quote_eol || !l->block) return false;
    if (l->plain == 0) {
        const zemloValue *b = v->value;
        l->plain = !(b->flags & ZEMLO_VALUE_NUL_INSIDE) && plain_text(v->val, b->len) ? 1 : -1;
    }
    return l->plain > 0;
}

// Drops what l made of its elements: they change.
void forget_made(zemloKeptList *l) {
    if (l->keys) {
        const size_t bytes = (static_cast<size_t>(l->key_mask) + 1) * sizeof(uint32_t);
        l->bytes -= bytes;
        g_bytes -= bytes;
        free(l->keys);
        l->keys = nullptr;
    }
    l->unindexed = false;
    for (std::string *&d : l->derived) {
        if (!d) continue;
        const size_t bytes = sizeof(std::string) + d->capacity();
        l->bytes -= bytes;
        g_bytes -= bytes;
        delete d;
        d = nullptr;
    }
}

// l takes the n bytes of w as its last element; false when it cannot (no
// memory, or past the bound), l then as it was.
bool append_element(zemloKeptList *l, const char *w, size_t n) {
    std::string &t = l->block->text;
    const size_t before = t.capacity() + static_cast<size_t>(l->cap) * sizeof(char *);
    try {
        if (t.size() + n + 1 > t.capacity()) {
            // Doubled, so that a list grown one element at a time moves its
            // elements a few times only.
            std::string grown;
            grown.reserve(std::max(t.size() + n + 1, 2 * t.capacity()));
            grown.assign(t);
            for (int i = 0; i < l->count; i++)
                if (l->items[i]) l->items[i] = &grown[static_cast<size_t>(l->items[i] - t.data())];
            t.swap(grown);
        }
    } catch (const std::exception &) {
        return false;
    }
    if (l->count == l->cap) {
        const size_t cap = 2 * static_cast<size_t>(l->cap);
        const bool in_line = l->items == items_in_line(l);
        char **items = static_cast<char **>(realloc(in_line ? nullptr : l->items, cap * sizeof(char *)));
        if (!items) return false;
        if (in_line) memcpy(items, l->items, static_cast<size_t>(l->count) * sizeof(char *));
        l->items = items;
        l->cap = static_cast<int>(cap);
    }
    const size_t at = t.size();
    t.append(w, n);
    t.push_back('\0');
    l->items[l->count++] = &t[at];
    forget_made(l);
    const size_t after = t.capacity() + static_cast<size_t>(l->cap) * sizeof(char *);
    l->bytes += after - before;
    g_bytes += after - before;
    return g_bytes <= kBudget;
}

}  // namespace

namespace {
void verify_answers(const char *text, const zemloKeptList *l);
}  // namespace

void zemloListGrowth::begin() {
    zemloVar *v = var;
    if (!plain_word(word, n)) return;
    const Sight &s = g_sights[v->text_serial & 63];
    if (s.serial == v->text_serial && s.epoch == zemlo_raw_epoch) sights = s.splitters;
    for (zemloKept *k = v->value->kept; k;) {
        zemloKept *next = k->next;
        if (k->kind >= ZEMLO_KEPT_SPLIT && k->kind <= ZEMLO_KEPT_SPLIT_LAST && may_grow(k->u.list, v)) {
            zemloKeptTake(v, k);
            unlink(k->u.list);  // out of the bound's reach while taken
            forms[taken++] = k;
        }
        k = next;
    }
}

void zemloListGrowth::finish(bool grew) {
    if (grew && sights) note_sights(var->text_serial, sights);
    for (int i = 0; i < taken; i++) {
        zemloKept *k = forms[i];
        zemloKeptList *l = k->u.list;
        link_newest(l);
        const bool grown = !grew || append_element(l, word, n);
        zemloKept *back = zemloKeptRestore(var, k);
        if (!back) continue;
        l->owner = var->value;
        if (!grown) {
            zemloKeptDrop(var, back);
            continue;
        }
        if (grew && zemlo_kept_verifying) verify_answers(var->val, l);
    }
}

void zemloKeptTextsForget(void) {
    for (TextMemo &m : g_text_memo) {
        if (m.list) unref(m.list);
        m.list = nullptr;
    }
}

size_t zemloKeptListBytes(void) { return g_bytes; }
size_t zemloKeptListBudget(void) { return kBudget; }

void zemloKeptListDetached(zemloKeptList *l) {
    if (!l) return;
    unlink(l);
    l->owner = nullptr;
    l->form = nullptr;
    unref(l);
}

namespace {

// The lowest splitter a list answers for: the kind of the form holding it.
int first_answer(unsigned answers) {
    for (int how = 0; how < ZEMLO_SPLITTERS; how++)
        if (answers >> how & 1u) return how;
    return -1;
}

// Verifying builds: l holds what each splitter it answers for makes of text.
void verify_answers(const char *text, const zemloKeptList *l) {
    for (int how = 0; how < ZEMLO_SPLITTERS; how++)
        if (l->answers >> how & 1u) verify_made(text, how, l->items, l->count, l->quote_eol);
}

// l (held by nobody but its caller's reference) becomes a form of b.
bool attach(zemloValue *b, zemloKeptList *l) {
    zemloKept *k = zemloKeptMakeOn(b, ZEMLO_KEPT_SPLIT + first_answer(l->answers));
    if (!k) return false;
    k->u.list = l;
    l->refs++;
    l->owner = b;
    l->form = k;
    link_newest(l);
    return true;
}

// l's slot for what is kept for element i, made now; NULL when it cannot be.
zemloKeptList **child_slot(zemloKeptList *l, int i) {
    if (i < 0 || i >= l->count) return nullptr;
    if (!l->children) {
        l->children = static_cast<zemloKeptList **>(calloc(static_cast<size_t>(l->count), sizeof(zemloKeptList *)));
        if (!l->children) return nullptr;
        l->child_count = l->count;
    }
    return i < l->child_count ? &l->children[i] : nullptr;
}

}  // namespace

int zemloKeptPeekPath(zemloVar *source, const char *text, int how, const int *at, int depth, zemloKeptView &out) {
    const zemloKeptList *l = find_or_keep(source, text, how);
    if (!l) return 0;
    int reached = 1;
    for (int d = 0; d < depth; d++) {
        // Down where the walk of splits would go: a list of two elements or
        // more, the element's own split kept with it (one that would print
        // as it splits is left to that walk).
        if (l->quote_eol || l->count <= 1) break;
        const int i = at[d];
        const char *e = i >= 0 && i < l->count ? l->items[i] : nullptr;
        const zemloKeptList *c = e && i < l->child_count ? l->children[i] : nullptr;
        if (!c || !(c->answers >> how & 1u) || c->bracketed) break;
        if (zemlo_kept_verifying) verify_answers(e, c);
        l = c;
        reached++;
    }
    lend(l, out);
    return reached;
}

void zemloSplitElement(const zemloListSplit &parent, int i, int how, zemloListSplit &out) {
    const char *text = parent.at(i);
    zemloKeptList **slot = parent.kept && *text ? child_slot(parent.kept, i) : nullptr;
    if (!slot || (*slot && !((*slot)->answers >> how & 1u))) {
        split_in_block(text, how, out);
        return;
    }
    if (!*slot) {
        zemloKeptList *made;
        {
            zemloSplitUnseen unseen;  // answering prints what the split prints
            made = make_list(text, how);
        }
        if (!made) {
            split_in_block(text, how, out);
            return;
        }
        made->refs = 1;
        *slot = made;
    } else if (zemlo_kept_verifying) {
        verify_answers(text, *slot);
    }
    borrow(answering(*slot, text), out);
}

zemloListBuilder::~zemloListBuilder() {
    for (zemloKeptList *c : children)
        if (c) unref(c);
    for (int i = 0; i < runs.size(); i++) unref(runs[i].list);
}

namespace {

enum : unsigned {
    kWords = 1u << ZEMLO_SPLIT_WORDS,
    kList = 1u << ZEMLO_SPLIT_LIST,
    kListEmpty = 1u << ZEMLO_SPLIT_LIST_EMPTY,
    kLines = 1u << ZEMLO_SPLIT_LINES,
    kAll = (1u << ZEMLO_SPLITTERS) - 1,
};

// What the splitters make of a byte inside an element.
enum : uint8_t { kBlank = 1, kLineEnd = 2, kQuote = 4, kOpen = 8, kClose = 16, kBackslash = 32 };
struct ByteClasses {
    uint8_t of[256] = {};
    ByteClasses() {
        of[static_cast<unsigned char>(' ')] = of[static_cast<unsigned char>('\t')] = kBlank;
        of[static_cast<unsigned char>('\r')] = of[static_cast<unsigned char>('\n')] = kLineEnd;
        of[static_cast<unsigned char>('"')] = kQuote;
        of[static_cast<unsigned char>('{')] = kOpen;
        of[static_cast<unsigned char>('}')] = kClose;
        of[static_cast<unsigned char>('\\')] = kBackslash;
    }
};
const ByteClasses kClasses;

bool braces_pair(const char *e, size_t n) {
    int depth = 0;
    for (size_t k = 0; k < n; k++) {
        if (e[k] == '{') depth++;
        else if (e[k] == '}' && --depth < 0) return false;
    }
    return depth == 0;
}

// The splitters that read e (n bytes, holding the classes seen), written
// braced or as it stands, back as e alone, between blanks or the text's ends.
unsigned splitters_reading(const char *e, size_t n, uint8_t seen, bool braced) {
    if (n == 0) return kWords | kListEmpty;  // "{}": the others drop it
    unsigned s = kAll;
    if (!braced) {
        if (seen & (kBlank | kLineEnd | kQuote | kOpen | kClose)) return 0;
        if ((seen & kBackslash) || e[0] == '[') s &= ~kWords;  // a pair, or a bracketed section
        return s;
    }
    // Inside braces only the braces count, and they must pair up.
    if ((seen & kLineEnd) || ((seen & (kOpen | kClose)) && !braces_pair(e, n))) return 0;
    if (e[n - 1] == ' ' || e[n - 1] == '\t') s &= ~kLines;  // it trims them
    return s;
}

}  // namespace

void zemloListBuilder::add(const char *e, size_t n, bool join_rule) {
    if (count()) text += ' ';
    if (!children.empty()) children.push_back(nullptr);
    if (n == 0) {
        text += "{}";
        at.push_back(kSplitEmpty);
        len.push_back(0);
        safe &= splitters_reading(e, 0, 0, true);
        plain = -1;
        return;
    }
    uint8_t seen = 0;
    for (size_t k = 0; k < n; k++) seen |= kClasses.of[static_cast<unsigned char>(e[k])];
    const bool braced = (seen & kBlank) && !(join_rule && e[0] == '{');
    if (braced) text += '{';
    if (braced && e[0] == '{') brace_led = true;
    at.push_back(text.size());
    len.push_back(n);
    text.append(e, n);
    if (braced) text += '}';
    if (safe) safe &= splitters_reading(e, n, seen, braced);
    if (plain == 1 && !plain_word(e, n)) plain = -1;
}

void zemloListBuilder::add(const char *e, bool join_rule) { add(e ? e : "", e ? strlen(e) : 0, join_rule); }

void zemloListBuilder::child(zemloKeptList *c) {
    if (children.empty()) children.assign(at.size(), nullptr);
    c->refs++;
    children.back() = c;
}

void zemloListBuilder::add_range(const zemloListSplit &from, const char *from_text, int first, int last,
                                 bool join_rule) {
    zemloKeptList *l = from.kept;
    if (first < 0) first = 0;
    if (last >= from.count) last = from.count - 1;
    if (first > last) return;
    if (l && !l->canonical && from_text && (!l->owner || zemloValueText(l->owner) == from_text))
        learn_plain(l, from_text, strlen(from_text));
    // A run of a list written as this one writes is taken as it stands.
    // The join rule writes a brace-led element otherwise.
    if (!l || !l->canonical || (join_rule && l->brace_led) || !l->items[first] || !l->items[last]) {
        for (int i = first; i <= last; i++) add_from(from, i, join_rule);
        return;
    }
    const char *base = l->block->text.data();
    const auto braced = [base](const char *e) { return e > base && e[-1] == '{'; };
    const size_t from_at = static_cast<size_t>(l->items[first] - base) - (braced(l->items[first]) ? 1 : 0);
    const size_t to_at = static_cast<size_t>(l->items[last] - base) + strlen(l->items[last]) + (braced(l->items[last]) ? 1 : 0);
    if (count()) text += ' ';
    runs.push_back(Run{l, first, last - first + 1, count(), from_at, text.size(), to_at - from_at});
    l->refs++;
    in_runs += last - first + 1;
    text.append(from_text + from_at, to_at - from_at);
    safe &= l->answers;
    brace_led |= l->brace_led;
    if (l->plain != 1 && plain != -1) plain = l->plain;  // a run of a plain list is plain
}

void zemloListBuilder::add_from(const zemloListSplit &from, int i, bool join_rule) {
    add(from.at(i), join_rule);
    const zemloKeptList *l = from.kept;
    if (l && i >= 0 && i < l->child_count && l->children[i] && at.back() != kSplitEmpty) child(l->children[i]);
}

void zemloListBuilder::add_value(zemloValue *b, const char *text, bool join_rule) {
    add(text, join_rule);
    if (!b || zemloValueText(b) != text || !b->kept || at.back() == kSplitEmpty) return;
    zemloKeptList *l = answering_list(b, ZEMLO_SPLIT_LIST_EMPTY);
    for (zemloKept *k = b->kept; k && !l; k = k->next)
        if (k->kind >= ZEMLO_KEPT_SPLIT && k->kind <= ZEMLO_KEPT_SPLIT_LAST)
            if (zemloKept *found = zemloKeptFindOn(b, k->kind)) l = found->u.list;
    if (l) child(l);
}

namespace {

// list_of for a builder holding runs of lists: their elements are their
// lists', at the same places from each run's start.
zemloKeptList *list_of_runs(zemloListBuilder &b) {
    const int n = b.count();
    const size_t bytes = b.text.size();
    // A lone run, taken off a queue or a stack, is likely to grow next: room
    // for an eighth more, so that its first element added moves none.
    const bool lone = b.at.empty() && b.runs.size() == 1;
    std::unique_ptr<zemloSplitBlock> block(new zemloSplitBlock);
    // The text, each run's taken from its list's block, which has the NULs
    // its elements end at (but for its last element's: the blank or end
    // after it).
    std::string &bt = block->text;
    bt.reserve(bytes + 1 + (lone ? bytes / 8 + 8 : 0));
    size_t done = 0;
    bool kept = !b.children.empty();
    for (int i = 0; i < b.runs.size(); i++) {
        const zemloListBuilder::Run &r = b.runs[i];
        bt.append(b.text, done, r.text_at - done);
        bt.append(r.list->block->text.data() + r.from, r.bytes);
        done = r.text_at + r.bytes;
        if (done < bytes) {
            bt.push_back('\0');
            done++;
        }
        kept = kept || r.list->children;
    }
    bt.append(b.text, done, bytes - done);
    bt.push_back('\0');
    zemloKeptList *l = new_list(n, block, lone ? static_cast<size_t>(n) + static_cast<size_t>(n) / 8 + 1 : 0);
    if (!l) return nullptr;
    char *t = &l->block->text[0];
    char **items = l->items;
    if (kept) {
        l->children = static_cast<zemloKeptList **>(calloc(static_cast<size_t>(n), sizeof(zemloKeptList *)));
        if (l->children) l->child_count = n;
    }
    int k = 0;     // elements placed
    size_t s = 0;  // the ones added one by one among them
    const auto place_singles = [&](int upto) {
        for (; k < upto; k++, s++) {
            const size_t at = b.at[s];
            if (at == kSplitEmpty) {
                items[k] = nullptr;
                continue;
            }
            t[at + b.len[s]] = '\0';
            items[k] = t + at;
            if (l->children && s < b.children.size()) std::swap(l->children[k], b.children[s]);
        }
    };
    for (int j = 0; j < b.runs.size(); j++) {
        const zemloListBuilder::Run &r = b.runs[j];
        place_singles(r.before);
        const zemloKeptList *from = r.list;
        const char *base = from->block->text.data() + r.from;
        char *to = t + r.text_at;
        char *const *e = from->items + r.first;
        for (int i = 0; i < r.count; i++) items[k + i] = e[i] ? to + (e[i] - base) : nullptr;
        if (l->children && from->children) {
            const int have = std::min(r.count, from->child_count - r.first);
            for (int i = 0; i < have; i++) {
                zemloKeptList *c = from->children[r.first + i];
                if (!c || !e[i]) continue;
                c->refs++;
                l->children[k + i] = c;
            }
        }
        k += r.count;
    }
    place_singles(n);
    l->answers = b.safe;
    l->canonical = true;
    l->brace_led = b.brace_led;
    l->plain = b.plain;
    if (zemlo_kept_verifying) verify_answers(b.text.c_str(), l);
    return l;
}

// A list answering for the splitters in b's safe set, of b's text and
// elements; NULL when none may be made.
zemloKeptList *list_of(zemloListBuilder &b) {
    const int n = b.count();
    if (!b.safe || n == 0) return nullptr;
    if (!b.runs.empty()) return list_of_runs(b);
    std::unique_ptr<zemloSplitBlock> block(new zemloSplitBlock);

    // Each element's NUL lies inside the text, as a split's do (the last one
    // past the list's end): an element added later goes after it.
    block->text.reserve(b.text.size() + 1);
    block->text.assign(b.text);
    block->text.push_back('\0');
    zemloKeptList *l = new_list(n, block);
    if (!l) return nullptr;
    // Each element ends where its closing brace or the blank after it is.
    char *t = &l->block->text[0];
    char **items = l->items;
    for (int i = 0; i < n; i++) {
        const size_t at = b.at[static_cast<size_t>(i)];
        if (at == kSplitEmpty) {
            items[i] = nullptr;
            continue;
        }
        t[at + b.len[static_cast<size_t>(i)]] = '\0';
        items[i] = t + at;
    }
    l->answers = b.safe;
    l->canonical = true;
    l->brace_led = b.brace_led;
    l->plain = b.plain;
    if (!b.children.empty()) {
        l->children = static_cast<zemloKeptList **>(calloc(static_cast<size_t>(n), sizeof(zemloKeptList *)));
        if (l->children) {
            l->child_count = n;
            for (int i = 0; i < n; i++) std::swap(l->children[i], b.children[static_cast<size_t>(i)]);
        }
    }
    if (zemlo_kept_verifying) verify_answers(b.text.c_str(), l);
    return l;
}

}  // namespace

void zemloListBuilder::add_list(zemloListBuilder &inner, bool join_rule) {
    add(inner.text.data(), inner.text.size(), join_rule);
    if (at.back() == kSplitEmpty) return;
    zemloKeptList *l = list_of(inner);
    if (!l) return;
    l->refs = 0;
    child(l);  // its one holder
}

zemloValue *zemloListValue(zemloListBuilder &b) {
    zemloValue *v = zemloValueNew(b.text.data(), b.text.size(), false);
    if (!v) return nullptr;
    if (zemloRawWritesRunning()) return v;
    zemloKeptList *l = list_of(b);
    if (!l) return v;
    if (!attach(v, l)) free_list(l);
    return v;
}

bool zemloKeptListCarried(const zemloKeptList *l) { return !l->owner && l->count > 1; }

bool zemloElementKeptRecord(const zemloListSplit &split, int i) {
    return zemloElementKept(split, i) && split.kept->children[i]->count > 1;
}

bool zemloElementKept(const zemloListSplit &split, int i) {
    const zemloKeptList *l = split.kept;
    return l && i >= 0 && i < l->child_count && l->children[i] && !l->children[i]->owner;
}

zemloValue *zemloElementValue(const zemloListSplit &split, int i) {
    const char *text = split.at(i);
    zemloValue *v = zemloValueNew(text, strlen(text), false);
    if (!v || !*text) return v;
    const zemloKeptList *l = split.kept;
    zemloKeptList *c = l && i >= 0 && i < l->child_count ? l->children[i] : nullptr;
    // A kept list is the form of one block at a time.
    if (c && !c->owner && !zemloRawWritesRunning()) {
        if (zemlo_kept_verifying) verify_answers(text, c);
        attach(v, c);
    }
    return v;
}

namespace {

// Whether l, a kept list, may have an element replaced in place when read by
// how: written from its elements and not brace-led (lset joins by its rule,
// which a brace-led element's text does not follow).
bool editable_level(const zemloKeptList *l, int how) {
    return (l->answers >> how & 1u) && l->canonical && !l->brace_led && !l->bracketed && l->block;
}

// The kept list of v's value that how answers for and that may be edited in
// place (v alone holds it, it is written from its elements, no one borrows
// it); its form in *form.
zemloKeptList *editable_list(zemloVar *v, int how, zemloKept **form) {
    zemloValue *b = v->value;
    if (!b || b->refs != 1 || (b->flags & ZEMLO_VALUE_NUL_INSIDE) || v->type != ZEMLO_VT_AUTO || v->parent ||
        v->is_constant || zemloRawWritesRunning())
        return nullptr;
    for (zemloKept *k = b->kept; k; k = k->next) {
        if (k->kind < ZEMLO_KEPT_SPLIT || k->kind > ZEMLO_KEPT_SPLIT_LAST) continue;
        zemloKeptList *l = k->u.list;
        if (!editable_level(l, how) || l->refs != 1) continue;
        *form = zemloKeptFindOn(b, k->kind);  // checked as any find is
        return *form ? l : nullptr;
    }
    return nullptr;
}

// A copy of c, an element's kept list that others hold too, for its parent
// alone (refs 1); NULL when it cannot be made.
zemloKeptList *own_copy(const zemloKeptList *c) {
    std::unique_ptr<zemloSplitBlock> block(new zemloSplitBlock);
    block->text = c->block->text;
    zemloKeptList *l = new_list(c->count, block);
    if (!l) return nullptr;
    const char *from = c->block->text.data();
    char *to = &l->block->text[0];
    for (int i = 0; i < c->count; i++) l->items[i] = c->items[i] ? to + (c->items[i] - from) : nullptr;
    if (c->children) {
        l->children = static_cast<zemloKeptList **>(calloc(static_cast<size_t>(c->child_count), sizeof(zemloKeptList *)));
        if (l->children) {
            l->child_count = c->child_count;
            for (int i = 0; i < c->child_count; i++)
                if ((l->children[i] = c->children[i])) l->children[i]->refs++;
        }
    }
    l->refs = 1;
    l->quote_eol = c->quote_eol;
    l->answers = c->answers;
    l->canonical = true;
    l->plain = c->plain;
    return l;
}

// A kept list of text, an element none is kept for yet, written from its
// elements (as a list command writes them) when that is text itself, refs 1;
// NULL when it is not. Not for the splitter that may print as it splits.
zemloKeptList *written_list(const char *text, int how) {
    if (how == ZEMLO_SPLIT_WORDS) return nullptr;
    zemloListSplit split;
    split_in_block(text, how, split);
    zemloListBuilder b;
    for (int i = 0; i < split.count; i++) b.add(split.at(i), true);
    if (b.text != text || !(b.safe >> how & 1u)) return nullptr;
    zemloKeptList *l = list_of(b);
    if (l) l->refs = 1;
    return l;
}

// An element's span in its list's block: from its opening brace, if braced,
// to past its closing one.
struct Span {
    size_t from, to;
    bool braced;
};
Span span_of(const zemloKeptList *l, int i) {
    const char *base = l->block->text.data();
    const char *e = l->items[i];
    const bool braced = e > base && e[-1] == '{';
    const size_t at = static_cast<size_t>(e - base);
    return Span{at - (braced ? 1 : 0), at + strlen(e) + (braced ? 1 : 0), braced};
}

// The byte classes e (n bytes) holds.
uint8_t classes_of(const char *e, size_t n) {
    uint8_t seen = 0;
    for (size_t j = 0; j < n; j++) seen |= kClasses.of[static_cast<unsigned char>(e[j])];
    return seen;
}

// Whether e (n bytes), written as the joiner writes it (braced when it holds
// a blank and does not begin with a brace), is read back as itself by every
// splitter l answers for; braced tells which way it is written.
bool reads_back(const zemloKeptList *l, const char *e, size_t n, bool &braced) {
    const uint8_t seen = classes_of(e, n);
    braced = (seen & kBlank) && e[0] != '{';
    return (splitters_reading(e, n, seen, braced) & l->answers) == l->answers;
}

// Replaces the span of bt from..to by the n bytes of w, moving l's element
// pointers after element i by the difference (and all of them when the
// block moves), and counts the block's growth under the bound.
void patch_block(zemloKeptList *l, int i, size_t from, size_t to, const char *w, size_t n) {
    std::string &bt = l->block->text;
    const size_t before = bt.capacity();
    const uintptr_t old_base = reinterpret_cast<uintptr_t>(bt.data());
    const size_t shift = n - (to - from);  // modulo: added to offsets past the element
    bt.replace(from, to - from, w, n);
    char *nb = &bt[0];
    const uintptr_t new_base = reinterpret_cast<uintptr_t>(nb);
    if (new_base != old_base || shift != 0) {
        for (int j = new_base == old_base ? i + 1 : 0; j < l->count; j++) {
            if (!l->items[j]) continue;
            size_t a = static_cast<size_t>(reinterpret_cast<uintptr_t>(l->items[j]) - old_base);
            if (j > i) a += shift;
            l->items[j] = nb + a;
        }
    }
    l->bytes += bt.capacity() - before;
    g_bytes += bt.capacity() - before;
    forget_made(l);
    l->plain = 0;
}

}  // namespace

bool zemloListReplaceInPlace(zemloVar *v, const int *at, int depth, const char *e, int how) {
    zemloKept *k = nullptr;
    zemloKeptList *top = v && depth > 0 && at ? editable_list(v, how, &k) : nullptr;
    if (!top || !e || !*e) return false;
    zemloKeptTake(v, k);
    unlink(top);  // out of the bound's reach while taken
    const auto give_back = [&]() {
        link_newest(top);
        if (zemloKeptRestore(v, k)) top->owner = v->value;
        return false;
    };
    // Each level's list, down from the value's: an element's own kept list,
    // made the parent's alone where others hold it too, or made now from the
    // element's text.
    struct Level {
        zemloKeptList *list;
        Span span;  // of the innermost element's text, in this list's block
    };
    // Most paths are a few levels deep: those are held in line.
    Level few[4];
    std::vector<Level> more;
    Level *levels = few;
    if (depth > 4) {
        more.resize(static_cast<size_t>(depth));
        levels = more.data();
    }
    levels[0] = Level{top, Span{}};
    for (int d = 0;; d++) {
        zemloKeptList *l = levels[d].list;
        const int i = at[d];
        if (i < 0 || i >= l->count || !l->items[i]) return give_back();
        if (d == depth - 1) break;
        zemloKeptList **slot = child_slot(l, i);
        if (!slot) return give_back();
        if (!*slot) *slot = written_list(l->items[i], how);
        zemloKeptList *c = *slot;
        if (!c || !editable_level(c, how)) return give_back();
        if (c->refs != 1) {
            zemloKeptList *mine = own_copy(c);
            if (!mine) return give_back();
            *slot = mine;
            unref(c);
            c = mine;
        }
        levels[d + 1] = Level{c, Span{}};
    }
    // The innermost element as written, then each element holding it,
    // checked to be read back by its list as the one element it replaces.
    const int last = depth - 1;
    const size_t n = strlen(e);
    bool cell_braced = false, braced = false;
    if (!reads_back(levels[last].list, e, n, cell_braced)) return give_back();
    std::string cell;
    if (cell_braced) cell += '{';
    cell.append(e, n);
    if (cell_braced) cell += '}';
    levels[last].span = span_of(levels[last].list, at[last]);
    // An element of plain bytes put for one of plain bytes leaves every
    // holding element's bytes of note, braces and ends as they were, so each
    // is read back as before (a leading bracket aside, which one splitter
    // reads as a section).
    const auto plain_cell = [](const char *c, size_t len) { return c[0] != '[' && classes_of(c, len) == 0; };
    const Span was = levels[last].span;
    const bool plain_swap = !cell_braced && plain_cell(cell.data(), cell.size()) &&
                            plain_cell(levels[last].list->block->text.data() + was.from, was.to - was.from);
    std::string now;
    for (int d = last - 1; d >= 0; d--) {
        zemloKeptList *l = levels[d].list;
        const char *old = l->items[at[d]];
        const Span inner = levels[d + 1].span;  // in the element's text, which the inner block is
        if (!plain_swap) {
            now.assign(old, inner.from);
            now += cell;
            now += old + inner.to;
            const Span whole = span_of(l, at[d]);
            if (!reads_back(l, now.data(), now.size(), braced) || braced != whole.braced) return give_back();
        }
        const size_t start = static_cast<size_t>(old - l->block->text.data());
        levels[d].span = Span{start + inner.from, start + inner.to, inner.braced};
    }
    // The value's text is its list's block but for the NULs ending elements.
    const size_t from = levels[0].span.from, to = levels[0].span.to, wide = cell.size();
    const size_t len = v->value->len, new_len = len - (to - from) + wide;
    char *t = zemloGrowValue(v, new_len + 1);
    if (!t) return give_back();
    if (wide != to - from) memmove(t + from + wide, t + to, len - to + 1);
    memcpy(t + from, cell.data(), wide);
    v->length = static_cast<int32_t>(new_len);
    v->changed = 1;
    zemloValueGrown(v, new_len);
    for (int d = 0; d < depth; d++) patch_block(levels[d].list, at[d], levels[d].span.from, levels[d].span.to, cell.data(), wide);
    // The innermost element ends in a NUL, as a split's do, and what was kept
    // for its old text goes.
    zemloKeptList *l = levels[last].list;
    const int i = at[last];
    char *nb = &l->block->text[0];
    const size_t head = levels[last].span.from + (cell_braced ? 1 : 0);
    nb[head + n] = '\0';
    l->items[i] = nb + head;
    if (i < l->child_count && l->children[i]) {
        zemloKeptList *c = l->children[i];
        l->children[i] = nullptr;
        if (--c->refs == 0) free_list(c);
    }
    link_newest(top);
    if (zemloKeptRestore(v, k)) {
        top->owner = v->value;
        if (zemlo_kept_verifying) verify_answers(v->val, top);
    }
    return true;
}
