/*
 * Turns the bytes of an HTTP connection, arriving in pieces of any size, into the reply text by
 * means of a state machine. feed hands a piece to the code for the current state. Header bytes
 * gather in reply_ until the blank line, then header_complete chooses how the body ends and passes
 * on body bytes that came with the header. Kept bytes go in through append, which holds the size
 * limit. kDone is final: feed takes nothing more after it.
 */
#include "syscommands/http_reply.h"

#include <string.h>

#include "incw/crt_numbers.h"
#include "incw/heapstr.h"

namespace {

const char kBlankLine[] = "\r\n\r\n";
// A chunk-size line longer than this is no chunk size.
const size_t kMaxSizeLine = 4096;

std::string trimmed(const std::string &s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) a++;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) b--;
    return s.substr(a, b - a);
}

bool same_nocase(const std::string &a, const char *b) { return equal_nocase(a.c_str(), b); }

// The value of the header field name in the header block (the status line
// excluded); false when there is no such field.
bool header_field(const std::string &block, const char *name, std::string *value) {
    size_t line = block.find("\r\n");
    // The block ends in two line ends, so the last round looks at an empty line, finds no colon
    // there and stops. The first field of the name wins.
    while (line != std::string::npos && line + 2 < block.size()) {
        size_t start = line + 2;
        size_t end = block.find("\r\n", start);
        if (end == std::string::npos) end = block.size();
        size_t colon = block.find(':', start);
        // A colon beyond end belongs to a later line, so a line without a colon is passed over.
        if (colon != std::string::npos && colon < end &&
            same_nocase(trimmed(block.substr(start, colon - start)), name)) {
            *value = trimmed(block.substr(colon + 1, end - colon - 1));
            return true;
        }
        line = end < block.size() ? end : std::string::npos;
    }
    return false;
}

// Chunked framing is in force when it is the last coding named.
bool names_chunked(const std::string &codings) {
    // "gzip, chunked" is chunked framing, "chunked, gzip" is not.
    size_t comma = codings.rfind(',');
    return same_nocase(trimmed(comma == std::string::npos ? codings : codings.substr(comma + 1)), "chunked");
}

// The size of a chunk-size line (extensions after ';' ignored); false when
// it is no hexadecimal number.
bool chunk_size(const std::string &line, uint64_t *size) {
    std::string digits = trimmed(line.substr(0, line.find(';')));
    // Fifteen hex digits are 60 bits, so the sum below cannot overflow 64 bits. Leading zeros
    // count as digits too.
    if (digits.empty() || digits.size() > 15) return false;
    uint64_t v = 0;
    for (char c : digits) {
        int d = (c >= '0' && c <= '9') ? c - '0' : (ascii_tolower(c) >= 'a' && ascii_tolower(c) <= 'f')
                                                         ? ascii_tolower(c) - 'a' + 10
                                                         : -1;
        if (d < 0) return false;
        v = v * 16 + static_cast<uint64_t>(d);
    }
    *size = v;
    return true;
}

}  // namespace

bool HttpReplyReader::append(const char *data, size_t n) {
    // Written as a subtraction because reply_.size() + n could wrap; reply_ never exceeds
    // kMaxReply, so the difference cannot. A piece that does not fit is dropped whole.
    if (n > kMaxReply - reply_.size()) {
        too_large_ = true;
        state_ = kDone;
        return false;
    }
    reply_.append(data, n);
    return true;
}

bool HttpReplyReader::feed(const char *data, size_t n) {
    switch (state_) {
    case kDone:
        return false;
    case kRawBody:
        append(data, n);
        break;
    case kPlainBody:
        // Without a Content-Length length_ stays -1, and only the end of the connection or the
        // size limit ends the body.
        if (append(data, n) && length_ >= 0 && reply_.size() - header_len_ >= static_cast<uint64_t>(length_))
            state_ = kDone;
        break;
    case kHeader: {
        if (!append(data, n)) break;
        if (raw_) {
            state_ = kRawBody;
            break;
        }
        // The blank line may arrive in any piece, even split between two.
        size_t from = scanned_ >= 3 ? scanned_ - 3 : 0;
        // Up to three of the four bytes may have come earlier, so with 100 bytes searched the
        // search resumes at 97.
        size_t end = reply_.find(kBlankLine, from);
        scanned_ = reply_.size();
        if (end != std::string::npos) header_complete(end + 4);
        break;
    }
    default:
        feed_chunked(data, n);
        break;
    }
    return state_ != kDone;
}

void HttpReplyReader::header_complete(size_t header_len) {
    header_len_ = header_len;
    std::string block = reply_.substr(0, header_len);
    std::string value;
    // A HEAD reply may name a Content-Length for a body that never comes, so this test precedes
    // the length fields.
    if (head_) {
        state_ = kDone;
        return;
    }
    if (header_field(block, "Transfer-Encoding", &value) && names_chunked(value)) {
        // These body bytes still carry framing: they are copied out and cut from reply_, then come
        // back through the chunk decoder.
        std::string rest = reply_.substr(header_len);
        reply_.resize(header_len);
        state_ = kChunkSize;
        feed_chunked(rest.data(), rest.size());
        return;
    }
    state_ = kPlainBody;
    if (header_field(block, "Content-Length", &value)) {
        int32_t n = crt_atol(value.c_str());
        // A negative number becomes 0, since -1 in length_ means that no length was given.
        length_ = n < 0 ? 0 : n;
        if (reply_.size() - header_len_ >= static_cast<uint64_t>(length_)) state_ = kDone;
    }
}

void HttpReplyReader::feed_chunked(const char *data, size_t n) {
    size_t i = 0;
    // Stops on kRawBody as well, because framing_broken has already stored the rest of the piece.
    while (i < n && state_ != kDone && state_ != kRawBody) {
        if (state_ == kChunkSize) {
            const char *nl = static_cast<const char *>(memchr(data + i, '\n', n - i));
            size_t take = nl ? static_cast<size_t>(nl - (data + i)) + 1 : n - i;
            size_line_.append(data + i, take);
            i += take;
            if (!nl) {
                if (size_line_.size() > kMaxSizeLine) framing_broken(data + i, n - i);
                continue;
            }
            std::string line = size_line_.substr(0, size_line_.size() - 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            uint64_t size = 0;
            if (!chunk_size(line, &size)) {
                framing_broken(data + i, n - i);
                return;
            }
            // Cleared only once the size is accepted: framing_broken needs the text of a refused
            // line, and kChunkEnd starts from an empty size_line_.
            size_line_.clear();
            // The last chunk ends the body; trailer fields are not kept.
            if (size == 0) state_ = kDone;
            else {
                chunk_left_ = size;
                state_ = kChunkData;
            }
        } else if (state_ == kChunkData) {
            // Compared at 64 bits first; the cast then loses nothing, as chunk_left_ is no larger
            // than n - i.
            size_t take = n - i < chunk_left_ ? n - i : static_cast<size_t>(chunk_left_);
            if (!append(data + i, take)) return;
            i += take;
            chunk_left_ -= take;
            if (chunk_left_ == 0) state_ = kChunkEnd;
        } else {  // kChunkEnd: the line end after a chunk's data
            // size_line_ remembers a '\r' here, so the line end may be split between pieces. A
            // lone '\n' is accepted too.
            if (data[i] == '\r' && size_line_.empty()) {
                size_line_ = "\r";
                i++;
            } else if (data[i] == '\n') {
                size_line_.clear();
                state_ = kChunkSize;
                i++;
            } else {
                framing_broken(data + i, n - i);
                return;
            }
        }
    }
}

void HttpReplyReader::framing_broken(const char *data, size_t n) {
    // Set before the appends, because append may replace it with kDone. The held bytes go out
    // ahead of the rest to keep the order of arrival.
    state_ = kRawBody;
    std::string pending;
    pending.swap(size_line_);
    if (append(pending.data(), pending.size())) append(data, n);
}
