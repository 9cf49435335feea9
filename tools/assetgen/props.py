"""Street furniture: a street lamp, a tree and a bench. Each stands on its origin (the
pavement) and faces +Z, the way it looks onto the street; the lamp's arm reaches over +Z."""

from glb import Document, MeshBuilder

IRON = (0.16, 0.17, 0.19)
WOOD = (0.55, 0.36, 0.2)
BARK = (0.36, 0.25, 0.16)


def street_lamp(path):
    doc = Document()
    doc.material("Paint")
    doc.material("Lamp", (1, 0.95, 0.8, 1), emission=(0.95, 0.85, 0.6))
    m = MeshBuilder()
    m.frustum_y("Paint", (0, 0, 0), 0.18, 0.14, 0.5, IRON)  # foot
    m.frustum_y("Paint", (0, 0.5, 0), 0.08, 0.06, 4.6, IRON)  # pole
    m.beam("Paint", (0, 5.0, 0), (0, 5.15, 1.3), 0.07, IRON)  # arm
    m.box("Paint", (0, 5.12, 1.45), (0.34, 0.12, 0.6), IRON)  # head
    m.box("Lamp", (0, 5.04, 1.45), (0.28, 0.04, 0.5), (1, 1, 1))  # glass, lit from inside
    doc.node("StreetLamp", doc.mesh("StreetLamp", m))
    doc.write(path)


def tree(path, leaves=(0.22, 0.45, 0.18)):
    doc = Document()
    doc.material("Paint")
    m = MeshBuilder()
    m.frustum_y("Paint", (0, 0, 0), 0.2, 0.14, 2.6, BARK, segments=8)
    darker = tuple(c * 0.8 for c in leaves)
    # Layers of leaves, wide at the bottom, rounded towards the top.
    for y, r0, r1, h, col in ((2.0, 1.1, 1.6, 0.8, darker), (2.8, 1.6, 1.4, 1.0, leaves),
                              (3.8, 1.4, 0.8, 0.9, leaves), (4.7, 0.8, 0.0, 0.7, darker)):
        m.frustum_y("Paint", (0, y, 0), r0, r1, h, col, segments=9)
    doc.node("Tree", doc.mesh("Tree", m))
    doc.write(path)


def bench(path):
    doc = Document()
    doc.material("Paint")
    m = MeshBuilder()
    for x in (-0.7, 0.7):  # iron sides: legs, arm rests
        m.box("Paint", (x, 0.22, 0.12), (0.06, 0.44, 0.06), IRON)
        m.box("Paint", (x, 0.22, -0.12), (0.06, 0.44, 0.06), IRON)
        m.box("Paint", (x, 0.62, -0.2), (0.06, 0.5, 0.06), IRON)
        m.box("Paint", (x, 0.62, 0.05), (0.06, 0.04, 0.4), IRON)
    for z in (0.16, 0.03, -0.1):  # seat slats
        m.box("Paint", (0, 0.46, z), (1.6, 0.04, 0.11), WOOD)
    for y in (0.62, 0.76):  # back slats
        m.box("Paint", (0, y, -0.21), (1.6, 0.11, 0.04), WOOD)
    doc.node("Bench", doc.mesh("Bench", m))
    doc.write(path)
