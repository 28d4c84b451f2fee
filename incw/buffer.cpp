/*
 * Collects characters in a fixed-size chunk and moves them to a growing heap text whenever the
 * chunk fills, so that realloc runs once per chunk and not per character. detach flushes the
 * remainder and hands the text to the caller. The two free functions work the same way on storage
 * the caller keeps.
 */
#include "incw/buffer.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "incw/heapstr.h"

static const int kDefaultChunk = 8192;

Buffer::Buffer() : capacity(0), fill(0), chunk(nullptr), text(nullptr), text_len(0) {
  // The extra byte holds the NUL that put writes at chunk[capacity]. If this fails, capacity stays
  // 0 and the first add reports it.
  chunk = static_cast<char *>(calloc((size_t)kDefaultChunk + 1, 1));
  if (chunk) capacity = kDefaultChunk;
}

Buffer::Buffer(int n) : capacity(0), fill(0), chunk(nullptr), text(nullptr), text_len(0) {
  // A chunk of no characters could never be filled or flushed; take the default.
  if (n <= 0) n = kDefaultChunk;
  chunk = static_cast<char *>(calloc((size_t)n + 1, 1));
  if (chunk) {
    capacity = n;
    return;
  }
  chunk = static_cast<char *>(calloc((size_t)kDefaultChunk + 1, 1));
  if (!chunk) fatal_exit("FATAL: Malloc failed in ::Buffer()", 0);
  capacity = kDefaultChunk;
}

Buffer::~Buffer() {
  free(chunk);
  chunk = nullptr;
  capacity = 0;
  fill = 0;
  // The text belongs to whoever detached it; an undetached text is released
  // here rather than lost.
  free(text);
  text = nullptr;
  text_len = 0;
}

void Buffer::fail_add(const char *s) const {
  std::string msg = "FATAL: Buffer::addstr() s:";
  msg += s ? s : "(null)";
  msg += " buflen:" + std::to_string(capacity) + "\n";
  fatal_exit(msg.c_str(), 0);
}

void Buffer::put(char c) {
  chunk[fill++] = c;
  // Flushing as soon as the chunk is full keeps fill below capacity between calls, so the next
  // store is in range. With capacity 4, the fourth character triggers the flush.
  if (fill >= capacity) {
    chunk[fill] = '\0';
    flush();
  }
}

void Buffer::addstr(const char *s) {
  // The loop relies on fail_add not returning, as s or chunk may be null here.
  if (!s || capacity <= 0 || !chunk) fail_add(s);
  for (; *s; s++) put(*s);
}

void Buffer::addchar(int c) {
  if (capacity <= 0 || !chunk) {
    char one[2] = {(char)c, '\0'};
    fail_add(one);
  }
  put((char)c);
}

void Buffer::flush() {
  if (capacity <= 0 || !chunk) return;
  // Stops at the first NUL: after addchar(0), later characters in the same chunk are not carried
  // over.
  size_t add = strnlen(chunk, (size_t)fill);
  char *grown = static_cast<char *>(realloc(text, text_len + add + 1));
  if (!grown) fatal_exit("FATAL: Malloc failed in Buffer::flush()\n", 0);
  memcpy(grown + text_len, chunk, add);
  text_len += add;
  grown[text_len] = '\0';
  text = grown;
  memset(chunk, 0, (size_t)capacity + 1);
  fill = 0;
}

char *Buffer::detach() {
  if (capacity <= 0) return nullptr;
  // Even with nothing added, this allocates an empty text, so the result is "" and not nullptr.
  // The buffer can be filled again afterwards.
  flush();
  char *out = text;
  text = nullptr;
  text_len = 0;
  return out;
}

// The answer says whether the chunk held anything, whatever fill claimed.
int flush_to_dynamic(char **text, char *chunk, int *fill) {
  if (!chunk || !*chunk) {
    *fill = 0;
    return 1;
  }
  if (*fill > 0) {
    heapstr_append(text, chunk, *fill);
    memset(chunk, 0, (size_t)*fill);
  }
  *fill = 0;
  return 0;
}

// chunk needs cap + 1 bytes for the NUL. With cap 4, "abcde" moves "abcd" to *text and leaves "e"
// in the chunk with *fill at 1, so the caller has to finish with flush_to_dynamic.
void addstr_to_dynamic(char **text, const char *s, char *chunk, int *fill, int cap) {
  if (!s || !chunk || !*s) return;
  for (; *s; s++) {
    chunk[(*fill)++] = *s;
    if (*fill >= cap) {
      chunk[*fill] = '\0';
      flush_to_dynamic(text, chunk, fill);
    }
  }
}
