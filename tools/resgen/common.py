# Shared drawing kit for the content generator: palette, supersampled canvas, shaded outlined shapes.
# Every image is drawn at SS times its size and filtered down, so edges come out smooth at 1x.
import math
import os

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

SS = 4  # supersampling factor for sprites; large panels pass a smaller one

FONT_DIRS = ["/usr/share/fonts/truetype/liberation2", "/usr/share/fonts/truetype/dejavu"]
FONTS = {
    "bold": "LiberationSans-Bold.ttf",
    "regular": "LiberationSans-Regular.ttf",
    "heavy": "DejaVuSans-Bold.ttf",
    "cond": "DejaVuSansCondensed-Bold.ttf",
    "italic": "LiberationSans-BoldItalic.ttf",
}

# One palette for everything. Light comes from the top left; outlines are a dark ink, never black.
INK = (18, 20, 34)
PAL = {
    # player side: cool blues, silvers, teal
    "blue": (52, 120, 220), "navy": (28, 52, 120), "sky": (120, 190, 255), "teal": (30, 178, 170),
    "aqua": (90, 230, 230), "silver": (190, 200, 214), "steel": (120, 132, 150), "white": (244, 248, 255),
    "cyan": (70, 220, 255), "ice": (200, 240, 255),
    # enemy side: reds, oranges, purples
    "red": (214, 48, 48), "crimson": (150, 20, 40), "orange": (240, 120, 30), "amber": (255, 176, 40),
    "purple": (128, 52, 170), "violet": (176, 90, 220), "plum": (90, 30, 100), "rust": (160, 72, 40),
    "magenta": (220, 50, 150),
    # neutrals and rewards
    "gold": (250, 196, 40), "yellow": (255, 232, 80), "green": (70, 190, 80), "lime": (160, 230, 70),
    "pink": (250, 120, 170), "brown": (120, 80, 50), "dark": (34, 38, 58), "grey": (110, 116, 130),
    "glass": (150, 230, 255),
}


def font(kind, size):
    name = FONTS[kind]
    for d in FONT_DIRS:
        p = os.path.join(d, name)
        if os.path.exists(p):
            return ImageFont.truetype(p, int(round(size)))
    raise FileNotFoundError(name)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def lighter(c, t=0.35):
    return mix(c, (255, 255, 255), t)


def darker(c, t=0.4):
    return mix(c, (0, 0, 0), t)


def _shift(m, dx, dy):
    """Shift a mask by whole pixels, filling with zeros."""
    out = np.zeros_like(m)
    h, w = m.shape
    xs, xd = (0, dx) if dx >= 0 else (-dx, 0)
    ys, yd = (0, dy) if dy >= 0 else (-dy, 0)
    ww, hh = w - abs(dx), h - abs(dy)
    if ww > 0 and hh > 0:
        out[yd:yd + hh, xd:xd + ww] = m[ys:ys + hh, xs:xs + ww]
    return out


def _box1d(a, r, axis):
    """Box filter of half-width r along one axis (edge-clamped), via cumulative sums."""
    if r <= 0:
        return a
    n = a.shape[axis]
    pad = [(0, 0)] * a.ndim
    pad[axis] = (r + 1, r)
    p = np.pad(a, pad, mode="edge")
    c = np.cumsum(p, axis=axis, dtype=np.float64)
    hi = np.take(c, np.arange(2 * r + 1, 2 * r + 1 + n), axis=axis)
    lo = np.take(c, np.arange(0, n), axis=axis)
    return ((hi - lo) / (2 * r + 1)).astype(np.float32)


def blur(m, radius, wrap_y=False):
    """Near-Gaussian blur: three box passes per axis. wrap_y keeps vertical tiling seamless."""
    if radius <= 0:
        return m
    r = max(1, int(round(radius * 0.87)))
    out = m.astype(np.float32)
    for _ in range(3):
        out = _box1d(out, r, 1)
        if wrap_y:
            k = 2 * r + 2
            ext = np.concatenate([out[-k:], out, out[:k]], axis=0)
            out = _box1d(ext, r, 0)[k:-k]
        else:
            out = _box1d(out, r, 0)
    return out


def dilate(m, r):
    """Round dilation by r pixels (at canvas scale)."""
    r = int(round(r))
    if r <= 0:
        return m
    ys, xs = np.nonzero(m > 0.001)
    if len(ys) == 0:
        return m
    h, w = m.shape
    y0, y1 = max(0, ys.min() - r), min(h, ys.max() + r + 1)
    x0, x1 = max(0, xs.min() - r), min(w, xs.max() + r + 1)
    sub = m[y0:y1, x0:x1]
    out = sub.copy()
    for dy in range(-r, r + 1):
        for dx in range(-r, r + 1):
            if dx * dx + dy * dy <= r * r + r:
                out = np.maximum(out, _shift(sub, dx, dy))
    full = np.zeros_like(m)
    full[y0:y1, x0:x1] = out
    return full


class Canvas:
    """RGBA canvas in premultiplied float, drawn at ss times the output size."""

    def __init__(self, w, h, ss=SS):
        self.w, self.h, self.ss = w, h, ss
        self.W, self.H = w * ss, h * ss
        self.px = np.zeros((self.H, self.W, 4), dtype=np.float32)

    # ---- masks (coordinates in output pixels) ----
    def _mask_from(self, fn):
        im = Image.new("L", (self.W, self.H), 0)
        fn(ImageDraw.Draw(im), self.ss)
        return np.asarray(im, dtype=np.float32) / 255.0

    def poly(self, pts):
        return self._mask_from(lambda d, s: d.polygon([(x * s, y * s) for x, y in pts], fill=255))

    def ellipse(self, cx, cy, rx, ry=None):
        ry = rx if ry is None else ry
        return self._mask_from(
            lambda d, s: d.ellipse([(cx - rx) * s, (cy - ry) * s, (cx + rx) * s, (cy + ry) * s], fill=255))

    def rrect(self, x0, y0, x1, y1, r):
        return self._mask_from(
            lambda d, s: d.rounded_rectangle([x0 * s, y0 * s, x1 * s, y1 * s], radius=r * s, fill=255))

    def line(self, pts, width):
        def fn(d, s):
            sp = [(x * s, y * s) for x, y in pts]
            d.line(sp, fill=255, width=max(1, int(round(width * s))), joint="curve")
            rr = width * s / 2
            for x, y in (sp[0], sp[-1]):
                d.ellipse([x - rr, y - rr, x + rr, y + rr], fill=255)
        return self._mask_from(fn)

    def text_mask(self, txt, size, cx, cy, kind="bold", spacing=0):
        f = font(kind, size * self.ss)
        im = Image.new("L", (self.W, self.H), 0)
        d = ImageDraw.Draw(im)
        if spacing == 0:
            d.text((cx * self.ss, cy * self.ss), txt, font=f, fill=255, anchor="mm")
        else:
            widths = [d.textlength(ch, font=f) for ch in txt]
            total = sum(widths) + spacing * self.ss * (len(txt) - 1)
            x = cx * self.ss - total / 2
            for ch, wch in zip(txt, widths):
                d.text((x + wch / 2, cy * self.ss), ch, font=f, fill=255, anchor="mm")
                x += wch + spacing * self.ss
        return np.asarray(im, dtype=np.float32) / 255.0

    @staticmethod
    def text_width(txt, size, kind="bold"):
        f = font(kind, size)
        return f.getlength(txt)

    # ---- painting ----
    def paint(self, mask, color, alpha=1.0):
        """Composite a flat colour (or an HxWx3 float array 0..1) through a mask."""
        a = np.clip(mask * alpha, 0, 1)[..., None]
        if isinstance(color, np.ndarray):
            rgb = color
        else:
            rgb = np.array(color[:3], dtype=np.float32) / 255.0
        src = np.concatenate([rgb * a, a], axis=2) if isinstance(color, np.ndarray) else \
            np.concatenate([np.broadcast_to(rgb, a.shape[:2] + (3,)) * a, a], axis=2)
        self.px = src + self.px * (1 - a)

    def add_glow(self, mask, color, alpha=1.0):
        """Additive light (for flames, lasers, sparks): brightens and adds coverage."""
        a = np.clip(mask * alpha, 0, 1)[..., None]
        rgb = np.array(color[:3], dtype=np.float32) / 255.0
        self.px[..., :3] = np.clip(self.px[..., :3] + rgb * a, 0, 1)
        self.px[..., 3:] = np.clip(self.px[..., 3:] + a * 0.85, 0, 1)

    def gradient(self, mask, top, bottom, angle=45.0):
        """Linear gradient over the mask's box; angle 45 runs from the top-left to the bottom-right."""
        ys, xs = np.nonzero(mask > 0.01)
        if len(ys) == 0:
            return np.zeros((self.H, self.W, 3), np.float32)
        x0, x1, y0, y1 = xs.min(), xs.max() + 1, ys.min(), ys.max() + 1
        gy, gx = np.mgrid[0:self.H, 0:self.W].astype(np.float32)
        a = math.radians(angle)
        u = ((gx - x0) / max(1, x1 - x0)) * math.cos(a) + ((gy - y0) / max(1, y1 - y0)) * math.sin(a)
        u = (u - min(0, math.cos(a)) - min(0, math.sin(a))) / (abs(math.cos(a)) + abs(math.sin(a)))
        u = np.clip(u, 0, 1)[..., None]
        t = np.array(top, np.float32) / 255.0
        b = np.array(bottom, np.float32) / 255.0
        return t + (b - t) * u

    def shape(self, mask, base, outline=INK, ow=1.3, shade=True, bevel=1.0, angle=60.0, gloss=0.0):
        """The house style: dark outline, top-left-lit gradient, a soft bevel on the rims."""
        s = self.ss
        if outline is not None and ow > 0:
            self.paint(dilate(mask, ow * s), outline)
        if shade:
            fillc = self.gradient(mask, lighter(base, 0.28), darker(base, 0.32), angle)
        else:
            fillc = np.array(base, np.float32) / 255.0 * np.ones((self.H, self.W, 3), np.float32)
        self.paint(mask, fillc)
        if bevel > 0:
            d = max(1, int(round(1.6 * s * bevel)))
            hi = np.clip(mask - _shift(mask, d, d), 0, 1)
            lo = np.clip(mask - _shift(mask, -d, -d), 0, 1)
            self.paint(blur(hi, s * 0.5) * mask, (255, 255, 255), 0.45)
            self.paint(blur(lo, s * 0.5) * mask, (0, 0, 0), 0.35)
        if gloss > 0:
            ys, xs = np.nonzero(mask > 0.5)
            if len(ys):
                cx, cy = xs.mean() / s, ys.mean() / s
                rx, ry = (xs.max() - xs.min()) / s * 0.28, (ys.max() - ys.min()) / s * 0.22
                g = self.ellipse(cx - rx * 0.6, cy - ry * 1.0, rx, ry)
                self.paint(blur(g, s * 1.5) * mask, (255, 255, 255), gloss)

    def text(self, txt, size, cx, cy, fill, outline=INK, ow=None, kind="bold", spacing=0, shade=True,
             bottom=None, shadow=True):
        m = self.text_mask(txt, size, cx, cy, kind, spacing)
        ow = max(1.0, size * 0.09) if ow is None else ow
        if shadow:
            sh = _shift(dilate(m, ow * self.ss), int(self.ss * size * 0.05), int(self.ss * size * 0.07))
            self.paint(blur(sh, self.ss), (0, 0, 0), 0.45)
        if outline is not None:
            self.paint(dilate(m, ow * self.ss), outline)
        if shade:
            self.paint(m, self.gradient(m, lighter(fill, 0.35), bottom or darker(fill, 0.25), 90))
        else:
            self.paint(m, fill)
        return m

    def glow(self, mask, color, radius, alpha=1.0):
        self.paint(blur(mask, radius * self.ss), color, alpha)

    def paste(self, img, x, y, alpha=1.0):
        """Paste a 1x PIL RGBA image (upscaled) with its top-left at (x, y) in output pixels."""
        s = self.ss
        big = img.resize((img.width * s, img.height * s), Image.BICUBIC)
        arr = np.asarray(big, dtype=np.float32) / 255.0
        a = arr[..., 3:] * alpha
        x0, y0 = int(round(x * s)), int(round(y * s))
        h, w = arr.shape[:2]
        X0, Y0, X1, Y1 = max(0, x0), max(0, y0), min(self.W, x0 + w), min(self.H, y0 + h)
        if X1 <= X0 or Y1 <= Y0:
            return
        sa = a[Y0 - y0:Y1 - y0, X0 - x0:X1 - x0]
        sc = arr[Y0 - y0:Y1 - y0, X0 - x0:X1 - x0, :3] * sa
        dst = self.px[Y0:Y1, X0:X1]
        self.px[Y0:Y1, X0:X1] = np.concatenate([sc, sa], axis=2) + dst * (1 - sa)

    def image(self, zoom=1):
        """Filter down with Lanczos (to zoom times the nominal size), then un-premultiply."""
        chans = []
        for c in range(4):
            im = Image.fromarray(np.ascontiguousarray(self.px[..., c]), "F")
            im = im.resize((self.w * zoom, self.h * zoom), Image.LANCZOS)
            chans.append(np.asarray(im, dtype=np.float32))
        arr = np.clip(np.stack(chans, axis=2), 0, 1)
        a = arr[..., 3:]
        rgb = np.where(a > 1e-4, arr[..., :3] / np.maximum(a, 1e-4), 0)
        out = np.concatenate([np.clip(rgb, 0, 1), a], axis=2)
        out = np.round(out * 255).astype(np.uint8)
        out[out[..., 3] == 0] = 0  # fully transparent pixels carry no colour: smaller, stable files
        return Image.fromarray(out, "RGBA")


def mirror(half):
    """A left-right symmetric outline from its right half (x measured from the axis, top to bottom)."""
    right = list(half)
    left = [(-x, y) for x, y in reversed(half)]
    return right + left


def place(pts, cx, cy, sx=1.0, sy=1.0):
    return [(cx + x * sx, cy + y * sy) for x, y in pts]


def whiten(img, t=0.65, tint=(255, 255, 255)):
    """Hit flash: the same silhouette pushed towards white."""
    arr = np.asarray(img, dtype=np.float32)
    rgb = arr[..., :3] + (np.array(tint, np.float32) - arr[..., :3]) * t
    out = np.concatenate([rgb, arr[..., 3:]], axis=2)
    out = np.round(np.clip(out, 0, 255)).astype(np.uint8)
    out[out[..., 3] == 0] = 0
    return Image.fromarray(out, "RGBA")


def hit_flash(img, edge_white, glow=(255, 246, 225)):
    """Hit flash: the same silhouette, its colours kept but lit up, and a white-hot rim just
    inside the outline, so a struck plane flares without turning into a pale copy of itself.
    The soft edge (pixels not fully opaque) is pushed edge_white of the way to white: the battle's
    pixel-exact hit test reads the colour of those faint pixels, so the edge keeps the colours
    that test has always seen."""
    edge = np.asarray(whiten(img, edge_white))
    arr = np.asarray(img, dtype=np.float32)
    a = arr[..., 3] / 255.0
    # how close a pixel is to the silhouette's edge: 1 on the rim, 0 deep inside
    rim = np.clip((a - blur(a, 3.0)) * 3.0, 0, 1) * a
    rgb = arr[..., :3]
    lift = 0.06 + 0.6 * rim[..., None]
    rgb = np.clip(rgb * 1.35, 0, 255)
    rgb = rgb + (np.array(glow, np.float32) - rgb) * lift
    out = np.concatenate([rgb, arr[..., 3:]], axis=2)
    out = np.round(np.clip(out, 0, 255)).astype(np.uint8)
    soft = out[..., 3] < 255
    out[soft] = edge[soft]
    out[out[..., 3] == 0] = 0
    return Image.fromarray(out, "RGBA")


def save(img, path):
    """Deterministic, optimised PNG with no metadata."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if img.mode == "RGBA":
        a = np.asarray(img)[..., 3]
        if a.min() == 255:
            img = img.convert("RGB")
    img.save(path, format="PNG", optimize=True)
