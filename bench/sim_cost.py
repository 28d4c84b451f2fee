#!/usr/bin/env python3
"""Measures what the simulation costs a machine it runs on for days: the time to
the first full picture, the processor time while it waits between movements and
while it works them, and its resident memory over many movements (waits
shortened with ZEMLO_WIN_FAST). Headless at 1280 x 720. Not a test: figures vary
with the machine.
usage: sim_cost.py VENNACOT [SECONDS_REAL_TIME] [TRAINS_FAST]"""
import fcntl, os, re, select, struct, subprocess, sys, tempfile, termios, time

vennacot = os.path.abspath(sys.argv[1])
real_for = float(sys.argv[2]) if len(sys.argv) > 2 else 60
fast_trains = int(sys.argv[3]) if len(sys.argv) > 3 else 1250
tmp = tempfile.mkdtemp(prefix="vennacot-bench-")
env = dict(os.environ, HOME=tmp, XDG_CONFIG_HOME=tmp, ZEMLO_WIN_HEADLESS="1280x720", SDL_AUDIODRIVER="dummy")
env.pop("DISPLAY", None)


def script(name, lines):
    path = os.path.join(tmp, name)
    with open(path, "w", newline="") as f:
        f.write("".join(line + "\r\n" for line in lines))
    return path


def first_picture():
    # An empty user script: start, the whole picture, and the close at once; so
    # this is an upper bound of the time to the first full picture.
    empty = script("empty.zem", [])
    best = None
    for _ in range(5):
        start = time.perf_counter()
        subprocess.run([vennacot, "/script", empty], cwd=tmp, capture_output=True,
                       env=dict(env, ZEMLO_WIN_FAST="1000"))
        took = time.perf_counter() - start
        best = took if best is None else min(best, took)
    return best


def cpu_ticks(pid):
    stat = open(f"/proc/{pid}/stat").read().split(")")[-1].split()
    return int(stat[11]) + int(stat[12])


def resident_kb(pid):
    return int(re.search(r"VmRSS:\s+(\d+)", open(f"/proc/{pid}/status").read()).group(1))


def on_terminal(args, seconds=None, fast=None, trains_wanted=None):
    """Runs vennacot on a pseudo-terminal from 5 s after its start until the
    time is up or the count of trains in its title reaches trains_wanted.
    Gives the trains, the share of one core and the resident sizes seen."""
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 40, 100, 0, 0))
    e = dict(env, ZEMLO_WIN_FAST=str(fast)) if fast else env
    p = subprocess.Popen([vennacot] + args, stdin=slave, stdout=slave, stderr=slave, cwd=tmp, env=e,
                         start_new_session=True)
    os.close(slave)
    tail, trains, rss = b"", 0, []
    begin = time.time()
    sample = begin + 5
    ticks0 = None
    while True:
        now = time.time()
        if seconds is not None and now >= begin + seconds:
            break
        if trains_wanted is not None and trains >= trains_wanted:
            break
        if select.select([master], [], [], 0.2)[0]:
            tail = (tail + os.read(master, 65536))[-4096:]
            found = re.findall(rb"\((\d+) trains?\)", tail)
            trains = int(found[-1]) if found else trains
        if time.time() >= sample:
            ticks0 = ticks0 if ticks0 is not None else (cpu_ticks(p.pid), time.time())
            rss.append((trains, resident_kb(p.pid)))
            sample += 2
    rss.append((trains, resident_kb(p.pid)))
    # A run that ended before its first sample is measured from its start.
    ticks0 = ticks0 if ticks0 is not None else (0, begin)
    cpu = (cpu_ticks(p.pid) - ticks0[0]) / os.sysconf("SC_CLK_TCK") / (time.time() - ticks0[1])
    p.kill()
    p.wait()
    os.close(master)
    return trains, cpu, rss


print("first full picture and close: %.0f ms (best of 5)" % (first_picture() * 1000))

# Between two movements the main loop does nothing but `snooze`; a user script
# of one long snooze is that wait alone.
wait = script("wait.zem", ["snooze %d" % int((real_for + 30) * 1000)])
_, cpu, rss = on_terminal(["/noopen", "/script", wait], seconds=real_for)
print("waiting (one snooze) for %.0f s: %.2f%% of one core, resident %d-%d KB" % (
    real_for, cpu * 100, min(r for _, r in rss), max(r for _, r in rss)))

trains, cpu, rss = on_terminal(["/noopen"], seconds=real_for)
print("working trains in real time for %.0f s: %.2f%% of one core, %d trains, resident %d-%d KB" % (
    real_for, cpu * 100, trains, min(r for _, r in rss), max(r for _, r in rss)))

# A movement counts 11/9 trains on average (up_and_down counts two).
start = time.time()
trains, cpu, rss = on_terminal(["/noopen"], seconds=600, fast=1000, trains_wanted=fast_trains)
print("waits shortened 1000 times (at most 600 s): %d trains (about %d movements) in %.0f s" % (
    trains, trains * 9 // 11, time.time() - start))
print("  resident KB by trains: " + ", ".join("%d:%d" % s for s in rss[:: max(1, len(rss) // 8)] + rss[-1:]))
print("  resident %d-%d KB" % (min(r for _, r in rss), max(r for _, r in rss)))
