// The C-type casts (char, uchar, short, ushort, long, ulong, int, wide,
// signed, unsigned, uint, float, double: one handler) and `bit invert`.
#include <inttypes.h>
#include <stdio.h>
#include <string.h>

#include "commands/conversions.h"
#include "commands/string_util.h"
#include "engine/core/errors.h"
#include "engine/core/textutil.h"
#include "engine/numbers/ops_operand.h"
#include "incw/crt_numbers.h"
#include "incw/numhelpers.h"
#include "incw/numtext.h"
#include "incw/radix.h"

namespace {

// Results are cut to this field.
constexpr size_t kField = 42;

// second must be a lower-case letter; its capital is worked out from it, as 'x' (120) - 97 + 65 =
// 88, which is 'X'.
bool prefix_is(const char *text, char first, char second) {
    return text[0] == first && (text[1] == second || text[1] == second - 'a' + 'A');
}

int unknown_type(zemloInterp *interp, const char *cmd, const char *text) {
    return zemloReportError(interp, "%s: Unknown type %s at level %i in %s\r\n", cmd, text, strcmd::level(interp),
                            strcmd::proc(interp));
}

// Drops a leading "::", so ::char is handled as char.
const char *bare(const char *name) { return (name[0] == ':' && name[1] == ':') ? name + 2 : name; }

// Cuts the caller's buffer in place, and only when the text is longer than the field, so the write
// always falls inside the text.
void set_text(zemloInterp *interp, char *buf) {
    if (strlen(buf) > kField) buf[kField] = '\0';
    zemloSetResult(interp, buf, 0);
}

}  // namespace

int64_t conv_read_prefix_b(const char *text, bool *bad, bool *integral) {
    *bad = false;
    *integral = true;
    // A prefix counts only at the very start of the text. Hexadecimal is 0x or &h, binary 0b or
    // &b, octal 0o alone; any other text after & is bad. A plain leading zero is no prefix, so 010
    // goes on to the decimal reading.
    if (text[0] == '0' || text[0] == '&') {
        if (prefix_is(text, text[0], text[0] == '0' ? 'x' : 'h')) return hex_to_int64(text);
        if (prefix_is(text, text[0], 'b')) return bin_to_int64(text);
        if (text[0] == '0' && prefix_is(text, '0', 'o')) return octal_to_int64(text);
        if (text[0] == '&') {
            *bad = true;
            return 0;
        }
    }
    // "1e3" reads as 1 by atoi64: a number with an exponent is a real.
    *integral = strchr(text, '.') == nullptr && !conv_has_exponent(text);
    // For a real the value returned is only the whole part: "12.7" gives 12 with integral false,
    // which tells the caller to read the text again as a real.
    return crt_atoi64(text);
}

int zemloCommandCast(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    bool bad, integral;
    // Every cast starts from this one 64-bit value, and the narrow types keep its low bits: 300 as
    // char gives 44 (300 - 256), 200 as char gives -56, and -1 as uint gives 18446744073709551615.
    // Only float and double go back to the text, and only when it is no integer.
    int64_t v = conv_read_prefix_b(argv[1], &bad, &integral);
    if (bad) return unknown_type(interp, argv[0], argv[1]);
    const char *name = bare(argv[0]);
    char buf[400];
    if (zemlo_stricmp(name, "char") == 0)
        snprintf(buf, sizeof buf, "%d", static_cast<int>(static_cast<int8_t>(v)));
    else if (zemlo_stricmp(name, "uchar") == 0)
        snprintf(buf, sizeof buf, "%d", static_cast<int>(static_cast<uint8_t>(v)));
    else if (zemlo_stricmp(name, "short") == 0)
        snprintf(buf, sizeof buf, "%d", static_cast<int>(static_cast<int16_t>(v)));
    else if (zemlo_stricmp(name, "ushort") == 0)
        snprintf(buf, sizeof buf, "%d", static_cast<int>(static_cast<uint16_t>(v)));
    else if (zemlo_stricmp(name, "long") == 0)
        snprintf(buf, sizeof buf, "%" PRId32, static_cast<int32_t>(static_cast<uint32_t>(v)));
    else if (zemlo_stricmp(name, "ulong") == 0)
        snprintf(buf, sizeof buf, "%" PRIu32, static_cast<uint32_t>(v));
    else if (zemlo_stricmp(name, "int") == 0 || zemlo_stricmp(name, "wide") == 0 || zemlo_stricmp(name, "signed") == 0)
        snprintf(buf, sizeof buf, "%" PRId64, v);
    else if (zemlo_stricmp(name, "unsigned") == 0 || zemlo_stricmp(name, "uint") == 0)
        snprintf(buf, sizeof buf, "%" PRIu64, static_cast<uint64_t>(v));
    else if (zemlo_stricmp(name, "float") == 0 || zemlo_stricmp(name, "double") == 0)
        format_real(buf, sizeof buf, integral ? static_cast<double>(v) : crt_atof(argv[1]), 15);
    else
        return strcmd::set_result(interp, argv[1]);  // reached through an alias of another name
    set_text(interp, buf);
    return 0;
}

int zemloCommandBit(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    // Any other subcommand fails with 1 and without a report.
    if (strcmp(argv[1], "invert") != 0) return 1;
    bool bad, integral;
    uint64_t v = static_cast<uint64_t>(conv_read_prefix_b(argv[2], &bad, &integral));
    if (bad) return unknown_type(interp, argv[0], argv[2]);
    int width = 64;
    // Each width option overwrites the one before it, so the last one wins. Other words are
    // ignored, and without an option all 64 bits are used.
    for (int i = 3; i < argc; i++) {
        if (strcmp(argv[i], "-8") == 0) width = 8;
        if (strcmp(argv[i], "-16") == 0) width = 16;
        if (strcmp(argv[i], "-32") == 0) width = 32;
        if (strcmp(argv[i], "-64") == 0) width = 64;
    }
    // "invert" reverses the order of the bits and does not complement them: 1 with -8 gives 128,
    // not 254. The cast drops the higher bits first, so 0x101 with -8 is read as 1 and gives 128
    // as well.
    switch (width) {
    case 8:
        ops_result_u64(interp, reverse_bits8(static_cast<uint8_t>(v)));
        break;
    case 16:
        ops_result_u64(interp, reverse_bits16(static_cast<uint16_t>(v)));
        break;
    case 32:
        ops_result_u64(interp, reverse_bits32(static_cast<uint32_t>(v)));
        break;
    default:
        ops_result_u64(interp, reverse_bits64(v));
        break;
    }
    return 0;
}
