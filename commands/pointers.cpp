// Taking addresses and reading through them: addressof, addressofb (strptr),
// ofaddress, ofaddressb and sizeof, and the radix-literal reader.
#include "commands/pointers.h"

#include <inttypes.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "commands/struct_util.h"
#include "engine/core/errors.h"
#include "engine/core/textutil.h"
#include "engine/vars/memory_guard.h"
#include "engine/vars/variables.h"
#include "incw/crt_numbers.h"
#include "incw/numsyntax.h"
#include "incw/radix.h"

using structcmd::level;
using structcmd::set_result;
using structcmd::set_result_i64;

namespace {

// Turns variables into decimal address texts and reads memory back through such addresses. The
// commands look their word up as a variable first, and the two reading commands fall back to
// taking the word itself as an address. Memory is read through the guard functions, and a read
// they refuse becomes a raised exception and a return of 1. The radix reader stands apart: it
// classifies a number text by its prefix and derives a byte width from the digit count, which setb
// uses to size its writes.
size_t count_digits(const char *s, const char *digits) {
    // The test for the terminator is needed because strchr also finds the terminating zero of
    // digits, which would carry the loop past the end of s.
    size_t n = 0;
    while (s[n] && strchr(digits, s[n])) n++;
    return n;
}

// Bytes that bits of digits need, once there are at least min_digits of them.
int implied_width(size_t ndigits, size_t bits_per_digit, size_t min_digits) {
    if (ndigits < min_digits) return 0;
    size_t bits = ndigits * bits_per_digit;
    // Rounds up to whole bytes: three hex digits are 12 bits and need 2 bytes. Fewer digits than
    // the minimum have already returned 0, which means no implied width.
    return static_cast<int>(bits / 8 + (bits % 8 ? 1 : 0));
}

// Matches the second letter in either case, so b must be passed in lower case. s[1] is read only
// after s[0] matched, so a one-character text is fine.
bool prefix(const char *s, char a, char b) {
    return s[0] == a && (s[1] == b || s[1] == (b - 'a' + 'A'));
}

bool is_kind(const zemloVar *v, int a, int b, int c) { return v->type == a || v->type == b || v->type == c; }

int invalid_address(zemloInterp *interp, const char *cmd, int64_t a) {
    // "%li" is 32-bit: the low half of the address is what shows.
    return zemloReportError(interp, "%s: %s address '%li' at level %i in %s\r\n", cmd, "Invalid",
                            static_cast<long>(static_cast<int32_t>(static_cast<uint64_t>(a))), level(interp),
                            zemloProcName(interp));
}

int fault(const char *cmd, const char *detail) {
    zemloReportException(cmd, detail);
    return 1;
}

// A signed little-endian integer of 1, 2, 4 or 8 bytes, widened.
bool read_integer(int64_t address, int size, int64_t *out) {
    // Sizes in between round down to the next supported one: 3 reads 2 bytes, 7 reads 4, and
    // anything above 8 reads 8.
    int bytes = size >= 8 ? 8 : size >= 4 ? 4 : size >= 2 ? 2 : 1;
    unsigned char b[8] = {0};
    if (!memguard_read(address, b, static_cast<size_t>(bytes))) return false;
    uint64_t u = 0;
    // Goes from the highest byte down, so the bytes 02 01 give 1 * 256 + 2 = 258.
    for (int i = bytes - 1; i >= 0; i--) u = u << 8 | b[i];
    // A single byte FE reads as 254 with its top bit set. Filling the 56 bits above it gives -2.
    // Eight bytes skip this step, because a shift by 64 is undefined.
    if (bytes < 8 && (u >> (8 * bytes - 1)) & 1) u |= ~UINT64_C(0) << (8 * bytes);  // sign
    *out = static_cast<int64_t>(u);
    return true;
}

}  // namespace

short zemloParseRadixLiteral(const char *text, int64_t *value, int *width) {
    if (!text || !*text) return 0;
    int64_t v = 0;
    int w = 0;
    short kind;
    // The prefixed forms must be tried before the bare leading zero, or 0x1F would be taken as
    // octal. The converter gets the whole text, while the digits are counted after the prefix: 1F
    // is two digits, so the width is 1.
    if (prefix(text, '0', 'x') || prefix(text, '&', 'h')) {
        v = hex_to_int64(text);
        w = implied_width(count_digits(text + 2, "0123456789abcdefABCDEF"), 4, 2);
        kind = 2;
    } else if (prefix(text, '0', 'b') || prefix(text, '&', 'b')) {
        v = bin_to_int64(text);
        w = implied_width(count_digits(text + 2, "01"), 1, 8);
        kind = 3;
    } else if (prefix(text, '0', 'o')) {
        v = octal_to_int64(text);
        w = implied_width(count_digits(text + 2, "01234567"), 3, 3);
        kind = 4;
    } else if (text[0] == '0') {
        // A lone "0" ends up here too, with no digits after it and so width 0. In 0377 three octal
        // digits make 9 bits, so the width is 2 although 255 would fit in one byte.
        v = octal_to_int64(text);
        w = implied_width(count_digits(text + 1, "01234567"), 3, 3);
        kind = 4;
    } else if (is_numeric_chars(text)) {
        v = crt_atoi64(text);
        kind = 1;
    } else {
        return 0;
    }
    // Either output may be null when the caller does not need it. Both are left untouched when the
    // text is not numeric, so callers set their own defaults.
    if (value) *value = v;
    if (width) *width = w;
    return kind;
}

int zemloCommandAddressOf(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc != 2) return zemloArityError(interp, argc, argv);
    zemloVar *v = zemloGetVar(interp, argv[1], -1);
    if (!v)
        return zemloReportError(interp, "%s: '%s' not found at level %i in %s\r\n", argv[0], argv[1], level(interp),
                                zemloProcName(interp));
    if (v->is_constant)
        return zemloReportError(interp, "%s: Can't return the address of const '%s' at level %i in %s\r\n", argv[0],
                                argv[1], level(interp), zemloProcName(interp));
    // This is the address of the variable's record, not of its value; addressofb gives the value's
    // address.
    set_result_i64(interp, memguard_record_address(v));
    return 0;
}

int zemloCommandAddressOfb(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc != 2) return zemloArityError(interp, argc, argv);
    zemloVar *v = zemloGetVar(interp, argv[1], -1);
    if (!v)
        return zemloReportError(interp, "%s: '%s' not found or not handled at level %i in %s\r\n", argv[0], argv[1],
                                level(interp), zemloProcName(interp));
    if (v->is_constant)
        return zemloReportError(interp, "%s: Can't return the address of const '%s' at level %i in %s\r\n", argv[0],
                                argv[1], level(interp), zemloProcName(interp));
    // For a struct or a field the variable's own text is handed back in place of a buffer address.
    if (v->type == ZEMLO_VT_STRUCT || v->type == ZEMLO_VT_FIELD)
        set_result(interp, zemloVarText(v) ? zemloVarText(v) : "");
    else
        set_result_i64(interp, memguard_value_address(v));
    return 0;
}

int zemloCommandOfAddress(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    zemloVar *v = zemloGetVar(interp, argv[1], -1);
    bool direct = false;
    size_t bound = 0;
    int64_t a;
    if (v) {
        if (is_kind(v, ZEMLO_VT_ARRAY, ZEMLO_VT_STRUCT, ZEMLO_VT_VARIANT))
            return zemloReportError(interp, "%s: Can't dereference struct or array '%s' at level %i in %s\r\n",
                                    argv[0], argv[1], level(interp), zemloProcName(interp));
        a = crt_atoi64(zemloVarText(v));
        // A pointer variable's address leads straight to the text. For an ordinary variable or a
        // plain number, the address leads to eight bytes that hold the address of the text.
        direct = v->is_pointer;
        bound = v->length > 0 ? static_cast<size_t>(v->length) : 0;
    } else {
        a = crt_atoi64(argv[1]);
    }
    if (a <= 0) return invalid_address(interp, argv[0], a);
    std::string text;
    if (direct) {
        if (!memguard_read_text(a, bound, &text)) return fault(argv[0], "dereferencing");
    } else {
        unsigned char b[8];
        if (!memguard_read(a, b, sizeof b)) return fault(argv[0], "dereferencing");
        uint64_t p = 0;
        for (int i = 7; i >= 0; i--) p = p << 8 | b[i];
        // A stored address of 0 is not a fault: the read is skipped and the result is empty text.
        if (p && !memguard_read_text(static_cast<int64_t>(p), 0, &text)) return fault(argv[0], "dereferencing");
    }
    set_result(interp, text);
    return 0;
}

int zemloCommandOfAddressb(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    int size = argc > 2 ? crt_atoi(argv[2]) : 4;
    if (size < 1) size = 1;
    zemloVar *v = zemloGetVar(interp, argv[1], -1);
    // A word that names no variable is taken as an address and read as text. The size argument
    // plays no part there and applies only to the integer read below.
    if (!v) {
        int64_t a = crt_atoi64(argv[1]);
        if (a <= 0)
            return zemloReportError(interp, "%s: '%s' resolves to NULL address at level %i in %s\r\n", argv[0],
                                    argv[1], level(interp), zemloProcName(interp));
        std::string text;
        if (!memguard_read_text(a, 0, &text)) return fault(argv[0], "bad pointer?");
        set_result(interp, text);
        return 0;
    }
    if (v->is_constant)
        return zemloReportError(interp, "%s: Can't dereference const '%s' at level %i in %s\r\n", argv[0], argv[1],
                                level(interp), zemloProcName(interp));
    if (is_kind(v, ZEMLO_VT_ARRAY, ZEMLO_VT_STRUCT, ZEMLO_VT_VARIANT))
        return zemloReportError(interp,
                                "%s: Can't dereference '%s' as struct member, variant or array element at level %i in %s\r\n",
                                argv[0], argv[1], level(interp), zemloProcName(interp));
    int64_t a = crt_atoi64(zemloVarText(v));
    if (a < 0) return invalid_address(interp, argv[0], a);
    // A variable holding 0 succeeds with an empty result, while a plain address of 0 was refused
    // above, as ofaddress also does.
    if (a == 0) {
        set_result(interp, "");
        return 0;
    }
    int64_t n = 0;
    if (!read_integer(a, size, &n)) return fault(argv[0], "bad pointer?");
    set_result_i64(interp, n);
    return 0;
}

int zemloCommandSizeof(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc != 2) return zemloArityError(interp, argc, argv);
    const char *t = argv[1] ? argv[1] : "";
    // Four is the answer for every type word not matched below, so an unknown word is not an
    // error.
    const char *r = "4";
    if (zemlo_stricmp(t, "char") == 0 || zemlo_stricmp(t, "byte") == 0)
        r = "1";
    else if (zemlo_stricmp(t, "short") == 0)
        r = "2";
    else if (zemlo_stricmp(t, "float") == 0 || zemlo_stricmp(t, "double") == 0 || zemlo_stricmp(t, "int64") == 0)
        r = "8";
    set_result(interp, r);
    return 0;
}
