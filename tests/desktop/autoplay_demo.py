#!/usr/bin/env python3
"""The robot player over the demo content, in English and in Hebrew: the launcher, headless and
unpaced with --autoplay, plays every level and exits 0; the research records count each level's
cards up from 1; the user file holds a score record for every level.

Usage: autoplay_demo.py LAUNCHER WORK_DIR
"""
import json
import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

CARD_TYPES = {"level", "assessment", "quiz"}


def play(launcher, work, locale):
    data = os.path.join(work, locale)
    shutil.rmtree(data, ignore_errors=True)
    args = [launcher, "--headless", "--fast", "--autoplay", "--seed", "11", "--frames", "5000000", "--locale", locale,
            "--data-dir", data]
    done = subprocess.run(args, capture_output=True, text=True, timeout=1700)
    failures = []
    if done.returncode != 0:
        failures.append(f"{locale}: the robot exited with {done.returncode}\n{done.stdout}\n{done.stderr[-2000:]}")
        return failures
    lines = done.stdout.splitlines()
    levels = [line for line in lines if line.startswith("level ")]
    if not lines or not lines[-1].startswith("robot: finished"):
        failures.append(f"{locale}: no summary line\n{done.stdout}")

    with open(os.path.join(data, "demo-research.jsonl")) as f:
        records = [json.loads(line)["fields"] for line in f if line.strip()]
    by_level = {}
    for r in records:
        if r["game_type"] in CARD_TYPES:
            by_level.setdefault(r["level_number"], []).append(int(r["block_num"]))
    for level, nums in by_level.items():
        # Records travel as parallel requests; their arrival order is not the order they were sent in.
        if sorted(nums) != list(range(1, len(nums) + 1)):
            failures.append(f"{locale}: level {level} records block_num {nums}")
    if len(by_level) < len(levels) - 1:  # the waves level records no cards
        failures.append(f"{locale}: records of {len(by_level)} levels for {len(levels)} played")

    root = ElementTree.parse(os.path.join(data, "userdata_mk71b3.xml")).getroot()
    scores = root.find("hiscores").findall("score")
    if len(scores) < len(levels):
        failures.append(f"{locale}: {len(scores)} score records for {len(levels)} levels played")
    print(f"{locale}: {len(levels)} levels, {len(records)} records; {lines[-1] if lines else ''}")
    return failures


def main():
    launcher, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    failures = play(launcher, work, "en-US") + play(launcher, work, "he-IL")
    if failures:
        sys.exit("\n".join(failures))


if __name__ == "__main__":
    main()
