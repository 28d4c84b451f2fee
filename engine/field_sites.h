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

#include "engine/interp.h"
#include "engine/memory_guard.h"
#include "incw/numtext.h"

struct zemloVar;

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
    const void *nul = memchr(bytes, 0, site.size);
    *len = nul ? static_cast<size_t>(static_cast<const char *>(nul) - bytes) : site.size;
    return bytes;
}
// Zeroes the field, then writes count (<= its size) bytes of data from its
// start; false, nothing touched, when its block belongs to a constant.
bool site_put(const FieldSite &site, const char *data, size_t count);

// The answer remembered for the member text (len bytes) under that rule (by
// last part, as `->` finds members, or after the first ".", as `=>` does)
// when it still holds, else NULL. It is good until the next struct or
// variable change.
const FieldSite *site_for(zemloInterp *interp, const char *member, size_t len, bool by_last_part);
inline const FieldSite *site_for(zemloInterp *interp, const char *member, bool by_last_part) {
    return site_for(interp, member, member ? strlen(member) : 0, by_last_part);
}
// The search found m, a field of the struct s, for the member text: kept
// when what it rests on can be checked later (s a struct of the running
// frame itself, not an alias, named without a leading "::").
void remember_site(zemloInterp *interp, const char *member, bool by_last_part, zemloVar *s, zemloVar *m);

}  // namespace structfields
