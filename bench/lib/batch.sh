# shellcheck shell=bash
# What the batch benchmarks (bench/heic-batch, bench/common-batch) share:
# the photo-like source pictures, timed runs of ours and of peer programs
# over the same files with W workers, and the figures' medians and lines.
# Sourced after BUILD_DIR, WORKERS and FILES are set; a run needs SOURCES
# (the files, an array) and WORK (a temporary folder).

# shellcheck source=bench/lib/figures.sh
. "$(dirname "${BASH_SOURCE[0]}")/figures.sh"

OURS="$BUILD_DIR/bench/heic_batch_ours"

now() { date +%s.%N; }

# The same seeded 12-megapixel photo-like picture for every benchmark:
# smooth shapes with sensor-like noise. picture SEED convert-options... OUT
picture() { convert -seed "$1" -size 1008x756 plasma:fractal -blur 0x2 -resize '4032x3024!' \
    -attenuate 0.3 +noise Gaussian "${@:2}"; }

# "bytes=<n> made=<n>": the outputs of the last run.
outputs() {
    find "$WORK/out" -type f -size +0 -printf '%s\n' | awk '{s+=$1; n++} END {printf "bytes=%d made=%d\n", s, n}'
}

# One run of a peer: every file through COMMAND (SRC and OUT stand for the
# source and the output, named after the source with EXT added) with W
# processes at once. Prints "wall=<s> cpu=<s> peak_kb=<kB> bytes=<n>
# made=<n>": cpu is user + system of every process and its children, the
# peak that of the largest process.
#
#   run_peer EXT COMMAND...
run_peer() {
    local ext=$1; shift
    rm -rf "$WORK/out" "$WORK/use"; mkdir -p "$WORK/out" "$WORK/use"
    local start end
    start=$(now)
    printf '%s\n' "${SOURCES[@]}" | xargs -P "$WORKERS" -I{} sh -c '
        src="$1"; work="$2"; ext="$3"; shift 3
        name=$(basename "$src"); out="$work/out/$name.$ext"
        cmd=$(printf "%s" "$*" | sed "s#SRC#$src#g; s#OUT#$out#g")
        /usr/bin/time -f "%M %U %S" -o "$work/use/$name" sh -c "$cmd" >/dev/null 2>&1' _ {} "$WORK" "$ext" "$@"
    end=$(now)
    # time writes a line of its own before the figures when the command fails.
    local use
    use=$(cat "$WORK"/use/* | awk 'NF == 3 && $1 ~ /^[0-9]+$/ { if ($1 > peak) peak = $1; cpu += $2 + $3 }
        END { printf "cpu=%.3f peak_kb=%d", cpu, peak }')
    echo "wall=$(echo "$end - $start" | bc -l) $use $(outputs)"
}

# One run of ours (the imaging library in one process): every file through
# heic_batch_ours with W worker threads and OPTIONS. Prints the same figures
# as run_peer.
#
#   run_ours OPTIONS...
run_ours() {
    rm -rf "$WORK/out"; mkdir -p "$WORK/out"
    local line
    line=$("$OURS" --workers "$WORKERS" --out "$WORK/out" "$@" "${SOURCES[@]}") || true
    echo "wall=$(echo "$line" | field wall) cpu=$(echo "$line" | field cpu) peak_kb=$(echo "$line" | field peak_kb) $(outputs)"
}

# A tool's line: median wall time, median CPU seconds and output size per
# picture, and peak memory (a peer's W processes together as well).
#
#   tool_line TOOL [peer]
tool_line() {
    local tool=$1 peak
    peak=$(max_of "$tool" peak_kb)
    printf '%-13s wall=%6.2fs cpu=%5.2fs/picture out=%6.2f MB/picture peak=%5d MB' "$tool" \
        "$(median_of "$tool" wall)" "$(echo "$(median_of "$tool" cpu) / $FILES" | bc -l)" \
        "$(echo "$(median_of "$tool" bytes) / $FILES / 1048576" | bc -l)" $(( peak / 1024 ))
    [ "${2:-}" = peer ] && printf ' (x%d = %d MB)' "$WORKERS" $(( peak * WORKERS / 1024 ))
    echo "$LOADED_MARK"
}

# The fastest of the named tools by median wall time.
fastest() {
    local best="" tool
    for tool in "$@"; do
        if [ -z "$best" ] || [ "$(echo "$(median_of "$tool" wall) < $(median_of "$best" wall)" | bc -l)" -eq 1 ]; then
            best=$tool
        fi
    done
    echo "$best"
}

# "ours/PEER wall=R cpu=R size=R": our median wall time, CPU time and
# output size over the peer's.
ratio_line() {
    local key line="ours/$1"
    for key in wall cpu bytes; do
        line+=" ${key/bytes/size}=$(ratio "$(median_of ours $key)" "$(median_of "$1" $key)")"
    done
    echo "$line$LOADED_MARK"
}
