"""The report: an overview across participants, then one section per participant."""

from collections import Counter
from statistics import median

from . import aggregates as agg
from . import page, svg
from .page import Cell

SEEN_FIELDS = (
    ("app_lang", "language"),
    ("user_gender", "gender form"),
    ("user_id_alt", "variation"),
    ("app_ver", "app version"),
    ("user_locale", "device locale"),
)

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
    "Times of day are those at which the records arrived, in UTC.",
]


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


def choices_block(records, order):
    parts = ["<h3>Toolbox choices</h3>", toolbox_table(records)]
    rel = relevancy_plot(records, order)
    memory = agg.memory_results(records)
    figs = []
    if rel:
        figs.append(page.figure("Relevancy answers per level", rel,
                                "Did the level's theme feel relevant?"))
    topics = Counter(r["theme_code"] or "(none)" for r in agg.choices(records, "toolbox"))
    if topics:
        common = topics.most_common(15)
        figs.append(page.figure("Toolbox choices per topic", svg.bars(
            "toolbox choices per topic", "choices", [t for t, _ in common],
            [("choices", svg.COLOURS["neutral"], [c for _, c in common])], left=120,
            integer=True)))
    if figs:
        parts.append(page.figures(*figs))
    elif not agg.choices(records, "relevancy"):
        parts.append('<p class="muted">no relevancy answers</p>')
    if memory:
        parts.append(f'<p>Memory game: {memory["correct"]} correct, {memory["error"]} wrong '
                     "choices.</p>")
    return "".join(parts)


def participant_summary_rows(groups):
    rows = []
    for i, (user, rs) in enumerate(groups.items()):
        cards = [r for r in rs if r["game_type"] in agg.CARD_TYPES]
        respond = [r["time_respond"] for r in cards if r["time_respond"] is not None]
        clear = [r["time_clear"] for r in cards if r["time_clear"] is not None]
        acc = agg.accuracy_by_polarity(rs)
        rows.append([
            Cell(user or "(empty)", own_text=True), Cell(len(rs), numeric=True),
            Cell(len(cards), numeric=True), Cell(len(agg.play_order(rs)), numeric=True),
            Cell(seconds(median(respond) if respond else None), numeric=True),
            Cell(seconds(median(clear) if clear else None), numeric=True),
            Cell(percent(acc["helpful"].share), numeric=True),
            Cell(percent(acc["unhelpful"].share), numeric=True),
            Cell(len(agg.mood_checkins(rs)), numeric=True),
            Cell(when_text(rs[0]["received"])), Cell(when_text(rs[-1]["received"]))])
    return rows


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
    parts.append(_overview_choices(records, order))
    parts.append("</section>")
    return "".join(parts)


def _overview_choices(records, order):
    """Across participants the single choices are too many to list: counts instead."""
    figs = []
    rel = relevancy_plot(records, order)
    if rel:
        figs.append(page.figure("Relevancy answers per level", rel))
    topics = Counter(r["theme_code"] or "(none)" for r in agg.choices(records, "toolbox"))
    if topics:
        common = topics.most_common(15)
        figs.append(page.figure("Toolbox choices per topic", svg.bars(
            "toolbox choices per topic", "choices", [t for t, _ in common],
            [("choices", svg.COLOURS["neutral"], [c for _, c in common])], left=120,
            integer=True),
            None if len(topics) <= 15 else f"The 15 most chosen of {len(topics)} topics."))
    statements = Counter(one_line(r["state_text"]) for r in agg.choices(records, "toolbox"))
    parts = [page.figures(*figs)] if figs else ['<p class="muted">no relevancy answers or '
                                                "toolbox choices</p>"]
    if statements:
        parts.append(page.table(["statement chosen for the toolbox", "times"],
                                [[Cell(s, own_text=True), Cell(n, numeric=True)]
                                 for s, n in statements.most_common(20)]))
    memory = agg.memory_results(records)
    if memory:
        parts.append(f'<p>Memory game: {memory["correct"]} correct, {memory["error"]} wrong '
                     "choices.</p>")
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
                    ("levels played", len(order)),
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
        choices_block(rs, order),
        "</section>"])


def build(read_result, title="Research records report", generated=None, sections=None,
          groups=None):
    """The page. sections(groups) gives the participants' sections (default: made here, one
    after the other); it is called before the overview is made, so it may make them meanwhile."""
    records = read_result.records
    groups = agg.participants(records) if groups is None else groups
    head = [f"<h1>{page.esc(title)}</h1>"]
    inputs = ", ".join(f"{path} ({n} records)" for path, n in read_result.files)
    head.append(f'<p class="small">From {page.esc(inputs)}'
                + (f"; made {page.esc(generated)}" if generated else "") + ".</p>")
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
