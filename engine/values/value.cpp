// Value blocks: one allocation each, header and text; small ones freed
// lately are kept for the next ones made.
#include "engine/values/value.h"

#include <stdlib.h>
#include <string.h>

#include "engine/values/checking.h"

void (*zemlo_value_forms_free)(zemloValue *v) = nullptr;

namespace {

// Blocks of this much room or less are kept when freed, up to kSpare of
// them: a loop makes and frees a short value on every pass. (Not under the
// address sanitizer, which should see every block's life.)
const size_t kSpareRoom = 64;
#if ZEMLO_NO_SPARE_BLOCKS
const size_t kSpare = 0;
#else
const size_t kSpare = 256;
#endif
zemloValue *g_spare[256];
size_t g_spare_count = 0;

// Room for n bytes and a NUL, at least asked: short texts get the kept size,
// so that any spare block serves them.
size_t room_for(size_t n, size_t asked) {
    size_t room = n + 1 > asked ? n + 1 : asked;
    return room <= kSpareRoom ? kSpareRoom : room;
}

zemloValue *allocate(size_t room) {
    if (room == kSpareRoom && g_spare_count > 0) return g_spare[--g_spare_count];
    if (room > SIZE_MAX - sizeof(zemloValue)) return nullptr;
    zemloValue *v = static_cast<zemloValue *>(malloc(sizeof(zemloValue) + room));
    if (v) v->room = room;
    return v;
}

}  // namespace

size_t zemloValueTextLenSlow(const zemloValue *v) { return strlen(zemloValueText(v)); }

namespace {

// v, just allocated, becomes a block of the n bytes of s and a NUL (refs 1).
zemloValue *fill(zemloValue *v, const char *s, size_t n, bool bytes) {
    v->refs = 1;
    v->kept = nullptr;
    char *text = zemloValueText(v);
    if (n) memcpy(text, s, n);
    text[n] = '\0';
    zemloValueWritten(v, n, bytes);
    return v;
}

}  // namespace

zemloValue *zemloValueNew(const char *s, size_t n, bool bytes, size_t room) {
    zemloValue *v = n < SIZE_MAX - sizeof(zemloValue) - 1 ? allocate(room_for(n, room)) : nullptr;
    return v ? fill(v, s, n, bytes) : nullptr;
}

zemloValue *zemloValueNewFitted(const char *s, size_t n) {
    // The allocator hands out 16-byte steps with 8 bytes of its own in each:
    // the room up to the step's end costs nothing more.
    if (n > SIZE_MAX - sizeof(zemloValue) - 64) return nullptr;
    const size_t step = (sizeof(zemloValue) + n + 1 + 8 + 15) & ~static_cast<size_t>(15);
    size_t room = step - 8 - sizeof(zemloValue);
    if (room == kSpareRoom) room--;  // not taken for a spare when freed
    zemloValue *v = static_cast<zemloValue *>(malloc(sizeof(zemloValue) + room));
    if (!v) return nullptr;
    v->room = room;
    return fill(v, s, n, false);
}

zemloValue *zemloValueTake(char *block, size_t n, bool bytes) {
    if (n < kSpareRoom || n > SIZE_MAX - sizeof(zemloValue) - 1) {
        zemloValue *v = n < kSpareRoom ? zemloValueNew(block, n, bytes) : nullptr;
        free(block);
        return v;
    }
    // realloc moves a large block by remapping it, not by copying.
    zemloValue *v = static_cast<zemloValue *>(realloc(block, sizeof(zemloValue) + n + 1));
    if (!v) {
        free(block);
        return nullptr;
    }
    memmove(zemloValueText(v), v, n + 1);  // before the header is written over the text's start
    v->room = n + 1;
    v->refs = 1;
    v->kept = nullptr;
    zemloValueWritten(v, n, bytes);
    return v;
}

void zemloValueFree(zemloValue *v) {
    if (v->kept && zemlo_value_forms_free) zemlo_value_forms_free(v);
    if (v->room == kSpareRoom && g_spare_count < kSpare) {
        g_spare[g_spare_count++] = v;
        return;
    }
    free(v);
}

void zemloValueNulsWritten(zemloValue *v, size_t len) {
    v->len = len;
    v->flags = len && memchr(zemloValueText(v), 0, len) ? ZEMLO_VALUE_NUL_INSIDE : 0;
}

zemloValue *zemloValueGrow(zemloValue *v, size_t room) {
    if (room <= v->room) return v;
    if (room > SIZE_MAX - sizeof(zemloValue)) return nullptr;
    // A kept spare-sized block leaves the sizes the spares serve.
    zemloValue *grown = static_cast<zemloValue *>(realloc(v, sizeof(zemloValue) + room));
    if (!grown) return nullptr;
    grown->room = room;
    return grown;
}
