#!/usr/bin/env bash
# The game and the engine as a player and a game developer get them. Builds the Debian package,
# lints it, unpacks it into a scratch root and starts the unpacked nivlet from a fresh home
# under X (window, Escape, exit code 0, log in the per-user folder, high scores kept across a
# reinstall); then installs the engine into a scratch prefix, compiles every installed header on
# its own and builds and runs examples/hello against it; last, builds the engine's package for
# game makers from a build of the engine alone, lints it, unpacks it into a scratch root, checks
# the tutorial and its pictures in it and the web engine beside the desktop's, builds the
# examples it carries against the unpacked engine and runs hello's script, and builds and runs a
# scratch game of glyph objects on it. (scripts/web-tutorial builds the packaged tutorial on the
# web engine and runs it in a browser.)
# Usage: check_package.sh <source folder> <Release build folder to create or reuse>
#                         [engine-only build folder, default: the first one with -dev appended]
set -euo pipefail

top="$(cd "$1" && pwd)"
build="$2"
dev_build="${3:-$2-dev}"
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
        # that acts on it; the window may close in between, which is no failure.
        if [ -n "$2" ]; then
            xdotool key --window "$wid" "$2" 2> /dev/null || true
        fi
        sleep 0.25
    done
    fail "$1 did not end it"
}

# ---- The Debian package ----------------------------------------------------------------------
deb="$("$top/scripts/package" "$build" | tail -n 1)"
[[ "$(basename "$deb")" =~ ^nivlet_[0-9]+\.[0-9]+\.[0-9]+_amd64\.deb$ ]] ||
    fail "the package is named $(basename "$deb")"
phase "built $deb"

# Prints lintian's warnings; fails on an error.
lint() { # package
    local lint
    lint="$(lintian --fail-on error "$1" 2>&1 | grep -v 'running with root privileges' || true)"
    echo "$lint" | grep -q '^E: ' && { echo "$lint"; fail "lintian found errors in $1"; }
    [ -z "$lint" ] || echo "$lint"
}
lint "$deb"
phase "lintian: no errors"

# Both packages carry the project's licence, the zlib licence of LICENSE, and its maintainer.
check_licence() { # unpacked root, package name, package file
    local copyright="$1/usr/share/doc/$2/copyright"
    cmp -s "$copyright" "$top/packaging/copyright" || fail "$2 lacks the project's copyright file"
    grep -qx 'License: Zlib' "$copyright" || fail "$2's copyright names no zlib licence"
    # The last paragraph, the licence's text, unfolded, is LICENSE without its copyright line.
    awk '/^License: Zlib$/ { start = NR } { line[NR] = $0 }
         END { for (i = start + 1; i <= NR; i++) print line[i] }' "$copyright" |
        sed 's/^ //; s/^\.$//' > "$work/licence.txt"
    tail -n +3 "$top/LICENSE" | cmp -s - "$work/licence.txt" ||
        fail "$2's licence text differs from LICENSE"
    [ "$(dpkg-deb -f "$3" Maintainer)" = "velquon project <no-reply@velquon.example.org>" ] ||
        fail "$2's maintainer is $(dpkg-deb -f "$3" Maintainer)"
}

root="$work/root"
dpkg-deb -x "$deb" "$root"
nivlet="$root/usr/games/nivlet"
[ -x "$nivlet" ] || fail "no launcher at /usr/games/nivlet"
[ -x "$root/usr/libexec/nivlet/velquon" ] || fail "no program at /usr/libexec/nivlet/velquon"
[ "$(find "$root/usr/share/nivlet/Resources" -name '*.sprite' | wc -l)" -eq 5 ] ||
    fail "the package lacks the five sprites"
[ "$(find "$root/usr/share/nivlet/Resources" -name '*.wav' | wc -l)" -eq 5 ] ||
    fail "the package lacks the five sounds"
# Written at build time, where there may be no audio device: still whole mono 16-bit files.
for sound in "$root"/usr/share/nivlet/Resources/Sounds/*.wav; do
    file -b "$sound" | grep -q 'WAVE audio, Microsoft PCM, 16 bit, mono 22050 Hz' ||
        fail "$(basename "$sound") is $(file -b "$sound")"
done
grep -qx 'Exec=nivlet' "$root/usr/share/applications/nivlet.desktop" || fail "desktop entry Exec"
grep -qx 'Icon=nivlet' "$root/usr/share/applications/nivlet.desktop" || fail "desktop entry Icon"
grep -qx 'StartupWMClass=nivlet' "$root/usr/share/applications/nivlet.desktop" ||
    fail "desktop entry StartupWMClass"
icons=0
for icon in "$root"/usr/share/icons/hicolor/*/apps/nivlet.png; do
    size="$(basename "$(dirname "$(dirname "$icon")")")"
    [ "$(identify -format '%wx%h' "$icon")" = "$size" ] || fail "$icon does not decode as $size"
    icons=$((icons + 1))
done
[ "$icons" -ge 1 ] || fail "the package has no icon"
for page in nivlet nivlet-scores; do
    warnings="$(MANWIDTH=80 man --warnings -l "$root/usr/share/man/man6/$page.6.gz" 2>&1 >/dev/null)"
    [ -z "$warnings" ] || fail "the manual page $page(6) has warnings: $warnings"
done
[ -x "$root/usr/games/nivlet-scores" ] || fail "no table tool at /usr/games/nivlet-scores"
check_licence "$root" nivlet "$deb"
phase "unpacked: launcher, program, resources, desktop entry, $icons icons, manual pages, licence"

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

# The table tool, in the player's folder.
scores="$root/usr/games/nivlet-scores"
[ "$(cd "$folder" && "$scores" add XYZ 30 1 12.5)" = "rank 1" ] || fail "nivlet-scores add"
(cd "$folder" && "$scores" check > /dev/null) || fail "nivlet-scores check after add"
[ "$(cd "$folder" && "$scores" show | sed -n 3p)" = "  2.    ABC      20        2      31.5s" ] ||
    fail "nivlet-scores show: $(cd "$folder" && "$scores" show)"
phase "nivlet-scores: add, check and show in the player's folder"

# The launcher's answers, from a folder the game cannot use and without HOME.
version="$(dpkg-deb -f "$deb" Version)"
[ "$(env -u HOME "$nivlet" --version 2> /dev/null)" = "nivlet $version" ] ||
    fail "nivlet --version printed $(env -u HOME "$nivlet" --version 2>&1)"
env -u HOME "$nivlet" --help 2> /dev/null | head -n 1 | grep -q '^Usage: nivlet ' ||
    fail "nivlet --help printed $(env -u HOME "$nivlet" --help 2>&1 | head -n 3)"
code=0
env HOME="$home" "$nivlet" -x > "$work/out" 2>&1 || code=$?
[ "$code" -eq 2 ] && grep -q '^Usage: nivlet ' "$work/out" || fail "nivlet -x ended with code $code"
phase "--version prints $version, --help works without HOME, -x exits with 2"

# Without HOME the game starts in the player's temporary folder and says so.
mkdir -m 1777 "$work/tmp"
start_window env -u HOME -u XDG_DATA_HOME TMPDIR="$work/tmp" "$nivlet"
expect_exit_zero "Escape on the title screen without HOME" Escape
grep -q "running in the temporary folder $work/tmp/nivlet-$(id -u) instead" "$work/out" ||
    fail "without HOME the launcher did not say where the game runs"
[ "$(tail -n 2 "$work/tmp/nivlet-$(id -u)/velquon.log" | head -n 1)" = "---velquon log end---" ] ||
    fail "without HOME the game left no log in the temporary folder"
phase "without HOME: the game ran in $work/tmp/nivlet-$(id -u)"

# A read-only player folder, as a player without privileges (root may write anywhere): the game
# starts there, and a run that ranks is not saved and says why.
player=()
if [ "$(id -u)" -eq 0 ]; then
    player=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
    chmod 755 "$work"
    cp "$XAUTHORITY" "$work/xauthority"
    chmod 644 "$work/xauthority"
fi
player_home="$work/player-home"
mkdir -p "$player_home"
[ "$(id -u)" -eq 0 ] && chown 65534:65534 "$player_home"
as_player() { # command...
    "${player[@]}" env -u XDG_DATA_HOME HOME="$player_home" XAUTHORITY="$work/xauthority" "$@"
}
start_window as_player "$nivlet"
expect_exit_zero "Escape on the player's first start" Escape
player_folder="$player_home/.local/share/nivlet"
printf 'name,seeds,levels,time\nABC,90,9,30.00\n' | as_player tee "$player_folder/highscores.csv" > /dev/null
chmod 555 "$player_folder"
start_window as_player "$nivlet"
grep -q "$player_folder is read-only: the game runs there" "$work/out" ||
    fail "the launcher did not warn of the read-only folder"
xdotool key --window "$wid" Return
# Hops forward until a tree ends the run, then gives initials once "you died!" shows in red.
for _ in $(seq 1 120); do
    xdotool key --window "$wid" w
    sleep 0.2
    import -window "$wid" "$work/shot.png"
    red="$(convert "$work/shot.png" -fuzz 10% -fill black +opaque '#ff0000' -fill white \
        -opaque '#ff0000' -format '%[fx:round(mean*w*h)]' info:)"
    if [ "$red" -gt 0 ]; then
        sleep 1.5
        xdotool key --window "$wid" --delay 100 a b c Return
        sleep 0.5
        grep -q 'high scores could not be saved' "$player_folder/velquon.log" && break
    fi
done
grep -q 'high scores could not be saved.*Permission denied' "$player_folder/velquon.log" ||
    fail "no run was refused by the read-only folder: $(tail -n 5 "$player_folder/velquon.log")"
xdotool key --window "$wid" space
sleep 0.5
expect_exit_zero "Escape on the title screen after the death screen" Escape
[ "$(cat "$player_folder/highscores.csv")" = "$(printf 'name,seeds,levels,time\nABC,90,9,30.00')" ] ||
    fail "the read-only folder's table changed"
phase "read-only player folder: the game ran there and the run was not saved"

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

# ---- The engine's Debian package -------------------------------------------------------------
dev="$("$top/scripts/package-dev" "$dev_build" | tail -n 1)"
[[ "$(basename "$dev")" =~ ^libvelquon-dev_[0-9]+\.[0-9]+\.[0-9]+_amd64\.deb$ ]] ||
    fail "the engine's package is named $(basename "$dev")"
# Its build made the engine alone: no game, tools, tests or benchmarks.
others="$(ninja -C "$dev_build" -t targets all | grep -E '^(velquon|nivlet|test_|bench_)' || true)"
[ -z "$others" ] || fail "the engine's build has other targets: $others"
phase "built $dev from the engine alone"

lint "$dev"
phase "lintian on the engine's package: no errors"

devroot="$work/devroot"
dpkg-deb -x "$dev" "$devroot"
docs="$devroot/usr/share/doc/libvelquon-dev"
for file in usr/lib/libvq_core.a usr/lib/libvq_loop.a usr/lib/cmake/velquon/velquonConfig.cmake \
    usr/lib/cmake/velquon/velquonTargets.cmake usr/share/doc/libvelquon-dev/changelog.gz \
    usr/share/doc/libvelquon-dev/examples/hello/CMakeLists.txt \
    usr/share/doc/libvelquon-dev/examples/hello/hello.script \
    usr/share/doc/libvelquon-dev/tutorial.md \
    usr/share/doc/libvelquon-dev/reference/index.html \
    usr/share/doc/libvelquon-dev/reference/tutorial.html \
    usr/share/doc/libvelquon-dev/reference/classvq_1_1GameManager.html; do
    [ -f "$devroot/$file" ] || fail "the engine's package lacks /$file"
done
# Every picture the tutorial shows is there beside it and in the reference, whose front page
# links to the tutorial's page.
pictures=0
for picture in $(grep -o '](tutorial/[a-z0-9]*\.png' "$top/docs/tutorial.md" | cut -c3- | sort -u); do
    [ -f "$docs/$picture" ] || fail "the packaged tutorial lacks its picture $picture"
    [ -f "$docs/reference/$(basename "$picture")" ] || fail "the reference lacks $picture"
    pictures=$((pictures + 1))
done
[ "$pictures" -ge 6 ] || fail "the tutorial shows only $pictures pictures"
grep -q 'href="tutorial.html[#"]' "$docs/reference/index.html" ||
    fail "the reference's front page does not link to the tutorial"
dpkg-deb -f "$dev" Depends | grep -qw 'fonts-dejavu-core' ||
    fail "libvelquon-dev does not depend on fonts-dejavu-core"
grep -qx 'set(velquon_DEFAULT_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf")' \
    "$devroot/usr/lib/cmake/velquon/velquonConfig.cmake" || fail "the CMake package names no font"
check_licence "$devroot" libvelquon-dev "$dev"
# The headers are exactly those of the engine's install component.
diff <(cd "$prefix/include" && find . | sort) <(cd "$devroot/usr/include" && find . | sort) ||
    fail "the package's headers differ from the engine's install component (above)"
[ -z "$(find "$devroot" -path '*/bin/*' -o -name '*.so*' -o -name velquon -type f)" ] ||
    fail "the engine's package holds programs or shared libraries"
phase "unpacked: $(find "$devroot/usr/include" -name '*.hpp' | wc -l) headers, libraries, CMake package, examples, $(find "$docs/reference" -name '*.html' | wc -l) pages of API reference, licence"

# The web engine beside the desktop's: WebAssembly libraries, the engine's scripts at the paths its
# CMake package names, velquon_add_web_page with its template and pre-js, and its page in the
# documents.
web="$devroot/usr/lib/wasm32-emscripten"
for file in cmake/velquon/velquonConfig.cmake cmake/velquon/velquonConfigVersion.cmake \
    cmake/velquon/velquonTargets.cmake cmake/velquon/velquonWeb.cmake \
    cmake/velquon/index.html.in cmake/velquon/velquon-pre.js; do
    [ -f "$web/$file" ] || fail "the engine's package lacks the web engine's $file"
done
[ -f "$docs/web.md" ] && [ -f "$docs/reference/web.html" ] ||
    fail "the engine's package lacks the page on web builds"
grep -q 'href="web.html[#"]' "$docs/reference/index.html" ||
    fail "the reference's front page does not link to the page on web builds"
for module in core events display resources input world loop; do
    archive="$web/libvq_$module.a"
    [ -f "$archive" ] || fail "the engine's package lacks the web engine's libvq_$module.a"
    member="$(ar t "$archive" | head -n 1)"
    [ "$(ar p "$archive" "$member" | head -c 4 | od -An -c | tr -d ' ')" = '\0asm' ] ||
        fail "the web engine's libvq_$module.a holds no WebAssembly ($member)"
done
named="$(grep -o -- '--js-library ${_IMPORT_PREFIX}/[^"; ]*' \
    "$web/cmake/velquon/velquonTargets.cmake" | sed 's|^--js-library ${_IMPORT_PREFIX}/||' | sort)"
shipped="$(cd "$top/engine" && find . -name '*Web.js' |
    sed 's|^\./|lib/wasm32-emscripten/velquon/|' | sort)"
[ -n "$shipped" ] && [ "$named" = "$shipped" ] ||
    fail "the web engine's package names the scripts \"$named\", the engine has \"$shipped\""
for script in $named; do
    [ -f "$devroot/usr/$script" ] || fail "the engine's package lacks /usr/$script"
done
dpkg-deb -f "$dev" Suggests | grep -qw emscripten ||
    fail "libvelquon-dev does not suggest emscripten"
phase "unpacked: the web engine, $(echo "$named" | wc -w) scripts, its CMake package and its page"

# Every example as a game maker finds it in the package, copied out and built on the unpacked
# engine only; hello also runs.
examples=()
for example in "$docs"/examples/*/; do
    name="$(basename "$example")"
    examples+=("$name")
    cp -r "$example" "$work/packaged-$name"
    cmake -S "$work/packaged-$name" -B "$work/packaged-$name/build" -G Ninja \
          -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$devroot/usr" \
          -DCMAKE_CXX_FLAGS="-Wall -Wextra -Wpedantic -Werror" > "$work/packaged.log" ||
        { cat "$work/packaged.log"; fail "the packaged $name does not configure"; }
    [ "$(sed -n 's/^velquon_DIR:PATH=//p' "$work/packaged-$name/build/CMakeCache.txt")" = \
        "$devroot/usr/lib/cmake/velquon" ] || fail "$name found another velquon than the unpacked one"
    cmake --build "$work/packaged-$name/build" > "$work/packaged.log" ||
        { cat "$work/packaged.log"; fail "the packaged $name does not build on the packaged engine"; }
done
[ -x "$work/packaged-hello/build/hello" ] || fail "the package carries no examples/hello"
cd "$work/hello-run"
code=0
timeout 60 "$work/packaged-hello/build/hello" --frames 300 \
    --script "$docs/examples/hello/hello.script" > "$work/out" 2>&1 || code=$?
[ "$code" -eq 0 ] || fail "the packaged hello with its script ended with code $code"
grep -qx 'hello: 3 moves' "$work/out" || fail "the packaged hello did not walk its script"
phase "the packaged examples (${examples[*]}) built on the unpacked engine; hello ran its script"
# A game maker's first game on the unpacked package: glyph objects, the package's font, a start
# function that can fail, and a script that checks it.
scratch="$work/scratch"
mkdir -p "$scratch"
cat > "$scratch/CMakeLists.txt" << 'EOF'
cmake_minimum_required(VERSION 3.22)
project(scratch LANGUAGES CXX)
find_package(velquon 1 REQUIRED)
add_executable(scratch main.cpp)
target_compile_definitions(scratch PRIVATE FONT_FILE="${velquon_DEFAULT_FONT}")
target_link_libraries(scratch PRIVATE velquon::engine)
EOF
cat > "$scratch/main.cpp" << 'EOF'
#include "engine/display/DisplayManager.hpp"
#include "engine/loop/GameEntry.hpp"
#include "engine/world/Object.hpp"

#include <cstdlib>

int main(int argc, char* argv[]) {
    vq::DisplayManager::getInstance().setFontFile(FONT_FILE);
    return vq::runEngine(argc, argv, []() -> vq::StartStatus {
        if (std::getenv("SCRATCH_FAIL") != nullptr) {
            return vq::StartStatus::failed("scratch: told to fail", 4);
        }
        for (int i = 0; i < 5; ++i) {
            auto* star = new vq::Object;
            star->setType("star");
            star->setGlyph('*', vq::Cyan);
            star->setPosition(vq::Vector(10.0f + 2.0f * static_cast<float>(i), 5.0f));
        }
        return vq::StartStatus::ok();
    });
}
EOF
cmake -S "$scratch" -B "$scratch/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_PREFIX_PATH="$devroot/usr" -DCMAKE_CXX_FLAGS="-Wall -Wextra -Wpedantic -Werror" \
      > "$work/scratch.log" && cmake --build "$scratch/build" >> "$work/scratch.log" ||
    { cat "$work/scratch.log"; fail "the scratch game does not build on the packaged engine"; }
mkdir -p "$work/scratch-run"
cd "$work/scratch-run"
printf '1 expect count star 5\n1 expect at star 18 5\nend expect exists star\n' > good.script
printf '1 expect count star 6\n' > bad.script
# Its window, drawn: a plain run, which goes on until it is ended.
start_window "$scratch/build/scratch"
for _ in $(seq 1 40); do
    import -window "$wid" "$work/shot.png"
    cyan="$(convert "$work/shot.png" -fuzz 15% -fill black +opaque '#00ffff' -fill white \
        -opaque '#00ffff' -format '%[fx:round(mean*w*h)]' info:)"
    [ "$cyan" -gt 0 ] && break
    sleep 0.25
done
[ "$cyan" -gt 0 ] || fail "the scratch game drew no glyph"
kill "$pid"
wait "$pid" 2> /dev/null || true
pid=""
# Its script: a scripted run keeps a clock of its own and does not wait for the real one, so it
# is over within moments.
code=0
timeout 60 "$scratch/build/scratch" --frames 150 --script good.script > "$work/out" 2>&1 || code=$?
[ "$code" -eq 0 ] || fail "the scratch game's script ended it with code $code"
grep -q 'script: 3 of 3 expectations met' velquon.log || fail "the scratch script's result"
code=0
timeout 30 "$scratch/build/scratch" --frames 30 --script bad.script > "$work/out" 2>&1 || code=$?
[ "$code" -eq 3 ] || fail "a failing scratch script ended with code $code, not 3"
grep -qF 'bad.script:1: failed at frame 1: expected 6 objects of type star, found 5' "$work/out" ||
    fail "the failing expectation was not named"
code=0
SCRATCH_FAIL=1 timeout 30 "$scratch/build/scratch" > "$work/out" 2> "$work/err" || code=$?
[ "$code" -eq 4 ] || fail "a failed start ended with code $code, not 4"
grep -qx 'the game could not start: scratch: told to fail' "$work/err" ||
    fail "a failed start said: $(cat "$work/err")"
phase "a scratch game on the package: $cyan cyan glyph pixels, its script met (exit 0), a failing one exit 3, a failed start exit 4"
