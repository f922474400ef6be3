# Planes: the four fighters with their bank frames, six enemy types, four bosses, and every bullet.
# Fighters point up and wear the player's cool colours; enemies point down in reds, oranges, purples.
import math

import numpy as np

from .common import Canvas, PAL, INK, mirror, place, lighter, darker, hit_flash, blur, dilate

FIGHTER_W, FIGHTER_H = 80, 92


def _bank_xf(bank, cx, cy):
    """Banking seen from above: the plane narrows and the lowered wing shifts back a little."""
    sq = 1.0 - 0.2 * abs(bank)

    def f(pts):
        return [(cx + x * sq, cy + y + bank * x * 0.12) for x, y in pts]
    return f


def _flame(cv, x, y, width, length, core=(230, 250, 255), outer=(60, 170, 255)):
    m = cv.poly([(x - width / 2, y), (x + width / 2, y), (x + width * 0.15, y + length),
                 (x - width * 0.15, y + length)])
    cv.add_glow(blur(m, cv.ss * 2.0), outer, 0.9)
    m2 = cv.ellipse(x, y + length * 0.28, width * 0.32, length * 0.33)
    cv.add_glow(blur(m2, cv.ss * 0.8), core, 0.9)


# Each fighter: parts drawn back to front; ("wing", half-outline) parts are drawn as a left and a right
# piece so the lowered side can be shaded darker while banking.
FIGHTERS = [
    {  # 0: swept-wing interceptor, blue and silver
        "main": "blue", "trim": "silver", "accent": "cyan",
        "wings": [(5, -4), (37, 16), (38, 24), (28, 24), (6, 18)],
        "tail": [(5, 18), (17, 31), (17, 36), (5, 32)],
        "body": [(0, -42), (5, -32), (7, -14), (8, 12), (7, 30), (4, 36), (0, 36)],
        "canopy": (0, -18, 3.6, 8.5), "engines": [(0, 36, 7)],
        "stripe": [(8, 8), (30, 20), (29, 22), (8, 12)],
    },
    {  # 1: flying wing, teal
        "main": "teal", "trim": "ice", "accent": "aqua",
        "wings": [(4, -22), (38, 18), (36, 26), (22, 22), (12, 30), (4, 26)],
        "tail": [(10, 14), (14, 6), (16, 22), (12, 26)],
        "body": [(0, -40), (6, -28), (9, -6), (9, 20), (6, 32), (0, 34)],
        "canopy": (0, -14, 4.2, 9.0), "engines": [(-6, 32, 5), (6, 32, 5)],
        "stripe": [(10, -6), (32, 16), (30, 19), (10, -2)],
    },
    {  # 2: forward-swept twin boom, navy and sky
        "main": "navy", "trim": "sky", "accent": "cyan",
        "wings": [(5, 6), (34, -6), (38, -2), (34, 6), (8, 18)],
        "tail": [(14, 0), (18, 2), (18, 34), (14, 36)],
        "body": [(0, -42), (5, -30), (6, -8), (7, 18), (5, 30), (0, 32)],
        "canopy": (0, -20, 3.4, 8.0), "engines": [(-16, 36, 5), (16, 36, 5), (0, 32, 5)],
        "stripe": [(8, 8), (30, -2), (31, 1), (8, 12)],
    },
    {  # 3: heavy four-engine gunship, silver and cyan
        "main": "silver", "trim": "blue", "accent": "cyan",
        "wings": [(8, -10), (36, 0), (39, 10), (36, 22), (10, 22)],
        "tail": [(8, 22), (20, 28), (22, 36), (8, 34)],
        "body": [(0, -40), (7, -32), (10, -12), (11, 16), (9, 32), (0, 36)],
        "canopy": (0, -22, 4.5, 7.0), "engines": [(-24, 24, 5), (24, 24, 5), (-6, 36, 5), (6, 36, 5)],
        "stripe": [(11, -4), (34, 4), (35, 8), (11, 2)],
    },
]


def fighter(kind, bank, flame, zoom=1):
    """zoom draws the same plane larger (for title art) with the same supersampling."""
    design = FIGHTERS[kind]
    cv = Canvas(FIGHTER_W, FIGHTER_H, ss=4 * zoom)
    cx, cy = FIGHTER_W / 2, 44
    xf = _bank_xf(bank, cx, cy)
    main, trim, accent = PAL[design["main"]], PAL[design["trim"]], PAL[design["accent"]]
    # engine flames first so the hull overlaps them
    for ex, ey, ew in design["engines"]:
        (fx, fy), = xf([(ex, ey)])
        _flame(cv, fx, fy - 1, ew * 1.3, (9 + 6 * flame) * (1 - 0.1 * abs(bank)))
    # tail fins and wings as separate left/right pieces
    for side in (-1, 1):
        dip = side * bank > 0  # the wing on the banking side is the lowered, darker one
        for key, col in (("tail", trim), ("wings", main)):
            pts = [(x * side, y) for x, y in design[key]]
            m = cv.poly(xf(pts))
            cv.shape(m, darker(col, 0.25) if dip else lighter(col, 0.06 * abs(bank)))
        st = cv.poly(xf([(x * side, y) for x, y in design["stripe"]]))
        cv.paint(st, darker(accent, 0.15) if dip else accent, 0.9)
    body = cv.poly(xf(mirror(design["body"])))
    cv.shape(body, trim if kind != 3 else main, gloss=0.25)
    # spine panel line
    spine = cv.line(xf([(0, -30), (0, 28)]), 0.8)
    cv.paint(spine * body, INK, 0.35)
    ccx, ccy, rx, ry = design["canopy"]
    (kx, ky), = xf([(ccx, ccy)])
    can = cv.ellipse(kx, ky, rx * (1 - 0.16 * abs(bank)), ry)
    cv.shape(can, PAL["glass"], ow=0.9, gloss=0.6)
    # wingtip lights: red left, green right, as on every plane of the squadron
    for side, col in ((-1, (255, 70, 70)), (1, (90, 255, 120))):
        tip = max(design["wings"], key=lambda p: p[0])
        (tx, ty), = xf([(tip[0] * side, tip[1])])
        cv.add_glow(blur(cv.ellipse(tx, ty, 1.6), cv.ss), col, 1.0)
    return cv.image(zoom)


# ---------------------------------------------------------------------------------------------
# Enemies: noses point down. Each has its own silhouette and colour so waves read at a glance.
ENEMY_SIZES = [(64, 60), (68, 64), (72, 62), (76, 70), (80, 72), (88, 80)]


def enemy(kind):
    w, h = ENEMY_SIZES[kind]
    cv = Canvas(w, h)
    cx, cy = w / 2, h / 2

    def P(pts, sx=1, sy=1):
        return place(pts, cx, cy, sx, sy)

    def solid(pts, col, **kw):
        """A hull plate with a little visible thickness below it, as on the bosses."""
        cv.shape(cv.poly([(x, y + 2.5) for x, y in pts]), darker(col, 0.55), shade=False, bevel=0)
        cv.shape(cv.poly(pts), col, **kw)

    def glow_eye(x, y, r, col=(255, 230, 120)):
        cv.add_glow(blur(cv.ellipse(x, y, r * 1.6), cv.ss * 1.2), col, 0.7)
        cv.shape(cv.ellipse(x, y, r), col, ow=0.8, gloss=0.6)

    if kind == 0:  # dart: small red arrowhead
        cv.add_glow(blur(cv.ellipse(cx, 6, 5, 7), cv.ss * 2), PAL["amber"], 0.8)
        solid(P(mirror([(0, -20), (26, -14), (28, -6), (6, 6), (0, 28)])), PAL["red"])
        solid(P(mirror([(0, -22), (6, -16), (5, 14), (0, 22)])), PAL["crimson"], gloss=0.2)
        glow_eye(cx, cy + 6, 3.2)
    elif kind == 1:  # saucer: orange disc with a violet dome
        cv.shape(cv.ellipse(cx, cy, 31, 20), PAL["orange"])
        cv.shape(cv.ellipse(cx, cy, 22, 13), darker(PAL["orange"], 0.25), bevel=0.6)
        for i in range(6):
            a = i * math.pi / 3 + 0.3
            glow_eye(cx + math.cos(a) * 26, cy + math.sin(a) * 16, 1.8, (255, 240, 160))
        cv.shape(cv.ellipse(cx, cy - 2, 11, 9), PAL["violet"], gloss=0.6)
    elif kind == 2:  # bat wing: purple, wide and jagged
        for sx in (-5, 5):
            cv.add_glow(blur(cv.ellipse(cx + sx, cy - 18, 3, 5), cv.ss * 1.5), (255, 120, 220), 0.8)
        wing = mirror([(0, -14), (12, -20), (34, -24), (30, -12), (34, -2), (24, 2), (22, 12), (10, 8),
                       (0, 24)])
        solid(P(wing), PAL["purple"])
        solid(P(mirror([(0, -18), (7, -10), (6, 10), (0, 20)])), PAL["plum"], gloss=0.2)
        glow_eye(cx - 3.5, cy + 4, 2.2, (255, 90, 90))
        glow_eye(cx + 3.5, cy + 4, 2.2, (255, 90, 90))
    elif kind == 3:  # gunship: rust hull with twin cannons
        for s in (-1, 1):
            cv.shape(cv.rrect(cx + s * 24 - 4, cy - 18, cx + s * 24 + 4, cy + 30, 3), PAL["steel"])
        solid(P(mirror([(0, -32), (18, -28), (36, -8), (34, 6), (16, 14), (10, 30), (0, 34)])),
                 PAL["rust"])
        solid(P(mirror([(0, -24), (10, -18), (12, 6), (0, 16)])), PAL["red"], gloss=0.2)
        cv.add_glow(blur(cv.ellipse(cx, cy - 30, 8, 5), cv.ss * 2), PAL["amber"], 0.8)
        glow_eye(cx, cy + 4, 4)
    elif kind == 4:  # crab: magenta body with claws
        cv.add_glow(blur(cv.ellipse(cx, cy - 26, 6, 6), cv.ss * 2), (255, 140, 200), 0.8)
        for s in (-1, 1):
            claw = [(s * 14, -6), (s * 34, 2), (s * 38, 18), (s * 30, 30), (s * 28, 18), (s * 20, 10)]
            solid(P(claw), PAL["magenta"])
        cv.shape(cv.ellipse(cx, cy - 2, 20, 24), PAL["plum"])
        cv.shape(cv.ellipse(cx, cy - 4, 14, 16), PAL["magenta"], gloss=0.3)
        glow_eye(cx - 5, cy + 6, 2.6)
        glow_eye(cx + 5, cy + 6, 2.6)
    else:  # heavy bomber: crimson wide body, four engines
        for s in (-1, 1):
            for ex in (16, 30):
                cv.add_glow(blur(cv.ellipse(cx + s * ex, cy - 30, 4, 6), cv.ss * 2), PAL["amber"], 0.8)
        solid(P(mirror([(0, -26), (12, -22), (42, -14), (44, -2), (14, 4), (10, 20), (0, 38)])),
                 PAL["crimson"])
        for s in (-1, 1):
            for ex in (16, 30):
                cv.shape(cv.rrect(cx + s * ex - 4, cy - 30, cx + s * ex + 4, cy - 8, 3), PAL["steel"], ow=1.0)
        solid(P(mirror([(0, -30), (9, -24), (9, 18), (0, 30)])), PAL["purple"], gloss=0.25)
        glow_eye(cx, cy + 14, 3.5, (255, 120, 60))
    return cv.image()


# ---------------------------------------------------------------------------------------------
# Bosses: drawn with the bottom edge as the front (they are anchored at their bottom centre). Gun
# turrets sit where the fire patterns put their muzzles (offsets measured up from the bottom centre).
BOSS_SIZES = {1: (224, 176), 2: (240, 190), 3: (264, 200), 4: (300, 196)}


class _Boss:
    def __init__(self, n):
        self.w, self.h = BOSS_SIZES[n]
        self.cv = Canvas(self.w, self.h)
        self.cx = self.w / 2

    def P(self, pts, cy):
        return place(pts, self.cx, cy)

    def muzzle(self, a, b):
        """Image position of a muzzle given in the fire pattern's units (a across, b up)."""
        return self.cx + a, self.h - b

    def hull(self, pts, col, panel=22, gloss=0.0, ow=1.6, depth=4):
        cv = self.cv
        if depth:  # the plate's thickness, seen below it because the light comes from above
            side = cv.poly([(x, y + depth) for x, y in pts])
            cv.shape(side, darker(col, 0.55), ow=ow, bevel=0, shade=False)
        m = cv.poly(pts)
        cv.shape(m, col, ow=ow, gloss=gloss)
        # panel seams: faint lines across the plate, only inside it
        ys = [p[1] for p in pts]
        for y in np.arange(min(ys) + panel, max(ys) - 4, panel):
            cv.paint(cv.line([(0, y), (self.w, y)], 0.7) * m, INK, 0.16)
            cv.paint(cv.line([(0, y + 1.2), (self.w, y + 1.2)], 0.5) * m, (255, 255, 255), 0.08)
        return m

    def mirrored(self, half_pts, cy, col, **kw):
        return self.hull(self.P(mirror(half_pts), cy), col, **kw)

    def pair(self, pts, cy, col, **kw):
        for s in (-1, 1):
            self.hull(self.P([(s * x, y) for x, y in pts], cy), col, **kw)

    def engine(self, x, y, r):
        cv = self.cv
        cv.add_glow(blur(cv.ellipse(x, y - r * 0.6, r * 0.9, r * 1.4), cv.ss * r * 0.5), PAL["amber"], 0.9)
        cv.shape(cv.rrect(x - r, y - r * 0.2, x + r, y + r * 1.6, r * 0.5), PAL["steel"], ow=1.2)
        cv.add_glow(blur(cv.ellipse(x, y - r * 0.1, r * 0.6, r * 0.35), cv.ss), (255, 240, 200), 1.0)

    def core(self, x, y, r, col):
        cv = self.cv
        cv.shape(cv.ellipse(x, y, r * 1.35), PAL["dark"], ow=1.4, bevel=0.8)
        cv.add_glow(blur(cv.ellipse(x, y, r * 1.7), cv.ss * 3), col, 0.7)
        cv.shape(cv.ellipse(x, y, r), col, gloss=0.7, ow=1.0)
        cv.add_glow(blur(cv.ellipse(x - r * 0.3, y - r * 0.3, r * 0.3), cv.ss), (255, 255, 255), 0.8)

    def turret(self, a, b, r=8):
        cv = self.cv
        x, y = self.muzzle(a, b)
        cv.shape(cv.rrect(x - 2.6, y - r * 0.2, x + 2.6, y + r * 0.9, 1.2), PAL["grey"], ow=1.0)
        cv.shape(cv.ellipse(x, y - r * 0.55, r), PAL["steel"], ow=1.2, gloss=0.3)
        cv.add_glow(blur(cv.ellipse(x, y + r * 0.85, 2.2), cv.ss), (255, 120, 60), 0.9)

    def lights(self, pts, col=(255, 210, 120)):
        for x, y in pts:
            self.cv.add_glow(blur(self.cv.ellipse(x, y, 1.6), self.cv.ss * 0.8), col, 0.9)

    def image(self):
        return self.cv.image()


def boss(n):
    B = _Boss(n)
    cx, h = B.cx, B.h
    if n == 1:  # crimson fortress: a bulky hull with two armoured side pods
        cy = 90
        for s in (-1, 1):
            B.engine(cx + s * 30, 10, 8)
            B.engine(cx + s * 84, 22, 7)
        B.pair([(44, 36), (62, 52), (52, 84), (44, 78)], cy, PAL["steel"])  # tusks
        B.pair([(36, -70), (104, -44), (110, 24), (96, 56), (66, 70), (38, 44)], cy, PAL["crimson"])
        for s in (-1, 1):
            B.hull(B.P([(s * 60, -40), (s * 98, -30), (s * 102, 18), (s * 64, 30)], cy), PAL["rust"], panel=16)
            B.lights([(cx + s * (70 + 8 * k), cy - 14) for k in range(3)])
        B.mirrored([(0, -86), (30, -80), (48, -46), (50, 30), (34, 74), (14, 86), (0, 86)], cy, PAL["red"],
                   gloss=0.15)
        B.mirrored([(0, -70), (18, -62), (26, -10), (20, 40), (0, 52)], cy, PAL["plum"], panel=18)
        B.core(cx, cy + 4, 15, PAL["amber"])
        for a, b, r in ((-47, 58, 7), (47, 58, 7), (-68, 76, 8), (68, 76, 8)):
            B.turret(a, b, r)
    elif n == 2:  # violet manta: sweeping wings, a beaked head with twin guns
        cy = 104
        for s in (-1, 1):
            B.engine(cx + s * 22, 14, 8)
        B.pair([(26, 20), (56, 40), (70, 70), (62, 84), (50, 62), (28, 50)], cy, PAL["violet"])  # mandibles
        B.pair([(20, -88), (84, -70), (118, -34), (116, -10), (88, 0), (60, 18), (30, 30)], cy, PAL["purple"])
        for s in (-1, 1):
            B.hull(B.P([(s * 60, -56), (s * 112, -28), (s * 104, -14), (s * 64, -26)], cy), PAL["violet"], panel=14)
            B.lights([(cx + s * (70 + 12 * k), cy - 30 + 4 * k) for k in range(3)], (255, 150, 230))
        B.mirrored([(0, -96), (24, -84), (38, -30), (40, 30), (30, 62), (12, 84), (0, 86)], cy, PAL["plum"],
                   gloss=0.15)
        B.mirrored([(0, -70), (14, -60), (20, 0), (12, 40), (0, 48)], cy, PAL["violet"], panel=16)
        B.core(cx, cy - 14, 16, PAL["magenta"])
        for s in (-1, 1):
            B.lights([(cx + s * 8, cy + 36 + 9 * k) for k in range(3)], (255, 120, 220))
        B.turret(-61, 23, 8)
        B.turret(61, 23, 8)
    elif n == 3:  # orange battleship: a long armoured hull with three pairs of guns
        cy = 98
        for s in (-1, 1):
            for x in (18, 52, 104):
                B.engine(cx + s * x, 8 if x < 100 else 34, 7)
        B.pair([(40, -90), (70, -86), (126, -50), (130, -4), (108, 24), (64, 40)], cy, PAL["orange"])
        for s in (-1, 1):
            B.hull(B.P([(s * 92, -62), (s * 114, -58), (s * 118, 22), (s * 92, 30)], cy), PAL["crimson"], panel=16)
            B.lights([(cx + s * 105, cy - 44 + 12 * k) for k in range(6)])
        B.mirrored([(0, -96), (46, -88), (58, -20), (54, 40), (42, 84), (22, 100), (0, 100)], cy, PAL["rust"],
                   gloss=0.15)
        B.mirrored([(0, -80), (26, -72), (34, -10), (28, 50), (0, 60)], cy, PAL["orange"], panel=16)
        B.mirrored([(0, 76), (20, 80), (8, 98), (0, 99)], cy, PAL["steel"], depth=2)  # ram prow
        B.core(cx, cy + 56, 12, PAL["yellow"])
        B.core(cx, cy - 40, 10, PAL["amber"])
        for a, b, r in ((-48, 66, 7), (48, 66, 7), (-37, 126, 7), (37, 126, 7), (-21, 139, 6), (21, 139, 6)):
            B.turret(a, b, r)
    else:  # crimson dreadnought: the widest, with heavy wing cannons
        cy = 94
        for s in (-1, 1):
            for x in (24, 56):
                B.engine(cx + s * x, 10, 8)
        B.pair([(100, 10), (128, 22), (112, 64), (100, 58), (106, 34), (90, 30)], cy, PAL["steel"])  # claws
        B.pair([(40, -86), (96, -72), (148, -30), (146, 6), (120, 20), (96, 40), (56, 66)], cy, PAL["crimson"])
        for s in (-1, 1):
            B.hull(B.P([(s * 54, -64), (s * 140, -24), (s * 126, -4), (s * 60, -14)], cy), PAL["red"], panel=14)
            B.lights([(cx + s * (64 + 16 * k), cy - 48 + 6 * k) for k in range(5)])
            mx, my = B.muzzle(s * 78, 82)
            B.cv.shape(B.cv.ellipse(mx, my, 20), PAL["plum"], ow=1.5, bevel=0.8)
        B.mirrored([(0, -92), (30, -86), (42, -20), (40, 40), (26, 84), (0, 96)], cy, PAL["purple"], gloss=0.15)
        B.mirrored([(0, -74), (16, -66), (22, 0), (14, 50), (0, 60)], cy, PAL["plum"], panel=16)
        B.core(cx, cy - 24, 15, PAL["magenta"])
        B.core(cx, cy + 40, 10, PAL["amber"])
        B.turret(-78, 82, 11)
        B.turret(78, 82, 11)
    return B.image()


# ---------------------------------------------------------------------------------------------
def _bolt(w, h, core, outer, shape="pill", ink=False):
    """ink rings the shot with the dark outline, so enemy fire reads on every ground."""
    cv = Canvas(w, h)
    cx, cy = w / 2, h / 2
    if shape == "pill":
        m = cv.ellipse(cx, cy, w * (0.3 if ink else 0.26), h * 0.42)
    elif shape == "orb":
        m = cv.ellipse(cx, cy, w * 0.36, h * 0.36)
    else:  # diamond-shaped lance
        m = cv.poly([(cx, 1), (w - 2, cy), (cx, h - 1), (2, cy)])
    cv.add_glow(blur(m, cv.ss * max(1.0, w * 0.12)), outer, 1.0)
    if ink:
        cv.paint(dilate(m, cv.ss * 1.1), INK, 0.9)
    cv.paint(m, outer)
    inner = cv.ellipse(cx, cy - h * 0.05, w * 0.13, h * 0.30) if shape != "orb" else cv.ellipse(cx - 1, cy - 1,
                                                                                               w * 0.18)
    cv.paint(blur(inner, cv.ss * 0.6), core)
    return cv.image()


# player shots grow and shift from blue to white-violet with power
PLAYER_BULLETS = [
    (8, 18, (230, 250, 255), (60, 150, 255)),
    (10, 20, (230, 255, 255), (40, 200, 255)),
    (10, 22, (235, 255, 250), (40, 230, 220)),
    (12, 22, (240, 255, 255), (90, 180, 255)),
    (12, 24, (250, 250, 255), (120, 140, 255)),
    (14, 24, (255, 255, 255), (160, 120, 255)),
    (16, 26, (255, 255, 255), (200, 170, 255)),
]


def player_bullet(i):
    w, h, core, outer = PLAYER_BULLETS[i]
    return _bolt(w, h, core, outer, "pill" if i < 5 else "lance")


def enemy_bullet(i):
    if i == 0:  # aimed shot: red orb
        return _bolt(14, 14, (255, 240, 220), (255, 60, 40), "orb", ink=True)
    if i == 1:  # spread shot: orange pellet
        return _bolt(12, 16, (255, 250, 210), (255, 140, 20), "pill", ink=True)
    return _bolt(24, 24, (255, 230, 255), (200, 40, 200), "orb", ink=True)  # heavy shot: magenta ball


def generate():
    out = {}
    for k in range(4):
        for f in range(6):
            bank = (-1, -1, 0, 0, 1, 1)[f]
            out[f"p{k}_{f}.png"] = fighter(k, bank, f % 2)
    for t in range(6):
        img = enemy(t)
        out[f"enemy_{t}_0.png"] = img
        out[f"enemy_{t}_1.png"] = hit_flash(img, 0.6)
    for n in range(1, 5):
        img = boss(n)
        out[f"boss_{n}_0.png"] = img
        out[f"boss_{n}_1.png"] = hit_flash(img, 0.55)
    for i in range(7):
        out[f"player_bullet_{i}.png"] = player_bullet(i)
    for i in range(3):
        out[f"bullet_{i}.png"] = enemy_bullet(i)
    return out
