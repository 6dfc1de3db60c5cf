# shellcheck shell=bash
# The load rule of every benchmark script, sourced after BUILD_DIR is set.
# The rule itself is bench_load's (bench/lib/load_rule.h).
#
#   load_start [--loaded]  prints the cores and the load average; stops the
#                          script when the machine is busy, unless --loaded
#                          is given; sets LOADED_MARK, which the script
#                          writes after every figure
#   load_end               prints the load average at the end

BENCH_LOAD="$BUILD_DIR/bench/bench_load"

load_start() {
    [ -x "$BENCH_LOAD" ] || { echo "build first: $BENCH_LOAD is missing" >&2; exit 1; }
    local status=0
    "$BENCH_LOAD" start "$@" || status=$?
    # shellcheck disable=SC2034  # LOADED_MARK is read by the scripts that source this
    case $status in
        0) LOADED_MARK="" ;;
        3) LOADED_MARK=$("$BENCH_LOAD" mark) ;;
        *) exit 1 ;;
    esac
}

load_end() {
    "$BENCH_LOAD" end
}
