// inttohex, inttooct, inttobin, hextoint, octtoint, bintoint, convbase and
// baseconv.
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "commands/conversions.h"
#include "commands/string_util.h"
#include "engine/core/errors.h"
#include "engine/numbers/ops_operand.h"
#include "incw/crt_numbers.h"
#include "incw/radix.h"

namespace {

// Pass second as a lower-case letter: the arithmetic derives its capital, so 'x' also accepts 'X'.
// An empty text fails on the first comparison, before text[1] is looked at.
bool prefix_is(const char *text, char first, char second) {
    return text[0] == first && (text[1] == second || text[1] == second - 'a' + 'A');
}

// Keeps the low 32 bits and copies bit 31 upwards: 4294967295 becomes -1, and 4294967301 becomes
// 5.
int64_t low32_signed(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

int base_error(zemloInterp *interp, const char *cmd) {
    return zemloReportError(interp, "%s: Base 2 to 16 only allowed at level %i in %s\r\n", cmd, strcmd::level(interp),
                            strcmd::proc(interp));
}

}  // namespace

// Hexadecimal keeps all 64 bits, as the literal pass reads it, so a quoted
// "0xFFFFFFFF" gives what the bare literal gives.
int64_t conv_read_prefix_a(const char *text) {
    // The reader gets the text with its prefix still on. Hexadecimal skips low32_signed, so
    // 0xFFFFFFFF stays 4294967295 while 0b with 32 ones comes out as -1.
    if (prefix_is(text, '0', 'x') || prefix_is(text, '&', 'h')) return hex_to_int64(text);
    if (prefix_is(text, '0', 'b') || prefix_is(text, '&', 'b')) return low32_signed(bin_to_int64(text));
    if (text[0] == '0' && text[1] == 'o') return low32_signed(octal_to_int64(text));
    return crt_atoi64(text);
}

int zemloCommandIntToHex(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    bool bare = strcmd::has_word(argc, argv, 2, "-noprefix");
    bool full = strcmd::has_word(argc, argv, 2, "-full");
    // Unsigned, so a negative number prints as its two's complement: -1 gives 0xffffffffffffffff.
    uint64_t v = static_cast<uint64_t>(conv_read_prefix_a(argv[1]));
    char buf[40];
    // Both formats take the same two arguments, which is why a dropped prefix is passed as an
    // empty string. For 255, -full gives 0x00000000000000ff and the default gives 0xff.
    snprintf(buf, sizeof buf, full ? "%s%016" PRIx64 : "%s%" PRIx64, bare ? "" : "0x", v);
    zemloSetResult(interp, buf, 0);
    return 0;
}

int zemloCommandIntToOct(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc != 2) return zemloArityError(interp, argc, argv);
    // The text is heap memory owned here, so it is freed once the result is set. A null return
    // fails the command before any result is set.
    char *text = int64_to_octal(conv_read_prefix_a(argv[1]), 1);
    if (!text) return 1;
    zemloSetResult(interp, text, 0);
    free(text);
    return 0;
}

int zemloCommandIntToBin(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    // Room for 64 digits and the terminator.
    char bits[65];
    int64_to_bin(conv_read_prefix_a(argv[1]), bits, 64);
    const char *digits = bits;
    // Without -full the leading zeros are skipped, so 5 gives 101. Zero would run to the
    // terminator and leave nothing, hence the single "0" put in its place.
    if (!strcmd::has_word(argc, argv, 2, "-full")) {
        while (*digits == '0') digits++;
        if (!*digits) digits = "0";
    }
    std::string text = strcmd::has_word(argc, argv, 2, "-noprefix") ? "" : "0b";
    text += digits;
    return strcmd::set_result(interp, text);
}

// The value is printed signed, so one with its top bit set comes out negative
// and reads back to the same bits.
int zemloCommandHexToInt(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    ops_result_i64(interp, hex_to_int64(argv[1]));
    return 0;
}

int zemloCommandOctToInt(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc != 2) return zemloArityError(interp, argc, argv);
    ops_result_i64(interp, octal_to_int64(argv[1]));
    return 0;
}

int zemloCommandBinToInt(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc != 2) return zemloArityError(interp, argc, argv);
    // Only 0b or 0B is cut off here; the &b form that conv_read_prefix_a knows is not.
    const char *bits = prefix_is(argv[1], '0', 'b') ? argv[1] + 2 : argv[1];
    // Handed over as unsigned, so a value with its top bit set is not shown as negative, unlike in
    // hextoint.
    ops_result_u64(interp, static_cast<uint64_t>(bin_to_int64(bits)));
    return 0;
}

int zemloCommandConvBase(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc != 3) return zemloArityError(interp, argc, argv);
    int32_t base = crt_atoi(argv[2]);
    // The check must come before the cast to short: 65546 would narrow to 10 and pass as a valid
    // base.
    if (base < 2 || base > 16) return base_error(interp, argv[0]);
    ops_result_i64(interp, static_cast<int64_t>(strtoi64_base(argv[1], static_cast<short>(base))));
    return 0;
}

// The reverse of convbase: an integer is written out in the given base. The number goes straight
// to crt_atoi64, without the prefix tests of conv_read_prefix_a, and a negative one is converted
// as its unsigned 64-bit pattern.
int zemloCommandBaseConv(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    int32_t base = crt_atoi(argv[2]);
    if (base < 2 || base > 16) return base_error(interp, argv[0]);
    char *digits = i64toa_base(static_cast<uint64_t>(crt_atoi64(argv[1])), static_cast<short>(base), 0);
    if (!digits) return 1;
    // Letters are lowered in place unless -ucase is given; the digits 0 to 9 pass through
    // unchanged.
    if (!strcmd::has_word(argc, argv, 3, "-ucase"))
        for (char *p = digits; *p; p++)
            if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
    zemloSetResult(interp, digits, 0);
    free(digits);
    return 0;
}
