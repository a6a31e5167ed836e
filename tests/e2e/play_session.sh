#!/usr/bin/env bash
# Plays the real game through the X server: starts velquon in a fresh run folder, sends real key
# presses to its window, looks at what it shows and checks how it ends.
# Usage: play_session.sh <velquon executable> <run folder with vq-font.ttf and Resources>
set -euo pipefail

game="$1"
run_folder="$2"
source "$(dirname "$0")/session.sh"
enter_scratch_run_folder "$run_folder"

fail() {
    echo "FAIL: $*" >&2
    [ -f game.out ] && sed 's/^/  game: /' game.out >&2
    exit 1
}

# Number of pixels of the window close to the given colour.
pixels_of() {
    import -window "$wid" shot.png
    convert shot.png -fuzz 15% -fill black +opaque "$1" -fill white -opaque "$1" \
        -format '%[fx:round(mean*w*h)]' info:
}

wait_for_pixels() { # colour, minimum, what
    for _ in $(seq 1 60); do
        [ "$(pixels_of "$1")" -ge "$2" ] && return 0
        sleep 0.25
    done
    fail "the window never showed $3"
}

start_game() {
    rm -f velquon.log game.out
    "$game" > game.out 2>&1 &
    pid=$!
    wid="$(timeout 20 xdotool search --sync --name '^velquon$' | head -n 1)" ||
        fail "no window titled velquon appeared"
    xdotool windowfocus --sync "$wid"
    # The title: yellow name and highlighted option, and no forest yet.
    wait_for_pixels '#ffff00' 400 "the title screen"
    [ "$(pixels_of '#00ff00')" -lt 50 ] || fail "the title screen shows trees"
}

press() {
    xdotool key --delay 60 "$@"
}

expect_exit_zero() { # what ended the game
    for _ in $(seq 1 80); do
        if ! kill -0 "$pid" 2>/dev/null; then
            local code=0
            wait "$pid" || code=$?
            pid=""
            [ "$code" -eq 0 ] || fail "$1 ended the game with code $code"
            return 0
        fi
        sleep 0.25
    done
    fail "$1 did not end the game"
}

check_log() {
    [ "$(sed -n 2p velquon.log)" = "---velquon log start---" ] || fail "log has no start banner"
    [ "$(tail -n 2 velquon.log | head -n 1)" = "---velquon log end---" ] ||
        fail "log has no end banner"
    [ "$(grep -c '> loading: ' velquon.log)" -eq 5 ] || fail "log lacks the five sprite loads"
    [ "$(grep -c '^successful!$' velquon.log)" -eq 5 ] || fail "a sprite did not load cleanly"
    ! grep -q 'Error loading' velquon.log || fail "an asset failed to load"
}

echo "session 1: title, play on P, quit with Escape"
start_game
press p
wait_for_pixels '#00ff00' 5000 "a forest after P"
press Escape
expect_exit_zero "Escape in play"
check_log

echo "session 2: quit with Q on the title"
start_game
press q
expect_exit_zero "Q on the title"
check_log

echo "session 3: choose Quit from the menu"
start_game
press s s s Return
expect_exit_zero "Quit from the menu"
check_log

echo "session 4: without the font the game says why and exits with code 1"
mkdir nofont
ln -s "$run_folder/Resources" nofont/Resources
code=0
(cd nofont && timeout 20 "$game" > ../nofont.out 2>&1) || code=$?
[ "$code" -eq 1 ] || fail "without the font the game ended with code $code"
grep -q '^Error starting game manager!$' nofont.out || fail "no start-up error on the console"
grep -q 'vq-font.ttf' nofont.out || fail "the console does not name the missing font"

echo "all sessions passed"
