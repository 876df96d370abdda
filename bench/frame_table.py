#!/usr/bin/env python3
"""Per-screen frame times from the launcher's frame-time recorder.

    bench/frame_table.py FRAMES.csv [BEFORE.csv]

FRAMES.csv comes from `qz_desktop --frame-times FRAMES.csv ...`, typically
    build/desktop/qz_desktop --headless --fast --autoplay --seed 7 --size 1080x1920 \\
        --data-dir "$(mktemp -d)" --frame-times frames.csv
For every screen: the drawn frames, and the median, 99th percentile and maximum of a frame's
tick + draw + present in milliseconds; then the same over all frames after loading. Frames
before the content has loaded (the "loading" screen) are left out. With BEFORE.csv (an older
build's run) each figure is given as before -> after.
Goals: every screen's median at most 2 ms, every frame at most 16.7 ms, the 99th percentile at
most 4 ms.
"""
import csv
import math
import sys


def percentile(values, p):
    values = sorted(values)
    if not values:
        return float("nan")
    k = max(0, math.ceil(p / 100 * len(values)) - 1)
    return values[k]


def load(path):
    per_screen = {}
    loaded = False
    with open(path, newline="") as f:
        for row in csv.DictReader(f):
            if row["screen"] == "loading" and not loaded:
                continue
            loaded = True
            if row["drawn"] != "1":
                continue
            total = float(row["tick_ms"]) + float(row["draw_ms"]) + float(row["present_ms"])
            per_screen.setdefault(row["screen"], []).append(total)
    return per_screen


def stats(values):
    return len(values), percentile(values, 50), percentile(values, 99), max(values) if values else float("nan")


def main():
    after = load(sys.argv[1])
    before = load(sys.argv[2]) if len(sys.argv) > 2 else None
    screens = sorted(after, key=lambda s: -len(after[s]))
    everything = [v for vs in after.values() for v in vs]
    rows = [(s, after[s], before.get(s, []) if before else None) for s in screens]
    rows.append(("all after loading", everything, [v for vs in before.values() for v in vs] if before else None))
    print(f"{'screen':<20} {'frames':>7} {'median':>16} {'p99':>16} {'max':>16}")
    for name, values, old in rows:
        n, med, p99, top = stats(values)
        if old is None:
            print(f"{name:<20} {n:>7} {med:>16.2f} {p99:>16.2f} {top:>16.2f}")
        else:
            _, omed, op99, otop = stats(old)
            cell = lambda a, b: f"{a:.2f} -> {b:.2f}"
            print(f"{name:<20} {n:>7} {cell(omed, med):>16} {cell(op99, p99):>16} {cell(otop, top):>16}")


if __name__ == "__main__":
    main()
