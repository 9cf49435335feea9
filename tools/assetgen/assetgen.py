#!/usr/bin/env python3
"""Writes the game's models (.glb) under data/assets/. Run from anywhere:
    python3 tools/assetgen/assetgen.py [OUTPUT_DIR]
The output is committed, so neither the build nor the tests need this."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import humanoid  # noqa: E402
import props  # noqa: E402
import vehicles  # noqa: E402


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "assets")
    out = os.path.join(root, "vehicles")
    os.makedirs(out, exist_ok=True)
    for name, style in vehicles.CARS.items():
        vehicles.car(os.path.join(out, name + ".glb"), style)
    vehicles.bike(os.path.join(out, "bike.glb"))
    street = os.path.join(root, "props")
    os.makedirs(street, exist_ok=True)
    props.street_lamp(os.path.join(street, "street_lamp.glb"))
    props.tree(os.path.join(street, "tree.glb"))
    props.bench(os.path.join(street, "bench.glb"))
    people = os.path.join(root, "characters")
    os.makedirs(people, exist_ok=True)
    humanoid.humanoid(os.path.join(people, "person.glb"))
    for folder in (out, street, people):
        for f in sorted(os.listdir(folder)):
            print(os.path.join(folder, f), os.path.getsize(os.path.join(folder, f)), "bytes")


if __name__ == "__main__":
    main()
