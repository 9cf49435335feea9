#!/usr/bin/env bash
# Installs what is missing, checks the layering, builds, and passes every test twice: once in
# a plain optimised build (which also builds the benchmarks), once under AddressSanitizer and
# UBSan; then the tests that run threads once more under ThreadSanitizer. Warnings fail every
# build here.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
export SDL_AUDIODRIVER=dummy
jobs=${JOBS:-$(nproc)}

run_suite() {
    local dir=$1
    shift
    # Window tests need a display; give them a virtual one when there is none.
    if [ -z "${DISPLAY:-}" ]; then
        xvfb-run -a -s "-screen 0 1280x720x24" ctest --test-dir "$dir" -j "$jobs" --output-on-failure "$@"
    else
        ctest --test-dir "$dir" -j "$jobs" --output-on-failure "$@"
    fi
}

echo "== layering =="
scripts/check_layers.sh

# Light optimisation and no debug info in the plain build; under the sanitizers no
# optimisation (a third cheaper to compile than -O1, and the tests run no slower: their time
# goes to drawing and to the test code, unoptimised anyway) and line tables only: the whole
# run stays short on a small machine. Each target compiles as one batch here, so two files
# of a folder that define the same file-scope name fail at once, whatever the batches of a
# developer's build.
unity=-DSUPERHERO_UNITY_BATCH=0
echo "== build (optimised) =="
scripts/build.sh build-test -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O1 \
    -DSUPERHERO_WERROR=ON $unity
echo "== tests =="
run_suite build-test

echo "== build (AddressSanitizer + UBSan) =="
scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O0 -g1" \
    -DSUPERHERO_SANITIZE=ON -DSUPERHERO_BENCH=OFF -DSUPERHERO_WERROR=ON $unity
echo "== tests under sanitizers =="
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 run_suite build-asan

# ---- fuzzing: each loader's libFuzzer target for a few seconds on its corpus ----
echo "== fuzzing (clang, AddressSanitizer + UBSan) =="
JOBS=$jobs scripts/fuzz.sh "${FUZZ_SECONDS:-4}" build-fuzz

# Only the programs whose code runs threads: the tiled navigation build.
echo "== threads under ThreadSanitizer =="
TARGETS=test_engine_nav scripts/build.sh build-tsan -DCMAKE_BUILD_TYPE=Debug \
    "-DCMAKE_CXX_FLAGS_DEBUG=-O0 -g1" -DSUPERHERO_THREAD_SANITIZE=ON -DSUPERHERO_BENCH=OFF \
    -DSUPERHERO_WERROR=ON $unity
TSAN_OPTIONS=halt_on_error=1 run_suite build-tsan -R '^test_engine_nav$'
