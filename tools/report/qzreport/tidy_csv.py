"""The per-record table in the form that R (read.csv) and pandas (read_csv) read directly.

One row per record, one column per field, a header of names; numbers as plain decimals, flags
as true/false, a value that was not measured as an empty cell (NA in R, NaN in pandas). Times
are in milliseconds, named with "_ms"; the arrival time is ISO 8601 in UTC. Every record read
is a row, repeats too (column "repeat").
"""

import csv

from .records import FIELDS, FLAGS, SIGNED_NUMBERS, UNSIGNED_NUMBERS

TIME_FIELDS = {"time_respond": "time_respond_ms", "time_clear": "time_clear_ms"}
COLUMNS = (["source", "line", "received"]
           + [TIME_FIELDS.get(f, f) for f in FIELDS]
           + ["memory_correct", "repeat"])


def number(value):
    return "" if value is None else str(value)


def flag(value):
    return "" if value is None else "true" if value else "false"


def ms(seconds):
    if seconds is None:
        return ""
    return f"{seconds * 1000:.3f}".rstrip("0").rstrip(".")


# One way of writing each column, in the order of FIELDS; None: a text, written as it is.
_WRITERS = tuple(
    (f, ms if f in TIME_FIELDS else flag if f in FLAGS + ("state_positive",)
     else number if f in UNSIGNED_NUMBERS + SIGNED_NUMBERS else None)
    for f in FIELDS)


def row(r):
    received = r["received"]
    out = [r["source"], str(r["line"]),
           received.isoformat(timespec="milliseconds").replace("+00:00", "Z") if received else ""]
    out += [r[f] if write is None else write(r[f]) for f, write in _WRITERS]
    out.append(flag(r["memory_correct"]))
    out.append(flag(r["repeat"]))
    return out


def write(records, path):
    with open(path, "w", encoding="utf-8", newline="") as f:
        writer = csv.writer(f, lineterminator="\n")
        writer.writerow(COLUMNS)
        for r in records:
            writer.writerow(row(r))
