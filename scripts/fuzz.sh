#!/usr/bin/env bash
# Runs fuzz targets far longer than CI can: each one in turn for SECONDS
# (default 600), on every core, starting from its corpus in fuzz/corpus/.
#
#   scripts/fuzz.sh [-j JOBS] [SECONDS] [TARGET...]
#
# Targets are the folders under fuzz/ (all of them when none is named); the
# debug build (ASan, UBSan, libFuzzer) is built first. What a run finds —
# crashes, leaks, timeouts, inputs that exhaust memory — and the inputs that
# reached new code are kept in build/fuzz-runs/<date-time>/<target>/. Every
# finding is also copied into the target's corpus as a regression input
# (fuzz/corpus/<target>/regression-<kind>-<hash>), so the short CI run
# replays it from then on: commit it with the fix. The exit status is 1 when
# anything was found.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
if [[ ${1:-} == -j ]]; then
    jobs=${2:?"-j needs a number"}
    shift 2
elif [[ ${1:-} == -j* ]]; then
    jobs=${1#-j}
    shift
fi
seconds=600
if [[ ${1:-} =~ ^[0-9]+$ ]]; then
    seconds=$1
    shift
fi
if (($# > 0)); then
    targets=("$@")
else
    targets=()
    for list in fuzz/*/CMakeLists.txt; do
        targets+=("$(basename "$(dirname "$list")")")
    done
fi

cmake --preset debug >/dev/null
cmake --build --preset debug -j "$jobs" --target "${targets[@]}"

bin=build/debug/bin
run=build/fuzz-runs/$(date +%Y%m%d-%H%M%S)
mkdir -p "$run"
echo "fuzz.sh: ${#targets[@]} target(s), ${seconds} s each, ${jobs} job(s); kept in $run"

export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
found=0
for target in "${targets[@]}"; do
    if [[ ! -x $bin/$target ]]; then
        echo "fuzz.sh: no fuzz target named $target (the folders under fuzz/ name them)" >&2
        exit 2
    fi
    seeds=fuzz/corpus/$target
    work=$run/$target
    mkdir -p "$work/corpus" "$work/findings" "$seeds"
    echo "== $target"
    # Fork mode goes on after a finding, so one run reports all it meets.
    "$bin/$target" -fork="$jobs" -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1 \
        -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -timeout=10 \
        -artifact_prefix="$work/findings/" "$work/corpus" "$seeds" >"$work/log.txt" 2>&1 || true
    for finding in "$work"/findings/*; do
        [[ -f $finding ]] || continue
        name=$(basename "$finding")
        kind=${name%%-*}
        hash=$(sha1sum "$finding" | cut -c1-12)
        kept=$seeds/regression-$kind-$hash
        cp "$finding" "$kept"
        echo "   found $kind: $kept (log: $work/log.txt)"
        found=1
    done
    tail -n 1 "$work/log.txt" | sed 's/^/   /'
done

if ((found)); then
    echo "fuzz.sh: findings were copied into fuzz/corpus/; fix them and commit the inputs with the fix"
    exit 1
fi
echo "fuzz.sh: nothing found"
