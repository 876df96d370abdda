"""qz-report FILE... [--out report.html] [--csv report.csv] [--title TEXT]"""

import argparse
import os
import sys
from datetime import datetime, timezone

from . import aggregates, records, report, workers


NOTES_SHOWN = 20


def parse_args(argv):
    p = argparse.ArgumentParser(
        prog="qz-report",
        description="Turns research records (the launcher's demo-research.jsonl files, or CSV "
                    "exports of the research endpoint's table) into one self-contained HTML "
                    "report with plots, and a tidy per-record CSV table.")
    p.add_argument("files", nargs="+", metavar="FILE", help="JSON-lines or CSV files of records")
    p.add_argument("--out", default="report.html", help="the HTML report (default: report.html)")
    p.add_argument("--csv", help="the per-record table (default: the report's name with .csv)")
    p.add_argument("--no-csv", action="store_true", help="write no per-record table")
    p.add_argument("--title", default="Research records report", help="the report's heading")
    p.add_argument("--workers", type=int, help=argparse.SUPPRESS)  # for tests and benchmarks
    return p.parse_args(argv)


def main(argv=None):
    args = parse_args(sys.argv[1:] if argv is None else argv)
    try:
        result = records.read_files(args.files)
    except records.InputError as e:
        print(f"qz-report: {e}", file=sys.stderr)
        return 2
    for source, line, text in result.notes[:NOTES_SHOWN]:
        print(f"qz-report: {source}:{line}: {text}", file=sys.stderr)
    if len(result.notes) > NOTES_SHOWN:
        print(f"qz-report: and {len(result.notes) - NOTES_SHOWN} more notes like these",
              file=sys.stderr)
    made = datetime.now(timezone.utc).strftime("%Y-%m-%d %H:%M UTC")
    written = [args.out]
    groups = aggregates.participants(result.kept)
    runner = workers.for_input(records.sort_by_arrival(result.records), groups, args.workers)
    try:
        table = None
        if not args.no_csv:
            csv_path = args.csv or os.path.splitext(args.out)[0] + ".csv"
            table = runner.table(csv_path)
            written.append(csv_path)
        html = report.build(result, title=args.title, generated=made, sections=runner.sections,
                            groups=groups)
        with open(args.out, "w", encoding="utf-8") as f:
            f.write(html)
        if table is not None:
            table.result()
    except OSError as e:
        print(f"qz-report: {e.filename}: cannot be written: {e.strerror}", file=sys.stderr)
        return 2
    finally:
        runner.close()
    users = len(groups)
    repeats = f" ({result.repeats} repeats left out)" if result.repeats else ""
    print(f"qz-report: {len(result.records)} records{repeats} of {users} participants -> "
          + ", ".join(written), file=sys.stderr)
    return 0
