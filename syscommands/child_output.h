// A spawned child's output, read in large pieces straight into one block and
// escaped there (backslashes doubled, each of $ [ ] { } after a backslash),
// so that the peak stays near the escaped text's own size.
#pragma once

#include <stddef.h>

#include "platform/child_process.h"

// The escaped text, grown with realloc (which moves a large block without
// copying it).
struct ChildOutputText {
    char *p = nullptr;
    size_t size = 0, room = 0;
    ChildOutputText() = default;
    ChildOutputText(const ChildOutputText &) = delete;
    ChildOutputText &operator=(const ChildOutputText &) = delete;
    ~ChildOutputText();
    // Room for want bytes and a NUL; throws std::bad_alloc when memory runs out.
    void reserve(size_t want);
    // The text as a block of its own size (from malloc, NUL-terminated) for
    // the caller to keep or free; this one is empty afterwards.
    char *release();
};

// Reads the child's output until its pipe ends and escapes it. Each piece of
// 4096 bytes, counted as the pipe delivers them, is kept up to its first NUL;
// a piece that begins with one is dropped. With echo every byte read is
// also written to standard output as it arrives (a failed write ends the
// reading). Reading stops when the escaped text would pass limit: false,
// with size the length it would have reached after that piece (the text
// itself is then lost); the caller's closing the pipe ends a child that goes
// on writing.
bool read_child_output(ChildProcess *child, bool echo, size_t limit, ChildOutputText &out);
