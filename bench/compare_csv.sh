#!/usr/bin/env bash
# Reads one generated 10 MB content-like table (CR LF line ends, quoted commas, doubled quotes,
# line breaks in cells, Hebrew) with Python's csv module, with our table reader and (when the
# build found Debian's libcsv-dev) with libcsv's parser calling callbacks that only count, and
# prints the throughputs side by side. Goals: our read-and-free at least 6 times Python's, and at
# least 2.5 times libcsv's callbacks-only speed.
#
# Usage: bench/compare_csv.sh [BUILD_DIR] [RUNS]
#   BUILD_DIR defaults to build-csvbench; bench_csv is configured (Release) and built there when
#   it is missing. RUNS (default 5) is the number of timed reads on each side.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build-csvbench}"
runs="${2:-5}"
bench="$build/bench/bench_csv"

if [ ! -x "$bench" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release > "$build.configure.log" 2>&1 \
    || { cat "$build.configure.log" >&2; exit 1; }
  cmake --build "$build" --target bench_csv
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
table="$work/table.csv"
python3 "$here/bench/csv_python.py" generate "$table" 10

python3 "$here/bench/csv_python.py" read "$table" "$runs" > "$work/python.txt"
QZ_CSV_FILE="$table" "$bench" --benchmark_filter='LargeTable$' \
  --benchmark_repetitions="$runs" --benchmark_format=json > "$work/ours.json" 2> "$work/ours.log"

python3 - "$work/python.txt" "$work/ours.json" <<'PY'
import json, statistics, sys

size, rows, py_read_best, py_read_median, py_total_best, py_total_median = open(sys.argv[1]).read().split()
size = int(size)
runs = {}
for b in json.load(open(sys.argv[2]))["benchmarks"]:
    if b.get("run_type") == "iteration":
        seconds = b["real_time"] / {"ns": 1e9, "us": 1e6, "ms": 1e3, "s": 1}[b["time_unit"]]
        runs.setdefault(b["run_name"], []).append(seconds)

def mbps(seconds):
    return size / 1e6 / seconds

print("table: %.2f MB, %s records (Python's count; its rules differ)" % (size / 1e6, rows))
print("%-28s %12s %12s" % ("", "best MB/s", "median MB/s"))
lines = [
    ("Python csv, read", float(py_read_best), float(py_read_median)),
    ("qz readTable, read", min(runs["BM_ReadLargeTable"]), statistics.median(runs["BM_ReadLargeTable"])),
    ("Python csv, read + free", float(py_total_best), float(py_total_median)),
    ("qz readTable, read + free", min(runs["BM_ReadAndFreeLargeTable"]),
     statistics.median(runs["BM_ReadAndFreeLargeTable"])),
]
if "BM_LibcsvCallbacksLargeTable" in runs:
    lib = runs["BM_LibcsvCallbacksLargeTable"]
    lines.append(("libcsv, callbacks only", min(lib), statistics.median(lib)))
for name, best, median in lines:
    print("%-28s %12.1f %12.1f" % (name, mbps(best), mbps(median)))
print("ratio to Python (median), read:        %.1fx" % (float(py_read_median) / lines[1][2]))
print("ratio to Python (median), read + free: %.1fx" % (float(py_total_median) / lines[3][2]))
if len(lines) > 4:
    print("ratio to libcsv callbacks (median), read + free: %.1fx" % (lines[4][2] / lines[3][2]))
else:
    print("libcsv: not built (install libcsv-dev and reconfigure)")
PY
