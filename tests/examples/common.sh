# Shared by the example tests: sourced with the arguments
#   <source folder> <build folder> <C++ compiler> <CMAKE_PREFIX_PATH> <VQ_SANITIZE>
# it restarts the test under a virtual X display when there is none, installs the engine from
# the build into a scratch prefix and defines build_example <name>, which builds
# examples/<name> against that engine as a game maker does, in $work/<name>.
set -euo pipefail

top="$(cd "$1" && pwd)"
build="$2"
compiler="$3"
prefix_path="$4"
sanitize="$5"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export ALSOFT_DRIVERS=null
# The software GL driver leaks a little and unloads itself before exit; the engine's own leaks
# are checked by the unit tests.
export ASAN_OPTIONS="detect_leaks=0"

fail() {
    echo "FAIL: $*" >&2
    [ -f "$work/out" ] && sed 's/^/  program: /' "$work/out" >&2
    [ -f "$work/run/velquon.log" ] && sed 's/^/  log: /' "$work/run/velquon.log" >&2
    exit 1
}

prefix="$work/prefix"
cmake --install "$build" --component engine --prefix "$prefix" > /dev/null

build_example() { # name
    # A sanitized engine needs the sanitizer runtime in the game that links it.
    local flags="-Wall -Wextra -Wpedantic -Werror" link_flags="" launcher=()
    case "$sanitize" in
    ON | on | TRUE | true | 1)
        flags="$flags -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
        link_flags="-fsanitize=address,undefined"
        ;;
    esac
    command -v ccache > /dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    cmake -S "$top/examples/$1" -B "$work/$1" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
          -DCMAKE_CXX_COMPILER="$compiler" "${launcher[@]}" \
          -DCMAKE_PREFIX_PATH="$prefix;$prefix_path" -DCMAKE_CXX_FLAGS="$flags" \
          -DCMAKE_EXE_LINKER_FLAGS="$link_flags" > "$work/configure.log" ||
        { cat "$work/configure.log"; fail "$1 does not configure on the installed engine"; }
    cmake --build "$work/$1" > "$work/build.log" ||
        { cat "$work/build.log"; fail "$1 does not build on the installed engine"; }
    echo "built $1 against the engine installed in $prefix"
}

# Runs a program with a time limit, its output in $work/out; sets $code to its exit code.
run() { # seconds, program, arguments...
    code=0
    timeout "$@" > "$work/out" 2>&1 || code=$?
}

log_closed() {
    [ "$(tail -n 2 velquon.log | head -n 1)" = "---velquon log end---" ] || fail "the log was not closed"
}
