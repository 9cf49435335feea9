"""A small writer of glTF 2.0 binary files (.glb): meshes of coloured triangles grouped by
material, a tree of named nodes, and materials with a base colour and emission. Only the
standard library, so the generator runs anywhere Python does.

Models are built in the game's space (left-handed: +X right, +Y up, +Z forward) and written
in glTF's (right-handed, -X right): X is mirrored and triangles wound the other way on write,
as the game's loader undoes on read."""

import json
import math
import struct
import zlib


class MeshBuilder:
    """Triangles by material: each material name gets its own primitive."""

    def __init__(self):
        self.groups = {}

    def _group(self, material):
        return self.groups.setdefault(material,
                                      {"pos": [], "nrm": [], "col": [], "uv": [], "idx": [],
                                       "jnt": [], "wgt": []})

    def skinned_vertex(self, material, position, normal, colour, joints, weights):
        """One shared vertex of a smooth skinned surface, bent by up to four joints (indices
        into the skin's joint list) by their weights; returns its index for triangle()."""
        g = self._group(material)
        g["pos"].append(tuple(position))
        g["nrm"].append(tuple(normal))
        g["col"].append(colour)
        g["uv"].append((0.0, 0.0))
        g["jnt"].append(tuple(joints))
        g["wgt"].append(tuple(weights))
        return len(g["pos"]) - 1

    def triangle(self, material, a, b, c):
        """A triangle of skinned vertices, counter-clockwise seen from outside."""
        self._group(material)["idx"] += [a, b, c]

    def polygon(self, material, points, colour, normal=None, centre=None, uvs=None):
        """A flat convex polygon; its normal points away from `centre` (the solid's middle)
        when given, else follows the points' counter-clockwise order."""
        if normal is None:
            normal = face_normal(points)
        if centre is not None:
            mid = [sum(p[k] for p in points) / len(points) for k in range(3)]
            if sum(normal[k] * (mid[k] - centre[k]) for k in range(3)) < 0:
                normal = tuple(-x for x in normal)
        # Front faces wind counter-clockwise seen from outside, as glTF draws them.
        uvs = list(uvs or [(0.0, 0.0)] * len(points))
        winding = face_normal(points)
        if sum(winding[k] * normal[k] for k in range(3)) < 0:
            points = list(reversed(points))
            uvs.reverse()
        g = self._group(material)
        base = len(g["pos"])
        for p, uv in zip(points, uvs):
            g["pos"].append(tuple(p))
            g["nrm"].append(normal)
            g["col"].append(colour)
            g["uv"].append(uv)
        for i in range(1, len(points) - 1):
            g["idx"] += [base, base + i, base + i + 1]

    def box(self, material, centre, size, colour, colours=None):
        """An axis-aligned box; `colours` may override faces by name (top, bottom, left,
        right, front, back)."""
        cx, cy, cz = centre
        hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
        c = lambda x, y, z: (cx + x * hx, cy + y * hy, cz + z * hz)
        faces = {
            "right": [c(1, -1, -1), c(1, 1, -1), c(1, 1, 1), c(1, -1, 1)],
            "left": [c(-1, -1, 1), c(-1, 1, 1), c(-1, 1, -1), c(-1, -1, -1)],
            "top": [c(-1, 1, -1), c(-1, 1, 1), c(1, 1, 1), c(1, 1, -1)],
            "bottom": [c(-1, -1, 1), c(-1, -1, -1), c(1, -1, -1), c(1, -1, 1)],
            "front": [c(1, -1, 1), c(1, 1, 1), c(-1, 1, 1), c(-1, -1, 1)],
            "back": [c(-1, -1, -1), c(-1, 1, -1), c(1, 1, -1), c(1, -1, -1)],
        }
        for name, pts in faces.items():
            self.polygon(material, pts, (colours or {}).get(name, colour), centre=centre)

    def extrude_x(self, material, profile, half_width, colour, side_colour=None,
                  width_at=None):
        """A convex side profile of (z, y) points, counter-clockwise seen from +X, made solid
        from -half_width to +half_width; `width_at(y)` narrows it with height."""
        w = width_at or (lambda y: half_width)
        right = [(w(y), y, z) for z, y in profile]
        left = [(-w(y), y, z) for z, y in profile]
        mid = (0, sum(y for _, y in profile) / len(profile), sum(z for z, _ in profile) / len(profile))
        self.polygon(material, right, side_colour or colour, centre=mid)
        self.polygon(material, list(reversed(left)), side_colour or colour, centre=mid)
        n = len(profile)
        for i in range(n):
            j = (i + 1) % n
            self.polygon(material, [right[j], right[i], left[i], left[j]], colour, centre=mid)
        return right, left

    def cylinder_x(self, material, centre, radius, width, colour, segments=20, cap=None):
        """A cylinder along X (a wheel), `cap(i, segments)` colours the +X cap's segments."""
        cx, cy, cz = centre
        h = width / 2
        ring = [(math.cos(2 * math.pi * i / segments), math.sin(2 * math.pi * i / segments))
                for i in range(segments)]
        for i in range(segments):
            (a0, b0), (a1, b1) = ring[i], ring[(i + 1) % segments]
            p = lambda s, a, b: (cx + s * h, cy + b * radius, cz + a * radius)
            self.polygon(material, [p(1, a0, b0), p(1, a1, b1), p(-1, a1, b1), p(-1, a0, b0)],
                         colour, normalise((0, (b0 + b1) / 2, (a0 + a1) / 2)))
            col = cap(i, segments) if cap else colour
            self.polygon(material, [(cx + h, cy, cz), p(1, a1, b1), p(1, a0, b0)], col,
                         (1, 0, 0))
            self.polygon(material, [(cx - h, cy, cz), p(-1, a0, b0), p(-1, a1, b1)], colour,
                         (-1, 0, 0))

    def frustum_y(self, material, base, r_bottom, r_top, height, colour, segments=10,
                  top_colour=None):
        """An upright round column (a pole, a trunk, a layer of leaves), capped both ends."""
        bx, by, bz = base
        ring = [(math.cos(2 * math.pi * i / segments), math.sin(2 * math.pi * i / segments))
                for i in range(segments)]
        slope = (r_bottom - r_top) / height if height else 0
        for i in range(segments):
            (c0, s0), (c1, s1) = ring[i], ring[(i + 1) % segments]
            lo = lambda c, s: (bx + c * r_bottom, by, bz + s * r_bottom)
            hi = lambda c, s: (bx + c * r_top, by + height, bz + s * r_top)
            mid = normalise(((c0 + c1) / 2, slope, (s0 + s1) / 2))
            self.polygon(material, [lo(c0, s0), lo(c1, s1), hi(c1, s1), hi(c0, s0)], colour, mid)
            if r_top > 0:
                self.polygon(material, [(bx, by + height, bz), hi(c1, s1), hi(c0, s0)],
                             top_colour or colour, (0, 1, 0))
            self.polygon(material, [(bx, by, bz), lo(c0, s0), lo(c1, s1)], colour, (0, -1, 0))

    def panel(self, material, quad, u0, u1, v0, v1, colour, centre, offset=0.012):
        """A part of a flat quad (a window on a cabin side), lifted off it, away from the
        solid's `centre`. `quad` runs a, b, c, d with u from a to b and v from a to d."""
        a, b, c, d = quad
        n = face_normal(quad)
        mid = [sum(p[k] for p in quad) / 4 for k in range(3)]
        if sum(n[k] * (mid[k] - centre[k]) for k in range(3)) < 0:
            n = tuple(-x for x in n)
        def at(u, v):
            p = [(1 - u) * (1 - v) * a[k] + u * (1 - v) * b[k] + u * v * c[k] + (1 - u) * v * d[k]
                 for k in range(3)]
            return tuple(p[k] + n[k] * offset for k in range(3))
        self.polygon(material, [at(u0, v0), at(u1, v0), at(u1, v1), at(u0, v1)], colour, n)

    def beam(self, material, a, b, thickness, colour):
        """A square bar from point a to point b (forks, frame tubes, exhausts)."""
        d = sub(b, a)
        axis = normalise(d)
        helper = (0, 1, 0) if abs(axis[1]) < 0.9 else (1, 0, 0)
        u = normalise(cross(axis, helper))
        v = cross(u, axis)
        h = thickness / 2
        corners = [tuple(h * (su * u[k] + sv * v[k]) for k in range(3))
                   for su, sv in ((-1, -1), (1, -1), (1, 1), (-1, 1))]
        start = [tuple(a[k] + c[k] for k in range(3)) for c in corners]
        end = [tuple(b[k] + c[k] for k in range(3)) for c in corners]
        centre = tuple((a[k] + b[k]) / 2 for k in range(3))
        for i in range(4):
            j = (i + 1) % 4
            self.polygon(material, [start[i], start[j], end[j], end[i]], colour, centre=centre)
        self.polygon(material, start, colour, centre=centre)
        self.polygon(material, end, colour, centre=centre)

    def transformed(self, other, move):
        """Adds another builder's triangles moved by `move` (x, y, z)."""
        for material, g in other.groups.items():
            mine = self._group(material)
            base = len(mine["pos"])
            mine["pos"] += [tuple(p[k] + move[k] for k in range(3)) for p in g["pos"]]
            mine["nrm"] += g["nrm"]
            mine["col"] += g["col"]
            mine["uv"] += g["uv"]
            mine["idx"] += [i + base for i in g["idx"]]


def sub(a, b):
    return tuple(a[k] - b[k] for k in range(3))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def normalise(v):
    length = math.sqrt(sum(x * x for x in v)) or 1.0
    return tuple(x / length for x in v)


def face_normal(points):
    # Newell's method: robust for any planar polygon.
    n = [0.0, 0.0, 0.0]
    for i, p in enumerate(points):
        q = points[(i + 1) % len(points)]
        n[0] += (p[1] - q[1]) * (p[2] + q[2])
        n[1] += (p[2] - q[2]) * (p[0] + q[0])
        n[2] += (p[0] - q[0]) * (p[1] + q[1])
    return normalise(n)


def clip_z(profile, lo, hi):
    """The part of a convex (z, y) profile with lo <= z <= hi."""
    def clip(points, inside, cut):
        out = []
        for i, p in enumerate(points):
            q = points[(i + 1) % len(points)]
            if inside(p):
                out.append(p)
            if inside(p) != inside(q):
                t = (cut - p[0]) / (q[0] - p[0])
                out.append((cut, p[1] + t * (q[1] - p[1])))
        return out
    pts = clip(profile, lambda p: p[0] >= lo, lo)
    return clip(pts, lambda p: p[0] <= hi, hi) if pts else pts


class Document:
    def __init__(self):
        self.materials = []
        self.material_index = {}
        self.meshes = []
        self.nodes = []
        self.roots = []
        self.bin = bytearray()
        self.views = []
        self.accessors = []
        self.images = []
        self.textures = []
        self.skins = []

    def texture(self, png_bytes):
        """A PNG picture kept in the file; returns the texture index for material()."""
        self.images.append({"bufferView": self._view(png_bytes, None), "mimeType": "image/png"})
        self.textures.append({"source": len(self.images) - 1, "sampler": 0})
        return len(self.textures) - 1

    def material(self, name, colour=(1, 1, 1, 1), emission=(0, 0, 0), blend=False,
                 texture=None):
        self.material_index[name] = len(self.materials)
        m = {"name": name, "pbrMetallicRoughness": {"baseColorFactor": list(colour),
                                                     "metallicFactor": 0.0,
                                                     "roughnessFactor": 0.8}}
        if texture is not None:
            m["pbrMetallicRoughness"]["baseColorTexture"] = {"index": texture}
        if any(emission):
            m["emissiveFactor"] = list(emission)
        if blend:
            m["alphaMode"] = "BLEND"
        self.materials.append(m)

    def _view(self, data, target):
        while len(self.bin) % 4:
            self.bin.append(0)
        view = {"buffer": 0, "byteOffset": len(self.bin), "byteLength": len(data)}
        if target:
            view["target"] = target
        self.views.append(view)
        self.bin += data
        return len(self.views) - 1

    def _accessor(self, data, fmt, count, ctype, atype, normalized=False, bounds=None,
                  target=34962):
        view = self._view(struct.pack("<" + fmt * count, *data), target)
        a = {"bufferView": view, "componentType": ctype, "count": count // len_of(atype),
             "type": atype}
        if normalized:
            a["normalized"] = True
        if bounds:
            a["min"], a["max"] = bounds
        self.accessors.append(a)
        return len(self.accessors) - 1

    def mesh(self, name, builder):
        prims = []
        for material, g in builder.groups.items():
            points = [mirror(p) for p in g["pos"]]
            pos = [x for p in points for x in p]
            lo = [min(p[k] for p in points) for k in range(3)]
            hi = [max(p[k] for p in points) for k in range(3)]
            nrm = [x for n in g["nrm"] for x in mirror(n)]
            idx = []
            for t in range(0, len(g["idx"]), 3):
                a, b, c = g["idx"][t:t + 3]
                idx += [a, c, b]
            textured = any(uv != (0.0, 0.0) for uv in g["uv"])
            col = [max(0, min(255, round(c * 255))) for rgb in g["col"]
                   for c in (tuple(rgb) + (1.0,))[:4]]
            prims.append({
                "attributes": {
                    "POSITION": self._accessor(pos, "f", len(pos), 5126, "VEC3",
                                               bounds=(lo, hi)),
                    "NORMAL": self._accessor(nrm, "f", len(nrm), 5126, "VEC3"),
                    "COLOR_0": self._accessor(col, "B", len(col), 5121, "VEC4", True),
                },
                "indices": self._accessor(idx, "H" if len(g["pos"]) < 65536 else "I",
                                          len(idx),
                                          5123 if len(g["pos"]) < 65536 else 5125, "SCALAR",
                                          target=34963),
                "material": self.material_index[material],
            })
            if g["jnt"]:
                jnt = [j for js in g["jnt"] for j in js]
                wgt = [w for ws in g["wgt"] for w in ws]
                prims[-1]["attributes"]["JOINTS_0"] = self._accessor(jnt, "H", len(jnt), 5123,
                                                                     "VEC4")
                prims[-1]["attributes"]["WEIGHTS_0"] = self._accessor(wgt, "f", len(wgt), 5126,
                                                                      "VEC4")
            if textured:
                uv = [x for t in g["uv"] for x in t]
                prims[-1]["attributes"]["TEXCOORD_0"] = self._accessor(uv, "f", len(uv), 5126,
                                                                       "VEC2")
        self.meshes.append({"name": name, "primitives": prims})
        return len(self.meshes) - 1

    def skin(self, joints, bind_positions):
        """A skin over joint nodes whose bind pose is unturned, each at its position in the
        model (game space); returns the skin index for node()."""
        ibm = []
        for p in bind_positions:
            x, y, z = mirror(p)
            ibm += [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -x, -y, -z, 1]
        acc = self._accessor(ibm, "f", len(ibm), 5126, "MAT4", target=None)
        self.skins.append({"joints": list(joints), "inverseBindMatrices": acc})
        return len(self.skins) - 1

    def node(self, name, mesh=None, translation=(0, 0, 0), rotation=None, parent=None,
             skin=None):
        n = {"name": name}
        if mesh is not None:
            n["mesh"] = mesh
        if skin is not None:
            n["skin"] = skin
        if any(translation):
            n["translation"] = list(mirror(translation))
        if rotation:  # x, y, z, w: mirrored, turns about Y and Z change sense
            x, y, z, w = rotation
            n["rotation"] = [x, -y, -z, w]
        self.nodes.append(n)
        index = len(self.nodes) - 1
        if parent is None:
            self.roots.append(index)
        else:
            self.nodes[parent].setdefault("children", []).append(index)
        return index

    def write(self, path):
        while len(self.bin) % 4:
            self.bin.append(0)
        doc = {"asset": {"version": "2.0", "generator": "superhero assetgen"},
               "scene": 0, "scenes": [{"nodes": self.roots}], "nodes": self.nodes,
               "meshes": self.meshes, "materials": self.materials,
               "accessors": self.accessors, "bufferViews": self.views,
               "buffers": [{"byteLength": len(self.bin)}]}
        if self.skins:
            doc["skins"] = self.skins
        if self.images:
            doc["images"] = self.images
            doc["textures"] = self.textures
            doc["samplers"] = [{"magFilter": 9729, "minFilter": 9987}]
        text = json.dumps(doc, separators=(",", ":")).encode()
        text += b" " * (-len(text) % 4)
        total = 12 + 8 + len(text) + 8 + len(self.bin)
        with open(path, "wb") as f:
            f.write(struct.pack("<4sII", b"glTF", 2, total))
            f.write(struct.pack("<I4s", len(text), b"JSON") + text)
            f.write(struct.pack("<I4s", len(self.bin), b"BIN\0") + bytes(self.bin))


def png(width, height, pixel):
    """A PNG of `pixel(x, y)` -> (r, g, b, a) bytes, top row first."""
    rows = b"".join(b"\0" + bytes(c for x in range(width) for c in pixel(x, y))
                    for y in range(height))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def mirror(v):
    """From the game's space to glTF's, and back."""
    return (-v[0], v[1], v[2])


def len_of(atype):
    return {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}[atype]
