"""qz-report on a small fixture of records: what it reads, computes, draws and writes."""

import csv
import io
import json
import os
import re
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "..", "tools", "report"))

from qzreport import aggregates as agg  # noqa: E402
from qzreport import cli, records, report, tidy_csv, workers  # noqa: E402

BASE = {
    "app_name": "com.example.qz", "app_ver": "1.0.0", "app_lang": "en", "user_id": "A",
    "user_id_alt": "en-b", "user_locale": "en", "user_gender": "M", "user_age": "29",
    "user_os": "DESKTOP Linux", "user_device": "desktop", "user_alt": "", "game_type": "level",
    "level_name": "First steps", "level_number": "1", "theme_code": "mood", "block_num": "1",
    "state_text": "I am fine.", "state_text_len": "10", "state_positive": "true",
    "num_errors": "0", "num_touches": "1", "time_respond": "1", "time_clear": "2",
    "throw_velocity": "100", "is_sound_on": "true", "is_from_push": "false",
    "assess_score": "0", "assess_full": "0", "is_last_block": "0", "user_mood": "3",
    "positive_chance": "0.5", "assess_change": "0", "relevancy": "", "comments": "Robin",
}

HEBREW_TEXT = "אני טוב מספיק כמו שאני."
HEBREW_LEVEL = "צעדים ראשונים"
HEBREW_TOPIC = "משפחה"


def rec(minute, **fields):
    r = dict(BASE, **fields)
    day = 5 + minute // 1440
    m = minute % 1440
    return {"received": f"2026-01-{day:02d}T{m // 60:02d}:{m % 60:02d}:00.000Z", "fields": r}


# Participant A plays levels 1, 3, then the assessment level 2; participant B sends one card.
FIXTURE = [
    rec(0, game_type="mood", user_mood="4", time_respond="NaN", time_clear="NaN",
        positive_chance="NaN", block_num="0"),
    # level 1: times with NaN and -1, errors with -1
    rec(1, time_respond="1.5", time_clear="2", num_errors="0", state_positive="true", block_num="1"),
    rec(2, time_respond="NaN", time_clear="3", num_errors="1", state_positive="true", block_num="2"),
    rec(3, time_respond="2.5", time_clear="4", num_errors="-1", state_positive="false", block_num="3"),
    rec(4, time_respond="-1", time_clear="NaN", num_errors="2", state_positive="false", block_num="4",
        is_last_block="1"),
    rec(5, game_type="relevancy", relevancy="yes", block_num="4"),
    # level 3 before level 2
    rec(6, level_number="3", level_name="Work day", time_respond="0.5", time_clear="1"),
    rec(7, level_number="3", level_name="Work day", game_type="toolbox", state_text="I can learn.",
        theme_code="study", time_respond="NaN", time_clear="NaN", block_num="0"),
    rec(8, level_number="3", level_name="Work day", game_type="memory", state_positive="correct",
        time_respond="NaN", time_clear="NaN"),
    rec(9, level_number="3", level_name="Work day", game_type="memory", state_positive="error",
        time_respond="NaN", time_clear="NaN"),
    # the assessment: running scores 1, 2, -1 (a real score, not a marker)
    rec(10, level_number="2", game_type="assessment", assess_score="1", assess_change="1",
        block_num="1", time_respond="NaN", time_clear="1.2"),
    rec(11, level_number="2", game_type="assessment", assess_score="2", assess_change="1",
        block_num="2", time_respond="NaN", time_clear="1.4"),
    rec(12, level_number="2", game_type="assessment", assess_score="-1", assess_change="-1",
        block_num="3", time_respond="NaN", time_clear="1.6", is_last_block="1"),
    # the next day: the stored score is now -1; a mood check-in, and one not measured
    rec(1440 + 1, game_type="mood", user_mood="2", assess_full="-1", time_respond="NaN",
        time_clear="NaN"),
    rec(1440 + 2, game_type="mood", user_mood="-1", assess_full="-1", time_respond="NaN",
        time_clear="NaN"),
    rec(1440 + 3, user_id="B", app_lang="he", user_id_alt="he-a", user_gender="F",
        level_name=HEBREW_LEVEL, state_text=HEBREW_TEXT, time_respond="0.8", time_clear="1.1",
        theme_code=HEBREW_TOPIC),
    rec(1440 + 4, user_id="B", app_lang="he", game_type="toolbox", state_text=HEBREW_TEXT,
        theme_code=HEBREW_TOPIC, time_respond="NaN", time_clear="NaN"),
]


class Fixture:
    def __init__(self):
        self.dir = tempfile.TemporaryDirectory()
        self.jsonl = os.path.join(self.dir.name, "demo-research.jsonl")
        with open(self.jsonl, "w", encoding="utf-8") as f:
            for r in FIXTURE:
                f.write(json.dumps(r, ensure_ascii=False) + "\n")
        # The same records as a table export: columns shuffled, extra ones, a time column.
        self.csv = os.path.join(self.dir.name, "export.csv")
        columns = ["id"] + list(reversed(records.FIELDS)) + ["Timestamp", "ip"]
        with open(self.csv, "w", encoding="utf-8", newline="") as f:
            w = csv.writer(f)
            w.writerow(columns)
            for i, r in enumerate(FIXTURE):
                w.writerow([i] + [r["fields"][c] for c in reversed(records.FIELDS)]
                           + [r["received"], "10.0.0.1"])

    def path(self, name):
        return os.path.join(self.dir.name, name)


def read(path):
    return records.read_files([path]).records


def by_user(rs):
    return agg.participants(rs)


class ReadingTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.fx = Fixture()

    @classmethod
    def tearDownClass(cls):
        cls.fx.dir.cleanup()

    def test_markers_of_unmeasured_values_are_missing(self):
        rs = read(self.fx.jsonl)
        level1 = [r for r in rs if r["user_id"] == "A" and r["level_number"] == 1
                  and r["game_type"] == "level"]
        self.assertEqual([r["time_respond"] for r in level1], [1.5, None, 2.5, None])
        self.assertEqual([r["time_clear"] for r in level1], [2, 3, 4, None])
        self.assertEqual([r["num_errors"] for r in level1], [0, 1, None, 2])
        first = rs[0]
        self.assertIsNone(first["positive_chance"])
        # Signed values keep -1: it is an answer, not a marker.
        scores = [r["assess_score"] for r in rs if r["game_type"] == "assessment"]
        self.assertEqual(scores, [1, 2, -1])
        self.assertEqual([r["assess_change"] for r in rs if r["game_type"] == "assessment"],
                         [1, 1, -1])

    def test_memory_outcome_is_not_a_polarity(self):
        memory = [r for r in read(self.fx.jsonl) if r["game_type"] == "memory"]
        self.assertEqual([(r["state_positive"], r["memory_correct"]) for r in memory],
                         [(None, True), (None, False)])

    def test_table_export_reads_like_the_recorder_file(self):
        def comparable(rs):
            return [{k: v for k, v in r.items() if k not in ("source", "line")} for r in rs]

        self.assertEqual(comparable(read(self.fx.csv)), comparable(read(self.fx.jsonl)))

    def test_table_export_with_semicolons_decimal_commas_and_a_byte_order_mark(self):
        path = self.fx.path("excel.csv")
        with open(self.fx.csv, encoding="utf-8") as f:
            rows = list(csv.reader(f))
        rows = [rows[0]] + [[c.replace(".", ",") if re.fullmatch(r"-?\d+\.\d+", c) else c
                             for c in row] for row in rows[1:]]
        with open(path, "w", encoding="utf-8-sig", newline="") as f:
            csv.writer(f, delimiter=";").writerows(rows)
        with open(path, encoding="utf-8-sig") as f:
            self.assertIn(";1,5;", f.read())
        rs = read(path)
        self.assertEqual(len(rs), len(FIXTURE))
        self.assertEqual(rs[-1]["state_text"], HEBREW_TEXT)
        self.assertEqual([r["time_respond"] for r in rs[1:5]], [1.5, None, 2.5, None])

    def test_a_table_without_the_grouping_fields_is_refused(self):
        path = self.fx.path("other.csv")
        with open(path, "w", encoding="utf-8") as f:
            f.write("name,score\nx,1\n")
        with self.assertRaisesRegex(records.InputError, "user_id"):
            records.read_files([path])
        err = io.StringIO()
        stderr, sys.stderr = sys.stderr, err
        try:
            self.assertEqual(cli.main([path, "--out", self.fx.path("x.html")]), 2)
        finally:
            sys.stderr = stderr
        self.assertIn("not a research table", err.getvalue())

    def test_a_copy_right_after_its_original_is_a_repeat(self):
        card = rec(1, time_respond="1.5", time_clear="2", block_num="1")
        other_card = rec(3, time_respond="1.25", time_clear="2", block_num="2")
        mood = rec(5, game_type="mood", time_respond="NaN", time_clear="NaN")
        later = lambda r, minute: dict(r, received=rec(minute)["received"])  # noqa: E731
        other_user = dict(card, fields=dict(card["fields"], user_id="B"), received=rec(2)["received"])
        cases = [
            # records in arrival order, which of them are repeats
            ([card, later(card, 2)], [False, True]),
            ([card, other_user, later(card, 2)], [False, False, True]),  # another user between
            ([card, other_card, later(card, 4)], [False, False, False]),  # not the one before
            ([mood, later(mood, 6)], [False, False]),  # two check-ins alike are both kept
        ]
        for i, (lines, repeats) in enumerate(cases):
            with self.subTest(case=i):
                path = self.fx.path(f"repeats-{i}.jsonl")
                with open(path, "w", encoding="utf-8") as f:
                    f.writelines(json.dumps(line) + "\n" for line in lines)
                result = records.read_files([path])
                self.assertEqual([r["repeat"] for r in result.records], repeats)
                self.assertEqual(len(result.kept), repeats.count(False))

    def test_lines_that_are_not_records_are_noted_and_skipped(self):
        path = self.fx.path("broken.jsonl")
        with open(path, "w", encoding="utf-8") as f:
            f.write(json.dumps(FIXTURE[1]) + "\n{not json\n[1, 2]\n" + json.dumps(FIXTURE[2]) + "\n")
        result = records.read_files([path])
        self.assertEqual(len(result.records), 2)
        self.assertEqual([line for _, line, _ in result.notes], [2, 3])


class AggregatesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        fx = Fixture()
        cls.records = read(fx.jsonl)
        fx.dir.cleanup()
        cls.groups = by_user(cls.records)

    def test_participants_in_order_of_arrival(self):
        self.assertEqual(list(self.groups), ["A", "B"])
        self.assertEqual(len(self.groups["B"]), 2)

    def test_levels_in_play_order_for_a_participant_and_by_number_overall(self):
        self.assertEqual(agg.play_order(self.groups["A"]), [1, 3, 2])
        self.assertEqual(agg.levels_played(self.groups["A"]), 3)
        self.assertEqual(agg.number_order(self.records), [1, 2, 3])

    def test_medians_and_counts_per_level_leave_out_unmeasured_values(self):
        stats = {s.level: s for s in agg.level_stats(self.groups["A"], [1, 3, 2])}
        cases = [
            # level, cards, median respond, respond missing, median clear, clear missing,
            # errors, errors missing, cards with errors
            (1, 4, 2.0, 2, 3, 1, 3, 1, 2),
            (3, 1, 0.5, 0, 1, 0, 0, 0, 0),
            (2, 3, None, 3, 1.4, 0, 0, 0, 0),
        ]
        for level, cards, m_resp, resp_miss, m_clear, clear_miss, errors, err_miss, with_err in cases:
            with self.subTest(level=level):
                s = stats[level]
                self.assertEqual(s.cards, cards)
                self.assertEqual(s.median_respond, m_resp)
                self.assertEqual(s.respond_missing, resp_miss)
                self.assertEqual(s.median_clear, m_clear)
                self.assertEqual(s.clear_missing, clear_miss)
                self.assertEqual(s.errors, errors)
                self.assertEqual(s.errors_missing, err_miss)
                self.assertEqual(s.cards_with_errors, with_err)
        self.assertAlmostEqual(stats[1].errors_per_card, 1.0)  # 3 errors on 3 counted cards

    def test_accuracy_per_polarity(self):
        acc = agg.accuracy_by_polarity(self.groups["A"])
        # helpful: one right of two; unhelpful: the card with errors -1 is not counted.
        self.assertEqual((acc["helpful"].right, acc["helpful"].cards), (2, 3))
        self.assertEqual((acc["unhelpful"].right, acc["unhelpful"].cards), (0, 1))
        self.assertAlmostEqual(acc["helpful"].share, 2 / 3)
        none = agg.accuracy_by_polarity(self.groups["B"][1:])
        self.assertIsNone(none["helpful"].share)

    def test_scores_and_moods_over_time(self):
        rounds = agg.scored_rounds(self.groups["A"])
        self.assertEqual([(r.kind, r.level, r.cards, r.score) for r in rounds],
                         [("assessment", 2, 3, -1)])
        self.assertEqual([v for _, _, v in agg.stored_score_changes(self.groups["A"])], [-1])
        moods = agg.mood_checkins(self.groups["A"])
        self.assertEqual([(w.day, m) for w, _, m in moods], [(5, 4), (6, 2)])

    def test_choices(self):
        a = self.groups["A"]
        self.assertEqual(dict(agg.relevancy_by_level(a)), {1: {"yes": 1}})
        self.assertEqual(agg.memory_results(a), {"correct": 1, "error": 1})
        self.assertEqual([r["theme_code"] for r in agg.choices(a, "toolbox")], ["study"])

    def test_a_participant_with_one_card(self):
        only = self.groups["B"][:1]
        (s,) = agg.level_stats(only, agg.play_order(only))
        self.assertEqual((s.cards, s.median_respond, s.median_clear, s.name),
                         (1, 0.8, 1.1, HEBREW_LEVEL))


class OutputTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.fx = Fixture()
        cls.html_path = cls.fx.path("report.html")
        err = io.StringIO()
        stderr, sys.stderr = sys.stderr, err
        try:
            cls.status = cli.main([cls.fx.jsonl, "--out", cls.html_path])
        finally:
            sys.stderr = stderr
        with open(cls.html_path, encoding="utf-8") as f:
            cls.html = f.read()
        cls.svgs = re.findall(r"<svg\b.*?</svg>", cls.html, flags=re.S)

    @classmethod
    def tearDownClass(cls):
        cls.fx.dir.cleanup()

    def test_one_section_per_participant_and_an_overview(self):
        self.assertEqual(self.status, 0)
        self.assertIn('id="overview"', self.html)
        self.assertEqual(len(re.findall(r'<section class="participant"', self.html)), 2)

    def test_self_contained_and_every_plot_well_formed(self):
        self.assertNotIn("<script", self.html)
        self.assertNotIn("<link", self.html)
        self.assertNotRegex(self.html, r"\bsrc=")
        addresses = set(re.findall(r"https?://[^\s\"'<>]+", self.html))
        self.assertEqual(addresses, {"http://www.w3.org/2000/svg"})
        self.assertGreater(len(self.svgs), 10)
        for svg in self.svgs:
            root = ET.fromstring(svg)  # raises on a text that was not escaped
            self.assertTrue(root.find("{http://www.w3.org/2000/svg}title").text)

    def test_unmeasured_values_are_never_drawn(self):
        for svg in self.svgs:
            self.assertNotRegex(svg, r'="[^"]*(nan|inf|None)[^"]*"')
        # The assessment level's response times are all missing: said, not drawn.
        self.assertIn("not measured", self.html)

    def test_hebrew_texts_keep_their_letters_and_read_right_to_left(self):
        self.assertIn(f"<bdi>{HEBREW_TEXT}</bdi>", self.html)
        self.assertIn(f"<bdi>{HEBREW_LEVEL}</bdi>", self.html)
        hebrew_svg_texts = [t for svg in self.svgs for t in re.findall(r"<text[^>]*>[^<]*</text>", svg)
                            if HEBREW_TOPIC in t]
        self.assertTrue(hebrew_svg_texts)
        for t in hebrew_svg_texts:
            self.assertIn('direction="rtl"', t)

    def test_tidy_table_has_one_typed_row_per_record(self):
        with open(self.fx.path("report.csv"), encoding="utf-8", newline="") as f:
            rows = list(csv.DictReader(f))
        self.assertEqual(len(rows), len(FIXTURE))
        self.assertEqual(list(rows[0]), tidy_csv.COLUMNS)
        level1 = [r for r in rows if r["user_id"] == "A" and r["game_type"] == "level"
                  and r["level_number"] == "1"]
        self.assertEqual([r["time_respond_ms"] for r in level1], ["1500", "", "2500", ""])
        self.assertEqual([r["num_errors"] for r in level1], ["0", "1", "", "2"])
        self.assertEqual(level1[0]["received"], "2026-01-05T00:01:00.000Z")
        self.assertEqual(level1[0]["is_sound_on"], "true")
        memory = [r for r in rows if r["game_type"] == "memory"]
        self.assertEqual([(r["state_positive"], r["memory_correct"]) for r in memory],
                         [("", "true"), ("", "false")])
        self.assertEqual(rows[-1]["state_text"], HEBREW_TEXT)
        self.assertEqual(rows[-1]["positive_chance"], "0.5")

    def test_a_participant_with_a_single_record_of_any_kind(self):
        kinds = ["level", "assessment", "quiz", "toolbox", "memory", "mood", "relevancy", "waves"]
        for kind in kinds:
            with self.subTest(kind=kind):
                path = self.fx.path(f"one-{kind}.jsonl")
                line = rec(0, game_type=kind, user_id="solo", level_number="NaN",
                           theme_code="a topic far too long to fit beside its bar in the plot")
                with open(path, "w", encoding="utf-8") as f:
                    f.write(json.dumps(line) + "\n")
                html = report.build(records.read_files([path]))
                self.assertEqual(len(re.findall(r'<section class="participant"', html)), 1)
                for svg in re.findall(r"<svg\b.*?</svg>", html, flags=re.S):
                    ET.fromstring(svg)
                    self.assertNotRegex(svg, r'="[^"]*(nan|inf|None)[^"]*"')
                    self.assertNotRegex(svg, r'<text x="-')

    def test_forked_workers_make_the_same_page_and_table(self):
        result = records.read_files([self.fx.jsonl])
        groups = agg.participants(result.records)
        ordered = agg.sort_by_arrival(result.records)
        outputs = []
        threshold, workers.PARALLEL_FROM = workers.PARALLEL_FROM, 0
        try:
            for count, kind in ((1, workers.Sequential), (2, workers.Forked)):
                runner = workers.for_input(ordered, groups, count)
                self.assertIsInstance(runner, kind)
                path = self.fx.path(f"table-{count}.csv")
                try:
                    table = runner.table(path)
                    html = report.build(result, generated="now", sections=runner.sections,
                                        groups=groups)
                    if table is not None:
                        table.result()
                finally:
                    runner.close()
                with open(path, encoding="utf-8") as f:
                    outputs.append((html, f.read()))
        finally:
            workers.PARALLEL_FROM = threshold
        self.assertEqual(outputs[0], outputs[1])
        self.assertIn(HEBREW_TEXT, outputs[1][1])

    def test_an_empty_input_gives_a_page_that_says_so(self):
        path = self.fx.path("empty.jsonl")
        open(path, "w").close()
        html = report.build(records.read_files([path]))
        self.assertIn("No research records", html)


if __name__ == "__main__":
    unittest.main()
