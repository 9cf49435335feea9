#!/usr/bin/env bash
# Configures and builds one flavour: build.sh DIR [cmake options...]; TARGETS="a b" builds
# only those targets.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1
shift
jobs=${JOBS:-$(nproc)}
cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
# shellcheck disable=SC2086  # TARGETS is a list of names
cmake --build "$dir" -j "$jobs" ${TARGETS:+--target $TARGETS}
