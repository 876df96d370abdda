"""What the report shows, computed from typed records (see records.py), apart from drawing.

Values of None are "not measured": they are counted as missing and left out of every median,
mean and share.
"""

from collections import Counter, OrderedDict
from statistics import median

from .records import sort_by_arrival

# Records of an answered card: these carry response and clear times.
CARD_TYPES = ("level", "assessment", "quiz")
# Records with a right and a wrong side, where an error is a wrong move.
SORTED_CARD_TYPES = ("level",)
SCORED_TYPES = ("assessment", "quiz")


def median_or_none(values):
    return median(values) if values else None


def participants(records):
    """user_id -> that participant's records in arrival order, participants by first arrival."""
    groups = OrderedDict()
    for r in sort_by_arrival(records):
        groups.setdefault(r["user_id"], []).append(r)
    return groups


def level_key(r):
    return r["level_number"]


def play_order(records):
    """Level numbers in the order they were first played (records in arrival order)."""
    seen = OrderedDict()
    for r in records:
        if r["game_type"] in CARD_TYPES:
            seen.setdefault(level_key(r), None)
    return list(seen)


def levels_played(records):
    """How many levels the records show played: with answered cards, or a waves round."""
    return len({level_key(r) for r in records if r["game_type"] in CARD_TYPES + ("waves",)})


def number_order(records):
    """Level numbers in the map's order; a level without a number last."""
    levels = {level_key(r) for r in records if r["game_type"] in CARD_TYPES}
    return sorted(levels, key=lambda n: (n is None, n if n is not None else 0))


class LevelStats:
    def __init__(self, level):
        self.level = level
        self.names = Counter()
        self.cards = 0
        self.respond = []  # seconds, measured values only
        self.clear = []
        self.respond_errors = []  # whether the card of each respond value had an error
        self.clear_errors = []
        self.respond_missing = 0
        self.clear_missing = 0
        self.errors = 0
        self.errors_missing = 0
        self.touches = 0
        self.touches_missing = 0
        self.cards_with_errors = 0

    @property
    def name(self):
        return self.names.most_common(1)[0][0] if self.names else ""

    @property
    def median_respond(self):
        return median_or_none(self.respond)

    @property
    def median_clear(self):
        return median_or_none(self.clear)

    def per_card(self, total, missing):
        counted = self.cards - missing
        return total / counted if counted else None

    @property
    def errors_per_card(self):
        return self.per_card(self.errors, self.errors_missing)

    @property
    def touches_per_card(self):
        return self.per_card(self.touches, self.touches_missing)


def level_stats(records, order):
    """LevelStats of the card records, one per level in the given order."""
    stats = OrderedDict((level, LevelStats(level)) for level in order)
    for r in records:
        if r["game_type"] not in CARD_TYPES:
            continue
        s = stats.get(level_key(r))
        if s is None:
            continue
        s.cards += 1
        if r["level_name"]:
            s.names[r["level_name"]] += 1
        had_error = bool(r["num_errors"])
        if r["num_errors"] is None:
            s.errors_missing += 1
        else:
            s.errors += r["num_errors"]
            s.cards_with_errors += 1 if had_error else 0
        if r["num_touches"] is None:
            s.touches_missing += 1
        else:
            s.touches += r["num_touches"]
        if r["time_respond"] is None:
            s.respond_missing += 1
        else:
            s.respond.append(r["time_respond"])
            s.respond_errors.append(had_error)
        if r["time_clear"] is None:
            s.clear_missing += 1
        else:
            s.clear.append(r["time_clear"])
            s.clear_errors.append(had_error)
    return list(stats.values())


class Accuracy:
    """Cards sorted to their side without a wrong move, of the cards whose errors were counted."""

    def __init__(self):
        self.right = 0
        self.cards = 0
        self.errors = 0

    @property
    def share(self):
        return self.right / self.cards if self.cards else None


def accuracy_by_polarity(records):
    """{"helpful": Accuracy, "unhelpful": Accuracy} over the block rounds' cards."""
    result = {"helpful": Accuracy(), "unhelpful": Accuracy()}
    for r in records:
        if r["game_type"] not in SORTED_CARD_TYPES or r["state_positive"] is None:
            continue
        if r["num_errors"] is None:
            continue
        a = result["helpful" if r["state_positive"] else "unhelpful"]
        a.cards += 1
        a.errors += r["num_errors"]
        if r["num_errors"] == 0:
            a.right += 1
    return result


class ScoredRound:
    """One play of an assessment or quiz level: its last running score and the stored score."""

    def __init__(self, kind, level, when, index):
        self.kind = kind
        self.level = level
        self.when = when  # arrival time of its last record, or None
        self.index = index  # position of its last record among the participant's records
        self.cards = 0
        self.score = None  # assess_score of its last record
        self.stored = None  # assess_full of its last record


def scored_rounds(records):
    """Plays of assessment and quiz levels, in arrival order, from one participant's records.

    A play is a run of records of one kind and level whose card numbers keep rising; a card
    number that does not rise, another level or another kind starts the next play.
    """
    rounds = []
    current = None
    last_block = None
    for index, r in enumerate(records):
        kind = r["game_type"]
        if kind not in SCORED_TYPES:
            if kind in CARD_TYPES or kind in ("waves", "mood"):
                current = None
            continue
        block = r["block_num"]
        same = (current is not None and current.kind == kind and current.level == level_key(r)
                and (block is None or last_block is None or block > last_block))
        if not same:
            current = ScoredRound(kind, level_key(r), r["received"], index)
            rounds.append(current)
        current.cards += 1
        current.when = r["received"]
        current.index = index
        if r["assess_score"] is not None:
            current.score = r["assess_score"]
        if r["assess_full"] is not None:
            current.stored = r["assess_full"]
        last_block = block
    return rounds


def stored_score_changes(records):
    """(arrival time, record index, assess_full) each time the stored assessment score changes."""
    changes = []
    last = None
    for index, r in enumerate(records):
        value = r["assess_full"]
        if value is None or value == last:
            continue
        if last is None and value == 0:
            last = value  # the value before any assessment is finished
            continue
        changes.append((r["received"], index, value))
        last = value
    return changes


def mood_checkins(records):
    """(arrival time, record index, mood 1 to 5) of each mood check-in."""
    return [(r["received"], i, r["user_mood"]) for i, r in enumerate(records)
            if r["game_type"] == "mood" and r["user_mood"] is not None]


def choices(records, kind):
    return [r for r in records if r["game_type"] == kind]


def relevancy_by_level(records, order=None):
    """level -> Counter of the answers ("yes", "no", or "" for none)."""
    by_level = OrderedDict((level, Counter()) for level in (order or []))
    for r in records:
        if r["game_type"] == "relevancy":
            by_level.setdefault(level_key(r), Counter())[r["relevancy"].strip().lower()] += 1
    return OrderedDict((k, v) for k, v in by_level.items() if v)


def value_counts(records, field):
    """Counter of a text field's values over the records ("" kept: it is a value seen)."""
    return Counter(r[field] for r in records)


def memory_results(records):
    c = Counter()
    for r in records:
        if r["game_type"] == "memory" and r["memory_correct"] is not None:
            c["correct" if r["memory_correct"] else "error"] += 1
    return c


def game_type_counts(records):
    return Counter(r["game_type"] for r in records)
