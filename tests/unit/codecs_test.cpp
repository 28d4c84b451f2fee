/*
 * Checks the Base64 coder against fixed texts and the XOR cipher against a key stream worked out
 * by hand. The helpers encode and decode start with a null output pointer, as the coder refuses
 * any other, copy the block they are handed and free it. The cipher draws from a shared random
 * generator, so each run must be preceded by seeding it; the same seed and key turn the result
 * back into the text.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>

#include "incw/base64.h"
#include "incw/random.h"
#include "incw/xorcipher.h"

namespace {

std::string encode(const std::string &in, int wrap = 0, short crlf = 0) {
  char *out = nullptr;
  EXPECT_NE(EncodeString64(in.data(), &out, (int)in.size(), wrap, crlf), nullptr);
  std::string s = out ? out : "";
  free(out);
  return s;
}

// The string is built from the count, not up to a NUL, because decoded data may hold zero bytes.
std::string decode(const char *in, int *count) {
  char *out = nullptr;
  *count = DecodeString64(in, &out);
  std::string s = out ? std::string(out, (size_t)*count) : "";
  free(out);
  return s;
}

// RFC 4648, section 10, both ways.
TEST(Base64, ReferenceVectors) {
  struct { const char *plain, *coded; } cases[] = {
      {"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},       {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(encode(c.plain), c.coded);
    // Skips only the empty pair; the other coded texts have at least four characters.
    if (strlen(c.coded) <= 3) continue;
    int n;
    EXPECT_EQ(decode(c.coded, &n), c.plain);
    EXPECT_EQ(n, (int)strlen(c.plain));
  }
}

// The width is rounded up to a multiple of 4, and a break follows each full line, even the last,
// unless that ends in padding. 57 bytes give 76 characters and a break; 56 also give 76, but with
// "=" and no break.
TEST(Base64, WrappingRules) {
  std::string line76(76, 'A');
  struct { int bytes, wrap; short crlf; std::string coded; } cases[] = {
      {57, 76, 0, line76 + "\n"},
      {56, 76, 0, std::string(75, 'A') + "="},
      {60, 8, 1, ""},  // built below: ten lines of 8 and CR LF after each
      {6, 10, 0, "AAAAAAAA"},     // 10 rounds up to 12
      {9, 10, 1, "AAAAAAAAAAAA\r\n"},
      {4, 4, 0, "AAAA\nAA=="},    // no break after the padded group
      {57, 3, 0, line76},         // 3 or less: one line
  };
  for (int i = 0; i < 10; i++) cases[2].coded += "AAAAAAAA\r\n";
  for (const auto &c : cases)
    EXPECT_EQ(encode(std::string((size_t)c.bytes, '\0'), c.wrap, c.crlf), c.coded)
        << c.bytes << " bytes, wrap " << c.wrap;
}

TEST(Base64, EncodesBinaryAndRefusesBadCalls) {
  const char bytes[] = {'\0', '\xff', '\x10', 'a'};
  EXPECT_EQ(encode(std::string(bytes, 4)), "AP8QYQ==");
  // A pointer already in use is refused and left as it was, so the caller's block isn't lost.
  char *held = strdup("x");
  EXPECT_EQ(EncodeString64("abc", &held, 3, 0, 0), nullptr);
  EXPECT_STREQ(held, "x");
  free(held);
  char *out = nullptr;
  EXPECT_EQ(EncodeString64(nullptr, &out, 3, 0, 0), nullptr);
}

TEST(Base64, DecodingSkipsNoiseAndContinues) {
  struct { const char *coded; std::string plain; } cases[] = {
      {"YW Jj", "abc"},
      {"YQ==", "a"},
      {"YQ==YWI=", "aab"},            // concatenated texts decode in turn
      {"YWJj\r\nZGVm\r\n", "abcdef"},
      {"YWJjZA", "abc"},              // an incomplete last quartet is dropped
      {"AP8QYQ==", std::string("\0\xff\x10" "a", 4)},
  };
  for (const auto &c : cases) {
    int n;
    EXPECT_EQ(decode(c.coded, &n), c.plain) << c.coded;
  }
  int n;
  decode("YQ", &n);
  EXPECT_EQ(n, 0);
  char *none = nullptr;
  // 0 is the answer both for input without a full quartet and for a refused call; here no block is
  // allocated.
  EXPECT_EQ(DecodeString64("!!!! ..", &none), 0);
  EXPECT_EQ(none, nullptr);
  char *held = strdup("x");
  EXPECT_EQ(DecodeString64("YWJj", &held), 0);
  free(held);
  char *out = nullptr;
  EXPECT_EQ(DecodeString64(nullptr, &out), 0);
  EXPECT_EQ(out, nullptr);
}

// In the longer keys here each byte adds its value times its position, the first adding nothing:
// "abc" gives 98 + 198 = 296. A single byte gives its own value.
TEST(XorCipher, KeyChecksum) {
  struct { const char *key; int sum; } cases[] = {
      {"a", 97}, {"ab", 98}, {"abc", 98 + 2 * 99}, {nullptr, 0}, {"", 0},
      {"\xe9x", 120},  // 'x' at position 1; the first byte counts as signed
      {"a\xff", -1},
  };
  for (const auto &c : cases) EXPECT_EQ(key_checksum(c.key), c.sum) << (c.key ? c.key : "NULL");
}

TEST(XorCipher, RoundTripAndKeyStream) {
  const char *key = "secret";
  std::string plain = "The quick brown fox jumps over the lazy dog";
  std::string buf = plain;
  rand_seed((unsigned)key_checksum(key));
  scramble_xor(&buf[0], (int)buf.size(), key);
  EXPECT_NE(buf, plain);
  // Without seeding again the generator would run on, and other draws would not undo the first
  // pass.
  rand_seed((unsigned)key_checksum(key));
  scramble_xor(&buf[0], (int)buf.size(), key);
  EXPECT_EQ(buf, plain);

  // Byte i is XORed with key[L mod (i+1)] and (draw mod 254) + 1.
  std::string zeros(10, '\0');
  rand_seed(1);
  // XOR with zeros leaves the key stream itself in the buffer.
  scramble_xor(&zeros[0], 10, "abc");
  crt_srand(1);
  for (int i = 0; i < 10; i++) {
    int r = crt_rand() % 254 + 1;
    // For L = 3 the index runs 0, 1, 0 and then stays 3, the closing NUL, so from byte 3 on the
    // draw alone remains.
    char k = "abc"[3 % (i + 1)];
    EXPECT_EQ((unsigned char)zeros[i], (unsigned char)(r ^ k)) << i;
  }
  EXPECT_EQ(scramble_xor(nullptr, 3, key), nullptr);
  char same[] = "abc";
  scramble_xor(same, 3, "");
  EXPECT_STREQ(same, "abc");
}

}  // namespace
