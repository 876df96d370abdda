"""The report: an overview across participants, then one section per participant."""

from . import aggregates as agg
from . import page, svg
from .overview import overview
from .participant import participant_section

HOW_TO_READ = [
    "Times are seconds from a card's appearance: response time to its first touch, clear time "
    "until it left the screen. Each dot is one card (orange: the card had at least one wrong "
    "move), the black bar is the median; a level with more than "
    f"{svg.DOT_LIMIT} cards is drawn as a box (quartiles, whiskers to the extremes). A triangle "
    "at the right edge is a value beyond the axis.",
    "Values the app did not measure (sent as NaN, or -1 and other negative values where none "
    "can be) are missing: never plotted, left out of medians and shares, and counted in the "
    "plots' n as \"+k?\".",
    "Accuracy: of the cards of block rounds, the share sorted to their side without a wrong "
    "move, per polarity (helpful = positive statements, unhelpful = negative ones).",
    "Assessment and quiz scores: the running score (assess_score) at the last card of each play "
    "of such a level, and the stored score of the last finished assessment (assess_full) each "
    "time it changes.",
    "Times of day are those at which the records arrived, in UTC; a record made offline "
    "arrives when the phone is back online.",
]


def build(read_result, title="Research records report", generated=None, sections=None,
          groups=None):
    """The page. sections(groups) gives the participants' sections (default: made here, one
    after the other); it is called before the overview is made, so it may make them meanwhile."""
    records = read_result.kept
    groups = agg.participants(records) if groups is None else groups
    head = [f"<h1>{page.esc(title)}</h1>"]
    inputs = ", ".join(f"{path} ({n} records)" for path, n in read_result.files)
    head.append(f'<p class="small">From {page.esc(inputs)}'
                + (f"; made {page.esc(generated)}" if generated else "") + ".</p>")
    if read_result.repeats:
        head.append(f"<p>{read_result.repeats} records were left out as repeats: each was "
                    "identical in all fields to the participant's record just before it, as when "
                    "the app sends a record again because the endpoint's answer was lost. The "
                    "table keeps them, marked in its column repeat.</p>")
    if read_result.notes:
        shown = read_result.notes[:20]
        more = len(read_result.notes) - len(shown)
        head.append('<h3>Input notes</h3><ul class="notes">'
                    + "".join(f"<li>{page.esc(s)}:{n}: {page.esc(t)}</li>" for s, n, t in shown)
                    + (f"<li>and {more} more</li>" if more else "") + "</ul>")
    head.append('<details open><summary>How to read this report</summary><ul class="notes">'
                + "".join(f"<li>{page.esc(t)}</li>" for t in HOW_TO_READ) + "</ul></details>")
    if not records:
        head.append('<p>No research records in the input.</p>')
        return page.document(title, "".join(head))
    head.append("<nav><h3>Participants</h3><ul>"
                + "".join(f'<li><a href="#p{i}"><bdi>{page.esc(u or "(empty)")}</bdi></a> '
                          f'<span class="muted">({len(rs)})</span></li>'
                          for i, (u, rs) in enumerate(groups.items()))
                + "</ul></nav>")
    pending = sections(groups) if sections else None
    body = head + [overview(records, groups)]
    body += pending if pending is not None else [
        participant_section(i, u, rs) for i, (u, rs) in enumerate(groups.items())]
    return page.document(title, "".join(body))
