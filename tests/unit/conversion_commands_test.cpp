/*
 * Runs the conversion commands as scripts in a test interpreter and compares the printed or
 * returned text with tables of exact results. The fixture's expect_all takes pairs of script and
 * result, and expect_failure takes a script, its code and its message. The cases cover radix
 * words, casts, rounding, separators, packed numbers and date serials, mostly where a value wraps,
 * is cut or is rejected. Date cases set the time zone first, because the serials depend on it.
 */
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "test_interp.h"
#include "time_zone_scope.h"

namespace {

// "%.*f" cut to the 42-character result field.
std::string fixed(double v, int places) {
    // 400 bytes hold the longest value used: 1e300 has 301 digits before the point, and with 15
    // places that makes 317 characters.
    char buf[400];
    snprintf(buf, sizeof buf, "%.*f", places, v);
    return std::string(buf).substr(0, 42);
}

// Scripts reach these commands with radix literals already rewritten by the
// literal pass; here the words arrive as written, prefixes included, as they
// do from quoted texts and variables.
using ConversionTest = QuietInterpTest;

TEST_F(ConversionTest, IntToHexOctBin) {
    // -full pads to the 64-bit width, which is 16 hexadecimal or 64 binary digits. Decimal input
    // wraps modulo 2^64: 99999999999999999999 less five times 2^64 is 0x6bc75e2d630fffff. The
    // octal form ends with a newline.
    expect_all({
        {"inttohex 255", "0xff"},
        {"inttohex 255 -noprefix -full", "00000000000000ff"},
        {"inttohex 255 -full", "0x00000000000000ff"},
        {"inttohex 0x7FFFFFFF", "0x7fffffff"},
        {"inttohex -1", "0xffffffffffffffff"},
        {"inttohex &b11111111111111111111111111111111", "0xffffffffffffffff"},  // 32 bits, sign-extended
        {"inttohex 0b101", "0x5"},
        {"inttohex 0o777", "0x1ff"},
        {"inttohex 0O17", "0x0"},  // only a lower-case 0o is octal; atoi64 reads the 0
        {"inttohex 99999999999999999999", "0x6bc75e2d630fffff"},
        {"inttobin 5", "0b101"},
        {"inttobin 0 -noprefix", "0"},
        {"inttobin 0", "0b0"},
        {"inttobin -1", "0b" + std::string(64, '1')},
        {"inttobin 5 -full -noprefix", std::string(61, '0') + "101"},
        {"inttobin &hFF", "0b11111111"},
        {"inttooct 8", "0o10\n"},
        {"inttooct -1", "0o1777777777777777777777\n"},
    });
}

// A hexadecimal word keeps all its bits: 0xFFFFFFFF is not read as 0, and
// the quoted form gives what the rewritten literal (4294967295) gives.
TEST_F(ConversionTest, HexWordsKeepTheirValue) {
    // hextoint reads a signed 64-bit value, so the top bit makes it negative. It stops at a
    // foreign character, giving 0x12 = 18 for "12zz", but more than 16 digits give 0 instead of a
    // wrapped value.
    expect_all({
        {"inttohex 0xFFFFFFFF", "0xffffffff"},
        {"inttohex 4294967295", "0xffffffff"},
        {"inttohex &h80000000", "0x80000000"},
        {"inttohex 0x123456789", "0x123456789"},
        {"inttobin 0xFFFFFFFF -noprefix", std::string(32, '1')},
        {"hextoint 0x7fffffffffffffff", "9223372036854775807"},
        {"hextoint 0x8000000000000000", "-9223372036854775808"},
        {"hextoint ffffffffffffffff", "-1"},
        {"inttohex [hextoint 0xfedcba9876543210]", "0xfedcba9876543210"},
        {"hextoint {  &hff}", "255"},
        {"hextoint 12zz", "18"},
        {"hextoint 11111111111111111", "0"},  // 17 digits
        {"hextoint xyz", "0"},
    });
}

TEST_F(ConversionTest, ReadersOfOtherRadixes) {
    // The readers differ on bad digits: octtoint keeps what came before the 9 in "19", while
    // bintoint and convbase give 0 for the whole word. They also differ in sign: with all 64 bits
    // set, octtoint gives -1 and bintoint the unsigned value.
    expect_all({
        {"octtoint 0o17", "15"},
        {"octtoint 19", "1"},
        {"octtoint 1777777777777777777777", "-1"},
        {"bintoint 0b101", "5"},
        {"bintoint 0B101", "5"},
        {"bintoint 102", "0"},
        {"bintoint " + std::string(64, '1'), "18446744073709551615"},
        {"convbase ff 16", "255"},
        {"convbase 0x1F 16", "31"},
        {"convbase 101 2", "5"},
        {"convbase 1F 10", "0"},
        {"baseconv 255 16", "ff"},
        {"baseconv 255 16 -ucase", "FF"},
        {"baseconv 255 2", "11111111"},
        {"baseconv -1 16", "ffffffffffffffff"},
        {"baseconv 0 7", "0"},
    });
    expect_failure("convbase 12 17", 1, "convbase: Base 2 to 16 only allowed at level 0 in root\r\n");
    expect_failure("baseconv 12 1", 1, "baseconv: Base 2 to 16 only allowed at level 0 in root\r\n");
}

TEST_F(ConversionTest, Casts) {
    // Each cast keeps the low bits of its width: 200 - 256 = -56 for char, and 0x18000 leaves
    // 0x8000, which is -32768, for short. long has 32 bits here, while int has 64. Floating
    // results have 15 places, and infinity is filled with zeros to that same length.
    expect_all({
        {"char 200", "-56"},
        {"char 127", "127"},
        {"uchar -1", "255"},
        {"short 0x18000", "-32768"},
        {"ushort -1", "65535"},
        {"long 4294967297", "1"},
        {"long 0xFFFFFFFF", "-1"},
        {"ulong -1", "4294967295"},
        {"int 012", "12"},
        {"int 0x10", "16"},
        {"wide &b101", "5"},
        {"signed 0o17", "15"},
        {"unsigned -1", "18446744073709551615"},
        {"uint 0xFFFFFFFFFFFFFFFF", "18446744073709551615"},
        {"int 9223372036854775808", "-9223372036854775808"},
        {"double 5", "5.000000000000000"},
        {"float 0.1", "0.100000000000000"},
        {"double 0x10", "16.000000000000000"},
        {"double 0.5", "0.500000000000000"},
        {"double -2.25", "-2.250000000000000"},
        {"double 1.5e400", "1.#INF00000000000"},
        {"double 1e300.", fixed(1e300, 15)},
    });
    // Reached through other names: the name is compared without case, and a
    // name outside the table gives the word back.
    zemloCmdFunc cast = zemloGetCommand(&interp, "int")->handler;
    zemloRegisterCommand(&interp, "Double", cast, nullptr, 0);
    zemloRegisterCommand(&interp, "as_is", cast, nullptr, 0);
    expect_all({{"Double 3", "3.000000000000000"}, {"as_is 0x10", "0x10"}});
    expect_failure("int &q", 1, "int: Unknown type &q at level 0 in root\r\n");
    expect_failure("char &x1", 1, "char: Unknown type &x1 at level 0 in root\r\n");
}

TEST_F(ConversionTest, BitInvert) {
    // The bits are mirrored within the width, not complemented: 00000001 becomes 10000000, or 128,
    // and 0x0f over 16 bits becomes 0xf000, or 61440. Without a width all 64 bits take part, and
    // bits above the width are dropped first.
    expect_all({
        {"bit invert 1 -8", "128"},
        {"bit invert 1", "9223372036854775808"},
        {"bit invert 0x0f -16", "61440"},
        {"bit invert 1 -32", "2147483648"},
        {"bit invert 1 -8 -64", "9223372036854775808"},  // the last width wins
        {"bit invert 0x1ff -8", "255"},
    });
    EXPECT_EQ(run("bit flip 1"), 1);
    expect_failure("bit invert &z", 1, "bit: Unknown type &z at level 0 in root\r\n");
}

TEST_F(ConversionTest, RoundingFractionsAndSeparators) {
    // Halves round away from zero, but 2.675 is stored slightly below its decimal value and so
    // gives 2.67. vfract looks at the fraction alone, without sign or whole part, and gives the
    // word back when its search fails. comma adds no decimals to a whole number, even with -round
    // 3.
    expect_all({
        {"round 2.5", "3"},
        {"round -2.5", "-3"},
        {"round 3.14159 2", "3.14"},
        {"round 2.675 2", "2.67"},
        {"round 1234.5 -1", "1235"},
        {"round 1e300 2", fixed(1e300, 2)},
        {"vfract 0.75", "3/4"},
        {"vfract 0.2 -float", "1.0/5.0"},
        {"vfract 2.5", "1/2"},
        {"vfract -0.125", "1/8"},
        {"vfract 3", ""},
        {"vfract 0.1234567", "0.1234567"},
        {"vfract 0.333 3", "333/1000"},
        {"vfract 0.3333333 2", "33/100"},
        {"vfract 0.33333333333 5", "0.33333333333"},  // 33333/100000: past the search
        {"vfract 0.9999999", ""},
        {"comma 1234567.891", "1,234,567.89"},
        {"comma 1234567 . -round 0", "1.234.567"},
        {"comma 1234567 -round 3", "1,234,567"},
        {"comma -9876543.21 {'}", "-9'876'543.21"},
        {"comma 123", "123"},
    });
}

// Denominators are searched up to 10000: 1/8192 is found, 1/16384 is not.
TEST_F(ConversionTest, VfractSearchBound) {
    expect_all({
        {"vfract 0.0001220703125 15", "1/8192"},
        {"vfract 0.00006103515625 15", "0.00006103515625"},
    });
}

TEST_F(ConversionTest, CharactersAddressesAndPackedNumbers) {
    // long_to_ip uses the low 32 bits, so 4294967297 gives 0.0.0.1. mkn packs two characters into
    // a byte and fills an odd last half with 0, which puts the five characters of -12.5 into three
    // bytes; cvn undoes it.
    expect_all({
        {"asc A", "65"},
        {"asc {\\A}", "65"},
        {"asc {}", "0"},
        {"asc \xff", "255"},
        {"long_to_ip 3232235777", "192.168.1.1"},
        {"long_to_ip -1", "255.255.255.255"},
        {"long_to_ip 4294967297", "0.0.0.1"},
        {"ip_to_long 192.168.1.1", "3232235777"},
        {"ip_to_long 1.2.3.4.5", "0"},
        {"cvn [mkn -12.5]", "-12.5"},
        {"cvn [mkn {1 2}]", "1 2"},
        {"mkn -12.5", "\xd2\x3e\x60"},
        {"mkn {}", ""},
    });
    zemloRegisterCommand(&interp, "pack", zemloGetCommand(&interp, "mkn")->handler, nullptr, 0);
    expect_failure("pack 12", 1, "Error in: pack 12 at level 0 in root\r\n");
}

// Serials are local times: 1970-01-01 00:00 is the epoch in UTC and an hour
// before it in a zone one hour east (the oracle: calendar.timegm and zoneinfo).
TEST_F(ConversionTest, DateSerials) {
    {
        TimeZoneScope utc("UTC0");
        // Serial 25569 is 1970-01-01 and a day has 86400 seconds, so 25569.5 is 43200 and 60000 is
        // 34431 * 86400 = 2974838400. Serial 100 lies before the epoch and gives -1.
        expect_all({
            {"iso_to_double 2023-01-15", "44941.000000"},
            {"iso_to_double 15/jan/2023", "44941.000000"},
            {"double_to_ctime 25569", "0"},
            {"double_to_ctime 25569.5", "43200"},
            {"double_to_ctime 60000", "2974838400"},  // 2064-04-08, past 32 bits of seconds
            {"double_to_ctime 100", "-1"},
            {"ctime_to_double 0", "25569.000000000000000"},
            {"ctime_to_double 129600", "25570.500000000000000"},
            {"ctime_to_double 2974838400", "60000.000000000000000"},
        });
    }
    {
        // In a POSIX zone text the sign is reversed, so CET-1 is one hour east of UTC, and
        // midnight on the second day is 86400 - 3600 = 82800.
        TimeZoneScope cet("CET-1");
        expect_all({{"double_to_ctime 25570", "82800"}});
    }
    expect_failure("iso_to_double 2023/13/01", 1, "iso_to_double: Invalid date '2023/13/01' at level 0 in root\r\n");
}

TEST_F(ConversionTest, ArgumentCounts) {
    const char *scripts[] = {"inttooct", "inttooct 1 2", "octtoint", "bintoint 1 2", "asc a b", "convbase 1",
                             "convbase 1 2 3", "bit invert", "double_to_ctime", "ctime_to_double 1 2",
                             "iso_to_double", "inttohex", "round", "vfract", "comma", "char"};
    for (const char *s : scripts) {
        // Whatever the commands print about wrong arguments is captured and dropped; what counts
        // is the ZEMLO_STOP code.
        testing::internal::CaptureStdout();
        int code = run(s);
        fflush(stdout);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(code, ZEMLO_STOP) << s;
    }
}

}  // namespace
