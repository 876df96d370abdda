"""The figures and tables that the overview and the participants' sections share."""

from collections import Counter

from . import aggregates as agg
from . import page, svg
from .page import Cell

N_NOTE = " n: cards measured, +k?: cards whose time was not measured."


def level_label(level):
    return "?" if level is None else str(level)


def seconds(value):
    return "–" if value is None else f"{value:.2f}"


def percent(share):
    return "–" if share is None else f"{100 * share:.0f}%"


def when_text(when):
    return "–" if when is None else when.strftime("%Y-%m-%d %H:%M:%S UTC")


def one_line(text):
    return " ".join(text.split())


N_NOTE = " n: cards measured, +k?: cards whose time was not measured."


def level_plots(stats, order_note):
    respond_rows = [(level_label(s.level), s.respond, s.respond_errors, s.respond_missing)
                    for s in stats]
    clear_rows = [(level_label(s.level), s.clear, s.clear_errors, s.clear_missing)
                  for s in stats]
    labels = [level_label(s.level) for s in stats]
    per_card = svg.bars(
        "errors and touches per card, per level", "per card (mean)", labels,
        [("errors", svg.COLOURS["error"], [s.errors_per_card for s in stats]),
         ("touches", svg.COLOURS["ok"], [s.touches_per_card for s in stats])],
        left=46, y_label="level")
    return page.figures(
        page.figure("Response time per level", svg.level_rows(
            "response time per level", "response time (s)", respond_rows), order_note + N_NOTE),
        page.figure("Clear time per level", svg.level_rows(
            "clear time per level", "clear time (s)", clear_rows), order_note + N_NOTE),
        page.figure("Errors and touches per level", per_card, order_note))


def level_table(stats):
    rows = []
    for s in stats:
        missing = []
        if s.respond_missing:
            missing.append(f"{s.respond_missing} response")
        if s.clear_missing:
            missing.append(f"{s.clear_missing} clear")
        rows.append([Cell(level_label(s.level), numeric=True), Cell(s.name, own_text=True),
                     Cell(s.cards, numeric=True), Cell(seconds(s.median_respond), numeric=True),
                     Cell(seconds(s.median_clear), numeric=True), Cell(s.errors, numeric=True),
                     Cell(s.cards_with_errors, numeric=True), Cell(s.touches, numeric=True),
                     Cell(", ".join(missing) or "–", muted=not missing)])
    return page.table(["level", "name", "cards", "median response (s)", "median clear (s)",
                       "errors", "cards with errors", "touches", "times not measured"], rows,
                      empty="no answered cards")


def accuracy_plot(accuracy):
    keys = ["helpful", "unhelpful"]
    shares = [accuracy[k].share for k in keys]

    def note(_, i, value):
        a = accuracy[keys[i]]
        return f"{100 * value:.0f}% ({a.right}/{a.cards})"

    return svg.bars("accuracy per polarity", "cards without a wrong move (%)",
                    ["helpful", "unhelpful"],
                    [("accuracy", svg.COLOURS["neutral"], shares)],
                    x_max=1.0, value_text=note, left=80,
                    tick_text=lambda t: svg.number_text(100 * t))


def _x(when, index):
    return when if when is not None else index


def score_series(records_by_participant):
    """Series for the scores plot over all the given participants' records."""
    assessment, quiz, stored = [], [], []
    timed = all(r["received"] is not None for rs in records_by_participant for r in rs)
    offset = 0
    for rs in records_by_participant:
        for rnd in agg.scored_rounds(rs):
            if rnd.score is None:
                continue
            point = (_x(rnd.when if timed else None, offset + rnd.index + 1), rnd.score)
            (assessment if rnd.kind == "assessment" else quiz).append(point)
        for when, index, value in agg.stored_score_changes(rs):
            stored.append((_x(when if timed else None, offset + index + 1), value))
        offset += len(rs)
    series = [("assessment (end)", svg.COLOURS["neutral"], "circle", assessment),
              ("quiz (end)", svg.COLOURS["helpful"], "square", quiz),
              ("stored score", svg.COLOURS["error"], "diamond", stored)]
    return [s for s in series if s[3]] or series[:1]


def mood_series(records_by_participant):
    points = []
    timed = all(r["received"] is not None for rs in records_by_participant for r in rs)
    number = 0
    for rs in records_by_participant:
        for when, _, mood in agg.mood_checkins(rs):
            number += 1
            points.append((when if timed else number, mood))
    return points, timed


def scores_and_mood(records_by_participant, connect):
    score_plot = svg.over_time("assessment and quiz scores over time", "score",
                               score_series(records_by_participant), connect=False)
    points, timed = mood_series(records_by_participant)
    mood_plot = svg.over_time(
        "mood check-ins over days", "mood (1 to 5)",
        [("check-in", svg.COLOURS["ok"], "circle", points)], y_range=(1, 5),
        y_ticks=[1, 2, 3, 4, 5], connect=connect,
        x_label=None if timed else "check-in number (the input has no arrival times)")
    return score_plot, mood_plot


def relevancy_plot(records, order):
    by_level = agg.relevancy_by_level(records, order)
    if not by_level:
        return None
    levels = list(by_level)
    yes = [by_level[level]["yes"] for level in levels]
    no = [by_level[level]["no"] for level in levels]
    return svg.bars("relevancy answers per level", "answers", [level_label(x) for x in levels],
                    [("yes", svg.COLOURS["helpful"], yes), ("no", svg.COLOURS["unhelpful"], no)],
                    left=46, integer=True, y_label="level")


def topics_figure(records, most=15):
    topics = Counter(r["theme_code"] or "(none)" for r in agg.choices(records, "toolbox"))
    if not topics:
        return None
    common = topics.most_common(most)
    return page.figure("Toolbox choices per topic", svg.bars(
        "toolbox choices per topic", "choices", [t for t, _ in common],
        [("choices", svg.COLOURS["neutral"], [c for _, c in common])], left=120, integer=True),
        None if len(topics) <= most else f"The {most} most chosen of {len(topics)} topics.")


def memory_line(records):
    memory = agg.memory_results(records)
    if not memory:
        return ""
    return f'<p>Memory game: {memory["correct"]} correct, {memory["error"]} wrong choices.</p>'
