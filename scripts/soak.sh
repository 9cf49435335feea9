#!/usr/bin/env bash
# A long headless run of scene changes and career missions, sampling the game's resident
# memory: soak.sh [MINUTES=60] [BUILD_DIR=build-soak]. After a warm-up of a tenth of the run
# (at least a minute) it prints the growth per 10 minutes; the goal is under 1 MB.
# Run by hand; the test command does not.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-60}
dir=${2:-build-soak}
if [ ! -x "$dir/app/superhero" ]; then
    JOBS=${JOBS:-4} scripts/build.sh "$dir" -DCMAKE_BUILD_TYPE=Release -DSUPERHERO_TESTS=OFF \
        -DSUPERHERO_BENCH=OFF
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One cycle: the menus, a career mission started, paused, resumed and restarted, free roam.
cycle='scene MainMenu
wait 1
pref CareerMode 1
pref CareerLevel 1
pref UnlockLevel 1
scene CareerMode
until active gameCanvas/statementPanel/startBtnBottm within 10
press gameCanvas/statementPanel/startBtnBottm
wait 2
press gameCanvas/pauseBtn
wait 0.5
press panelsCanvas/pausePanel/resumeButton
wait 2
press gameCanvas/pauseBtn
press panelsCanvas/pausePanel/restartButton
wait 1
pref CareerLevel 3
pref UnlockLevel 3
scene CareerMode
until active gameCanvas/statementPanel/startBtnBottm within 10
press gameCanvas/statementPanel/startBtnBottm
wait 3
pref CareerMode 0
scene FreeMode
wait 3
'
# Far more cycles than the time allows; the run is stopped when the time is up.
for _ in $(seq 1 20000); do printf '%s' "$cycle"; done > "$work/soak.txt"

SDL_AUDIODRIVER=dummy "$dir/app/superhero" --headless --scenario "$work/soak.txt" \
    --prefs "$work/prefs.sqlite" --events "$work/events.jsonl" > "$work/out.txt" 2>&1 &
pid=$!
start=$(date +%s)
end=$((start + minutes * 60))
warm=$((minutes * 6))
[ "$warm" -lt 60 ] && warm=60
echo "seconds,rss_kb" > "$work/rss.csv"
echo "soak: $minutes min, pid $pid, warm-up ${warm}s"
while kill -0 "$pid" 2>/dev/null && [ "$(date +%s)" -lt "$end" ]; do
    t=$(($(date +%s) - start))
    rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
    [ -n "$rss" ] && echo "$t,$rss" >> "$work/rss.csv" && echo "  ${t}s  ${rss} kB"
    sleep 10
done
if ! kill -0 "$pid" 2>/dev/null; then
    echo "soak: the game ended early:"; tail -5 "$work/out.txt"; exit 1
fi
kill -TERM "$pid"
sleep 2
kill -KILL "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
cp "$work/rss.csv" "${SOAK_CSV:-/tmp/soak-rss.csv}"
awk -F, -v warm="$warm" 'NR > 1 && $1 >= warm { if (!n++) { t0 = $1; r0 = $2 } t1 = $1; r1 = $2 }
    END {
        if (n < 2) { print "soak: too short to judge"; exit 1 }
        per10 = (r1 - r0) / ((t1 - t0) / 600.0)
        printf "soak: after warm-up %d kB -> %d kB over %d s: %+.0f kB per 10 min\n", r0, r1, t1 - t0, per10
        exit per10 < 1024 ? 0 : 1
    }' "$work/rss.csv"
