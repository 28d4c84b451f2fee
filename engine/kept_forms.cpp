// Kept forms: their validity, their release and, in verifying builds, the
// check of each use against the text.
#include "engine/kept_forms.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "engine/dict_kept_text.h"
#include "engine/handed_records.h"
#include "engine/kept_lists.h"
#include "engine/lent_words.h"
#include "engine/variables.h"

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

uint64_t value_hash(const zemloVar *v) { return v->val ? hash_bytes(v->val, zemloValueBytes(v)) : 0; }

bool current(const zemloVar *v, const zemloKept *k) {
    return k->val == v->val && k->serial == v->text_serial && k->epoch == zemlo_raw_epoch;
}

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
    if (g_spare_count < kSpareForms)
        g_spare_forms[g_spare_count++] = k;
    else
        free(k);
}

// A form still current but no longer describing the text: some writer changed
// the value and did not say so.
void verify(const zemloVar *v, const zemloKept *k) {
    if (value_hash(v) == k->hash) return;
    fprintf(stderr, "kept form %d of variable '%s' is stale: its value changed without zemloValueChanged\n",
            static_cast<int>(k->kind), v->name ? v->name : "");
    fflush(stderr);
    abort();
}

// v's forms, when they are stale, freed. All of them were made for the same
// text: Make drops stale ones first.
void drop_if_stale(zemloVar *v) {
    if (v->kept && !current(v, v->kept)) zemloKeptDropAll(v);
}

}  // namespace

zemloKept *zemloKeptFind(zemloVar *v, int kind) {
    if (!v || !v->kept) return nullptr;
    drop_if_stale(v);
    for (zemloKept *k = v->kept; k; k = k->next) {
        if (k->kind != kind) continue;
        if (zemlo_kept_verifying) verify(v, k);
        return k;
    }
    return nullptr;
}

namespace {

// Frees v's form of kind, if it keeps one.
void drop_kind(zemloVar *v, int kind) {
    for (zemloKept **link = &v->kept; *link; link = &(*link)->next) {
        if ((*link)->kind != kind) continue;
        zemloKept *old = *link;
        *link = old->next;
        free_form(old);
        return;
    }
}

// k becomes a form of v's value as it is now, the first of v's forms.
void stamp_and_link(zemloVar *v, zemloKept *k) {
    k->val = v->val;
    k->serial = v->text_serial;
    k->epoch = zemlo_raw_epoch;
    if (zemlo_kept_verifying) k->hash = value_hash(v);
    k->next = v->kept;
    v->kept = k;
}

}  // namespace

zemloKept *zemloKeptMake(zemloVar *v, int kind) {
    if (!v || zemlo_raw_depth > 0) return nullptr;
    drop_if_stale(v);
    drop_kind(v, kind);
    zemloKept *k = new_form();
    if (!k) return nullptr;
    k->kind = kind;
    stamp_and_link(v, k);
    return k;
}

void zemloKeptTake(zemloVar *v, zemloKept *k) {
    for (zemloKept **link = &v->kept; *link; link = &(*link)->next) {
        if (*link != k) continue;
        *link = k->next;
        k->next = nullptr;
        return;
    }
}

zemloKept *zemloKeptRestore(zemloVar *v, zemloKept *k) {
    if (zemlo_raw_depth > 0) {
        free_form(k);
        return nullptr;
    }
    drop_if_stale(v);
    drop_kind(v, k->kind);
    stamp_and_link(v, k);
    return k;
}

void zemloKeptDrop(zemloVar *v, zemloKept *k) {
    for (zemloKept **link = &v->kept; *link; link = &(*link)->next) {
        if (*link != k) continue;
        *link = k->next;
        free_form(k);
        return;
    }
}

void zemloKeptDropAll(zemloVar *v) {
    zemloKept *k = v->kept;
    v->kept = nullptr;
    while (k) {
        zemloKept *next = k->next;
        free_form(k);
        k = next;
    }
}

void zemloKeptProbeCheck(zemloVar *v) {
    if (!v || v->type != ZEMLO_VT_AUTO || !v->val) return;
    if (zemloKeptFind(v, ZEMLO_KEPT_PROBE)) return;
    // Measured only so far: a long value is left alone without reading it all.
    if (v->length > static_cast<int32_t>(kProbeLimit) || strnlen(v->val, kProbeLimit + 1) > kProbeLimit) return;
    zemloKept *k = zemloKeptMake(v, ZEMLO_KEPT_PROBE);
    if (k) k->u.bytes = zemloValueBytes(v);
}

void zemloRawWritesBegin(void) {
    zemloBeforeVarChange();  // nothing lent may stand where code may write
    zemlo_raw_depth++;
    zemlo_raw_epoch++;
}

void zemloRawWritesEnd(void) {
    zemlo_raw_depth--;
    zemlo_raw_epoch++;
    zemloCheckRenames();
}

