#!/usr/bin/env python3
"""Measures what the simulation costs a machine it runs on for days: the time to
the first full picture, the processor time while it waits between and during
movements, and its resident memory over many movements (waits shortened with
ZEMLO_WIN_FAST). Headless at 1280 x 720. Not a test: figures vary with the machine.
usage: sim_cost.py VENNACOT [SECONDS_WAITING] [SECONDS_FAST]"""
import fcntl, os, re, select, struct, subprocess, sys, tempfile, termios, time

vennacot = os.path.abspath(sys.argv[1])
waiting = float(sys.argv[2]) if len(sys.argv) > 2 else 60
fast_for = float(sys.argv[3]) if len(sys.argv) > 3 else 120
tmp = tempfile.mkdtemp(prefix="vennacot-bench-")
env = dict(os.environ, HOME=tmp, XDG_CONFIG_HOME=tmp, ZEMLO_WIN_HEADLESS="1280x720", SDL_AUDIODRIVER="dummy")


def first_picture():
    # An empty user script: start, the whole picture, and the close at once.
    script = os.path.join(tmp, "empty.zem")
    open(script, "w").write("\r\n")
    best = None
    for _ in range(5):
        start = time.perf_counter()
        subprocess.run([vennacot, "/script", script], cwd=tmp, capture_output=True,
                       env=dict(env, ZEMLO_WIN_FAST="1000"))
        took = time.perf_counter() - start
        best = took if best is None else min(best, took)
    return best


def on_terminal(seconds, fast):
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 40, 100, 0, 0))
    e = dict(env, ZEMLO_WIN_FAST=str(fast)) if fast else env
    p = subprocess.Popen([vennacot, "/noopen"], stdin=slave, stdout=slave, stderr=slave, cwd=tmp, env=e,
                         start_new_session=True)
    os.close(slave)
    tail, trains, rss = b"", 0, []
    end, sample = time.time() + seconds, time.time() + 5
    ticks0 = None
    while time.time() < end:
        if select.select([master], [], [], 0.2)[0]:
            tail = (tail + os.read(master, 65536))[-4096:]
            found = re.findall(rb"\((\d+) trains?\)", tail)
            trains = int(found[-1]) if found else trains
        if time.time() >= sample:
            stat = open(f"/proc/{p.pid}/stat").read().split(")")[-1].split()
            ticks0 = ticks0 if ticks0 is not None else (int(stat[11]) + int(stat[12]), time.time())
            rss.append(int(re.search(r"VmRSS:\s+(\d+)", open(f"/proc/{p.pid}/status").read()).group(1)))
            sample += 10
    stat = open(f"/proc/{p.pid}/stat").read().split(")")[-1].split()
    cpu = (int(stat[11]) + int(stat[12]) - ticks0[0]) / os.sysconf("SC_CLK_TCK") / (time.time() - ticks0[1])
    p.kill()
    p.wait()
    return trains, cpu, rss


print("first full picture and close: %.0f ms (best of 5)" % (first_picture() * 1000))
trains, cpu, rss = on_terminal(waiting, None)
print("real time for %.0f s: %.2f%% of one core, %d trains, resident %d-%d KB" % (
    waiting, cpu * 100, trains, min(rss), max(rss)))
trains, cpu, rss = on_terminal(fast_for, 1000)
print("waits shortened 1000 times for %.0f s: %d trains, resident %d KB at 5 s, %d KB at the end" % (
    fast_for, trains, rss[0], rss[-1]))
