// The request side of the HTTP client: what a URL names and the request
// text that goes out for it.
#pragma once

#include <string>

struct HttpTarget {
    const char *refused_scheme = nullptr;  // "https" or "ftp" for a scheme not spoken
    std::string host;
    std::string port = "80";  // the port text, as it goes to the resolver
    std::string path = "/";   // from the first '/' after the host, query included
};

// Reads a URL: an optional "http://" (any case), the host, an optional ':'
// and port number, and the path. The host part ends at the first '/', so a
// ':' in the path is no port. Line ends after the URL are dropped.
HttpTarget http_parse_url(const char *url);

// The port word given after the URL: when it is not "-" and its number is
// positive, its text becomes the port.
void http_apply_port_word(HttpTarget *target, const char *word);

struct HttpRequestOptions {
    bool head = false;    // HEAD instead of GET
    bool http10 = false;  // a bare HTTP/1.0 request
    std::string user, password;
};

// The request text, byte for byte.
std::string http_request_text(const HttpTarget &target, const HttpRequestOptions &options);
