# Full-screen panels with their buttons baked in at the exact touch rectangles the screens test,
# plus the smaller plates that sit on them (name plates, level-up panel, result and dialogs).
import numpy as np
from PIL import Image

from . import ui_parts as up
from .backgrounds import starfield, to_img
from .common import Canvas, PAL, INK, blur, lighter, darker

W, H = 512, 768
PANEL = (28, 40, 78)

# Touch rectangles (x0, y0, x1, y1) in design units, x from the left, y from the top.
TOUCH = {
    "select_bg.png": {"start": (168, 676, 340, 742), "prev": (121, 182, 142, 257), "next": (378, 182, 399, 257),
                      "underworld": (15, 666, 110, 753), "companions": (425, 665, 496, 742)},
    "tool_bg.png": {"start": (159, 557, 348, 628), "buy1": (353, 217, 450, 260), "buy2": (353, 297, 450, 340),
                    "buy3": (353, 379, 450, 422), "buy4": (353, 462, 450, 505)},
    "font_gamepause.png": {"resume": (96, 393, 242, 467), "leave": (264, 393, 410, 467)},
    "alertdialog_bg.png": {"yes": (73, 425, 194, 471), "no": (288, 425, 409, 471)},
    "anim_center_bg.png": {"prev": (106, 449, 153, 495), "next": (337, 449, 384, 495)},
}


def menu_base(seed):
    """Opaque menu backdrop: deep blue gradient over a faint star field, with a header strip."""
    gy = np.linspace(0, 1, H)[:, None, None]
    rgb = (np.array([8, 14, 36], np.float32) * (1 - gy) + np.array([20, 36, 80], np.float32) * gy)
    rgb = rgb * np.ones((1, W, 1), np.float32) + starfield(seed, (0, 0, 0), (20, 30, 70)) * 0.6
    cv = Canvas(W, H, ss=2)
    img = to_img(rgb).convert("RGBA")
    cv.paste(img, 0, 0)
    hdr = cv.rrect(-10, -10, W + 10, 58, 12)
    cv.shape(hdr, (20, 30, 62), ow=1.5, bevel=0.6, angle=90)
    for x0 in (70, 345):  # balance slots that the header numbers sit in
        cv.paint(cv.rrect(x0, 18, x0 + 118, 44, 10), (6, 10, 24), 0.8)
    return cv


def panel(cv, x0, y0, x1, y1, color=PANEL, r=18, alpha_inner=0.0):
    cv.paint(blur(cv.rrect(x0 + 3, y0 + 6, x1 + 3, y1 + 6, r), cv.ss * 3), (0, 0, 0), 0.5)
    cv.shape(cv.rrect(x0, y0, x1, y1, r), color, ow=2.0, bevel=1.2, angle=90)
    cv.paint(cv.rrect(x0 + 4, y0 + 4, x1 - 4, y1 - 4, r - 3) - cv.rrect(x0 + 6, y0 + 6, x1 - 6, y1 - 6, r - 4),
             lighter(color, 0.5), 0.35)


def inset(cv, x0, y0, x1, y1, r=8, color=(8, 12, 28), alpha=0.75):
    cv.paint(cv.rrect(x0, y0, x1, y1, r), color, alpha)
    cv.paint(cv.rrect(x0, y0, x1, y0 + 2, 1), (0, 0, 0), 0.4)


def caption(cv, txt, x, y, size=14, fill=None, align="mm", kind="bold"):
    fill = fill or PAL["ice"]
    w = Canvas.text_width(txt, size, kind)
    cx = x if align == "mm" else (x - w / 2 if align == "rm" else x + w / 2)
    cv.text(txt, size, cx, y, fill, ow=max(1.0, size * 0.08), kind=kind, shadow=False)


def arrow_plate(cv, x0, y0, x1, y1, direction, role="blue"):
    up.plate(cv, x0, y0, x1, y1, up.BTN[role], r=min(x1 - x0, y1 - y0) * 0.35)
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    k = min(x1 - x0, y1 - y0) * 0.28
    d = direction
    m = cv.poly([(cx - d * k * 0.7, cy - k * 1.3), (cx + d * k, cy), (cx - d * k * 0.7, cy + k * 1.3)])
    cv.shape(m, PAL["white"], ow=1.0, bevel=0)


def select_bg():
    cv = menu_base(51)
    t = TOUCH["select_bg.png"]
    # pilot stage between the two arrows
    panel(cv, 148, 106, 364, 300, (24, 46, 96), r=20)
    inset(cv, 156, 114, 356, 292, 14, (10, 22, 52), 0.8)
    arrow_plate(cv, *t["prev"], -1)
    arrow_plate(cv, *t["next"], 1)
    # hangar pad under the plane
    pad = cv.ellipse(256, 496, 78, 26)
    cv.shape(pad, (40, 60, 100), ow=1.5, bevel=0.8)
    cv.add_glow(blur(cv.ellipse(256, 496, 62, 18) - cv.ellipse(256, 496, 56, 15), cv.ss * 1.5).clip(0, 1),
                PAL["cyan"], 0.7)
    # score and power plate
    panel(cv, 110, 528, 402, 660, (24, 40, 84), r=16)
    inset(cv, 290, 534, 396, 556, 8)
    inset(cv, 290, 557, 396, 579, 8)
    caption(cv, "BEST SCORE", 282, 545, 14, PAL["yellow"], "rm")
    caption(cv, "POWER", 282, 568, 14, PAL["aqua"], "rm")
    # bottom buttons, exactly on their touch areas
    up.button_on(cv, *t["start"], "START", "go", 30)
    x0, y0, x1, y1 = t["underworld"]
    up.plate(cv, x0, y0, x1, y1, up.BTN["violet"], r=14)
    vort = cv.ellipse((x0 + x1) / 2, y0 + 30, 20)
    cv.paint(vort, cv.gradient(vort, (255, 120, 200), (60, 10, 80), 45))
    cv.paint(cv.ellipse((x0 + x1) / 2, y0 + 30, 7), (5, 0, 10))
    caption(cv, "UNDER", (x0 + x1) / 2, y1 - 30, 14, PAL["white"])
    caption(cv, "WORLD", (x0 + x1) / 2, y1 - 14, 14, PAL["white"])
    x0, y0, x1, y1 = t["companions"]
    up.plate(cv, x0, y0, x1, y1, up.BTN["teal"], r=14)
    cv.paint(blur(cv.ellipse((x0 + x1) / 2, y0 + 26, 18), cv.ss * 2), PAL["cyan"], 0.5)
    from .companions import creature
    creature(cv, 0, (x0 + x1) / 2, y0 + 27, 0.95)
    caption(cv, "ALLIES", (x0 + x1) / 2, y1 - 14, 14, PAL["white"])
    return cv.image()


def tool_bg():
    cv = menu_base(52)
    t = TOUCH["tool_bg.png"]
    cv.text("EQUIPMENT", 34, 290, 100, PAL["yellow"], ow=2.2, kind="heavy", bottom=PAL["orange"])
    items = [("SUPPLY CRATE", "Spare parts for the hangar", up.icon_crate, "coin"),
             ("MEGA BOMB", "Clears the screen of enemies", up.icon_bomb, "diamond"),
             ("THUNDER RUSH", "Five seconds of full speed", up.icon_bolt, "diamond"),
             ("FULL POWER", "Shots at maximum power", up.icon_power, "diamond")]
    labels_y = [262, 343, 423, 505]
    for k, (name, desc, icon, cur) in enumerate(items):
        bx0, by0, bx1, by1 = t[f"buy{k + 1}"]
        yc = (by0 + by1) / 2
        panel(cv, 20, yc - 38, 492, yc + 37, (26, 44, 92), r=14)
        # item picture and its stock box (the stock number is drawn in black on it)
        cv.shape(cv.ellipse(58, yc - 13, 19), (16, 26, 56), ow=1.2, bevel=0.5)
        icon(cv, 58, yc - 13, 14)
        ly = labels_y[k]
        cv.shape(cv.rrect(36, ly - 10, 80, ly + 10, 6), (236, 240, 248), ow=1.2, bevel=0.4)
        caption(cv, name, 96, yc - 12, 17, PAL["white"], "lm")
        caption(cv, desc, 96, yc + 12, 12, (170, 190, 220), "lm", kind="regular")
        # the buy button: currency icon on the left; the game draws the price on the right half
        up.plate(cv, bx0, by0, bx1, by1, up.BTN["go"], r=12)
        (up.icon_coin if cur == "coin" else up.icon_diamond)(cv, bx0 + 20, yc, 11)
    up.button_on(cv, *t["start"], "START", "go", 32)
    caption(cv, "Tap a green button to buy one", W / 2, 660, 13, (170, 190, 220), kind="regular")
    return cv.image()


def anim_center_bg():
    cv = menu_base(53)
    t = TOUCH["anim_center_bg.png"]
    panel(cv, 22, 100, 238, 330, (24, 46, 96), r=18)
    inset(cv, 30, 108, 230, 322, 12, (10, 22, 52), 0.8)
    panel(cv, 246, 106, 500, 372, (24, 40, 84), r=16)
    for y, txt in ((165, "LEVEL"), (188, "WEAPON"), (212, "ATTACK")):
        caption(cv, txt, 258, y, 11, PAL["ice"], "lm")
    cv.text(">", 16, 368, 234, PAL["aqua"], ow=1.2, shadow=False)
    cv.paint(cv.rrect(256, 244, 490, 246, 1), PAL["steel"], 0.6)
    caption(cv, "COST", 300, 300, 14, PAL["yellow"], "rm")
    for i, y in enumerate((252, 272, 292, 313)):
        up.MATERIALS[i + 2](cv, 380, y, 8)
    up.icon_coin(cv, 380, 334, 8)
    up.icon_diamond(cv, 380, 354, 8)
    # companion stage with the browsing arrows
    panel(cv, 96, 398, 394, 532, (24, 46, 96), r=18)
    inset(cv, 160, 405, 330, 525, 14, (10, 22, 52), 0.8)
    arrow_plate(cv, *t["prev"], -1, "teal")
    arrow_plate(cv, *t["next"], 1, "teal")
    panel(cv, 40, 576, 472, 650, (24, 40, 84), r=14)
    for x in (102, 205, 307, 410):
        inset(cv, x - 30, 584, x + 30, 644, 10)
    return cv.image()


def dialog_layer():
    return Canvas(W, H, ss=2)


def font_gamepause():
    cv = dialog_layer()
    t = TOUCH["font_gamepause.png"]
    panel(cv, 66, 246, 446, 500)
    cv.text("PAUSE", 58, W / 2, 310, PAL["sky"], ow=3, kind="heavy", bottom=PAL["blue"])
    up.button_on(cv, *t["resume"], "RESUME", "go", 22)
    up.button_on(cv, *t["leave"], "QUIT", "red", 24)
    caption(cv, "Quitting ends the run without a reward", W / 2, 484, 12, (170, 190, 220), kind="regular")
    return cv.image()


def alertdialog_bg():
    cv = dialog_layer()
    t = TOUCH["alertdialog_bg.png"]
    panel(cv, 44, 252, 468, 496)
    cv.text("BUY ITEM", 28, W / 2, 280, PAL["yellow"], ow=2, kind="heavy", bottom=PAL["orange"])
    cv.shape(cv.ellipse(115, 345, 42), (14, 22, 48), ow=1.4, bevel=0.6)
    inset(cv, 196, 302, 410, 398, 10)
    up.button_on(cv, *t["yes"], "YES", "go", 24)
    up.button_on(cv, *t["no"], "NO", "red", 24)
    return cv.image()


def font_gameover():
    cv = dialog_layer()
    m = cv.text_mask("GAME OVER", 60, W / 2, 300, "heavy", 3)
    cv.add_glow(blur(m, cv.ss * 10), (255, 60, 40), 0.7)
    cv.text("GAME OVER", 60, W / 2, 300, PAL["red"], ow=3.2, kind="heavy", spacing=3, bottom=PAL["crimson"])
    # the revive price is printed by the game at (190, 475); this is its tag
    cv.shape(cv.rrect(118, 460, 232, 490, 14), (14, 22, 48), ow=1.4, bevel=0.5)
    up.icon_diamond(cv, 140, 475, 9)
    return cv.image()


def got_bg():
    cv = dialog_layer()
    panel(cv, 30, 160, 482, 700, (26, 40, 86), r=24)
    rib = cv.poly([(110, 178), (402, 178), (420, 200), (402, 222), (110, 222), (92, 200)])
    cv.shape(rib, PAL["blue"], ow=2.0, bevel=1.0, angle=90)
    cv.text("RESULT", 30, W / 2, 200, PAL["white"], ow=2, kind="heavy")
    inset(cv, 70, 250, 442, 300, 20, (8, 12, 30), 0.55)     # stars
    inset(cv, 60, 306, 452, 370, 16, (8, 12, 30), 0.55)     # score
    # the game centres the coins earned on x 310 and the best score on x 295: each box is centred
    # on its number, wide enough for nine digits
    inset(cv, 250, 378, 370, 402, 10)                        # coins earned
    inset(cv, 235, 413, 355, 437, 10)                        # best score
    caption(cv, "COINS", 240, 390, 15, PAL["yellow"], "rm")
    up.icon_coin(cv, 382, 390, 9)
    caption(cv, "BEST", 225, 425, 15, PAL["aqua"], "rm")
    caption(cv, "REWARDS", W / 2, 466, 16, PAL["ice"])
    inset(cv, 74, 480, 438, 558, 14, (8, 12, 30), 0.6)
    return cv.image()


# The desktop's leaderboard (src/platform/LocalLeaderboard.cpp writes its rows): a panel like the
# result's, a ribbon title, ten row troughs from y 236 every 36 units, a corner for the close button.
LEADERBOARD_ROW0, LEADERBOARD_STEP = 236, 36


def leaderboard_bg():
    cv = dialog_layer()
    panel(cv, 46, 130, 466, 676, (26, 40, 86), r=24)
    rib = cv.poly([(120, 150), (392, 150), (410, 172), (392, 194), (120, 194), (102, 172)])
    cv.shape(rib, PAL["gold"], ow=2.0, bevel=1.0, angle=90)
    cv.text("TOP TEN", 28, W / 2, 172, PAL["white"], ow=2, kind="heavy")
    for i in range(10):
        y = LEADERBOARD_ROW0 + LEADERBOARD_STEP * i
        inset(cv, 78, y - 15, 434, y + 15, 12, (8, 12, 30), 0.6)
        cv.paint(cv.ellipse(104, y, 12), PAL["gold"] if i < 3 else PAL["steel"], 0.85)
    caption(cv, "TAP ANYWHERE TO CLOSE", W / 2, 648, 13, PAL["ice"])
    return cv.image()


def plate_image(w, h, txt=None, size=14, color=(20, 30, 64), rim=PAL["gold"]):
    cv = Canvas(w, h)
    cv.shape(cv.rrect(2, 2, w - 2, h - 2, h * 0.45), color, ow=1.4, bevel=0.6, angle=90)
    cv.paint(cv.rrect(4, 4, w - 4, h - 4, h * 0.4) - cv.rrect(5.5, 5.5, w - 5.5, h - 5.5, h * 0.38), rim, 0.7)
    if txt:
        cv.text(txt, size, w / 2, h / 2 + 0.5, PAL["ice"], ow=1.1, shadow=False)
    return cv.image()


def p_levelup_bg():
    w, h = 480, 262
    ox, oy = 16, 138  # the panel is centred on design (256, 269)
    cv = Canvas(w, h, ss=2)
    panel(cv, 2, 2, w - 4, h - 6, (26, 42, 88), r=20)
    bay = cv.ellipse(138 - ox, 253 - oy, 62)
    cv.shape(bay, (14, 24, 54), ow=1.5, bevel=0.8)
    cv.add_glow(blur(cv.ellipse(138 - ox, 253 - oy, 58) - cv.ellipse(138 - ox, 253 - oy, 54), cv.ss).clip(0, 1),
                PAL["cyan"], 0.6)
    caption(cv, "LV", 126 - ox, 334 - oy, 16, PAL["yellow"], "rm")
    inset(cv, 130 - ox, 323 - oy, 176 - ox, 345 - oy, 8)
    for y, txt in ((230, "LEVEL"), (255, "POWER"), (276, "ATTACK")):
        caption(cv, txt, 236 - ox, y - oy, 14, PAL["ice"], "lm")
        cv.text(">", 14, 396 - ox, y - oy, PAL["lime"], ow=1.1, shadow=False)
    cv.paint(cv.rrect(230 - ox, 292 - oy, 470 - ox, 294 - oy, 1), PAL["steel"], 0.6)
    caption(cv, "COST", 236 - ox, 318 - oy, 15, PAL["yellow"], "lm")
    up.icon_gear(cv, 302 - ox, 346 - oy, 9, PAL["sky"])
    up.icon_coin(cv, 400 - ox, 330 - oy, 8)
    up.icon_diamond(cv, 400 - ox, 372 - oy, 8)
    return cv.image()


def levelup_move():
    cv = Canvas(120, 26)
    m = cv.rrect(4, 9, 116, 17, 4)
    cv.add_glow(blur(m, cv.ss * 4), PAL["cyan"], 0.9)
    cv.add_glow(m, (230, 250, 255), 1.0)
    return cv.image()


def select_kick():
    cv = Canvas(96, 36)
    body = cv.poly([(10, 4), (92, 4), (92, 30), (22, 30), (4, 34), (12, 26), (10, 26)])
    cv.shape(body, PAL["orange"], ow=1.5, bevel=0.8, angle=90)
    cv.text("UPGRADE", 14, 52, 17, PAL["white"], ow=1.2, shadow=False)
    return cv.image()


BUILDERS = {
    "select_bg.png": select_bg,
    "tool_bg.png": tool_bg,
    "anim_center_bg.png": anim_center_bg,
    "font_gamepause.png": font_gamepause,
    "alertdialog_bg.png": alertdialog_bg,
    "font_gameover.png": font_gameover,
    "got_bg.png": got_bg,
    "p_levelup_bg.png": p_levelup_bg,
    "leaderboard_bg.png": leaderboard_bg,
    # the plate under a short notice (a purchase, a cancelled one, a save that failed)
    "notice_bg.png": lambda: plate_image(460, 46, color=(16, 24, 54)),
    "p_levelup_move.png": levelup_move,
    "animname_bg.png": lambda: plate_image(176, 32),
    "planename.png": lambda: plate_image(200, 26, "FIGHTER RATING", 13),
    "select_kick.png": select_kick,
}


def generate(only=None):
    names = [only] if only else list(BUILDERS)
    return {n: BUILDERS[n]() for n in names}
