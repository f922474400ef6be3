# Effects and pick-ups: explosions, diamonds, falling items, thunder trail, shield, light rays, star.
# Frame sequences are computed from one continuous time parameter so they animate smoothly.
import math

import numpy as np
from PIL import Image

from .common import Canvas, PAL, INK, blur, lighter, darker, mirror, place


def _noise_blobs(rng, n, spread):
    return [(rng.uniform(-1, 1) * spread, rng.uniform(-1, 1) * spread, rng.uniform(0.45, 1.0),
             rng.uniform(0, math.tau)) for _ in range(n)]


def _value_noise(rng, n, octaves, base=4):
    """Smooth noise in 0..1 on an n x n grid: a few octaves of bicubic-upscaled random cells."""
    acc = np.zeros((n, n), np.float32)
    total = 0.0
    for k in range(octaves):
        cells = base * 2 ** k
        grid = rng.random((cells, cells)).astype(np.float32)
        up = np.asarray(Image.fromarray(grid, "F").resize((n, n), Image.BICUBIC), np.float32)
        w = 0.5 ** k
        acc += up * w
        total += w
    return np.clip(acc / total, 0, 1)


def _ramp(temp, stops):
    """Colour by temperature: stops are (temperature, rgb) in rising order."""
    ts = np.array([t for t, _ in stops], np.float32)
    out = np.empty(temp.shape + (3,), np.float32)
    for c in range(3):
        out[..., c] = np.interp(temp, ts, np.array([col[c] for _, col in stops], np.float32) / 255.0)
    return out


def _over(px, rgb, alpha):
    """Paint straight colour with coverage alpha over a premultiplied canvas."""
    a = np.clip(alpha, 0, 1)[..., None]
    px[..., :3] = rgb * a + px[..., :3] * (1 - a)
    px[..., 3:] = a + px[..., 3:] * (1 - a)


def _glow(px, rgb, amount):
    """Add light: brightens what is there and lends its own coverage, like an additive flare."""
    a = np.clip(amount, 0, 1)[..., None]
    px[..., :3] = np.clip(px[..., :3] + np.array(rgb, np.float32) / 255.0 * a, 0, 1)
    px[..., 3:] = np.clip(px[..., 3:] + a * 0.85, 0, 1)
    px[..., :3] = np.minimum(px[..., :3], px[..., 3:])


EXPLOSION_KINDS = {
    # the player's blast (its death, the strike's bombs): white-hot, gold, a blue-white shock ring
    "player": {"stops": [(0.0, (46, 36, 44)), (0.22, (120, 34, 24)), (0.42, (236, 96, 24)),
                         (0.64, (255, 190, 60)), (0.84, (255, 244, 190)), (1.0, (255, 255, 250))],
               "ring": (150, 210, 255), "flash": (255, 250, 230), "rays": 10},
    # enemies and bosses: redder fire, an orange ring
    "enemy": {"stops": [(0.0, (52, 38, 40)), (0.22, (130, 28, 20)), (0.42, (230, 76, 24)),
                        (0.64, (255, 160, 48)), (0.84, (255, 230, 160)), (1.0, (255, 252, 235))],
              "ring": (255, 176, 90), "flash": (255, 240, 200), "rays": 8},
}


def explosion(size, frame, seed, kind):
    """One frame of seven, 0.05 s each. Frame 0 is the flash, and also what a sprite shows again
    once the animation has run (the strike fades it out over 0.1 s): a star of light with a soft
    edge, so it reads as the blast's last flare rather than a disc. Then a turbulent fireball
    swells and cools to smoke with embers, under a shock ring and flying sparks."""
    k = EXPLOSION_KINDS[kind]
    ss = 2
    n = size * ss
    rng = np.random.default_rng(seed)
    turb = _value_noise(rng, n, 4, 7)            # shapes the fireball's edge and its hot spots
    smoke_n = _value_noise(rng, n, 3)         # independent noise for the smoke's holes
    sparks = [(rng.uniform(0, math.tau), rng.uniform(0.7, 1.0), rng.uniform(0.6, 1.0)) for _ in range(11)]
    ray_phase = rng.uniform(0, math.tau)
    yy, xx = np.mgrid[0:n, 0:n].astype(np.float32)
    c = n / 2
    dx, dy = xx - c + 0.5, yy - c + 0.5
    R = n * 0.5
    r = np.sqrt(dx * dx + dy * dy) / R          # 1 at the canvas edge
    ang = np.arctan2(dy, dx)
    px = np.zeros((n, n, 4), np.float32)
    t = frame / 6.0

    if frame == 0:
        # the flash: a hot core and a star of rays that fade to nothing well inside the canvas
        rays = np.abs(np.cos((ang + ray_phase) * k["rays"] / 2)) ** 18
        star = np.clip(1 - r / (0.30 + 0.34 * rays), 0, 1) ** 2.2
        _glow(px, k["ring"], np.clip(1 - r / 0.62, 0, 1) ** 2.5 * 0.55)
        _glow(px, (255, 170, 70), star * 0.9)
        _glow(px, k["flash"], np.clip(1 - r / 0.20, 0, 1) ** 1.2 + star * 0.6)
        return _finish(px, size)

    grow = 1 - (1 - t) ** 2.2                   # fast at first, easing out
    rf = 0.28 + 0.52 * grow                     # fireball radius, in canvas halves
    heat = max(0.0, 1.08 - t * 1.15)            # 1 just after the flash, 0 at the end
    edge = rf * (0.78 + 0.42 * turb)            # ragged outline
    dens = np.clip((edge - r) / (0.10 + 0.1 * t), 0, 1)

    # smoke: a dark, holed shell that grows past the fire and thins out over the last frames
    if t > 0.3:
        so = min(1.0, (t - 0.3) / 0.3) * (1 - max(0.0, (t - 0.66) / 0.42))
        shell = np.clip((rf * 1.12 * (0.8 + 0.4 * smoke_n) - r) / 0.16, 0, 1)
        holes = np.clip((smoke_n - 0.25 - 0.5 * max(0.0, t - 0.6)) / 0.25, 0, 1)
        grey = np.array((64, 58, 64), np.float32) / 255.0
        sm_rgb = grey * (0.6 + 0.7 * smoke_n[..., None]) + np.array((0.10, 0.03, 0.0), np.float32) * heat
        _over(px, np.clip(sm_rgb, 0, 1), shell * holes * so * 0.9)

    # the fireball: temperature falls from the centre, hot spots follow the noise
    lit = np.clip(-(dx + dy) / (R * 4), -0.1, 0.1)  # light from the top left, as on every sprite
    temp = heat * (1.05 - 0.75 * (r / np.maximum(edge, 1e-3)) ** 1.5) + (turb - 0.5) * 0.6 * (0.3 + 0.7 * heat) + lit
    temp = np.clip(temp, 0, 1)
    fire_a = dens * np.clip(0.35 + heat * 1.2, 0, 1) * np.clip(temp * 3.0, 0, 1)
    _over(px, _ramp(temp, k["stops"]), fire_a)
    # heat haze round the fire
    _glow(px, (255, 150, 50), np.clip(1 - r / (rf * 1.35), 0, 1) ** 2 * heat * 0.35)

    # shock ring: thin and bright, racing out and gone by the middle frames
    if t < 0.7:
        rr = 0.42 + 0.55 * (t / 0.7) ** 0.8
        ring = np.exp(-((r - rr) / (0.035 + 0.03 * t)) ** 2) * (1 - t / 0.7) ** 1.2
        _glow(px, k["ring"], ring * 0.9)

    # sparks: short streaks flying out, cooling from white to orange
    if t < 0.9:
        for a, sp, ln in sparks:
            d0 = R * (0.3 + 0.68 * sp * (1 - (1 - t) ** 3))
            d1 = d0 - R * 0.2 * ln * (1 - t * 0.7)
            x0, y0 = c + math.cos(a) * d0, c + math.sin(a) * d0
            x1, y1 = c + math.cos(a) * d1, c + math.sin(a) * d1
            sx, sy = x0 - x1, y0 - y1
            L2 = sx * sx + sy * sy + 1e-6
            u = np.clip(((xx - x1) * sx + (yy - y1) * sy) / L2, 0, 1)
            dd = np.hypot(xx - (x1 + u * sx), yy - (y1 + u * sy))
            w = ss * (1.1 + 0.5 * (1 - t))
            m = np.exp(-(dd / w) ** 2) * u ** 1.5 * (1 - t / 0.9) * 1.3
            _glow(px, (255, 236, 170) if t < 0.4 else (255, 160, 70), m)
    return _finish(px, size)


def _finish(px, size):
    """Filter the 2x canvas down and un-premultiply."""
    px = np.clip(px, 0, 1)
    chans = [np.asarray(Image.fromarray(np.ascontiguousarray(px[..., i]), "F").resize((size, size), Image.LANCZOS),
                        np.float32) for i in range(4)]
    arr = np.clip(np.stack(chans, axis=2), 0, 1)
    a = arr[..., 3:]
    rgb = np.where(a > 1e-4, arr[..., :3] / np.maximum(a, 1e-4), 0)
    out = np.round(np.concatenate([np.clip(rgb, 0, 1), a], axis=2) * 255).astype(np.uint8)
    out[out[..., 3] == 0] = 0
    return Image.fromarray(out, "RGBA")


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
        # the player's blast (its death, the strike's bombs) is the bigger one
        out[f"explosion0_{f}.png"] = explosion(176, f, 7, "player")
        out[f"explosion1_{f}.png"] = explosion(112, f, 11, "enemy")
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
