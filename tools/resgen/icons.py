# The application icon: the lead fighter climbing on the main menu's night-blue sky, in a rounded
# tile. PNGs at the sizes desktops ask for come from the sprite itself; the SVG is drawn from the
# same outlines and colours, so the two read as one icon.
import os

import numpy as np
from PIL import Image

from . import ships
from .common import Canvas, INK, PAL, blur, darker, dilate, lighter, mirror, save

APP_ID = "com.kelda.vornix"
SIZES = (48, 128, 256)
WEB_SIZES = (180, 192, 512)  # the home-screen sizes phones ask a web app for (180: the touch icon)
SKY_TOP, SKY_BOTTOM = (12, 24, 60), (40, 90, 150)  # the main menu's sky
MARGIN, CORNER = 0.04, 0.2  # of the icon's size
FIGHTER_HEIGHT = 0.8  # the fighter sprite's height, of the icon's size
FIGHTER_RISE = 0.03  # nose room: the sprite sits this much above the centre


def _stars():
    """Fixed stars as (x, y, radius, brightness) in fractions of the icon, clear of the fighter."""
    rng = np.random.default_rng(17)
    out = []
    while len(out) < 12:
        x, y = rng.uniform(0.12, 0.88, 2)
        if abs(x - 0.5) < 0.26 and 0.1 < y < 0.9:
            continue
        out.append((float(x), float(y), float(rng.uniform(0.006, 0.013)), float(rng.uniform(0.5, 1.0))))
    return out


def png(size):
    cv = Canvas(size, size, ss=4)
    m, r = MARGIN * size, CORNER * size
    tile = cv.rrect(m, m, size - m, size - m, r)
    cv.paint(dilate(tile, max(1.0, size / 96) * cv.ss), INK)
    cv.paint(tile, cv.gradient(tile, SKY_TOP, SKY_BOTTOM, 90))
    for x, y, rad, b in _stars():
        cv.add_glow(blur(cv.ellipse(x * size, y * size, max(0.6, rad * size)), cv.ss * 0.6) * tile,
                    (220, 235, 255), b)
    # the fighter's own light on the sky behind it
    cv.paint(blur(cv.ellipse(size / 2, size * 0.5, size * 0.3, size * 0.34), cv.ss * size / 14) * tile,
             PAL["cyan"], 0.28)
    img = cv.image()
    hero = ships.fighter(0, 0, 1, zoom=4)
    h = int(round(FIGHTER_HEIGHT * size))
    w = int(round(hero.width * h / hero.height))
    hero = hero.resize((w, h), Image.LANCZOS)
    img.alpha_composite(hero, ((size - w) // 2, int(round((size - h) / 2 - FIGHTER_RISE * size))))
    return img


def _hex(c):
    return "#%02x%02x%02x" % tuple(c[:3])


def _pts(pts):
    return " ".join(f"{x:.2f},{y:.2f}" for x, y in pts)


def svg():
    """The same icon as vector shapes on a 256 unit canvas."""
    S = 256
    design = ships.FIGHTERS[0]
    main, trim, accent = PAL[design["main"]], PAL[design["trim"]], PAL[design["accent"]]
    k = FIGHTER_HEIGHT * S / ships.FIGHTER_H
    ox = (S - ships.FIGHTER_W * k) / 2
    oy = (S - ships.FIGHTER_H * k) / 2 - FIGHTER_RISE * S
    cx, cy = ships.FIGHTER_W / 2, 44  # the sprite's axis and centre line (as in ships.fighter)

    def at(pts, side=1):
        return [(cx + x * side, cy + y) for x, y in pts]

    def shaded(name, base):  # top-left light, as the sprites are shaded
        return (f'<linearGradient id="{name}" x1="0" y1="0" x2="1" y2="1">'
                f'<stop offset="0" stop-color="{_hex(lighter(base, 0.28))}"/>'
                f'<stop offset="1" stop-color="{_hex(darker(base, 0.32))}"/></linearGradient>')

    m, r = MARGIN * S, CORNER * S
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{S}" height="{S}" viewBox="0 0 {S} {S}">',
           "<defs>",
           f'<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
           f'<stop offset="0" stop-color="{_hex(SKY_TOP)}"/>'
           f'<stop offset="1" stop-color="{_hex(SKY_BOTTOM)}"/></linearGradient>',
           f'<radialGradient id="halo"><stop offset="0" stop-color="{_hex(PAL["cyan"])}" '
           f'stop-opacity="0.35"/><stop offset="1" stop-color="{_hex(PAL["cyan"])}" stop-opacity="0"/>'
           "</radialGradient>",
           '<radialGradient id="flame"><stop offset="0" stop-color="#e6faff"/>'
           '<stop offset="0.45" stop-color="#3caaff" stop-opacity="0.9"/>'
           '<stop offset="1" stop-color="#3caaff" stop-opacity="0"/></radialGradient>',
           shaded("main", main), shaded("trim", trim), shaded("glass", PAL["glass"]),
           "</defs>",
           f'<rect x="{m:.2f}" y="{m:.2f}" width="{S - 2 * m:.2f}" height="{S - 2 * m:.2f}" '
           f'rx="{r:.2f}" fill="url(#sky)" stroke="{_hex(INK)}" stroke-width="{S / 96:.2f}"/>']
    for x, y, rad, b in _stars():
        out.append(f'<circle cx="{x * S:.2f}" cy="{y * S:.2f}" r="{rad * S:.2f}" fill="#dcebff" '
                   f'fill-opacity="{b:.2f}"/>')
    out.append(f'<ellipse cx="{S / 2:.2f}" cy="{S * 0.5:.2f}" rx="{S * 0.36:.2f}" ry="{S * 0.4:.2f}" '
               'fill="url(#halo)"/>')
    ink = f'stroke="{_hex(INK)}" stroke-width="1.3" stroke-linejoin="round"'
    out.append(f'<g transform="translate({ox:.2f} {oy:.2f}) scale({k:.4f})">')
    for ex, ey, ew in design["engines"]:
        length = 15
        out.append(f'<ellipse cx="{cx + ex:.2f}" cy="{cy + ey + length * 0.4:.2f}" rx="{ew * 0.9:.2f}" '
                   f'ry="{length * 0.75:.2f}" fill="url(#flame)"/>')
    for side in (-1, 1):
        out.append(f'<polygon points="{_pts(at(design["tail"], side))}" fill="url(#trim)" {ink}/>')
        out.append(f'<polygon points="{_pts(at(design["wings"], side))}" fill="url(#main)" {ink}/>')
        out.append(f'<polygon points="{_pts(at(design["stripe"], side))}" fill="{_hex(accent)}" '
                   'fill-opacity="0.9"/>')
    out.append(f'<polygon points="{_pts(at(mirror(design["body"])))}" fill="url(#trim)" {ink}/>')
    out.append(f'<line x1="{cx:.2f}" y1="{cy - 30:.2f}" x2="{cx:.2f}" y2="{cy + 28:.2f}" '
               f'stroke="{_hex(INK)}" stroke-opacity="0.35" stroke-width="0.8"/>')
    kx, ky, rx, ry = design["canopy"]
    out.append(f'<ellipse cx="{cx + kx:.2f}" cy="{cy + ky:.2f}" rx="{rx:.2f}" ry="{ry:.2f}" '
               f'fill="url(#glass)" stroke="{_hex(INK)}" stroke-width="0.9"/>')
    tip = max(design["wings"], key=lambda p: p[0])
    for side, col in ((-1, "#ff4646"), (1, "#5aff78")):
        out.append(f'<circle cx="{cx + tip[0] * side:.2f}" cy="{cy + tip[1]:.2f}" r="1.6" fill="{col}"/>')
    out.append("</g>")
    out.append("</svg>")
    return "\n".join(out) + "\n"


def write(out_dir):
    """Writes <out_dir>/<N>x<N>/<id>.png for each size and <out_dir>/scalable/<id>.svg; returns the
    PNGs by their path under out_dir."""
    pngs = {}
    for n in SIZES:
        img = png(n)
        rel = f"{n}x{n}/{APP_ID}.png"
        save(img, os.path.join(out_dir, rel))
        pngs[rel] = img
    os.makedirs(os.path.join(out_dir, "scalable"), exist_ok=True)
    with open(os.path.join(out_dir, "scalable", f"{APP_ID}.svg"), "w", encoding="utf-8") as f:
        f.write(svg())
    return pngs


def write_web(out_dir):
    """Writes <out_dir>/icon-<N>.png for each of WEB_SIZES: the web page's manifest icons."""
    for n in WEB_SIZES:
        save(png(n), os.path.join(out_dir, f"icon-{n}.png"))
