"""Reading research records into typed rows.

Two inputs carry the same 34 fields: the launcher's local recorder (one JSON object a line,
{"received": ISO time, "fields": {name: text}}) and a CSV export of the research endpoint's
table (the field names as its header, in any order, other columns ignored). Every value arrives
as text; here it becomes a number, a flag or a text, and the app's markers for "not measured"
("NaN", and -1 or any negative number where a value cannot be negative) become None, so that no
later step can plot them as numbers.
"""

import csv
import io
import json
import math
from datetime import datetime, timezone

FIELDS = (
    "app_name", "app_ver", "app_lang", "user_id", "user_id_alt", "user_locale", "user_gender",
    "user_age", "user_os", "user_device", "user_alt", "game_type", "level_name", "level_number",
    "theme_code", "block_num", "state_text", "state_text_len", "state_positive", "num_errors",
    "num_touches", "time_respond", "time_clear", "throw_velocity", "is_sound_on", "is_from_push",
    "assess_score", "assess_full", "is_last_block", "user_mood", "positive_chance",
    "assess_change", "relevancy", "comments",
)

# Values that cannot be negative: a negative one is the app's "not measured".
UNSIGNED_NUMBERS = (
    "user_age", "level_number", "block_num", "state_text_len", "num_errors", "num_touches",
    "time_respond", "time_clear", "throw_velocity", "user_mood", "positive_chance",
)
# Scores and their changes are signed: -1 is a real answer there.
SIGNED_NUMBERS = ("assess_score", "assess_full", "assess_change")
FLAGS = ("is_sound_on", "is_from_push", "is_last_block")
TEXTS = tuple(f for f in FIELDS if f not in UNSIGNED_NUMBERS + SIGNED_NUMBERS + FLAGS
              and f != "state_positive")

# Extra columns of a table export that may hold the time a record arrived.
TIME_COLUMNS = ("received", "timestamp", "time", "date", "datetime", "created", "created_at",
                "server_time", "time_stamp")

# Fields without which rows cannot be grouped into participants and levels.
REQUIRED_CSV_FIELDS = ("user_id", "game_type", "level_number")


class InputError(Exception):
    """A file that cannot be read as research records at all."""


def parse_number(text, signed):
    """The number in text, or None for the markers of a value that was not measured."""
    if text is None or text.__class__ is bool:
        return None
    try:
        value = float(text)
    except (TypeError, ValueError):
        # Spreadsheets in many locales export "1,25" for 1.25.
        if text.__class__ is not str or text.count(",") != 1 or "." in text:
            return None
        try:
            value = float(text.replace(",", "."))
        except ValueError:
            return None
    if value != value or value in _INFINITE or (value < 0 and not signed):
        return None
    return int(value) if value.is_integer() else value


_INFINITE = (math.inf, -math.inf)
_FLAG_WORDS = {"true": True, "1": True, "yes": True, "false": False, "0": False, "no": False}


def parse_flag(text):
    if text is None or text.__class__ is bool:
        return text
    value = _FLAG_WORDS.get(text) if text.__class__ is str else None
    return value if value is not None else _FLAG_WORDS.get(str(text).strip().lower())


def parse_time(text):
    """An arrival time as an aware UTC datetime, or None."""
    if text is None:
        return None
    t = str(text).strip()
    if not t:
        return None
    try:
        if t.replace(".", "", 1).isdigit():
            seconds = float(t)
            if seconds > 1e11:  # milliseconds since the epoch
                seconds /= 1000.0
            return datetime.fromtimestamp(seconds, timezone.utc)
        when = datetime.fromisoformat(t.replace("Z", "+00:00"))
    except (ValueError, OverflowError, OSError):
        return None
    if when.tzinfo is None:
        when = when.replace(tzinfo=timezone.utc)
    return when.astimezone(timezone.utc)


# Most numbers in records are a few small whole numbers: read each text once.
_CACHE_LIMIT = 100_000
_unsigned_cache = {}
_signed_cache = {}


def _number(text, signed):
    cache = _signed_cache if signed else _unsigned_cache
    try:
        return cache[text]
    except KeyError:
        value = parse_number(text, signed)
        if len(cache) < _CACHE_LIMIT:
            cache[text] = value
        return value
    except TypeError:  # not hashable: not a number either
        return None


def _text(value):
    return "" if value is None else value if value.__class__ is str else str(value)


def typed_record(fields, received, source, line):
    """One record as a dict of typed values, plus where it came from."""
    get = fields.get
    r = {"source": source, "line": line, "received": parse_time(received)}
    r.update({name: _text(get(name)) for name in TEXTS})
    r.update({name: _number(get(name), False) for name in UNSIGNED_NUMBERS})
    r.update({name: _number(get(name), True) for name in SIGNED_NUMBERS})
    r.update({name: parse_flag(get(name)) for name in FLAGS})
    # The memory game reports "correct" or "error" where the others report the polarity.
    positive = get("state_positive")
    if positive.__class__ is not str or positive not in _POLARITY_WORDS:
        positive = str(positive or "").strip().lower()
    r["state_positive"] = _FLAG_WORDS[positive] if positive in ("true", "false") else None
    r["memory_correct"] = _MEMORY_WORDS.get(positive)
    return r


_POLARITY_WORDS = ("true", "false", "correct", "error")
_MEMORY_WORDS = {"correct": True, "error": False}


class ReadResult:
    def __init__(self):
        self.records = []  # every record read, in the order of the input
        self.notes = []  # (source, line, what was skipped or assumed)
        self.files = []  # (source, records read)

    @property
    def kept(self):
        """The records without the repeats (see mark_repeats)."""
        return [r for r in self.records if not r["repeat"]]

    @property
    def repeats(self):
        return sum(1 for r in self.records if r["repeat"])


def sort_by_arrival(records):
    """Records in the order they arrived; records without a time keep their place in the input."""
    if all(r["received"] is not None for r in records):
        return sorted(records, key=lambda r: r["received"])
    return list(records)


def mark_repeats(records):
    """Sets each record's "repeat": whether it is a copy of the same participant's record just
    before it, identical in all fields.

    The app sends a record again when the endpoint stored it but its answer was lost, and sends
    a participant's records one at a time in order, so such a copy follows its original. Mood
    check-ins are never taken for copies: two check-ins in a row with the same mood at the same
    level are as alike, and both were made.
    """
    last = {}
    for r in sort_by_arrival(records):
        key = tuple(r[f] for f in FIELDS)
        user = r["user_id"]
        r["repeat"] = r["game_type"] != "mood" and last.get(user) == key
        last[user] = key


def read_files(paths):
    result = ReadResult()
    for path in paths:
        before = len(result.records)
        try:
            with open(path, "rb") as f:
                data = f.read()
        except OSError as e:
            raise InputError(f"{path}: cannot be read: {e.strerror}") from e
        text = data.decode("utf-8-sig", errors="replace")
        if not text.strip():
            result.notes.append((path, 1, "empty file"))
        elif text.lstrip()[:1] == "{":
            _read_json_lines(text, path, result)
        else:
            _read_csv(text, path, result)
        result.files.append((path, len(result.records) - before))
    mark_repeats(result.records)
    return result


def _read_json_lines(text, source, result):
    for number, line in enumerate(text.splitlines(), start=1):
        if not line.strip():
            continue
        try:
            obj = json.loads(line)
        except ValueError:
            result.notes.append((source, number, "skipped: not a JSON object"))
            continue
        if not isinstance(obj, dict):
            result.notes.append((source, number, "skipped: not a JSON object"))
            continue
        fields = obj.get("fields", obj)
        if not isinstance(fields, dict) or "user_id" not in fields:
            result.notes.append((source, number, "skipped: no research fields"))
            continue
        result.records.append(typed_record(fields, obj.get("received"), source, number))


def _sniff_delimiter(header_line):
    counts = {d: header_line.count(d) for d in (",", ";", "\t")}
    return max(counts, key=counts.get) if max(counts.values()) > 0 else ","


def _read_csv(text, source, result):
    first = text.split("\n", 1)[0]
    reader = csv.reader(io.StringIO(text, newline=""), delimiter=_sniff_delimiter(first))
    try:
        header = next(reader)
    except StopIteration:
        raise InputError(f"{source}: empty file") from None
    header = [h.strip() for h in header]
    missing = [f for f in REQUIRED_CSV_FIELDS if f not in header]
    if missing:
        raise InputError(f"{source}: not a research table: its header lacks {', '.join(missing)}")
    # A name that appears twice: the first column counts.
    index = {}
    for i, name in enumerate(header):
        index.setdefault(name, i)
    wanted = [(f, index[f]) for f in FIELDS if f in index]
    lower = {}
    for name, i in index.items():
        lower.setdefault(name.lower(), i)
    time_column = next((lower[c] for c in TIME_COLUMNS if c in lower), None)
    absent = [f for f in FIELDS if f not in index]
    if absent:
        result.notes.append((source, 1, "columns missing, read as not measured: " + ", ".join(absent)))
    for row in reader:
        number = reader.line_num
        if not any(cell.strip() for cell in row):
            continue
        fields = {f: row[i] for f, i in wanted if i < len(row)}
        received = row[time_column] if time_column is not None and time_column < len(row) else None
        result.records.append(typed_record(fields, received, source, number))
