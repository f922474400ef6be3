# The four pilots: big bust portrait (driver_b), name plate text (driver_sn), fighter name
# (driver_n) and a small round portrait for screen headers (driver_s).
from .common import Canvas, PAL, INK, blur, lighter, darker, mirror, place

PILOTS = [
    # name, fighter, skin, hair, suit, style
    ("ARIN VALE", "FALCON X-1", (240, 200, 170), (250, 214, 110), PAL["blue"], "short"),
    ("KAI MORROW", "MANTA RAY", (200, 150, 110), (40, 30, 30), PAL["teal"], "headset"),
    ("MIRA SOL", "LANCER", (235, 185, 150), (170, 70, 40), PAL["navy"], "long"),
    ("DOC HALE", "AEGIS", (225, 180, 150), (200, 200, 205), PAL["silver"], "helmet"),
]


EYES = [(40, 90, 170), (70, 45, 25), (40, 120, 70), (90, 96, 110)]
MOUTHS = [[(-4, 11), (0, 12.8), (4, 11)],      # open smile
          [(-4, 11.5), (1, 12), (4.5, 10.2)],  # smirk
          [(-3.5, 11), (0, 12.2), (3.5, 11)],  # small smile
          [(-4, 11.6), (0, 11.9), (4, 11.6)]]  # calm


def bust(cv, idx, cx, cy, s):
    """Head and shoulders centred on the face at (cx, cy); s = 1 gives a face 40 units tall."""
    name, _, skin, hair, suit, style = PILOTS[idx]
    ow = 0.8 + 0.5 * s
    if style == "long":
        cv.shape(cv.poly(place(mirror([(0, -24), (20, -18), (24, 10), (22, 34), (0, 30)]), cx, cy, s, s)),
                 hair, ow=ow)
    # shoulders and suit
    sh = mirror([(0, 22), (16, 22), (38, 32), (46, 56), (0, 56)])
    cv.shape(cv.poly(place(sh, cx, cy, s, s)), suit, ow=ow)
    cv.shape(cv.poly(place(mirror([(0, 24), (9, 22), (6, 40), (0, 44)]), cx, cy, s, s)), lighter(suit, 0.5), ow=ow)
    cv.shape(cv.rrect(cx - 6 * s, cy + 14 * s, cx + 6 * s, cy + 26 * s, 3 * s), darker(skin, 0.1), ow=ow)
    for side in (-1, 1):  # shoulder badges
        cv.shape(cv.ellipse(cx + side * 28 * s, cy + 38 * s, 5 * s), PAL["gold"], ow=ow * 0.8, bevel=0.4)
    # face
    cv.shape(cv.ellipse(cx, cy, 16 * s, 20 * s), skin, ow=ow, bevel=0.7)
    for side in (-1, 1):
        cv.shape(cv.ellipse(cx + side * 16 * s, cy + 1 * s, 3 * s, 4.5 * s), skin, ow=ow * 0.8, bevel=0.3)
    # eyes, brows, mouth
    for side in (-1, 1):
        cv.paint(cv.ellipse(cx + side * 6.5 * s, cy + 1 * s, 2.6 * s, 2.0 * s), (255, 255, 255))
        cv.paint(cv.ellipse(cx + side * 6.5 * s + 0.4 * s, cy + 1.2 * s, 1.5 * s), EYES[idx])
        cv.paint(cv.ellipse(cx + side * 6.5 * s + 0.4 * s, cy + 1.2 * s, 0.7 * s), INK)
        brow = [(side * 3.5, -4.5), (side * 9.5, -5.5)]
        cv.paint(cv.line(place(brow, cx, cy, s, s), 1.3 * s), darker(hair, 0.4) if style != "helmet" else INK)
    cv.paint(cv.line(place(MOUTHS[idx], cx, cy, s, s), 1.1 * s), (150, 60, 60))
    cv.paint(cv.line(place([(0, 2), (-1, 7), (1, 7.5)], cx, cy, s, s), 0.9 * s), darker(skin, 0.3), 0.7)
    if style == "long":  # lashes
        for side in (-1, 1):
            cv.paint(cv.line(place([(side * 4, -1.2), (side * 9.5, -1.8), (side * 10.5, -3)], cx, cy, s, s), 0.8 * s),
                     INK)
    if style == "helmet":  # laugh lines
        for side in (-1, 1):
            cv.paint(cv.line(place([(side * 10, 4), (side * 11, 7)], cx, cy, s, s), 0.6 * s), darker(skin, 0.35), 0.6)
    # hair or headgear
    if style == "short":
        cv.shape(cv.poly(place([(-17, -4), (-16, -16), (-6, -23), (8, -23), (17, -14), (16, -4), (10, -12),
                                (0, -14), (-8, -10)], cx, cy, s, s)), hair, ow=ow, gloss=0.3)
    elif style == "headset":
        cv.shape(cv.poly(place([(-16, -6), (-14, -18), (0, -23), (14, -18), (16, -6), (6, -14), (-6, -14)],
                               cx, cy, s, s)), hair, ow=ow)
        cv.paint(cv.line(place([(-17, 0), (-15, -20), (0, -26), (15, -20), (17, 0)], cx, cy, s, s), 2.2 * s), INK)
        for side in (-1, 1):
            cv.shape(cv.ellipse(cx + side * 17 * s, cy + 1 * s, 4 * s, 5.5 * s), PAL["steel"], ow=ow * 0.8)
        cv.paint(cv.line(place([(-17, 4), (-12, 13), (-5, 14)], cx, cy, s, s), 1.2 * s), PAL["steel"])
    elif style == "long":
        cv.shape(cv.poly(place([(-17, 4), (-17, -14), (-6, -23), (8, -23), (18, -12), (17, 4), (12, -10),
                                (-2, -13)], cx, cy, s, s)), hair, ow=ow, gloss=0.3)
        cv.shape(cv.rrect(cx - 14 * s, cy - 21 * s, cx + 14 * s, cy - 14 * s, 3 * s), PAL["steel"], ow=ow * 0.8)
        for side in (-1, 1):
            cv.shape(cv.ellipse(cx + side * 6 * s, cy - 17.5 * s, 4 * s, 3.2 * s), PAL["glass"], ow=ow * 0.6,
                     gloss=0.5)
    else:  # helmet with visor up, grey beard
        cv.shape(cv.poly(place(mirror([(0, 16), (8, 12), (14, 6), (14, 14), (6, 21), (0, 22)]), cx, cy, s, s)),
                 hair, ow=ow * 0.8, bevel=0.3)
        cv.paint(cv.line(place(MOUTHS[idx], cx, cy, s, s), 1.1 * s), (150, 60, 60))
        helm = mirror([(0, -28), (14, -24), (20, -12), (20, 2), (16, 4), (15, -9), (0, -12)])
        cv.shape(cv.poly(place(helm, cx, cy, s, s)), PAL["silver"], ow=ow, gloss=0.4)
        cv.shape(cv.poly(place(mirror([(0, -26), (11, -22), (14, -15), (0, -17)]), cx, cy, s, s)), PAL["glass"],
                 ow=ow * 0.8, gloss=0.5)
        cv.shape(cv.rrect(cx - 2 * s, cy - 29 * s, cx + 2 * s, cy - 17 * s, s), PAL["red"], ow=ow * 0.6)


def driver_b(idx):
    w, h = 200, 168
    cv = Canvas(w, h)
    cv.add_glow(blur(cv.ellipse(w / 2, h / 2, 80, 70), cv.ss * 10), (60, 120, 220), 0.5)
    bust(cv, idx, w / 2, 66, 2.0)
    # fade the cut at the bottom into the panel
    import numpy as np
    fade = np.clip((np.linspace(0, 1, cv.H) - 0.82) / 0.18, 0, 1)[:, None, None]
    cv.px *= (1 - fade)
    return cv.image()


def driver_s(idx):
    size = 60
    cv = Canvas(size, size)
    c = size / 2
    disc = cv.ellipse(c, c, 27)
    cv.shape(cv.ellipse(c, c, 28), PAL["silver"], ow=1.2)
    cv.paint(disc, cv.gradient(disc, (70, 130, 210), (20, 40, 90), 90))
    sub = Canvas(size, size)
    bust(sub, idx, c, c - 1, 0.95)
    sub.px *= disc[..., None]
    cv.px = sub.px + cv.px * (1 - sub.px[..., 3:])
    ring = cv.ellipse(c, c, 28.5)
    cv.paint(blur(ring - cv.ellipse(c, c, 27), cv.ss * 0.4).clip(0, 1), PAL["ice"], 0.8)
    return cv.image()


def text_plate(txt, w, h, size, fill, kind="bold"):
    cv = Canvas(w, h)
    cv.text(txt, size, w / 2, h / 2, fill, ow=max(1.2, size * 0.1), kind=kind)
    return cv.image()


def generate():
    out = {}
    for i, (name, plane, *_rest) in enumerate(PILOTS):
        out[f"driver_b{i}.png"] = driver_b(i)
        out[f"driver_s{i}.png"] = driver_s(i)
        out[f"driver_sn{i}.png"] = text_plate(name, 160, 28, 18, PAL["white"])
        out[f"driver_n{i}.png"] = text_plate(plane, 220, 30, 20, PAL["aqua"], kind="italic")
    return out
