// setb: writes a number (or, into a struct field, a text) through the address
// a pointer variable holds, or points the variable at another's value buffer.
#include <stdio.h>
#include <string.h>

#include <string>

#include "commands/pointers.h"
#include "commands/struct_util.h"
#include "commands/var_util.h"
#include "engine/core/errors.h"
#include "engine/core/textutil.h"
#include "engine/vars/memory_guard.h"
#include "engine/vars/variables.h"
#include "incw/crt_numbers.h"

using structcmd::level;
using structcmd::set_result;

namespace {

// Stores a value through a pointer variable and reports how that went. The request is read first,
// then the pointer variable is found or created, and constants are refused before anything is
// written. A literal goes to the address the pointer holds. A value taken from a variable goes
// into that variable's own buffer, and the pointer is then redirected there. Both routes return an
// Outcome, which the command turns into an exception, a dereference error or the value text as its
// result.
enum Outcome { kWritten, kNotWritten, kFault };

// literal picks the route: it is set when the value word names no variable or when -value is
// given. value is a copy, so later changes to the source variable do not affect it.
struct Request {
    int width = 4;          // requested width R
    bool no_width = false;  // R held as a signed byte went negative
    bool literal = false;
    std::string value;      // the value text
};

Request read_request(zemloInterp *interp, int argc, char **argv) {
    Request r;
    if (argc > 3) {
        int w = crt_atoi(argv[3]);
        // Widths below 1 become 1. A width of 200 is above 127, the largest signed byte, so
        // no_width is set and the width implied by the literal is used alone.
        r.width = w < 1 ? 1 : w;
        r.no_width = r.width > 127;
    }
    zemloVar *src = zemloGetVar(interp, argv[2], -1);
    if (src) {
        r.value = zemloVarText(src) ? zemloVarText(src) : "";
    } else {
        r.value = argv[2] ? argv[2] : "";
        r.literal = true;
    }
    // The scan starts at the width position, so -value is recognised there too. It makes a
    // variable's contents count as a literal, which leaves the pointer's address as it is.
    for (int i = 3; i < argc; i++)
        if (argv[i] && strcmp(argv[i], "-value") == 0) r.literal = true;
    return r;
}

// Lowest byte first: 258 becomes 02 01 followed by six zero bytes. Shifting the unsigned form
// keeps negative numbers well defined.
void little_endian(int64_t v, unsigned char out[8]) {
    uint64_t u = static_cast<uint64_t>(v);
    for (int i = 0; i < 8; i++) out[i] = static_cast<unsigned char>(u >> (8 * i));
}

// The write into the target at address a. A struct field is written only
// inside its field.
Outcome write_literal(zemloVar *ptr, const Request &r, bool numeric, int64_t number, int w) {
    int64_t a = crt_atoi64(zemloVarText(ptr));
    if (a == 0) return kNotWritten;
    bool field = ptr->type == ZEMLO_VT_FIELD;
    int64_t fa = 0;
    size_t fsize = 0;
    if (field && !structfields::field_block(ptr, &fa, &fsize)) return kFault;
    if (!numeric) {
        if (!field) return kWritten;
        // Text longer than the field is cut, and shorter text is neither padded nor terminated. In
        // a 4-byte field "abcdef" stores abcd, while "ab" leaves the last two bytes as they were.
        size_t n = r.value.size() < fsize ? r.value.size() : fsize;
        if (n && !memguard_write(a, r.value.data(), n)) return kFault;
        return kWritten;
    }
    unsigned char bytes[8];
    little_endian(number, bytes);
    // Any width other than 1, 2 or 4, including 0 and 3, writes eight bytes. That is why the field
    // size is checked against n and not against w.
    size_t n = (w == 1 || w == 2 || w == 4) ? static_cast<size_t>(w) : 8;
    if (n == 8 && ptr->length < w) return kNotWritten;
    if (field && n > fsize) return kFault;
    return memguard_write(a, bytes, n) ? kWritten : kFault;
}

// PTRVAR is pointed at src's value buffer and the number is written at its start.
Outcome write_through_value(zemloInterp *interp, zemloVar *ptr, const char *srcname, int64_t number, int w) {
    zemloVar *src = zemloGetVar(interp, srcname, -1);
    int64_t a = memguard_value_address(src);
    size_t n = (w == 1 || w == 2 || w == 4) ? static_cast<size_t>(w) : 8;
    unsigned char bytes[8];
    little_endian(number, bytes);
    // The buffer is written before the pointer's text is replaced, so a refused write leaves the
    // pointer where it was.
    if (!a || !memguard_write(a, bytes, n)) return kFault;
    char buf[32];
    snprintf(buf, sizeof buf, "%lld", static_cast<long long>(a));
    if (!zemloReplaceText(ptr, buf, strlen(buf))) return kFault;
    ptr->changed = 1;
    return kWritten;
}

}  // namespace

int zemloCommandSetb(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    const char *name = argv[1] ? argv[1] : "";
    // Read before a missing pointer is created. If both words name the same unset variable, the
    // second one therefore counts as a literal.
    Request r = read_request(interp, argc, argv);
    zemloVar *ptr = zemloGetVar(interp, name, -1);
    if (ptr && ptr->is_constant)
        return zemloReportError(interp, "%s: Can't set value to const '%s' at level %i in %s\r\n", argv[0], name,
                                level(interp), zemloProcName(interp));
    // Pointed at a variable's buffer, setb writes into it: never into a constant's.
    if (!r.literal && varcmd::refuse_const(interp, argv[0], argv[2], zemloGetVar(interp, argv[2], -1))) return 1;
    if (ptr && ptr->type == ZEMLO_VT_FIELD && structcmd::is_const_target(ptr))
        return zemloReportError(interp, "%s: Can't set value to const '%s' at level %i in %s\r\n", argv[0], name,
                                level(interp), zemloProcName(interp));
    if (!ptr) {
        if (set_var(interp, name, "") == 0) ptr = zemloGetVar(interp, name, -1);
        if (!ptr)
            return zemloReportError(interp, "%s: Can't create new pointer variable '%s' at level %i in %s\r\n",
                                    argv[0], name, level(interp), zemloProcName(interp));
        // Only a variable created here is turned into a pointer. An existing ordinary variable is
        // refused by the next test.
        ptr->is_pointer = 1;
    }
    if (!ptr->is_pointer)
        return zemloReportError(interp, "%s: Lvalue argument '%s' is not a pointer or member at level %i in %s\r\n",
                                argv[0], name, level(interp), zemloProcName(interp));
    int64_t number = 0;
    int implied = 0;
    bool numeric = zemloParseRadixLiteral(r.value.c_str(), &number, &implied) > 0;
    int w = 0;
    if (numeric) {
        // Takes the smaller of the requested and the implied width. 0x1234 implies 2, so the
        // default of 4 still gives 2 bytes, and a requested 1 gives 1. A decimal number implies 0,
        // which ends as an eight-byte write, except in a struct field, where the field's length
        // replaces it.
        w = r.no_width ? implied : (r.width < implied ? r.width : implied);
        if (ptr->type == ZEMLO_VT_FIELD) w = (w == 0 || w > ptr->length) ? ptr->length : w;
    }
    Outcome done = r.literal ? write_literal(ptr, r, numeric, number, w)
                             : write_through_value(interp, ptr, argv[2], numeric ? number : 0, w);
    if (done == kFault) {
        zemloReportException(argv[0], "Invalid pointer value");
        return 1;
    }
    if (done == kNotWritten) {
        zemloReportError(interp, "%s: Failed to dereference address '%s' (%s) for var '%s' at level %i in %s\r\n",
                         argv[0], argv[2], r.value.c_str(), name, level(interp), zemloProcName(interp));
        set_result(interp, "0");
        return 1;
    }
    set_result(interp, r.value);
    return 0;
}
