#!/usr/bin/env python3
"""Writes the game's models (.glb) under data/assets/. Run from anywhere:
    python3 tools/assetgen/assetgen.py [OUTPUT_DIR]
The output is committed, so neither the build nor the tests need this."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import vehicles  # noqa: E402


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "assets")
    out = os.path.join(root, "vehicles")
    os.makedirs(out, exist_ok=True)
    for name, style in vehicles.CARS.items():
        vehicles.car(os.path.join(out, name + ".glb"), style)
    vehicles.bike(os.path.join(out, "bike.glb"))
    for f in sorted(os.listdir(out)):
        print(os.path.join(out, f), os.path.getsize(os.path.join(out, f)), "bytes")


if __name__ == "__main__":
    main()
