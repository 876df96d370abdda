"""Plots as inline SVG, written as text.

Each plot is one <svg> with a viewBox, so it scales to its box and prints sharp. Texts are SVG
<text> elements that the browser lays out: a text with right-to-left letters gets direction
"rtl" (and its anchor mirrored), so that the browser's bidi puts Hebrew in reading order.
"""

import html
import math
import re
from datetime import datetime, timedelta, timezone
from statistics import median

FONT = 14
SMALL = 12
WIDTH = 400
COLOURS = {
    "ok": "#2b6cb0",
    "error": "#d9480f",
    "median": "#111111",
    "grid": "#e2e2e2",
    "axis": "#555555",
    "helpful": "#2f9e44",
    "unhelpful": "#c2255c",
    "neutral": "#5f3dc4",
    "muted": "#868e96",
}
_RTL = re.compile("[\u0590-\u08ff\ufb1d-\ufdff\ufe70-\ufefc]")


def esc(text):
    return html.escape(str(text), quote=True)


def number_text(value, digits=2):
    """A short number: whole numbers without a point, others with up to `digits` decimals."""
    if value is None:
        return "–"
    if float(value).is_integer():
        return str(int(value))
    text = f"{value:.{digits}f}".rstrip("0").rstrip(".")
    return text if text not in ("-0", "") else "0"


class Svg:
    def __init__(self, width, height, label):
        self.width = width
        self.height = height
        self.label = label
        self.parts = []

    def add(self, part):
        self.parts.append(part)

    def text(self, x, y, content, anchor="start", size=FONT, fill="#222", weight=None,
             rotate=False, baseline="middle"):
        content = str(content)
        extra = ""
        if _RTL.search(content):
            # With direction rtl the text starts at its right edge: mirror the anchor so the
            # text sits where an ltr one would.
            anchor = {"start": "end", "end": "start"}.get(anchor, anchor)
            extra = ' direction="rtl" unicode-bidi="embed"'
        if weight:
            extra += f' font-weight="{weight}"'
        if rotate:
            extra += f' transform="rotate(-90 {x:.1f} {y:.1f})"'
        self.add(f'<text x="{x:.1f}" y="{y:.1f}" font-size="{size}" text-anchor="{anchor}" '
                 f'dominant-baseline="{baseline}" fill="{fill}"{extra}>{esc(content)}</text>')

    def line(self, x1, y1, x2, y2, stroke, width=1.0, dash=None):
        d = f' stroke-dasharray="{dash}"' if dash else ""
        self.add(f'<line x1="{x1:.1f}" y1="{y1:.1f}" x2="{x2:.1f}" y2="{y2:.1f}" '
                 f'stroke="{stroke}" stroke-width="{width}"{d}/>')

    def rect(self, x, y, w, h, fill, stroke=None, opacity=None):
        s = f' stroke="{stroke}"' if stroke else ""
        o = f' fill-opacity="{opacity}"' if opacity is not None else ""
        self.add(f'<rect x="{x:.1f}" y="{y:.1f}" width="{max(w, 0):.1f}" height="{max(h, 0):.1f}" '
                 f'fill="{fill}"{s}{o}/>')

    def marker(self, x, y, shape, fill, size=3.5, hollow=False):
        paint = f'fill="none" stroke="{fill}" stroke-width="1.5"' if hollow else f'fill="{fill}"'
        if shape == "circle":
            self.add(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{size:.1f}" {paint} fill-opacity="0.75"/>')
        elif shape == "square":
            self.add(f'<rect x="{x - size:.1f}" y="{y - size:.1f}" width="{2 * size:.1f}" '
                     f'height="{2 * size:.1f}" {paint}/>')
        elif shape == "diamond":
            s = size * 1.3
            self.add(f'<path d="M{x:.1f} {y - s:.1f}L{x + s:.1f} {y:.1f}L{x:.1f} {y + s:.1f}'
                     f'L{x - s:.1f} {y:.1f}Z" {paint}/>')
        elif shape == "right":  # a value beyond the right edge
            self.add(f'<path d="M{x - size:.1f} {y - size:.1f}L{x + size:.1f} {y:.1f}'
                     f'L{x - size:.1f} {y + size:.1f}Z" {paint}/>')

    def render(self):
        return (f'<svg xmlns="http://www.w3.org/2000/svg" class="plot" viewBox="0 0 {self.width} '
                f'{self.height}" width="{self.width}" height="{self.height}" role="img" '
                f'aria-label="{esc(self.label)}" font-family="DejaVu Sans, Arial, sans-serif">'
                f'<title>{esc(self.label)}</title>' + "".join(self.parts) + "</svg>")


def nice_ticks(lo, hi, target=5, integer=False):
    """Round tick values covering lo..hi, about `target` of them."""
    if hi <= lo:
        hi = lo + 1
    raw = (hi - lo) / target
    magnitude = 10 ** math.floor(math.log10(raw))
    step = magnitude
    for m in (1, 2, 2.5, 5, 10):
        step = m * magnitude
        if (hi - lo) / step <= target:
            break
    if integer:
        step = max(1, round(step))
    start = math.floor(lo / step + 1e-9) * step
    ticks = []
    v = start
    while v < hi + step * 0.999:
        ticks.append(round(v, 10))
        v += step
    return ticks


def quartiles(values):
    s = sorted(values)
    n = len(s)

    def at(q):
        pos = q * (n - 1)
        i = int(pos)
        f = pos - i
        return s[i] if i + 1 >= n else s[i] * (1 - f) + s[i + 1] * f

    return at(0.25), at(0.5), at(0.75)


def axis_cap(values):
    """The top of a value axis: the largest value, unless a few far outliers would squash the rest."""
    if not values:
        return 1.0
    top = max(values)
    if len(values) >= 8:
        q1, _, q3 = quartiles(values)
        fence = q3 + 3 * max(q3 - q1, 0.05 * q3, 1e-9)
        if top > fence:
            return fence
    return top if top > 0 else 1.0


# --- Per-level rows: dots or boxes of times ------------------------------------------------

DOT_LIMIT = 40  # more points than this in a row: a box plot instead of dots
ROW = 24


def level_rows(label, x_label, rows, unit="s"):
    """A plot of one row per level: each card's value as a dot (orange when the card had an
    error), a bar at the median; a box plot where a row has many values.

    rows: (row label, values, had_error flags, missing count).
    """
    counts = [str(len(values)) + (f" +{missing}?" if missing else "")
              for _, values, _, missing in rows]
    left, top, bottom = 46, 14, 44
    right = 16 + max([text_width(c) for c in counts] + [30])
    height = top + bottom + ROW * max(len(rows), 1)
    svg = Svg(WIDTH, height, label)
    all_values = [v for _, values, _, _ in rows for v in values]
    cap = axis_cap(all_values)
    ticks = nice_ticks(0, cap)
    x_max = ticks[-1]
    plot_w = WIDTH - left - right

    def x_of(v):
        return left + plot_w * min(v, x_max) / x_max

    for t in ticks:
        svg.line(x_of(t), top, x_of(t), top + ROW * len(rows), COLOURS["grid"])
        svg.text(x_of(t), top + ROW * len(rows) + 12, number_text(t), anchor="middle", size=SMALL)
    svg.text(left + plot_w / 2, height - 10, x_label, anchor="middle")
    svg.text(12, top + ROW * len(rows) / 2, "level", anchor="middle", rotate=True)
    svg.text(WIDTH - right + 8, top - 6, "n", anchor="start", size=SMALL, fill=COLOURS["muted"])
    for i, (row_label, values, errors, missing) in enumerate(rows):
        cy = top + ROW * i + ROW / 2
        if i % 2:
            svg.rect(left, top + ROW * i, plot_w, ROW, "#f6f7f9")
        svg.text(left - 8, cy, row_label, anchor="end", size=SMALL)
        svg.text(WIDTH - right + 8, cy, counts[i], size=SMALL, fill=COLOURS["muted"])
        if not values:
            svg.text(left + 6, cy, "not measured", size=SMALL, fill=COLOURS["muted"])
            continue
        if len(values) > DOT_LIMIT:
            q1, q2, q3 = quartiles(values)
            lo, hi = min(values), max(values)
            svg.line(x_of(lo), cy, x_of(q1), cy, COLOURS["axis"])
            svg.line(x_of(q3), cy, x_of(hi), cy, COLOURS["axis"])
            svg.rect(x_of(q1), cy - 7, x_of(q3) - x_of(q1), 14, "#a5c8ec", stroke=COLOURS["ok"])
            svg.line(x_of(q2), cy - 8, x_of(q2), cy + 8, COLOURS["median"], 2)
            if hi > x_max:
                svg.marker(left + plot_w + 4, cy, "right", COLOURS["ok"])
            continue
        for j, v in enumerate(values):
            jitter = ((j * 7919) % 11 - 5) * 1.3
            colour = COLOURS["error"] if errors[j] else COLOURS["ok"]
            if v > x_max:
                svg.marker(left + plot_w + 4, cy + jitter, "right", colour)
            else:
                # The page's style colours these (classes "k" and "ke"): a study has many.
                svg.add(f'<circle cx="{x_of(v):.1f}" cy="{cy + jitter:.1f}" r="3.2" '
                        f'class="{"ke" if errors[j] else "k"}"/>')
        med = median(values)
        svg.line(x_of(med), cy - 9, x_of(med), cy + 9, COLOURS["median"], 2)
    svg.line(left, top + ROW * len(rows), left + plot_w, top + ROW * len(rows), COLOURS["axis"])
    return svg.render()


# --- Horizontal bars -----------------------------------------------------------------------

def text_width(text, size=SMALL):
    """About how wide a text is drawn, for keeping labels inside the plot."""
    return 0.6 * size * len(str(text))


def fitted(text, width, size=SMALL):
    """The text, cut with an ellipsis where it would be wider than width."""
    text = str(text)
    if text_width(text, size) <= width:
        return text
    keep = max(int(width / (0.6 * size)) - 1, 1)
    return text[:keep].rstrip() + "…"


def bars(label, x_label, categories, series, x_max=None, value_text=None, left=110,
         tick_text=number_text, integer=False, y_label=None):
    """Grouped horizontal bars: one group a category, one bar a series.

    series: (name, colour, values) with one value (or None) per category. A single series has
    its values written after the bars (value_text(series index, category index, value) says
    how); several share a legend and leave the values to the tables beside them.
    """
    several = len(series) > 1
    right, top, bottom = 24 if several else 40, 28 if several else 10, 40
    bar_h = 9 if several else 16
    group_h = ROW if several else 24
    height = top + bottom + group_h * max(len(categories), 1)
    svg = Svg(WIDTH, height, label)
    plot_w = WIDTH - left - right
    values = [v for _, _, vs in series for v in vs if v is not None]
    top_value = x_max if x_max is not None else (max(values) if values else 1)
    ticks = nice_ticks(0, top_value if top_value > 0 else 1, integer=integer)
    x_top = ticks[-1] if x_max is None else x_max

    def x_of(v):
        return left + plot_w * v / x_top

    bottom_y = top + group_h * len(categories)
    for t in ticks:
        if t <= x_top + 1e-9:
            svg.line(x_of(t), top, x_of(t), bottom_y, COLOURS["grid"])
            svg.text(x_of(t), bottom_y + 12, tick_text(t), anchor="middle", size=SMALL)
    svg.text(left + plot_w / 2, height - 10, x_label, anchor="middle")
    if y_label:
        svg.text(12, top + group_h * len(categories) / 2, y_label, anchor="middle", rotate=True)
    if several:
        x = left
        for name, colour, _ in series:
            svg.rect(x, 8, 10, 10, colour)
            svg.text(x + 14, 13, name, size=SMALL)
            x += 28 + text_width(name)
    for i, category in enumerate(categories):
        gy = top + group_h * i + (group_h - bar_h * len(series)) / 2
        if several and i % 2:
            svg.rect(left, top + group_h * i, plot_w, group_h, "#f6f7f9")
        svg.text(left - 8, top + group_h * i + group_h / 2, fitted(category, left - 12),
                 anchor="end", size=SMALL)
        for k, (_, colour, vs) in enumerate(series):
            v = vs[i]
            y = gy + bar_h * k
            if v is None:
                if k == 0:
                    svg.text(left + 4, top + group_h * i + group_h / 2, "not measured",
                             size=SMALL, fill=COLOURS["muted"])
                continue
            end = x_of(min(v, x_top))
            svg.rect(left, y + 0.5, end - left, bar_h - 1, colour)
            if several:
                continue
            note = value_text(k, i, v) if value_text else number_text(v)
            if end + 4 + text_width(note) > WIDTH - 2:
                svg.text(end - 4, y + bar_h / 2, note, anchor="end", size=SMALL, fill="#fff")
            else:
                svg.text(end + 4, y + bar_h / 2, note, size=SMALL)
    svg.line(left, top, left, bottom_y, COLOURS["axis"])
    return svg.render()


# --- Values over time ----------------------------------------------------------------------

_STEPS = [1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600, 7200, 10800, 21600, 43200,
          86400, 2 * 86400, 7 * 86400, 14 * 86400, 28 * 86400, 91 * 86400, 182 * 86400, 364 * 86400]
_MONTHS = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec".split()


def time_ticks(start, end, target=5):
    """Tick times (UTC) and their label texts for an axis from start to end (datetimes)."""
    span = max((end - start).total_seconds(), 1)
    step = next((s for s in _STEPS if span / s <= target), _STEPS[-1])
    base = start.replace(microsecond=0)
    if step >= 86400:
        base = base.replace(hour=0, minute=0, second=0)
    else:
        epoch = base.timestamp()
        base = datetime.fromtimestamp(epoch - epoch % step, timezone.utc)
    ticks = []
    t = base
    while t <= end + timedelta(seconds=step * 0.001):
        if t >= start - timedelta(seconds=step * 0.001):
            ticks.append(t)
        t += timedelta(seconds=step)
    if not ticks:
        ticks = [start]

    several_days = start.date() != end.date()

    def text(t):
        if step >= 86400 or (several_days and t.hour == t.minute == t.second == 0):
            return f"{t.day} {_MONTHS[t.month - 1]}"
        if step >= 60:
            return f"{t.hour:02d}:{t.minute:02d}"
        return f"{t.hour:02d}:{t.minute:02d}:{t.second:02d}"

    return [(t, text(t)) for t in ticks], step


def over_time(label, y_label, series, y_range=None, y_ticks=None, x_label=None, connect=False):
    """Points over time, one marker shape a series.

    series: (name, colour, shape, points) with points as (x, y), x a datetime or, when the input
    has no arrival times, a whole number (the record's position). Missing y values are skipped
    by the caller.
    """
    left, right, top, bottom = 46, 16, 30, 48
    plot_h = 170
    height = top + plot_h + bottom
    svg = Svg(WIDTH, height, label)
    plot_w = WIDTH - left - right
    xs = [x for _, _, _, pts in series for x, _ in pts]
    ys = [y for _, _, _, pts in series for _, y in pts]
    timed = bool(xs) and isinstance(xs[0], datetime)
    if y_range:
        y_lo, y_hi = y_range
    else:
        y_lo, y_hi = (min(ys), max(ys)) if ys else (0, 1)
        if y_lo == y_hi:
            y_lo, y_hi = y_lo - 1, y_hi + 1
    ticks = y_ticks or nice_ticks(y_lo, y_hi, integer=True)
    y_lo, y_hi = min(ticks[0], y_lo), max(ticks[-1], y_hi)

    def y_of(v):
        return top + plot_h - plot_h * (v - y_lo) / (y_hi - y_lo)

    for t in ticks:
        svg.line(left, y_of(t), left + plot_w, y_of(t), COLOURS["grid"])
        svg.text(left - 6, y_of(t), number_text(t), anchor="end", size=SMALL)
    svg.text(12, top + plot_h / 2, y_label, anchor="middle", rotate=True)

    if timed:
        x_lo, x_hi = min(xs), max(xs)
        pad = max((x_hi - x_lo).total_seconds() * 0.04, 30)
        x_lo -= timedelta(seconds=pad)
        x_hi += timedelta(seconds=pad)
        span = (x_hi - x_lo).total_seconds()

        def x_of(x):
            return left + plot_w * (x - x_lo).total_seconds() / span

        tick_list, step = time_ticks(x_lo, x_hi)
        for t, text in tick_list:
            if not 2 <= x_of(t) - text_width(text) / 2 < x_of(t) + text_width(text) / 2 <= WIDTH - 2:
                continue
            svg.line(x_of(t), top + plot_h, x_of(t), top + plot_h + 4, COLOURS["axis"])
            svg.text(x_of(t), top + plot_h + 14, text, anchor="middle", size=SMALL)
        if x_label is None:
            x_label = "date (UTC)" if step >= 86400 else \
                f"time (UTC) on {x_lo.day} {_MONTHS[x_lo.month - 1]} {x_lo.year}" \
                if x_lo.date() == x_hi.date() else "date and time (UTC)"
    else:
        x_lo, x_hi = (min(xs), max(xs)) if xs else (0, 1)
        x_lo, x_hi = x_lo - 1, x_hi + 1

        def x_of(x):
            return left + plot_w * (x - x_lo) / (x_hi - x_lo)

        for t in nice_ticks(x_lo + 1, x_hi - 1, integer=True):
            if x_lo < t < x_hi:
                svg.line(x_of(t), top + plot_h, x_of(t), top + plot_h + 4, COLOURS["axis"])
                svg.text(x_of(t), top + plot_h + 14, number_text(t), anchor="middle", size=SMALL)
        x_label = x_label or "record number (the input has no arrival times)"
    svg.text(left + plot_w / 2, height - 12, x_label, anchor="middle")
    svg.line(left, top + plot_h, left + plot_w, top + plot_h, COLOURS["axis"])

    x = left
    for name, colour, shape, _ in series:
        svg.marker(x + 5, 12, shape, colour, hollow=shape == "diamond")
        svg.text(x + 14, 12, name, size=SMALL)
        x += 30 + text_width(name)
    for _, colour, shape, pts in series:
        if connect and len(pts) > 1:
            path = "M" + "L".join(f"{x_of(px):.1f} {y_of(py):.1f}" for px, py in pts)
            svg.add(f'<path d="{path}" fill="none" stroke="{colour}" stroke-width="1.2" '
                    f'stroke-opacity="0.6"/>')
        for px, py in pts:
            svg.marker(x_of(px), y_of(py), shape, colour, hollow=shape == "diamond")
    if not xs:
        svg.text(left + plot_w / 2, top + plot_h / 2, "none in these records", anchor="middle",
                 fill=COLOURS["muted"])
    return svg.render()
