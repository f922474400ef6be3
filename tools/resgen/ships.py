# Planes: the four fighters with their bank frames, six enemy types, four bosses, and every bullet.
# Fighters point up and wear the player's cool colours; enemies point down in reds, oranges, purples.
import math

from .common import Canvas, PAL, INK, mirror, place, lighter, darker, whiten, blur, dilate

FIGHTER_W, FIGHTER_H = 80, 92


def _bank_xf(bank, cx, cy):
    """Banking seen from above: the plane narrows and the lowered wing shifts back a little."""
    sq = 1.0 - 0.16 * abs(bank)

    def f(pts):
        return [(cx + x * sq, cy + y + bank * x * 0.10) for x, y in pts]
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


def fighter(kind, bank, flame):
    spec = FIGHTERS[kind]
    cv = Canvas(FIGHTER_W, FIGHTER_H)
    cx, cy = FIGHTER_W / 2, 44
    xf = _bank_xf(bank, cx, cy)
    main, trim, accent = PAL[spec["main"]], PAL[spec["trim"]], PAL[spec["accent"]]
    # engine flames first so the hull overlaps them
    for ex, ey, ew in spec["engines"]:
        (fx, fy), = xf([(ex, ey)])
        _flame(cv, fx, fy - 1, ew * 1.3, (9 + 6 * flame) * (1 - 0.1 * abs(bank)))
    # tail fins and wings as separate left/right pieces
    for side in (-1, 1):
        dip = side * bank > 0  # the wing on the banking side is the lowered, darker one
        for key, col in (("tail", trim), ("wings", main)):
            pts = [(x * side, y) for x, y in spec[key]]
            m = cv.poly(xf(pts))
            cv.shape(m, darker(col, 0.18) if dip else col)
        st = cv.poly(xf([(x * side, y) for x, y in spec["stripe"]]))
        cv.paint(st, darker(accent, 0.15) if dip else accent, 0.9)
    body = cv.poly(xf(mirror(spec["body"])))
    cv.shape(body, trim if kind != 3 else main, gloss=0.25)
    # spine panel line
    spine = cv.line(xf([(0, -30), (0, 28)]), 0.8)
    cv.paint(spine * body, INK, 0.35)
    ccx, ccy, rx, ry = spec["canopy"]
    (kx, ky), = xf([(ccx, ccy)])
    can = cv.ellipse(kx, ky, rx * (1 - 0.16 * abs(bank)), ry)
    cv.shape(can, PAL["glass"], ow=0.9, gloss=0.6)
    # wingtip lights: red left, green right, as on every plane of the squadron
    for side, col in ((-1, (255, 70, 70)), (1, (90, 255, 120))):
        tip = max(spec["wings"], key=lambda p: p[0])
        (tx, ty), = xf([(tip[0] * side, tip[1])])
        cv.add_glow(blur(cv.ellipse(tx, ty, 1.6), cv.ss), col, 1.0)
    return cv.image()


# ---------------------------------------------------------------------------------------------
# Enemies: noses point down. Each has its own silhouette and colour so waves read at a glance.
ENEMY_SIZES = [(64, 60), (68, 64), (72, 62), (76, 70), (80, 72), (88, 80)]


def enemy(kind):
    w, h = ENEMY_SIZES[kind]
    cv = Canvas(w, h)
    cx, cy = w / 2, h / 2

    def P(pts, sx=1, sy=1):
        return place(pts, cx, cy, sx, sy)

    def glow_eye(x, y, r, col=(255, 230, 120)):
        cv.add_glow(blur(cv.ellipse(x, y, r * 1.6), cv.ss * 1.2), col, 0.7)
        cv.shape(cv.ellipse(x, y, r), col, ow=0.8, gloss=0.6)

    if kind == 0:  # dart: small red arrowhead
        cv.add_glow(blur(cv.ellipse(cx, 6, 5, 7), cv.ss * 2), PAL["amber"], 0.8)
        cv.shape(cv.poly(P(mirror([(0, -20), (26, -14), (28, -6), (6, 6), (0, 28)]))), PAL["red"])
        cv.shape(cv.poly(P(mirror([(0, -22), (6, -16), (5, 14), (0, 22)]))), PAL["crimson"], gloss=0.2)
        glow_eye(cx, cy + 6, 3.2)
    elif kind == 1:  # saucer: orange disc with a violet dome
        cv.shape(cv.ellipse(cx, cy, 31, 20), PAL["orange"])
        cv.shape(cv.ellipse(cx, cy, 22, 13), darker(PAL["orange"], 0.25), bevel=0.6)
        for i in range(6):
            a = i * math.pi / 3 + 0.3
            glow_eye(cx + math.cos(a) * 26, cy + math.sin(a) * 16, 1.8, (255, 240, 160))
        cv.shape(cv.ellipse(cx, cy - 2, 11, 9), PAL["violet"], gloss=0.6)
    elif kind == 2:  # bat wing: purple, wide and jagged
        wing = mirror([(0, -14), (12, -20), (34, -24), (30, -12), (34, -2), (24, 2), (22, 12), (10, 8),
                       (0, 24)])
        cv.shape(cv.poly(P(wing)), PAL["purple"])
        cv.shape(cv.poly(P(mirror([(0, -18), (7, -10), (6, 10), (0, 20)]))), PAL["plum"], gloss=0.2)
        glow_eye(cx - 3.5, cy + 4, 2.2, (255, 90, 90))
        glow_eye(cx + 3.5, cy + 4, 2.2, (255, 90, 90))
    elif kind == 3:  # gunship: rust hull with twin cannons
        for s in (-1, 1):
            cv.shape(cv.rrect(cx + s * 24 - 4, cy - 18, cx + s * 24 + 4, cy + 30, 3), PAL["steel"])
        cv.shape(cv.poly(P(mirror([(0, -32), (18, -28), (36, -8), (34, 6), (16, 14), (10, 30), (0, 34)]))),
                 PAL["rust"])
        cv.shape(cv.poly(P(mirror([(0, -24), (10, -18), (12, 6), (0, 16)]))), PAL["red"], gloss=0.2)
        cv.add_glow(blur(cv.ellipse(cx, cy - 30, 8, 5), cv.ss * 2), PAL["amber"], 0.8)
        glow_eye(cx, cy + 4, 4)
    elif kind == 4:  # crab: magenta body with claws
        for s in (-1, 1):
            claw = [(s * 14, -6), (s * 34, 2), (s * 38, 18), (s * 30, 30), (s * 28, 18), (s * 20, 10)]
            cv.shape(cv.poly(P(claw)), PAL["magenta"])
        cv.shape(cv.ellipse(cx, cy - 2, 20, 24), PAL["plum"])
        cv.shape(cv.ellipse(cx, cy - 4, 14, 16), PAL["magenta"], gloss=0.3)
        glow_eye(cx - 5, cy + 6, 2.6)
        glow_eye(cx + 5, cy + 6, 2.6)
    else:  # heavy bomber: crimson wide body, four engines
        for s in (-1, 1):
            for ex in (16, 30):
                cv.add_glow(blur(cv.ellipse(cx + s * ex, cy - 30, 4, 6), cv.ss * 2), PAL["amber"], 0.8)
        cv.shape(cv.poly(P(mirror([(0, -26), (12, -22), (42, -14), (44, -2), (14, 4), (10, 20), (0, 38)]))),
                 PAL["crimson"])
        for s in (-1, 1):
            for ex in (16, 30):
                cv.shape(cv.rrect(cx + s * ex - 4, cy - 30, cx + s * ex + 4, cy - 8, 3), PAL["steel"], ow=1.0)
        cv.shape(cv.poly(P(mirror([(0, -30), (9, -24), (9, 18), (0, 30)]))), PAL["purple"], gloss=0.25)
        glow_eye(cx, cy + 14, 3.5, (255, 120, 60))
    return cv.image()


# ---------------------------------------------------------------------------------------------
# Bosses: drawn with the bottom edge as the front (they are anchored at their bottom centre).
BOSS_SIZES = {1: (224, 176), 2: (240, 190), 3: (264, 200), 4: (300, 196)}


def boss(n):
    w, h = BOSS_SIZES[n]
    cv = Canvas(w, h)
    cx = w / 2

    def P(pts, cy):
        return place(pts, cx, cy)

    def core(x, y, r, col):
        cv.add_glow(blur(cv.ellipse(x, y, r * 1.8), cv.ss * 3), col, 0.8)
        cv.shape(cv.ellipse(x, y, r), col, gloss=0.7)

    def turret(x, y, r=8):
        cv.shape(cv.ellipse(x, y, r), PAL["steel"])
        cv.shape(cv.rrect(x - 2.5, y, x + 2.5, y + r + 6, 1.5), PAL["grey"], ow=1.0)

    if n == 1:  # red fortress: broad hull with side pods; muzzles low on both sides
        cy = 92
        for s in (-1, 1):
            cv.shape(cv.poly(P([(s * 40, -70), (s * 108, -36), (s * 110, 30), (s * 70, 60), (s * 40, 40)], cy)),
                     PAL["crimson"])
            cv.shape(cv.ellipse(cx + s * 80, cy + 8, 20, 30), PAL["rust"])
            turret(cx + s * 68, h - 76)
            turret(cx + s * 47, h - 58, 7)
        cv.shape(cv.poly(P(mirror([(0, -88), (34, -80), (50, -40), (48, 40), (30, 80), (0, 84)]), cy)), PAL["red"])
        cv.shape(cv.poly(P(mirror([(0, -70), (20, -60), (26, 0), (16, 50), (0, 60)]), cy)), PAL["plum"], bevel=0.8)
        core(cx, cy + 10, 16, PAL["amber"])
    elif n == 2:  # violet manta: wide wings, twin front guns
        cy = 110
        cv.shape(cv.poly(P(mirror([(0, -100), (40, -90), (118, -40), (112, -6), (60, 10), (40, 70), (0, 80)]), cy)),
                 PAL["purple"])
        cv.shape(cv.poly(P(mirror([(0, -90), (26, -70), (34, 10), (18, 60), (0, 70)]), cy)), PAL["plum"])
        for s in (-1, 1):
            cv.shape(cv.poly(P([(s * 60, -60), (s * 110, -30), (s * 100, -14), (s * 62, -20)], cy)), PAL["violet"])
            turret(cx + s * 61, h - 30)
            turret(cx + s * 33, h - 18, 6)
        core(cx, cy - 10, 18, PAL["magenta"])
    elif n == 3:  # orange battleship: long hull with three gun pairs
        cy = 100
        cv.shape(cv.poly(P(mirror([(0, -100), (60, -92), (130, -50), (128, 0), (70, 40), (50, 96), (0, 100)]), cy)),
                 PAL["orange"])
        cv.shape(cv.poly(P(mirror([(0, -80), (40, -70), (50, 0), (30, 80), (0, 86)]), cy)), PAL["rust"])
        for s in (-1, 1):
            cv.shape(cv.rrect(cx + s * 100 - 10, cy - 60, cx + s * 100 + 10, cy + 20, 6), PAL["crimson"])
            turret(cx + s * 48, h - 66)
            turret(cx + s * 37, h - 126, 7)
            turret(cx + s * 21, h - 139, 6)
        core(cx, cy + 40, 14, PAL["yellow"])
    else:  # crimson dreadnought: widest, twin wing cannons
        cy = 96
        cv.shape(cv.poly(P(mirror([(0, -94), (50, -88), (148, -30), (146, 10), (100, 30), (60, 90), (0, 96)]), cy)),
                 PAL["crimson"])
        for s in (-1, 1):
            cv.shape(cv.poly(P([(s * 50, -70), (s * 140, -24), (s * 120, 0), (s * 60, -10)], cy)), PAL["red"])
            cv.shape(cv.ellipse(cx + s * 78, h - 82, 18), PAL["plum"])
            turret(cx + s * 78, h - 86, 9)
        cv.shape(cv.poly(P(mirror([(0, -84), (30, -74), (36, 20), (20, 80), (0, 86)]), cy)), PAL["purple"])
        core(cx, cy - 20, 16, PAL["magenta"])
        core(cx, cy + 40, 10, PAL["amber"])
    return cv.image()


# ---------------------------------------------------------------------------------------------
def _bolt(w, h, core, outer, shape="pill"):
    cv = Canvas(w, h)
    cx, cy = w / 2, h / 2
    if shape == "pill":
        m = cv.ellipse(cx, cy, w * 0.26, h * 0.44)
    elif shape == "orb":
        m = cv.ellipse(cx, cy, w * 0.36, h * 0.36)
    else:  # diamond-shaped lance
        m = cv.poly([(cx, 1), (w - 2, cy), (cx, h - 1), (2, cy)])
    cv.add_glow(blur(m, cv.ss * max(1.0, w * 0.12)), outer, 1.0)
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
        return _bolt(14, 14, (255, 240, 220), (255, 60, 40), "orb")
    if i == 1:  # spread shot: orange pellet
        return _bolt(12, 16, (255, 250, 210), (255, 140, 20), "pill")
    return _bolt(24, 24, (255, 230, 255), (200, 40, 200), "orb")  # heavy shot: magenta ball


def generate():
    out = {}
    for k in range(4):
        for f in range(6):
            bank = (-1, -1, 0, 0, 1, 1)[f]
            out[f"p{k}_{f}.png"] = fighter(k, bank, f % 2)
    for t in range(6):
        img = enemy(t)
        out[f"enemy_{t}_0.png"] = img
        out[f"enemy_{t}_1.png"] = whiten(img, 0.6)
    for n in range(1, 5):
        img = boss(n)
        out[f"boss_{n}_0.png"] = img
        out[f"boss_{n}_1.png"] = whiten(img, 0.55)
    for i in range(7):
        out[f"player_bullet_{i}.png"] = player_bullet(i)
    for i in range(3):
        out[f"bullet_{i}.png"] = enemy_bullet(i)
    return out
