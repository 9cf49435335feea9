#!/usr/bin/env bash
# Builds the loaders' libFuzzer targets with clang (AddressSanitizer + UBSan) and runs each on
# its committed corpus: fuzz.sh [SECONDS_EACH=600] [BUILD_DIR=build-fuzz]. New inputs go to
# a scratch folder, never into the corpus; a crash leaves its input in BUILD_DIR/findings and
# fails the run. The targets run side by side, JOBS at a time; the test command runs them
# for a few seconds each.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
dir=${2:-build-fuzz}
jobs=${JOBS:-$(nproc)}
if ! command -v clang++ >/dev/null; then
    echo "fuzz: clang++ is not installed (scripts/install-deps.sh installs it)" >&2
    exit 1
fi
CXX=clang++ cmake -S fuzz -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$dir" -j "$jobs"
mkdir -p "$dir/findings"
targets=(data_files scenario ad_settings animation bindings replay)

# One target on its corpus; its report lands in $dir/<target>.log, its status in .status.
fuzz_one() {
    local target=$1 scratch
    scratch=$(mktemp -d)
    local status=0
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 "$dir/fuzz_$target" "$scratch" \
        "fuzz/corpus/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=200000 -print_final_stats=1 -artifact_prefix="$dir/findings/$target-" \
        2>"$dir/$target.log" || status=1
    echo $status >"$dir/$target.status"
    rm -rf "$scratch"
}

# Each fuzzer uses one core, so as many run side by side as there are jobs.
running=0
for target in "${targets[@]}"; do
    if [ "$running" -ge "$jobs" ]; then
        wait -n || true
        running=$((running - 1))
    fi
    fuzz_one "$target" &
    running=$((running + 1))
done
wait

status=0
for target in "${targets[@]}"; do
    echo "== fuzz $target for ${seconds}s =="
    if [ "$(cat "$dir/$target.status")" != 0 ]; then
        echo "fuzz: $target failed; see $dir/$target.log and $dir/findings/" >&2
        grep -E "ERROR|SUMMARY|runtime error" "$dir/$target.log" | head -5 >&2 || true
        status=1
    else
        grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$dir/$target.log" || true
    fi
done
exit $status
