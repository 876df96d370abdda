"""The overview across participants."""

from collections import Counter
from statistics import median

from . import aggregates as agg
from . import page
from .figures import (accuracy_plot, level_plots, level_table, memory_line, one_line, percent,
                      relevancy_plot, scores_and_mood, seconds, topics_figure, when_text)
from .page import Cell

SEEN_FIELDS = (
    ("app_lang", "language"),
    ("user_gender", "gender form"),
    ("user_id_alt", "variation"),
    ("app_ver", "app version"),
    ("user_locale", "device locale"),
)


def seen_values_table(records, groups):
    counts = Counter()
    users = Counter()
    for field, _ in SEEN_FIELDS:
        counts.update((field, r[field]) for r in records)
        for rs in groups.values():
            users.update((field, value) for value in {r[field] for r in rs})
    rows = []
    for field, label in SEEN_FIELDS:
        seen = sorted(((n, value) for (f, value), n in counts.items() if f == field),
                      key=lambda item: -item[0])
        for count, value in seen:
            rows.append([label, Cell(value if value else "(empty)", own_text=True, muted=not value),
                         Cell(users[(field, value)], numeric=True), Cell(count, numeric=True)])
    return page.table(["field", "value", "participants", "records"], rows)


def participant_summary_rows(groups):
    rows = []
    for i, (user, rs) in enumerate(groups.items()):
        cards = [r for r in rs if r["game_type"] in agg.CARD_TYPES]
        respond = [r["time_respond"] for r in cards if r["time_respond"] is not None]
        clear = [r["time_clear"] for r in cards if r["time_clear"] is not None]
        acc = agg.accuracy_by_polarity(rs)
        rows.append([
            Cell(user or "(empty)", own_text=True), Cell(len(rs), numeric=True),
            Cell(len(cards), numeric=True), Cell(agg.levels_played(rs), numeric=True),
            Cell(seconds(median(respond) if respond else None), numeric=True),
            Cell(seconds(median(clear) if clear else None), numeric=True),
            Cell(percent(acc["helpful"].share), numeric=True),
            Cell(percent(acc["unhelpful"].share), numeric=True),
            Cell(len(agg.mood_checkins(rs)), numeric=True),
            Cell(when_text(rs[0]["received"])), Cell(when_text(rs[-1]["received"]))])
    return rows


def choices(records, order):
    """Across participants the single choices are too many to list: counts instead."""
    rel = relevancy_plot(records, order)
    figs = [f for f in (rel and page.figure("Relevancy answers per level", rel),
                        topics_figure(records)) if f]
    parts = [page.figures(*figs) if figs else
             '<p class="muted">no relevancy answers or toolbox choices</p>']
    statements = Counter(one_line(r["state_text"]) for r in agg.choices(records, "toolbox"))
    if statements:
        parts.append(page.table(["statement chosen for the toolbox", "times"],
                                [[Cell(s, own_text=True), Cell(n, numeric=True)]
                                 for s, n in statements.most_common(20)]))
    parts.append(memory_line(records))
    return "".join(parts)


def overview(records, groups):
    order = agg.number_order(records)
    stats = agg.level_stats(records, order)
    types = agg.game_type_counts(records)
    parts = ['<section id="overview"><h2>Overview</h2>',
             page.facts([
                 ("participants", len(groups)), ("records", len(records)),
                 ("answered cards", sum(types[t] for t in agg.CARD_TYPES)),
                 ("records per kind", ", ".join(f"{k or '(empty)'} {n}"
                                                for k, n in types.most_common())),
                 ("first record", when_text(min((r["received"] for r in records
                                                 if r["received"]), default=None))),
                 ("last record", when_text(max((r["received"] for r in records
                                                if r["received"]), default=None)))]),
             "<h3>Participants</h3>",
             page.table(["participant", "records", "cards", "levels", "median response (s)",
                         "median clear (s)", "helpful right", "unhelpful right", "mood check-ins",
                         "first record", "last record"], participant_summary_rows(groups)),
             "<h3>Languages, gender forms, variations, versions</h3>", seen_values_table(records, groups),
             "<h3>Levels, all participants</h3>",
             level_plots(stats, "Levels in the map's order (by level number)."),
             level_table(stats),
             "<h3>Accuracy, scores and mood, all participants</h3>"]
    score_plot, mood_plot = scores_and_mood(list(groups.values()), connect=False)
    parts.append(page.figures(
        page.figure("Accuracy per polarity", accuracy_plot(agg.accuracy_by_polarity(records))),
        page.figure("Assessment and quiz scores over time", score_plot),
        page.figure("Mood check-ins over days", mood_plot)))
    parts.append('<h3>Choices, all participants</h3>')
    parts.append(choices(records, order))
    parts.append("</section>")
    return "".join(parts)
