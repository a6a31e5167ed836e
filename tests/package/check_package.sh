#!/usr/bin/env bash
# The game and the engine as a player and a game developer get them. Builds the Debian package,
# lints it, unpacks it into a scratch root and starts the unpacked nivlet from a fresh home
# under X (window, Escape, exit code 0, log in the per-user folder, high scores kept across a
# reinstall); then installs the engine into a scratch prefix, compiles every installed header on
# its own and builds and runs examples/hello against it.
# Usage: check_package.sh <source folder> <Release build folder to create or reuse>
set -euo pipefail

top="$(cd "$1" && pwd)"
build="$2"
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" bash "$0" "$@"
fi

work="$(mktemp -d)"
pid=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
export ALSOFT_DRIVERS=null

fail() {
    echo "FAIL: $*" >&2
    [ -f "$work/out" ] && sed 's/^/  program: /' "$work/out" >&2
    exit 1
}

phase_start=$SECONDS
phase() { # prints how long the previous phase took
    echo "$1 ($((SECONDS - phase_start)) s)"
    phase_start=$SECONDS
}

# Starts a program whose window is titled velquon, leaving its pid in $pid and its window id in
# $wid.
start_window() { # command...
    "$@" > "$work/out" 2>&1 &
    pid=$!
    wid="$(timeout 30 xdotool search --sync --name '^velquon$' | head -n 1)" ||
        fail "no window titled velquon appeared for $*"
    xdotool windowfocus --sync "$wid"
}

# Waits for the started program to end by itself; prints nothing, fails unless it exits with 0.
expect_exit_zero() { # what should have ended it, key to keep pressing (or "")
    for _ in $(seq 1 80); do
        if ! kill -0 "$pid" 2>/dev/null; then
            local code=0
            wait "$pid" || code=$?
            pid=""
            [ "$code" -eq 0 ] || fail "$1 ended it with code $code"
            return 0
        fi
        # The key is pressed again until it is seen, since the first may come before the screen
        # that acts on it.
        [ -n "$2" ] && xdotool key --window "$wid" "$2" 2> /dev/null
        sleep 0.25
    done
    fail "$1 did not end it"
}

# ---- The Debian package ----------------------------------------------------------------------
deb="$("$top/scripts/package" "$build" | tail -n 1)"
[[ "$(basename "$deb")" =~ ^nivlet_[0-9]+\.[0-9]+\.[0-9]+_amd64\.deb$ ]] ||
    fail "the package is named $(basename "$deb")"
phase "built $deb"

lint="$(lintian --fail-on error "$deb" 2>&1 | grep -v 'running with root privileges' || true)"
echo "$lint" | grep -q '^E: ' && { echo "$lint"; fail "lintian found errors"; }
[ -n "$lint" ] && echo "$lint"
phase "lintian: no errors"

root="$work/root"
dpkg-deb -x "$deb" "$root"
nivlet="$root/usr/games/nivlet"
[ -x "$nivlet" ] || fail "no launcher at /usr/games/nivlet"
[ -x "$root/usr/libexec/nivlet/velquon" ] || fail "no program at /usr/libexec/nivlet/velquon"
[ "$(find "$root/usr/share/nivlet/Resources" -name '*.sprite' | wc -l)" -eq 5 ] ||
    fail "the package lacks the five sprites"
[ "$(find "$root/usr/share/nivlet/Resources" -name '*.wav' | wc -l)" -eq 5 ] ||
    fail "the package lacks the five sounds"
grep -qx 'Exec=nivlet' "$root/usr/share/applications/nivlet.desktop" || fail "desktop entry Exec"
grep -qx 'Icon=nivlet' "$root/usr/share/applications/nivlet.desktop" || fail "desktop entry Icon"
icons=0
for icon in "$root"/usr/share/icons/hicolor/*/apps/nivlet.png; do
    size="$(basename "$(dirname "$(dirname "$icon")")")"
    [ "$(identify -format '%wx%h' "$icon")" = "$size" ] || fail "$icon does not decode as $size"
    icons=$((icons + 1))
done
[ "$icons" -ge 1 ] || fail "the package has no icon"
warnings="$(MANWIDTH=80 man --warnings -l "$root/usr/share/man/man6/nivlet.6.gz" 2>&1 >/dev/null)"
[ -z "$warnings" ] || fail "the manual page has warnings: $warnings"
phase "unpacked: launcher, program, resources, desktop entry, $icons icons, manual page"

# A player's first start, from a fresh home and some other folder.
home="$work/home"
mkdir -p "$home" "$work/elsewhere"
folder="$home/.local/share/nivlet"
cd "$work/elsewhere"
start_window env -u XDG_DATA_HOME HOME="$home" "$nivlet"
expect_exit_zero "Escape on the title screen" Escape
[ "$(tail -n 2 "$folder/velquon.log" | head -n 1)" = "---velquon log end---" ] ||
    fail "the per-user folder holds no finished log"
[ -z "$(ls -A "$work/elsewhere")" ] || fail "the game wrote into the folder it was started from"
outside="$(cd "$home" && find . -mindepth 1 -path ./.local/share/nivlet -prune -o -print |
    grep -vx -e ./.local -e ./.local/share || true)"
[ -z "$outside" ] || fail "files appeared outside the per-user folder: $outside"
phase "first start: window, Escape, exit 0, log in $folder"

# A reinstall over the old files, then a second start: the player's high scores stay.
printf 'name,seeds,levels,time\nABC,20,2,31.5\n' > "$folder/highscores.csv"
cp "$folder/highscores.csv" "$work/scores.before"
dpkg-deb -x "$deb" "$root"
start_window env -u XDG_DATA_HOME HOME="$home" "$nivlet"
expect_exit_zero "Escape on the title screen of the second start" Escape
cmp -s "$folder/highscores.csv" "$work/scores.before" || fail "the high scores did not survive"
[ "$(grep -c -- '---velquon log start---' "$folder/velquon.log")" -eq 1 ] ||
    fail "the second start did not write a fresh log"
phase "reinstall and second start: same folder, high scores kept"

# ---- The engine as a CMake package -------------------------------------------------------------
prefix="$work/prefix"
cmake --install "$build" --component engine --prefix "$prefix" > /dev/null
# Every installed header compiles with only the installed ones beside it.
(cd "$prefix/include/velquon" && find engine -name '*.hpp' | sort | sed 's/.*/#include "&"/') \
    > "$work/all_headers.cpp"
c++ -std=c++20 -fsyntax-only -Wall -Wextra -Wpedantic -Werror -I "$prefix/include/velquon" \
    "$work/all_headers.cpp" || fail "the installed headers do not compile on their own"
phase "engine installed: $(grep -c include "$work/all_headers.cpp") headers compile on their own"

cmake -S "$top/examples/hello" -B "$work/hello-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_FLAGS="-Wall -Wextra -Wpedantic -Werror" \
      > "$work/hello-configure.log" || { cat "$work/hello-configure.log"; fail "hello configure"; }
cmake --build "$work/hello-build" > "$work/hello-build.log" ||
    { cat "$work/hello-build.log"; fail "hello does not build on the installed engine"; }
phase "examples/hello built against the installed engine"

mkdir -p "$work/hello-run"
cd "$work/hello-run"
code=0
timeout 30 "$work/hello-build/hello" --frames 30 > "$work/out" 2>&1 || code=$?
[ "$code" -eq 0 ] || fail "hello --frames 30 ended with code $code"
[ "$(tail -n 2 velquon.log | head -n 1)" = "---velquon log end---" ] || fail "hello left no log"

# By hand: three steps right along the open top row, then Escape.
start_window "$work/hello-build/hello"
for _ in $(seq 1 40); do
    import -window "$wid" "$work/shot.png"
    yellow="$(convert "$work/shot.png" -fuzz 15% -fill black +opaque '#ffff00' -fill white \
        -opaque '#ffff00' -format '%[fx:round(mean*w*h)]' info:)"
    [ "$yellow" -gt 0 ] && break
    sleep 0.25
done
[ "$yellow" -gt 0 ] || fail "hello never drew its walker"
xdotool key --delay 80 Right Right Right
expect_exit_zero "Escape in hello" Escape
grep -qx 'hello: 3 moves' "$work/out" || fail "hello did not walk three steps: $(cat "$work/out")"
phase "hello ran: 30 frames by itself, then three arrow steps and Escape, exit 0"
