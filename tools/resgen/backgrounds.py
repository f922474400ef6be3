# Full-screen art, 512 x 768: the four stage grounds, the star field, clouds, title and splash
# pictures, the Underworld vortex and the two overlays. Scrolling ones are periodic top to bottom.
import math

import numpy as np
from PIL import Image

from .common import Canvas, PAL, INK, blur, lighter, darker, font

W, H = 512, 768


def periodic_noise(rng, h, w, scale, octaves=4, persistence=0.55):
    """Fractal noise built in the frequency domain, so it wraps exactly on both axes."""
    out = np.zeros((h, w), np.float32)
    amp, tot = 1.0, 0.0
    fy = np.fft.fftfreq(h)[:, None] * h
    fx = np.fft.fftfreq(w)[None, :] * w
    for o in range(octaves):
        f0 = scale * (2 ** o)
        spectrum = (rng.standard_normal((h, w)) + 1j * rng.standard_normal((h, w)))
        r = np.sqrt(fx ** 2 + fy ** 2)
        band = np.exp(-((r - f0) ** 2) / (2 * (f0 * 0.6) ** 2))
        layer = np.real(np.fft.ifft2(spectrum * band))
        layer = (layer - layer.mean()) / (layer.std() + 1e-9)
        out += amp * layer
        tot += amp
        amp *= persistence
    out /= tot
    return (out - out.min()) / (out.max() - out.min() + 1e-9)


def colour_ramp(v, stops):
    """Map 0..1 values through colour stops [(pos, (r,g,b)), ...]."""
    v = np.clip(v, 0, 1)
    out = np.zeros(v.shape + (3,), np.float32)
    for (p0, c0), (p1, c1) in zip(stops[:-1], stops[1:]):
        m = (v >= p0) & (v <= p1)
        t = ((v - p0) / max(1e-6, p1 - p0))[..., None]
        c0, c1 = np.array(c0, np.float32), np.array(c1, np.float32)
        out = np.where(m[..., None], c0 + (c1 - c0) * t, out)
    return out


def to_img(rgb):
    return Image.fromarray(np.round(np.clip(rgb, 0, 255)).astype(np.uint8), "RGB")


def wrap_stamp(base, stamp, x, y, alpha=1.0):
    """Alpha-paste an RGBA stamp onto an RGB float array, wrapping vertically (for tiling art)."""
    arr = np.asarray(stamp, np.float32)
    sh, sw = arr.shape[:2]
    for yy in (y, y - H, y + H):
        y0, y1 = max(0, yy), min(H, yy + sh)
        x0, x1 = max(0, x), min(W, x + sw)
        if y1 <= y0 or x1 <= x0:
            continue
        s = arr[y0 - yy:y1 - yy, x0 - x:x1 - x]
        a = s[..., 3:] / 255.0 * alpha
        base[y0:y1, x0:x1] = s[..., :3] * a + base[y0:y1, x0:x1] * (1 - a)


def shade_relief(height, strength=1.0):
    """Light from the top left on a height field (wrapping), as a multiplier."""
    dx = np.roll(height, -1, axis=1) - np.roll(height, 1, axis=1)
    dy = np.roll(height, -1, axis=0) - np.roll(height, 1, axis=0)
    return np.clip(1.0 - (dx + dy) * 6.0 * strength, 0.55, 1.45)


def tech_base(rng):
    """Stage 4 ground: an enemy base of metal plates on a 64-unit grid that divides the height."""
    cell = 64
    rows, cols = H // cell, W // cell
    shade = rng.uniform(0.75, 1.15, (rows, cols))
    yy, xx = np.mgrid[0:H, 0:W]
    cy, cx = yy // cell, xx // cell
    fy, fx = (yy % cell) / cell, (xx % cell) / cell
    base = periodic_noise(rng, H, W, 3, 3)
    v = shade[cy, cx] * (0.75 + 0.5 * base)
    rgb = np.array([46, 52, 66], np.float32) * v[..., None]
    # plate bevels: light on the top and left edges, dark on the bottom and right
    edge = 2.5 / cell
    rgb += ((fy < edge) | (fx < edge))[..., None] * 28.0
    rgb -= ((fy > 1 - edge) | (fx > 1 - edge))[..., None] * 26.0
    # glowing conduits along some grid lines
    lit_rows = rng.random(rows) < 0.35
    lit_cols = rng.random(cols) < 0.3
    glow = np.zeros((H, W), np.float32)
    for r in np.nonzero(lit_rows)[0]:
        glow[r * cell, :] = 1
    for c in np.nonzero(lit_cols)[0]:
        glow[:, c * cell] = 1
    glow = blur(glow, 2.0, wrap_y=True) * 1.6 + glow * 0.6
    rgb += np.clip(glow, 0, 1.0)[..., None] * np.array([16, 64, 72], np.float32)
    # rivets at plate corners
    riv = ((np.abs(fy - 0.12) < 0.03) | (np.abs(fy - 0.88) < 0.03)) & \
          ((np.abs(fx - 0.12) < 0.03) | (np.abs(fx - 0.88) < 0.03))
    rgb += riv[..., None] * 40.0
    # a few domes and landing pads break up the grid; stamps wrap so the tile stays seamless
    for k in range(6):
        r = int(rng.choice([28, 36, 44]))
        st = Canvas(2 * r + 16, 2 * r + 16, ss=2)
        c = r + 8
        st.paint(blur(st.ellipse(c + 3, c + 4, r), st.ss * 3), (0, 0, 0), 0.6)
        if k % 2 == 0:  # low dome
            st.shape(st.ellipse(c, c, r), (58, 64, 80), ow=1.2, bevel=1.0, gloss=0.15)
            st.shape(st.ellipse(c, c, r * 0.55), (36, 70, 84), ow=0.8, gloss=0.25)
        else:  # landing pad, flush with the deck
            st.shape(st.ellipse(c, c, r), (48, 54, 66), ow=1.0, bevel=0.6)
            ring = np.clip(st.ellipse(c, c, r * 0.75) - st.ellipse(c, c, r * 0.68), 0, 1)
            st.add_glow(blur(ring, st.ss), (50, 150, 160), 0.45)
        x = int(rng.integers(20, W - 2 * r - 30))
        y = int(rng.integers(0, H))
        wrap_stamp(rgb, st.image(), x, y)
    # put the image edges mid-plate, so the seam between two stacked copies runs through a plate
    return np.roll(rgb, cell // 2, axis=0)


def level_bg(n):
    rng = np.random.default_rng(100 + n)
    hgt = periodic_noise(rng, H, W, 2, 5)
    detail = periodic_noise(rng, H, W, 24, 3)
    if n == 0:  # coast: deep sea with a few sandy, wooded islands
        v = hgt * 0.9 + detail * 0.1
        rgb = colour_ramp(v, [(0, (8, 26, 56)), (0.5, (16, 56, 92)), (0.64, (34, 100, 124)),
                              (0.67, (176, 166, 120)), (0.71, (64, 108, 58)), (1.0, (36, 72, 40))])
        rgb *= np.where(v > 0.66, shade_relief(hgt, 1.2), 1.0)[..., None]
        foam = np.clip(1 - np.abs(v - 0.66) * 80, 0, 1)
        rgb += foam[..., None] * 50
    elif n == 1:  # desert canyon: dunes and dark rifts
        v = hgt * 0.75 + detail * 0.25
        rgb = colour_ramp(v, [(0, (60, 36, 30)), (0.3, (110, 66, 40)), (0.55, (156, 112, 68)),
                              (0.8, (186, 150, 96)), (1.0, (206, 176, 122))])
        rgb *= shade_relief(hgt * 0.8 + detail * 0.2, 1.4)[..., None]
    elif n == 2:  # forest with a winding river
        v = hgt * 0.7 + detail * 0.3
        rgb = colour_ramp(v, [(0, (20, 50, 30)), (0.5, (40, 90, 45)), (0.75, (70, 120, 55)), (1.0, (110, 140, 70))])
        rgb *= shade_relief(detail, 0.8)[..., None]
        ys = np.arange(H)
        cx = W * 0.5 + 110 * np.sin(ys / H * 2 * math.pi) + 40 * np.sin(ys / H * 6 * math.pi)
        dist = np.abs(np.arange(W)[None, :] - cx[:, None])
        river = np.clip(1 - (dist - 16) / 4, 0, 1)
        rgb = rgb * (1 - river[..., None]) + np.array([30, 80, 120], np.float32) * river[..., None]
        bank = np.clip(1 - np.abs(dist - 18) / 3, 0, 1)
        rgb = rgb * (1 - 0.5 * bank[..., None]) + np.array([120, 110, 80], np.float32) * 0.5 * bank[..., None]
    else:  # the enemy's base
        rgb = tech_base(rng)
    # darken and desaturate a little so the planes and bullets stay the brightest things on screen
    grey = rgb.mean(axis=2, keepdims=True)
    rgb = (rgb * 0.8 + grey * 0.2) * 0.8
    return to_img(rgb)


def starfield(seed, tint=(10, 12, 26), nebula=(60, 30, 90)):
    rng = np.random.default_rng(seed)
    neb = periodic_noise(rng, H, W, 2, 4)
    rgb = np.array(tint, np.float32) + (neb ** 2)[..., None] * np.array(nebula, np.float32)
    stars = np.zeros((H, W), np.float32)
    n = 520
    ys, xs = rng.integers(0, H, n), rng.integers(0, W, n)
    br = rng.uniform(0.25, 1.0, n) ** 2
    stars[ys, xs] = br
    glow = blur(stars, 1.2, wrap_y=True) * 4
    rgb += (stars * 230)[..., None] + (glow * 120)[..., None] * np.array([0.7, 0.8, 1.0], np.float32)
    return rgb


def black_bg():
    return to_img(starfield(5))


def clouds():
    """Soft white clouds on transparency; drawn at reduced opacity over the title picture."""
    rng = np.random.default_rng(9)
    v = periodic_noise(rng, H, W, 2, 5, 0.5)
    a = np.clip((v - 0.58) * 3.2, 0, 1)
    a = blur(a, 3, wrap_y=True) ** 1.2
    shade = shade_relief(v, 0.6)
    rgb = np.clip(np.array([232, 238, 248], np.float32)[None, None, :] * shade[..., None], 0, 255)
    out = np.concatenate([rgb, a[..., None] * 255], axis=2)
    return Image.fromarray(np.round(out).astype(np.uint8), "RGBA")


def menubg():
    gy = np.linspace(0, 1, H)[:, None, None]
    rgb = (np.array([12, 24, 60], np.float32) * (1 - gy) + np.array([40, 90, 150], np.float32) * gy) * \
        np.ones((1, W, 1), np.float32)
    rgb = rgb * 0.6 + starfield(21, (0, 0, 0), (30, 40, 90)) * 0.5 * (1 - gy)
    img = to_img(rgb).convert("RGBA")
    # a planet rising in the upper half, lit from the top left
    cv = Canvas(W, H, ss=1)
    planet = cv.ellipse(360, 250, 170)
    cv.paint(blur(cv.ellipse(360, 250, 182), 10), (120, 200, 255), 0.35)
    cv.paint(planet, cv.gradient(planet, (110, 170, 230), (10, 20, 50), 45))
    cv.paint(blur(cv.ellipse(300, 190, 110, 90), 20) * planet, (255, 255, 255), 0.25)
    img.alpha_composite(cv.image())
    # the squadron's lead fighter climbing past the planet, with two companions
    from . import ships, companions
    hero = ships.fighter(0, 0, 1, zoom=3)
    img.alpha_composite(hero, (150 - hero.width // 2, 300 - hero.height // 2))
    for k, (x, y) in enumerate(((62, 420), (250, 430))):
        c = Canvas(72, 72, ss=4)
        companions.creature(c, (0, 5)[k], 36, 36, 1.9)
        img.alpha_composite(c.image(), (x - 36, y - 36))
    return img


def splash():
    rgb = starfield(33, (6, 8, 20), (20, 40, 90))
    img = to_img(rgb).convert("RGBA")
    from . import ships
    hero = ships.fighter(1, 0, 1, zoom=2)
    img.alpha_composite(hero, (W // 2 - hero.width // 2, 230 - hero.height // 2))
    cv = Canvas(W, H, ss=2)
    m = cv.text_mask("VORNIX", 84, W / 2, 420, "heavy", 4)
    cv.add_glow(blur(m, cv.ss * 10), (60, 160, 255), 0.6)
    cv.text("VORNIX", 84, W / 2, 420, PAL["sky"], ow=4, kind="heavy", spacing=4, bottom=PAL["blue"])
    cv.shape(cv.rrect(156, 560, 356, 574, 7), (14, 22, 48), ow=1.4, bevel=0.5)
    cv.paint(cv.rrect(159, 563, 300, 571, 4), cv.gradient(cv.rrect(159, 563, 300, 571, 4), PAL["aqua"], PAL["blue"], 0))
    cv.text("LOADING...", 20, W / 2, 598, PAL["silver"], ow=1.5)
    img.alpha_composite(cv.image())
    return img


def blackhole():
    """The Underworld vortex: a swirling red-violet disc fading into the dark."""
    w, h = 512, 560
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    cx, cy = w / 2, 220
    dx, dy = xx - cx, (yy - cy) * 1.25
    r = np.sqrt(dx ** 2 + dy ** 2)
    ang = np.arctan2(dy, dx)
    spiral = 0.5 + 0.5 * np.sin(ang * 3 + r / 14.0)
    rn = r / 210
    disc = np.clip(1 - rn, 0, 1) ** 0.7
    col = np.array([200, 40, 120], np.float32) * spiral[..., None] + np.array([90, 30, 160], np.float32) * \
        (1 - spiral[..., None])
    rgb = col * disc[..., None]
    hole = np.clip((r - 34) / 16, 0, 1)
    rim = np.clip(1 - np.abs(r - 40) / 8, 0, 1)
    rgb = rgb * hole[..., None] + rim[..., None] * np.array([255, 170, 220], np.float32)
    a = np.clip(disc * 1.4, 0, 1) * 0.95
    a = np.maximum(a, 1 - hole)  # the hole itself is solid black
    out = np.concatenate([np.clip(rgb, 0, 255), a[..., None] * 255], axis=2)
    return Image.fromarray(np.round(out).astype(np.uint8), "RGBA")


def overlay(color, alpha_fn):
    yy, xx = np.mgrid[0:H, 0:W].astype(np.float32)
    a = alpha_fn(xx, yy)
    out = np.zeros((H, W, 4), np.float32)
    out[..., :3] = color
    out[..., 3] = a * 255
    return Image.fromarray(np.round(out).astype(np.uint8), "RGBA")


def generate():
    out = {}
    for n in range(4):
        out[f"img_bg_level_{n}.png"] = level_bg(n)
    out["black_bg.png"] = black_bg()
    out["cloudsblack.png"] = clouds()
    out["menubg.png"] = menubg()
    out["splash_bg.png"] = splash()
    out["blackhole_bg.png"] = blackhole()
    # deep enough that a panel over it (pause, shop, leaderboard) reads on its own
    out["black_alpha.png"] = overlay((0, 0, 8), lambda x, y: np.full_like(x, 0.8))

    def red(x, y):  # red vignette: a warning at the edges, the fight still readable in the middle
        r = np.sqrt(((x - W / 2) / (W / 2)) ** 2 + ((y - H / 2) / (H / 2)) ** 2) / math.sqrt(2)
        return np.clip(0.06 + 0.55 * r ** 2.2, 0, 0.6)
    out["red_bg.png"] = overlay((220, 20, 20), red)
    return out
