// TCP client connections: name resolution, a connect bounded by a time-out,
// and sends and reads that never wait longer than they are told. Error codes
// are the Windows sockets numbers scripts know (11001 for an unknown host,
// 10061 for a refused connection, ...); a condition without such a number
// keeps the system's own code.
#pragma once

#include <stddef.h>

class NetConnection {
public:
    NetConnection() = default;
    ~NetConnection();
    NetConnection(const NetConnection &) = delete;
    NetConnection &operator=(const NetConnection &) = delete;
    bool is_open() const { return fd_ >= 0; }
    void close();

private:
    friend struct NetAccess;
    int fd_ = -1;
};

enum NetConnectResult {
    NET_CONNECTED,
    NET_RESOLVE_FAILED,  // *error: the resolver's code
    NET_SOCKET_FAILED,   // no socket could be made; *error: the socket error
    NET_SETUP_FAILED,    // the socket could not be made non-blocking
    NET_NO_CONNECTION,   // no address accepted within the time-out
};

// Resolves host (a name or dotted address, no blanks or control characters)
// and port (decimal, 1 to 65535) for TCP over any family, then tries the
// addresses in order, each for up to timeout_ms milliseconds (0: only a
// connection that completes at once).
NetConnectResult net_connect(const char *host, const char *port, int timeout_ms, NetConnection *conn,
                             int *error);

// Sends all n bytes, waiting at most timeout_ms for room each time. 0 when
// all went out, else the socket error code.
int net_send_all(NetConnection *conn, const char *data, size_t n, int timeout_ms);

enum { NET_RECV_CLOSED = 0, NET_RECV_FAILED = -1, NET_RECV_TIMED_OUT = -2 };
// Reads up to n bytes, waiting at most timeout_ms for the first of them: the
// count, NET_RECV_CLOSED when the peer ended the connection, NET_RECV_FAILED
// on an error, NET_RECV_TIMED_OUT when nothing came in time.
long net_receive(NetConnection *conn, char *buf, size_t n, int timeout_ms);
