// The HTTP client's URL reading, request text and reply reading, without a
// network: the loopback driver (tests/http) runs them against real servers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/eval/shown_words.h"
#include "syscommands/http_reply.h"
#include "syscommands/http_request.h"

namespace {

TEST(HttpUrl, HostPortAndPath) {
    struct {
        const char *url, *host, *port, *path;
    } cases[] = {
        {"http://example.org/a/b?q=1", "example.org", "80", "/a/b?q=1"},
        {"HTTP://Host:8080/x", "Host", "8080", "/x"},
        {"host:40000", "host", "40000", "/"},
        {"host", "host", "80", "/"},
        {"http://host/", "host", "80", "/"},
        // The host part ends at the first '/': a later ':' is part of the path.
        {"host/path:81/x", "host", "80", "/path:81/x"},
        {"http://host/a?t=12:30", "host", "80", "/a?t=12:30"},
        {"host:0/x", "host", "80", "/x"},
        {"host:abc/x", "host", "80", "/x"},
        {"host:081/x", "host", "81", "/x"},
        // Another scheme is read as a host.
        {"gopher://x/y", "gopher", "80", "//x/y"},
        {"host/a\r\n\r\n", "host", "80", "/a"},
        {"", "", "80", "/"},
    };
    for (const auto &c : cases) {
        HttpTarget t = http_parse_url(c.url);
        // A null scheme means that the URL was accepted, so host, port and path can be used.
        EXPECT_EQ(t.refused_scheme, nullptr) << c.url;
        EXPECT_EQ(t.host, c.host) << c.url;
        EXPECT_EQ(t.port, c.port) << c.url;
        EXPECT_EQ(t.path, c.path) << c.url;
    }
}

TEST(HttpUrl, RefusedSchemesAndPortWords) {
    struct {
        const char *url, *scheme;
    } refused[] = {{"https://x/", "https"}, {"HTTPS://x", "https"}, {"ftp://x/f", "ftp"}, {"Ftp://x", "ftp"}};
    for (const auto &c : refused) {
        // The HttpTarget is a temporary that is gone after this statement, so refused_scheme has
        // to point at text that outlives it. The name comes back in lower case however the URL
        // spells it.
        const char *got = http_parse_url(c.url).refused_scheme;
        ASSERT_NE(got, nullptr) << c.url;
        EXPECT_STREQ(got, c.scheme);
    }
    // A word that is not a positive number leaves the port of the URL alone. The URL below uses
    // 8080 and not the default, so a reset to 80 would show.
    struct {
        const char *word, *port;
    } words[] = {{"81", "81"}, {"-", "8080"}, {"0", "8080"}, {"-5", "8080"}, {"abc", "8080"}, {"-head", "8080"}};
    for (const auto &c : words) {
        HttpTarget t = http_parse_url("host:8080/");
        http_apply_port_word(&t, c.word);
        EXPECT_EQ(t.port, c.port) << c.word;
    }
}

const std::string kAgent =
    "User-Agent: Mozilla/5.0 (Windows; U; Windows NT 5.1; en-US; rv:1.8.1.22) Gecko/20090605 SeaMonkey/2.0.12\r\n";

TEST(HttpRequest, TextByteForByte) {
    // The Host line names the port only when it is not 80: "h:8080" keeps it and a plain "h" has
    // none. An HTTP/1.0 request is just the request line and the blank line, so even the user and
    // password given in the third row are not sent.
    struct {
        const char *url;
        bool head, http10;
        const char *user, *password;
        std::string text;
    } cases[] = {
        {"http://h/p?q", false, false, "", "",
         "GET /p?q HTTP/1.1\r\nHost: h\r\n" + kAgent + "Connection: close\r\n\r\n"},
        {"h:8080", true, false, "", "", "HEAD / HTTP/1.1\r\nHost: h:8080\r\n" + kAgent + "Connection: close\r\n\r\n"},
        {"h:80/x", false, true, "alice", "secret", "GET /x HTTP/1.0\r\n\r\n"},
        {"h/x", true, true, "", "", "HEAD /x HTTP/1.0\r\n\r\n"},
        {"h", false, false, "alice", "",
         "GET / HTTP/1.1\r\nHost: h\r\n" + kAgent + "Authorization: Basic YWxpY2U=\r\nConnection: close\r\n\r\n"},
        {"h", false, false, "alice", "secret",
         "GET / HTTP/1.1\r\nHost: h\r\n" + kAgent +
             "Authorization: Basic YWxpY2U6c2VjcmV0\r\nConnection: close\r\n\r\n"},
        // A password without a user sends no credentials.
        {"h", false, false, "", "secret", "GET / HTTP/1.1\r\nHost: h\r\n" + kAgent + "Connection: close\r\n\r\n"},
        // Nothing in the path can end the request line or add a header line.
        {"h/a b\r\nX: 1\tz\x7f", false, true, "", "", "GET /a%20b%0D%0AX:%201%09z%7F HTTP/1.0\r\n\r\n"},
    };
    for (const auto &c : cases) {
        HttpRequestOptions o;
        o.head = c.head;
        o.http10 = c.http10;
        o.user = c.user;
        o.password = c.password;
        // The whole text is compared, so the order of the header lines and the closing blank line
        // count as well. A new header line means changing each HTTP/1.1 row.
        EXPECT_EQ(http_request_text(http_parse_url(c.url), o), c.text) << c.url;
    }
}

// raw and head go to the reader's constructor, and each entry of pieces stands for one read from
// the network. The reply keeps its headers as they came; only the body loses its chunk size lines.
struct ReplyCase {
    const char *name;
    bool raw, head;
    std::vector<std::string> pieces;
    std::string reply;
    bool complete;  // the reader asked for nothing more after the last piece
};

// Building a string from a single literal would stop at the NUL, so the byte is added as a char
// between the two halves.
std::string with_nul(const char *a, const char *b) { return std::string(a) + '\0' + b; }

TEST(HttpReply, Reading) {
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    const std::string chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";
    // The row cut anywhere shows that sizes are hexadecimal and that no boundary matters: "1" and
    // "0" join to 0x10 = 16 bytes, which arrive as 7 and 9. The next size, "a;x=y", is 10, with
    // everything from the ';' on ignored. When the framing breaks, the reader keeps all that
    // follows unchanged and can no longer tell where the reply ends, so those rows are not
    // complete.
    ReplyCase cases[] = {
        {"length reached across pieces", false, false,
         {ok + "Content-Length: 10\r\n\r\n01234", "56789"}, ok + "Content-Length: 10\r\n\r\n0123456789", true},
        {"length not yet reached", false, false, {ok + "Content-Length: 10\r\n\r\n0123"},
         ok + "Content-Length: 10\r\n\r\n0123", false},
        {"length without a blank after the colon", false, false, {ok + "content-length:3\r\n\r\nabc"},
         ok + "content-length:3\r\n\r\nabc", true},
        {"length 0", false, false, {ok + "Content-Length: 0\r\n\r\n"}, ok + "Content-Length: 0\r\n\r\n", true},
        {"a negative length counts as 0", false, false, {ok + "Content-Length: -4\r\n\r\nxy"},
         ok + "Content-Length: -4\r\n\r\nxy", true},
        {"a field that only ends in the name is another field", false, false,
         {ok + "X-Content-Length: 2\r\n\r\nabc"}, ok + "X-Content-Length: 2\r\n\r\nabc", false},
        {"no length: everything until the end", false, false, {ok + "\r\nab", "cd"}, ok + "\r\nabcd", false},
        {"no blank line at all", false, false, {"no header here", " at all"}, "no header here at all", false},
        {"blank line split between pieces", false, false, {ok + "Content-Length: 2\r\n\r", "\nab"},
         ok + "Content-Length: 2\r\n\r\nab", true},
        {"one chunk per piece", false, false, {chunked, "5\r\nHello\r\n", "7\r\n world!\r\n", "0\r\n\r\n"},
         chunked + "Hello world!", true},
        {"header and two chunks in one piece", false, false, {chunked + "3\r\none\r\n3\r\ntwo\r\n0\r\n\r\n"},
         chunked + "onetwo", true},
        {"chunks and size lines cut anywhere", false, false,
         {ok + "Transfer-Encoding: chunked\r\n\r\n1", "0\r\n0123456", "789abcdef\r", "\na;x=y\r\n", "0123456789",
          "\r\n0\r", "\n\r\n"},
         chunked + "0123456789abcdef0123456789", true},
        {"chunk data holding NUL bytes", false, false, {chunked + "3\r\n" + with_nul("a", "b") + "\r\n0\r\n\r\n"},
         chunked + with_nul("a", "b"), true},
        {"chunked as the last of several codings", false, false,
         {ok + "Transfer-Encoding: gzip, CHUNKED\r\n\r\n2\r\nzz\r\n0\r\n\r\n"},
         ok + "Transfer-Encoding: gzip, CHUNKED\r\n\r\nzz", true},
        {"a size that is no number keeps the rest as it came", false, false,
         {chunked + "2\r\nok\r\nzz\r\nrest", " more"}, chunked + "okzz\r\nrest more", false},
        {"data not followed by a line end keeps the rest", false, false, {chunked + "2\r\nokXY\r\n"},
         chunked + "okXY\r\n", false},
        {"a reply to HEAD ends with its headers", false, true, {ok + "Content-Length: 10\r\n\r\n"},
         ok + "Content-Length: 10\r\n\r\n", true},
        {"raw: nothing is interpreted", true, false,
         {chunked + "3\r\none\r\n", "0\r\n\r\n", "after"}, chunked + "3\r\none\r\n0\r\n\r\nafter", false},
        {"raw bytes with a NUL", true, false, {with_nul("HTTP/1.0 200 OK\r\n\r\n", "x")},
         with_nul("HTTP/1.0 200 OK\r\n\r\n", "x"), false},
    };
    for (const ReplyCase &c : cases) {
        HttpReplyReader reader(c.raw, c.head);
        // A new reader has seen nothing yet, so it starts out wanting data.
        bool wants_more = true;
        for (size_t i = 0; i < c.pieces.size(); i++) {
            // Checked before each piece, so a reader that stops too early is caught at the piece
            // it would have missed. The check after the loop then covers the opposite case, a
            // reader that does not notice the end.
            ASSERT_TRUE(wants_more) << c.name << ": finished before piece " << i;
            // The size is passed along with the pointer because a piece may hold NUL bytes.
            wants_more = reader.feed(c.pieces[i].data(), c.pieces[i].size());
        }
        EXPECT_EQ(reader.text(), c.reply) << c.name;
        EXPECT_EQ(!wants_more, c.complete) << c.name;
        EXPECT_FALSE(reader.too_large()) << c.name;
    }
}

// The one byte promised by Content-Length comes with the headers, so the first feed already
// returns false. A caller that feeds again gets false once more and the text does not grow.
TEST(HttpReply, NothingIsTakenAfterTheEnd) {
    HttpReplyReader reader(false, false);
    std::string first = "HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nx";
    EXPECT_FALSE(reader.feed(first.data(), first.size()));
    EXPECT_FALSE(reader.feed("JUNK", 4));
    EXPECT_EQ(reader.text(), first);
}

// A word is masked when the word before it is -u or -p, even if it looks like an option itself: in
// "http u -p -p x" the second -p is the value of the first and also hides x. In "http -u x -u" the
// first -u stands in the URL's place, so x stays readable. Commands other than http are shown as
// they are.
TEST(ShownWords, CredentialsAreMasked) {
    struct {
        std::vector<const char *> words;
        std::vector<const char *> shown;
    } cases[] = {
        {{"http", "u", "-", "v", "-u", "alice", "-p", "secret"}, {"http", "u", "-", "v", "-u", "***", "-p", "***"}},
        // A value is masked wherever its option stands, also after another option's value.
        {{"http", "u", "-p", "-p", "x"}, {"http", "u", "-p", "***", "***"}},
        // The URL is never an option value, and an option last has no value.
        {{"http", "-u", "x", "-u"}, {"http", "-u", "x", "-u"}},
        {{"puts", "-p", "secret"}, {"puts", "-p", "secret"}},
    };
    for (auto &c : cases) {
        std::vector<char *> argv;
        // The function takes an argv of char pointers while these words are literals, so it may
        // only read them. Writing through them would be undefined.
        for (const char *w : c.words) argv.push_back(const_cast<char *>(w));
        // Each call gets the full list and an index, because the command name and the word before
        // decide whether a word is masked.
        for (size_t i = 0; i < argv.size(); i++)
            EXPECT_STREQ(zemloShownWord(static_cast<int>(argv.size()), argv.data(), static_cast<int>(i)), c.shown[i])
                << c.words[0] << " word " << i;
    }
}

}  // namespace
