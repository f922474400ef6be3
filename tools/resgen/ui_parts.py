# Interface pieces: digit strips, HUD bars, buttons, icons, titles and the currency shop parts.
# Buttons share one look: outlined rounded plate, top-lit gradient, gloss, bold outlined word.
import math

import numpy as np

from .common import Canvas, PAL, INK, blur, lighter, darker, mirror, place, whiten

BTN = {  # plate colours by role
    "go": (40, 170, 90), "blue": (40, 110, 210), "red": (200, 50, 50), "gold": (230, 160, 30),
    "grey": (110, 116, 130), "teal": (30, 150, 160), "violet": (120, 70, 190),
}


def plate(cv, x0, y0, x1, y1, color, r=None, ow=1.6, gloss=True):
    r = min(y1 - y0, x1 - x0) * 0.3 if r is None else r
    m = cv.rrect(x0, y0, x1, y1, r)
    cv.paint(blur(cv.rrect(x0 + 1, y0 + 3, x1 + 1, y1 + 3, r), cv.ss * 1.5), (0, 0, 0), 0.45)
    cv.shape(m, color, ow=ow, bevel=1.0, angle=90)
    if gloss:
        g = cv.rrect(x0 + 4, y0 + 3, x1 - 4, y0 + (y1 - y0) * 0.45, r * 0.7)
        cv.paint(g, (255, 255, 255), 0.22)
    return m


def button_on(cv, x0, y0, x1, y1, label, role="blue", size=None, icon=None):
    plate(cv, x0, y0, x1, y1, BTN[role])
    h = y1 - y0
    size = size or h * 0.46
    cx = (x0 + x1) / 2
    if icon:
        icon(cv, x0 + h * 0.55, (y0 + y1) / 2, h * 0.32)
        cx += h * 0.3
    cv.text(label, size, cx, (y0 + y1) / 2 + 1, PAL["white"], ow=max(1.2, size * 0.08), shadow=False)


def button(w, h, label, role="blue", size=None, icon=None):
    cv = Canvas(w, h)
    button_on(cv, 3, 2, w - 3, h - 5, label, role, size, icon)
    return cv.image()


# ---- icons (drawn at any centre and radius, so panels can reuse them) ----
def icon_coin(cv, cx, cy, r):
    cv.shape(cv.ellipse(cx, cy, r), PAL["gold"], ow=max(1.0, r * 0.1), gloss=0.4)
    cv.shape(cv.ellipse(cx, cy, r * 0.68), darker(PAL["gold"], 0.12), ow=0, bevel=0.5)
    cv.text("$", r * 1.05, cx, cy + r * 0.05, PAL["yellow"], ow=max(0.8, r * 0.08), shadow=False)


def icon_diamond(cv, cx, cy, r):
    pts = [(cx - r, cy - r * 0.3), (cx - r * 0.5, cy - r * 0.8), (cx + r * 0.5, cy - r * 0.8),
           (cx + r, cy - r * 0.3), (cx, cy + r)]
    cv.shape(cv.poly(pts), PAL["cyan"], ow=max(1.0, r * 0.1), bevel=0.6)
    cv.paint(cv.poly([(cx - r, cy - r * 0.3), (cx + r, cy - r * 0.3), (cx, cy + r)]), (255, 255, 255), 0.2)
    cv.paint(cv.poly([(cx - r * 0.5, cy - r * 0.8), (cx, cy - r * 0.3), (cx - r * 0.2, cy - r * 0.8)]),
             (255, 255, 255), 0.6)


def icon_plus(cv, cx, cy, r):
    cv.shape(cv.ellipse(cx, cy, r), PAL["go"] if "go" in PAL else BTN["go"], ow=max(1.0, r * 0.1), gloss=0.4)
    k = r * 0.55
    m = np.maximum(cv.rrect(cx - k, cy - r * 0.16, cx + k, cy + r * 0.16, r * 0.1),
                   cv.rrect(cx - r * 0.16, cy - k, cx + r * 0.16, cy + k, r * 0.1))
    cv.shape(m, PAL["white"], ow=max(0.8, r * 0.08), bevel=0)


def icon_bomb(cv, cx, cy, r):
    cv.shape(cv.ellipse(cx, cy + r * 0.12, r * 0.78), PAL["dark"], ow=max(1.0, r * 0.08), gloss=0.5)
    cv.shape(cv.rrect(cx + r * 0.2, cy - r * 0.85, cx + r * 0.55, cy - r * 0.45, r * 0.08), PAL["steel"],
             ow=max(0.8, r * 0.06))
    cv.add_glow(blur(cv.ellipse(cx + r * 0.55, cy - r * 0.95, r * 0.22), cv.ss * r * 0.12), PAL["amber"], 1.0)
    cv.add_glow(cv.ellipse(cx + r * 0.55, cy - r * 0.95, r * 0.09), (255, 255, 220), 1.0)


def icon_bolt(cv, cx, cy, r):
    pts = [(0.15, -1), (-0.55, 0.12), (-0.05, 0.12), (-0.25, 1), (0.6, -0.2), (0.08, -0.2), (0.35, -1)]
    m = cv.poly([(cx + x * r, cy + y * r) for x, y in pts])
    cv.add_glow(blur(m, cv.ss * r * 0.15), PAL["cyan"], 0.8)
    cv.shape(m, PAL["yellow"], ow=max(1.0, r * 0.08), bevel=0.5)


def icon_power(cv, cx, cy, r):
    m = cv.poly([(cx, cy - r), (cx + r * 0.8, cy - r * 0.05), (cx + r * 0.32, cy - r * 0.05),
                 (cx + r * 0.32, cy + r * 0.9), (cx - r * 0.32, cy + r * 0.9), (cx - r * 0.32, cy - r * 0.05),
                 (cx - r * 0.8, cy - r * 0.05)])
    cv.add_glow(blur(m, cv.ss * r * 0.15), PAL["amber"], 0.6)
    cv.shape(m, PAL["orange"], ow=max(1.0, r * 0.08), bevel=0.6)


def icon_crate(cv, cx, cy, r):
    cv.shape(cv.rrect(cx - r * 0.85, cy - r * 0.7, cx + r * 0.85, cy + r * 0.8, r * 0.12), PAL["brown"],
             ow=max(1.0, r * 0.08))
    for k in (-0.35, 0.35):
        cv.paint(cv.rrect(cx - r * 0.85, cy + k * r - r * 0.06, cx + r * 0.85, cy + k * r + r * 0.06, 0),
                 darker(PAL["brown"], 0.35), 0.8)
    cv.shape(cv.rrect(cx - r * 0.22, cy - r * 0.2, cx + r * 0.22, cy + r * 0.2, r * 0.05), PAL["gold"], ow=0.8)


def icon_lock(cv, cx, cy, r, open_=False):
    sh = cv.line([(cx - r * 0.42, cy), (cx - r * 0.42, cy - r * 0.5), (cx, cy - r * 0.85),
                  (cx + r * 0.42, cy - r * 0.5), (cx + r * 0.42, cy - (0.6 if open_ else 0.0) * r)], r * 0.2)
    cv.shape(sh, PAL["silver"], ow=max(0.8, r * 0.07), bevel=0.3)
    cv.shape(cv.rrect(cx - r * 0.65, cy - r * 0.1, cx + r * 0.65, cy + r * 0.85, r * 0.15), PAL["gold"],
             ow=max(1.0, r * 0.08), gloss=0.3)
    cv.paint(cv.ellipse(cx, cy + r * 0.32, r * 0.13), INK)


def icon_key(cv, cx, cy, r, col=None):
    col = col or PAL["gold"]
    ring = np.clip(cv.ellipse(cx - r * 0.45, cy - r * 0.35, r * 0.45) - cv.ellipse(cx - r * 0.45, cy - r * 0.35,
                                                                                   r * 0.2), 0, 1)
    shaft = cv.line([(cx - r * 0.15, cy - r * 0.05), (cx + r * 0.85, cy + r * 0.85)], r * 0.2)
    teeth = np.maximum(cv.line([(cx + r * 0.45, cy + r * 0.45), (cx + r * 0.7, cy + r * 0.22)], r * 0.16),
                       cv.line([(cx + r * 0.65, cy + r * 0.65), (cx + r * 0.9, cy + r * 0.42)], r * 0.16))
    cv.shape(np.maximum(np.maximum(ring, shaft), teeth), col, ow=max(1.0, r * 0.08), bevel=0.5, gloss=0.3)


def icon_gear(cv, cx, cy, r, col=None):
    col = col or PAL["steel"]
    pts = []
    for i in range(32):
        a = i / 32 * math.tau
        rr = r * (0.95 if (i // 2) % 2 == 0 else 0.72)
        pts.append((cx + math.cos(a) * rr, cy + math.sin(a) * rr))
    m = np.clip(cv.poly(pts) - cv.ellipse(cx, cy, r * 0.28), 0, 1)
    cv.shape(m, col, ow=max(1.0, r * 0.08), bevel=0.6)


def icon_crystal(cv, cx, cy, r, col):
    """A cluster of faceted shards leaning out from one base."""
    base_y = cy + r * 0.85
    for lean, k, dx in ((-0.55, 0.7, -0.3), (0.55, 0.75, 0.3), (0.0, 1.05, 0.0)):
        tip = (cx + dx * r + lean * r * 0.9, base_y - r * 1.75 * k)
        wid = r * 0.28
        ang = math.atan2(tip[0] - (cx + dx * r), base_y - tip[1])
        ox, oy = math.cos(ang) * wid, math.sin(ang) * wid
        bx, by = cx + dx * r, base_y
        mid = (bx + (tip[0] - bx) * 0.72, by + (tip[1] - by) * 0.72)
        pts = [(bx - ox, by + oy), (mid[0] - ox, mid[1] + oy), tip, (mid[0] + ox, mid[1] - oy), (bx + ox, by - oy)]
        cv.shape(cv.poly(pts), col, ow=max(1.0, r * 0.07), bevel=0.5)
        cv.paint(cv.poly([(bx, by), (mid[0], mid[1]), tip, (mid[0] - ox, mid[1] + oy), (bx - ox, by + oy)]),
                 (255, 255, 255), 0.25)


def icon_orb(cv, cx, cy, r, col):
    cv.add_glow(blur(cv.ellipse(cx, cy, r * 0.9), cv.ss * r * 0.2), col, 0.6)
    cv.shape(cv.ellipse(cx, cy, r * 0.72), col, ow=max(1.0, r * 0.08), gloss=0.6)
    k = r * 0.32  # a four-point sparkle inside the orb
    star = [(cx, cy - k), (cx + k * 0.25, cy - k * 0.25), (cx + k, cy), (cx + k * 0.25, cy + k * 0.25),
            (cx, cy + k), (cx - k * 0.25, cy + k * 0.25), (cx - k, cy), (cx - k * 0.25, cy - k * 0.25)]
    cv.add_glow(cv.poly(star), (255, 240, 255), 0.9)


def _flame_pts(cx, cy, r, lean=0.0):
    """Teardrop flame: round base, tip up and leaning slightly, a flicker along both sides."""
    pts = []
    for i in range(48):
        t = i / 48 * math.tau
        y = -math.cos(t)                       # -1 at the tip, +1 at the base
        width = math.sqrt(max(0.0, (1 + y) / 2)) * (0.75 - 0.2 * y) * (1 + 0.08 * math.sin(t * 6))
        x = math.sin(t) * width + lean * (1 - y) * 0.25
        pts.append((cx + x * r, cy + y * r * 1.0 + r * 0.1))
    return pts


def icon_flame(cv, cx, cy, r, col):
    outer = cv.poly(_flame_pts(cx, cy, r, 0.3))
    cv.add_glow(blur(outer, cv.ss * r * 0.2), col, 0.5)
    cv.shape(outer, col, ow=max(1.0, r * 0.08), bevel=0.6)
    cv.shape(cv.poly(_flame_pts(cx, cy + r * 0.3, r * 0.55, -0.2)), PAL["yellow"], ow=0, bevel=0.3)
    cv.paint(cv.ellipse(cx, cy + r * 0.55, r * 0.18, r * 0.25), (255, 250, 220), 0.9)


# materials: golden key, engine part for fighters, four companion essences
MATERIALS = [
    lambda cv, x, y, r: icon_key(cv, x, y, r),
    lambda cv, x, y, r: icon_gear(cv, x, y, r, PAL["sky"]),
    lambda cv, x, y, r: icon_crystal(cv, x, y, r, PAL["green"]),
    lambda cv, x, y, r: icon_crystal(cv, x, y, r, PAL["blue"]),
    lambda cv, x, y, r: icon_flame(cv, x, y, r, PAL["orange"]),
    lambda cv, x, y, r: icon_orb(cv, x, y, r, PAL["violet"]),
]


def material(i, size=56):
    cv = Canvas(size, size)
    c = size / 2
    cv.shape(cv.rrect(2, 2, size - 2, size - 2, 10), (36, 48, 84), ow=1.4, bevel=0.6)
    MATERIALS[i](cv, c, c, size * 0.32)
    return cv.image()


TOOL_ICONS = [icon_bomb, icon_bolt, icon_power]
TOOL_ROLES = ["red", "blue", "gold"]


def tool_button(i, size=70):
    cv = Canvas(size, size)
    c = size / 2
    cv.paint(blur(cv.ellipse(c + 1, c + 3, 31), cv.ss * 1.5), (0, 0, 0), 0.45)
    cv.shape(cv.ellipse(c, c, 31), PAL["silver"], ow=1.6, gloss=0.2)
    cv.shape(cv.ellipse(c, c, 26), BTN[TOOL_ROLES[i]], ow=1.0, angle=90, gloss=0.3)
    TOOL_ICONS[i](cv, c, c, 17)
    return cv.image()


def round_icon_button(size, draw, role="blue"):
    cv = Canvas(size, size)
    c = size / 2
    cv.paint(blur(cv.ellipse(c + 1, c + 2, size * 0.44), cv.ss * 1.2), (0, 0, 0), 0.45)
    cv.shape(cv.ellipse(c, c, size * 0.44), BTN[role], ow=1.5, angle=90, gloss=0.35)
    draw(cv, c, c, size * 0.26)
    return cv.image()


def draw_pause(cv, cx, cy, r):
    for dx in (-0.38, 0.38):
        cv.shape(cv.rrect(cx + dx * r - r * 0.2, cy - r * 0.75, cx + dx * r + r * 0.2, cy + r * 0.75, r * 0.08),
                 PAL["white"], ow=1.0, bevel=0)


def draw_speaker(cv, cx, cy, r, muted=False):
    body = cv.poly([(cx - r * 0.9, cy - r * 0.35), (cx - r * 0.45, cy - r * 0.35), (cx + r * 0.1, cy - r * 0.85),
                    (cx + r * 0.1, cy + r * 0.85), (cx - r * 0.45, cy + r * 0.35), (cx - r * 0.9, cy + r * 0.35)])
    cv.shape(body, PAL["white"], ow=1.0, bevel=0)
    if muted:
        for a, b in (((0.35, -0.45), (1.0, 0.45)), ((0.35, 0.45), (1.0, -0.45))):
            cv.shape(cv.line([(cx + a[0] * r, cy + a[1] * r), (cx + b[0] * r, cy + b[1] * r)], r * 0.2),
                     PAL["red"], ow=0.9, bevel=0)
    else:
        for k in (0.45, 0.8):
            pts = [(cx + r * 0.25 + math.cos(a) * r * k, cy + math.sin(a) * r * k)
                   for a in np.linspace(-0.9, 0.9, 12)]
            cv.shape(cv.line(pts, r * 0.14), PAL["white"], ow=0.9, bevel=0)


def draw_trophy(cv, cx, cy, r):
    cup = cv.poly([(cx - r * 0.7, cy - r * 0.8), (cx + r * 0.7, cy - r * 0.8), (cx + r * 0.5, cy - r * 0.1),
                   (cx + r * 0.15, cy + r * 0.2), (cx - r * 0.15, cy + r * 0.2), (cx - r * 0.5, cy - r * 0.1)])
    cv.shape(cup, PAL["gold"], ow=1.0, gloss=0.4)
    cv.shape(cv.rrect(cx - r * 0.12, cy + r * 0.15, cx + r * 0.12, cy + r * 0.6, 0), PAL["gold"], ow=1.0)
    cv.shape(cv.rrect(cx - r * 0.5, cy + r * 0.55, cx + r * 0.5, cy + r * 0.85, r * 0.1), PAL["gold"], ow=1.0)


def draw_share(cv, cx, cy, r):
    pts = [(cx + r * 0.55, cy - r * 0.6), (cx - r * 0.55, cy), (cx + r * 0.55, cy + r * 0.6)]
    cv.paint(cv.line(pts, r * 0.16), PAL["white"])
    for x, y in pts:
        cv.shape(cv.ellipse(x, y, r * 0.3), PAL["white"], ow=0.9, bevel=0)


def draw_dice(cv, cx, cy, r):
    cv.shape(cv.rrect(cx - r, cy - r, cx + r, cy + r, r * 0.3), PAL["white"], ow=1.2, gloss=0.3)
    for dx, dy in ((-0.5, -0.5), (0.5, 0.5), (0, 0), (0.5, -0.5), (-0.5, 0.5)):
        cv.paint(cv.ellipse(cx + dx * r, cy + dy * r, r * 0.16), PAL["red"])


# ---- digit strips ----
def digits(cell_w, h, size, fill, bottom=None, kind="heavy", ow=None):
    """Ten equal cells; the size shrinks until every glyph and its outline keep clear of the cell edges."""
    ow = max(1.0, size * 0.09) if ow is None else ow
    while size > 6:
        widest = max(Canvas.text_width(str(d), size, kind) for d in range(10))
        if widest + 2 * ow + 2 <= cell_w:
            break
        size -= 0.5
    cv = Canvas(cell_w * 10, h)
    for d in range(10):
        cv.text(str(d), size, cell_w * d + cell_w / 2, h / 2 + 0.5, fill, ow=ow, kind=kind, bottom=bottom,
                shadow=False)
    return cv.image()


def title(txt, w, h, size, fill, bottom=None, kind="heavy", spacing=2, glow=None):
    cv = Canvas(w, h, ss=2 if w * h > 120000 else 4)
    if glow:
        m = cv.text_mask(txt, size, w / 2, h / 2, kind, spacing)
        cv.add_glow(blur(m, cv.ss * size * 0.18), glow, 0.8)
    cv.text(txt, size, w / 2, h / 2, fill, ow=max(2.0, size * 0.07), kind=kind, spacing=spacing, bottom=bottom)
    return cv.image()


def text_image(txt, w, h, size, fill, kind="bold"):
    cv = Canvas(w, h)
    cv.text(txt, size, w / 2, h / 2, fill, ow=max(1.2, size * 0.09), kind=kind)
    return cv.image()


def hp_frame():
    cv = Canvas(184, 24)
    cv.shape(cv.rrect(1.5, 1.5, 182.5, 22.5, 8), (30, 36, 60), ow=1.4, bevel=0.6)
    # a light trough: the HP number is printed over it in black, also when the bar has emptied
    trough = cv.rrect(4, 4.5, 180, 19.5, 6)
    cv.paint(trough, cv.gradient(trough, (120, 128, 146), (170, 178, 194), 90))
    return cv.image()


def hp_bar():
    cv = Canvas(176, 15)
    m = cv.rrect(0.5, 0.5, 175.5, 14.5, 6)
    cv.paint(m, cv.gradient(m, (255, 140, 140), (210, 40, 60), 90))
    cv.paint(cv.rrect(3, 1.5, 173, 6, 3), (255, 255, 255), 0.35)
    return cv.image()


def life_frame():
    cv = Canvas(64, 9)
    cv.paint(cv.rrect(0.5, 0.5, 63.5, 8.5, 3), INK, 0.9)
    cv.paint(cv.rrect(1.5, 1.5, 62.5, 7.5, 2.5), (60, 20, 20))
    return cv.image()


def life_bar():
    cv = Canvas(60, 5)
    m = cv.rrect(0, 0, 60, 5, 2)
    cv.paint(m, cv.gradient(m, (255, 230, 90), (255, 110, 40), 90))
    return cv.image()


def msg_box():
    cv = Canvas(280, 64)
    cv.shape(cv.rrect(2, 2, 278, 62, 16), (20, 30, 60), ow=1.6, bevel=0.6)
    cv.paint(cv.rrect(6, 6, 274, 58, 12), (10, 14, 30), 0.55)
    return cv.image()


def bar_button(w, h, color, draw=None):
    """Plain plate, for pieces that carry sprites or digits on top."""
    cv = Canvas(w, h)
    plate(cv, 2, 2, w - 2, h - 4, color)
    if draw:
        draw(cv)
    return cv.image()


def charge_bar():
    w, h = 440, 60
    cv = Canvas(w, h)
    cv.paint(blur(cv.rrect(4, 6, w - 2, h - 1, 14), cv.ss * 1.5), (0, 0, 0), 0.5)
    cv.shape(cv.rrect(2, 2, w - 3, h - 4, 14), (34, 56, 110), ow=1.6, bevel=0.8, angle=90)
    cv.paint(cv.rrect(80, 10, 300, h - 12, 8), (10, 16, 40), 0.55)
    return cv.image()


def charge_buy(with_price):
    w, h = 100, 46
    cv = Canvas(w, h)
    plate(cv, 2, 2, w - 2, h - 4, BTN["go"])
    if with_price:  # the price digits are drawn by the game in the lower right half
        cv.text("BUY", 13, w / 2, 13, PAL["white"], ow=1.2, shadow=False)
        icon_diamond(cv, 22, 28, 7)
    else:
        cv.text("BUY", 20, w / 2, h / 2 - 1, PAL["white"], ow=1.5, shadow=False)
    return cv.image()


def generate():
    out = {}
    # digit strips: ten equal cells each
    out["score.png"] = digits(18, 26, 22, PAL["white"], bottom=PAL["sky"])
    out["num_xxbig.png"] = digits(40, 56, 50, PAL["yellow"], bottom=PAL["orange"])
    out["num_small.png"] = digits(11, 18, 15, PAL["white"], bottom=(200, 215, 235), kind="bold", ow=1.1)
    out["num_money.png"] = digits(14, 22, 18, PAL["yellow"], bottom=PAL["gold"], kind="bold", ow=1.3)
    out["num_levelup.png"] = digits(12, 20, 16, PAL["lime"], bottom=PAL["green"], kind="bold", ow=1.2)
    out["charge_font_b.png"] = digits(20, 28, 24, PAL["white"], bottom=PAL["gold"])
    # HUD
    out["font_hp.png"] = text_image("HP", 36, 22, 17, PAL["red"], kind="heavy")
    out["bar_frame.png"] = hp_frame()
    out["bar_blood.png"] = hp_bar()
    out["enemylife_frame.png"] = life_frame()
    out["enemylife_bar.png"] = life_bar()
    out["btn_pause.png"] = round_icon_button(54, draw_pause)
    out["btn_sound.png"] = round_icon_button(54, draw_speaker)
    out["btn_nosound.png"] = round_icon_button(54, lambda cv, x, y, r: draw_speaker(cv, x, y, r, True), "grey")
    for i in range(3):
        out[f"btn_tool{i}.png"] = tool_button(i)
    out["msg.png"] = msg_box()
    # titles
    out["font_warning.png"] = title("WARNING", 420, 96, 72, PAL["red"], bottom=PAL["crimson"], glow=(255, 60, 40))
    out["font_gamewin.png"] = title("VICTORY!", 440, 110, 76, PAL["yellow"], bottom=PAL["orange"],
                                    glow=(255, 200, 80))
    out["logo.png"] = title("VORNIX", 480, 150, 90, PAL["sky"], bottom=PAL["blue"], spacing=6, glow=(60, 160, 255))
    out["pressx.png"] = text_image("TOUCH TO START", 300, 40, 26, PAL["white"])
    out["font_cur_material.png"] = text_image("YOUR MATERIALS", 220, 30, 18, PAL["yellow"])
    out["charge_title.png"] = title("SHOP", 260, 80, 56, PAL["yellow"], bottom=PAL["orange"], glow=(255, 190, 60))
    # buttons
    out["btn_saveme.png"] = button(140, 58, "SAVE ME", "go", 20)
    out["btn_gameend.png"] = button(140, 58, "END GAME", "red", 19)
    out["got_btngo.png"] = button(150, 62, "GO", "go", 30)
    out["btn_strang_yes.png"] = button(190, 60, "UPGRADE", "go", 24)
    out["btn_strang_no.png"] = button(190, 60, "UPGRADE", "grey", 24)
    out["btn_back.png"] = button(104, 50, "BACK", "blue", 20)
    out["btn_start_yes.png"] = button(190, 64, "START", "go", 28)
    out["btn_lock_yes.png"] = button(190, 64, "UNLOCK", "gold", 24, icon=lambda cv, x, y, r: icon_lock(cv, x, y, r))
    out["btn_lock_no.png"] = button(190, 64, "UNLOCK", "grey", 24, icon=lambda cv, x, y, r: icon_lock(cv, x, y, r))
    out["charge_back.png"] = round_icon_button(56, lambda cv, x, y, r: cv.text("X", r * 2.0, x, y + 1, PAL["white"],
                                                                                ow=1.4, shadow=False), "red")
    out["charge_next.png"] = button(124, 50, "NEXT >", "blue", 20)
    out["charge_upper.png"] = button(124, 50, "< PREV", "blue", 20)
    out["charge_barbg.png"] = charge_bar()
    out["charge_btn_coin.png"] = charge_buy(True)
    out["charge_btn_diamond.png"] = charge_buy(False)
    out["charge_x.png"] = text_image("x", 22, 24, 22, PAL["white"])
    for name, fn, size in (("charge_ic_coin.png", icon_coin, 44), ("charge_ic_diamond.png", icon_diamond, 44),
                           ("coin_pre.png", icon_coin, 30), ("diamond_pre.png", icon_diamond, 30)):
        cv = Canvas(size, size)
        fn(cv, size / 2, size / 2, size * 0.42)
        out[name] = cv.image()
    out["coin_add.png"] = round_icon_button(34, icon_plus if False else (lambda cv, x, y, r: _plus(cv, x, y, r)),
                                            "go")
    out["diamond_add.png"] = out["coin_add.png"]
    out["select_rank.png"] = button(96, 32, "MORE GAMES", "violet", 13)
    out["select_store.png"] = button(84, 40, "SHOP", "gold", 18,
                                     icon=lambda cv, x, y, r: icon_diamond(cv, x, y, r))
    out["btn_fb.png"] = round_icon_button(42, draw_share, "blue")
    out["btn_rank.png"] = round_icon_button(42, draw_trophy, "violet")
    out["select_dice.png"] = round_icon_button(40, draw_dice, "teal")
    for i in range(6):
        out[f"got_tool{i}.png"] = material(i)
    return out


def _plus(cv, cx, cy, r):
    k = r * 0.9
    m = np.maximum(cv.rrect(cx - k, cy - r * 0.26, cx + k, cy + r * 0.26, r * 0.12),
                   cv.rrect(cx - r * 0.26, cy - k, cx + r * 0.26, cy + k, r * 0.12))
    cv.shape(m, PAL["white"], ow=1.0, bevel=0)
