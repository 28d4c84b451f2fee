/*
 * Opens TCP connections and moves bytes over them with time limits, using non-blocking sockets and
 * poll. net_connect checks the host and port, resolves them, tries the addresses in turn and
 * stores the connected descriptor in the NetConnection, which net_send_all and net_receive then
 * use and which closes it when destroyed. System and resolver errors are turned into Windows
 * sockets numbers where a number is reported.
 */
#include "platform/net_socket.h"

#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>

// Hands the free functions a reference to fd_, so that net_connect can store a descriptor through
// it as well as read it.
struct NetAccess {
    static int &fd(NetConnection *c) { return c->fd_; }
};

namespace {

// The Windows sockets numbers of the system errors a client meets.
int wsa_code_of_errno(int e) {
    static const struct {
        int err, wsa;
    } kTable[] = {
        {EINTR, 10004},        {EBADF, 10009},        {EACCES, 10013},        {EFAULT, 10014},
        {EINVAL, 10022},       {EMFILE, 10024},       {ENFILE, 10024},        {EWOULDBLOCK, 10035},
        {EINPROGRESS, 10036},  {EALREADY, 10037},     {ENOTSOCK, 10038},      {EMSGSIZE, 10040},
        {EPROTOTYPE, 10041},   {EPROTONOSUPPORT, 10043}, {ESOCKTNOSUPPORT, 10044}, {EAFNOSUPPORT, 10047},
        {EADDRINUSE, 10048},   {EADDRNOTAVAIL, 10049}, {ENETDOWN, 10050},     {ENETUNREACH, 10051},
        {ENETRESET, 10052},    {ECONNABORTED, 10053}, {ECONNRESET, 10054},    {EPIPE, 10054},
        {ENOBUFS, 10055},      {EISCONN, 10056},      {ENOTCONN, 10057},      {ESHUTDOWN, 10058},
        {ETIMEDOUT, 10060},    {ECONNREFUSED, 10061}, {EHOSTDOWN, 10064},     {EHOSTUNREACH, 10065},
        {ENOMEM, 8},
    };
    for (const auto &row : kTable)
        if (row.err == e) return row.wsa;
    // An errno without a row goes out unchanged.
    return e;
}

int wsa_code_of_gai(int rc) {
    switch (rc) {
    case EAI_NONAME: return 11001;
    case EAI_AGAIN: return 11002;
    case EAI_FAIL: return 11003;
#ifdef EAI_NODATA
    // Not every C library defines this name or the next guarded one, hence the #ifdef.
    case EAI_NODATA: return 11004;
#endif
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY: return 11004;
#endif
    case EAI_FAMILY: return 10047;
    case EAI_SOCKTYPE: return 10044;
    case EAI_SERVICE: return 10109;
    case EAI_MEMORY: return 8;
    case EAI_BADFLAGS: return 10022;
    // The real reason is in errno here, so nothing may change errno between getaddrinfo and this
    // call.
    case EAI_SYSTEM: return wsa_code_of_errno(errno);
    default: return rc;
    }
}

// These equal what the mappings above give for EAI_NONAME, EAI_SERVICE and ETIMEDOUT, so a failure
// found here reads like one the system reported.
const int kHostNotFound = 11001;
const int kServiceNotFound = 10109;
const int kTimedOut = 10060;

// A host the resolver may see: a blank or control character would let a
// resolver read only part of it while the rest reaches the request.
bool plain_host(const char *host) {
    if (!host || !*host) return false;
    // The bytes are compared as unsigned, otherwise those from 0x80 up could be negative and count
    // as control characters.
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(host); *p; p++)
        if (*p <= ' ' || *p == 0x7F) return false;
    return true;
}

bool valid_port(const char *port) {
    if (!port || !*port) return false;
    long v = 0;
    for (const char *p = port; *p; p++) {
        if (*p < '0' || *p > '9') return false;
        v = v * 10 + (*p - '0');
        // Checking after every digit keeps v small: it is at most 65535 before a step, so at most
        // 655359 after it, however long the text is. "0080" passes as 80, while "0" fails the last
        // test.
        if (v > 65535) return false;
    }
    return v > 0;
}

using Clock = std::chrono::steady_clock;

// Waits for events on fd until the deadline: the poll result (0 on time-out).
int wait_for(int fd, short events, Clock::time_point deadline, short *revents) {
    for (;;) {
        // The time left is worked out anew on each pass, so a signal that interrupts poll does not
        // restart the full wait.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // poll takes a negative time-out as waiting for ever; zero makes it look once and return.
        if (left < 0) left = 0;
        if (left > 0x7FFFFFFF) left = 0x7FFFFFFF;
        pollfd p = {fd, events, 0};
        int rc = poll(&p, 1, static_cast<int>(left));
        if (rc < 0 && errno == EINTR) continue;
        *revents = p.revents;
        return rc;
    }
}

Clock::time_point deadline_after(int timeout_ms) {
    return Clock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
}

// Connects one address: true with the socket in *fd once it is connected.
bool connect_one(const addrinfo *a, int timeout_ms, int *fd_out, NetConnectResult *failure, int *error) {
    int fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
        *failure = NET_SOCKET_FAILED;
        *error = wsa_code_of_errno(errno);
        return false;
    }
    // Non-blocking mode lets connect return at once so that the wait can be limited. The socket
    // stays in this mode, and net_send_all and net_receive rely on it to get EAGAIN instead of
    // blocking.
    int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) {
        ::close(fd);
        *failure = NET_SETUP_FAILED;
        return false;
    }
    int rc = connect(fd, a->ai_addr, a->ai_addrlen);
    // After EINTR the connection attempt goes on in the background, so it is waited for just like
    // EINPROGRESS.
    if (rc != 0 && (errno == EINPROGRESS || errno == EINTR)) {
        short revents = 0;
        if (wait_for(fd, POLLOUT, deadline_after(timeout_ms), &revents) > 0) {
            int so_error = 0;
            socklen_t len = sizeof so_error;
            // A failed attempt also makes the socket ready, so readiness alone proves nothing;
            // SO_ERROR tells whether the connection was made.
            if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &so_error, &len) == 0 && so_error == 0) rc = 0;
        }
    }
    if (rc != 0) {
        ::close(fd);
        return false;
    }
    *fd_out = fd;
    return true;
}

}  // namespace

NetConnection::~NetConnection() { close(); }

void NetConnection::close() {
    if (fd_ >= 0) ::close(fd_);
    // The -1 marks the object as unconnected and makes a second close do nothing.
    fd_ = -1;
}

NetConnectResult net_connect(const char *host, const char *port, int timeout_ms, NetConnection *conn,
                             int *error) {
    *error = 0;
    // An earlier connection is dropped first, even when the new host or port is then refused.
    conn->close();
    if (!plain_host(host)) {
        *error = kHostNotFound;
        return NET_RESOLVE_FAILED;
    }
    // A service name or a number past 65535 would reach some other port.
    if (!valid_port(port)) {
        *error = kServiceNotFound;
        return NET_RESOLVE_FAILED;
    }
    addrinfo hints;
    memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    // The port is already known to be a number, so no service lookup is wanted.
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo *list = nullptr;
    int rc = getaddrinfo(host, port, &hints, &list);
    if (rc != 0) {
        *error = wsa_code_of_gai(rc);
        return NET_RESOLVE_FAILED;
    }
    NetConnectResult result = NET_NO_CONNECTION;
    // Each address gets the full timeout_ms: three silent addresses at 5000 ms can take 15
    // seconds, and the name lookup before them is not limited by it.
    for (const addrinfo *a = list; a; a = a->ai_next) {
        int fd = -1;
        NetConnectResult failure = NET_NO_CONNECTION;
        if (connect_one(a, timeout_ms, &fd, &failure, error)) {
            NetAccess::fd(conn) = fd;
            result = NET_CONNECTED;
            break;
        }
        if (failure != NET_NO_CONNECTION) {
            result = failure;
            break;
        }
    }
    freeaddrinfo(list);
    return result;
}

// Gives 0 once all bytes are handed to the system, otherwise an error number; part of the data may
// have been sent by then.
int net_send_all(NetConnection *conn, const char *data, size_t n, int timeout_ms) {
    int fd = NetAccess::fd(conn);
    if (fd < 0) return wsa_code_of_errno(ENOTCONN);
    while (n > 0) {
        // MSG_NOSIGNAL: a peer that has gone gives an error, not the end of the process.
        ssize_t sent = send(fd, data, n, MSG_NOSIGNAL);
        // The system may take only a part: if 60 of 100 bytes go, data moves on by 60 and 40
        // remain.
        if (sent > 0) {
            data += sent;
            n -= static_cast<size_t>(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            short revents = 0;
            // The limit starts afresh at each wait, so it bounds one stall and not the whole
            // transfer.
            if (wait_for(fd, POLLOUT, deadline_after(timeout_ms), &revents) <= 0) return kTimedOut;
            continue;
        }
        // A send that returns 0 sets no errno, so EPIPE stands in and gives 10054.
        return wsa_code_of_errno(sent < 0 ? errno : EPIPE);
    }
    return 0;
}

long net_receive(NetConnection *conn, char *buf, size_t n, int timeout_ms) {
    int fd = NetAccess::fd(conn);
    // An empty buffer is refused because recv would return 0 for it, which otherwise means that
    // the peer has finished sending.
    if (fd < 0 || n == 0) return NET_RECV_FAILED;
    // One deadline covers all passes, so wake-ups without data do not lengthen the wait.
    Clock::time_point deadline = deadline_after(timeout_ms);
    for (;;) {
        // Reading comes before waiting, so data already there is returned even with a time-out of
        // 0. The result may be fewer than n bytes.
        ssize_t got = recv(fd, buf, n, 0);
        if (got >= 0) return static_cast<long>(got);
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return NET_RECV_FAILED;
        short revents = 0;
        int rc = wait_for(fd, POLLIN, deadline, &revents);
        if (rc == 0) return NET_RECV_TIMED_OUT;
        if (rc < 0) return NET_RECV_FAILED;
    }
}
