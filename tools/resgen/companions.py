# The six companions: Green Baby, Mantis warrior, LuLu Heart, Gold Ladybug, Steel Worm and
# Invincible warrior. One drawing per creature serves the small battle plane and the big picture.
import math

import numpy as np

from .common import Canvas, PAL, INK, blur, lighter, darker, mirror, place


def _eyes(cv, cx, cy, s, spread=3.2, r=1.9, col=(255, 255, 255)):
    for side in (-1, 1):
        cv.shape(cv.ellipse(cx + side * spread * s, cy, r * s, r * 1.15 * s), col, ow=0.7 * s / 2 + 0.5,
                 bevel=0)
        cv.paint(cv.ellipse(cx + side * spread * s + 0.3 * s, cy + 0.3 * s, r * 0.5 * s), INK)
        cv.paint(cv.ellipse(cx + side * spread * s - 0.1 * s, cy - 0.4 * s, r * 0.22 * s), (255, 255, 255))


def _heart(cx, cy, k):
    pts = []
    for i in range(48):
        a = i / 48 * math.tau
        x = 16 * math.sin(a) ** 3
        y = -(13 * math.cos(a) - 5 * math.cos(2 * a) - 2 * math.cos(3 * a) - math.cos(4 * a))
        pts.append((cx + x * k, cy + y * k))
    return pts


def creature(cv, idx, cx, cy, s):
    """Draw companion idx centred at (cx, cy); s is the scale (1.0 fits a 36 px plane)."""
    ow = 0.9 + 0.25 * s
    if idx == 0:  # Green Baby: a round baby dragon with little wings
        for side in (-1, 1):
            wing = [(side * 5, -2), (side * 15, -9), (side * 16, 1), (side * 12, 4), (side * 6, 4)]
            cv.shape(cv.poly(place(wing, cx, cy, s, s)), PAL["lime"], ow=ow)
        cv.shape(cv.ellipse(cx, cy + 5 * s, 6 * s, 8 * s), PAL["green"], ow=ow)
        cv.shape(cv.ellipse(cx, cy - 4 * s, 9 * s, 8 * s), PAL["green"], ow=ow, gloss=0.3)
        cv.shape(cv.ellipse(cx, cy - 1 * s, 5 * s, 3 * s), lighter(PAL["lime"], 0.4), ow=0, bevel=0)
        for side in (-1, 1):
            cv.shape(cv.poly(place([(side * 4, -10), (side * 7, -15), (side * 8, -9)], cx, cy, s, s)), PAL["yellow"],
                     ow=ow * 0.8)
        _eyes(cv, cx, cy - 6 * s, s)
    elif idx == 1:  # Mantis warrior: long teal body, triangular head, raised scythes
        for side in (-1, 1):
            arm = [(side * 4, -4), (side * 13, -10), (side * 12, -16), (side * 15, -12), (side * 15, -6),
                   (side * 6, 1)]
            cv.shape(cv.poly(place(arm, cx, cy, s, s)), PAL["aqua"], ow=ow)
            wing = [(side * 3, 0), (side * 11, 4), (side * 9, 14), (side * 3, 10)]
            cv.paint(cv.poly(place(wing, cx, cy, s, s)), (200, 255, 240), 0.55)
        cv.shape(cv.ellipse(cx, cy + 6 * s, 4 * s, 10 * s), PAL["teal"], ow=ow)
        cv.shape(cv.poly(place(mirror([(0, -15), (8, -12), (3, -4), (0, -3)]), cx, cy, s, s)), PAL["teal"], ow=ow)
        _eyes(cv, cx, cy - 11 * s, s, spread=4.6, r=1.6, col=(220, 255, 120))
    elif idx == 2:  # LuLu Heart: a pink heart with feathered wings
        for side in (-1, 1):
            for k in range(3):
                f = [(side * 6, -4 + k * 3), (side * (16 - k * 2), -8 + k * 4), (side * (14 - k * 2), -3 + k * 4)]
                cv.shape(cv.poly(place(f, cx, cy, s, s)), PAL["white"], ow=ow * 0.8, bevel=0.4)
        cv.shape(cv.poly(_heart(cx, cy, 0.62 * s)), PAL["pink"], ow=ow, gloss=0.4)
        _eyes(cv, cx, cy - 2 * s, s, spread=3.0, r=1.7)
        cv.paint(cv.ellipse(cx, cy + 3 * s, 1.6 * s, 1.0 * s), (170, 30, 80))
    elif idx == 3:  # Gold Ladybug: a gold dome split down the middle with dark spots
        cv.shape(cv.ellipse(cx, cy - 11 * s, 6 * s, 4 * s), PAL["dark"], ow=ow)
        for side in (-1, 1):
            cv.paint(cv.line(place([(side * 2, -13), (side * 5, -18)], cx, cy, s, s), 0.8 * s), INK)
        for side in (-1, 1):
            shell = [(0, -8), (side * 8, -8), (side * 13, 0), (side * 11, 10), (side * 5, 14), (0, 13)]
            cv.shape(cv.poly(place(shell, cx, cy, s, s)), PAL["gold"], ow=ow, gloss=0.3)
            for sx, sy, r in ((6, -2, 2.0), (8, 7, 1.7), (3, 9, 1.4)):
                cv.shape(cv.ellipse(cx + side * sx * s, cy + sy * s, r * s), PAL["dark"], ow=0, bevel=0.3)
        _eyes(cv, cx, cy - 11 * s, s, spread=2.6, r=1.2)
    elif idx == 4:  # Steel Worm: silver segments with a drill-nosed head
        for k in range(4, -1, -1):
            r = (6.5 - k * 0.7) * s
            cv.shape(cv.ellipse(cx + math.sin(k * 0.9) * 2.5 * s, cy + (k * 5 - 6) * s, r, r * 0.85),
                     PAL["silver"] if k % 2 == 0 else PAL["steel"], ow=ow, gloss=0.25)
        cv.shape(cv.poly(place(mirror([(0, -18), (4, -11), (0, -10)]), cx, cy, s, s)), PAL["sky"], ow=ow * 0.8)
        _eyes(cv, cx, cy - 7 * s, s, spread=2.8, r=1.4, col=(140, 240, 255))
    else:  # Invincible warrior: a blue armoured knight with a crest and a round shield
        cv.shape(cv.ellipse(cx, cy + 5 * s, 8 * s, 9 * s), PAL["navy"], ow=ow)
        for side in (-1, 1):
            cv.shape(cv.ellipse(cx + side * 9 * s, cy - 1 * s, 4 * s, 3.5 * s), PAL["silver"], ow=ow)
        cv.shape(cv.ellipse(cx, cy - 6 * s, 7 * s, 7.5 * s), PAL["blue"], ow=ow, gloss=0.35)
        cv.shape(cv.poly(place(mirror([(0, -18), (2, -13), (1.5, -10), (0, -10)]), cx, cy, s, s)), PAL["red"],
                 ow=ow * 0.8)
        cv.shape(cv.rrect(cx - 5 * s, cy - 7.5 * s, cx + 5 * s, cy - 4.5 * s, 1.2 * s), PAL["dark"], ow=0)
        cv.add_glow(blur(cv.rrect(cx - 4 * s, cy - 7 * s, cx + 4 * s, cy - 5 * s, s), cv.ss * 0.6 * s),
                    PAL["cyan"], 0.9)
        cv.shape(cv.ellipse(cx + 9 * s, cy + 7 * s, 5 * s), PAL["silver"], ow=ow, gloss=0.4)
        cv.paint(cv.ellipse(cx + 9 * s, cy + 7 * s, 2 * s), PAL["blue"])


def small(idx):
    size = 36
    cv = Canvas(size, size)
    c = size / 2
    # the cool halo marks every companion as part of the player's squadron
    ring = np.clip(cv.ellipse(c, c, 17) - cv.ellipse(c, c, 15), 0, 1)
    cv.add_glow(blur(ring, cv.ss * 1.2), PAL["cyan"], 0.5)
    creature(cv, idx, c, c + 1, 0.92)
    return cv.image()


def big(idx):
    w, h = 168, 120
    cv = Canvas(w, h)
    cx, cy = w / 2, h / 2
    cv.add_glow(blur(cv.ellipse(cx, cy + 4, 58, 48), cv.ss * 10), (70, 150, 255), 0.5)
    cv.paint(blur(cv.ellipse(cx, h - 10, 44, 6), cv.ss * 3), (0, 0, 0), 0.45)
    creature(cv, idx, cx, cy + 1, 2.8)
    return cv.image()


# Companion shots follow the weapon names: piercing shell, napalm, laser lightning, love cannon,
# fire flames, floating gun.
def bullet(idx):
    w, h = [(8, 18), (12, 14), (8, 22), (14, 13), (12, 18), (12, 12)][idx]
    cv = Canvas(w, h)
    cx, cy = w / 2, h / 2
    if idx == 0:
        m = cv.poly([(cx, 0.5), (w - 1.5, h * 0.4), (w - 2, h - 1), (2, h - 1), (1.5, h * 0.4)])
        cv.add_glow(blur(m, cv.ss * 1.5), PAL["lime"], 0.8)
        cv.shape(m, PAL["lime"], ow=0.8, bevel=0.5)
    elif idx == 1:
        m = cv.ellipse(cx, cy, 5, 6)
        cv.add_glow(blur(m, cv.ss * 2), (140, 255, 200), 0.9)
        cv.paint(cv.ellipse(cx, cy - 1, 3, 4), (240, 255, 240))
    elif idx == 2:
        m = cv.line([(cx, 1), (cx + 2, 6), (cx - 2, 11), (cx + 2, 16), (cx, h - 1)], 1.4)
        cv.add_glow(blur(m, cv.ss * 1.6), (120, 200, 255), 1.0)
        cv.add_glow(m, (240, 250, 255), 1.0)
    elif idx == 3:
        m = cv.poly(_heart(cx, cy, 0.36))
        cv.add_glow(blur(m, cv.ss * 1.5), PAL["pink"], 0.8)
        cv.shape(m, PAL["pink"], ow=0.8, bevel=0.5, gloss=0.5)
    elif idx == 4:
        m = cv.poly([(cx, 0.5), (w - 2, h * 0.55), (cx + 2, h - 1), (cx - 2, h - 1), (2, h * 0.55)])
        cv.add_glow(blur(m, cv.ss * 2), (60, 140, 255), 1.0)
        cv.add_glow(blur(cv.ellipse(cx, h * 0.62, 2.4, 4), cv.ss), (220, 240, 255), 1.0)
    else:
        m = cv.ellipse(cx, cy, 5)
        cv.add_glow(blur(m, cv.ss * 1.5), PAL["sky"], 0.8)
        cv.shape(m, PAL["silver"], ow=0.8, gloss=0.6)
        cv.paint(cv.ellipse(cx, cy, 2), PAL["blue"])
    return cv.image()


def generate():
    out = {}
    for i in range(6):
        out[f"anim_s{i}.png"] = small(i)
        out[f"anim_blt{i}.png"] = bullet(i)
        out[f"anim_b{i}.png"] = big(i)
    return out
