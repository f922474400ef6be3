# Effects and pick-ups: explosions, diamonds, falling items, thunder trail, shield, light rays, star.
# Frame sequences are computed from one continuous time parameter so they animate smoothly.
import math

import numpy as np

from .common import Canvas, PAL, INK, blur, lighter, darker, mirror, place


def _noise_blobs(rng, n, spread):
    return [(rng.uniform(-1, 1) * spread, rng.uniform(-1, 1) * spread, rng.uniform(0.45, 1.0),
             rng.uniform(0, math.tau)) for _ in range(n)]


def explosion(size, frame, seed, hot, mid, ring):
    """One frame of seven: flash, swelling fireball, then smoke that thins out."""
    t = frame / 6.0
    cv = Canvas(size, size)
    c = size / 2
    rng = np.random.default_rng(seed)
    blobs = _noise_blobs(rng, 12, 0.3)
    mx = sum(b[0] for b in blobs) / len(blobs)
    my = sum(b[1] for b in blobs) / len(blobs)
    blobs = [(0.0, 0.0, 1.0, 0.0)] + [(bx - mx, by - my, br, ph) for bx, by, br, ph in blobs]  # centred
    sparks = [(rng.uniform(0, math.tau), rng.uniform(0.6, 1.0)) for _ in range(12)]
    R = size * 0.5
    grow = 0.25 + 0.75 * (1 - (1 - t) ** 2)
    # shock ring, fast and gone by the middle of the sequence
    if t < 0.7:
        rr = R * (0.3 + 0.6 * t / 0.7)
        ringm = np.clip(cv.ellipse(c, c, rr) - cv.ellipse(c, c, rr * 0.86), 0, 1)
        cv.add_glow(blur(ringm, cv.ss * 1.2), ring, 0.8 * (1 - t / 0.7))
    # smoke: dark puffs that grow and fade in the second half
    if t > 0.2:
        sa = min(1.0, (t - 0.2) / 0.3) * (1 - max(0.0, (t - 0.55) / 0.5)) * 0.8
        for bx, by, br, _ in blobs:
            m = cv.ellipse(c + bx * R * (0.8 + t * 0.6), c + by * R * (0.8 + t * 0.6) - t * R * 0.1, br * R * 0.44 * grow)
            cv.paint(blur(m, cv.ss * 2), (70, 60, 66), sa)
    # fireball
    heat = max(0.0, 1 - t * 1.1)
    if heat > 0:
        for bx, by, br, _ in blobs:
            m = cv.ellipse(c + bx * R * grow, c + by * R * grow, br * R * 0.5 * grow)
            cv.paint(blur(m, cv.ss * 1.5), darker(mid, 0.35), min(1.0, heat * 1.5))
            cv.paint(blur(m, cv.ss * 2.5), mid, min(1.0, heat * 1.2) * 0.9)
        core = cv.ellipse(c, c, R * 0.42 * grow * (0.4 + 0.6 * heat))
        cv.add_glow(blur(core, cv.ss * 3), hot, heat)
    # sparks flying out
    if t < 0.85:
        for a, sp in sparks:
            d = R * (0.2 + 0.7 * t * sp)
            x, y = c + math.cos(a) * d, c + math.sin(a) * d
            m = cv.ellipse(x, y, max(0.6, size * 0.018 * (1 - t)))
            cv.add_glow(blur(m, cv.ss * 0.8), hot, 1 - t)
    # the first frame is the bright flash
    if frame == 0:
        cv.add_glow(blur(cv.ellipse(c, c, R * 0.35), cv.ss * 3), (255, 255, 255), 1.0)
    return cv.image()


def diamond(color_kind, frame):
    """A gem turning on its vertical axis over four frames."""
    size = 26
    cv = Canvas(size, size)
    base = PAL["cyan"] if color_kind == 0 else PAL["lime"]
    c = size / 2
    phase = frame / 4.0 * math.pi
    wx = 10 * (0.35 + 0.65 * abs(math.cos(phase)))
    cv.add_glow(blur(cv.ellipse(c, c, 10), cv.ss * 2.5), lighter(base, 0.2), 0.45)
    outline = [(c, 2), (c + wx, c - 3), (c, size - 2), (c - wx, c - 3)]
    cv.shape(cv.poly(outline), base, ow=1.0, bevel=0.6)
    # facets: the lit one moves across as the gem turns
    fx = c + wx * math.sin(phase * 2) * 0.5
    cv.paint(cv.poly([(c, 2), (fx, c - 3), (c, size - 2)]), (255, 255, 255), 0.35)
    cv.paint(cv.poly([(c - wx, c - 3), (c + wx, c - 3), (c, c + 1)]), lighter(base, 0.5), 0.35)
    cv.add_glow(blur(cv.ellipse(c - 3 + frame, 8, 1.5), cv.ss), (255, 255, 255), 0.9)
    return cv.image()


def item(kind, frame):
    """Falling items: power-up, shield, heart; the second frame glows brighter."""
    size = 40
    cv = Canvas(size, size)
    c = size / 2
    col = [PAL["orange"], PAL["cyan"], PAL["red"]][kind]
    pulse = 1.0 if frame else 0.55
    cv.add_glow(blur(cv.ellipse(c, c, 17), cv.ss * 3), lighter(col, 0.3), 0.35 + 0.35 * pulse)
    cv.shape(cv.ellipse(c, c, 15), PAL["navy"], ow=1.3)
    cv.shape(cv.ellipse(c, c, 13), darker(col, 0.1) if frame == 0 else col, ow=0, gloss=0.0)
    if kind == 0:
        cv.text("P", 20, c, c + 1, PAL["white"], ow=1.4, kind="heavy", shadow=False)
    elif kind == 1:
        sh = mirror([(0, -9), (8, -6), (7, 3), (0, 10)])
        cv.shape(cv.poly(place(sh, c, c)), PAL["white"], ow=1.2, bevel=0.6)
        cv.paint(cv.poly(place(mirror([(0, -6), (4, -4), (4, 2), (0, 6)]), c, c)), PAL["blue"], 0.9)
    else:
        heart = []
        for i in range(40):
            a = i / 40 * math.tau
            x = 16 * math.sin(a) ** 3
            y = -(13 * math.cos(a) - 5 * math.cos(2 * a) - 2 * math.cos(3 * a) - math.cos(4 * a))
            heart.append((c + x * 0.55, c + y * 0.55 + 1))
        cv.shape(cv.poly(heart), PAL["pink"], ow=1.2, gloss=0.5)
    # glossy cap so it reads as a capsule
    cap = cv.ellipse(c - 4, c - 7, 7, 4)
    cv.paint(blur(cap, cv.ss) * cv.ellipse(c, c, 13), (255, 255, 255), 0.35 + 0.2 * frame)
    return cv.image()


def thunder(frame):
    """Thunder rush: an electric sheath round the plane (the top 90 units, where the plane sits)
    and a comet tail of lightning streaming out behind it, downwards."""
    w, h = 100, 230
    cv = Canvas(w, h)
    rng = np.random.default_rng(40 + frame)
    c = w / 2
    tail = cv.poly([(c - 26, 60), (c + 26, 60), (c + 8, h - 2), (c - 8, h - 2)])
    fade = np.clip(1.15 - np.linspace(0, 1, cv.H, dtype=np.float32), 0, 1)[:, None]
    cv.add_glow(blur(tail, cv.ss * 7) * fade, (50, 120, 255), 0.7)
    cv.add_glow(blur(cv.poly([(c - 6, 70), (c + 6, 70), (c + 1.5, h - 10), (c - 1.5, h - 10)]), cv.ss * 2) * fade,
                (200, 235, 255), 0.8)
    sheath = cv.ellipse(c, 46, 42, 46)
    ring = np.clip(sheath - cv.ellipse(c, 46, 36, 40), 0, 1)
    cv.add_glow(blur(ring, cv.ss * 3), (90, 170, 255), 0.7 + 0.2 * frame)
    cv.add_glow(blur(sheath, cv.ss * 8), (60, 130, 255), 0.25)
    # arcs crawling over the sheath
    for k in range(4):
        a0 = rng.uniform(0, 2 * math.pi)
        pts = []
        for i in range(7):
            a = a0 + i * 0.28
            r = 1 + rng.uniform(-0.08, 0.08)
            pts.append((c + math.cos(a) * 39 * r, 46 + math.sin(a) * 43 * r))
        m = cv.line(pts, 1.1)
        cv.add_glow(blur(m, cv.ss * 1.5), (120, 190, 255), 0.9)
        cv.add_glow(m, (240, 248, 255), 1.0)
    # forked bolts trailing behind
    for k in range(4):
        x = c + rng.uniform(-20, 20)
        y = rng.uniform(60, 80)
        pts = [(x, y)]
        while y < h - 12:
            y += rng.uniform(12, 22)
            x = float(np.clip(x + rng.uniform(-10, 10), 10, w - 10))
            pts.append((x, min(y, h - 8)))
        m = cv.line(pts, 1.6 if k < 2 else 1.0)
        m = m * fade
        cv.add_glow(blur(m, cv.ss * 2.0), (90, 170, 255), 0.9)
        cv.add_glow(m, (235, 245, 255), 1.0)
    return cv.image()


def shield():
    size = 112
    cv = Canvas(size, size)
    c = size / 2
    outer = cv.ellipse(c, c, 52)
    inner = cv.ellipse(c, c, 46)
    cv.paint(outer, (80, 200, 255), 0.18)
    cv.add_glow(blur(np.clip(outer - inner, 0, 1), cv.ss * 2), (90, 210, 255), 0.9)
    cv.paint(np.clip(outer - cv.ellipse(c, c, 50), 0, 1), (210, 245, 255), 0.9)
    # hex pattern hint and a highlight arc at the top left
    for i in range(6):
        a = i * math.pi / 3
        m = cv.line([(c, c), (c + math.cos(a) * 48, c + math.sin(a) * 48)], 0.6)
        cv.paint(m * outer, (180, 235, 255), 0.18)
    hl = np.clip(cv.ellipse(c - 14, c - 16, 30, 24) - cv.ellipse(c - 8, c - 9, 30, 25), 0, 1) * inner
    cv.paint(blur(hl, cv.ss * 1.5), (255, 255, 255), 0.7)
    return cv.image()


def effect_light():
    size = 260
    cv = Canvas(size, size, ss=2)
    c = size / 2
    for i in range(12):
        a0 = i * math.tau / 12
        pts = [(c, c), (c + math.cos(a0 - 0.11) * 128, c + math.sin(a0 - 0.11) * 128),
               (c + math.cos(a0 + 0.11) * 128, c + math.sin(a0 + 0.11) * 128)]
        cv.add_glow(blur(cv.poly(pts), cv.ss * 3), (255, 230, 140), 0.55)
    # rays fade with distance: multiply alpha by a radial falloff
    gy, gx = np.mgrid[0:cv.H, 0:cv.W].astype(np.float32)
    r = np.sqrt((gx - cv.W / 2) ** 2 + (gy - cv.H / 2) ** 2) / (cv.W / 2)
    fall = np.clip(1.15 - r, 0, 1)[..., None] ** 1.5
    cv.px *= fall
    cv.add_glow(blur(cv.ellipse(c, c, 40), cv.ss * 12), (255, 250, 220), 0.8)
    return cv.image()


def star():
    size = 30
    cv = Canvas(size, size)
    c = size / 2
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = 13 if i % 2 == 0 else 5.6
        pts.append((c + math.cos(a) * r, c + 1 + math.sin(a) * r))
    cv.shape(cv.poly(pts), PAL["gold"], ow=1.2, bevel=0.7, gloss=0.4)
    return cv.image()


def generate():
    out = {}
    for f in range(7):
        # the player's explosion (also the strike's bombs) is bigger, with a white-blue shock ring
        out[f"explosion0_{f}.png"] = explosion(128, f, 7, (255, 250, 220), (255, 150, 40), (150, 210, 255))
        out[f"explosion1_{f}.png"] = explosion(96, f, 11, (255, 240, 180), (240, 90, 30), (255, 180, 90))
    for k in range(2):
        for f in range(4):
            out[f"diamend{k}_{f}.png"] = diamond(k, f)
    for k in range(3):
        for f in range(2):
            out[f"powerup{k}_{f}.png"] = item(k, f)
    for f in range(2):
        out[f"thunder_{f}.png"] = thunder(f)
    out["shield.png"] = shield()
    out["effect_light.png"] = effect_light()
    out["planestar.png"] = star()
    return out
