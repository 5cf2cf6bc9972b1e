"""Shared drawing kit for the skill, effect and drop pictures.

Pictures are built as layers: numpy float32 arrays (height, width, 4) holding premultiplied
RGBA in 0..1. Shapes are drawn with cairo on a scratch surface, turned into a layer, then lit
(rim light from the top left, shade towards the bottom right), outlined and combined with glows
and shadows. Everything is deterministic: no clocks, randomness only from seeded generators.
"""
import math
import os
import sys

try:
    import cairo
    import numpy as np
    from PIL import Image
except ImportError:  # a Python outside Debian's (pyenv and the like) can still use its packages
    sys.path.append("/usr/lib/python3/dist-packages")
    import cairo
    import numpy as np
    from PIL import Image

# Pixels per world unit the pictures are drawn at (twice the engine's default of 100).
PPU = 200

# [SECTION] Colours

def hexc(s):
    s = s.lstrip("#")
    return tuple(int(s[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


OUTLINE = hexc("#1a1220")
OUTLINE_ALPHA = 0.9
GOLD = hexc("#ffc94a")
GOLD_D = hexc("#d8902a")
CREAM = hexc("#fff1c9")
SKY = hexc("#4fb8ff")
TEAL = hexc("#2fd1b0")
STEEL = hexc("#d5e0ea")
STEEL_D = hexc("#7f90a6")
WOOD = hexc("#b0703e")
WOOD_D = hexc("#6e4124")
WHITE = (1.0, 1.0, 1.0)
# foes
PURPLE = hexc("#7b3fb5")
CRIMSON = hexc("#d23a4a")
SICKLY = hexc("#8bc34a")
MAGENTA = hexc("#ff3fa4")
# the arena floor, for previews
FLOOR = hexc("#33413c")
FLOOR_D = hexc("#2b3a35")
FLOOR_L = hexc("#3c4a44")
HEAL = (109 / 255.0, 241 / 255.0, 99 / 255.0)


def mix(a, b, t):
    return tuple(a[i] * (1 - t) + b[i] * t for i in range(3))


def lighten(c, t):
    return mix(c, WHITE, t)


def darken(c, t):
    return mix(c, (0.06, 0.03, 0.1), t)


# [SECTION] Surfaces and layers

def surface(w, h):
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, int(w), int(h))
    ctx = cairo.Context(surf)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    return surf, ctx


def to_layer(surf):
    surf.flush()
    w, h, stride = surf.get_width(), surf.get_height(), surf.get_stride()
    buf = np.ndarray(shape=(h, stride // 4, 4), dtype=np.uint8, buffer=surf.get_data())
    arr = buf[:, :w, :].astype(np.float32) / 255.0
    return arr[:, :, [2, 1, 0, 3]].copy()


def to_surface(layer):
    h, w = layer.shape[:2]
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    stride = surf.get_stride()
    buf = np.ndarray(shape=(h, stride // 4, 4), dtype=np.uint8, buffer=surf.get_data())
    q = np.clip(np.rint(layer * 255.0), 0, 255).astype(np.uint8)
    q[..., :3] = np.minimum(q[..., :3], q[..., 3:4])
    buf[:, :w, :] = q[:, :, [2, 1, 0, 3]]
    surf.mark_dirty()
    return surf


def empty(w, h):
    return np.zeros((int(h), int(w), 4), dtype=np.float32)


def over(top, bottom):
    """Porter-Duff over on premultiplied layers of the same size."""
    return top + bottom * (1.0 - top[..., 3:4])


def stack(*layers):
    """Layers listed bottom first, combined with `over`."""
    out = layers[0]
    for lay in layers[1:]:
        out = over(lay, out)
    return out


def add(a, b):
    """Additive light (clamped), for glows on glows."""
    return np.clip(a + b, 0.0, 1.0)


def fade(layer, t):
    return layer * np.float32(t)


def solid(alpha, color, opacity=1.0):
    """A layer of one colour with the given alpha mask."""
    a = np.clip(alpha * opacity, 0, 1).astype(np.float32)
    out = np.empty(a.shape + (4,), dtype=np.float32)
    for i in range(3):
        out[..., i] = a * color[i]
    out[..., 3] = a
    return out


def shift(a, dx, dy):
    """a shifted by (dx, dy) pixels (content moves right/down), zero filled."""
    h, w = a.shape[:2]
    out = np.zeros_like(a)
    xs0, xs1 = max(0, -dx), min(w, w - dx)
    ys0, ys1 = max(0, -dy), min(h, h - dy)
    if xs0 >= xs1 or ys0 >= ys1:
        return out
    out[ys0 + dy:ys1 + dy, xs0 + dx:xs1 + dx] = a[ys0:ys1, xs0:xs1]
    return out


def _box1d(a, r, axis):
    if r <= 0:
        return a
    n = a.shape[axis]
    pad = [(0, 0)] * a.ndim
    pad[axis] = (r + 1, r)
    p = np.pad(a, pad, mode="constant")
    c = np.cumsum(p, axis=axis, dtype=np.float64)
    sl_hi = [slice(None)] * a.ndim
    sl_lo = [slice(None)] * a.ndim
    sl_hi[axis] = slice(2 * r + 1, 2 * r + 1 + n)
    sl_lo[axis] = slice(0, n)
    return ((c[tuple(sl_hi)] - c[tuple(sl_lo)]) / (2 * r + 1)).astype(np.float32)


def blur(a, sigma):
    """Close to a Gaussian blur (three box passes) of a 2-D mask or a layer."""
    if sigma <= 0.3:
        return a
    r = max(1, int(round(math.sqrt(12.0 * sigma * sigma / 3.0 + 1.0) / 2.0)))
    out = a
    for _ in range(3):
        out = _box1d(out, r, 0)
        out = _box1d(out, r, 1)
    return out


def dilate(a, r):
    """Antialiased dilation of a mask by a disc of radius r pixels."""
    out = a.copy()
    ri = int(math.ceil(r + 0.5))
    for dy in range(-ri, ri + 1):
        for dx in range(-ri, ri + 1):
            if dx == 0 and dy == 0:
                continue
            d = math.hypot(dx, dy)
            wgt = min(1.0, r + 0.5 - d)
            if wgt <= 0:
                continue
            np.maximum(out, shift(a, dx, dy) * np.float32(wgt), out=out)
    return out


def outline(layer, r=3.0, color=OUTLINE, opacity=OUTLINE_ALPHA):
    """The layer with a dark sticker outline of r pixels around its silhouette."""
    if r <= 0:
        return layer
    m = dilate(layer[..., 3], r)
    return over(layer, solid(m, color, opacity))


def rim_light(layer, px=None, hi=0.55, lo=0.45, hi_col=(1.0, 0.99, 0.93), lo_col=(0.12, 0.05, 0.2)):
    """Light from the top left: a soft bright rim along upper-left edges of the silhouette and a
    darker band along the lower-right ones."""
    a = layer[..., 3]
    h, w = a.shape
    if px is None:
        px = max(2, int(round(min(w, h) / 40.0)))
    k = int(px)
    up = np.clip(a - shift(a, k, k), 0, 1)
    dn = np.clip(a - shift(a, -k, -k), 0, 1)
    up = blur(up, k * 0.6) * a
    dn = blur(dn, k * 0.8) * a
    out = layer.copy()
    t = (up * hi)[..., None]
    out[..., :3] = out[..., :3] * (1 - t) + np.array(hi_col, np.float32) * a[..., None] * t
    t = (dn * lo)[..., None]
    out[..., :3] = out[..., :3] * (1 - t) + np.array(lo_col, np.float32) * a[..., None] * t
    return out


def glow(layer, sigma, color, strength=1.0, spread=0.0):
    """A soft coloured glow from the layer's silhouette (to put under or add over it)."""
    a = layer[..., 3]
    if spread > 0:
        a = dilate(a, spread)
    g = blur(a, sigma) * strength
    return solid(np.clip(g, 0, 1), color)


def tint(layer, color, t):
    out = layer.copy()
    a = layer[..., 3:4]
    out[..., :3] = out[..., :3] * (1 - t) + np.array(color, np.float32) * a * t
    return out


def place(dst, src, x, y):
    """Puts src over dst with its top-left corner at integer (x, y); returns dst."""
    h, w = src.shape[:2]
    H, W = dst.shape[:2]
    x0, y0 = max(0, x), max(0, y)
    x1, y1 = min(W, x + w), min(H, y + h)
    if x0 >= x1 or y0 >= y1:
        return dst
    s = src[y0 - y:y1 - y, x0 - x:x1 - x]
    dst[y0:y1, x0:x1] = over(s, dst[y0:y1, x0:x1])
    return dst


# [SECTION] Cairo helpers

def device_extents(ctx):
    x0, y0, x1, y1 = ctx.fill_extents()
    pts = [ctx.user_to_device(x, y) for x, y in ((x0, y0), (x1, y0), (x0, y1), (x1, y1))]
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    return min(xs), min(ys), max(xs), max(ys)


def in_device(ctx, pattern):
    """Makes the pattern's coordinates device pixels whatever the current transform."""
    pattern.set_matrix(ctx.get_matrix())
    return pattern


def fill_lit(ctx, color, light=0.35, dark=0.3, preserve=False, alpha=1.0):
    """Fills the current path with the colour lit from the top left in screen space."""
    x0, y0, x1, y1 = device_extents(ctx)
    g = cairo.LinearGradient(x0, y0, x1, y1)
    c0, c1 = lighten(color, light), darken(color, dark)
    g.add_color_stop_rgba(0.0, *c0, alpha)
    g.add_color_stop_rgba(0.45, *color, alpha)
    g.add_color_stop_rgba(1.0, *c1, alpha)
    ctx.set_source(in_device(ctx, g))
    if preserve:
        ctx.fill_preserve()
    else:
        ctx.fill()


def fill_ball(ctx, cx, cy, r, color, light=0.55, dark=0.45, preserve=False):
    """A sphere-like radial fill with its highlight up-left, in the current user space."""
    g = cairo.RadialGradient(cx - 0.35 * r, cy - 0.4 * r, 0.05 * r, cx, cy, r * 1.05)
    g.add_color_stop_rgb(0.0, *lighten(color, light))
    g.add_color_stop_rgb(0.45, *color)
    g.add_color_stop_rgb(1.0, *darken(color, dark))
    ctx.set_source(g)
    if preserve:
        ctx.fill_preserve()
    else:
        ctx.fill()


def rgba(ctx, c, a=1.0):
    ctx.set_source_rgba(c[0], c[1], c[2], a)


def line(ctx, pts, width, color, alpha=1.0):
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    ctx.set_line_width(width)
    rgba(ctx, color, alpha)
    ctx.stroke()


def rounded_rect(ctx, x, y, w, h, r):
    r = min(r, w / 2.0, h / 2.0)
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
    ctx.close_path()


def star_path(ctx, cx, cy, r_out, r_in, n, rot=-math.pi / 2):
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = rot + math.pi * i / n
        x, y = cx + r * math.cos(a), cy + r * math.sin(a)
        if i == 0:
            ctx.move_to(x, y)
        else:
            ctx.line_to(x, y)
    ctx.close_path()


def draw(w, h, fn, scale=1.0, cx=None, cy=None, angle=0.0, **kw):
    """Runs fn(ctx, px, **kw) on a w x h surface whose origin is moved to (cx, cy) (the centre by
    default), rotated by angle degrees (clockwise on screen) and scaled by `scale` pixels per
    drawing unit; px is the size of one pixel in drawing units. Returns the layer."""
    surf, ctx = surface(w, h)
    ctx.translate(w / 2.0 if cx is None else cx, h / 2.0 if cy is None else cy)
    ctx.rotate(math.radians(angle))
    ctx.scale(scale, scale)
    fn(ctx, 1.0 / scale, **kw)
    return to_layer(surf)


def sticker(layer, ol=3.0, light=True, px=None, hi=0.5, lo=0.4):
    """Rim light then outline: the standard finish for a solid object."""
    if light:
        layer = rim_light(layer, px=px, hi=hi, lo=lo)
    return outline(layer, ol)


def shadow(w, h, cx, cy, rx, ry, alpha=0.35):
    """A soft elliptical drop shadow layer."""
    surf, ctx = surface(w, h)
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(rx, ry)
    g = cairo.RadialGradient(0, 0, 0, 0, 0, 1)
    g.add_color_stop_rgba(0.0, 0.05, 0.03, 0.08, alpha)
    g.add_color_stop_rgba(0.6, 0.05, 0.03, 0.08, alpha * 0.8)
    g.add_color_stop_rgba(1.0, 0.05, 0.03, 0.08, 0.0)
    ctx.set_source(g)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.fill()
    ctx.restore()
    return to_layer(surf)


def radial_glow(w, h, cx, cy, r, color, alpha=1.0, core=None, falloff=2.0):
    """A round glow layer: colour fading out to r, with an optional white-hot core colour."""
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    d = np.sqrt((xx + 0.5 - cx) ** 2 + (yy + 0.5 - cy) ** 2) / max(r, 1e-3)
    a = np.clip(1.0 - d, 0, 1) ** falloff * alpha
    out = solid(a, color)
    if core is not None:
        c = np.clip(1.0 - d * 2.5, 0, 1) ** 1.5
        out[..., :3] = out[..., :3] * (1 - c[..., None]) + np.array(core, np.float32) * a[..., None] * c[..., None]
    return out


# [SECTION] Output

def bbox(layers, thresh=2.0 / 255.0):
    a = np.zeros(layers[0].shape[:2], dtype=bool)
    for lay in layers:
        a |= lay[..., 3] > thresh
    ys, xs = np.nonzero(a)
    if len(xs) == 0:
        return 0, 0, 1, 1
    return xs.min(), ys.min(), xs.max() + 1, ys.max() + 1


def trim_about(layers, ax, ay, pad=2):
    """Crops frames to their common content, keeping the anchor (ax, ay) at the same place in
    every frame and symmetric about it (so a centre anchor stays the picture's centre)."""
    x0, y0, x1, y1 = bbox(layers)
    hw = int(math.ceil(max(ax - x0, x1 - ax))) + pad
    hh = int(math.ceil(max(ay - y0, y1 - ay))) + pad
    X0, Y0 = int(round(ax)) - hw, int(round(ay)) - hh
    out = []
    for lay in layers:
        big = empty(2 * hw, 2 * hh)
        place(big, lay, -X0, -Y0)
        out.append(big)
    return out


def trim_box(layers, pad=2):
    """Crops frames to their common content (anchor not kept)."""
    x0, y0, x1, y1 = bbox(layers)
    x0, y0 = max(0, x0 - pad), max(0, y0 - pad)
    x1, y1 = min(layers[0].shape[1], x1 + pad), min(layers[0].shape[0], y1 + pad)
    return [lay[y0:y1, x0:x1].copy() for lay in layers], (x0, y0)


def resize(layer, f):
    """The layer scaled by f (premultiplied channels, Lanczos)."""
    h, w = layer.shape[:2]
    nw, nh = max(1, int(round(w * f))), max(1, int(round(h * f)))
    out = np.empty((nh, nw, 4), dtype=np.float32)
    for i in range(4):
        ch = Image.fromarray(np.ascontiguousarray(layer[..., i]), "F").resize((nw, nh), Image.LANCZOS)
        out[..., i] = np.asarray(ch)
    out = np.clip(out, 0, 1)
    out[..., :3] = np.minimum(out[..., :3], out[..., 3:4])
    return out


def to_image(layer):
    a = layer[..., 3:4]
    rgb = np.where(a > 1e-6, layer[..., :3] / np.maximum(a, 1e-6), 0.0)
    out = np.concatenate([np.clip(rgb, 0, 1), np.clip(a, 0, 1)], axis=2)
    q = np.clip(np.rint(out * 255.0), 0, 255).astype(np.uint8)
    q[q[..., 3] == 0] = 0  # fully clear pixels carry no colour (smaller, identical files)
    return Image.fromarray(q, "RGBA")


class Writer:
    """Writes pictures under the output folder and remembers what it wrote."""

    def __init__(self, root):
        self.root = root
        self.written = []  # (relative path, width, height)
        self.bytes = 0

    def save(self, rel, layer):
        path = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        img = to_image(layer)
        img.save(path, optimize=True)
        self.written.append((rel, img.width, img.height))
        self.bytes += os.path.getsize(path)
        return path

    def save_frames(self, rel_pattern, layers):
        for k, lay in enumerate(layers):
            self.save(rel_pattern.format(k=k), lay)


def rng(seed):
    return np.random.default_rng(seed)
