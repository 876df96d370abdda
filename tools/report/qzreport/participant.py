"""One participant's section."""

from . import aggregates as agg
from . import page, svg
from .figures import (accuracy_plot, level_label, level_plots, level_table, memory_line,
                      one_line, relevancy_plot, scores_and_mood, topics_figure, when_text)
from .overview import SEEN_FIELDS
from .page import Cell

def seen_values_facts(records):
    pairs = []
    for field, label in SEEN_FIELDS:
        values = [v if v else "(empty)" for v, _ in agg.value_counts(records, field).most_common()]
        pairs.append((label, ", ".join(values)))
    return pairs


def toolbox_table(records):
    rows = [[Cell(when_text(r["received"])), Cell(level_label(r["level_number"]), numeric=True),
             Cell(one_line(r["state_text"]), own_text=True), Cell(r["theme_code"], own_text=True)]
            for r in agg.choices(records, "toolbox")]
    return page.table(["arrived", "level", "statement chosen", "topic"], rows,
                      empty="no toolbox choices")


def choices(records, order):
    parts = ["<h3>Toolbox choices</h3>", toolbox_table(records)]
    rel = relevancy_plot(records, order)
    figs = [f for f in (rel and page.figure("Relevancy answers per level", rel,
                                            "Did the level's theme feel relevant?"),
                        topics_figure(records)) if f]
    if figs:
        parts.append(page.figures(*figs))
    if not rel:
        parts.append('<p class="muted">no relevancy answers</p>')
    parts.append(memory_line(records))
    return "".join(parts)


def participant_section(index, user, rs):
    order = agg.play_order(rs)
    stats = agg.level_stats(rs, order)
    cards = sum(s.cards for s in stats)
    ages = sorted({r["user_age"] for r in rs if r["user_age"]})
    score_plot, mood_plot = scores_and_mood([rs], connect=True)
    return "".join([
        f'<section class="participant" id="p{index}"><h2>Participant <bdi>{page.esc(user or "(empty)")}</bdi></h2>',
        page.facts([("records", len(rs)), ("answered cards", cards),
                    ("levels played", agg.levels_played(rs)),
                    ("first record", when_text(rs[0]["received"])),
                    ("last record", when_text(rs[-1]["received"]))]
                   + seen_values_facts(rs)
                   + [("age given", ", ".join(svg.number_text(a) for a in ages) or "–"),
                      ("device", ", ".join(sorted({r["user_os"] for r in rs if r["user_os"]})) or "–")]),
        level_plots(stats, "Levels in the order first played."),
        level_table(stats),
        page.figures(
            page.figure("Accuracy per polarity", accuracy_plot(agg.accuracy_by_polarity(rs))),
            page.figure("Assessment and quiz scores over time", score_plot),
            page.figure("Mood check-ins over days", mood_plot)),
        choices(rs, order),
        "</section>"])
