"""Shrinks a saved finding to fewer lines that still find the same thing:
chunks of lines, halves first, are left out while the input's verdict and
signature (fuzz.signature) stay those of the whole input."""
import os
from concurrent.futures import ThreadPoolExecutor


def shrink(path, judge, out_path):
    """judge(path) gives the signature of the input in that file, or None
    when it is clean. Writes the smallest input found to out_path and
    returns its number of lines."""
    with open(path, "rb") as f:
        data = f.read()
    routine, lines = data[:1], data[1:].split(b"\n")
    want = judge(path)
    if want is None:
        return None

    def same(candidate):
        with open(out_path, "wb") as f:
            f.write(routine + b"\n".join(candidate))
        return judge(out_path) == want

    parts = 2
    while len(lines) > 1:
        size = -(-len(lines) // parts)
        for start in range(0, len(lines), size):
            candidate = lines[:start] + lines[start + size:]
            if candidate and same(candidate):
                lines = candidate
                parts = max(parts - 1, 2)
                break
        else:
            if size == 1:
                break
            parts = min(len(lines), parts * 2)
    with open(out_path, "wb") as f:
        f.write(routine + b"\n".join(lines))
    return len(lines)


def shrink_all(paths, runner, signature_of, jobs=1):
    """Shrinks each file into FILE.min, printing what became of it."""
    def judge(p):
        code, detail = runner.replay_alone(os.path.abspath(p))
        return signature_of(code, detail) if code else None

    def one(path):
        n = shrink(path, judge, path + ".min")
        print("%s: %s" % (path, "clean, nothing to shrink" if n is None else "%d lines in %s.min" % (n, path)),
              flush=True)

    with ThreadPoolExecutor(max(1, jobs)) as pool:
        list(pool.map(one, paths))
