#!/usr/bin/env python3
"""The http command against real servers on 127.0.0.1: each case is a short
script run by the runner; its standard output and exit status are compared.

usage: loopback.py ZEMLO

In scripts and expectations @F@ is the fixture server's port, @W@ the file
server's and @C@ a port where nothing listens. An expectation is the exact
output, a compiled pattern the output must match whole, or a function of
the ports giving either.
"""
import os
import re
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing is written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import servers  # noqa: E402

E = " \r\n"  # the end of a reported message
PATIENCE = 240  # seconds before a run counts as a hang
AGENT = ("User-Agent: Mozilla/5.0 (Windows; U; Windows NT 5.1; en-US; rv:1.8.1.22) "
         "Gecko/20090605 SeaMonkey/2.0.12\r\n")


def request11(line, host, *extra):
    return line + " HTTP/1.1\r\nHost: " + host + "\r\n" + AGENT + "".join(extra) + "Connection: close\r\n\r\n"


def echoed(request):
    """The fixture's reply to a request, shown by puts."""
    def expect(ports):
        r = fill(request, ports)
        return "HTTP/1.1 200 OK\r\nContent-Length: %d\r\n\r\n%s\r\n" % (len(r), r)
    return expect


CASES = [
    # The request text, as the echo shows it.
    ("GET over HTTP/1.1 with host and port",
     "puts [http http://127.0.0.1:@F@/echo/a?b=c:d]",
     echoed(request11("GET /echo/a?b=c:d", "127.0.0.1:@F@")), 0),
    ("the scheme may be left out, in any case",
     "puts [http 127.0.0.1:@F@/echo]\nputs [http HtTp://127.0.0.1:@F@/echo]",
     lambda p: echoed(request11("GET /echo", "127.0.0.1:@F@"))(p) * 2, 0),
    ("a bare HTTP/1.0 request carries nothing else",
     "puts [http 127.0.0.1:@F@/echo -1 -u alice -p secret]",
     echoed("GET /echo HTTP/1.0\r\n\r\n"), 0),
    ("basic authentication with user and password",
     "puts [http 127.0.0.1:@F@/echo - -u alice -p secret]",
     echoed(request11("GET /echo", "127.0.0.1:@F@", "Authorization: Basic YWxpY2U6c2VjcmV0\r\n")), 0),
    ("a user alone, gathered from repeated options, has no colon",
     "puts [http 127.0.0.1:@F@/echo - -u al -u ice]",
     echoed(request11("GET /echo", "127.0.0.1:@F@", "Authorization: Basic YWxpY2U=\r\n")), 0),
    ("the second argument replaces the port; - keeps it",
     "puts [http 127.0.0.1:@C@/echo @F@]\nputs [http 127.0.0.1:@F@/echo -]",
     lambda p: echoed(request11("GET /echo", "127.0.0.1:@F@"))(p) * 2, 0),
    ("a colon in the path is no port",
     "puts [http 127.0.0.1/echo:@C@ @F@]",
     echoed(request11("GET /echo:@C@", "127.0.0.1:@F@")), 0),
    ("blanks and line ends inside the path cannot add header lines",
     "puts [http \"127.0.0.1:@F@/echo a\\r\\nX-Injected: 1\\r\\n\"]",
     echoed(request11("GET /echo%20a%0D%0AX-Injected:%201", "127.0.0.1:@F@")), 0),
    ("HEAD ends with the headers, whatever the length says",
     "puts [http 127.0.0.1:@F@/echo - -head]",
     lambda p: "HTTP/1.1 200 OK\r\nContent-Length: %d\r\n\r\n\r\n"
               % len(fill(request11("HEAD /echo", "127.0.0.1:@F@"), p)), 0),

    # Replies.
    ("a Content-Length reply ends at its length, on an open socket",
     "set r [http 127.0.0.1:@F@/big]\nputs [string length $r]",
     "%d\r\n" % (len("HTTP/1.1 200 OK\r\nContent-Length: 300000\r\n\r\n") + 300000), 0),
    ("NUL bytes in the data are kept and counted",
     "http 127.0.0.1:@F@/nul - v\nwritefile got.bin v -var\nputs [filesize got.bin]",
     "%d\r\n" % (len("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n") + 5), 0),
    ("Content-Length 0 gives the headers only",
     "puts <[http 127.0.0.1:@F@/length0]>", "<HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n>\r\n", 0),
    ("a chunked reply cut anywhere gives the headers and every chunk's data",
     "puts <[http 127.0.0.1:@F@/chunked]>",
     "<HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nHello, world!>\r\n", 0),
    ("two chunks in one piece are both kept",
     "puts <[http 127.0.0.1:@F@/twochunks]>",
     "<HTTP/1.1 200 OK\r\ntransfer-encoding: Chunked\r\n\r\nonetwo>\r\n", 0),
    ("framing that breaks is kept as it came",
     "puts <[http 127.0.0.1:@F@/badchunk]>",
     "<HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nokzz\r\nkept as it came>\r\n", 0),
    ("without a header the whole text is the reply",
     "puts <[http 127.0.0.1:@F@/noheader]>", "<just text, no header>\r\n", 0),
    # The body comes at once; the time-out, long enough for a busy machine's
    # server to send it, then ends the wait for more.
    ("a server that keeps the socket open gives what came within the time-out",
     "puts <[http 127.0.0.1:@F@/open - -t 5]>",
     "<HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\npartial>\r\n", 0),
    ("the reply into a variable",
     "puts <[http 127.0.0.1:@F@/length0 - v]>\nputs <$v>",
     "<>\r\n<HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n>\r\n", 0),
    ("the file server: GET and HEAD",
     "puts [http 127.0.0.1:@W@/hello.txt]\nputs [http 127.0.0.1:@W@/hello.txt - -head]",
     re.compile(r"HTTP/1\.0 200 OK\r\n(?:[^\r\n]+\r\n)*Content-Length: 6\r\n(?:[^\r\n]+\r\n)*\r\nhello\n\r\n"
                r"HTTP/1\.0 200 OK\r\n(?:[^\r\n]+\r\n)*Content-Length: 6\r\n(?:[^\r\n]+\r\n)*\r\n\r\n"), 0),
    ("the file server over HTTP/1.0",
     "puts [http 127.0.0.1:@W@/hello.txt -1]",
     re.compile(r"HTTP/1\.0 200 OK\r\n(?:[^\r\n]+\r\n)*\r\nhello\n\r\n"), 0),

    # Failures.
    ("a server that closes without data",
     "puts [catch {http 127.0.0.1:@F@/empty}]",
     "http: Unknown Error at level 0 in root" + E + "1\r\n", 0),
    ("a server that never answers, bounded by the time-out",
     "proc p {} {http 127.0.0.1:@F@/silent - -t 1}\nputs [catch {p}]",
     "http: Unknown Error at level 1 in p" + E + "1\r\n", 0),
    ("nothing listens",
     "puts [catch {http 127.0.0.1:@C@/ - -t 5}]",
     "http: Unable to connect to server '127.0.0.1' at level 0 in root" + E + "1\r\n", 0),
    ("a host that cannot be resolved",
     "puts [catch {http http://no-such-host.invalid/x}]",
     re.compile(r"http: Connect failed with socket error \d+ at level 0 in root \r\n1\r\n"), 0),
    ("schemes not spoken",
     "puts [catch {http https://127.0.0.1:@F@/}]\nputs [catch {http FTP://127.0.0.1/}]",
     "http: https is not supported at level 0 in root" + E + "1\r\n"
     "http: ftp is not supported at level 0 in root" + E + "1\r\n", 0),
    ("-nocomplain mutes the messages but not the code",
     "puts [catch {http https://x -nocomplain}]\nputs [catch {http 127.0.0.1:@F@/empty - -nocomplain}]",
     "1\r\n1\r\n", 0),
    ("credentials stay out of the call trace",
     "set user alice\nset pw s3cret\noption stacktrace on\n"
     "catch {http 127.0.0.1:@C@/ - -u $user -p $pw -t 5}\nputs done",
     re.compile(r"(?s)(?!.*(?:s3cret|alice)).*\{-u\} \{\*\*\*\} \{-p\} \{\*\*\*\}.*done\r\n"), 0),
    ("http needs a URL",
     "puts [catch {http}]",
     "Wrong number of args (1) for 'http' in root\r\n\r\nArg\tValue\r\n0:\thttp\r\n\r\n"
     "Arguments may need enclosing [] {} or \"\". Try: help http\r\n6\r\n", 0),
]


def fill(text, ports):
    for key, value in ports.items():
        text = text.replace(key, str(value))
    return text


def matches(expected, got, ports):
    if callable(expected):
        expected = expected(ports)
    if isinstance(expected, re.Pattern):
        return re.fullmatch(fill(expected.pattern, ports), got, expected.flags) is not None
    return got == fill(expected, ports)


def main():
    zemlo = os.path.abspath(sys.argv[1])
    failed = 0
    with tempfile.TemporaryDirectory() as work:
        site = os.path.join(work, "site")
        os.mkdir(site)
        with open(os.path.join(site, "hello.txt"), "w") as f:
            f.write("hello\n")
        fixture = servers.start_fixture()
        files = servers.start_files(site)
        closed, closed_port = servers.closed_port()
        ports = {"@F@": fixture.server_address[1], "@W@": files.server_address[1], "@C@": closed_port}
        # A resolver that cannot reach its name server gives up soon.
        env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, ".config"),
                   RES_OPTIONS="timeout:2 attempts:1")
        try:
            for name, script, expected, status in CASES:
                path = os.path.join(work, "case.zem")
                with open(path, "wb") as f:
                    f.write(fill(script, ports).encode("latin-1"))
                run = subprocess.run([zemlo, path], stdin=subprocess.DEVNULL, capture_output=True,
                                     timeout=PATIENCE, cwd=work, env=env)
                got = run.stdout.decode("latin-1")
                if not matches(expected, got, ports) or run.returncode != status:
                    failed += 1
                    shown = expected(ports) if callable(expected) else expected
                    print(f"FAIL {name}")
                    print(f"  script:   {fill(script, ports)!r}")
                    print(f"  expected: {shown!r} (status {status})")
                    print(f"  actual:   {got!r} (status {run.returncode})")
                    if run.stderr:
                        print(f"  stderr:   {run.stderr.decode('latin-1')[:400]!r}")
        finally:
            fixture.shutdown()
            files.shutdown()
            closed.close()
    print(f"{len(CASES) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
