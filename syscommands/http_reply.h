// The reply side of the HTTP client: the bytes of the connection in, the
// reply text (status line, headers and body) out. A chunked body is given
// without its framing; every byte counts, NULs included.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "engine/core/value_limits.h"

class HttpReplyReader {
public:
    // raw: nothing is interpreted, the reply is every byte until the end of
    // the connection. head: the reply to a HEAD request, which has no body.
    HttpReplyReader(bool raw, bool head) : raw_(raw), head_(head) {}

    // Takes the next bytes of the connection; false once the reply is
    // complete (or too large) and nothing more is to be read.
    bool feed(const char *data, size_t n);

    const std::string &text() const { return reply_; }
    // The reply would have passed the longest text the interpreter holds.
    bool too_large() const { return too_large_; }

    // Longest reply kept (the interpreter's text lengths are 32-bit).
    static const size_t kMaxReply = ZEMLO_VALUE_MAX;

private:
    enum State { kHeader, kPlainBody, kChunkSize, kChunkData, kChunkEnd, kRawBody, kDone };

    bool append(const char *data, size_t n);
    void header_complete(size_t header_len);
    void feed_chunked(const char *data, size_t n);
    // Framing that is not chunked after all: the bytes from here on are kept as they came.
    void framing_broken(const char *data, size_t n);

    bool raw_, head_;
    State state_ = kHeader;
    std::string reply_;
    size_t scanned_ = 0;       // header bytes searched for the blank line
    size_t header_len_ = 0;    // the header block with its blank line
    int64_t length_ = -1;      // Content-Length, -1 when none was given
    std::string size_line_;    // the chunk-size line read so far
    uint64_t chunk_left_ = 0;  // data bytes of the current chunk still to come
    bool too_large_ = false;
};
