#!/usr/bin/env bash
# The layer check on a made-up tree: a clean tree passes; each kind of offence is named once
# and fails the check; what the rules allow (engine tests and benchmarks seeing backends, the
# game's tests building scenes) passes.
set -euo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
put() {
    mkdir -p "$tree/$(dirname "$1")"
    printf '%s\n' "$2" >>"$tree/$1"
}
put engine/core/a.cpp '#include "engine/core/b.h"'
put engine/physics/w.cpp '#include <btBulletDynamicsCommon.h>'
put kits/k.cpp '#include "engine/core/world.h"'
put game/g.cpp '#include "kits/k.h"'
put scenes/s.cpp '#include "game/g.h"'
put app/m.cpp '#include "scenes/s.h"'
put tests/engine/platform/t.cpp '#include <sqlite3.h>'
put tests/game/player/t.cpp '#include "scenes/hero/h.h"'
put bench/b.cpp '#include <DetourCrowd.h>'
"$check" "$tree" >/dev/null || { echo "a clean tree was refused"; exit 1; }

put engine/core/c.cpp '#include "game/state/prefs.h"'
put game/h.h '  #  include <SDL2/SDL.h>'
put tests/kits/t.cpp '#include "game/g.h"'
if out=$("$check" "$tree"); then
    echo "offences passed the check"
    exit 1
fi
for want in "engine/core/c.cpp:1: engine code includes from game" \
    "game/h.h:1: backend header outside the engine" \
    "tests/kits/t.cpp:1: kits code includes from game" \
    "check_layers: 3 include(s) break the layering"; do
    grep -qF "$want" <<<"$out" || { echo "missing: $want"; echo "$out"; exit 1; }
done
echo "check_layers_test: every offence caught"
