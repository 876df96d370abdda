#!/usr/bin/env python3
"""Generates the comparison table, and times Python's csv module reading it.

    csv_python.py generate FILE [MEGABYTES]   writes a deterministic content-like table
    csv_python.py read FILE [RUNS]            times csv.reader over the decoded text; prints
        "bytes rows read_best_s read_median_s read_and_free_best_s read_and_free_median_s"
"""
import csv
import io
import random
import statistics
import sys
import time

PHRASES = [
    "I can handle this", "nobody likes me", "I am learning every day", "it will never work",
    "my friends care about me", "I always fail", "I did my best today", "this is too hard",
    "אני יכול להתמודד עם זה", "אף אחד לא אוהב אותי", "אני לומד כל יום", "זה לעולם לא יצליח",
    "החברים שלי אכפת להם ממני", "אני תמיד נכשל", "עשיתי כמיטב יכולתי היום",
]
COLUMNS = ["topic", "negative male", "negative female", "positive male", "positive female",
           "weight", "note"]


def content_cell(rng):
    """A cell the way published sheets export it: some quoted with commas, doubled quotes or a
    line break inside."""
    text = rng.choice(PHRASES)
    kind = rng.randrange(10)
    if kind < 2:
        return '"%s, %s"' % (text, rng.choice(PHRASES))
    if kind == 2:
        return '"%s ""really"""' % text
    if kind == 3:
        return '"%s\r\n%s"' % (text, rng.choice(PHRASES))
    if kind == 4:
        return str(rng.randrange(1000))
    if kind == 5:
        return ""
    return text


def generate(path, megabytes):
    rng = random.Random(20240611)
    target = int(megabytes * 1024 * 1024)
    lines = [",".join(COLUMNS)]
    size = len(lines[0].encode()) + 2
    while size < target:
        line = ",".join(content_cell(rng) for _ in COLUMNS)
        lines.append(line)
        size += len(line.encode()) + 2
    with open(path, "wb") as out:
        out.write(("\r\n".join(lines) + "\r\n").encode())


def read(path, runs):
    with open(path, "rb") as f:
        data = f.read()
    text = data.decode("utf-8")
    read_times = []
    total_times = []
    rows = 0
    for _ in range(runs):
        start = time.perf_counter()
        table = list(csv.reader(io.StringIO(text, newline="")))
        read_end = time.perf_counter()
        rows = len(table)
        del table
        end = time.perf_counter()
        read_times.append(read_end - start)
        total_times.append(end - start)
    print("%d %d %.6f %.6f %.6f %.6f" % (len(data), rows, min(read_times), statistics.median(read_times),
                                         min(total_times), statistics.median(total_times)))


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == "generate":
        generate(sys.argv[2], float(sys.argv[3]) if len(sys.argv) > 3 else 10)
    elif len(sys.argv) >= 3 and sys.argv[1] == "read":
        read(sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 5)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
