#!/usr/bin/env python3
"""Times the desktop launcher from the outside, headless, against its embedded demo server.

    bench/startup.py [--window] [--no-sound] [--before BEFORE_DIR] BUILD_DIR [RUNS]

Two measurements, each over RUNS runs (default 20), reported as medians:
  - a run until "All Data loaded.": exec to the first present, exec to the loaded line, and the
    loaded line after the first present. Presents come from the preload probe
    (bench/PresentProbe.cpp, built as BUILD_DIR/bench/libqz_present_probe.so); every line is
    timestamped as it arrives on the pipe. Goals: loaded at most 60 ms after exec and at most
    30 ms after the first frame.
  - `--frames 1`: the wall time of the whole process, exit included, each run right after one of
    a trivial SDL program (BUILD_DIR/bench/qz_trivial_sdl: init, window, renderer, one present,
    quit, with the launcher's headless settings), so both see the same load. Goal: at most 3
    times the trivial program.

With --window the load runs in a real X window on a private Xvfb (the system clock drives app
time, as for a person); without it headless, where app time is stepped 1/60 s a frame and each
frame waits for the answers in flight. `--frames 1` is always headless.

The runs open a sound device (SDL_AUDIODRIVER=dummy unless the environment names a driver), as a
person's run does; with --no-sound they get no driver, so a headless run opens none, as
`--headless` does by default (and SDL_mixer is never loaded).

With --before, a second build (BEFORE_DIR has desktop/qz_desktop, bench/qz_trivial_sdl and
bench/libqz_present_probe.so, as a build directory does) is run beside the first, run for run in
turn, and both are reported side by side, each against the trivial program run beside it.

Every run gets a fresh data directory, so each is a first start. Only loopback traffic.
"""
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time


def launcher(build):
    return os.path.join(build, "desktop", "qz_desktop")


SOUND = True


def environment(build):
    env = dict(os.environ)
    if SOUND:
        env.update({"SDL_AUDIODRIVER": env.get("SDL_AUDIODRIVER", "dummy")})
    else:
        env.pop("SDL_AUDIODRIVER", None)
    return env


def until_loaded(build, data_dir, display):
    env = environment(build)
    env["LD_PRELOAD"] = os.path.join(build, "bench", "libqz_present_probe.so")
    args = [launcher(build), "--data-dir", data_dir]
    if display:
        env.update({"DISPLAY": display, "SDL_VIDEODRIVER": "x11"})
    else:
        args.append("--headless")
    start = time.monotonic()
    proc = subprocess.Popen(args,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env, bufsize=0)
    first_present = loaded = None
    buffer = b""
    deadline = start + 10
    try:
        while (loaded is None or first_present is None) and time.monotonic() < deadline:
            chunk = os.read(proc.stderr.fileno(), 65536)
            if not chunk:
                break
            now = time.monotonic()
            buffer += chunk
            *lines, buffer = buffer.split(b"\n")
            for line in lines:
                if first_present is None and line.startswith(b"probe: present"):
                    first_present = now
                elif loaded is None and b"All Data loaded." in line:
                    loaded = now
    finally:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
    if first_present is None or loaded is None:
        raise SystemExit("startup.py: the launcher did not show a frame and load the demo content")
    return (first_present - start) * 1e3, (loaded - start) * 1e3


def one_frame(build, data_dir):
    start = time.monotonic()
    subprocess.run([launcher(build), "--headless", "--frames", "1", "--data-dir", data_dir],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=environment(build), check=True)
    return (time.monotonic() - start) * 1e3


def trivial_sdl(build):
    start = time.monotonic()
    subprocess.run([os.path.join(build, "bench", "qz_trivial_sdl")],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=environment(build), check=True)
    return (time.monotonic() - start) * 1e3


def start_xvfb():
    for n in range(140, 200):
        if not os.path.exists("/tmp/.X11-unix/X%d" % n) and not os.path.exists("/tmp/.X%d-lock" % n):
            proc = subprocess.Popen(["Xvfb", ":%d" % n, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            for _ in range(50):
                if os.path.exists("/tmp/.X11-unix/X%d" % n):
                    return proc, ":%d" % n
                time.sleep(0.1)
            proc.kill()
    raise SystemExit("startup.py: no free X display for Xvfb")


def measure(builds, runs, display, work):
    """Runs for each build in turn, so that all of them see the same load; per build the lists
    (first present, loaded, --frames 1 wall, trivial program)."""
    results = [([], [], [], []) for _ in builds]
    for i in range(runs):
        for b, build in enumerate(builds):
            firsts, loads, walls, trivials = results[b]
            first, loaded = until_loaded(build, os.path.join(work, "load%d_%d" % (b, i)), display)
            firsts.append(first)
            loads.append(loaded)
            trivials.append(trivial_sdl(build))
            walls.append(one_frame(build, os.path.join(work, "frame%d_%d" % (b, i))))
    return results


def main():
    args = sys.argv[1:]
    global SOUND
    window = "--window" in args
    SOUND = "--no-sound" not in args
    args = [a for a in args if a not in ("--window", "--no-sound")]
    before = None
    if "--before" in args:
        at = args.index("--before")
        if at + 1 >= len(args):
            raise SystemExit(__doc__)
        before = args[at + 1]
        del args[at:at + 2]
    if not args:
        raise SystemExit(__doc__)
    build = args[0]
    runs = int(args[1]) if len(args) > 1 else 20
    builds = [before, build] if before else [build]
    xvfb, display = start_xvfb() if window else (None, None)
    with tempfile.TemporaryDirectory() as work:
        results = measure(builds, runs, display, work)
    if xvfb:
        xvfb.kill()
        xvfb.wait()
    median = statistics.median
    print("runs: %d (medians; min..max), load %s; load average %.1f" % (runs, "in an X window" if window else "headless", os.getloadavg()[0]))
    if before:
        print("%-34s %14s %24s" % ("", "before", "after"))

    def row(name, values, digits="%6.1f ms"):
        cells = []
        for v in values:
            cells.append((digits + "  (%.1f..%.1f)") % (median(v), min(v), max(v)))
        print("%-34s %s" % (name, "   ".join(cells)))

    row("exec to first present:", [r[0] for r in results])
    row("exec to \"All Data loaded.\":", [r[1] for r in results])
    row("loaded after the first present:", [[l - f for f, l in zip(r[0], r[1])] for r in results])
    row("--frames 1 process wall time:", [r[2] for r in results])
    row("trivial SDL program, beside it:", [r[3] for r in results])
    print("%-34s %s" % ("--frames 1 / trivial SDL:", "   ".join("%6.2f" % (median(r[2]) / median(r[3])) for r in results)))


if __name__ == "__main__":
    main()
