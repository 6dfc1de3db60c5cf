# shellcheck shell=bash
# The benchmark scripts' figures: medians, key=value lines and the figures
# of several runs kept per tool. Sourced; record needs FILES.

# Figures are read and written with a decimal point, whatever the locale.
export LC_NUMERIC=C

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
# A over B to three decimals.
ratio() { printf '%.3f' "$(echo "$1 / $2" | bc -l)"; }
# The value of key=value in a line.
field() { tr ' ' '\n' | sed -n "s/^$1=//p"; }

# The figures of the runs so far, per tool and key.
declare -A FIGURES
forget_runs() { FIGURES=(); }
# record TOOL LINE: keeps each key=value of a run's line.
record() {
    local tool=$1 pair
    for pair in $2; do
        FIGURES["$tool ${pair%%=*}"]+="${pair#*=}"$'\n'
    done
    # A run that counts its outputs must have made one per file.
    local made
    made=$(printf '%s' "${FIGURES["$tool made"]:-}" | tail -1)
    [ -z "$made" ] || [ "$made" -eq "$FILES" ] || echo "$tool: only $made of $FILES outputs" >&2
}
median_of() { printf '%s' "${FIGURES["$1 $2"]}" | median; }
max_of() { printf '%s' "${FIGURES["$1 $2"]}" | sort -n | tail -1; }

