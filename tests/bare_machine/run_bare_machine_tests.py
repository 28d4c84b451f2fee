#!/usr/bin/env python3
"""zemlo and vennacot as they meet a bare machine: an X server with no desktop
and no other client (it resets whenever its last client leaves), no sound card
and no desktop session (no XDG_RUNTIME_DIR). The screen must answer every
time, and the system libraries must say nothing on standard error.
usage: run_bare_machine_tests.py ZEMLO VENNACOT [unittest options]"""
import os
import re
import shutil
import subprocess
import sys
import unittest
import wave

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "sim"))
from run_sim_tests import GRACE, TempDirCase, start_xvfb  # noqa: E402

ZEMLO = VENNACOT = None

CONNECTED = re.compile(r"client (\d+) connected from .*\bpid=(\d+)")
DISCONNECTED = re.compile(r"client (\d+) disconnected")


def bare_env(tmp, **extra):
    """A machine with no sound card and no desktop session. The sound servers
    and ALSA are pointed at nothing, so that the run cannot find a device on a
    machine that happens to have one."""
    drop = ("DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_", "ZEMLO_WIN_", "AUDIODEV", "PULSE_",
            "PIPEWIRE_", "ALSA_")
    env = {k: v for k, v in os.environ.items() if not k.startswith(drop)}
    no_config = os.path.join(tmp, "no-sound-cards.conf")
    open(no_config, "w").close()
    env.update(HOME=tmp, XDG_CONFIG_HOME=os.path.join(tmp, ".config"), LANG="C.UTF-8", LC_ALL="C.UTF-8",
               ALSA_CONFIG_PATH=no_config, PULSE_SERVER="unix:" + os.path.join(tmp, "no-pulse"),
               PIPEWIRE_REMOTE=os.path.join(tmp, "no-pipewire"))
    env.update(extra)
    return env


def write_sounds(folder, names):
    """Short, valid WAV files: the program tries to play each."""
    for name in names:
        with wave.open(os.path.join(folder, name), "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(8000)
            w.writeframes(b"\x00\x10" * 800)


def display_not_there():
    """A display that no server listens on: a number far above those that
    servers choose for themselves, with no socket of that number."""
    with open("/proc/net/unix") as f:
        sockets = f.read()
    for n in range(4711, 4811):
        socket = "/tmp/.X11-unix/X%d" % n
        if socket not in sockets and not os.path.exists(socket) and not os.path.exists("/tmp/.X%d-lock" % n):
            return ":%d" % n
    raise AssertionError("every display number looked at is in use")


def reconnections(log, pid):
    """How often every X connection of the program had closed and it then
    connected again: each time the server reset under it."""
    live, emptied, count = set(), False, 0
    for line in log.splitlines():
        m = CONNECTED.search(line)
        if m and m.group(2) == str(pid):
            if emptied:
                count += 1
                emptied = False
            live.add(m.group(1))
            continue
        m = DISCONNECTED.search(line)
        if m and m.group(1) in live:
            live.discard(m.group(1))
            emptied = not live
    return count


class BareServer:
    """An X server of its own without -noreset, logging each connection."""

    def __init__(self, tmp):
        self.log_path = os.path.join(tmp, "xvfb.log")
        with open(self.log_path, "wb") as log:
            self.proc, self.display = start_xvfb(["-audit", "4"], stderr=log)

    def end(self):
        """Ends the server and gives its log, whole."""
        if self.proc.poll() is None:
            self.proc.terminate()
        self.proc.wait(timeout=GRACE)
        with open(self.log_path, encoding="latin-1") as f:
            return f.read()


class Case(TempDirCase):
    def run_program(self, args, env):
        proc = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                cwd=self.tmp, env=env)
        try:
            out, err = proc.communicate(timeout=GRACE)
        except subprocess.TimeoutExpired:
            proc.kill()
            out, err = proc.communicate()
            raise AssertionError("%s did not end; it printed:\n%s" % (args[0], out.decode("latin-1")))
        return proc.pid, proc.returncode, out.decode("latin-1"), err.decode("latin-1")


# What the simulation rings and plays: the bells, the levers, the annunciator.
SIM_SOUNDS = ["ding.wav", "ting.wav", "lever-normal.wav", "lever-reverse.wav", "annunciator.wav"]
SIM_SCRIPT = ["ring 2 haddonby", "lever_reverse 12", "snooze 1000", "lever_normal 12", "t1_occupied"]


class OnBareServer(Case):
    def setUp(self):
        super().setUp()
        if not shutil.which("Xvfb"):
            self.skipTest("needs Xvfb")

    def on_server(self, args, **env):
        """Runs the program alone on a fresh server; its output, its standard
        error and how often the server reset under it."""
        server = BareServer(self.tmp)
        try:
            pid, status, out, err = self.run_program(args, bare_env(self.tmp, DISPLAY=server.display, **env))
        finally:
            log = server.end()
        return status, out, err, reconnections(log, pid)

    def test_screen_queries_and_windows_one_after_another(self):
        cases = [
            ("screen queries", ['puts "[screen width] [screen height]"'] * 20, "1280 720\r\n" * 20),
            ("windows", ["lib zemlo_win"] + ["puts [win create -fullscreen]", "win close"] * 3, "1\r\n" * 3),
        ]
        for name, lines, expected in cases:
            with self.subTest(name):
                script = self.write("steps.zem", lines)
                status, out, err, resets = self.on_server([ZEMLO, script])
                self.assertEqual(status, 0, out + err)
                self.assertEqual(out, expected)
                self.assertEqual(resets, 0, "the program left the server without clients between steps")
                self.assertEqual(err, "")

    def test_simulation_starts_on_the_real_screen(self):
        write_sounds(self.tmp, SIM_SOUNDS)
        script = self.write("user.zem", SIM_SCRIPT)
        status, out, err, resets = self.on_server([VENNACOT, "/script", script], ZEMLO_WIN_FAST="50")
        self.assertEqual(status, 0, out + err)
        self.assertNotIn("Minium required screen resolution", out)
        self.assertTrue(out.endswith("* Exited *\r\n"), out)
        self.assertEqual(resets, 0, "the program left the server without clients")
        self.assertEqual(err, "")


class WithoutDisplay(Case):
    def test_sounds_without_a_sound_card_are_silent(self):
        write_sounds(self.tmp, ["ding.wav"])
        # The plug-in's bell first: it starts the sound library on its own.
        script = self.write("sounds.zem", [
            "lib zemlo_win", "puts [pealtone 2 ding.wav]", "puts [play_wav ding.wav]",
            "puts [play_wav ding.wav -loop]", "puts [stop_wav]", "beep 440 50"])
        _, status, out, err = self.run_program([ZEMLO, script], bare_env(self.tmp))
        self.assertEqual(status, 0, out + err)
        self.assertEqual(out, "0\r\n0\r\n0\r\n1\r\n")
        self.assertEqual(err, "")

    def test_display_that_is_not_there_is_silent(self):
        # The window system's library, not finding the X server, asks for a
        # Wayland compositor next, which complains of the missing session.
        # The program and the plug-in each start the window system: each
        # must keep it quiet when it comes first.
        screen = ["puts [screen width]", "puts [screen height]"]
        window = ["lib zemlo_win", "catch {win create -fullscreen}"]
        for first, lines in (("screen", screen + window), ("window", window + screen)):
            with self.subTest(first=first):
                script = self.write("missing.zem", lines)
                env = bare_env(self.tmp, DISPLAY=display_not_there())
                _, status, out, err = self.run_program([ZEMLO, script], env)
                self.assertEqual(status, 0, out + err)
                self.assertEqual(out, "0\r\n0\r\n")
                self.assertEqual(err, "")

    def test_headless_simulation_is_silent(self):
        write_sounds(self.tmp, SIM_SOUNDS)
        script = self.write("user.zem", SIM_SCRIPT)
        env = bare_env(self.tmp, ZEMLO_WIN_HEADLESS="1280x720", ZEMLO_WIN_FAST="50")
        _, status, out, err = self.run_program([VENNACOT, "/script", script], env)
        self.assertEqual(status, 0, out + err)
        self.assertTrue(out.endswith("* Exited *\r\n"), out)
        self.assertEqual(err, "")


if __name__ == "__main__":
    ZEMLO, VENNACOT = (os.path.abspath(a) for a in sys.argv[1:3])
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
