// Kept forms: their release with their block and, in verifying builds, the
// check of each use against the text.
#include "engine/vars/kept_forms.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "engine/values/value.h"
#include "engine/vars/dict_kept_text.h"
#include "engine/vars/handed_records.h"
#include "engine/vars/kept_items.h"
#include "engine/vars/kept_lists.h"
#include "engine/vars/variables.h"

uint64_t zemlo_raw_epoch = 1;
// Raw writers running now (plug-in calls nest through eval).
int zemlo_raw_depth = 0;

namespace {

// The longest value the probe looks after: a lookup rehashes it each time.
const size_t kProbeLimit = 4096;

uint64_t hash_bytes(const char *p, size_t n) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; i++) {
        h ^= static_cast<unsigned char>(p[i]);
        h *= 1099511628211ull;
    }
    return h;
}

uint64_t block_hash(const zemloValue *b) { return hash_bytes(zemloValueText(b), b->len); }

// Forms freed lately, kept for the next ones made: a counter's number form goes
// and comes with every pass. (Not under the address sanitizer, which should
// see every block's life.)
#if ZEMLO_NO_SPARE_BLOCKS
const size_t kSpareForms = 0;
#else
const size_t kSpareForms = 32;
#endif
zemloKept *g_spare_forms[32];
size_t g_spare_count = 0;

zemloKept *new_form() {
    if (g_spare_count == 0) return static_cast<zemloKept *>(calloc(1, sizeof(zemloKept)));
    zemloKept *k = g_spare_forms[--g_spare_count];
    memset(k, 0, sizeof *k);
    return k;
}

void free_form(zemloKept *k) {
    if (k->kind >= ZEMLO_KEPT_SPLIT && k->kind <= ZEMLO_KEPT_SPLIT_LAST) zemloKeptListDetached(k->u.list);
    if (k->kind == ZEMLO_KEPT_DICT_TEXT) zemloDictKeptTextFreed(k);
    if (k->kind == ZEMLO_KEPT_ITEMS) zemloKeptItemsFreed(k);
    if (g_spare_count < kSpareForms)
        g_spare_forms[g_spare_count++] = k;
    else
        free(k);
}

// A form no longer describing its block's text: some writer changed the value
// and did not say so.
void verify(const zemloValue *b, const zemloKept *k) {
    if (block_hash(b) == k->hash) return;
    fprintf(stderr, "kept form %d of the value '%.40s' is stale: its value changed without zemloValueChanged\n",
            static_cast<int>(k->kind), zemloValueText(b));
    fflush(stderr);
    abort();
}

void free_forms(zemloValue *b) { zemloKeptDropAllOn(b); }

// Frees b's form of kind, if it keeps one.
void drop_kind(zemloValue *b, int kind) {
    for (zemloKept **link = &b->kept; *link; link = &(*link)->next) {
        if ((*link)->kind != kind) continue;
        zemloKept *old = *link;
        *link = old->next;
        free_form(old);
        return;
    }
}

// k becomes a form of b's text as it is now, the first of b's forms.
void stamp_and_link(zemloValue *b, zemloKept *k) {
    zemlo_value_forms_free = free_forms;
    if (zemlo_kept_verifying) k->hash = block_hash(b);
    k->next = b->kept;
    b->kept = k;
}

}  // namespace

zemloKept *zemloKeptFindOn(zemloValue *b, int kind) {
    if (!b) return nullptr;
    for (zemloKept *k = b->kept; k; k = k->next) {
        if (k->kind != kind) continue;
        if (zemlo_kept_verifying) verify(b, k);
        return k;
    }
    return nullptr;
}

zemloKept *zemloKeptMakeOn(zemloValue *b, int kind) {
    if (!b || zemlo_raw_depth > 0) return nullptr;
    drop_kind(b, kind);
    zemloKept *k = new_form();
    if (!k) return nullptr;
    k->kind = kind;
    stamp_and_link(b, k);
    return k;
}

void zemloKeptDropOn(zemloValue *b, zemloKept *k) {
    for (zemloKept **link = &b->kept; *link; link = &(*link)->next) {
        if (*link != k) continue;
        *link = k->next;
        free_form(k);
        return;
    }
}

void zemloKeptDropAllOn(zemloValue *b) {
    zemloKept *k = b->kept;
    b->kept = nullptr;
    while (k) {
        zemloKept *next = k->next;
        free_form(k);
        k = next;
    }
}

zemloKept *zemloKeptFind(zemloVar *v, int kind) { return v ? zemloKeptFindOn(v->value, kind) : nullptr; }

zemloKept *zemloKeptMake(zemloVar *v, int kind) { return v ? zemloKeptMakeOn(v->value, kind) : nullptr; }

void zemloKeptTake(zemloVar *v, zemloKept *k) {
    if (!v->value) return;
    for (zemloKept **link = &v->value->kept; *link; link = &(*link)->next) {
        if (*link != k) continue;
        *link = k->next;
        k->next = nullptr;
        return;
    }
}

zemloKept *zemloKeptRestore(zemloVar *v, zemloKept *k) {
    zemloValue *b = v->value;
    if (!b || zemlo_raw_depth > 0) {
        free_form(k);
        return nullptr;
    }
    drop_kind(b, k->kind);
    stamp_and_link(b, k);
    return k;
}

void zemloKeptDrop(zemloVar *v, zemloKept *k) {
    if (v->value) zemloKeptDropOn(v->value, k);
}

void zemloKeptProbeCheck(zemloVar *v) {
    if (!v || !v->val) return;
    if (v->value && v->val != zemloValueText(v->value)) {
        fprintf(stderr, "variable '%s' holds a text that is not its value block's\n", v->name ? v->name : "");
        fflush(stderr);
        abort();
    }
    if (v->type != ZEMLO_VT_AUTO || zemloKeptFind(v, ZEMLO_KEPT_PROBE)) return;
    // Measured only so far: a long value is left alone without reading it all.
    if (v->length > static_cast<int32_t>(kProbeLimit) || strnlen(v->val, kProbeLimit + 1) > kProbeLimit) return;
    zemloKept *k = zemloKeptMake(v, ZEMLO_KEPT_PROBE);
    if (k) k->u.bytes = zemloValueBytes(v);
}

void zemloRawWritesBegin(void) {
    zemlo_raw_depth++;
    zemlo_raw_epoch++;
}

void zemloRawWritesEnd(void) {
    zemlo_raw_depth--;
    zemlo_raw_epoch++;
    zemloCheckRenames();
}
