#!/usr/bin/env python3
"""A round played from outside: the launcher, headless and unpaced, with a fixed seed, starts
level 1 of tables served by a loopback table host and replays a script of downward flicks. The
round is won, its records land in demo-research.jsonl in the data directory, nothing is sent to
the build's real endpoints, and two runs with the same seed and script record the same cards with
the same times.

Usage: play_round_from_outside.py LAUNCHER WORK_DIR
"""
import http.server
import json
import os
import shutil
import subprocess
import sys
import threading

GOAL = 4
MASTER = (
    "bundle id,language,App Name,platform,version,notes,variation,language name,levels,statements,genders,"
    "tutorial level,show onboard,show mood\r\n"
    "com.example.qz,en,Plain,all,1,,plain,English,{base}/levels.csv?gid=1&output=csv,{base}/statements.csv?gid=2&output=csv,"
    "\"M,F\",,no,no\r\n"
)
LEVELS = (
    "level,level name,game type,num correct,Topic 1,positive ratio,1 star,2 star,3 star,tip before,tip after,end game\r\n"
    f"1,Plain,regular,{GOAL},work,1,60,40,25,,,no\r\n"
    f"2,Plain too,regular,{GOAL},work,1,60,40,25,,,no\r\n"
)
STATEMENTS = "id,set,topic,negative,negative f,positive,positive f\r\n" + "".join(
    f"{i},a,work,Nothing works {i},f,I can learn {i},f\r\n" for i in range(1, 9))


class Tables(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        base = f"http://127.0.0.1:{self.server.server_port}"
        path = self.path.split("?")[0]
        body = {"/master.csv": MASTER, "/levels.csv": LEVELS, "/statements.csv": STATEMENTS}.get(path)
        if body is None:
            self.send_error(404)
            return
        data = body.replace("{base}", base).encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/csv")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def log_message(self, *args):
        pass


def flicks(path):
    # A downward flick through the card every 1.5 s, starting once the first card is in.
    with open(path, "w") as out:
        for n in range(GOAL + 2):
            t = 1500 + n * 1500
            out.write(json.dumps({"t": t, "kind": "down", "x": 180, "y": 320}) + "\n")
            for step in range(1, 5):
                out.write(json.dumps({"t": t + step * 16.5, "kind": "move", "x": 180, "y": 320 + step * 40}) + "\n")
            out.write(json.dumps({"t": t + 80.25, "kind": "up", "x": 180, "y": 520}) + "\n")


def run(launcher, work, name, master_url, script):
    data = os.path.join(work, name)
    shutil.rmtree(data, ignore_errors=True)
    args = [launcher, "--headless", "--fast", "--size", "360x640", "--seed", "7", "--level", "1", "--play", script,
            "--frames", "900", "--master-url", master_url, "--data-dir", data]
    done = subprocess.run(args, capture_output=True, text=True, timeout=120)
    if done.returncode != 0:
        sys.exit(f"{name}: the launcher exited with {done.returncode}\n{done.stderr}")
    records = []
    path = os.path.join(data, "demo-research.jsonl")
    if os.path.exists(path):
        with open(path) as f:
            records = [json.loads(line) for line in f if line.strip()]
    return records


def main():
    launcher, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Tables)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    master_url = f"http://127.0.0.1:{server.server_port}/master.csv?gid=0&single=true&output=csv"
    script = os.path.join(work, "flicks.jsonl")
    flicks(script)

    first = run(launcher, work, "first", master_url, script)
    second = run(launcher, work, "second", master_url, script)
    server.shutdown()

    def fields(record):
        return record.get("fields", {})

    # Records travel as parallel requests: put them in the order they were sent in.
    first.sort(key=lambda r: int(fields(r).get("block_num", 0)))
    second.sort(key=lambda r: int(fields(r).get("block_num", 0)))

    failures = []
    nums = [fields(r).get("block_num") for r in first]
    if nums != [str(n) for n in range(1, GOAL + 1)]:
        failures.append(f"block_num of the records: {nums}, expected 1..{GOAL}\n{first}")
    last = [fields(r).get("is_last_block") for r in first]
    if last != ["0"] * (GOAL - 1) + ["1"]:
        failures.append(f"is_last_block of the records: {last}")
    keys = ("block_num", "state_text", "state_positive", "time_respond", "time_clear", "throw_velocity")
    same = [[fields(r).get(k) for k in keys] for r in first] == [[fields(r).get(k) for k in keys] for r in second]
    if not same:
        failures.append(f"two runs with one seed and script differ:\n{first}\n---\n{second}")
    if failures:
        sys.exit("\n".join(failures))
    print(f"won level 1 with {len(first)} records; both runs recorded the same cards and times")


if __name__ == "__main__":
    main()
