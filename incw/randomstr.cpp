// The seventeen character modes of random strings, drawn from the Twister.
#include "incw/random.h"

#include "incw/heapstr.h"

namespace {

// Each of the four marks appears three times among the 74 characters, so it is drawn three times
// as often as a given letter or digit.
const char kMixed[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-:#.-:#.-:#";
const char kUnambiguous[] = "abcdefghijkmnopqrstuvwxyzACDEFGHIJKLMNPRSTUVWXYZ0123456789";
const char kDigitsUpper[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const char kHexUpper[] = "0123456789ABCDEF";
const char kHexLower[] = "0123456789abcdef";

int r(int a, int b) { return mt_rand_range(a, b); }

// A letter in random case: c is drawn first, then the letter.
char letter_of_case(int c) {
  char upper = (char)r('A', 'Z');
  // Setting bit 0x20 makes an ASCII capital small: 0x41 becomes 0x61.
  return c == 1 ? (char)(upper | 0x20) : upper;
}

char draw_char(int mode) {
  switch (mode) {
    case 0: return letter_of_case(r(0, 1));
    case 1: return (char)r('a', 'z');
    case 2: return (char)r('A', 'Z');
    case 3: return (char)r('0', '9');
    // Can produce a NUL, so the text may seem shorter than len to strlen.
    case 5: return (char)r(0, 255);
    case 6: return kHexUpper[r(0, 15)];
    case 7: return (char)r('0', '1');
    // The inner draw picks the upper bound, so '1' comes up in about a quarter of cases.
    case 8: return (char)r('0', r('0', '1'));
    // An inner '0' reverses the bounds, which mt_rand_range accepts; '1' comes up in about three
    // quarters.
    case 9: return (char)r('1', r('0', '1'));
    case 10: return kHexLower[r(0, 15)];
    case 11: {
      int c;
      do c = r('!', '~');
      while (c == '`');
      return (char)c;
    }
    case 12: {
      char h = kHexUpper[r(0, 15)];
      return r(0, 1) == 1 ? ascii_toupper(h) : ascii_tolower(h);
    }
    case 13: return (char)r('0', '7');
    // sizeof counts the NUL, so the last usable index is two less.
    case 14: return kMixed[r(0, (int)sizeof kMixed - 2)];
    case 15: return kUnambiguous[r(0, (int)sizeof kUnambiguous - 2)];
    case 16: return kDigitsUpper[r(0, (int)sizeof kDigitsUpper - 2)];
    default: {
      // Mode 4 and unknown modes land here: digits, capitals and small letters get a third each.
      int c = r(0, 2);
      return c == 2 ? (char)r('0', '9') : letter_of_case(c);
    }
  }
}

}  // namespace

char *random_string(char *dst, int len, int mode) {
  if (!dst) return nullptr;
  int i = 0;
  // A len of 0 or less writes just the NUL.
  for (; i < len; i++) dst[i] = draw_char(mode);
  dst[i] = '\0';
  return dst;
}
