// Dictionary texts kept beside their tables, edited in place when a value
// changes, and the few handed out last, so that a command given one of them
// as a word can find the table it came from.
#include "engine/vars/dict_kept_text.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "engine/vars/dict_nested.h"
#include "engine/vars/dictionaries.h"
#include "engine/vars/kept_forms.h"
#include "engine/vars/lists.h"
#include "engine/vars/variables.h"
#include "incw/hash_table.h"
#include "incw/strarray.h"

using dicttext::ElemForm;

namespace {

// Texts handed out lately, the newest first: a word is read just before the
// command given it runs, so a few are enough.
const int kHanded = 4;
zemloKept *g_handed[kHanded];
// Counts the dictionary text forms freed.
uint64_t g_freed = 0;

// The longest text a verifying build makes again at each use.
const size_t kVerifyLimit = 16384;

// Bytes all kept texts and their places may hold together: past it a text is
// made anew at each read, as without keeping.
size_t g_budget = size_t(4) << 20;
size_t g_held = 0;

// Whether n more bytes fit in the budget; counts them when they do.
bool take_bytes(zemloKeptDictText &d, size_t n) {
    if (n > g_budget || g_held > g_budget - n) return false;
    g_held += n;
    d.held += n;
    return true;
}

void forget(const zemloKept *k) {
    for (int i = 0; i < kHanded; i++) {
        if (g_handed[i] != k) continue;
        for (int j = i; j + 1 < kHanded; j++) g_handed[j] = g_handed[j + 1];
        g_handed[kHanded - 1] = nullptr;
        return;
    }
}

void note_handed(zemloKept *k) {
    if (g_handed[0] == k) return;
    forget(k);
    for (int j = kHanded - 1; j > 0; j--) g_handed[j] = g_handed[j - 1];
    g_handed[0] = k;
}

void release(zemloKeptDictText &d) {
    if (d.block) zemloValueRelease(d.block);
    free(d.places);
    d.block = nullptr;
    d.text = nullptr;
    d.places = nullptr;
    g_held -= d.held;
    d.held = 0;
}

// Room for need more bytes and the NUL after the text, in a block the text
// alone holds: one a word still holds is left to it, the text copied.
bool make_room(zemloKeptDictText &d, size_t need) {
    const bool fits = d.len + need < d.room;
    if (fits && d.block->refs == 1) return true;
    size_t room = fits ? d.room : d.room * 2 > d.len + need + 1 ? d.room * 2 : d.len + need + 1;
    if (room > d.room && !take_bytes(d, room - d.room)) return false;
    zemloValue *b = d.block;
    if (b->refs == 1) {
        b = zemloValueGrow(b, room);
    } else {
        b = zemloValueNew(d.text, d.len, false, room);
        if (b) zemloValueRelease(d.block);
    }
    if (!b) return false;
    d.block = b;
    d.text = zemloValueText(b);
    d.room = b->room;
    return true;
}

// A text is edited with its table while it is read between edits, or for
// a few edits running: an edit costs less than making the text again, and
// a text nobody reads is let go.
const uint8_t kEditsPerRead = 8;

void edited(zemloKeptDictText &d) {
    d.read = false;
    if (d.edits < kEditsPerRead) d.edits++;
}

// The text's block takes the text's length.
void written(zemloKeptDictText &d) {
    if (d.block->kept) zemloKeptDropAllOn(d.block);
    d.text[d.len] = '\0';
    zemloValueWritten(d.block, d.len, false);
}

// The shifts of the values' offsets since they were written: a tree of sums
// (one slot per place and one more) after the places in their block, so that
// an edit that changes a value's length moves the offsets of all the values
// after it without visiting them. Slot p (from 1) adds to the offsets of
// places p - 1 + ... by the lowest bit of p.
ptrdiff_t *shifts(const zemloKeptDictText &d) { return reinterpret_cast<ptrdiff_t *>(d.places + d.count); }

// The offsets of the places after place i move by delta.
void shift_after(zemloKeptDictText &d, size_t i, ptrdiff_t delta) {
    ptrdiff_t *tree = shifts(d);
    for (size_t p = i + 1; p <= d.count; p += p & (~p + 1)) tree[p] += delta;
}

// Where place i's value is written in the text now.
size_t value_at(const zemloKeptDictText &d, size_t i) {
    const ptrdiff_t *tree = shifts(d);
    ptrdiff_t moved = 0;
    for (size_t p = i; p > 0; p -= p & (~p + 1)) moved += tree[p];
    return static_cast<size_t>(static_cast<ptrdiff_t>(d.places[i].value_at) + moved);
}

// d's text and places for table t, in its order, as dicttext::write_table
// writes it. False when memory runs out (d then holds what was made so far).
bool build(const hash_table &t, zemloKeptDictText &d) {
    const size_t count = static_cast<size_t>(t.count());
    static_assert(sizeof(zemloDictPlace) % alignof(ptrdiff_t) == 0, "the shifts follow the places");
    const size_t place_bytes = count * sizeof(zemloDictPlace) + (count + 1) * sizeof(ptrdiff_t);
    if (!take_bytes(d, place_bytes + 16 * count + 16)) return false;
    d.places = static_cast<zemloDictPlace *>(calloc(1, place_bytes));  // no shifts yet
    d.block = zemloValueNew("", 0, false, 16 * count + 16);
    if (!d.places || !d.block) return false;
    d.text = zemloValueText(d.block);
    d.room = d.block->room;
    for (int b = 0; t.table && b < t.size; b++)
        for (const hash_node *n = t.table[b]; n; n = n->next) {
            if (d.count == count) return false;  // the count is wrong: never trust the places
            ElemForm k = dicttext::elem_form(n->key), v = dicttext::elem_form(n->value);
            const size_t kl = dicttext::written_len(k), vl = dicttext::written_len(v);
            const size_t sep = d.count ? 1 : 0;
            if (!make_room(d, sep + kl + 1 + vl)) return false;
            char *at = d.text + d.len;
            if (sep) *at++ = ' ';
            dicttext::write_elem(at, n->key, k);
            at[kl] = ' ';
            dicttext::write_elem(at + kl + 1, n->value, v);
            const_cast<hash_node *>(n)->mark = static_cast<uint32_t>(d.count);  // place_of's first guess
            d.places[d.count++] = {n, d.len + sep + kl + 1, vl};
            d.len += sep + kl + 1 + vl;
            d.inexact += (k.exact ? 0 : 1) + (v.exact ? 0 : 1);
        }
    written(d);
    return d.count == count;
}

// The pair at place i gets value, which the table now holds for it; the old
// value's element read back exactly or not as old_exact says.
bool patch(zemloKeptDictText &d, size_t i, bool old_exact, const char *value, const ElemForm *form) {
    const ElemForm f = form ? *form : dicttext::elem_form(value);
    const size_t now = dicttext::written_len(f);
    zemloDictPlace &p = d.places[i];
    if (!make_room(d, now > p.value_len ? now - p.value_len : 0)) return false;
    const size_t at = value_at(d, i);
    if (now != p.value_len) {
        char *tail = d.text + at + p.value_len;
        memmove(d.text + at + now, tail, d.len - (at + p.value_len) + 1);
        d.len = d.len - p.value_len + now;
        shift_after(d, i, static_cast<ptrdiff_t>(now) - static_cast<ptrdiff_t>(p.value_len));
        p.value_len = now;
    }
    dicttext::write_elem(d.text + at, value, f);
    written(d);
    d.inexact = d.inexact - (old_exact ? 0 : 1) + (f.exact ? 0 : 1);
    return true;
}

// The same when the value grew by add at its end from had bytes: a value
// written braced before and after gets add before its closing brace, so the
// bytes before it are not written again.
bool patch_grown(zemloKeptDictText &d, size_t i, bool old_exact, const char *value, size_t had, const std::string &add) {
    zemloDictPlace &p = d.places[i];
    if (!had || p.value_len != had + 2) return patch(d, i, old_exact, value, nullptr);
    // Braced with balanced braces before, it stays so when add balances its own.
    const bool exact = old_exact ? dicttext::braces_balanced(add.c_str()) : dicttext::elem_form(value).exact;
    if (!make_room(d, add.size())) return false;
    const size_t close = value_at(d, i) + p.value_len - 1;
    memmove(d.text + close + add.size(), d.text + close, d.len - close + 1);
    memcpy(d.text + close, add.data(), add.size());
    d.len += add.size();
    shift_after(d, i, static_cast<ptrdiff_t>(add.size()));
    p.value_len += add.size();
    written(d);
    d.inexact = d.inexact - (old_exact ? 0 : 1) + (exact ? 0 : 1);
    return true;
}

// n's place: the one build noted on n when it still holds n (a text made for
// another variable sharing the table may have noted its own), else found.
size_t place_of(const zemloKeptDictText &d, const hash_node *n) {
    if (n->mark < d.count && d.places[n->mark].node == n) return n->mark;
    for (size_t i = 0; i < d.count; i++)
        if (d.places[i].node == n) return i;
    return d.count;
}

// The last node before n in the table's order (the order build writes
// pairs in), or NULL when n is first.
const hash_node *node_before(const hash_table &t, const hash_node *n) {
    if (n->prev) return n->prev;
    for (long b = static_cast<long>(n->fold % static_cast<uint32_t>(t.size)) - 1; b >= 0; b--) {
        const hash_node *last = t.table[b];
        if (!last) continue;
        while (last->next) last = last->next;
        return last;
    }
    return nullptr;
}

// The places' offsets as they are now, written into the places (the tree of
// sums, left spent, is for the caller to clear): the tree turned back into
// the shift each slot added (a slot's sum less those of the slots it
// covers), then summed in order.
void settle_places(zemloKeptDictText &d) {
    ptrdiff_t *tree = shifts(d);
    for (size_t p = d.count; p >= 1; p--) {
        const size_t up = p + (p & (~p + 1));
        if (up <= d.count) tree[up] -= tree[p];
    }
    ptrdiff_t moved = 0;
    for (size_t i = 0; i < d.count; i++) {
        if (i) moved += tree[i];
        d.places[i].value_at = static_cast<size_t>(static_cast<ptrdiff_t>(d.places[i].value_at) + moved);
    }
}

// The pair of n, an entry just added to t with no resize (every other pair
// where it was), written into d where t's order puts it, after the node
// before it. False when it cannot be (d then no longer describes t).
bool insert_pair(zemloKeptDictText &d, const hash_table &t, const hash_node *n) {
    const hash_node *before = node_before(t, n);
    const size_t i = before ? place_of(d, before) + 1 : 0;
    if (i > d.count) return false;
    const ElemForm k = dicttext::elem_form(n->key), v = dicttext::elem_form(n->value);
    const size_t kl = dicttext::written_len(k), vl = dicttext::written_len(v);
    const size_t wide = kl + 1 + vl + (d.count ? 1 : 0);
    // The pair goes after the value before it, blank first; or first, blank after.
    const size_t at = i ? value_at(d, i - 1) + d.places[i - 1].value_len : 0;
    const size_t pair_at = i ? at + 1 : 0;
    const size_t grown = (d.count + 1) * sizeof(zemloDictPlace) + (d.count + 2) * sizeof(ptrdiff_t);
    if (!take_bytes(d, sizeof(zemloDictPlace) + sizeof(ptrdiff_t)) || !make_room(d, wide)) return false;
    settle_places(d);
    zemloDictPlace *places = static_cast<zemloDictPlace *>(realloc(d.places, grown));
    if (!places) return false;
    d.places = places;
    memmove(places + i + 1, places + i, (d.count - i) * sizeof(zemloDictPlace));
    places[i] = {n, pair_at + kl + 1, vl};
    d.count++;
    const_cast<hash_node *>(n)->mark = static_cast<uint32_t>(i);
    for (size_t j = i + 1; j < d.count; j++) {
        places[j].value_at += wide;
        const_cast<hash_node *>(places[j].node)->mark = static_cast<uint32_t>(j);
    }
    memset(shifts(d), 0, (d.count + 1) * sizeof(ptrdiff_t));
    memmove(d.text + at + wide, d.text + at, d.len - at + 1);
    char *w = d.text + pair_at;
    dicttext::write_elem(w, n->key, k);
    w[kl] = ' ';
    dicttext::write_elem(w + kl + 1, n->value, v);
    if (i) d.text[at] = ' ';
    else if (d.count > 1) w[kl + 1 + vl] = ' ';
    d.len += wide;
    written(d);
    d.inexact += (k.exact ? 0 : 1) + (v.exact ? 0 : 1);
    return true;
}

// Whether k was made from v's table as it is now: with its text, or only
// counting the elements that would not read back (a count survives edits
// that would move the text, and costs nothing to keep).
bool counts(const zemloVar *v, const zemloKept *k) {
    const zemloKeptDictText &d = k->u.dict;
    return v->type == ZEMLO_VT_DICTIONARY && v->table && d.table == v->table &&
           d.table_serial == v->table->change_serial();
}

bool describes(const zemloVar *v, const zemloKept *k) { return k->u.dict.text && counts(v, k); }

// The elements of t that do not read back from its text.
size_t inexact_in(const hash_table &t) {
    size_t n = 0;
    for (int b = 0; t.table && b < t.size; b++)
        for (const hash_node *node = t.table[b]; node; node = node->next)
            n += (dicttext::elem_form(node->key).exact ? 0 : 1) + (dicttext::elem_form(node->value).exact ? 0 : 1);
    return n;
}

// d keeps its count alone: the text and places are let go.
void count_only(zemloKept *k) {
    forget(k);
    release(k->u.dict);
    k->u.dict.count = 0;
}

[[noreturn]] void stale(const zemloVar *v, const char *what) {
    fprintf(stderr, "kept dictionary text of variable '%s' %s\n", v->name ? v->name : "", what);
    fflush(stderr);
    abort();
}

// Whether splitting text gives the table's keys and values in its order.
bool splits_to_table(const char *text, const hash_table &t) {
    zemloSplitUnseen unseen;
    char **items = nullptr;
    int n = TclTokenised3(text, &items, 0);
    int i = 0;
    bool same = true;
    for (int b = 0; same && t.table && b < t.size; b++)
        for (const hash_node *node = t.table[b]; same && node; node = node->next) {
            same = i + 1 < n && strcmp(items[i] ? items[i] : "", node->key) == 0 &&
                   strcmp(items[i + 1] ? items[i + 1] : "", node->value) == 0;
            i += 2;
        }
    argv_free(&items, n);
    return same && i == n;
}

// Verifying builds: the kept text is the text the table makes now, its places
// are where its values are, and its exactness is what splitting it shows.
void verify(const zemloVar *v, const zemloKept *k) {
    const zemloKeptDictText &d = k->u.dict;
    if (d.len > kVerifyLimit) return;
    std::string now;
    bool exact = dicttext::write_table(*v->table, now);
    if (now.size() != d.len || memcmp(now.data(), d.text, d.len) != 0)
        stale(v, "no longer matches its table: the table changed without its change serial");
    for (size_t i = 0; i < d.count; i++) {
        const zemloDictPlace &p = d.places[i];
        ElemForm f = dicttext::elem_form(p.node->value);
        std::string written(dicttext::written_len(f), ' ');
        dicttext::write_elem(&written[0], p.node->value, f);
        const size_t at = value_at(d, i);
        if (at + p.value_len > d.len || written.compare(0, std::string::npos, d.text + at, p.value_len))
            stale(v, "has a value out of its place");
    }
    if (exact != (d.inexact == 0)) stale(v, "has a wrong count of elements that do not read back");
    if (exact && !splits_to_table(d.text, *v->table)) stale(v, "does not split back into its table");
}

// v's kept text while it describes v's table.
zemloKept *current_slow(zemloVar *v) {
    zemloKept *k = zemloKeptFind(v, ZEMLO_KEPT_DICT_TEXT);
    if (!k || !describes(v, k)) return nullptr;
    if (zemlo_kept_verifying) verify(v, k);
    return k;
}

// v's kept form, with its text or a count alone, while made from v's table
// as it is now (checking builds count again).
zemloKept *counted(zemloVar *v) {
    zemloKept *k = zemloKeptFind(v, ZEMLO_KEPT_DICT_TEXT);
    if (!k || !counts(v, k)) return nullptr;
    if (zemlo_kept_verifying && inexact_in(*v->table) != k->u.dict.inexact)
        stale(v, "has a wrong count of elements that do not read back");
    return k;
}

// The same, in line when the text is v's first form (the checking builds
// take the path that verifies it).
inline zemloKept *current(zemloVar *v) {
    zemloKept *k = zemlo_kept_verifying || !v || !v->value ? nullptr : v->value->kept;
    if (k && k->kind == ZEMLO_KEPT_DICT_TEXT && describes(v, k)) return k;
    return current_slow(v);
}

// Keeps d (made from v's table as it is now) as v's text; frees it when no
// form may be made.
zemloKept *keep_made(zemloVar *v, zemloKept *k, zemloKeptDictText &d) {
    d.table = v->table;
    d.table_serial = v->table->change_serial();
    d.var = v;
    k->u.dict = d;
    return k;
}

zemloKept *keep(zemloVar *v, zemloKeptDictText &d) {
    zemloKept *k = zemloKeptMake(v, ZEMLO_KEPT_DICT_TEXT);
    if (!k) {
        release(d);
        return nullptr;
    }
    return keep_made(v, k, d);
}

zemloKept *make(zemloVar *v) {
    zemloKeptDictText d{};
    if (!build(*v->table, d)) {
        release(d);
        return nullptr;
    }
    return keep(v, d);
}

inline size_t inexact_of(const char *e) { return dicttext::elem_form(e).exact ? 0 : 1; }

// n's value set to value (of form f when given, whose length it tells); the
// bytes of span alone written, in place, when it is given and the table
// lets its value be edited.
int set_entry(hash_table &t, hash_node *n, const char *value, const ElemForm *f, const zemloDictSpan *span) {
    if (span) {
        if (char *own = t.value_for_edit(n)) {
            memcpy(own + span->at, value + span->at, span->len);
            t.value_edited(n);
            if (zemlo_kept_verifying && strcmp(own, value) != 0) {
                fprintf(stderr, "dictionary value edited in place differs from the value set\n");
                fflush(stderr);
                abort();
            }
            return 1;
        }
    }
    return f ? t.set_value(n, value, f->len) : t.set_value(n, value);
}

// zemloDictSetValue for v keeping the count c alone: c follows the change.
int set_counted(zemloVar *v, zemloKept *c, const char *key, const char *value, const ElemForm *value_form,
                const zemloDictSpan *span) {
    hash_table *t = v->table;
    const uint64_t before = t->change_serial();
    hash_node *old = dicttext::find(*t, key);
    // With every element reading back, so does the old value (a long one is not scanned).
    size_t inexact = c->u.dict.inexact;
    if (old && inexact) inexact -= inexact_of(old->value);
    if (!old) inexact += inexact_of(key);
    zemloKeptTake(v, c);
    // With no resize due, set would find old and replace its value: the key is not hashed again.
    hash_node *at = old && !t->needs_resize() ? old : nullptr;
    const int done = at ? set_entry(*t, at, value, value_form, span) : t->set(key, value, 1);
    v->changed = 1;
    zemloValueChanged(v);
    if (!at) at = dicttext::find(*t, key);
    if (at) zemloDictEntryWritten(v, at, before, done != 0);
    if (done && at) {
        c->u.dict.inexact = inexact + (value_form ? (value_form->exact ? 0 : 1) : inexact_of(at->value));
        c->u.dict.table_serial = t->change_serial();
        zemloKeptRestore(v, c);
    } else if (zemloKept *back = zemloKeptRestore(v, c)) {
        zemloKeptDrop(v, back);
    }
    return done;
}

}  // namespace

const char *zemloDictKeptText(zemloVar *v, size_t *len) {
    if (!v || v->type != ZEMLO_VT_DICTIONARY || !v->table) return nullptr;
    zemloKept *k = current(v);
    if (!k) k = make(v);
    if (!k) return nullptr;
    note_handed(k);
    k->u.dict.read = true;
    k->u.dict.edits = 0;
    *len = k->u.dict.len;
    return k->u.dict.text;
}

zemloValue *zemloDictKeptBlock(zemloVar *v) {
    const zemloKept *k = v && v->type == ZEMLO_VT_DICTIONARY && v->table ? current(v) : nullptr;
    return k ? k->u.dict.block : nullptr;
}

zemloVar *zemloDictOfText(const char *text) {
    if (!text) return nullptr;
    for (int i = 0; i < kHanded && g_handed[i]; i++) {
        zemloKept *k = g_handed[i];
        // A text no longer current leaves the list (checking it may free it).
        const uint64_t freed = g_freed;
        if (current(k->u.dict.var) != k) {
            if (g_freed == freed) forget(k);
            i = -1;
            continue;
        }
        const zemloKeptDictText &d = k->u.dict;
        if (d.inexact == 0 && (text == d.text || (text[0] == d.text[0] && strncmp(text, d.text, d.len + 1) == 0)))
            return d.var;
    }
    return nullptr;
}

bool zemloDictTextIsKept(zemloVar *v, const char *text) {
    const zemloKept *k = v && v->type == ZEMLO_VT_DICTIONARY && v->table ? current(v) : nullptr;
    return k && text == k->u.dict.text;
}

bool zemloDictTextReadsBack(zemloVar *v) {
    const zemloKept *k = current(v);
    return k && k->u.dict.inexact == 0;
}

bool zemloDictTableReadsBack(zemloVar *v) {
    if (!v || v->type != ZEMLO_VT_DICTIONARY || !v->table) return false;
    if (const zemloKept *k = current(v)) return k->u.dict.inexact == 0;
    if (const zemloKept *k = counted(v)) return k->u.dict.inexact == 0;
    // Counted once, then kept up by the writes that keep it.
    const size_t inexact = inexact_in(*v->table);
    if (zemloKept *k = zemloKeptMake(v, ZEMLO_KEPT_DICT_TEXT)) {
        zemloKeptDictText d{};
        d.inexact = inexact;
        keep_made(v, k, d);
    }
    return inexact == 0;
}

int zemloDictSetValue(zemloVar *v, const char *key, const char *value, const ElemForm *value_form,
                      const zemloDictSpan *span) {
    hash_table *t = v->table;
    const uint64_t before = t->change_serial();
    // A text kept now and read since it was last edited (an edit costs about
    // what a read does, so only one edit is paid for each read), and the
    // pair key has in it. Set grows the table only when needs_resize says
    // so, which would move every pair.
    // Past that, or with every pair about to move, the text goes and the
    // count of elements that would not read back stays, kept up here.
    zemloKept *k = current(v);
    zemloKept *c = k ? nullptr : counted(v);
    if (k && ((!k->u.dict.read && k->u.dict.edits >= kEditsPerRead) || t->needs_resize() != 0)) {
        count_only(k);
        c = k;
        k = nullptr;
    }
    if (c) return set_counted(v, c, key, value, value_form, span);
    const bool in_place = k != nullptr;
    hash_node *n = in_place ? dicttext::find(*t, key) : nullptr;
    size_t i = 0;
    bool old_exact = false;
    // A new pair goes in where the table's order puts it.
    const bool adding = in_place && !n;
    if (adding) {
        zemloKeptTake(v, k);
    } else if (n) {
        i = place_of(k->u.dict, n);
        if (i < k->u.dict.count) {
            // With every element reading back, so does the old value.
            old_exact = k->u.dict.inexact == 0 || dicttext::elem_form(n->value).exact;
            // The barrier below leaves the form alone. It stays among the
            // texts handed out: one that matches its text then matches the
            // edited text, which its table answers for as a split would.
            zemloKeptTake(v, k);
        } else {
            k = nullptr;
        }
    } else {
        k = nullptr;
    }
    // With no resize due, set would find n and replace its value.
    const int done = n ? set_entry(*t, n, value, value_form, span) : t->set(key, value, 1);
    v->changed = 1;
    zemloValueChanged(v);
    hash_node *at = n ? n : dicttext::find(*t, key);
    if (at) zemloDictEntryWritten(v, at, before, done != 0);
    if (!k) return done;
    zemloKeptDictText &d = k->u.dict;
    edited(d);
    // No resize was due, so set replaced n's value, or added its pair, and
    // left every other pair in place.
    if (done && at && (adding ? insert_pair(d, *t, at) : patch(d, i, old_exact, n->value, value_form))) {
        d.table_serial = t->change_serial();
        zemloKeptRestore(v, k);
    } else if (zemloKept *back = zemloKeptRestore(v, k)) {
        zemloKeptDrop(v, back);  // frees the text with the form
    }
    return done;
}

int zemloDictAppendElems(zemloVar *v, const char *key, char *const *words, int count) {
    hash_table *t = v->table;
    hash_node *n = dicttext::find(*t, key);
    if (!n || t->needs_resize() || v->guarded || v->handed_out || zemloRawWritesRunning()) {
        // A new key, or a set that grows the table first (which moves pairs).
        std::string text = n ? n->value : "";
        for (int i = 0; i < count; i++) dicttext::append(text, std::string(words[i]));
        return zemloDictSetValue(v, key, text.c_str());
    }
    size_t len = 0, room = 0;
    zemloDictEntrySize(v, n, &len, &room);
    const size_t had = len;
    std::string add;
    for (int i = 0; i < count; i++) {
        if (len || !add.empty()) add += ' ';
        add += dicttext::elem(words[i]);
    }
    // The table's values are blocks of their own from malloc, which it frees
    // with free (incw/hash_table.cpp): one may grow in place.
    t->will_edit_value();
    if (len + add.size() + 1 > room) {
        const size_t want = room * 2 > len + add.size() + 1 ? room * 2 : len + add.size() + 1;
        char *grown = static_cast<char *>(realloc(n->value, want));
        if (!grown) return 0;
        n->value = grown;
        room = want;
    }
    // As in zemloDictSetValue: the kept text, read since its last edit, is
    // edited with the value.
    const uint64_t before = t->change_serial();
    zemloKept *k = current(v);
    if (k && !k->u.dict.read && k->u.dict.edits >= kEditsPerRead) k = nullptr;
    size_t i = k ? place_of(k->u.dict, n) : 0;
    if (k && i >= k->u.dict.count) k = nullptr;
    const bool old_exact = k && (k->u.dict.inexact == 0 || dicttext::elem_form(n->value).exact);
    memcpy(n->value + len, add.c_str(), add.size() + 1);
    len += add.size();
    t->note_value_edit();
    if (k) zemloKeptTake(v, k);
    v->changed = 1;
    zemloValueChanged(v);
    zemloDictEntryWritten(v, n, before, true, len, room);
    if (!k) return 1;
    zemloKeptDictText &d = k->u.dict;
    edited(d);
    if (patch_grown(d, i, old_exact, n->value, had, add)) {
        d.table_serial = t->change_serial();
        zemloKeptRestore(v, k);
    } else if (zemloKept *back = zemloKeptRestore(v, k)) {
        zemloKeptDrop(v, back);
    }
    return 1;
}

size_t zemloDictKeptTextBudget(size_t bytes) {
    const size_t old = g_budget;
    g_budget = bytes;
    return old;
}

size_t zemloDictKeptTextHeld(void) { return g_held; }

void zemloDictKeptTextFreed(zemloKept *k) {
    g_freed++;
    forget(k);
    release(k->u.dict);
}
