#!/usr/bin/env python3
"""Writes the demo content tables into demo-content/ exactly as a spreadsheet exports them.

The app reads published-spreadsheet CSV exports: records end with CR LF, a cell holding a comma,
a double quote or a line break is quoted (quotes doubled), line breaks inside a cell are plain LF.
Edit the texts and levels here, run the script, and commit both the script and its output:

    python3 tools/demo-content/make_demo_content.py

The master table's "levels" and "statements" cells hold {{BASE}}, which the desktop launcher's demo
server replaces with its own address when it serves the table, so the addresses work on any port.
"""

import sys
from pathlib import Path

sys.dont_write_bytecode = True  # keep the tree free of caches


from demo_levels import LEVEL_COLUMNS, level_rows
from demo_master import MASTER_KEYS, master_rows
from demo_statements import STATEMENT_COLUMNS, statement_rows

OUT_DIR = Path(__file__).resolve().parents[2] / "demo-content"


def csv_cell(text):
    text = str(text)
    if any(c in text for c in ',"\r\n'):
        return '"' + text.replace('"', '""') + '"'
    return text


def csv_text(header, rows):
    lines = []
    for row in [header] + rows:
        if len(row) > len(header):
            raise ValueError(f"row wider than the header: {row[:3]}")
        cells = list(row) + [""] * (len(header) - len(row))
        for cell in cells:
            # The app removes every double quote from the texts it reads, so one would be lost.
            if '"' in str(cell):
                raise ValueError(f"double quote in a cell: {cell!r}")
        lines.append(",".join(csv_cell(c) for c in cells) + "\r\n")
    return "".join(lines)


def write_table(name, header, rows):
    path = OUT_DIR / name
    path.write_bytes(csv_text(header, rows).encode("utf-8"))
    print(f"{path.relative_to(OUT_DIR.parent)}: {len(rows)} rows")


def main():
    OUT_DIR.mkdir(exist_ok=True)
    write_table("master.csv", MASTER_KEYS, master_rows())
    for lang in ("en", "he"):
        write_table(f"levels_{lang}.csv", LEVEL_COLUMNS, level_rows(lang))
        write_table(f"statements_{lang}.csv", STATEMENT_COLUMNS, statement_rows(lang))


if __name__ == "__main__":
    main()
