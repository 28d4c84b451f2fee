"""Loopback servers for the HTTP client tests, each on a free port of
127.0.0.1: the standard library's file server, and a fixture server whose
replies are shaped to show how the client reads them.

Fixture paths (the first path segment chooses):
  /echo...      the request as the body, with a Content-Length; after an
                HTTP/1.1 request the socket then stays open and a stray
                "JUNK" follows, which a client that stops at the length never
                sees. A HEAD gets the headers alone (the same stray bytes
                follow).
  /chunked      the header split inside its blank line, then chunks cut
                across writes, with pauses; the last chunk, then the socket
                stays open.
  /twochunks    the header and two chunks in one write, the last chunk later.
  /badchunk     a chunk-size line that is no number: the rest comes as it is.
  /nul          chunks holding NUL bytes.
  /length0      Content-Length: 0, the socket stays open.
  /big          a Content-Length body of 300000 bytes in several writes.
  /empty        closes without sending anything.
  /silent       sends nothing and keeps the socket open.
  /open         headers and a body without a length; the socket stays open.
  /noheader     text without any header, then closes.
"""
import functools
import http.server
import socket
import socketserver
import threading
import time

PAUSE = 0.05
HOLD = 20  # the longest a socket is held open for a client that stays


def read_request(conn):
    conn.settimeout(HOLD)
    data = b""
    while b"\r\n\r\n" not in data:
        piece = conn.recv(4096)
        if not piece:
            break
        data += piece
    return data


def hold_open(conn, stray=None):
    """Keeps the connection until the client ends it (bounded by HOLD)."""
    conn.settimeout(HOLD)
    try:
        if stray is not None:
            time.sleep(0.3)
            conn.sendall(stray)
        while conn.recv(4096):
            pass
    except OSError:
        pass


def send_pieces(conn, pieces):
    for piece in pieces:
        conn.sendall(piece)
        time.sleep(PAUSE)


BIG_BODY = bytes((i * 7 + i // 251) % 95 + 32 for i in range(300000))


class FixtureHandler(socketserver.BaseRequestHandler):
    def handle(self):
        conn = self.request
        try:
            request = read_request(conn)
        except OSError:
            return
        line = request.split(b"\r\n", 1)[0].split(b" ")
        method = line[0] if line else b""
        path = line[1] if len(line) > 1 else b"/"
        name = path.split(b"/")[1].split(b"?")[0] if path.count(b"/") else b""
        try:
            self.reply(conn, method, name, request)
        except OSError:
            pass

    def reply(self, conn, method, name, request):
        if name.startswith(b"echo"):
            head = b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\n\r\n" % len(request)
            conn.sendall(head if method == b"HEAD" else head + request)
            # An HTTP/1.0 exchange ends with the server's close.
            if b" HTTP/1.0\r\n" not in request.split(b"\r\n", 1)[0] + b"\r\n":
                hold_open(conn, b"JUNK")
        elif name == b"chunked":
            send_pieces(conn, [b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r",
                               b"\n5\r\nHello\r\n", b"1;ext=1\r\n,\r\n7", b"\r\n wor", b"ld!\r\n",
                               b"0\r\n\r\n"])
            hold_open(conn)
        elif name == b"twochunks":
            send_pieces(conn, [b"HTTP/1.1 200 OK\r\ntransfer-encoding: Chunked\r\n\r\n3\r\none\r\n3\r\ntwo\r\n",
                               b"0\r\n\r\n"])
            hold_open(conn)
        elif name == b"badchunk":
            send_pieces(conn, [b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n",
                               b"zz\r\nkept as it came"])
        elif name == b"nul":
            send_pieces(conn, [b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\na\0b\r\n",
                               b"2\r\n\0c\r\n0\r\n\r\n"])
        elif name == b"length0":
            conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n")
            hold_open(conn)
        elif name == b"big":
            head = b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\n\r\n" % len(BIG_BODY)
            send_pieces(conn, [head + BIG_BODY[:1000], BIG_BODY[1000:100000], BIG_BODY[100000:]])
            hold_open(conn)
        elif name == b"empty":
            pass
        elif name == b"silent":
            hold_open(conn)
        elif name == b"open":
            conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\npartial")
            hold_open(conn)
        elif name == b"noheader":
            conn.sendall(b"just text, no header")
        else:
            conn.sendall(b"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n")


class ThreadedServer(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def start_fixture():
    server = ThreadedServer(("127.0.0.1", 0), FixtureHandler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class QuietFiles(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def start_files(folder):
    handler = functools.partial(QuietFiles, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def closed_port():
    """A port bound on loopback where nothing listens: connecting is refused.
    The socket is returned so that no one else can take the port meanwhile."""
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.bind(("127.0.0.1", 0))
    return s, s.getsockname()[1]
