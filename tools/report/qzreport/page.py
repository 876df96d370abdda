"""The HTML page around the plots: its style, tables and figures.

Texts of the records (level names, statements, topics) go into HTML elements with dir="auto",
so that the browser's bidi shows Hebrew and other right-to-left texts in reading order.
"""

import html

STYLE = """
:root{color-scheme:light}
body{font-family:"DejaVu Sans",Arial,sans-serif;margin:0;color:#222;background:#fff;line-height:1.4;font-size:15px}
main{max-width:1260px;margin:0 auto;padding:12px 16px 40px}
h1{font-size:24px;margin:8px 0}
h2{font-size:20px;margin:32px 0 8px;padding-top:8px;border-top:3px solid #2b6cb0}
h3{font-size:16px;margin:20px 0 6px}
nav ul{padding-inline-start:20px;columns:14em}
.figs{display:flex;flex-wrap:wrap;gap:16px 24px;align-items:flex-start}
figure{margin:0;flex:0 1 400px;max-width:100%;break-inside:avoid}
figcaption{font-weight:bold;font-size:14px;margin-bottom:2px}
figure .note{font-size:12px;color:#555;margin:2px 0 0}
svg.plot{width:100%;height:auto;display:block}
svg.plot circle.k{fill:#2b6cb0;fill-opacity:.75}
svg.plot circle.ke{fill:#d9480f;fill-opacity:.75}
.facts{display:grid;grid-template-columns:max-content 1fr;gap:2px 12px;margin:6px 0;font-size:14px}
.facts dt{color:#555}
.facts dd{margin:0}
table{border-collapse:collapse;font-size:14px;margin:4px 0 8px}
th,td{padding:3px 8px;border-bottom:1px solid #ddd;text-align:start;vertical-align:top}
th{background:#f1f3f5}
td.n{text-align:end;font-variant-numeric:tabular-nums}
.muted{color:#777}
.small{font-size:13px}
ul.notes{font-size:14px}
@media (max-width:640px){
  body{font-size:14px}
  main{padding:8px 10px 30px}
  table.cards thead{display:none}
  table.cards,table.cards tbody,table.cards tr{display:block;width:100%}
  table.cards tr{border:1px solid #ddd;border-radius:4px;margin:0 0 6px;padding:2px 0}
  table.cards td{display:inline-block;border:0;padding:1px 8px;text-align:start}
  table.cards td::before{content:attr(data-label) ": ";color:#666}
}
@media print{
  body{font-size:11pt}
  main{max-width:none;padding:0}
  nav{display:none}
  section.participant{break-before:page}
  figure{flex-basis:48%}
  *{-webkit-print-color-adjust:exact;print-color-adjust:exact}
}
"""


def esc(text):
    return html.escape(str(text), quote=True)


class Cell:
    """A table cell: text, optionally numeric (aligned at its end) or in the records' own words
    (direction left to the browser)."""

    def __init__(self, text, numeric=False, own_text=False, muted=False):
        self.text = text
        self.numeric = numeric
        self.own_text = own_text
        self.muted = muted


def table(headers, rows, empty="none"):
    if not rows:
        return f'<p class="muted">{esc(empty)}</p>'
    out = ['<table class="cards"><thead><tr>']
    out += [f"<th>{esc(h)}</th>" for h in headers]
    out.append("</tr></thead><tbody>")
    for row in rows:
        out.append("<tr>")
        for header, cell in zip(headers, row):
            if not isinstance(cell, Cell):
                cell = Cell(cell)
            classes = " ".join(c for c, on in (("n", cell.numeric), ("muted", cell.muted)) if on)
            attrs = f' data-label="{esc(header)}"'
            if classes:
                attrs += f' class="{classes}"'
            text = esc(cell.text)
            if cell.own_text:
                # Isolated, so that a right-to-left text reads right and the label before it
                # in the narrow layout stays where it is.
                text = f"<bdi>{text}</bdi>"
            out.append(f"<td{attrs}>{text}</td>")
        out.append("</tr>")
    out.append("</tbody></table>")
    return "".join(out)


def facts(pairs):
    out = ['<dl class="facts">']
    for term, value in pairs:
        out.append(f'<dt>{esc(term)}</dt><dd><bdi>{esc(value)}</bdi></dd>')
    out.append("</dl>")
    return "".join(out)


def figure(caption, svg, note=None):
    n = f'<p class="note">{esc(note)}</p>' if note else ""
    return f"<figure><figcaption>{esc(caption)}</figcaption>{svg}{n}</figure>"


def figures(*items):
    return '<div class="figs">' + "".join(items) + "</div>"


def document(title, body):
    return ("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
            f"<title>{esc(title)}</title><style>{STYLE}</style></head>"
            f"<body><main>{body}</main></body></html>\n")
