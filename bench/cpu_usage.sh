#!/usr/bin/env bash
# CPU used by the whole game process over 10 seconds on the title screen and in a forest with
# nothing pressed, for each velquon executable given (so two builds can be compared in one run).
# Usage: bench/cpu_usage.sh <run folder with vq-font.ttf and Resources> <velquon> [<velquon> ...]
# Needs an X display (starts one with xvfb-run when DISPLAY is unset) and xdotool.
set -euo pipefail
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "$0" "$@"
fi
run_folder="$(cd "$1" && pwd)"
shift
games=()
for game in "$@"; do
    games+=("$(realpath "$game")")
done
seconds=10
work="$(mktemp -d)"
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
ln -s "$run_folder/vq-font.ttf" "$work/vq-font.ttf"
ln -s "$run_folder/Resources" "$work/Resources"
cd "$work"
export ALSOFT_DRIVERS=null
ticks_per_second="$(getconf CLK_TCK)"

# User plus system time of the process and all its threads, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# Percent of one core used by the process over the next $seconds seconds.
measure() {
    local before after
    before="$(cpu_ticks "$pid")"
    sleep "$seconds"
    after="$(cpu_ticks "$pid")"
    awk -v t="$((after - before))" -v hz="$ticks_per_second" -v s="$seconds" \
        'BEGIN { printf "%.1f", 100 * t / hz / s }'
}

for game in "${games[@]}"; do
    "$game" > game.out 2>&1 &
    pid=$!
    wid="$(timeout 20 xdotool search --sync --name '^velquon$' | head -n 1)"
    xdotool windowfocus --sync "$wid" || true
    sleep 2
    title="$(measure)"
    xdotool key p
    # The title ignores keys for its first second; the map is built within a few frames.
    sleep 3
    forest="$(measure)"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=""
    echo "$game: title ${title}% of a core, forest ${forest}% of a core (over ${seconds} s each)"
done
