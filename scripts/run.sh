#!/usr/bin/env bash
# Installs what is missing, builds the game and runs it. Arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build-release -DCMAKE_BUILD_TYPE=Release -DSUPERHERO_TESTS=OFF -DSUPERHERO_BENCH=OFF
game=build-release/app/superhero
# No screen: draw into a virtual one so the window still works.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [[ " $* " != *" --headless "* ]]; then
    exec xvfb-run -a -s "-screen 0 1280x720x24" "$game" "$@"
fi
exec "$game" "$@"
