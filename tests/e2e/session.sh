# Sourced by the end-to-end scripts: a scratch run folder linked to the built font and
# resources, and on exit the game (pid) and an X server of the script's own (server) stopped and
# the folder removed.
pid=""
server=""
work=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    [ -n "$server" ] && kill "$server" 2>/dev/null || true
    [ -n "$work" ] && rm -rf "$work" || true
}
trap cleanup EXIT

# Makes a scratch run folder for the run folder given and changes into it.
enter_scratch_run_folder() {
    work="$(mktemp -d)"
    ln -s "$1/vq-font.ttf" "$work/vq-font.ttf"
    ln -s "$1/Resources" "$work/Resources"
    cd "$work"
    export ALSOFT_DRIVERS=null
    # The software GL driver leaks a little and unloads itself before exit, so its leak cannot
    # be told apart here; our own leaks are checked by the unit tests, which keep it loaded.
    export ASAN_OPTIONS="detect_leaks=0"
}
