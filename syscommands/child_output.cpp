#include "syscommands/child_output.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <new>

namespace {

// The first read asks for this much and later ones for as much as the text
// holds, up to the most a pipe holds (child_launch widens it to 1 MiB).
const size_t kFirstRead = size_t(64) << 10;
const size_t kLargestRead = size_t(1) << 20;
// The pieces the NUL rule counts in.
const size_t kPiece = 4096;

// Whether a byte gets a backslash before it; a table, since a child may write
// gigabytes.
struct EscapedBytes {
    bool marked[256] = {};
    EscapedBytes() {
        for (const char *c = "\\$[]{}"; *c; c++) marked[static_cast<unsigned char>(*c)] = true;
    }
};
const EscapedBytes escaped;

// Sixteen bytes at a time, each marked byte counting one in its lane of acc;
// a lane holds up to 255 before the lanes are summed.
typedef unsigned char Bytes16 __attribute__((vector_size(16)));

size_t count_marked(const char *s, size_t n) {
    size_t marks = 0, i = 0;
    while (n - i >= sizeof(Bytes16)) {
        Bytes16 acc = {};
        const size_t end = i + std::min<size_t>((n - i) / sizeof(Bytes16), 255) * sizeof(Bytes16);
        for (; i < end; i += sizeof(Bytes16)) {
            Bytes16 v;
            memcpy(&v, s + i, sizeof v);
            acc -= reinterpret_cast<Bytes16>((v == '\\') | (v == '$') | (v == '[') | (v == ']') | (v == '{') |
                                             (v == '}'));
        }
        for (size_t k = 0; k < sizeof(Bytes16); k++) marks += acc[k];
    }
    for (; i < n; i++) marks += escaped.marked[static_cast<unsigned char>(s[i])];
    return marks;
}

// The kept bytes of t[0..kept) spread out backwards over t[0..kept+marks),
// each marked byte with its backslash; the bytes before the first marked one
// stay where they are.
void escape_in_place(char *t, size_t kept, size_t marks) {
    char *from = t + kept, *to = t + kept + marks;
    while (marks) {
        const char c = *--from;
        *--to = c;
        if (escaped.marked[static_cast<unsigned char>(c)]) {
            *--to = '\\';
            marks--;
        }
    }
}

// The n bytes just read after the text: each piece's kept bytes moved up
// behind the ones before, then escaped. False, with size the length the text
// would have reached, when a piece takes it past limit.
bool take_read(ChildOutputText &out, size_t n, size_t limit) {
    char *raw = out.p + out.size;
    size_t kept = 0, marks = 0;
    for (size_t at = 0; at < n; at += kPiece) {
        const char *piece = raw + at;
        const size_t len = std::min(kPiece, n - at);
        const size_t keep = piece[0] ? strnlen(piece, len) : 0;
        if (kept != at) memmove(raw + kept, piece, keep);
        marks += count_marked(raw + kept, keep);
        kept += keep;
        if (kept + marks > limit - out.size) {
            out.size += kept + marks;
            return false;
        }
    }
    out.reserve(out.size + kept + marks);
    escape_in_place(out.p + out.size, kept, marks);
    out.size += kept + marks;
    return true;
}

bool show(const char *bytes, size_t n) {
    const bool written = fwrite(bytes, 1, n, stdout) == n;
    return fflush(stdout) == 0 && written;
}

}  // namespace

ChildOutputText::~ChildOutputText() { free(p); }

void ChildOutputText::reserve(size_t want) {
    if (p && want <= room) return;
    // Half as much again: a large block grows where the system moves it, so
    // the step costs little, and the room past the text stays small.
    const size_t grown = std::max(want, room + room / 2);
    char *q = static_cast<char *>(realloc(p, grown + 1));
    if (!q) throw std::bad_alloc();
    p = q;
    room = grown;
}

char *ChildOutputText::release() {
    reserve(size);
    p[size] = '\0';
    // Given back, the room past the text costs nothing more: a large block
    // shrinks where it stands.
    char *block = static_cast<char *>(realloc(p, size + 1));
    if (!block) block = p;
    p = nullptr;
    size = room = 0;
    return block;
}

bool read_child_output(ChildProcess *child, bool echo, size_t limit, ChildOutputText &out) {
    if (out.size > limit) return false;
    for (;;) {
        const size_t ask = std::min(kLargestRead, std::max(kFirstRead, out.size));
        out.reserve(out.size + ask);
        const long n = child_read_output(child, out.p + out.size, ask);
        if (n <= 0) break;
        const bool shown = !echo || show(out.p + out.size, static_cast<size_t>(n));
        if (!take_read(out, static_cast<size_t>(n), limit)) return false;
        if (!shown) break;
    }
    return true;
}
