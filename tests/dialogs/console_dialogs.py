#!/usr/bin/env python3
"""Asks the dialogs on a terminal, as they are asked without a display:
answers each the way a user types, and checks what the script got and that a
typed password never shows.
usage: console_dialogs.py ZEMLO SCRIPT"""
import fcntl
import os
import select
import struct
import subprocess
import sys
import termios
import time


class Terminal:
    def __init__(self, argv, cwd):
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
        env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "ZEMLO_WIN_HEADLESS"):
            env.pop(name, None)
        env["SDL_AUDIODRIVER"] = "dummy"
        self.proc = subprocess.Popen(argv, stdin=slave, stdout=slave, stderr=slave, env=env, cwd=cwd,
                                     start_new_session=True)
        os.close(slave)
        self.out = b""

    def pump(self, seconds):
        end = time.time() + seconds
        while time.time() < end:
            r, _, _ = select.select([self.master], [], [], max(0, end - time.time()))
            if not r:
                return
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                return
            if not chunk:
                return
            self.out += chunk
            # The console asks where its cursor is; a terminal answers.
            if b"\x1b[6n" in chunk:
                os.write(self.master, b"\x1b[1;1R")

    def expect(self, needle, timeout=10.0):
        end = time.time() + timeout
        while needle not in self.out and time.time() < end:
            self.pump(0.05)
        if needle not in self.out:
            raise AssertionError("%r not seen in %r" % (needle, self.out[-800:]))

    def answer(self, prompt, keys):
        self.expect(prompt)
        time.sleep(0.1)
        os.write(self.master, keys)
        self.pump(0.2)


def main():
    zemlo, script = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    t = Terminal([zemlo, script], os.path.dirname(script))
    failures = []
    steps = [
        (b"Yes (y), No (n)", b"n", b"R1<7>"),
        (b"Name: ", b"\x7f\x7f\x7fabc\r", b"R2<abc>"),
        (b"Pin: ", b"4711\r", b"R3<4711>"),
        (b"File name: ", b"notes.txt\r", b"R4</tmp/notes.txt>"),
        (b"OK (o)", b"\x1b", b"R5<1>"),
        (b"Name: ", b"\x1b", b"R6<>"),
        (b"Folder: ", b"\r", b"R7</usr>"),
    ]
    for prompt, keys, result in steps:
        try:
            t.answer(prompt, keys)
            t.expect(result)
        except AssertionError as e:
            failures.append(str(e))
            break
    t.pump(0.5)
    if t.proc.poll() is None:
        t.proc.kill()
    t.proc.wait()
    shown = t.out.split(b"R3<")[0]
    if b"4711" in shown:
        failures.append("the typed password showed on the terminal")
    if b"****" not in shown:
        failures.append("the password field showed no '*'")
    for f in failures:
        print("FAILED:", f)
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
