#!/usr/bin/env python3
"""Checks the date, time and clock commands against Python's own calendar
(datetime, zoneinfo): day serials, weekdays, ISO weeks, the formatter's
letters, clock format and clock scan, epoch seconds of local times, and the
current time, in universal time and in zones with daylight saving; and the
machine facts of the system commands against Python's own readings.

usage: oracle.py ZEMLO

Each check is a list of (command, expected result); one script per time
zone runs every command and prints its result on a line of its own.
"""
import calendar
import datetime as dt
import os
import pwd
import re
import socket
import subprocess
import sys
import tempfile
import time
from zoneinfo import ZoneInfo

ZONES = ["UTC", "America/New_York", "Australia/Adelaide"]
PATIENCE = 300  # seconds before a run counts as a hang
SERIAL_ZERO = dt.date(1899, 12, 30)
DAY_NAMES = ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"]


def serial_of(d):
    return (d - SERIAL_ZERO).days


def sample_dates():
    """Every 61st day from 1583 to 9999, and every day of the turns of years
    and of the leap-day seasons of the century years."""
    days = set()
    d, end = dt.date(1583, 1, 1), dt.date(9999, 12, 31)
    while d < end - dt.timedelta(days=61):
        days.add(d)
        d += dt.timedelta(days=61)
    for year in list(range(1583, 1600)) + list(range(1990, 2045)) + [1600, 1700, 1800, 1900, 2100,
                                                                     2400, 9998]:
        for day in range(-10, 11):
            days.add(dt.date(year + 1, 1, 1) + dt.timedelta(days=day))
        for day in range(-3, 4):
            days.add(dt.date(year, 3, 1) + dt.timedelta(days=day))
    days.add(end)
    return sorted(days)


def calendar_checks():
    """Zone-independent: serials both ways, weekdays, ISO weeks, date letters."""
    cases = []
    for d in sample_dates():
        s = serial_of(d)
        cases.append((f"dateserial {d.year} {d.month} {d.day}", f"{s}.0000000000"))
        cases.append((f"date {s} -notime", f"{d.year:04d}/{d.month:02d}/{d.day:02d}"))
        cases.append((f"date {d.year:04d}-{d.month:02d}-{d.day:02d}", str(s)))
        leap = 1 if calendar.isleap(d.year) else 0
        letters = [d.isocalendar()[1], d.isoweekday(), d.isoweekday() % 7,
                   d.timetuple().tm_yday - 1, DAY_NAMES[d.weekday()], d.strftime("%B"),
                   calendar.monthrange(d.year, d.month)[1], leap]
        cases.append((f"date {s} -format {{W N w z l F t L}}", " ".join(map(str, letters))))
        if 1000 <= d.year <= 4099 and not (d.year == 1200 and d.month <= 2):
            cases.append((f"day_of_week {d.day} {d.month} {d.year}", str((d.weekday() + 1) % 7)))
        cases.append((f"is_leapyear {d.year}", str(leap)))
    # Times of day come back as the seconds they were made from.
    for secs in range(0, 86400, 599):
        h, m, s = secs // 3600, secs // 60 % 60, secs % 60
        serial = f"[dateserial 2023 7 1 {h} {m} {s}]"
        cases.append((f"date {serial}", f"2023/07/01 {h:02d}:{m:02d}:{s:02d}"))
        cases.append((f"time {serial}", f"{h:02d}:{m:02d}:{s:02d}"))
        cases.append((f"time {serial} -ctime",
                      str(calendar.timegm((2023, 7, 1, h, m, s)))))
    return cases


def scan_checks():
    """clock scan reads dates as universal time, whatever the zone."""
    cases = []
    for d in sample_dates():
        if d.year < 1970:
            continue
        mon = d.strftime("%b")
        epoch = calendar.timegm(d.timetuple())
        cases.append((f"clock scan {d.month:02d}/{d.day:02d}/{d.year}", str(epoch)))
        cases.append((f"clock scan {mon} {d.day} {d.year}", str(epoch)))
        cases.append((f"clock scan {d.day} {mon.lower()} {d.year} 13:45:30", str(epoch + 49530)))
    return cases


def local_checks(zone):
    """Zone-dependent: clock format, epoch seconds of local times, the date
    letter U, and the zone's standard offset."""
    tz = ZoneInfo(zone)
    cases = []
    # Seconds around the daylight-saving changes of a few years and past 2038.
    seconds = set()
    for year in (1975, 2000, 2023, 2037, 2038, 2039, 2100, 2400):
        for month in range(1, 13):
            for day in (1, 15):
                base = calendar.timegm((year, month, day, 0, 0, 0))
                for hour in (0, 1, 2, 3, 5, 11, 17, 23):
                    seconds.add(base + hour * 3600 + 61)
    pattern = "%Y-%m-%d %H:%M:%S %a %b %j %Z"
    for s in sorted(seconds):
        local = dt.datetime.fromtimestamp(s, tz)
        expected = local.strftime(pattern)
        cases.append((f"clock format {s} -format {{{pattern}}}", expected))
        suffix = {1: "st", 2: "nd", 3: "rd", 21: "st", 22: "nd", 23: "rd", 31: "st"}.get(local.day, "th")
        cases.append((f"clock format {s} -format {{%D%o %N}}", f"{local.day}{suffix} {local.month}"))
    # Local wall-clock times away from the changes: epoch seconds both ways.
    for year in (1980, 2023, 2050, 2200):
        for month in (1, 4, 7, 10, 12):
            wall = dt.datetime(year, month, 20, 12, 34, 56, tzinfo=tz)
            epoch = int(wall.timestamp())
            cases.append((f"date_to_ctime {year} {month} 20 12 34 56", str(epoch)))
            serial = serial_of(wall.date()) + (12 * 3600 + 34 * 60 + 56) / 86400
            cases.append((f"date {serial!r} -format U", str(epoch)))
            cases.append((f"date {serial!r} -format {{Y-m-d H:i:s}}", wall.strftime("%Y-%m-%d %H:%M:%S")))
    january = dt.datetime(2023, 1, 10, tzinfo=tz)
    july = dt.datetime(2023, 7, 10, tzinfo=tz)
    standard = min(january.utcoffset(), july.utcoffset())
    west = -int(standard.total_seconds())
    hours, minutes = int(-west / 3600), abs(int((west % 3600 if west >= 0 else -((-west) % 3600)) / -60))
    cases.append(("date 44941 -format {P Z}", f"{hours:+03d}:{minutes:02d} {west}"))
    return cases


def clock_checks(zone):
    """The current time: now, today, is_dst and the clocks, within a few
    minutes of Python's reading (the runs are seconds apart)."""
    tz = ZoneInfo(zone)
    local = dt.datetime.now(tz)
    serial = serial_of(local.date()) + (local.hour * 3600 + local.minute * 60 + local.second) / 86400
    dst = local.dst() or dt.timedelta(0)
    # Today as it is now or was a few minutes ago, in case midnight passes.
    days = {local.date(), (local - dt.timedelta(minutes=5)).date()}
    return [("now", ("near", serial, 300 / 86400)),
            ("date now", ("near", serial, 300 / 86400)),
            ("date", ("one of", {d.strftime("%Y/%m/%d") for d in days})),
            ("date -separator -", ("one of", {d.strftime("%Y-%m-%d") for d in days})),
            ("date x -year", ("one of", {str(d.year) for d in days})),
            ("clock seconds", ("near", time.time(), 300)),
            ("clock milliseconds", ("near", time.time() * 1000, 300000)),
            ("now -ctime", ("near", time.time(), 300)),
            ("time -ctime", ("near", time.time(), 300)),
            ("date_to_ctime {*}[clock format now -format {%Y %m %d %H %M %S}]", ("near", time.time(), 300)),
            ("clock scan [clock format now -format {%m/%d/%Y}]",
             ("one of", {str(calendar.timegm(d.timetuple())) for d in days})),
            ("is_dst", "1" if dst else "0"),
            ("is_dst -bias", str(int((local.utcoffset() - dst).total_seconds() // 60))),
            ]


def meminfo_bytes(key):
    with open("/proc/meminfo", encoding="ascii") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1]) * 1024
    return 0


def system_checks():
    """Facts about the machine, from Python's own sources."""
    user = pwd.getpwuid(os.geteuid())
    return [("hostname", socket.gethostname()),
            ("info hostname", socket.gethostname()),
            ("username", user.pw_name if len(user.pw_name) < 25 else ""),
            (f"getsid {user.pw_name}", f"S-1-22-1-{user.pw_uid}"),
            ("info memtotal", str(meminfo_bytes("MemTotal"))),
            ("info memtotal -mb", f"{meminfo_bytes('MemTotal') / 1048576:.2f}"),
            ("info guid", ("matches", r"[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")),
            ]


def run(zemlo, zone, cases):
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "oracle.zem")
        with open(path, "w", encoding="ascii") as f:
            for command, _ in cases:
                f.write(f"puts [{command}]\n")
        env = dict(os.environ, TZ=zone, HOME=work)
        out = subprocess.run([zemlo, path], capture_output=True, timeout=PATIENCE, env=env, cwd=work,
                             stdin=subprocess.DEVNULL)
    lines = out.stdout.decode("latin-1").split("\r\n")
    failures = []
    for i, (command, expected) in enumerate(cases):
        got = lines[i] if i < len(lines) else "<no output>"
        if isinstance(expected, tuple) and expected[0] == "near":
            try:
                ok = abs(float(got) - expected[1]) <= expected[2]
            except ValueError:
                ok = False
        elif isinstance(expected, tuple) and expected[0] == "one of":
            ok = got in expected[1]
        elif isinstance(expected, tuple):
            ok = re.fullmatch(expected[1], got) is not None
        else:
            ok = got == expected
        if not ok:
            failures.append(f"  [{zone}] {command}\n    expected {expected!r}\n    got      {got!r}")
    return failures


def main():
    zemlo = os.path.abspath(sys.argv[1])
    failures = []
    total = 0
    for zone in ZONES:
        for cases in (calendar_checks() if zone == "UTC" else [],
                      system_checks() if zone == "UTC" else [], scan_checks(),
                      local_checks(zone), clock_checks(zone)):
            if cases:
                total += len(cases)
                failures += run(zemlo, zone, cases)
    for f in failures[:40]:
        print(f)
    print(f"{total - len(failures)} of {total} agree with the oracle")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
