// http URL ?port|-? ?variable? ?-nocomplain? ?-head? ?-1? ?-t seconds? ?-u user? ?-p password?
#include "syscommands/http.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <limits>
#include <new>
#include <string>
#include <vector>

#include "engine/core/errors.h"
#include "engine/vars/byte_values.h"
#include "engine/vars/cmd_words.h"
#include "engine/vars/variables.h"
#include "incw/crt_numbers.h"
#include "platform/net_socket.h"
#include "syscommands/http_reply.h"
#include "syscommands/http_request.h"

namespace {

// Sends one GET or HEAD request and gives the reply to the script, as the result or in a variable.
// read_words turns the command words into an HttpCall, and HttpRun carries it out: connect, send,
// read, close, then store. Failures go through fail, apart from a failed connection setup and a
// failed store, which return 1 without its message. A constant target variable is refused before
// the run starts.
struct HttpCall {
    HttpTarget target;
    HttpRequestOptions request;
    // Silences the message of fail; the command still returns 1.
    bool nocomplain = false;
    int timeout_seconds = 30;
    // Points into argv and is not owned. Null means the reply becomes the result.
    const char *variable = nullptr;
};

// Every word from the second on is read as an option, also one that an
// option before it took as its value; -u and -p gather their values.
HttpCall read_words(int argc, char **argv) {
    HttpCall call;
    call.target = http_parse_url(word_at(argv, 1));
    if (argc > 2) http_apply_port_word(&call.target, word_at(argv, 2));
    if (argc > 3 && word_at(argv, 3)[0] != '-') call.variable = word_at(argv, 3);
    for (int i = 2; i < argc; i++) {
        const char *w = word_at(argv, i);
        bool has_value = i + 1 < argc;
        if (strcmp(w, "-nocomplain") == 0) call.nocomplain = true;
        else if (strcmp(w, "-head") == 0) call.request.head = true;
        else if (strcmp(w, "-1") == 0) call.request.http10 = true;
        else if (strcmp(w, "-t") == 0 && has_value) {
            int32_t t = crt_atoi(word_at(argv, i + 1));
            // A negative time-out counts as 0, so "-t -3" acts like "-t 0".
            call.timeout_seconds = t < 0 ? 0 : t;
        } else if (strcmp(w, "-u") == 0 && has_value) call.request.user += word_at(argv, i + 1);
        else if (strcmp(w, "-p") == 0 && has_value) call.request.password += word_at(argv, i + 1);
    }
    return call;
}

// Caps the value instead of overflowing: 2147483 seconds still fit as 2147483000 ms, while 2147484
// gives the largest int.
int to_ms(int seconds) {
    const int max = std::numeric_limits<int>::max();
    return seconds > max / 1000 ? max : seconds * 1000;
}

// The wait for the server once connected: a time-out of 0 asks for an
// immediate connect, and the reply still gets the usual wait.
int reply_wait_ms(const HttpCall &call) { return to_ms(call.timeout_seconds > 0 ? call.timeout_seconds : 30); }

// set_var, keeping the bytes after a NUL: the value's length counts them all.
int set_var_bytes(zemloInterp *interp, const char *name, const std::string &bytes) {
    if (set_var(interp, name, bytes.c_str()) != 0) return 1;
    // Without a NUL the text set above is already the whole value.
    if (bytes.find('\0') == std::string::npos) return 0;
    zemloVar *v = zemloGetVar(interp, name, -1);
    return (!v || bytevals::store_bytes(v, bytes.data(), bytes.size())) ? 0 : 1;
}

// Holds the state of one request. The interpreter, the words and the call are borrowed and must
// outlive it.
class HttpRun {
public:
    HttpRun(zemloInterp *interp, char **argv, HttpCall *call) : interp_(interp), argv_(argv), call_(call) {}
    int run();

private:
    // The format is argument 2 and its values start at 3, because the hidden this counts as the
    // first.
    int fail(const char *format, ...) __attribute__((format(printf, 2, 3)));
    int connect();
    int read_reply(HttpReplyReader *reader);

    zemloInterp *interp_;
    char **argv_;
    HttpCall *call_;
    NetConnection conn_;
};

// Empties the result and returns 1 in every case, so that callers can return its value directly.
int HttpRun::fail(const char *format, ...) {
    zemloSetResult(interp_, "", 0);
    if (call_->nocomplain) return 1;
    va_list ap, again;
    va_start(ap, format);
    // The arguments are walked twice, once to measure and once to write, and a va_list cannot be
    // reused after the first pass.
    va_copy(again, ap);
    int n = vsnprintf(nullptr, 0, format, ap);
    va_end(ap);
    std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    // The extra byte is the NUL, which lands on the terminator the string already has.
    if (n > 0) vsnprintf(&text[0], text.size() + 1, format, again);
    va_end(again);
    // Passed through "%s" because the finished text may hold percent signs, for example from the
    // host name.
    zemloReportError(interp_, "%s", text.c_str());
    return 1;
}

// Returns 0 with conn_ ready for use, or 1 with the failure already handled, so run adds no
// message of its own.
int HttpRun::connect() {
    const char *cmd = word_at(argv_, 0);
    int level = frame_level(interp_);
    const char *proc = zemloProcName(interp_);
    int error = 0;
    NetConnectResult r = net_connect(call_->target.host.c_str(), call_->target.port.c_str(),
                                     to_ms(call_->timeout_seconds), &conn_, &error);
    switch (r) {
    case NET_CONNECTED:
        return 0;
    case NET_RESOLVE_FAILED:
        return fail("http: Connect failed with socket error %d at level %i in %s\r\n", error, level, proc);
    case NET_SOCKET_FAILED:
        return fail("%s: Socket failed with error %ld at level %i in %s\r\n", cmd, static_cast<long>(error),
                    level, proc);
    // This case leaves no message from here, even without -nocomplain.
    case NET_SETUP_FAILED:
        zemloSetResult(interp_, "", 0);
        return 1;
    default:
        return fail("%s: Unable to connect to server '%s' at level %i in %s\r\n", cmd,
                    call_->target.host.c_str(), level, proc);
    }
}

// Reads until the reply is complete, the server ends the connection or
// nothing more comes within the time-out (then the reply is what came).
int HttpRun::read_reply(HttpReplyReader *reader) {
    int wait_ms = reply_wait_ms(*call_);
    // The size of one read, not a limit on the reply.
    std::vector<char> block(32768);
    for (;;) {
        // The wait applies to each read anew, so a slow but steady reply can take longer than the
        // time-out in total.
        long n = net_receive(&conn_, block.data(), block.size(), wait_ms);
        if (n <= 0) break;
        if (!reader->feed(block.data(), static_cast<size_t>(n))) break;
    }
    return reader->too_large() ? 1 : 0;
}

int HttpRun::run() {
    const char *cmd = word_at(argv_, 0);
    int level = frame_level(interp_);
    const char *proc = zemloProcName(interp_);
    // Checked before connecting, so a refused scheme causes no network traffic.
    if (call_->target.refused_scheme)
        return fail("%s: %s is not supported at level %i in %s\r\n", cmd, call_->target.refused_scheme, level,
                    proc);
    std::string request = http_request_text(call_->target, call_->request);
    if (connect() != 0) return 1;
    int error = net_send_all(&conn_, request.data(), request.size(), reply_wait_ms(*call_));
    if (error != 0) return fail("%s: Send failed. error %d at level %i in %s\r\n", cmd, error, level, proc);
    // The reader has to know about HEAD, because such a reply has no body even when its headers
    // state a length.
    HttpReplyReader reader(call_->request.http10, call_->request.head);
    bool too_large = false;
    try {
        too_large = read_reply(&reader) != 0;
    } catch (const std::bad_alloc &) {
        // Running out of memory while the reply is gathered is reported like a reply over the
        // limit.
        too_large = true;
    }
    conn_.close();
    if (too_large)
        return fail("%s: Reply from server '%s' is too large at level %i in %s\r\n", cmd,
                    call_->target.host.c_str(), level, proc);
    // Refers to text inside reader, which has to live until the reply is stored.
    const std::string &reply = reader.text();
    // Nothing came before the server closed, the read failed or the wait ran out. A reply that
    // broke off after some bytes is still handed over.
    if (reply.empty()) return fail("%s: Unknown %s at level %i in %s\r\n", cmd, "Error", level, proc);
    if (call_->variable) {
        zemloSetResult(interp_, "", 0);
        return set_var_bytes(interp_, call_->variable, reply);
    }
    // Passed with its length, so bytes after a NUL are not lost.
    zemloSetResult(interp_, reply.data(), static_cast<int>(reply.size()));
    return 0;
}

}  // namespace

int zemloCommandHttp(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    HttpCall call = read_words(argc, argv);
    // A constant target is refused before anything is sent.
    if (call.variable &&
        zemloRefuseConst(interp, word_at(argv, 0), call.variable, zemloGetVar(interp, call.variable, -1)))
        return 1;
    return HttpRun(interp, argv, &call).run();
}
