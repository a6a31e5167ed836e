#!/usr/bin/env bash
# Starts the real game on X servers of its own: the window must open centred, at the size the
# screen allows, on screens of different sizes, show the whole forest in proportion, stay in
# proportion when resized and cover the screen after F11; and with DISPLAY naming a server that
# is not there the game must say so and exit with code 1 instead of being aborted.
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
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3> displayfd > xvfb.out 2>&1 &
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

# The window's position and size, as "X,Y WxH".
window_geometry() {
    xdotool getwindowgeometry "$1" |
        awk '/Position:/ { split($2, p, ","); pos = p[1] "," p[2] } /Geometry:/ { size = $2 }
             END { print pos " " size }'
}

# The game's window that replaced the one given (F11 opens a new one).
replacing_window() {
    local found=""
    for _ in $(seq 1 100); do
        found="$(xdotool search --name '^velquon$' 2>/dev/null | grep -vx "$1" | head -n 1)" || true
        [ -n "$found" ] && { echo "$found"; return 0; }
        sleep 0.1
    done
    fail "no new window replaced window $1"
}

# Waits until the window has the geometry given.
expect_geometry() {
    local wid="$1" wanted="$2" what="$3" geometry=""
    for _ in $(seq 1 50); do
        geometry="$(window_geometry "$wid")"
        [ "$geometry" = "$wanted" ] && return 0
        sleep 0.1
    done
    fail "$what: the window is at $geometry, not $wanted"
}

# The bounding box "W H X Y" of the trees' green in a picture of the window.
green_box() {
    import -window "$1" shot.png
    convert shot.png -fill black -fuzz 25% +opaque '#00ff00' -format '%@' info: |
        sed 's/[x+]/ /g'
}

# Checks that the green of the forest's border of trees spans the canvas as placed in a window
# of the given size: the whole map in view, as wide for its height as the canvas, centred.
expect_forest_fills() {
    local wid="$1" width="$2" height="$3" what="$4"
    read -r gw gh gx gy <<< "$(green_box "$wid")"
    awk -v w="$width" -v h="$height" -v gw="$gw" -v gh="$gh" -v gx="$gx" -v gy="$gy" 'BEGIN {
        s = w / 1472; if (h / 960 < s) s = h / 960
        cw = 1472 * s; ch = 960 * s
        # The border trees reach to within a cell of every edge of the canvas.
        ok = gw >= cw - 2 * 12.8 * s && gw <= cw && gh >= ch - 2 * 32 * s && gh <= ch
        ok = ok && (gw / gh) / (cw / ch) > 0.95 && (gw / gh) / (cw / ch) < 1.05
        cx = gx + gw / 2; cy = gy + gh / 2
        ok = ok && cx > w / 2 - 13 * s && cx < w / 2 + 13 * s && cy > h / 2 - 32 * s && cy < h / 2 + 32 * s
        exit ok ? 0 : 1 }' ||
        fail "$what: the trees span ${gw}x${gh}+${gx}+${gy} in a ${width}x${height} window"
}

# Screen size, then where the window's top-left corner belongs and its size: as before where
# 1472 x 960 fits, twice that on a 3840 x 2160 screen, three quarters on a 1366 x 768 one.
for case in "1920x1080 224,60 1472x960" "2560x1440 544,240 1472x960" \
            "1280x1024 8,100 1264x824" "1366x768 131,24 1104x720" \
            "3840x2160 448,120 2944x1920"; do
    read -r screen position size <<< "$case"
    echo "window on a $screen screen"
    start_server "$screen"
    "$game" > game.out 2>&1 &
    pid=$!
    wid="$(timeout 20 xdotool search --sync --name '^velquon$' | head -n 1)" ||
        fail "no window titled velquon appeared on the $screen screen"
    expect_geometry "$wid" "$position $size" "on a $screen screen"
    if [ "$screen" = "1366x768" ] || [ "$screen" = "3840x2160" ]; then
        xdotool windowfocus --sync "$wid" || true
        sleep 1.5
        xdotool key p
        sleep 2
        expect_forest_fills "$wid" "${size%x*}" "${size#*x}" "a forest on a $screen screen"
    fi
    if [ "$screen" = "1366x768" ]; then
        echo "resized window on a $screen screen"
        xdotool windowsize "$wid" 1300 400
        expect_geometry "$wid" "$position 1300x400" "resized"
        sleep 0.5
        expect_forest_fills "$wid" 1300 400 "a forest in a 1300 x 400 window"
        echo "full screen on a $screen screen"
        xdotool key F11
        wid="$(replacing_window "$wid")"
        expect_geometry "$wid" "0,0 1366x768" "after F11"
        sleep 0.5
        expect_forest_fills "$wid" 1366 768 "a forest in full screen"
        xdotool windowfocus --sync "$wid" || true
        xdotool key F11
        wid="$(replacing_window "$wid")"
        # Back to the window as it was before full screen, not to the opening size.
        expect_geometry "$wid" "$position 1300x400" "after F11 again"
        # The game went on through both switches.
        kill -0 "$pid" || fail "the game ended during the switches"
    fi
    stop_game
    stop_server
done

echo "--fullscreen and --help"
start_server "1366x768"
"$game" --fullscreen > game.out 2>&1 &
pid=$!
wid="$(timeout 20 xdotool search --sync --name '^velquon$' | head -n 1)" ||
    fail "no window with --fullscreen"
expect_geometry "$wid" "0,0 1366x768" "with --fullscreen"
stop_game
rm -f velquon.log
code=0
"$game" --help > help.out 2>&1 || code=$?
[ "$code" -eq 0 ] || fail "--help ended with code $code"
grep -q -- '--fullscreen' help.out || fail "--help does not list --fullscreen"
grep -q 'F11' help.out || fail "--help does not list F11"
[ ! -e velquon.log ] || fail "--help started the engine"
stop_server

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
