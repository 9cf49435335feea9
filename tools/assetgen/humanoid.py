"""The rigged person every character wears: one smooth skin over the game's seventeen-bone
humanoid (feet on the origin, facing +Z), bent by joint nodes named as the game's bones.

Three materials say what covers each piece, so one file dresses the hero, fighters, robbers
and passers-by: "Top" (shirt, jacket or suit: chest and arms), "Legs" (trousers: hips and
legs, the shoes darkened by vertex colour) and "Bare" (skin or mask: neck, head, hands).
Vertex colours shade inside the material: darker shoes, hair, a belt line."""

import math

from glb import Document, MeshBuilder, cross, normalise, sub

# name, parent, offset from the parent's joint: the game's rest layout, which the bind pose
# must match so the game's poses bend the skin where its bones are.
BONES = [
    ("Hips", None, (0, 0.95, 0)),
    ("Spine", "Hips", (0, 0.12, 0)),
    ("Chest", "Spine", (0, 0.18, 0)),
    ("Neck", "Chest", (0, 0.24, 0)),
    ("Head", "Neck", (0, 0.08, 0)),
    ("LeftUpperArm", "Chest", (-0.19, 0.21, 0)),
    ("LeftLowerArm", "LeftUpperArm", (0, -0.29, 0)),
    ("LeftHand", "LeftLowerArm", (0, -0.26, 0)),
    ("RightUpperArm", "Chest", (0.19, 0.21, 0)),
    ("RightLowerArm", "RightUpperArm", (0, -0.29, 0)),
    ("RightHand", "RightLowerArm", (0, -0.26, 0)),
    ("LeftUpperLeg", "Hips", (-0.1, -0.02, 0)),
    ("LeftLowerLeg", "LeftUpperLeg", (0, -0.44, 0)),
    ("LeftFoot", "LeftLowerLeg", (0, -0.42, 0)),
    ("RightUpperLeg", "Hips", (0.1, -0.02, 0)),
    ("RightLowerLeg", "RightUpperLeg", (0, -0.44, 0)),
    ("RightFoot", "RightLowerLeg", (0, -0.42, 0)),
]
INDEX = {name: i for i, (name, _, _) in enumerate(BONES)}

WHITE = (1.0, 1.0, 1.0)
SHOE = (0.22, 0.2, 0.2)
HAIR = (0.32, 0.22, 0.16)
BELT = (0.55, 0.5, 0.45)
SEGMENTS = 14


def bind_positions():
    out = {}
    for name, parent, offset in BONES:
        base = out[parent] if parent else (0, 0, 0)
        out[name] = tuple(base[k] + offset[k] for k in range(3))
    return out


def _weights(mix):
    """Up to four (bone, weight) pairs, normalised, as joint and weight tuples."""
    items = sorted(mix.items(), key=lambda kv: -kv[1])[:4]
    total = sum(w for _, w in items)
    joints = [INDEX[b] for b, _ in items] + [0] * (4 - len(items))
    weights = [w / total for _, w in items] + [0.0] * (4 - len(items))
    return joints, weights


class Skin:
    """Smooth tubes and ellipsoids of shared vertices, wound to face outwards."""

    def __init__(self):
        self.m = MeshBuilder()

    def _vertex(self, material, p, n, colour, mix):
        j, w = _weights(mix)
        return self.m.skinned_vertex(material, p, normalise(n), colour, j, w)

    def _tri(self, material, a, b, c, outward):
        g = self.m.groups[material]
        pa, pb, pc = g["pos"][a], g["pos"][b], g["pos"][c]
        n = cross(sub(pb, pa), sub(pc, pa))
        if sum(n[k] * outward[k] for k in range(3)) < 0:
            b, c = c, b
        self.m.triangle(material, a, b, c)

    def tube(self, material, rings, axis=(0, 1, 0), cap_start=True, cap_end=True):
        """Rings of (centre, radius across X, radius across the other way, colour, bone mix)
        along `axis` (Y or Z); consecutive rings are stitched, the ends capped."""
        u = (1, 0, 0)
        v = normalise(cross(axis, u))
        index = []
        for centre, ru, rv, colour, mix in rings:
            ring = []
            for i in range(SEGMENTS):
                a = 2 * math.pi * i / SEGMENTS
                ca, sa = math.cos(a), math.sin(a)
                p = tuple(centre[k] + ru * ca * u[k] + rv * sa * v[k] for k in range(3))
                n = tuple(ca / ru * u[k] + sa / rv * v[k] for k in range(3))
                col = colour(ca, sa) if callable(colour) else colour
                ring.append((self._vertex(material, p, n, col, mix), n))
            index.append(ring)
        for r in range(len(index) - 1):
            for i in range(SEGMENTS):
                j = (i + 1) % SEGMENTS
                (a, na), (b, _) = index[r][i], index[r][j]
                (c, _), (d, _) = index[r + 1][j], index[r + 1][i]
                self._tri(material, a, b, c, na)
                self._tri(material, a, c, d, na)
        for ring, spec, sign in ((index[0], rings[0], -1), (index[-1], rings[-1], 1)):
            if (sign < 0 and not cap_start) or (sign > 0 and not cap_end):
                continue
            centre, _, _, colour, mix = spec
            out = tuple(sign * x for x in axis)
            col = colour(0, 0) if callable(colour) else colour
            mid = self._vertex(material, centre, out, col, mix)
            for i in range(SEGMENTS):
                self._tri(material, mid, ring[i][0], ring[(i + 1) % SEGMENTS][0], out)

    def ellipsoid(self, material, centre, radii, colour, mix, rings=9):
        """A closed ellipsoid; `colour(p)` paints it by the point's direction from centre."""
        pts = []
        for r in range(rings + 1):
            lat = math.pi * r / rings - math.pi / 2
            row = []
            count = 1 if r in (0, rings) else SEGMENTS
            for i in range(count):
                lon = 2 * math.pi * i / SEGMENTS
                d = (math.cos(lat) * math.cos(lon), math.sin(lat), math.cos(lat) * math.sin(lon))
                p = tuple(centre[k] + radii[k] * d[k] for k in range(3))
                n = tuple(d[k] / radii[k] for k in range(3))
                row.append((self._vertex(material, p, n, colour(d), mix), n))
            pts.append(row)
        for r in range(rings):
            lo, hi = pts[r], pts[r + 1]
            for i in range(SEGMENTS):
                j = (i + 1) % SEGMENTS
                if len(lo) == 1:
                    self._tri(material, lo[0][0], hi[i][0], hi[j][0], hi[i][1])
                elif len(hi) == 1:
                    self._tri(material, lo[i][0], lo[j][0], hi[0][0], lo[i][1])
                else:
                    self._tri(material, lo[i][0], lo[j][0], hi[j][0], lo[i][1])
                    self._tri(material, lo[i][0], hi[j][0], hi[i][0], lo[i][1])


def _torso(s, at):
    hy = at["Hips"][1]
    sy, cy, ny = at["Spine"][1], at["Chest"][1], at["Neck"][1]
    belt = lambda ca, sa: BELT
    # Trousers from the crotch to the belt line, then the top from the belt to the neck.
    s.tube("Legs", [
        ((0, hy - 0.12, 0.0), 0.13, 0.1, WHITE, {"Hips": 1}),
        ((0, hy - 0.04, 0.0), 0.165, 0.115, WHITE, {"Hips": 1}),
        ((0, hy + 0.05, 0.0), 0.16, 0.11, belt, {"Hips": 0.8, "Spine": 0.2}),
    ], cap_end=False)
    s.tube("Top", [
        ((0, hy + 0.05, 0.0), 0.161, 0.111, WHITE, {"Hips": 0.8, "Spine": 0.2}),
        ((0, sy, 0.0), 0.155, 0.105, WHITE, {"Hips": 0.5, "Spine": 0.5}),
        ((0, sy + 0.1, 0.01), 0.16, 0.11, WHITE, {"Spine": 0.7, "Chest": 0.3}),
        ((0, cy + 0.06, 0.015), 0.175, 0.12, WHITE, {"Spine": 0.3, "Chest": 0.7}),
        ((0, cy + 0.15, 0.01), 0.185, 0.115, WHITE, {"Chest": 1}),
        ((0, ny - 0.03, 0.0), 0.17, 0.095, WHITE, {"Chest": 1}),
        ((0, ny + 0.0, 0.0), 0.075, 0.06, WHITE, {"Chest": 0.6, "Neck": 0.4}),
    ], cap_start=False)


def _head(s, at):
    ny, hy = at["Neck"][1], at["Head"][1]
    s.tube("Bare", [
        ((0, ny - 0.02, 0.0), 0.052, 0.05, WHITE, {"Chest": 0.7, "Neck": 0.3}),
        ((0, ny + 0.04, 0.005), 0.05, 0.05, WHITE, {"Neck": 1}),
        ((0, hy + 0.03, 0.01), 0.05, 0.05, WHITE, {"Neck": 0.3, "Head": 0.7}),
    ], cap_start=False, cap_end=False)

    def paint(d):
        # Hair over the crown and the back of the head; the face stays bare.
        x, y, z = d
        if y > 0.35 - 0.5 * z or (z < -0.2 and y > -0.35):
            return HAIR
        return WHITE
    s.ellipsoid("Bare", (0, hy + 0.11, 0.012), (0.1, 0.122, 0.112), paint, {"Head": 1})
    # A nose, so the face reads which way it looks.
    s.ellipsoid("Bare", (0, hy + 0.09, 0.118), (0.018, 0.03, 0.02), lambda d: WHITE,
                {"Head": 1}, rings=5)


def _arm(s, at, side):
    up, lo, hand = side + "UpperArm", side + "LowerArm", side + "Hand"
    x = at[up][0]
    top, elbow, wrist = at[up][1], at[lo][1], at[hand][1]
    s.tube("Top", [
        ((x * 0.93, top + 0.035, 0), 0.035, 0.035, WHITE, {"Chest": 0.5, up: 0.5}),
        ((x, top - 0.0, 0), 0.058, 0.056, WHITE, {"Chest": 0.2, up: 0.8}),
        ((x, top - 0.12, 0), 0.052, 0.052, WHITE, {up: 1}),
        ((x, elbow + 0.03, 0), 0.046, 0.046, WHITE, {up: 0.8, lo: 0.2}),
        ((x, elbow - 0.02, 0), 0.044, 0.044, WHITE, {up: 0.35, lo: 0.65}),
        ((x, elbow - 0.13, 0), 0.041, 0.04, WHITE, {lo: 1}),
        ((x, wrist + 0.02, 0), 0.034, 0.033, WHITE, {lo: 1}),
    ], cap_start=False)
    s.tube("Bare", [
        ((x, wrist + 0.04, 0), 0.03, 0.03, WHITE, {lo: 1}),
        ((x, wrist - 0.01, 0), 0.028, 0.034, WHITE, {lo: 0.4, hand: 0.6}),
        ((x, wrist - 0.05, 0.005), 0.022, 0.045, WHITE, {hand: 1}),
        ((x, wrist - 0.1, 0.01), 0.016, 0.035, WHITE, {hand: 1}),
    ], cap_start=False)


def _leg(s, at, side):
    up, lo, foot = side + "UpperLeg", side + "LowerLeg", side + "Foot"
    x = at[up][0]
    top, knee, ankle = at[up][1], at[lo][1], at[foot][1]
    s.tube("Legs", [
        ((x * 0.8, top + 0.03, 0), 0.09, 0.095, WHITE, {"Hips": 0.7, up: 0.3}),
        ((x, top - 0.04, 0), 0.088, 0.09, WHITE, {"Hips": 0.3, up: 0.7}),
        ((x, top - 0.2, 0), 0.075, 0.078, WHITE, {up: 1}),
        ((x, knee + 0.04, 0), 0.058, 0.06, WHITE, {up: 0.8, lo: 0.2}),
        ((x, knee - 0.02, 0), 0.056, 0.058, WHITE, {up: 0.3, lo: 0.7}),
        ((x, knee - 0.14, -0.005), 0.055, 0.058, WHITE, {lo: 1}),
        ((x, ankle + 0.06, 0), 0.04, 0.042, WHITE, {lo: 1}),
        ((x, ankle + 0.0, 0), 0.042, 0.045, SHOE, {lo: 0.5, foot: 0.5}),
    ], cap_start=False, cap_end=False)
    # The shoe, forward along the foot from under the ankle to the toes.
    s.tube("Legs", [
        ((x, 0.055, -0.06), 0.045, 0.05, SHOE, {lo: 0.6, foot: 0.4}),
        ((x, 0.055, 0.0), 0.05, 0.055, SHOE, {lo: 0.3, foot: 0.7}),
        ((x, 0.048, 0.1), 0.048, 0.046, SHOE, {foot: 1}),
        ((x, 0.04, 0.17), 0.038, 0.036, SHOE, {foot: 1}),
    ], axis=(0, 0, 1))


def humanoid(path):
    at = bind_positions()
    doc = Document()
    for name in ("Top", "Legs", "Bare"):
        doc.material(name)
    s = Skin()
    _torso(s, at)
    _head(s, at)
    for side in ("Left", "Right"):
        _arm(s, at, side)
        _leg(s, at, side)
    body = doc.mesh("Body", s.m)
    skin = doc.skin(range(1, len(BONES) + 1), [at[name] for name, _, _ in BONES])
    doc.node("Person")
    nodes = {}
    for name, parent, offset in BONES:
        nodes[name] = doc.node(name, translation=offset,
                               parent=nodes[parent] if parent else 0)
    doc.node("Body", body, skin=skin)
    doc.write(path)
