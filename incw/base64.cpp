/*
 * Encodes three bytes at a time into four characters and decodes four characters back into up to
 * three bytes. Both directions allocate the result, hand it over through *out and refuse an *out
 * that is already set, so an earlier result is not overwritten. The caller frees the buffer.
 */
#include "incw/base64.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char kAlphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Joins the bytes into 24 bits and cuts them into four 6-bit indexes: "Man" is 0x4D616E, giving
// 19, 22, 5, 46 and so "TWFu".
void base64_encode_group(unsigned char rec[4]) {
  unsigned v = (unsigned)rec[0] << 16 | (unsigned)rec[1] << 8 | rec[2];
  for (int i = 0; i < 4; i++) rec[i] = (unsigned char)kAlphabet[(v >> (18 - 6 * i)) & 0x3F];
}

// Line width: no breaks up to 3, else the next multiple of 4.
static int line_width(int wrap) {
  if (wrap <= 3) return 0;
  return (wrap + 3) / 4 * 4;
}

char *EncodeString64(const char *in, char **out, int inlen, int wrap, short crlf) {
  if (!out || *out || !in) return nullptr;
  if (inlen < 0) inlen = 0;
  size_t groups = (size_t)inlen / 3;
  int w = line_width(wrap);
  // Room for the full groups, a padded last group, two bytes per line break and the NUL. Seven
  // bytes with wrap 4 reserve 8 + 6 + 4 + 1 = 19, of which CR LF output uses 17.
  size_t reserved = 4 * groups + 6 + (w > 0 ? 2 * (4 * groups / (size_t)w) : 0) + 1;
  char *text = static_cast<char *>(malloc(reserved));
  if (!text) return nullptr;
  const unsigned char *src = reinterpret_cast<const unsigned char *>(in);
  size_t pos = 0, written = 0;
  for (size_t g = 0; g < groups; g++) {
    unsigned char rec[4] = {src[3 * g], src[3 * g + 1], src[3 * g + 2], 0};
    base64_encode_group(rec);
    memcpy(text + pos, rec, 4);
    pos += 4;
    written += 4;
    // written leaves out the break characters, so the width counts encoded characters only. A
    // break also follows a full last line, even if no text comes after it.
    if (w > 0 && written % (size_t)w == 0) {
      if (crlf) text[pos++] = '\r';
      text[pos++] = '\n';
    }
  }
  int rest = inlen % 3;
  if (rest) {
    unsigned char rec[4] = {src[3 * groups], rest == 2 ? src[3 * groups + 1] : (unsigned char)0, 0, 0};
    base64_encode_group(rec);
    // One left-over byte gives two characters and "==", two give three and "=": "M" becomes
    // "TQ==".
    if (rest == 1) rec[2] = '=';
    rec[3] = '=';
    memcpy(text + pos, rec, 4);
    pos += 4;
  }
  if (pos >= reserved) {  // the sizes above exclude this
    fputs("FATAL: Memory allocation in EncodeString64\n", stdout);
    free(text);
    return nullptr;
  }
  text[pos] = '\0';
  *out = text;
  return text;
}

static int decode_value(unsigned char c) {
  // 64 lies just outside the 6-bit range, so padding stays distinct from data (0 to 63) and from
  // skipped bytes (-1).
  if (c == '=') return 64;
  const char *p = c ? strchr(kAlphabet, c) : nullptr;
  return p ? (int)(p - kAlphabet) : -1;
}

int DecodeString64(const char *in, char **out) {
  if (!out || *out || !in) return 0;
  size_t len = strlen(in);
  if (len <= 3) return 0;
  unsigned char *data = static_cast<unsigned char *>(calloc(len + 2, 1));
  if (!data) return 0;
  int quartet[4], have = 0;
  size_t n = 0;
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(in); *p; p++) {
    int v = decode_value(*p);
    if (v < 0) continue;
    quartet[have++] = v;
    // Bytes come out only for a complete quartet; one to three characters left at the end are
    // dropped.
    if (have < 4) continue;
    have = 0;
    int a = quartet[0], b = quartet[1], c = quartet[2], d = quartet[3];
    data[n++] = (unsigned char)((a << 2) | (b >> 4));
    // "TQ==" yields 19 << 2 | 16 >> 4 = 77, "M", and stops there. Decoding goes on after padding,
    // so encoded texts set one after another are all read.
    if (d == 64 && c == 64) continue;
    data[n++] = (unsigned char)((b << 4) | (c >> 2));
    if (d == 64) continue;
    data[n++] = (unsigned char)((c << 6) | d);
  }
  if (n == 0) {  // nothing decoded: hand out nothing a caller might not free
    free(data);
    return 0;
  }
  data[n] = '\0';
  *out = reinterpret_cast<char *>(data);
  return (int)n;
}
