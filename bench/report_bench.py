#!/usr/bin/env python3
"""Times qz-report on a generated input of research records (100,000 by default).

    bench/report_bench.py [RECORDS] [RUNS]

The records are like a study's: 200 participants, each with block-round cards over 18 levels,
assessments, quizzes, mood check-ins over four weeks, toolbox, memory and relevancy choices,
Hebrew and English texts, and unmeasured values ("NaN", -1). Prints each run's wall time and
their median. Goal: under 10 s for 100,000 records.
"""

import json
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time
from datetime import datetime, timedelta, timezone

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.join(HERE, "..", "tools", "report", "qz-report")
TEXTS = {"en": "I can learn from a mistake at work.", "he": "אני יכול ללמוד מטעות בעבודה."}
# The demo's kinds of level: 2 and 18 assessments, 8 a quiz, 7 waves, the others block rounds.
LEVEL_KINDS = {2: "assessment", 18: "assessment", 8: "quiz", 7: "waves"}
TOPICS = ["mood", "family", "study", "work", "משפחה"]


def participant_records(rnd, u, count, start):
    """One participant's records: sessions a few hours or days apart, each with a mood check-in
    and then levels played in order (and again from the start when the map is done)."""
    lang = "he" if u % 2 else "en"
    when = start + timedelta(hours=rnd.randrange(48))
    base = {
        "app_name": "com.example.qz", "app_ver": "1.0.0" if u % 5 else "1.1.0", "app_lang": lang,
        "user_id": f"{1000 + u}_{u * 37 % 1000}", "user_id_alt": f"{lang}-{'ab'[u % 4 // 2]}",
        "user_locale": "he-IL" if lang == "he" else "en-US", "user_gender": "MF"[u % 3 == 0],
        "user_age": str(18 + u % 50), "user_os": "AND 14", "user_device": "maker", "user_alt": "",
        "throw_velocity": "113.7", "is_sound_on": "true", "is_from_push": "false",
        "positive_chance": "0.5", "comments": "Robin", "relevancy": "", "assess_change": "0",
        "assess_score": "0", "assess_full": "0", "is_last_block": "0", "user_mood": "3",
    }
    stored = 0
    level = 1
    out = []

    def emit(**fields):
        r = dict(base, **fields)
        r.setdefault("state_text", TEXTS[lang])
        r["state_text_len"] = str(len(r["state_text"]))
        r["assess_full"] = str(stored)
        out.append({"received": when.isoformat(timespec="milliseconds").replace("+00:00", "Z"),
                    "fields": r})

    while len(out) < count:
        when += timedelta(hours=rnd.uniform(3, 40))
        base["user_mood"] = str(rnd.randrange(1, 6))
        emit(game_type="mood", level_number=str(level), level_name=f"Level {level}",
             theme_code="", block_num="0", state_positive="false", state_text="", num_errors="0",
             num_touches="0", time_respond="NaN", time_clear="NaN")
        for _ in range(rnd.randrange(2, 6)):
            kind = LEVEL_KINDS.get(level, "level")
            common = {"level_number": str(level), "level_name": f"Level {level}",
                      "theme_code": rnd.choice(TOPICS)}
            if kind == "waves":
                emit(game_type="waves", block_num="0", state_positive="false", num_errors="0",
                     num_touches="0", time_respond="NaN", time_clear="NaN", **common)
            score = 0
            for b in range(1, 13 if kind != "waves" else 1):
                when += timedelta(seconds=rnd.uniform(0.6, 4))
                change = rnd.choice([-1, 0, 1]) if kind != "level" else 0
                score += change
                respond = rnd.lognormvariate(0, 0.4) if kind == "level" and rnd.random() > 0.02 else "NaN"
                emit(game_type=kind, block_num=str(b), state_positive=rnd.choice(["true", "false"]),
                     num_errors=str(rnd.choice([0] * 8 + [1, 2, -1])),
                     num_touches=str(rnd.choice([1, 1, 1, 2]) if kind == "level" else 0),
                     time_respond=str(respond), time_clear=str(rnd.lognormvariate(0.3, 0.4)),
                     assess_score=str(score), assess_change=str(change),
                     is_last_block="1" if b == 12 else "0", **common)
            if kind == "assessment":
                stored = score
            if level % 3 == 0:
                emit(game_type="toolbox", block_num="0", state_positive="false", num_errors="0",
                     num_touches="1", time_respond="NaN", time_clear="NaN", **common)
            if level % 4 == 0:
                emit(game_type="memory", block_num="0", state_positive=rnd.choice(["correct", "error"]),
                     num_errors="0", num_touches="1", time_respond="NaN", time_clear="NaN", **common)
            if level % 5 == 0:
                emit(game_type="relevancy", block_num="12", state_positive="true", num_errors="0",
                     num_touches="1", time_respond="1", time_clear="5",
                     relevancy=rnd.choice(["yes", "yes", "no"]), **common)
            level = level % 18 + 1
    return out[:count]


def generate(path, count, participants=200):
    rnd = random.Random(7)
    start = datetime(2026, 1, 5, 9, tzinfo=timezone.utc)
    with open(path, "w", encoding="utf-8") as f:
        for u in range(participants):
            share = count // participants + (1 if u < count % participants else 0)
            for line in participant_records(rnd, u, share, start):
                f.write(json.dumps(line, ensure_ascii=False) + "\n")


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 100_000
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    with tempfile.TemporaryDirectory() as work:
        records = os.path.join(work, "records.jsonl")
        generate(records, count)
        out = os.path.join(work, "report.html")
        times = []
        for _ in range(runs):
            begin = time.perf_counter()
            subprocess.run([sys.executable, TOOL, records, "--out", out], check=True,
                           stderr=subprocess.DEVNULL)
            times.append(time.perf_counter() - begin)
            print(f"report of {count} records: {times[-1]:.2f} s", flush=True)
        size = os.path.getsize(out) / 1e6
        print(f"median {statistics.median(times):.2f} s over {runs} runs "
              f"(goal: under 10 s); page {size:.1f} MB")


if __name__ == "__main__":
    main()
