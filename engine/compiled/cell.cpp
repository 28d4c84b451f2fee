/*
 * Numbers in cells become text lazily: text_of formats on the first read and sets written, so
 * later reads reuse the text, while put_real keeps a finite real as the value its 15-decimal text
 * reads back as.
 */
#include "engine/compiled/cell.h"

#include <math.h>

#include "incw/numtext.h"

namespace compiled {

size_t write_number(const OpsNumber &num, char *buf) {
    if (num.kind == OpsNumber::kReal) return (size_t)format_real(buf, kNumberText, num.value, 15);
    if (num.kind == OpsNumber::kUnsigned) return format_u64(buf, (uint64_t)num.whole);
    return format_i64(buf, num.whole);
}

size_t write_cell_number(const Cell &c, char *buf) {
    if (c.num.kind == OpsNumber::kReal && c.scaled) return (size_t)format_scaled_15(buf, c.digits, c.negative);
    return write_number(c.num, buf);
}

const std::string &text_of(Cell &c) {
    if (!c.written) {
        char buf[kNumberText];
        c.text.assign(buf, write_cell_number(c, buf));
        c.written = true;
    }
    return c.text;
}

void put_real(Cell &c, const OpsNumber &n) {
    c.present = true;
    // An infinity or NaN is written as text at once, so later steps do not take the cell for a
    // number.
    if (!isfinite(n.value)) {
        char buf[kNumberText];
        c.text.assign(buf, (size_t)format_real(buf, sizeof buf, n.value, 15));
        c.written = true;
        c.number = false;
        return;
    }
    c.number = true;
    c.written = false;
    c.scaled = false;
    c.num = n;
    c.num.value = fixed_text_value(n.value, 15);
}

}  // namespace compiled
