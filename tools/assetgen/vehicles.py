"""The game's vehicles: a police car, three kinds of traffic car and a motorbike. Each model's
origin is the middle of its physics chassis box (+Z forward, +X right, +Y up), and its
wheels are separate nodes named Wheel_FL, Wheel_FR, Wheel_RL, Wheel_RR (or Wheel_F,
Wheel_R on the bike), centred on their hubs with the hub cap facing out, so the game can
spin and steer them where its physics puts them."""

from glb import Document, MeshBuilder, clip_z, png

# Where the car physics hangs the wheels (the default car chassis: 1.8 x 0.9 x 4.2 m).
CAR_WHEEL_X = 0.78
CAR_WHEEL_Z = 1.35
CAR_WHEEL_Y = -0.45
CAR_WHEEL_RADIUS = 0.36
BIKE_WHEEL_Z = 0.65
BIKE_WHEEL_Y = -0.39
BIKE_WHEEL_RADIUS = 0.33

TYRE = (0.07, 0.07, 0.08)
TRIM = (0.12, 0.12, 0.13)
SILVER = (0.78, 0.79, 0.82)
PLATE = (0.95, 0.95, 0.9)
FLIP_Y = (0, 1, 0, 0)  # half a turn about Y: a left wheel's hub cap faces -X


# Capital letters five cells wide and seven high, for lettering on bodies.
FONT = {
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "C": ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
}


def lettering_png(text, ink, cell=3, width=128, height=32):
    """Dark letters on white: the white multiplies to the paint it sits on."""
    span = (len(text) * 6 - 1) * cell
    x0, y0 = (width - span) // 2, (height - 7 * cell) // 2

    def pixel(x, y):
        cx, cy = (x - x0) // cell, (y - y0) // cell
        letter, col = divmod(cx, 6)
        if 0 <= cy < 7 and 0 <= letter < len(text) and col < 5 and x >= x0:
            if FONT[text[letter]][cy][col] == "1":
                return ink + (255,)
        return (255, 255, 255, 255)
    return png(width, height, pixel)


def lettering(body, text_y, z0, z1, paint):
    """The word on both sides, reading left to right from outside the car."""
    y0, y1 = text_y
    uv = [(0, 1), (1, 1), (1, 0), (0, 0)]  # bottom-left, bottom-right, top-right, top-left
    x = 0.895
    body.polygon("Lettering", [(x, y0, z0), (x, y0, z1), (x, y1, z1), (x, y1, z0)], paint,
                 (1, 0, 0), uvs=uv)
    body.polygon("Lettering", [(-x, y0, z1), (-x, y0, z0), (-x, y1, z0), (-x, y1, z1)], paint,
                 (-1, 0, 0), uvs=uv)


def materials(doc):
    doc.material("Paint")
    doc.material("Glass", (0.16, 0.2, 0.27, 1))
    doc.material("HeadLamp", (1, 0.97, 0.85, 1), emission=(0.9, 0.88, 0.75))
    doc.material("TailLamp", (0.8, 0.05, 0.05, 1), emission=(0.6, 0.02, 0.02))
    doc.material("RedBeacon", (1, 0.1, 0.1, 1), emission=(0.9, 0.05, 0.05))
    doc.material("BlueBeacon", (0.15, 0.35, 1, 1), emission=(0.05, 0.2, 1.0))


def wheel_mesh(radius, width, rim_colour=SILVER):
    m = MeshBuilder()
    m.cylinder_x("Paint", (0, 0, 0), radius, width, TYRE, segments=20)
    # Spoked hub cap: alternating segments make the spin easy to see.
    m.cylinder_x("Paint", (0, 0, 0), radius * 0.62, width * 1.04, rim_colour, segments=20,
                 cap=lambda i, n: rim_colour if i % 4 < 2 else TRIM)
    return m


def car(path, style):
    doc = Document()
    materials(doc)
    if "lettering" in style:
        doc.material("Lettering", texture=doc.texture(lettering_png(style["lettering"],
                                                                    (22, 38, 110))))
    body = MeshBuilder()
    paint = style["paint"]
    accents = style.get("accents", {})  # z ranges of the lower body in another colour

    # Lower body: the side profile, split along its length so parts can be painted apart.
    profile = style["profile"]
    cuts = sorted({-2.2, 2.2, *[z for span in accents for z in span]})
    for lo, hi in zip(cuts, cuts[1:]):
        piece = clip_z(profile, lo, hi)
        if len(piece) < 3:
            continue
        colour = next((c for (a, b), c in accents.items() if a <= lo and hi <= b), paint)
        body.extrude_x("Paint", piece, 0.88, colour)

    # Skirts and bumpers below the body line, with open wheel arches between them.
    bumper = style.get("bumper", paint)
    for z in (1.96, -1.96):
        body.box("Paint", (0, -0.25, z), (1.76, 0.34, 0.28), bumper)
        body.box("Paint", (0, -0.46, z * 1.005), (1.7, 0.08, 0.27), TRIM)
    body.box("Paint", (0, -0.26, 0), (1.72, 0.36, 1.8), style.get("sill", paint))
    body.box("Paint", (0, -0.47, 0), (1.66, 0.06, 1.8), TRIM)
    body.box("Paint", (0, -0.28, 0), (1.2, 0.4, 3.6), TRIM)  # the underbody seen in the arches

    # Cabin: pillars and roof in paint, glass set onto its faces.
    cab = style["cabin"]
    yb, yt = cab[0][1], cab[2][1]
    narrow = lambda y: 0.84 - 0.14 * (y - yb) / (yt - yb)
    right, left = body.extrude_x("Paint", cab, 0.84, style.get("roof", paint),
                                 side_colour=style.get("pillars", paint), width_at=narrow)
    centre = (0, (yb + yt) / 2, sum(z for z, _ in cab) / 4)
    for u0, u1 in style.get("side_windows", [(0.07, 0.47), (0.53, 0.9)]):
        body.panel("Glass", [right[0], right[1], right[2], right[3]], u0, u1, 0.1, 0.86,
                   (1, 1, 1), centre)
        body.panel("Glass", [left[1], left[0], left[3], left[2]], 1 - u1, 1 - u0, 0.1, 0.86,
                   (1, 1, 1), centre)
    body.panel("Glass", [left[1], right[1], right[2], left[2]], 0.06, 0.94, 0.07, 0.9,
               (1, 1, 1), centre)
    if style.get("rear_window", True):
        body.panel("Glass", [right[0], left[0], left[3], right[3]], 0.08, 0.92, 0.1, 0.88,
                   (1, 1, 1), centre)

    # Face: lamps, grille, plates and mirrors.
    front_z, rear_z = 2.1, -2.1
    lamp_y = style.get("lamp_y", 0.03)
    for x in (-0.6, 0.6):
        body.box("HeadLamp", (x, lamp_y, front_z), (0.34, 0.1, 0.04), (1, 1, 1))
        body.box("TailLamp", (x, style.get("tail_y", 0.1), rear_z), (0.32, 0.1, 0.04), (1, 1, 1))
        body.box("Paint", (x * 1.55, yb + 0.1, cab[1][0] - 0.15), (0.1, 0.09, 0.16), paint)
    body.box("Paint", (0, lamp_y, front_z), (0.7, 0.11, 0.03), TRIM)
    body.box("Paint", (0, -0.26, front_z + 0.02), (0.5, 0.12, 0.02), PLATE)
    body.box("Paint", (0, -0.26, rear_z - 0.02), (0.5, 0.12, 0.02), PLATE)
    for extra in style.get("extras", []):
        extra(body, yt, centre)
    if "lettering" in style:
        lettering(body, (0.05, 0.27), -1.08, -0.2, paint)

    doc.node("Body", doc.mesh("Body", body))
    wheel = doc.mesh("Wheel", wheel_mesh(CAR_WHEEL_RADIUS, 0.22, style.get("rims", SILVER)))
    for name, x, z in (("Wheel_FL", -1, 1), ("Wheel_FR", 1, 1), ("Wheel_RL", -1, -1),
                       ("Wheel_RR", 1, -1)):
        doc.node(name, wheel, (x * CAR_WHEEL_X, CAR_WHEEL_Y, z * CAR_WHEEL_Z),
                 rotation=FLIP_Y if x < 0 else None)
    doc.write(path)


def light_bar(body, roof, centre):
    z = centre[2]
    body.box("Paint", (0, roof + 0.035, z), (1.15, 0.07, 0.3), TRIM)
    body.box("RedBeacon", (-0.3, roof + 0.11, z), (0.5, 0.09, 0.24), (1, 1, 1))
    body.box("BlueBeacon", (0.3, roof + 0.11, z), (0.5, 0.09, 0.24), (1, 1, 1))


def police_stripes(body, roof, centre):
    # A blue band along both doors under the lettering, and a gold badge on the front doors.
    for x in (-0.885, 0.885):
        body.box("Paint", (x, -0.02, -0.2), (0.02, 0.07, 2.2), (0.1, 0.3, 0.85))
        body.box("Paint", (x * 1.005, 0.2, 0.45), (0.02, 0.1, 0.1), (0.95, 0.75, 0.2))


SALOON = [(-2.1, -0.08), (2.1, -0.08), (2.1, 0.12), (1.85, 0.22), (0.85, 0.3),
          (-1.3, 0.32), (-1.95, 0.3), (-2.1, 0.2)]
SALOON_CABIN = [(-1.3, 0.31), (0.85, 0.31), (0.15, 0.8), (-0.95, 0.8)]
HATCH = [(-2.05, -0.08), (2.1, -0.08), (2.1, 0.12), (1.8, 0.23), (0.8, 0.3),
         (-1.95, 0.33), (-2.05, 0.28)]
HATCH_CABIN = [(-1.97, 0.32), (0.8, 0.31), (0.1, 0.84), (-1.75, 0.86)]
VAN = [(-2.1, -0.08), (2.1, -0.08), (2.1, 0.16), (1.75, 0.32), (1.45, 0.36), (-2.1, 0.36)]
VAN_CABIN = [(-2.08, 0.35), (1.45, 0.35), (0.95, 1.1), (-2.05, 1.12)]

CARS = {
    "police_car": {
        "profile": SALOON, "cabin": SALOON_CABIN,
        "paint": (0.93, 0.94, 0.96),
        "accents": {(0.85, 2.2): (0.05, 0.06, 0.09), (-2.2, -1.3): (0.05, 0.06, 0.09)},
        "sill": (0.05, 0.06, 0.09), "bumper": (0.05, 0.06, 0.09),
        "extras": [light_bar, police_stripes], "lettering": "POLICE",
    },
    "saloon": {"profile": SALOON, "cabin": SALOON_CABIN, "paint": (0.12, 0.45, 0.4)},
    "hatchback": {"profile": HATCH, "cabin": HATCH_CABIN, "paint": (0.75, 0.12, 0.1),
                  "side_windows": [(0.05, 0.4), (0.44, 0.9)], "tail_y": 0.2,
                  "rims": (0.25, 0.25, 0.27)},
    "van": {"profile": VAN, "cabin": VAN_CABIN, "paint": (0.93, 0.86, 0.62),
            "side_windows": [(0.72, 0.92)], "rear_window": False, "tail_y": 0.2,
            "accents": {(-2.2, 1.45): (0.85, 0.45, 0.12)}},
}


def bike(path, paint=(0.9, 0.42, 0.08)):
    doc = Document()
    materials(doc)
    b = MeshBuilder()
    dark = (0.1, 0.1, 0.11)
    b.box("Paint", (0, -0.28, 0.0), (0.28, 0.3, 0.5), dark)  # engine
    b.box("Paint", (0, 0.06, 0.22), (0.32, 0.2, 0.5), paint)  # tank
    b.box("Paint", (0, 0.02, -0.3), (0.28, 0.09, 0.6), (0.05, 0.05, 0.05))  # seat
    b.box("Paint", (0, 0.05, -0.68), (0.24, 0.12, 0.34), paint)  # tail
    b.box("Paint", (0, -0.02, 0.64), (0.14, 0.04, 0.46), paint)  # front mudguard
    b.box("Paint", (0, -0.04, -0.72), (0.14, 0.04, 0.36), dark)  # rear mudguard
    for x in (-0.07, 0.07):
        b.beam("Paint", (x, BIKE_WHEEL_Y, BIKE_WHEEL_Z), (x, 0.34, 0.5), 0.045, SILVER)
    b.beam("Paint", (0, 0.0, 0.45), (0, -0.28, -0.1), 0.07, dark)  # frame
    b.beam("Paint", (0, -0.3, -0.1), (0, BIKE_WHEEL_Y, -BIKE_WHEEL_Z), 0.06, dark)  # swingarm
    b.beam("Paint", (0.17, -0.36, 0.05), (0.17, -0.18, -0.8), 0.08, SILVER)  # exhaust
    b.box("Paint", (0, 0.37, 0.5), (0.72, 0.04, 0.04), dark)  # handlebar
    for x in (-0.34, 0.34):
        b.box("Paint", (x, 0.37, 0.5), (0.1, 0.05, 0.05), (0.03, 0.03, 0.03))
    b.box("HeadLamp", (0, 0.22, 0.66), (0.18, 0.14, 0.06), (1, 1, 1))
    b.box("TailLamp", (0, 0.08, -0.86), (0.14, 0.05, 0.03), (1, 1, 1))
    doc.node("Body", doc.mesh("Body", b))
    wheel = doc.mesh("Wheel", wheel_mesh(BIKE_WHEEL_RADIUS, 0.11))
    doc.node("Wheel_F", wheel, (0, BIKE_WHEEL_Y, BIKE_WHEEL_Z))
    doc.node("Wheel_R", wheel, (0, BIKE_WHEEL_Y, -BIKE_WHEEL_Z))
    doc.write(path)
