# Contact sheet: every generated image at 1x on a checkered backdrop, labelled with its file name,
# grouped by kind so a reviewer can compare related art side by side.
import numpy as np
from PIL import Image, ImageDraw

from .common import font

GROUPS = [
    ("Fighters", ("p0_", "p1_", "p2_", "p3_")),
    ("Companions", ("anim_s", "anim_blt", "anim_b")),
    ("Enemies and bosses", ("enemy_", "boss_")),
    ("Bullets", ("player_bullet", "bullet_")),
    ("Effects and pick-ups", ("explosion", "diamend", "powerup", "thunder", "shield", "effect_light", "planestar")),
    ("Pilots", ("driver_",)),
    ("Digits, HUD and titles", ("score", "num_", "charge_font", "font_hp", "bar_", "enemylife", "btn_pause",
                                "btn_sound", "btn_nosound", "btn_tool", "msg", "font_warning", "font_gamewin",
                                "logo", "pressx", "font_cur")),
    ("Buttons, icons and plates", ("btn_", "got_", "coin_", "diamond_", "select_", "charge_", "animname",
                                   "planename", "p_levelup_move")),
    ("Panels", ("p_levelup_bg",)),
    ("Full screen", ("",)),
]


def _group_of(name):
    for i, (_, prefixes) in enumerate(GROUPS):
        if any(name.startswith(p) for p in prefixes):
            return i
    return len(GROUPS) - 1


def checker(w, h, k=8):
    yy, xx = np.mgrid[0:h, 0:w]
    c = ((xx // k + yy // k) % 2).astype(np.uint8)
    arr = np.where(c[..., None] == 1, np.array([62, 66, 78], np.uint8), np.array([48, 52, 62], np.uint8))
    return Image.fromarray(np.ascontiguousarray(arr), "RGB").convert("RGBA")


def build(images, width=2080):
    label_font = font("regular", 11)
    head_font = font("bold", 18)
    order = sorted(images, key=lambda n: (_group_of(n), n))
    rows, x, y, rowh, cur = [], 12, 0, 0, None
    layout = []
    for n in order:
        g = _group_of(n)
        im = images[n]
        if g != cur:
            if cur is not None:
                y += rowh + 28
            layout.append(("head", GROUPS[g][0], 12, y))
            y += 28
            x, rowh, cur = 12, 0, g
        cell_w = max(im.width, int(label_font.getlength(n)) + 4)
        if x + cell_w > width - 12:
            x, y, rowh = 12, y + rowh + 22, 0
        layout.append(("img", n, x, y))
        x += cell_w + 14
        rowh = max(rowh, im.height)
    total_h = y + rowh + 30
    sheet = Image.new("RGBA", (width, total_h), (30, 32, 40, 255))
    d = ImageDraw.Draw(sheet)
    for kind, n, x, y in layout:
        if kind == "head":
            d.text((x, y + 4), n, font=head_font, fill=(255, 220, 120))
            continue
        im = images[n].convert("RGBA")
        bg = checker(im.width, im.height)
        bg.alpha_composite(im)
        sheet.paste(bg, (x, y))
        d.text((x, y + im.height + 3), n, font=label_font, fill=(220, 225, 235))
    return sheet.convert("RGB")
