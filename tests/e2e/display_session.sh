#!/usr/bin/env bash
# Starts the real game on X servers of its own: the window must open centred on screens of
# different sizes, and with DISPLAY naming a server that is not there the game must say so and
# exit with code 1 instead of being aborted.
# Usage: display_session.sh <velquon executable> <run folder with vq-font.ttf and Resources>
set -euo pipefail

game="$(realpath "$1")"
run_folder="$(realpath "$2")"
source "$(dirname "$0")/session.sh"
enter_scratch_run_folder "$run_folder"

fail() {
    echo "FAIL: $*" >&2
    [ -f game.out ] && sed 's/^/  game: /' game.out >&2
    exit 1
}

# Starts Xvfb with one screen of the given size on a free display number; sets DISPLAY.
start_server() {
    rm -f displayfd
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3> displayfd > xvfb.out 2>&1 &
    server=$!
    for _ in $(seq 1 200); do
        [ -s displayfd ] && break
        sleep 0.1
    done
    [ -s displayfd ] || fail "Xvfb did not start for a $1 screen"
    export DISPLAY=":$(head -n 1 displayfd)"
}

stop_server() {
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
    server=""
}

stop_game() {
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=""
}

# Screen size, then where the 1472 x 960 window's top-left corner belongs.
for case in "1920x1080 224 60" "2560x1440 544 240" "1280x1024 0 32"; do
    read -r screen x y <<< "$case"
    echo "window position on a $screen screen"
    start_server "$screen"
    "$game" > game.out 2>&1 &
    pid=$!
    wid="$(timeout 20 xdotool search --sync --name '^velquon$' | head -n 1)" ||
        fail "no window titled velquon appeared on the $screen screen"
    geometry=""
    for _ in $(seq 1 40); do
        geometry="$(xdotool getwindowgeometry "$wid" | sed -n 's/^ *Position: \([0-9-]*,[0-9-]*\).*/\1/p')"
        [ "$geometry" = "$x,$y" ] && break
        sleep 0.1
    done
    [ "$geometry" = "$x,$y" ] || fail "on a $screen screen the window is at $geometry, not $x,$y"
    stop_game
    stop_server
done

echo "no X server behind DISPLAY"
# A display number with no server: the socket must not exist.
number=4093
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do
    number=$((number + 1))
done
rm -f velquon.log
code=0
DISPLAY=":$number" timeout 20 "$game" > game.out 2> game.err || code=$?
[ "$code" -eq 1 ] || fail "without an X server the game ended with code $code"
grep -q '^Error starting game manager!$' game.err || fail "no start-up error on stderr"
grep -q "cannot connect to the X display \":$number\"" game.err ||
    fail "stderr does not say which display could not be reached: $(cat game.err)"
[ "$(sed -n 2p velquon.log)" = "---velquon log start---" ] || fail "log has no start banner"
grep -q '^---velquon log end---$' velquon.log || fail "log has no end banner"

echo "all display sessions passed"
