/*
 * Runs the text and number converters over tables of literal inputs and expected outputs, so the
 * tables are the specification of their edge cases. Refused input shows up as an empty string, a
 * zero, a null pointer or an untouched buffer, depending on the function. Some converters fill a
 * buffer the test owns, while others return heap text that the test must free. No test relies on
 * what another one left behind.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>

#include "incw/hexbytes.h"
#include "incw/ipv4.h"
#include "incw/packnum.h"
#include "incw/radix.h"

namespace {

TEST(Radix, ItoaBase) {
  struct { int value, base, dstlen; const char *out; } cases[] = {
      {-255, 16, 32, "-ff"},
      {0, 10, 32, "0"},
      {255, 16, 16, ""},  // buffer below 32 bytes
      {5, 1, 32, ""},     {5, 33, 32, ""},
      {31, 32, 32, "v"},  {1000, 36, 40, ""},
      {INT32_MIN, 16, 32, "-80000000"},
      {INT32_MAX, 2, 34, "1111111111111111111111111111111"},
      // The longest text: a sign and 32 binary digits need 34 bytes.
      {INT32_MIN, 2, 34, "-10000000000000000000000000000000"},
      {INT32_MIN, 2, 33, ""},
  };
  for (const auto &c : cases) {
    // The buffer is larger than the biggest dstlen in the table (40), so buf[dstlen] is a valid
    // guard byte that must still hold 'Z' after the call.
    char buf[64];
    memset(buf, 'Z', sizeof buf);
    itoa_base(c.value, buf, c.dstlen, c.base);
    EXPECT_STREQ(buf, c.out) << c.value << " base " << c.base;
    EXPECT_EQ(buf[c.dstlen], 'Z') << "wrote past dstlen";
  }
}

TEST(Radix, StrtoI64Base) {
  // A minus sign is accepted but does not negate: "-101" in base 2 gives 4 + 1 = 5. Trailing
  // blanks are tolerated, while a digit outside the base makes the whole result 0, as "1F" does in
  // base 10.
  struct { const char *s; short base; uint64_t out; } cases[] = {
      {"0x1F", 16, 31}, {"12  ", 10, 12},  {"1F", 10, 0},   {"-101", 2, 5},
      {"", 10, 0},      {"zz", 10, 0},     {"777", 8, 511}, {"10", 17, 0},
      {"ffffffffffffffff", 16, UINT64_MAX}, {"7", 1, 0},
  };
  for (const auto &c : cases) EXPECT_EQ(strtoi64_base(c.s, c.base), c.out) << c.s;
  EXPECT_EQ(strtoi64_base(nullptr, 10), 0u);
}

TEST(Radix, I64toaBase) {
  // The width is a minimum filled with leading zeros: 255 has eight binary digits and gets four
  // more for width 12, while 35 in base 16 keeps both digits at width 1.
  struct { uint64_t v; short base, width; const char *out; } cases[] = {
      {255, 2, 12, "000011111111"}, {UINT64_MAX, 16, 0, "FFFFFFFFFFFFFFFF"},
      {0, 10, 0, "0"},              {35, 16, 1, "23"},
      {UINT64_MAX, 2, 0, "1111111111111111111111111111111111111111111111111111111111111111"},
  };
  for (const auto &c : cases) {
    char *s = i64toa_base(c.v, c.base, c.width);
    EXPECT_STREQ(s, c.out);
    free(s);
  }
  // A width of 200 is cut down to 65 characters.
  char *wide = i64toa_base(1, 10, 200);
  EXPECT_EQ(strlen(wide), 65u);
  free(wide);
  EXPECT_EQ(i64toa_base(1, 17, 0), nullptr);
}

TEST(Radix, HexReaders) {
  // The 32-bit reader looks at the first eight digits only, so "123456789" gives 0x12345678, and a
  // value above INT32_MAX gives 0. The 64-bit reader takes up to sixteen digits, gives 0 for
  // seventeen, and lets sixteen f's wrap to -1. They also differ on "1g": the first gives 0, the
  // second keeps the 1 before the bad digit.
  struct { const char *s; int32_t i32; int64_t i64; } cases[] = {
      {"  0xff", 255, 255},
      {"xyz", 0, 0},
      {"11111111111111111", 286331153, 0},  // 17 digits
      {"FFFFFFFF", 0, 4294967295LL},
      {"80000000", 0, 2147483648LL},
      {"7FFFFFFF", 2147483647, 2147483647},
      {"123456789", 305419896, 4886718345LL},
      {"&HFF", 255, 255},
      {"\t0X1a", 26, 26},
      {"1g", 0, 1},
      {"ffffffffffffffff", 0, -1},
      {"", 0, 0},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(hex_to_int32(c.s), c.i32) << c.s;
    EXPECT_EQ(hex_to_int64(c.s), c.i64) << c.s;
  }
}

TEST(Radix, BinaryAndOctal) {
  // One bad character, even a trailing blank, makes a binary text 0, whereas the octal reader
  // below keeps what came before it ("19" gives 1). Sixty-four ones fill the word and read as -1;
  // a 65th digit is refused.
  struct { const char *s; int64_t v; } bin[] = {
      {"0b101", 5}, {"102", 0}, {"&B11", 3}, {"", 0}, {"0b", 0}, {"1 ", 0},
      {"1111111111111111111111111111111111111111111111111111111111111111", -1},
      {"10000000000000000000000000000000000000000000000000000000000000000", 0},
  };
  for (const auto &c : bin) EXPECT_EQ(bin_to_int64(c.s), c.v) << c.s;
  char buf[65];
  EXPECT_EQ(std::string(int64_to_bin(5, buf, 64)), std::string(61, '0') + "101");
  // The count takes digits from the top of the 64-bit pattern, so INT64_MIN cut to three gives
  // "100", not its low bits.
  EXPECT_STREQ(int64_to_bin(INT64_MIN, buf, 3), "100");
  struct { const char *s; int64_t v; } oct[] = {
      {"0o17", 15}, {"19", 1}, {"  777", 511}, {"8", 0}, {"0O10", 8},
      {"1777777777777777777777", -1},
  };
  for (const auto &c : oct) EXPECT_EQ(octal_to_int64(c.s), c.v) << c.s;
  // A nonzero second argument adds the "0o" prefix; the newline comes either way.
  char *t = int64_to_octal(8, 1);
  EXPECT_STREQ(t, "0o10\n");
  free(t);
  t = int64_to_octal(-1, 0);
  EXPECT_STREQ(t, "1777777777777777777777\n");
  free(t);
  int n = -1;
  // At most three digits are taken: "123" is 64 + 16 + 3 = 83 and the '4' is left. "777" would be
  // 511 and comes back as 255.
  EXPECT_EQ(parse_octal_escape("1234", &n), 83);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(parse_octal_escape("777", &n), 0xFF);
  EXPECT_EQ(parse_octal_escape("9", &n), 0);
  EXPECT_EQ(n, 0);
}

TEST(HexBytes, DigitsAndPairs) {
  EXPECT_EQ(hex_digit_value('a'), 10);
  EXPECT_EQ(hex_digit_value('F'), 15);
  EXPECT_EQ(hex_digit_value('g'), -1);
  EXPECT_EQ(is_hex_string(""), 1);
  EXPECT_EQ(is_hex_string("12ab"), 1);
  EXPECT_EQ(is_hex_string("12 ab"), 0);
  EXPECT_EQ(is_hex_string(nullptr), 0);
  int count;
  EXPECT_EQ(parse_hex_byte("4fz", &count), 0x4F);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(parse_hex_byte("az", &count), 10);
  EXPECT_EQ(count, 1);
  // A value of 0 alone is ambiguous; the count of 0 tells "no digit" from a real zero byte.
  EXPECT_EQ(parse_hex_byte("z", &count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(hex_pair_to_byte("ff"), 255);
  // A bad digit counts as 0 here, so "g1" gives 1, but a text shorter than two characters gives 0
  // as a whole.
  EXPECT_EQ(hex_pair_to_byte("g1"), 1);
  EXPECT_EQ(hex_pair_to_byte("1"), 0);
  EXPECT_STREQ(byte_to_hex(0xAB), "AB");
  EXPECT_STREQ(byte_to_hex(7), "07");
}

TEST(HexBytes, ByteStrings) {
  const unsigned char data[] = {0x00, 0x7F, 0xFF, 0x10};
  char buf[16];
  // The last argument limits input bytes, not output characters: three bytes make six digits.
  EXPECT_STREQ(bytes_to_hex(data, 4, buf, 3), "007FFF");
  EXPECT_STREQ(bytes_to_hex(data, 2, buf, 9), "007F");
  char out[8];
  memset(out, 'Z', sizeof out);
  hex_to_bytes("4142", out, 7);
  EXPECT_STREQ(out, "AB");
  memset(out, 'Z', sizeof out);
  // The unpaired third digit yields no value; zeros follow the 'A'.
  hex_to_bytes("414", out, 7);
  EXPECT_EQ(memcmp(out, "A\0\0", 3), 0);
  memset(out, 'Z', sizeof out);
  hex_to_bytes("41424344", out, 3);  // too small: left as it was
  EXPECT_EQ(out[0], 'Z');
  hex_to_bytes("4", out, 3);
  EXPECT_EQ(out[0], 'Z');
  hex_to_bytes("FF80", out, 2);
  // Plain char may be signed, so without the cast 0xFF would compare as -1.
  EXPECT_EQ((unsigned char)out[0], 0xFF);
  EXPECT_EQ((unsigned char)out[1], 0x80);
}

TEST(Ipv4, TextToValue) {
  struct { const char *s; unsigned v; } cases[] = {
      {"192.168.0.1", 3232235521u}, {"010.0.0.1", 134217729u}, {"10.1", 167837696u},
      {"256.0.0.1", 0},             {"1.2.3.4.5", 0},           {"", 0},
      {"255.255.255.255", 4294967295u}, {"1000.1.1.1", 0},      {"0377.0.0.0", 4278190080u},
      {"1 2 3 4", 16909060u},       {"09.0.0.0", 150994944u},
  };
  for (const auto &c : cases) EXPECT_EQ(ip_to_long(c.s), c.v) << c.s;
  EXPECT_EQ(ip_to_long(nullptr), 0u);
  EXPECT_EQ(octal_octet_value("010"), 8u);
  EXPECT_EQ(octal_octet_value("10"), 0u);
  EXPECT_EQ(count_dots("1.2..3"), 3);
}

TEST(Ipv4, ValueToText) {
  // Sixteen bytes hold the longest address, fifteen characters, and its NUL.
  char rec[16];
  EXPECT_STREQ(long_to_ip(rec, 4294967295u), "255.255.255.255");
  EXPECT_STREQ(long_to_ip(rec, 0), "0.0.0.0");
  EXPECT_STREQ(long_to_ip_static(3232235521u), "192.168.0.1");
}

TEST(PackNum, RoundTrips) {
  unsigned char *p = pack_number_string("-12.5", 0);
  ASSERT_NE(p, nullptr);
  // Each character takes half a byte, high half first: '-' is D, '.' is E and a digit is stored as
  // itself plus one, so "-12.5" is D 2 3 E 6. That leaves 0 free to mark the end.
  const unsigned char want[] = {0xD2, 0x3E, 0x60, 0x00};
  EXPECT_EQ(memcmp(p, want, 4), 0);
  char *back = unpack_number_string(p, 0);
  EXPECT_STREQ(back, "-12.5");
  free(back);
  free(p);
  // The count limits the characters packed, and packing stops at the first character it has no
  // code for, so "12x34" comes back as "12".
  struct { const char *in; int n; const char *out; } cases[] = {
      {"1 2", 0, "1 2"},   {" 1", 0, " 1"},       {"12x34", 0, "12"},
      {"98765", 3, "987"}, {"+1,000.5", 0, "+1,000.5"},
  };
  for (const auto &c : cases) {
    unsigned char *q = pack_number_string(c.in, c.n);
    char *t = unpack_number_string(q, 0);
    EXPECT_STREQ(t, c.out) << c.in;
    free(t);
    free(q);
  }
  EXPECT_EQ(pack_number_string("", 0), nullptr);
  EXPECT_EQ(unpack_number_string(nullptr, 0), nullptr);
  const unsigned char two[] = {0x23, 0x45, 0x00};
  // When unpacking, the count is in packed bytes: one byte, 0x23, gives the two characters "12".
  char *t = unpack_number_string(two, 1);
  EXPECT_STREQ(t, "12");
  free(t);
}

}  // namespace
