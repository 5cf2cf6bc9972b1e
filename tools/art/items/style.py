"""Shared drawing helpers for the item, flag and UI pictures.

Everything is drawn with cairo paths. Soft effects (glows, blurred shadows) are made with
numpy on the rendered alpha. Pictures are saved as straight-alpha RGBA PNGs through PIL, so
the same code gives the same bytes on every run.
"""

import math
import os

import cairo
import numpy as np
from PIL import Image

# ---------------------------------------------------------------------------------------------
# Palette

OUTLINE = "#1a1220"
OUTLINE_ALPHA = 0.9

GOLD = "#ffc94a"
CREAM = "#fff1cf"
SKY = "#4fb8ff"
TEAL = "#2fd1b0"
PURPLE = "#7b3fb5"
CRIMSON = "#d23a4a"
SICK_GREEN = "#8bc34a"
MAGENTA = "#ff3fa4"
FLOOR_DARK = "#2b3a35"
FLOOR_LIGHT = "#3c4a44"

QUALITY = ["#50dc92", "#4f7ddb", "#eda54f", "#c468ff", "#ff6868"]
QUALITY_NAMES = ["common", "uncommon", "rare", "epic", "legendary"]


def rgb(c, a=1.0):
    """'#rrggbb' (or an (r, g, b) tuple of 0..1 floats) -> (r, g, b, a) floats."""
    if isinstance(c, str):
        c = c.lstrip("#")
        r, g, b = (int(c[i:i + 2], 16) / 255.0 for i in (0, 2, 4))
        return (r, g, b, a)
    if len(c) == 4:
        return (c[0], c[1], c[2], c[3] * a)
    return (c[0], c[1], c[2], a)


def mix(c1, c2, t):
    a = rgb(c1)
    b = rgb(c2)
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(4))


def lighten(c, t):
    return mix(c, "#ffffff", t)


def darken(c, t):
    return mix(c, "#000000", t)


def hsv_shift(c, dh=0.0, ds=0.0, dv=0.0):
    import colorsys
    r, g, b, a = rgb(c)
    h, s, v = colorsys.rgb_to_hsv(r, g, b)
    h = (h + dh) % 1.0
    s = min(1.0, max(0.0, s + ds))
    v = min(1.0, max(0.0, v + dv))
    r, g, b = colorsys.hsv_to_rgb(h, s, v)
    return (r, g, b, a)


def src(ctx, c, a=1.0):
    ctx.set_source_rgba(*rgb(c, a))


# ---------------------------------------------------------------------------------------------
# Surfaces and files

def surface(w, h):
    return cairo.ImageSurface(cairo.FORMAT_ARGB32, int(w), int(h))


def context(surf):
    ctx = cairo.Context(surf)
    ctx.set_antialias(cairo.ANTIALIAS_BEST)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    return ctx


def to_array(surf):
    """Premultiplied float32 array (h, w, 4) in R, G, B, A order, 0..1."""
    surf.flush()
    w, h, stride = surf.get_width(), surf.get_height(), surf.get_stride()
    buf = np.frombuffer(surf.get_data(), dtype=np.uint8).reshape(h, stride // 4, 4)[:, :w]
    arr = buf[:, :, [2, 1, 0, 3]].astype(np.float32) / 255.0
    return arr


def from_array(arr):
    """Premultiplied float array (h, w, 4) RGBA -> new cairo surface."""
    h, w = arr.shape[:2]
    surf = surface(w, h)
    stride = surf.get_stride()
    a = np.clip(arr, 0.0, 1.0)
    a[:, :, :3] = np.minimum(a[:, :, :3], a[:, :, 3:4])
    data = np.zeros((h, stride // 4, 4), dtype=np.uint8)
    data[:, :w] = (a[:, :, [2, 1, 0, 3]] * 255.0 + 0.5).astype(np.uint8)
    surf.get_data()[:] = data.tobytes()
    surf.mark_dirty()
    return surf


def to_image(surf):
    arr = to_array(surf)
    alpha = arr[:, :, 3:4]
    rgbv = np.where(alpha > 1e-6, arr[:, :, :3] / np.maximum(alpha, 1e-6), 0.0)
    out = np.concatenate([rgbv, alpha], axis=2)
    out = (np.clip(out, 0.0, 1.0) * 255.0 + 0.5).astype(np.uint8)
    return Image.fromarray(out, "RGBA")


def save(surf_or_image, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img = surf_or_image if isinstance(surf_or_image, Image.Image) else to_image(surf_or_image)
    img.save(path, optimize=True)


def image_to_surface(img):
    img = img.convert("RGBA")
    arr = np.asarray(img).astype(np.float32) / 255.0
    arr[:, :, :3] *= arr[:, :, 3:4]
    return from_array(arr)


def downscale(surf, w, h):
    """High quality resize through PIL (premultiplied, so no dark fringes)."""
    arr = to_array(surf)
    chans = [Image.fromarray(arr[:, :, i], "F").resize((w, h), Image.LANCZOS) for i in range(4)]
    out = np.stack([np.asarray(c) for c in chans], axis=2)
    return from_array(np.clip(out, 0.0, 1.0))


# ---------------------------------------------------------------------------------------------
# Blur, glow, shadow

def _box_blur_axis(a, r, axis):
    if r <= 0:
        return a
    n = a.shape[axis]
    pad = [(0, 0)] * a.ndim
    pad[axis] = (r + 1, r)
    p = np.pad(a, pad, mode="constant")
    c = np.cumsum(p, axis=axis, dtype=np.float64)
    hi = np.take(c, np.arange(2 * r + 1, 2 * r + 1 + n), axis=axis)
    lo = np.take(c, np.arange(0, n), axis=axis)
    return ((hi - lo) / (2 * r + 1)).astype(np.float32)


def blur(a, radius):
    """Approximate gaussian blur (three box passes) of a 2-D or 3-D float array."""
    if radius <= 0:
        return a
    r = max(1, int(round(radius / 1.7)))
    for _ in range(3):
        a = _box_blur_axis(a, r, 0)
        a = _box_blur_axis(a, r, 1)
    return a


def composite_under(top, bottom):
    """Premultiplied arrays: top over bottom."""
    return top + bottom * (1.0 - top[:, :, 3:4])


def glow_layer(alpha, color, radius, strength=1.0):
    g = blur(alpha, radius) * strength
    g = np.clip(g, 0.0, 1.0)
    r, gg, b, _ = rgb(color)
    return np.stack([g * r, g * gg, g * b, g], axis=2)


def add_glow(surf, color, radius, strength=1.0, spread=0):
    """Returns a new surface: surf with a soft coloured glow around its silhouette beneath it."""
    arr = to_array(surf)
    alpha = arr[:, :, 3]
    if spread:
        alpha = np.clip(blur(alpha, spread) * 3.0, 0, 1)
    glow = glow_layer(alpha, color, radius, strength)
    return from_array(composite_under(arr, glow))


def paste(ctx, surf, x=0, y=0, alpha=1.0):
    ctx.save()
    ctx.set_source_surface(surf, x, y)
    ctx.paint_with_alpha(alpha)
    ctx.restore()


# ---------------------------------------------------------------------------------------------
# Paths

def rounded_rect(ctx, x, y, w, h, r):
    r = max(0.0, min(r, w / 2.0, h / 2.0))
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
    ctx.close_path()


def poly(ctx, pts, close=True):
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    if close:
        ctx.close_path()


def smooth_poly(ctx, pts, tension=0.5, close=True):
    """Closed Catmull-Rom curve through the points."""
    n = len(pts)
    if n < 3:
        poly(ctx, pts, close)
        return
    ctx.move_to(*pts[0])
    rng = range(n) if close else range(n - 1)
    for i in rng:
        p0 = pts[(i - 1) % n] if (close or i > 0) else pts[i]
        p1 = pts[i]
        p2 = pts[(i + 1) % n]
        p3 = pts[(i + 2) % n] if (close or i + 2 < n) else p2
        c1 = (p1[0] + (p2[0] - p0[0]) * tension / 3.0, p1[1] + (p2[1] - p0[1]) * tension / 3.0)
        c2 = (p2[0] - (p3[0] - p1[0]) * tension / 3.0, p2[1] - (p3[1] - p1[1]) * tension / 3.0)
        ctx.curve_to(c1[0], c1[1], c2[0], c2[1], p2[0], p2[1])
    if close:
        ctx.close_path()


def star_points(cx, cy, r_out, r_in, n, rot=-math.pi / 2):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = rot + i * math.pi / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def star(ctx, cx, cy, r_out, r_in=None, n=5, rot=-math.pi / 2):
    if r_in is None:
        r_in = r_out * 0.382  # a regular five-pointed star
    poly(ctx, star_points(cx, cy, r_out, r_in, n, rot))


def circle(ctx, cx, cy, r):
    ctx.new_sub_path()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.close_path()


def ellipse(ctx, cx, cy, rx, ry):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(rx, ry)
    ctx.new_sub_path()
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.close_path()
    ctx.restore()


def lightning_pts(cx, cy, h, w):
    """A chunky lightning bolt centred at (cx, cy), h tall."""
    u = h / 10.0
    k = w / 6.0
    pts = [(1.5, -5), (-2.5, 0.6), (-0.2, 0.6), (-1.6, 5), (2.6, -1.2), (0.3, -1.2), (1.9, -5)]
    return [(cx + x * k, cy + y * u) for x, y in pts]


# ---------------------------------------------------------------------------------------------
# Painting

def linear(x0, y0, x1, y1, stops):
    g = cairo.LinearGradient(x0, y0, x1, y1)
    for off, c in stops:
        g.add_color_stop_rgba(off, *rgb(c))
    return g


def radial(cx, cy, r0, r1, stops, fx=None, fy=None):
    g = cairo.RadialGradient(cx if fx is None else fx, cy if fy is None else fy, r0, cx, cy, r1)
    for off, c in stops:
        g.add_color_stop_rgba(off, *rgb(c))
    return g


def lit_gradient(ctx, base, light=0.45, dark=0.35, ext=None, angle=None):
    """Top-left lit gradient over the current path's extents (or ext)."""
    x0, y0, x1, y1 = ext if ext else ctx.fill_extents()
    if angle is None:
        return linear(x0, y0, x1, y1, [(0.0, lighten(base, light)), (0.45, rgb(base)),
                                       (1.0, darken(base, dark))])
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    r = max(x1 - x0, y1 - y0) / 2
    dx, dy = math.cos(angle) * r, math.sin(angle) * r
    return linear(cx - dx, cy - dy, cx + dx, cy + dy,
                  [(0.0, lighten(base, light)), (0.45, rgb(base)), (1.0, darken(base, dark))])


def outline(ctx, width, alpha=OUTLINE_ALPHA, keep=False):
    ctx.set_line_width(width)
    src(ctx, OUTLINE, alpha)
    if keep:
        ctx.stroke_preserve()
    else:
        ctx.stroke()


def gloss(ctx, path_fn, strength=0.45):
    """A soft white highlight in the upper-left of a shape (in screen terms)."""
    ctx.save()
    path_fn(ctx)
    ctx.identity_matrix()
    x0, y0, x1, y1 = ctx.fill_extents()
    ctx.clip()
    w, h = x1 - x0, y1 - y0
    cx, cy = x0 + w * 0.3, y0 + h * 0.25
    ctx.set_source(radial(cx, cy, 0, max(w, h) * 0.55,
                          [(0, rgb("#ffffff", strength)), (1, rgb("#ffffff", 0))]))
    ctx.paint()
    ctx.restore()


def rim(ctx, path_fn, width, color="#ffffff", alpha=0.35):
    """A thin light rim along the inside of a shape's upper-left edge."""
    ctx.save()
    path_fn(ctx)
    x0, y0, x1, y1 = ctx.fill_extents()
    ctx.clip()
    path_fn(ctx)
    ctx.set_line_width(width)
    ctx.set_source(linear(x0, y0, x1, y1, [(0, rgb(color, alpha)), (0.5, rgb(color, alpha * 0.3)),
                                           (1, rgb(color, 0))]))
    ctx.stroke()
    ctx.restore()


def inner_shade(ctx, path_fn, width, alpha=0.35):
    """Darkens the lower-right inside edge of a shape."""
    ctx.save()
    path_fn(ctx)
    x0, y0, x1, y1 = ctx.fill_extents()
    ctx.clip()
    path_fn(ctx)
    ctx.set_line_width(width)
    ctx.set_source(linear(x0, y0, x1, y1, [(0, rgb("#000000", 0)), (0.55, rgb("#000000", 0)),
                                           (1, rgb("#000000", alpha))]))
    ctx.stroke()
    ctx.restore()


class Part:
    def __init__(self, path, fill, line=True, shade=True, gloss_amount=0.0, detail=None,
                 light=0.45, dark=0.35, inner_line=None):
        self.path = path
        self.fill = fill
        self.line = line
        self.shade = shade
        self.gloss = gloss_amount
        self.detail = detail
        self.light = light
        self.dark = dark
        self.inner_line = inner_line


class Figure:
    """Parts drawn as one sticker: one thick outline around the union, then each part filled,
    lit from the top left, separated from its neighbours by a thin inner line."""

    def __init__(self, ow):
        self.ow = ow
        self.parts = []

    def add(self, path, fill, **kw):
        p = Part(path, fill, **kw)
        self.parts.append(p)
        return p

    def render(self, ctx):
        ctx.save()
        for p in self.parts:
            if p.line:
                p.path(ctx)
                outline(ctx, self.ow * 2.0)
        ctx.restore()
        for p in self.parts:
            ctx.save()
            p.path(ctx)
            # Light comes from the screen's top left whatever the part's own rotation.
            ctx.save()
            ctx.identity_matrix()
            ext = ctx.fill_extents()
            if callable(p.fill):
                ctx.set_source(p.fill(ctx, ext))
            elif p.shade:
                ctx.set_source(lit_gradient(ctx, p.fill, p.light, p.dark, ext))
            else:
                src(ctx, p.fill)
            ctx.fill()
            ctx.restore()
            if p.detail:
                ctx.save()
                p.path(ctx)
                ctx.clip()
                p.detail(ctx)
                ctx.restore()
            if p.gloss:
                gloss(ctx, p.path, p.gloss)
            if p.line:
                p.path(ctx)
                il = p.inner_line if p.inner_line is not None else self.ow * 0.55
                if il > 0:
                    outline(ctx, il, 0.55)
                else:
                    ctx.new_path()
            ctx.restore()


def sparkle(ctx, cx, cy, r, color="#ffffff", alpha=1.0, thin=0.18):
    """A four-pointed twinkle."""
    ctx.save()
    ctx.set_source(radial(cx, cy, 0, r * 1.1, [(0, rgb(color, 0.55 * alpha)), (1, rgb(color, 0))]))
    circle(ctx, cx, cy, r * 1.1)
    ctx.fill()
    pts = []
    for i in range(8):
        a = -math.pi / 2 + i * math.pi / 4
        rr = r if i % 2 == 0 else r * thin
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    ctx.move_to(*pts[0])
    for i in range(1, 9):
        p = pts[i % 8]
        q = pts[(i - 1) % 8]
        # slightly concave sides
        mx, my = (p[0] + q[0]) / 2, (p[1] + q[1]) / 2
        ctx.curve_to(mx + (cx - mx) * 0.35, my + (cy - my) * 0.35,
                     mx + (cx - mx) * 0.35, my + (cy - my) * 0.35, p[0], p[1])
    ctx.close_path()
    src(ctx, color, alpha)
    ctx.fill()
    ctx.restore()


def drop_shadow_ellipse(ctx, cx, cy, rx, ry, alpha=0.35):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(rx, ry)
    ctx.set_source(radial(0, 0, 0, 1, [(0, rgb(OUTLINE, alpha)), (0.7, rgb(OUTLINE, alpha * 0.8)),
                                       (1, rgb(OUTLINE, 0))]))
    circle(ctx, 0, 0, 1)
    ctx.fill()
    ctx.restore()


def trim(img, margin=2):
    """Crops a PIL RGBA image to its visible pixels plus a margin."""
    bbox = img.getchannel("A").point(lambda v: 255 if v > 2 else 0).getbbox()
    if not bbox:
        return img
    x0, y0, x1, y1 = bbox
    x0, y0 = max(0, x0 - margin), max(0, y0 - margin)
    x1, y1 = min(img.width, x1 + margin), min(img.height, y1 + margin)
    return img.crop((x0, y0, x1, y1))


def crescent(c, cx, cy, R, ox, oy, r):
    """Outer circle (cx, cy, R) less a circle of radius r centred at (cx + ox, cy + oy)."""
    d = math.hypot(ox, oy)
    phi = math.atan2(oy, ox)
    a = (R * R - r * r + d * d) / (2 * d)
    alpha = math.acos(max(-1.0, min(1.0, a / R)))
    p1 = (cx + R * math.cos(phi + alpha), cy + R * math.sin(phi + alpha))
    p2 = (cx + R * math.cos(phi - alpha), cy + R * math.sin(phi - alpha))
    icx, icy = cx + ox, cy + oy
    b1 = math.atan2(p1[1] - icy, p1[0] - icx)
    b2 = math.atan2(p2[1] - icy, p2[0] - icx)
    c.new_sub_path()
    c.arc(cx, cy, R, phi + alpha, phi - alpha + 2 * math.pi)
    c.arc_negative(icx, icy, r, b2, b1)
    c.close_path()
