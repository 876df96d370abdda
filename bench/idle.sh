#!/usr/bin/env bash
# How often the launcher wakes and presents while it is idle: in a real X window (Xvfb), once the
# demo content has loaded and the first screen's entry animations are over, strace counts the
# system calls of every thread for SECONDS seconds and the present probe counts the frames put up.
# Goals: at most 2 wake-ups a second, and no presents.
#
# Usage: bench/idle.sh BUILD_DIR [SECONDS] [SETTLE_SECONDS] [SCREEN]
#   BUILD_DIR holds desktop/qz_desktop and bench/libqz_present_probe.so. SETTLE_SECONDS (default
#   5) is the wait after "All Data loaded." before counting starts. SCREEN is "first" (default: a
#   first start, the onboarding page) or "map": a user who has played before and checked in their
#   mood a moment ago, so the level map comes up. The software renderer draws and the dummy audio
#   driver plays (unless SDL_AUDIODRIVER names another), as on a machine with a sound card.
#   IDLE_SCREENSHOT=FILE saves the window as counting ends. Only loopback traffic.
set -euo pipefail
build="$(cd "$1" && pwd)"
seconds="${2:-30}"
settle="${3:-5}"
screen="${4:-first}"
work="$(mktemp -d)"
xvfb=""
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null && wait "$app" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display number nobody uses.
for n in $(seq 140 199); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

mkdir -p "$work/data"
if [ "$screen" = map ]; then
  cat > "$work/data/userdata_mk71b3.xml" <<EOF
<appdata>
  <launchnum num="3" onboard="1" />
  <unlocked_level num="4" last="3" />
  <user lang="en" gender="1" id="1000_1" mood="3" moodtime="$(($(date +%s) * 1000))" age="29" username="Robin">0</user>
</appdata>
EOF
fi

DISPLAY="$display" SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" \
  LD_PRELOAD="$build/bench/libqz_present_probe.so" \
  "$build/desktop/qz_desktop" --data-dir "$work/data" 2> "$work/log" &
app=$!
for _ in $(seq 100); do grep -q "All Data loaded." "$work/log" && break; sleep 0.1; done
grep -q "All Data loaded." "$work/log" || { echo "idle.sh: the content did not load" >&2; cat "$work/log" >&2; exit 1; }
sleep "$settle"

before=$(grep -c "probe: present" "$work/log" || true)
timeout -s INT "$seconds" strace -c -f -p "$app" -o "$work/strace.txt" 2>/dev/null || true
after=$(grep -c "probe: present" "$work/log" || true)

[ -n "${IDLE_SCREENSHOT:-}" ] && DISPLAY="$display" import -window root "$IDLE_SCREENSHOT"
echo "idle on the ${screen} screen for ${seconds} s after loading (settled ${settle} s); threads: $(ls /proc/$app/task | wc -l)"
echo "presents while idle: $((after - before))"
if grep -q "total" "$work/strace.txt"; then cat "$work/strace.txt"; else echo "no system calls at all"; fi
# Each return from a blocking wait is a wake-up.
awk -v s="$seconds" '
  $NF ~ /^(poll|ppoll|select|pselect6|epoll_wait|epoll_pwait|nanosleep|clock_nanosleep|futex)$/ { calls += $4 }
  END { printf "blocking waits: %d, %.2f a second\n", calls, calls / s }' "$work/strace.txt"
