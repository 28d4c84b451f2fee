/*
 * Tells a program's kind from its leading bytes, and from its extension only when they show
 * neither ELF nor MZ. os_binary_type reads the first 64 bytes; for an MZ file mz_type follows the
 * offset stored there to a second header. Numbers are taken from both through le, which counts
 * bytes beyond those read as zero.
 */
#include "platform/binary_type.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>

#include <string>

#include "platform/fs.h"
#include "platform/fs_entries.h"

namespace {

struct Header {
  unsigned char bytes[64] = {};
  size_t len = 0;
};

bool read_at(FILE *f, long offset, Header *h) {
  if (fseek(f, offset, SEEK_SET) != 0) return false;
  h->len = fread(h->bytes, 1, sizeof h->bytes, f);
  return true;
}

uint32_t le(const Header &h, size_t at, int n) {
  uint32_t v = 0;
  // Little-endian: the highest byte is shifted in first, so the bytes 0B 02 give 0x20B.
  for (int i = n - 1; i >= 0; --i) v = v << 8 | (at + (size_t)i < h.len ? h.bytes[at + (size_t)i] : 0);
  return v;
}

// The header an MZ stub points to: PE (32 or 64 bits), NE (16-bit Windows or
// OS/2); anything else runs under DOS.
long mz_type(FILE *f, const Header &mz) {
  uint32_t at = le(mz, 0x3C, 4);
  Header nh;
  if (mz.len < 0x40 || at == 0 || at > 0x10000000 || !read_at(f, (long)at, &nh) || nh.len < 4)
    return BINARY_DOS;
  if (memcmp(nh.bytes, "PE\0\0", 4) == 0) {
    // The optional header's magic follows the 4-byte signature and the 20-byte file header; when
    // it is neither known value, the machine field decides.
    uint32_t magic = le(nh, 24, 2);
    if (magic == 0x20B) return BINARY_64BIT;
    if (magic == 0x10B) return BINARY_32BIT;
    uint32_t machine = le(nh, 4, 2);
    return (machine == 0x8664 || machine == 0xAA64 || machine == 0x200) ? BINARY_64BIT : BINARY_32BIT;
  }
  if (nh.bytes[0] == 'N' && nh.bytes[1] == 'E') return le(nh, 0x36, 1) == 1 ? BINARY_OS216 : BINARY_WOW;
  return BINARY_DOS;
}

const char *extension(const std::string &p) {
  size_t dot = p.rfind('.');
  size_t sep = p.rfind('/');
  // A dot before the last slash belongs to a directory: "a.com/run" has no extension.
  return dot == std::string::npos || (sep != std::string::npos && sep > dot) ? "" : p.c_str() + dot;
}

}  // namespace

bool os_binary_type(const char *path, long *type) {
  if (!path || !*path || !type) return false;
  FsInfo info;
  // Checked before opening, since opening a pipe could block.
  if (!fs_stat(path, &info) || !info.is_regular) return false;
  FILE *f = fs_fopen(path, "rb");
  if (!f) return false;
  Header h;
  read_at(f, 0, &h);
  std::string p = os_path(path);
  // Stays -1 when nothing matches, which also covers an ELF file of unknown class.
  long t = -1;
  if (h.len >= 5 && memcmp(h.bytes, "\x7f" "ELF", 4) == 0)
    t = h.bytes[4] == 2 ? BINARY_64BIT : (h.bytes[4] == 1 ? BINARY_32BIT : -1);
  else if (h.len >= 2 && h.bytes[0] == 'M' && h.bytes[1] == 'Z')
    t = mz_type(f, h);
  else if (strcasecmp(extension(p), ".com") == 0)
    t = BINARY_DOS;
  else if (strcasecmp(extension(p), ".pif") == 0)
    t = BINARY_PIF;
  fclose(f);
  if (t < 0) return false;
  *type = t;
  return true;
}
