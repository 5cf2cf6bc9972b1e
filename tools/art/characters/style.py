"""Shared drawing kit for the characters and the arena.

Every figure is drawn with cairo as a stack of shaded parts (each part gets a soft radial
gradient lit from the top-left and a thin dark inner line), then finished in numpy: a warm rim
light on the upper-left edge of the silhouette, a darker lower-right edge, one bold dark outline
around the whole silhouette and a soft elliptical drop shadow under it.

Images travel between the steps as float32 arrays of shape (h, w, 4), premultiplied RGBA in 0..1.
"""
import math

import cairo
import numpy as np
from PIL import Image

# ---------------------------------------------------------------------------------------------
# Colours

def hexc(s):
    s = s.lstrip('#')
    return tuple(int(s[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


OUTLINE = hexc('#1a1220')
OUTLINE_ALPHA = 0.9
WARM_LIGHT = (1.0, 0.96, 0.86)
COOL_DARK = (0.10, 0.06, 0.16)

# Friends
GOLD = hexc('#ffc94a')
CREAM = hexc('#fff1d0')
SKY = hexc('#4fb8ff')
TEAL = hexc('#2fd1b0')
# Foes
PURPLE = hexc('#7b3fb5')
CRIMSON = hexc('#d23a4a')
SICK = hexc('#8bc34a')
MAGENTA = hexc('#ff3fa4')
# Arena
FLOOR_DARK = hexc('#2b3a35')
FLOOR_LIGHT = hexc('#3c4a44')


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def lighter(c, t):
    return mix(c, WARM_LIGHT, t)


def darker(c, t):
    return mix(c, COOL_DARK, t)


# ---------------------------------------------------------------------------------------------
# Paths

def ellipse(ctx, cx, cy, rx, ry, angle=0.0):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(angle)
    ctx.scale(max(rx, 1e-3), max(ry, 1e-3))
    ctx.new_sub_path()
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()
    ctx.close_path()


def poly(ctx, pts):
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    ctx.close_path()


def blob(ctx, pts, k=1.0):
    """Closed smooth curve through the points (Catmull-Rom turned into Bezier segments)."""
    n = len(pts)
    ctx.move_to(*pts[0])
    for i in range(n):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) * k / 6, p1[1] + (p2[1] - p0[1]) * k / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) * k / 6, p2[1] - (p3[1] - p1[1]) * k / 6)
        ctx.curve_to(c1[0], c1[1], c2[0], c2[1], p2[0], p2[1])
    ctx.close_path()


def curve(ctx, pts, k=1.0):
    """Open smooth curve through the points."""
    n = len(pts)
    ctx.move_to(*pts[0])
    if n == 2:
        ctx.line_to(*pts[1])
        return
    for i in range(n - 1):
        p0 = pts[i - 1] if i > 0 else pts[i]
        p1, p2 = pts[i], pts[i + 1]
        p3 = pts[i + 2] if i + 2 < n else pts[i + 1]
        c1 = (p1[0] + (p2[0] - p0[0]) * k / 6, p1[1] + (p2[1] - p0[1]) * k / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) * k / 6, p2[1] - (p3[1] - p1[1]) * k / 6)
        ctx.curve_to(c1[0], c1[1], c2[0], c2[1], p2[0], p2[1])


def spiky(ctx, cx, cy, r_in, r_out, n, phase=0.0, sharp=0.0, jitter=None):
    """A star-like closed path; sharp > 0 bends the spikes' flanks outwards."""
    pts = []
    for i in range(2 * n):
        a = phase + math.pi * i / n
        r = r_out if i % 2 == 0 else r_in
        if jitter is not None:
            r *= jitter[i % len(jitter)]
        pts.append((cx + math.cos(a) * r, cy + math.sin(a) * r))
    poly(ctx, pts)


# ---------------------------------------------------------------------------------------------
# Shaded parts

def shade_source(x0, y0, x1, y1, base, light=0.38, dark=0.42, mode='radial'):
    w, h = max(x1 - x0, 1e-3), max(y1 - y0, 1e-3)
    if mode == 'linear':
        g = cairo.LinearGradient(x0 + 0.15 * w, y0 + 0.1 * h, x1, y1)
        g.add_color_stop_rgb(0.0, *lighter(base, light))
        g.add_color_stop_rgb(0.45, *base)
        g.add_color_stop_rgb(1.0, *darker(base, dark))
        return g
    if mode == 'flat':
        return cairo.SolidPattern(*base)
    cx, cy = x0 + 0.32 * w, y0 + 0.26 * h
    r = 1.05 * math.hypot(w, h)
    g = cairo.RadialGradient(cx, cy, 0, cx, cy, r)
    g.add_color_stop_rgb(0.0, *lighter(base, light))
    g.add_color_stop_rgb(0.38, *base)
    g.add_color_stop_rgb(0.85, *darker(base, dark))
    return g


def part(ctx, path, base, line=1.0, light=0.38, dark=0.42, mode='radial', alpha=1.0,
         line_alpha=OUTLINE_ALPHA, extents=None):
    """Fills the path drawn by `path(ctx)` with a lit gradient and strokes a thin dark line."""
    ctx.new_path()
    path(ctx)
    x0, y0, x1, y1 = extents if extents else ctx.path_extents()
    ctx.set_source(shade_source(x0, y0, x1, y1, base, light, dark, mode))
    if alpha < 1.0:
        ctx.save()
        ctx.clip_preserve()
        ctx.paint_with_alpha(alpha)
        ctx.restore()
    else:
        ctx.fill_preserve()
    if line > 0:
        ctx.set_source_rgba(*OUTLINE, line_alpha)
        ctx.set_line_width(line)
        ctx.stroke()
    ctx.new_path()


def flat(ctx, path, rgb, alpha=1.0):
    ctx.new_path()
    path(ctx)
    ctx.set_source_rgba(*rgb, alpha)
    ctx.fill()


def line(ctx, path, width, rgb=OUTLINE, alpha=OUTLINE_ALPHA):
    ctx.new_path()
    path(ctx)
    ctx.set_source_rgba(*rgb, alpha)
    ctx.set_line_width(width)
    ctx.stroke()


def tube(ctx, pts, width, base, line=1.0, light=0.35, dark=0.4, k=1.0):
    """A limb: a thick round-capped stroke along a smooth curve, outlined."""
    ctx.new_path()
    curve(ctx, pts, k)
    x0, y0, x1, y1 = ctx.stroke_extents() if False else _pts_extents(pts, width)
    ctx.set_line_width(width + 2 * line)
    ctx.set_source_rgba(*OUTLINE, OUTLINE_ALPHA)
    ctx.stroke_preserve()
    ctx.set_line_width(width)
    ctx.set_source(shade_source(x0, y0, x1, y1, base, light, dark))
    ctx.stroke()


def _pts_extents(pts, width):
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    r = width / 2
    return min(xs) - r, min(ys) - r, max(xs) + r, max(ys) + r


def glow(ctx, cx, cy, r, rgb, alpha=0.8):
    """A soft radial glow (eyes, cores, runes)."""
    g = cairo.RadialGradient(cx, cy, 0, cx, cy, r)
    g.add_color_stop_rgba(0.0, *rgb, alpha)
    g.add_color_stop_rgba(0.4, *rgb, alpha * 0.45)
    g.add_color_stop_rgba(1.0, *rgb, 0.0)
    ctx.new_path()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_source(g)
    ctx.fill()


def sparkle(ctx, cx, cy, r, alpha=0.85):
    """A small glossy highlight."""
    ctx.new_path()
    ellipse(ctx, cx, cy, r, r * 0.7, -0.6)
    ctx.set_source_rgba(1, 1, 1, alpha)
    ctx.fill()


# ---------------------------------------------------------------------------------------------
# Canvas and finishing

class Canvas:
    """A cairo ARGB surface whose origin is moved to (ox, oy)."""

    def __init__(self, w, h, ox=0.0, oy=0.0):
        self.w, self.h, self.ox, self.oy = w, h, ox, oy
        self.surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
        self.ctx = cairo.Context(self.surf)
        self.ctx.translate(ox, oy)
        self.ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        self.ctx.set_line_cap(cairo.LINE_CAP_ROUND)

    def array(self):
        self.surf.flush()
        buf = np.ndarray((self.h, self.surf.get_stride() // 4, 4), np.uint8,
                         buffer=self.surf.get_data())[:, :self.w]
        return buf[:, :, [2, 1, 0, 3]].astype(np.float32) / 255.0


def shift(a, dx, dy):
    """out[y, x] = a[y - dy, x - dx], zero outside."""
    h, w = a.shape[:2]
    out = np.zeros_like(a)
    xs0, xs1 = max(0, -dx), min(w, w - dx)
    ys0, ys1 = max(0, -dy), min(h, h - dy)
    out[max(0, dy):max(0, dy) + (ys1 - ys0), max(0, dx):max(0, dx) + (xs1 - xs0)] = a[ys0:ys1, xs0:xs1]
    return out


def box_blur(a, r=1, wrap=False):
    """Separable box blur of radius r (integer), repeated twice for a soft tent shape."""
    for _ in range(2):
        for axis in (0, 1):
            acc = np.zeros_like(a)
            for d in range(-r, r + 1):
                if wrap:
                    acc += np.roll(a, d, axis=axis)
                else:
                    acc += shift(a, d if axis == 1 else 0, d if axis == 0 else 0)
            a = acc / (2 * r + 1)
    return a


def dilate(a, r):
    """Antialiased disc dilation of an alpha mask by r pixels."""
    R = int(math.ceil(r + 0.5))
    h, w = a.shape
    pad = np.pad(a, R)
    out = np.zeros_like(a)
    for dy in range(-R, R + 1):
        for dx in range(-R, R + 1):
            wgt = min(1.0, max(0.0, r + 0.5 - math.hypot(dx, dy)))
            if wgt <= 0:
                continue
            np.maximum(out, pad[R + dy:R + dy + h, R + dx:R + dx + w] * wgt, out)
    return out


def over(top, bottom):
    return top + bottom * (1.0 - top[:, :, 3:4])


def soft_ellipse(h, w, cx, cy, rx, ry, alpha, rgb=(0.05, 0.03, 0.08)):
    ys, xs = np.mgrid[0:h, 0:w].astype(np.float32)
    d = np.sqrt(((xs + 0.5 - cx) / rx) ** 2 + ((ys + 0.5 - cy) / ry) ** 2)
    t = np.clip(1.0 - d, 0.0, 1.0)
    a = alpha * (t * t * (3 - 2 * t)) ** 0.6
    out = np.zeros((h, w, 4), np.float32)
    out[:, :, 0] = rgb[0] * a
    out[:, :, 1] = rgb[1] * a
    out[:, :, 2] = rgb[2] * a
    out[:, :, 3] = a
    return out


def finish(canvas, outline=2.5, shadow=None, rim=0.38, shade=0.22, rim_px=None):
    """Rim light, outline and drop shadow for a figure drawn on `canvas`.

    shadow = (cx, cy, rx, ry) in the canvas's drawing coordinates (origin moved), or None.
    """
    img = canvas.array()
    a = img[:, :, 3]
    d = rim_px if rim_px is not None else max(1, int(round(outline * 0.8)))
    if rim > 0:
        edge = a * (1.0 - shift(a, d, d))
        edge = box_blur(edge, 1) * a
        light = np.array(WARM_LIGHT, np.float32)
        img[:, :, :3] += (light[None, None, :] * a[:, :, None] - img[:, :, :3]) * (rim * edge)[:, :, None]
    if shade > 0:
        edge = a * (1.0 - shift(a, -d, -d))
        edge = box_blur(edge, 1) * a
        img[:, :, :3] *= (1.0 - shade * edge)[:, :, None]
    if outline > 0:
        ring = dilate(a, outline) * OUTLINE_ALPHA
        out = np.zeros_like(img)
        out[:, :, 0] = OUTLINE[0] * ring
        out[:, :, 1] = OUTLINE[1] * ring
        out[:, :, 2] = OUTLINE[2] * ring
        out[:, :, 3] = ring
        img = over(img, out)
    if shadow is not None:
        cx, cy, rx, ry = shadow
        sh = soft_ellipse(canvas.h, canvas.w, cx + canvas.ox, cy + canvas.oy, rx, ry, 0.42)
        img = over(img, sh)
    return img


def bbox(img, thresh=1.0 / 255):
    a = img[:, :, 3]
    ys = np.where(a.max(axis=1) > thresh)[0]
    xs = np.where(a.max(axis=0) > thresh)[0]
    if len(xs) == 0:
        return 0, 0, 1, 1
    return int(xs[0]), int(ys[0]), int(xs[-1]) + 1, int(ys[-1]) + 1


def union_box(boxes, pad, w, h):
    x0 = max(0, min(b[0] for b in boxes) - pad)
    y0 = max(0, min(b[1] for b in boxes) - pad)
    x1 = min(w, max(b[2] for b in boxes) + pad)
    y1 = min(h, max(b[3] for b in boxes) + pad)
    return x0, y0, x1, y1


def crop(img, box):
    x0, y0, x1, y1 = box
    return img[y0:y1, x0:x1]


def trim(img, pad=2):
    h, w = img.shape[:2]
    return crop(img, union_box([bbox(img)], pad, w, h))


def to_pil(img):
    a = img[:, :, 3:4]
    rgb = np.where(a > 1e-6, img[:, :, :3] / np.maximum(a, 1e-6), 0.0)
    out = np.concatenate([np.clip(rgb, 0, 1), np.clip(a, 0, 1)], axis=2)
    return Image.fromarray((out * 255.0 + 0.5).astype(np.uint8), 'RGBA')


def from_pil(im):
    arr = np.asarray(im.convert('RGBA')).astype(np.float32) / 255.0
    arr[:, :, :3] *= arr[:, :, 3:4]
    return arr


def save(img, path):
    """Saves a premultiplied float image (or a PIL image) as an optimised PNG."""
    im = img if isinstance(img, Image.Image) else to_pil(img)
    path.parent.mkdir(parents=True, exist_ok=True)
    im.save(path, 'PNG', optimize=True)
    return im


def flip_x(img):
    return img[:, ::-1].copy()
