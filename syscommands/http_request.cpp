/*
 * Splits a URL into host, port and path and builds the text of a GET or HEAD request from them.
 * http_parse_url fills an HttpTarget, http_apply_port_word may then replace its port, and
 * http_request_text joins it with the options. A refused scheme leaves the other fields at their
 * defaults, so refused_scheme has to be looked at before a request is built.
 */
#include "syscommands/http_request.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "incw/base64.h"
#include "incw/crt_numbers.h"
#include "incw/heapstr.h"

namespace {

// A text shorter than the prefix fails at its closing NUL, so nothing beyond it is read.
bool starts_nocase(const char *text, const char *prefix) {
    for (; *prefix; text++, prefix++)
        if (ascii_tolower(*text) != ascii_tolower(*prefix)) return false;
    return true;
}

// A blank or control character in the path would end the request line
// early and let the rest of the URL pose as header lines: such bytes go out
// percent-encoded.
std::string request_line_safe(const std::string &path) {
    std::string out;
    // Unsigned, or bytes from 0x80 up could be negative and pass for control characters.
    for (unsigned char c : path) {
        if (c <= ' ' || c == 0x7F) {
            char hex[4];
            // A blank becomes "%20": three characters and the NUL just fill hex.
            snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

const char kUserAgent[] =
    "User-Agent: Mozilla/5.0 (Windows; U; Windows NT 5.1; en-US; rv:1.8.1.22) Gecko/20090605 SeaMonkey/2.0.12\r\n";

std::string basic_credentials(const HttpRequestOptions &options) {
    std::string plain = options.user;
    if (!options.password.empty()) plain += ":" + options.password;
    char *encoded = nullptr;
    EncodeString64(plain.data(), &encoded, static_cast<int>(plain.size()), 0, 0);
    std::string out = encoded ? encoded : "";
    free(encoded);
    return out;
}

}  // namespace

HttpTarget http_parse_url(const char *url) {
    HttpTarget t;
    std::string u = url ? url : "";
    while (!u.empty() && (u.back() == '\r' || u.back() == '\n')) u.pop_back();
    size_t from = 0;
    if (starts_nocase(u.c_str(), "http://")) {
        from = 7;
    } else if (starts_nocase(u.c_str(), "https://")) {
        t.refused_scheme = "https";
        return t;
    } else if (starts_nocase(u.c_str(), "ftp://")) {
        t.refused_scheme = "ftp";
        return t;
    }
    size_t slash = u.find('/', from);
    std::string authority = u.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
    if (slash != std::string::npos) t.path = u.substr(slash);
    size_t colon = authority.find(':');
    t.host = authority.substr(0, colon);
    if (colon != std::string::npos) {
        // Text after the colon that gives no positive number leaves the port at "80".
        int32_t port = crt_atoi(authority.c_str() + colon + 1);
        if (port > 0) t.port = std::to_string(port);
    }
    return t;
}

void http_apply_port_word(HttpTarget *target, const char *word) {
    if (!word || strcmp(word, "-") == 0) return;
    if (crt_atoi(word) > 0) target->port = word;
}

std::string http_request_text(const HttpTarget &target, const HttpRequestOptions &options) {
    std::string r = options.head ? "HEAD " : "GET ";
    r += request_line_safe(target.path);
    // This form ends here, so it carries no Host line and ignores user and password.
    if (options.http10) return r + " HTTP/1.0\r\n\r\n";
    r += " HTTP/1.1\r\nHost: " + target.host;
    // Compared as a number; 80 is the HTTP default and needs no mention in Host.
    if (crt_atoi(target.port.c_str()) != 80) r += ":" + target.port;
    r += "\r\n";
    r += kUserAgent;
    if (!options.user.empty()) r += "Authorization: Basic " + basic_credentials(options) + "\r\n";
    // Without it a server may keep the connection open after the reply.
    r += "Connection: close\r\n";
    return r + "\r\n";
}
