#!/usr/bin/env python3
"""Asks the dialogs on a terminal, as they are asked without a display:
answers each the way a user types, and checks what the script got and that a
typed password never shows.
usage: console_dialogs.py ZEMLO SCRIPT"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import pty_support  # noqa: E402

PATIENCE = pty_support.PATIENCE


class Terminal(pty_support.PtyProgram):
    def __init__(self, argv, cwd):
        env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "ZEMLO_WIN_HEADLESS"):
            env.pop(name, None)
        env["SDL_AUDIODRIVER"] = "dummy"
        super().__init__(argv, env, cwd=cwd)

    def seen(self, chunk):
        # The console asks where its cursor is; a terminal answers.
        if b"\x1b[6n" in chunk:
            os.write(self.master, b"\x1b[1;1R")

    def answer(self, prompt, keys):
        self.expect(prompt)
        if not self.wait_reading_keys():
            raise AssertionError("no wait for a key at %r" % prompt)
        self.send(keys)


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
    end = time.time() + PATIENCE
    while not failures and t.proc.poll() is None and time.time() < end:
        t.pump(0.05)
    t.drain()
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
