#!/usr/bin/env python3
"""Runs the real vennacot as a person would: headless on the plug-in's virtual
screen, on a pseudo-terminal for the keys, and in real windows under a virtual
X server. Waits are shortened only with ZEMLO_WIN_FAST (see README).
usage: run_sim_tests.py VENNACOT PNG_PROBE SHOT_DIR HOST_WINDOW [unittest options]"""
import ctypes
import ctypes.util
import hashlib
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import pty_support  # noqa: E402

VENNACOT = PROBE = SHOT_DIR = HOST_WINDOW = None
# Seconds a run may take before a test gives up on it. Every wait is for
# something that should come, so only a failing run waits this long; it is
# large because a sanitizer build on a busy two-core machine draws slowly.
GRACE = 180.0

# Pixels of the quiet picture on a 1280 x 720 screen: the diagram's ground, a
# track circuit of each colour with a dark lamp, levers of four colours, a
# block instrument's windows, a dial, the small diagram, the signal box, the
# level crossing's gates and the stroke drawn last.
QUIET = [
    "200,300=#E8E5C4",  # diagram ground
    "88,144=#622020",   # T1, down main
    "72,144=#000000",   # a T1 lamp, dark
    "160,180=#1D480E",  # T7, up main
    "1050,180=#622020", # T12, up main
    "44,660=#DE0E0E",   # lever 2, red
    "452,660=#0000FF",  # lever 19, blue
    "596,660=#FEFF81",  # lever 25, yellow
    "428,660=#202020",  # lever 18, black
    "556,498=#008000",  # left instrument, own window: NORMAL
    "556,474=#008000",  # left instrument, other box's window: NORMAL
    "588,570=#969802",  # dial of lever 25, needle level
    "592,576=#D2CFAA",  # its face
    "100,470=#D2CFAA",  # the small diagram's ground
    "825,109=#DC143C",  # the signal box
    "180,150=#E5AA70",  # a crossing gate
    "252,424=#DE0E0E",  # the last stroke of the small diagram: the picture is whole
]


def base_env(tmp, **extra):
    env = {k: v for k, v in os.environ.items() if not k.startswith(("ZEMLO_WIN_", "DISPLAY"))}
    env.update(HOME=tmp, XDG_CONFIG_HOME=os.path.join(tmp, ".config"), SDL_AUDIODRIVER="dummy",
               LANG="C.UTF-8", LC_ALL="C.UTF-8")
    env.update(extra)
    return env


def probe(png, checks, size="1280x720"):
    if not os.path.exists(png):
        return False
    r = subprocess.run([PROBE, png, size] + checks, capture_output=True, text=True)
    return r.returncode == 0


def strip_terminal(data):
    """The text of a terminal stream without its control sequences."""
    text = data.decode("latin-1")
    text = re.sub(r"\x1b\][^\x07]*\x07", "", text)
    return re.sub(r"\x1b\[[0-9;?]*[A-Za-z]", "", text)


class Run:
    """vennacot on pipes, with screenshots every `every` ms into tmp."""

    def __init__(self, tmp, args, fast=None, every=None, env=None, cwd=None, size="1280x720"):
        self.shot = os.path.join(tmp, "shot%d.png")
        self.size = size
        extra = dict(ZEMLO_WIN_HEADLESS=size, ZEMLO_WIN_SCREENSHOT=self.shot)
        if fast:
            extra["ZEMLO_WIN_FAST"] = str(fast)
        if every:
            extra["ZEMLO_WIN_SCREENSHOT_EVERY"] = str(every)
        extra.update(env or {})
        self.tmp = tmp
        self.proc = subprocess.Popen([VENNACOT] + args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                     stderr=subprocess.STDOUT, cwd=cwd or tmp, env=base_env(tmp, **extra))

    def shots(self):
        names = [n for n in os.listdir(self.tmp) if re.fullmatch(r"shot\d+\.png", n)]
        return [os.path.join(self.tmp, n) for n in sorted(names, key=lambda n: int(n[4:-4]))]

    def wait_for_picture(self, checks, timeout=GRACE, after=None):
        """The first screenshot (after the one named) whose pixels all match,
        or None."""
        # Each picture appears whole (written aside, then renamed), so every
        # file listed can be read; each is looked at once, in order. A picture
        # the same as the one looked at before it is passed over: a still
        # picture is probed once, however many shots show it, so the probes
        # keep up with the shots even where a busy machine runs them slowly.
        end = time.time() + timeout
        shots = self.shots()
        seen = shots.index(after) + 1 if after in shots else 0
        last = None
        while time.time() < end:
            ended = self.proc.poll() is not None
            shots = self.shots()
            for png in shots[seen:]:
                with open(png, "rb") as f:
                    digest = hashlib.sha1(f.read()).digest()
                if digest != last and probe(png, checks, self.size):
                    return png
                last = digest
            seen = len(shots)
            if ended:
                return None
            time.sleep(0.05)
        return None

    def finish(self, timeout=GRACE):
        try:
            out, _ = self.proc.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            out, _ = self.proc.communicate()
            raise AssertionError("vennacot did not end; it printed:\n" + out.decode("latin-1"))
        return self.proc.returncode, out.decode("latin-1")

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
        out, _ = self.proc.communicate()
        return out.decode("latin-1")


class TempDirCase(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="vennacot-sim-")

    def tearDown(self):
        shutil.rmtree(self.tmp, ignore_errors=True)

    def write(self, name, lines):
        path = os.path.join(self.tmp, name)
        with open(path, "w", newline="") as f:
            f.write("".join(line + "\r\n" for line in lines))
        return path


class Picture(TempDirCase):
    def test_quiet_picture_after_start(self):
        run = Run(self.tmp, ["/noopen"], every=200)
        try:
            png = run.wait_for_picture(QUIET)
            self.assertIsNotNone(png, "no screenshot showed the quiet picture")
            shutil.copy(png, os.path.join(SHOT_DIR, "sim_quiet.png"))
        finally:
            run.stop()

    def test_movement_in_progress(self):
        # The demonstration train: levers 25 and 26 pulled (their plates a row
        # lower, on grey), then track circuit 1 occupied with lever 26 still off.
        # Four times faster, a picture every 200 ms: the route stands for four
        # seconds at the least and the occupied circuit for two and a half,
        # many pictures even when a busy machine draws and writes them slowly.
        run = Run(self.tmp, ["/demo"], fast=4, every=200)
        try:
            pulled = ["615,640=#808080", "591,640=#808080"]
            route = run.wait_for_picture(pulled)
            self.assertIsNotNone(route, "the route was never set")
            occupied = ["72,144=#FF0000", "615,640=#808080"]
            png = run.wait_for_picture(occupied, after=route)
            self.assertIsNotNone(png, "the train never reached track circuit 1")
            shutil.copy(png, os.path.join(SHOT_DIR, "sim_movement.png"))
        finally:
            run.stop()


    def test_wider_screen_centres_the_same_picture(self):
        # On 1920 x 1080 the picture stands 37 columns and 15 rows in from the
        # corner; every part of it, signal marks included, moves by as much.
        # A user script takes each picture once it is drawn, so no wait for
        # a quiet moment between random trains depends on the machine's load.
        def picture(name, size):
            folder = os.path.join(self.tmp, name)
            os.mkdir(folder)
            png = os.path.join(folder, name + ".png")
            path = os.path.join(folder, "take.zem")
            with open(path, "w", newline="") as f:
                f.write("snooze 1; win screenshot %s\r\n" % png)
            status, out = Run(folder, ["/script", path], fast=1000, size=size).finish()
            self.assertEqual(status, 0, out)
            self.assertTrue(os.path.exists(png), out)
            return png

        quiet = picture("narrow", "1280x720")
        self.assertTrue(probe(quiet, QUIET), "the picture on 1280 x 720 is not the quiet picture")
        wide = picture("wide", "1920x1080")
        dx, dy = 37 * 8, 15 * 12
        moved = []
        for check in QUIET:
            xy, colour = check.split("=")
            x, y = (int(n) for n in xy.split(","))
            moved.append("%d,%d=%s" % (x + dx, y + dy, colour))
        self.assertTrue(probe(wide, moved, "1920x1080"), "the picture on 1920 x 1080 is not moved to the middle")
        # The diagram, and the lever frame with its dials; between them only
        # the greeting and the staff, which stands at a random place.
        shift = "%d,%d" % (dx, dy)
        r = subprocess.run([PROBE, wide, "1920x1080", "--like", quiet, "0,0,1280,400", shift,
                            "0,562,1280,158", shift], capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stdout)


class NoDebris(TempDirCase):
    """What a movement leaves is the quiet picture again. A user script works
    the movements one after another; the checker reads only a line's first
    word, so a movement, a full redraw or a screenshot may follow "snooze 1;"."""

    SHOT = "snooze 1; win screenshot %s.png"

    @staticmethod
    def plate(column):
        """The staff's plate from a column of the shelf: eleven small letters
        on the shelf's top edge."""
        return "%d,548,88,16" % (8 * (1 + column))

    def run_lines(self, lines):
        path = self.write("pictures.zem", lines)
        status, out = Run(self.tmp, ["/script", path], fast=1000).finish()
        self.assertEqual(status, 0)
        self.assertTrue(out.endswith("* Exited *\r\n"), out)

    def compare(self, name, reference, *exceptions):
        r = subprocess.run([PROBE, os.path.join(self.tmp, name + ".png"), "1280x720", "--same",
                            os.path.join(self.tmp, reference + ".png")] + list(exceptions),
                           capture_output=True, text=True)
        return r.returncode, r.stdout

    def test_each_movement_leaves_the_quiet_picture(self):
        shot = self.SHOT
        # The staff lies where the test puts it: by column 3 for the picture
        # the staff-out states are held against, then by 92, above three dials.
        lines = ["set staff_locations {3}", "snooze 1; draw_diagram", shot % "other",
                 "set staff_locations {92}", "snooze 1; draw_diagram", shot % "quiet"]
        # Each movement with the staff state it leaves behind.
        movements = [("up_main", "in"), ("down_main", "in"), ("up_and_down", "in"), ("down_brackmoor", "out"),
                     ("up_to_departure", "out"), ("up_departure_to_lws", "out"),
                     ("down_departure_to_haddonby", "out"), ("up_brackmoor", "in"),
                     ("loop i 1 54 {lever_reverse $i; lever_normal $i}", "in")]
        for n, (movement, _) in enumerate(movements):
            lines += ["snooze 1; " + movement, shot % ("after%d" % n)]
        self.run_lines(lines)
        # Only the staff's plate may differ, where it is out on purpose.
        for n, (movement, staff) in enumerate(movements):
            with self.subTest(movement=movement, staff=staff):
                if staff == "in":
                    code, report = self.compare("after%d" % n, "quiet")
                else:
                    code, report = self.compare("after%d" % n, "other", "--except", self.plate(3))
                self.assertEqual(code, 0, report)

    def test_circuits_drawn_anew_keep_what_lies_over_them(self):
        # A circuit drawn anew lies over the signal marks, labels and the
        # circuits the full drawing puts on top of it; those come back, a
        # circuit among them lit as it stood. Every circuit occupied, then
        # cleared in either order, gives the quiet picture; a circuit still
        # occupied while one beneath it is cleared keeps its lit lamps.
        shot = self.SHOT
        occupy_all = "; ".join("t%d_occupied" % n for n in range(1, 16) if n != 14)
        orders = {"forward": range(1, 16), "backward": range(15, 0, -1)}
        lines = ["set staff_locations {92}", "snooze 1; draw_diagram", shot % "quiet"]
        for name, order in orders.items():
            lines += ["snooze 1; %s; %s" % (occupy_all, "; ".join("t%d_clear" % n for n in order)), shot % name]
        neighbours = [("t13_occupied", "t9_occupied; t9_clear"), ("t15_occupied", "t8_occupied; t8_clear"),
                      ("t15_occupied", "t14_clear")]
        for n, (lit, beneath) in enumerate(neighbours):
            lines += ["snooze 1; draw_diagram; " + lit, shot % ("lit%d" % n), "snooze 1; " + beneath,
                      shot % ("beneath%d" % n)]
        self.run_lines(lines)
        for name in orders:
            with self.subTest(order=name):
                code, report = self.compare(name, "quiet")
                self.assertEqual(code, 0, report)
        for n, (lit, beneath) in enumerate(neighbours):
            with self.subTest(lit=lit, beneath=beneath):
                code, report = self.compare("beneath%d" % n, "lit%d" % n)
                self.assertEqual(code, 0, report)

    def test_staff_taken_and_moved_leaves_the_shelf_whole(self):
        # At column 120 the plate lies over the dial of lever 43, pulled
        # when the staff is taken; then the plate is put in twice, by column
        # 3 and by 92, so that it has to move.
        shot = self.SHOT
        self.run_lines(["set staff_locations {92}", "snooze 1; draw_diagram", shot % "quiet",
                        "set staff_locations {120}", "snooze 1; draw_diagram", "lever_reverse 43 1", shot % "pulled",
                        "staff_out", shot % "taken", "lever_normal 43 1", "set staff_locations {3}", "staff_in",
                        "set staff_locations {92}", "staff_in", shot % "moved"])
        for name, reference, exceptions in [("taken", "pulled", ["--except", self.plate(120)]),
                                            ("moved", "quiet", [])]:
            with self.subTest(picture=name):
                code, report = self.compare(name, reference, *exceptions)
                self.assertEqual(code, 0, report)

    def test_missing_script_message_leaves_the_small_diagram_whole(self):
        # The message "User script was not found" lies across the small
        # diagram; a key typed at once ends the run before the first train,
        # and the picture at the close is held against an empty script's.
        empty = self.write("empty.zem", [])
        Run(os.path.join(self.tmp), ["/script", empty], fast=1000,
            env={"ZEMLO_WIN_SCREENSHOT": os.path.join(self.tmp, "empty.png")}).finish()
        term = Terminal(self.tmp, ["/script", os.path.join(self.tmp, "missing.zem"), "/noopen", "/noexit"], 10,
                        keys_early=True, env={"ZEMLO_WIN_SCREENSHOT": os.path.join(self.tmp, "missing.png")})
        os.write(term.master, b" ")
        self.assertEqual(term.finish(), 0)
        self.assertIn("* Exited *", strip_terminal(term.out))
        # The small diagram and the line of the message.
        r = subprocess.run([PROBE, os.path.join(self.tmp, "missing.png"), "1280x720", "--like",
                            os.path.join(self.tmp, "empty.png"), "0,396,640,120", "0,0"],
                           capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stdout)


class Requests(TempDirCase):
    def test_configure_request_opens_no_window(self):
        for switch in ["/C", "/c:1234"]:
            with self.subTest(switch=switch):
                run = Run(self.tmp, [switch])
                status, out = run.finish()
                self.assertEqual(status, 0)
                self.assertIn("No settings to set", out)
                self.assertEqual(run.shots(), [], "a window was opened")

    def test_program_without_its_plugin_says_so(self):
        # A copy of the program alone in a folder: the plug-in is not beside it.
        alone = os.path.join(self.tmp, "alone")
        os.mkdir(alone)
        shutil.copy(VENNACOT, alone)
        env = base_env(self.tmp, ZEMLO_WIN_HEADLESS="1280x720")
        env.pop("LD_LIBRARY_PATH", None)
        r = subprocess.run([os.path.join(alone, os.path.basename(VENNACOT))], stdin=subprocess.DEVNULL,
                           capture_output=True, timeout=GRACE, cwd=self.tmp, env=env)
        self.assertEqual(r.returncode, 0)
        self.assertIn(b"Failed to load plugin zemlo_win.dll. Ensure it's in the same folder\r\n", r.stdout)

    def test_paths_beginning_with_c_are_no_configure_request(self):
        run = Run(self.tmp, ["/script", "/code/u.zem", "/cx"], every=200)
        try:
            self.assertIsNotNone(run.wait_for_picture(QUIET[:4]), "the simulation did not start")
        finally:
            out = run.stop()
        self.assertNotIn("No settings", out)


class UserScripts(TempDirCase):
    def run_script(self, lines):
        path = self.write("user.zem", lines)
        return path, Run(self.tmp, ["/script", path], fast=50).finish()

    def test_accepted_scripts_run_and_close(self):
        cases = [
            ["set_levers_normal", "lever_reverse 12", "snooze [rnd 1000 2000]", "lever_normal 12"],
            ["ring 2 haddonby # the train is entering", "# a comment line", "t1_occupied"],
            ["loop i 0 2 {", "t3_occupied", "}"],
            [],
            ["# nothing but a comment"],
        ]
        for lines in cases:
            with self.subTest(lines=lines):
                _, (status, out) = self.run_script(lines)
                self.assertEqual(status, 0)
                self.assertTrue(out.endswith("* Exited *\r\n"), out)

    def test_refused_lines_name_the_word(self):
        cases = [
            (["set_levers_normal", "puts [clock seconds]"], "'clock' is not a valid subcommand in user script {}"),
            (["Lever_reverse 12"], "'Lever_reverse' is not a valid command in user script {}"),
            (["exec rm -rf /tmp/nothing"], "'exec' is not a valid command in user script {}"),
        ]
        for lines, message in cases:
            with self.subTest(lines=lines):
                path, (status, out) = self.run_script(lines)
                self.assertEqual(status, 0)
                self.assertIn(message.format(path), out)
                self.assertNotIn("* Exited *", out)

    def test_first_script_switch_counts(self):
        first = self.write("first.zem", ["t1_occupied"])
        second = self.write("second.zem", ["exec true"])
        status, out = Run(self.tmp, ["/script", first, "/SCRIPT", second], fast=50).finish()
        self.assertEqual(status, 0)
        self.assertNotIn("not a valid command", out)
        self.assertTrue(out.endswith("* Exited *\r\n"), out)

    def test_interlocks_hold_levers_25_and_35(self):
        # A pulled lever's plate drops a row, onto grey. Lever 25 stays put
        # while lever 12 is pulled and moves once 12 is back; 35 likewise
        # waits for 20, which has no repeater of its own. The script takes
        # each picture once both tries are drawn, so no wait for the moment
        # depends on how fast the machine draws.
        def plate(n, pulled):
            x = 8 * (3 + (n - 1) * 3 - 2) + 7
            return "%d,640=#808080" % x if pulled else "%d,628=#D3CFCF" % x
        held_png, freed_png = os.path.join(self.tmp, "held.png"), os.path.join(self.tmp, "freed.png")
        path = self.write("user.zem", ["lever_reverse 12", "lever_reverse 20", "lever_reverse 25",
                                       "lever_reverse 35", "lever_reverse 2", "snooze 1; win screenshot " + held_png,
                                       "lever_normal 12", "lever_normal 20", "lever_reverse 25",
                                       "lever_reverse 35", "snooze 1; win screenshot " + freed_png])
        status, out = Run(self.tmp, ["/script", path], fast=1000).finish()
        self.assertEqual(status, 0)
        self.assertTrue(out.endswith("* Exited *\r\n"), out)
        held = [plate(12, 1), plate(20, 1), plate(2, 1), plate(25, 0), plate(35, 0)]
        self.assertTrue(probe(held_png, held), "levers 25 and 35 moved against the interlock")
        freed = [plate(12, 0), plate(20, 0), plate(25, 1), plate(35, 1)]
        self.assertTrue(probe(freed_png, freed), "levers 25 and 35 stayed locked")

    def test_missing_procedure_ends_with_an_error(self):
        _, (status, out) = self.run_script(["t14_occupied", "lever_reverse 1"])
        self.assertEqual(status, 0)
        self.assertIn("t14_occupied", out)
        self.assertNotIn("* Exited *", out)


class Terminal(pty_support.PtyProgram):
    """vennacot with a pseudo-terminal for its console and keys."""

    name = "vennacot"

    def __init__(self, tmp, args, fast, keys_early=False, env=None, headless=True):
        self.keys_early = keys_early
        extra = dict(env or {})
        env = base_env(tmp, ZEMLO_WIN_FAST=str(fast))
        if headless:
            env["ZEMLO_WIN_HEADLESS"] = "1280x720"
        else:  # no display of any kind
            for name in ("WAYLAND_DISPLAY", "SDL_VIDEODRIVER"):
                env.pop(name, None)
        env.update(extra)
        super().__init__([VENNACOT] + args, env, cwd=tmp, rows=40, cols=100, patience=GRACE)

    def prepare(self, slave):
        # The bytes as the program writes them: no LF to CR LF on the way out.
        attrs = termios.tcgetattr(slave)
        attrs[1] &= ~termios.ONLCR
        if self.keys_early:
            # A key typed before the program reads keys waits for it as it
            # is, not as part of a line.
            attrs[3] &= ~(termios.ICANON | termios.ECHO)
            attrs[6][termios.VMIN] = 1
            attrs[6][termios.VTIME] = 0
        termios.tcsetattr(slave, termios.TCSANOW, attrs)

    def wait_for(self, pattern, timeout=GRACE):
        return self.wait_until(lambda: re.search(pattern, self.out), timeout)

    def finish(self, timeout=None):
        try:
            return super().finish(timeout)
        finally:
            self.close()


class Keys(TempDirCase):
    def escape_after_trains(self, tmp):
        """Runs until two trains are counted and the next bell rings, then
        sends ESC; gives the text printed since the count and the last count."""
        term = Terminal(tmp, ["/noopen"], fast=50)
        counted = term.wait_for(rb"\x1b\]0;Vennacot Park Junction Signalbox \(([2-9]|\d\d+) trains\)\x07")
        self.assertIsNotNone(counted, "two trains were never counted")
        # The next bell rings inside a movement, where every wait looks for ESC;
        # a bell rings for a while, so ESC is waiting when the next wait comes.
        start = len(term.out)
        rung = term.wait_until(lambda: re.search(rb"Pealtone: ", term.out[start:]))
        self.assertIsNotNone(rung, "no bell after the count")
        os.write(term.master, b"\x1b")
        self.assertEqual(term.finish(), 0)
        titles = re.findall(rb"\((\d+) trains?\)\x07", term.out)
        return strip_terminal(term.out[start:]), titles[-1].decode()

    def test_escape_after_trains_prints_the_closing_text(self):
        # A machine busy enough to hold this test back past the bell may let
        # ESC land between movements, where the main loop takes it as a plain
        # key and the run ends with "* Exited *", as it should: then the run
        # is tried again.
        for attempt in range(3):
            tmp = os.path.join(self.tmp, "run%d" % attempt)
            os.makedirs(tmp)
            text, count = self.escape_after_trains(tmp)
            if not text.endswith("* Exited *\r\n"):
                break
        expected = " * Simulation Cancelled *\r\n\r\n %s trains were signalled during this session\r\n" % count
        self.assertTrue(text.endswith(expected), repr(text[-200:]))
        self.assertNotIn("* Exited *", text)

    def test_space_between_movements_ends_the_run(self):
        # With /noexit the waits leave keys alone, so the main loop reads it.
        term = Terminal(self.tmp, ["/noopen", "/noexit"], fast=50)
        self.assertIsNotNone(term.wait_for(rb"Pealtone: "), "no train came")
        os.write(term.master, b" ")
        self.assertEqual(term.finish(), 0)
        self.assertIn("* Exited *", strip_terminal(term.out))
        self.assertNotIn("Cancelled", strip_terminal(term.out))


    def test_without_a_display_it_says_how_to_run_off_screen(self):
        term = Terminal(self.tmp, [], fast=1, headless=False)
        self.assertIsNotNone(term.wait_for(rb"Press a key"), "no resolution message")
        term.pump(0.2)
        self.assertIsNone(term.proc.poll(), "it did not wait for a key")
        os.write(term.master, b" ")
        self.assertEqual(term.finish(), 0)
        text = strip_terminal(term.out).replace("\r\r\n", "\r\n")
        self.assertIn("No display found: ZEMLO_WIN_HEADLESS=WxH (such as 1280x720) runs the simulation off-screen"
                      "\r\nMinium required screen resolution is 1280 x 720\r\n(Currently 0 x 0)\r\n", text)


# --- real windows under a virtual X server, driven through Xlib -------------

class XEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 16)]


def xlib():
    name = ctypes.util.find_library("X11")
    if not name:
        return None
    x = ctypes.cdll.LoadLibrary(name)
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                             ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                             ctypes.POINTER(ctypes.c_uint)]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XFree.argtypes = [ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x.XCreateSimpleWindow.restype = ctypes.c_ulong
    x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                      ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
    x.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XGetImage.restype = ctypes.c_void_p
    x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                            ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x.XGetPixel.restype = ctypes.c_ulong
    x.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
    x.XDestroyImage.argtypes = [ctypes.c_void_p]
    # A window may go between listing it and sending to it: ignore such errors
    # instead of letting the X library end the test.
    x.XSetErrorHandler(IGNORE_X_ERRORS)
    return x


X_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
IGNORE_X_ERRORS = X_ERROR_HANDLER(lambda display, event: 0)


def top_windows(x, dpy):
    root_ret, parent, children, count = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.POINTER(ctypes.c_ulong)(), \
        ctypes.c_uint()
    if not x.XQueryTree(dpy, x.XDefaultRootWindow(dpy), ctypes.byref(root_ret), ctypes.byref(parent),
                        ctypes.byref(children), ctypes.byref(count)):
        return []
    ids = [children[i] for i in range(count.value)]
    if children:
        x.XFree(children)
    return ids


def end_if_running(proc):
    """Kills a program that a failed case left running."""
    if proc.poll() is None:
        proc.kill()
        proc.communicate()


class OnVirtualScreen(TempDirCase):
    """Cases run under the virtual X server that sim.cmake starts for them."""

    def setUp(self):
        super().setUp()
        if not os.environ.get("DISPLAY"):
            self.skipTest("needs a virtual X server")

    def start(self, args, **env):
        env = base_env(self.tmp, DISPLAY=os.environ["DISPLAY"], **env)
        return subprocess.Popen([VENNACOT] + args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, cwd=self.tmp, env=env)


class RealWindow(OnVirtualScreen):
    def setUp(self):
        super().setUp()
        self.x = xlib()
        if not self.x:
            self.skipTest("no X library")
        self.dpy = self.x.XOpenDisplay(None)
        self.assertTrue(self.dpy, "cannot open the display")

    def tearDown(self):
        if getattr(self, "dpy", None):
            self.x.XCloseDisplay(self.dpy)
        super().tearDown()

    def start(self, args):
        return super().start(args, ZEMLO_WIN_FAST="50")

    def pixel(self, window, x, y):
        """The colour of one pixel of a window, or None while it cannot be read."""
        img = self.x.XGetImage(self.dpy, window, x, y, 1, 1, 0xFFFFFFFF, 2)  # ZPixmap
        if not img:
            return None
        colour = self.x.XGetPixel(img, 0, 0) & 0xFFFFFF
        self.x.XDestroyImage(img)
        return colour

    def wait_until(self, proc, condition):
        """Polls condition until it gives something true, the program ends or
        the grace time is over; gives the last answer."""
        end = time.time() + GRACE
        answer = condition()
        while not answer and time.time() < end and proc.poll() is None:
            time.sleep(0.1)
            answer = condition()
        return answer

    def test_closing_the_window_ends_the_run(self):
        before = set(top_windows(self.x, self.dpy))
        proc = self.start(["/noopen"])
        try:
            # The program's window is the new one that shows the diagram's ground.
            def drawn():
                shown = [w for w in top_windows(self.x, self.dpy) if w not in before]
                return [w for w in shown if self.pixel(w, 200, 300) == 0xE8E5C4]
            windows = self.wait_until(proc, drawn)
            self.assertTrue(windows, "the picture never appeared in a window")
            ev = XEvent()
            ev.type = 33  # ClientMessage
            ev.format = 32
            ev.message_type = self.x.XInternAtom(self.dpy, b"WM_PROTOCOLS", 0)
            ev.data[0] = self.x.XInternAtom(self.dpy, b"WM_DELETE_WINDOW", 0)
            for w in windows:
                ev.window = w
                self.x.XSendEvent(self.dpy, w, 0, 0, ctypes.byref(ev))
            self.x.XFlush(self.dpy)
            out, _ = proc.communicate(timeout=GRACE)
        finally:
            end_if_running(proc)
        self.assertEqual(proc.returncode, 0)
        self.assertNotIn(b"* Exited *", out)

    def test_preview_draws_into_the_given_window_until_it_goes(self):
        root = self.x.XDefaultRootWindow(self.dpy)
        pane = self.x.XCreateSimpleWindow(self.dpy, root, 10, 10, 152, 112, 0, 0, 0)
        self.x.XMapWindow(self.dpy, pane)
        self.x.XSync(self.dpy, 0)
        proc = self.start(["/p", str(pane)])
        try:
            # The lever of the preview: its white shaft at column 9.
            drawn = self.wait_until(proc, lambda: self.pixel(pane, 76, 30) == 0xBEB0B0)
            self.assertTrue(drawn, "the preview was not drawn")
            # The screensaver host takes its window away: the preview ends.
            self.x.XDestroyWindow(self.dpy, pane)
            self.x.XSync(self.dpy, 0)
            out, _ = proc.communicate(timeout=GRACE)
        finally:
            end_if_running(proc)
        self.assertEqual(proc.returncode, 0, out)


# --- a screensaver host's window, and a display that goes away ---------------

# The parts of the first picture that do not change from run to run: the
# diagram, and the lever frame with its dials (between them stand the greeting
# and the staff, at a random place).
STEADY_PARTS = ["0,0,1280,400", "0,0", "0,562,1280,158", "0,0"]
PREVIEW_LEVER = ["76,30=#BEB0B0"]  # the white shaft of the preview's lever
# Events that would take keys or the pointer from the host.
INPUT_EVENTS = 0x1 | 0x2 | 0x4 | 0x8 | 0x40 | 0x2000


class HostSide:
    """The host's part (tests/sim/host_window.cpp): a window of the given size,
    or the root window, on the display of the environment."""

    def __init__(self, size, env=None):
        self.proc = subprocess.Popen([HOST_WINDOW, size], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     text=True, env=env)
        self.id = int(self.proc.stdout.readline())

    def ask(self, command):
        self.proc.stdin.write(command + "\n")
        self.proc.stdin.flush()
        return self.proc.stdout.readline().strip()

    def close(self):
        try:
            self.proc.stdin.close()
        except OSError:  # it has gone with its display
            pass
        self.proc.wait(timeout=GRACE)
        self.proc.stdout.close()


def reference_picture(tmp, args, checks, size):
    """The headless screenshot of the picture that a run with args draws first."""
    run = Run(tmp, args, every=200)
    run.size = size
    try:
        png = run.wait_for_picture(checks)
    finally:
        run.stop()
    return png


class HostWindow(OnVirtualScreen):
    """A screen of 1280 x 720 and a host that hands its window over."""

    def setUp(self):
        super().setUp()
        self.host = None

    def tearDown(self):
        if self.host:
            self.host.close()
        super().tearDown()

    def wait_for_window_picture(self, proc, checks, size):
        """Reads the host's window back until its pixels pass the checks: the
        file that did, or None when the program ended or time ran out."""
        png = os.path.join(self.tmp, "window.png")
        end = time.time() + GRACE
        while time.time() < end and proc.poll() is None:
            if self.host.ask("save " + png) == "saved" and probe(png, checks, size):
                return png
            time.sleep(0.1)
        return None

    def saver_case(self, window, size, args, env, reference, checks, parts, stop_signal):
        """The saver draws the reference picture into the host's window (of
        that size, or the root window), leaves the host its keys and pointer,
        and ends with 0 on the host's signal, leaving the window where it was."""
        self.host = HostSide(window)
        extra = {k: v.format(id=self.host.id) for k, v in env.items()}
        proc = self.start([a.format(id=self.host.id) for a in args], **extra)
        try:
            png = self.wait_for_window_picture(proc, checks, size)
            self.assertIsNotNone(png, "the picture never appeared in the host's window")
            r = subprocess.run([PROBE, png, size, "--like", reference] + parts, capture_output=True, text=True)
            self.assertEqual(r.returncode, 0, r.stdout)
            self.assertEqual(int(self.host.ask("others"), 16) & INPUT_EVENTS, 0, "the saver took input events")
            proc.send_signal(stop_signal)
            out, _ = proc.communicate(timeout=GRACE)
        finally:
            end_if_running(proc)
        self.assertEqual(proc.returncode, 0, out)
        self.assertEqual(self.host.ask("exists"), "yes", "the host's window went with the saver")

    def test_full_size_window_shows_the_whole_simulation(self):
        ref = reference_picture(self.tmp, ["/noopen"], QUIET, "1280x720")
        self.assertIsNotNone(ref, "no headless picture to compare with")
        self.saver_case("1280x720", "1280x720", ["/noopen"], {"XSCREENSAVER_WINDOW": "0x{id:x}"}, ref, QUIET,
                        STEADY_PARTS, signal.SIGTERM)

    def test_small_window_shows_the_preview(self):
        ref = reference_picture(self.tmp, ["/p", "1"], PREVIEW_LEVER, "152x112")
        self.assertIsNotNone(ref, "no headless preview to compare with")
        self.saver_case("320x240", "320x240", ["-window-id", "{id}"], {}, ref, PREVIEW_LEVER,
                        ["0,0,152,112", "0,0"], signal.SIGINT)

    def test_root_window_of_the_screen(self):
        ref = reference_picture(self.tmp, ["/noopen"], QUIET, "1280x720")
        self.assertIsNotNone(ref, "no headless picture to compare with")
        self.saver_case("root", "1280x720", ["/noopen", "-root"], {}, ref, QUIET, STEADY_PARTS, signal.SIGTERM)

    def test_window_that_is_not_there_is_refused(self):
        cases = [
            (["-window-id", "0x1fffff0"], {}, "There is no window 0x1fffff0 on the display"),
            ([], {"XSCREENSAVER_WINDOW": "31457280"}, "There is no window 31457280 on the display"),
            (["-window-id", "pane"], {}, "'pane' is no window id: give it in decimal or as 0x hexadecimal"),
            (["-window-id"], {}, "-window-id needs the id of a window"),
        ]
        for args, env, message in cases:
            with self.subTest(args=args, env=env):
                proc = self.start(args, **env)
                out, _ = proc.communicate(timeout=GRACE)
                self.assertEqual(proc.returncode, 1, out)
                self.assertIn(message.encode(), out)


def start_xvfb(options, stderr=subprocess.DEVNULL):
    """A 1280 x 720 Xvfb with these options, on a display number it chooses
    itself: the process and the display's name, once it is ready."""
    read_end, write_end = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x720x24",
                             "-nolisten", "tcp"] + options, pass_fds=[write_end], stderr=stderr)
    os.close(write_end)
    with os.fdopen(read_end) as f:
        number = f.readline().strip()
    if not number:
        proc.wait()
        raise AssertionError("the virtual X server did not start")
    return proc, ":" + number


class VirtualScreen:
    """An X server of its own, to be ended under a running program."""

    def __init__(self, tmp):
        self.proc, self.display = start_xvfb(["-noreset"])
        self.runtime = os.path.join(tmp, "runtime")
        os.makedirs(self.runtime, mode=0o700, exist_ok=True)

    def env(self, tmp, **extra):
        return base_env(tmp, DISPLAY=self.display, XDG_RUNTIME_DIR=self.runtime, **extra)

    def end(self):
        if self.proc.poll() is None:
            self.proc.terminate()
        self.proc.wait(timeout=GRACE)


class LostDisplay(TempDirCase):
    """Each case ends the X server under a running vennacot, which must then
    end by itself, at once, with a one-line message and a failure status."""

    def setUp(self):
        super().setUp()
        if not shutil.which("Xvfb"):
            self.skipTest("needs Xvfb")

    def lose_display(self, tmp, host_size, args, env):
        screen = VirtualScreen(tmp)
        host = proc = None
        try:
            if host_size:
                host = HostSide(host_size, env=screen.env(tmp))
                args = [a.format(id=host.id) for a in args]
                env = {k: v.format(id=host.id) for k, v in env.items()}
            shots = os.path.join(tmp, "shot%d.png")
            proc = subprocess.Popen([VENNACOT] + args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                    stderr=subprocess.STDOUT, cwd=tmp,
                                    env=screen.env(tmp, ZEMLO_WIN_SCREENSHOT=shots,
                                                   ZEMLO_WIN_SCREENSHOT_EVERY="100", **env))
            # The first timed screenshot: the window is open and the run under way.
            end = time.time() + GRACE
            while time.time() < end and proc.poll() is None and not os.path.exists(shots % 1):
                time.sleep(0.05)
            self.assertIsNone(proc.poll(), "vennacot ended before the display went")
            self.assertTrue(os.path.exists(shots % 1), "the run never got under way")
            screen.end()
            out, _ = proc.communicate(timeout=GRACE)
        finally:
            if proc:
                end_if_running(proc)
            screen.end()
            if host:
                host.proc.kill()
                host.close()
        text = out.decode("latin-1")
        self.assertGreater(proc.returncode, 0, text)
        self.assertEqual(len(re.findall(r"^Lost the connection to the display :\d+: the run ends$", text, re.M)),
                         1, text)

    def test_every_mode_ends_when_the_display_goes(self):
        cases = [
            ("full screen", None, ["/noopen"], {}),
            ("window", None, ["/noopen"], {"ZEMLO_WIN_WINDOW": "1280x720"}),
            ("preview", "152x112", ["/p", "{id}"], {}),
            ("host window", "1280x720", ["/noopen"], {"XSCREENSAVER_WINDOW": "{id}"}),
        ]
        for name, host_size, args, env in cases:
            with self.subTest(mode=name):
                tmp = os.path.join(self.tmp, name.replace(" ", "_"))
                os.mkdir(tmp)
                self.lose_display(tmp, host_size, args, env)


def small_screen_case():
    """Started under a 1024 x 768 virtual X server: the run is refused."""
    tmp = tempfile.mkdtemp(prefix="vennacot-sim-")
    try:
        out = subprocess.run([VENNACOT], stdin=subprocess.DEVNULL, capture_output=True, timeout=GRACE, cwd=tmp,
                             env=base_env(tmp, DISPLAY=os.environ.get("DISPLAY", "")))
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    text = out.stdout.decode("latin-1")
    ok = out.returncode == 0 and "Minium required screen resolution is 1280 x 720\r\n" in text \
        and "(Currently 1024 x 768)\r\n" in text
    print("ok   small screen refused" if ok else "FAIL small screen: %r" % text)
    return 0 if ok else 1


if __name__ == "__main__":
    VENNACOT, PROBE, SHOT_DIR, HOST_WINDOW = (os.path.abspath(a) for a in sys.argv[1:5])
    rest = sys.argv[5:]
    if rest[:1] == ["--small-screen"]:
        sys.exit(small_screen_case())
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
