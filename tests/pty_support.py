"""A program on a pseudo-terminal, for the tests that drive one as a person
at a terminal would: starts it as the leader of its own session, collects
what it writes, and waits for text with a limit far beyond a loaded
machine's delays. Every wait ends as soon as what it waits for arrives, so a
passing test never spends that limit.

Importing: sys.path.insert(0, <the tests folder>) before `import pty_support`."""
import fcntl
import os
import select
import struct
import subprocess
import termios
import time

# How long a wait may last before it counts as a hang: only a wait for
# something that never comes lasts this long, even in a sanitizer build on a
# busy two-processor machine.
PATIENCE = 120.0


class PtyProgram:
    """argv on a terminal of rows x cols. controlling: the terminal becomes
    the program's controlling one (its interrupt key reaches the program);
    keep_slave: the test holds the terminal's other end open, so the program
    may end while the screen is still read; stdin: another descriptor for the
    program's input. name says who did not end in a failure."""

    name = "the program"

    def __init__(self, argv, env, cwd=None, rows=24, cols=80, controlling=False, keep_slave=False,
                 stdin=None, patience=PATIENCE):
        self.patience = patience
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
        self.prepare(slave)
        preexec = (lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0)) if controlling else None
        self.proc = subprocess.Popen(argv, stdin=slave if stdin is None else stdin, stdout=slave, stderr=slave,
                                     cwd=cwd, env=env, start_new_session=True, preexec_fn=preexec)
        self.slave = slave if keep_slave else None
        if not keep_slave:
            os.close(slave)
        self.out = b""

    def prepare(self, slave):
        """Sets the terminal up before the program starts."""

    def seen(self, chunk):
        """Called with each piece of output as it arrives."""

    def _read(self):
        try:
            chunk = os.read(self.master, 65536)
        except OSError:
            return False
        if not chunk:
            return False
        self.out += chunk
        self.seen(chunk)
        return True

    def pump(self, seconds):
        """Reads what comes within seconds; False once the terminal has closed."""
        end = time.monotonic() + seconds
        while True:
            left = end - time.monotonic()
            if left <= 0:
                return True
            if select.select([self.master], [], [], left)[0] and not self._read():
                return False

    def drain(self):
        """Reads what is there now, without waiting."""
        while select.select([self.master], [], [], 0)[0]:
            if not self._read():
                return False
        return True

    def wait_until(self, ready, timeout=None):
        """Reads until ready() holds, the program has ended (and what it left
        is read) or the time runs out; gives ready()'s last answer."""
        end = time.monotonic() + (self.patience if timeout is None else timeout)
        while not ready() and time.monotonic() < end:
            if self.proc.poll() is not None:
                self.drain()
                break
            if not self.pump(0.05):
                break
        return ready()

    def wait_for(self, needle, count=1, timeout=None):
        """Waits until the output holds needle count times."""
        return self.wait_until(lambda: self.out.count(needle) >= count, timeout)

    def expect(self, needle, timeout=None):
        if not self.wait_for(needle, 1, timeout):
            raise AssertionError("%r not seen in %r" % (needle, self.out[-800:]))

    def send(self, data):
        """Types data; the caller waits for the answer with expect."""
        os.write(self.master, data)

    def local_modes(self):
        return termios.tcgetattr(self.master if self.slave is None else self.slave)[3]

    def line_mode(self):
        """The terminal echoes and edits lines, as it was before the program."""
        mode = self.local_modes()
        return bool(mode & termios.ECHO) and bool(mode & termios.ICANON)

    def reading_keys(self):
        """True while the terminal gives single keys without echo, as it does
        while the program waits for a key; typed earlier, a key would be
        echoed and edited by the terminal as part of a line."""
        return not self.local_modes() & (termios.ICANON | termios.ECHO)

    def wait_reading_keys(self, timeout=None):
        end = time.monotonic() + (self.patience if timeout is None else timeout)
        while not self.reading_keys() and time.monotonic() < end:
            self.pump(0.01)
        return self.reading_keys()

    def finish(self, timeout=None):
        """Waits for the program to end and reads what it left; kills it
        (and fails) when it does not end in time. Gives its exit code."""
        end = time.monotonic() + (self.patience if timeout is None else timeout)
        while self.proc.poll() is None and time.monotonic() < end:
            if not self.pump(0.05):
                break
        if self.proc.poll() is None:
            try:
                self.proc.wait(max(0.0, end - time.monotonic()))
            except subprocess.TimeoutExpired:
                pass
        self.drain()
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
            raise AssertionError("%s did not end: %r" % (self.name, self.out[-800:]))
        return self.proc.returncode

    def close(self):
        os.close(self.master)
        if self.slave is not None:
            os.close(self.slave)
