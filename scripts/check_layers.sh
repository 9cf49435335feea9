#!/usr/bin/env bash
# Fails when a file includes from a higher layer (engine -> kits -> game -> scenes -> app) or
# names a backend header outside the engine. Prints one line per offending include.
# check_layers.sh [ROOT]: the tree to check, by default this one.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

sources=()
for d in engine kits game scenes app tests bench; do [ -d "$d" ] && sources+=("$d"); done
kinds=(--include='*.cpp' --include='*.h' --include='*.hpp' --include='*.inl')
project='^[[:space:]]*#[[:space:]]*include[[:space:]]*"(engine|kits|game|scenes|app)/'
backend='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](bullet/|btBullet|Bullet(Collision|Dynamics|Soft)?/|LinearMath/|recastnavigation/|Detour|Recast|SDL2?/|SDL[_.]|GL/|GLES[0-9]*/|EGL/|glad/|imgui|sqlite3|tiny_gltf)'

layering=$(grep -rnE "${kinds[@]}" "$project" "${sources[@]}" | awk -F: '
    BEGIN { n = split("engine kits game scenes app", names, " "); for (i = 1; i <= n; i++) rank[names[i]] = i }
    # The highest layer a file may include from. Tests sit with the layer they test; the
    # game tests also build the real hero through the scene builders, as their program links.
    function ceiling(path) {
        if (path ~ /^tests\/engine\//) return "engine"
        if (path ~ /^tests\/kits\//) return "kits"
        if (path ~ /^tests\/game\//) return "scenes"
        # Benchmarks measure the game frames against the raw libraries, as far up as
        # the scene builders.
        if (path ~ /^bench\//) return "scenes"
        if (path ~ /^(engine|kits|game|scenes|app)\//) { split(path, p, "/"); return p[1] }
        return "app"
    }
    {
        file = $1; line = $2
        text = $0; sub(/^[^:]*:[^:]*:/, "", text)
        included = text; sub(/^[^"]*"/, "", included); sub(/\/.*/, "", included)
        own = ceiling(file)
        if (rank[included] > rank[own]) printf "%s:%s: %s code includes from %s: %s\n", file, line, own, included, text
    }') || true

# Only the engine, its tests and the benchmarks (which measure the raw libraries beside it)
# may see a backend; and the store command's test, which holds the store's lock from a second
# connection as another process would.
backends=$(grep -rnE "${kinds[@]}" "$backend" "${sources[@]}" |
    grep -vE '^(engine|tests/engine|bench)/|^tests/app/prefs_command_test\.cpp:' | sed -E 's/^([^:]*:[^:]*):/\1: backend header outside the engine: /') || true

report=$(printf '%s\n%s\n' "$layering" "$backends" | sed '/^$/d')
if [ -n "$report" ]; then
    echo "$report"
    echo "check_layers: $(wc -l <<<"$report") include(s) break the layering"
    exit 1
fi
echo "check_layers: layering holds"
