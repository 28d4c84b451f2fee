/*
 * Checks the MD5 code at three levels: the one-shot hex digest, the init, update and final
 * sequence, and the word-to-byte coding beneath them. Known digests anchor the one-shot call,
 * which then serves as the yardstick for piecewise feeding.
 */
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "incw/md5.h"

namespace {

// The RFC 1321 test suite.
TEST(Md5, ReferenceDigests) {
  struct { const char *in, *hex; } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"1234567890123456789012345678901234567890"
       "1234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto &c : cases) {
    char out[33];
    md5_hex(out, c.in, (int)strlen(c.in));
    EXPECT_STREQ(out, c.hex) << c.in;
  }
}

// Feeding in pieces that straddle the 64-byte blocks gives the same digest.
TEST(Md5, PiecewiseUpdatesMatchOneShot) {
  std::string text;
  // Stepping by 7 modulo 256 reaches every byte value, NUL included, so the length must come from
  // size() and not strlen.
  for (int i = 0; i < 1000; i++) text += (char)(i * 7 + 3);
  char whole[33];
  md5_hex(whole, text.data(), (int)text.size());
  // 55 is the most a last block can hold beside the padding byte and the 8-byte length; 63 to 65
  // shift each piece against the block edge, and 200 spans several blocks.
  for (unsigned piece : {1u, 55u, 56u, 63u, 64u, 65u, 200u}) {
    md5_context ctx;
    md5_init(&ctx);
    for (size_t at = 0; at < text.size(); at += piece) {
      unsigned n = (unsigned)std::min<size_t>(piece, text.size() - at);
      md5_update(&ctx, text.data() + at, n);
    }
    unsigned char digest[16];
    md5_final(&ctx, digest);
    char hex[33];
    md5_digest_to_hex(digest, hex);
    EXPECT_STREQ(hex, whole) << piece;
  }
}

TEST(Md5, BinaryDataWithNulBytes) {
  const char data[3] = {'a', '\0', 'b'};
  char out[33], shorter[33];
  md5_hex(out, data, 3);
  // With length 1 the digest equals that of "a", so the length alone decides where the data ends.
  md5_hex(shorter, data, 1);
  EXPECT_STRNE(out, shorter);
  EXPECT_STREQ(shorter, "0cc175b9c0f1b6a831c399e269772661");
}

TEST(Md5, LittleEndianCoding) {
  const uint32_t words[2] = {0x04030201u, 0xA0B0C0D0u};
  unsigned char bytes[8];
  // The count is in bytes, not words: 8 covers both values.
  md5_encode(bytes, words, 8);
  const unsigned char want[8] = {1, 2, 3, 4, 0xD0, 0xC0, 0xB0, 0xA0};
  EXPECT_EQ(memcmp(bytes, want, 8), 0);
  uint32_t back[2];
  md5_decode(back, bytes, 8);
  EXPECT_EQ(back[0], words[0]);
  EXPECT_EQ(back[1], words[1]);
}

}  // namespace
