"""The arena: a seamless ground tile, a few ground decals and two stone wall strips.

The ground is built from periodic noise (white noise shaped in the frequency domain, so it wraps
exactly), a sparse field of worn flagstones from a periodic jittered Voronoi diagram, and small
grass blades and pebbles drawn with cairo at every wrapped offset, so the tile has no seams.
"""
import math

import cairo
import numpy as np

from style import (FLOOR_DARK, FLOOR_LIGHT, OUTLINE, Canvas, blob, box_blur, curve, darker,
                   ellipse, finish, flat, hexc, lighter, line, part, poly, trim)

TILE = 512


def periodic_noise(h, w, beta, rng, lo=0.0):
    """Noise with a 1/f^beta spectrum that wraps around both edges; scaled to -1..1."""
    white = rng.standard_normal((h, w))
    fy = np.fft.fftfreq(h)[:, None]
    fx = np.fft.fftfreq(w)[None, :]
    f = np.sqrt(fx * fx + fy * fy)
    f[0, 0] = 1.0
    amp = 1.0 / f ** beta
    if lo > 0:
        amp *= np.clip(f / lo, 0, 1) ** 2
    amp[0, 0] = 0.0
    n = np.real(np.fft.ifft2(np.fft.fft2(white) * amp))
    n -= n.mean()
    return (n / (np.abs(n).max() + 1e-9)).astype(np.float32)


def smoothstep(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0, 1)
    return t * t * (3 - 2 * t)


def voronoi_edges(h, w, cells_y, cells_x, rng, jitter=0.8):
    """Periodic jittered Voronoi: returns (F2 - F1 in pixels, cell id)."""
    cy, cx = h / cells_y, w / cells_x
    pts = (rng.random((cells_y, cells_x, 2)) - 0.5) * jitter + 0.5
    ys, xs = np.mgrid[0:h, 0:w].astype(np.float32)
    gi, gj = (ys // cy).astype(int), (xs // cx).astype(int)
    f1 = np.full((h, w), 1e9, np.float32)
    f2 = np.full((h, w), 1e9, np.float32)
    ids = np.zeros((h, w), np.int32)
    for di in (-1, 0, 1):
        for dj in (-1, 0, 1):
            ii, jj = gi + di, gj + dj
            pi, pj = ii % cells_y, jj % cells_x
            py = (ii + pts[pi, pj, 0]) * cy
            px = (jj + pts[pi, pj, 1]) * cx
            d = np.hypot(ys - py, xs - px)
            closer = d < f1
            f2 = np.where(closer, f1, np.minimum(f2, d))
            ids = np.where(closer, pi * cells_x + pj, ids)
            f1 = np.minimum(f1, d)
    return f2 - f1, ids


def relief_light(height, strength):
    """Top-left lighting of a height field (wrapping): +lit, -shadowed."""
    gx = (np.roll(height, -1, 1) - np.roll(height, 1, 1)) * 0.5
    gy = (np.roll(height, -1, 0) - np.roll(height, 1, 0)) * 0.5
    return np.clip(-(gx + gy) * strength, -1, 1)


def to_premul(rgb, alpha=None):
    h, w = rgb.shape[:2]
    out = np.ones((h, w, 4), np.float32)
    out[:, :, :3] = rgb
    if alpha is not None:
        out[:, :, :3] *= alpha[:, :, None]
        out[:, :, 3] = alpha
    return out


def lerp3(a, b, t):
    a = np.asarray(a, np.float32)
    b = np.asarray(b, np.float32)
    return a + (b - a) * t[:, :, None]


def wrapped(ctx, size, draw):
    """Calls draw(ctx) at the nine wrapped offsets so shapes crossing an edge reappear opposite."""
    for dy in (-size, 0, size):
        for dx in (-size, 0, size):
            ctx.save()
            ctx.translate(dx, dy)
            draw(ctx)
            ctx.restore()


# ---------------------------------------------------------------------------------------------
# Ground

def make_floor(seed=2024):
    rng = np.random.default_rng(seed)
    n = TILE
    big = periodic_noise(n, n, 1.7, rng)
    mid = periodic_noise(n, n, 1.2, rng)
    hue = periodic_noise(n, n, 1.8, rng)
    fine = periodic_noise(n, n, 0.5, rng)
    stone_field = periodic_noise(n, n, 1.45, rng, lo=1.0 / 256)

    moss = hexc('#314437')
    slate = hexc('#2e3a3d')
    base = lerp3(slate, moss, smoothstep(-0.6, 0.6, hue))
    shade = 0.5 + 0.5 * (0.7 * big + 0.3 * mid)
    rgb = lerp3(FLOOR_DARK, FLOOR_LIGHT, np.clip(shade, 0, 1)) * 0.55 + base * 0.45
    rgb *= (1.0 + 0.07 * fine)[:, :, None]
    clumps = periodic_noise(n, n, 1.1, rng)
    rgb *= (1.0 - 0.12 * smoothstep(0.1, 0.45, clumps))[:, :, None]
    rgb *= (1.0 + 0.06 * smoothstep(0.15, 0.5, -clumps))[:, :, None]

    # worn flagstones where the stone field is high
    edge, ids = voronoi_edges(n, n, 12, 12, rng, 0.8)
    cell_tone = rng.uniform(-0.5, 0.5, 144).astype(np.float32)[ids]
    # each cobble is either there or worn away, so patches break up at their borders
    keep = (rng.random(144) < 0.8).astype(np.float32)[ids]
    # whole cobbles only: a cell is paved when the stone field is high over it on average
    field = stone_field + 0.1 * mid
    cell_mean = np.bincount(ids.ravel(), field.ravel(), 144) / np.maximum(
        np.bincount(ids.ravel(), None, 144), 1)
    q = float(np.quantile(cell_mean, 0.72))   # about a quarter of the ground is cobbled
    mask = (cell_mean > q).astype(np.float32)[ids] * keep
    height = smoothstep(1.0, 5.0, edge) * mask
    lit = relief_light(box_blur(height, 1, wrap=True), 3.0)
    stone = hexc('#3d4a46')
    stone_rgb = np.asarray(stone, np.float32)[None, None, :] * (1.0 + 0.07 * cell_tone[:, :, None]
                                                             + 0.05 * fine[:, :, None])
    rgb = rgb + (stone_rgb - rgb) * (height * 0.7)[:, :, None]
    grout = (1.0 - smoothstep(0.0, 2.0, edge)) * mask
    rgb *= (1.0 - 0.22 * grout)[:, :, None]
    rgb *= (1.0 + 0.18 * lit)[:, :, None]

    # grass blades and pebbles drawn on top, wrapped
    img = to_premul(np.clip(rgb, 0, 1))
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, n, n)
    ctx = cairo.Context(surf)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    prng = np.random.default_rng(seed + 1)
    grass_dark = hexc('#24332b')
    grass_light = hexc('#4a5f4c')
    for _ in range(1600):
        x, y = prng.uniform(0, n, 2)
        if mask[int(y), int(x)] > 0.3:
            continue
        blades = []
        for _ in range(int(prng.integers(2, 5))):
            a = -math.pi / 2 + prng.uniform(-0.8, 0.8)
            ln = prng.uniform(3, 7.5)
            blades.append((a, ln, prng.uniform(-2.5, 2.5)))
        light_blade = prng.random() < 0.5 + 0.3 * hue[int(y), int(x)]
        col, alpha = (grass_light, 0.3) if light_blade else (grass_dark, 0.42)

        def tuft(c, x=x, y=y, blades=blades, col=col, alpha=alpha):
            for a, ln, off in blades:
                c.move_to(x + off, y)
                c.curve_to(x + off, y - ln * 0.4, x + off + math.cos(a) * ln * 0.6,
                           y + math.sin(a) * ln * 0.8, x + off + math.cos(a) * ln,
                           y + math.sin(a) * ln)
            c.set_source_rgba(*col, alpha)
            c.set_line_width(1.3)
            c.stroke()
        wrapped(ctx, n, tuft)
    for _ in range(45):
        x, y = prng.uniform(0, n, 2)
        r = prng.uniform(2.0, 4.5)
        rot = prng.uniform(0, math.pi)
        tone = prng.uniform(0.0, 0.25)

        def pebble(c, x=x, y=y, r=r, rot=rot, tone=tone):
            ellipse(c, x + 0.8, y + 1.0, r, r * 0.7, rot)
            c.set_source_rgba(0.08, 0.1, 0.09, 0.35)
            c.fill()
            ellipse(c, x, y, r, r * 0.7, rot)
            g = cairo.RadialGradient(x - r * 0.4, y - r * 0.4, 0, x, y, r * 1.2)
            g.add_color_stop_rgba(0, *lighter(hexc('#56615b'), tone), 0.85)
            g.add_color_stop_rgba(1, *hexc('#323d38'), 0.85)
            c.set_source(g)
            c.fill()
        wrapped(ctx, n, pebble)
    surf.flush()
    buf = np.ndarray((n, n, 4), np.uint8, buffer=surf.get_data())[:, :, [2, 1, 0, 3]]
    over_ = buf.astype(np.float32) / 255.0
    img = over_ + img * (1.0 - over_[:, :, 3:4])
    img[:, :, 3] = 1.0
    return img


# ---------------------------------------------------------------------------------------------
# Ground decals (transparent, meant to be scattered on the ground)

def decal_crack(ctx, rng):
    """A crack spreading from a dent: jagged rays that thin out, each with a pale lower lip."""
    def ray(x, y, a, ln, w, depth):
        pts = [(x, y)]
        steps = 5
        for _ in range(steps):
            a += rng.uniform(-0.45, 0.45)
            x += math.cos(a) * ln / steps
            y += math.sin(a) * ln / steps * 0.6
            pts.append((x, y))
        for k in range(steps):
            wk = w * (1 - k / steps) + 0.5
            seg = pts[k:k + 2]
            line(ctx, lambda c, seg=seg: (c.move_to(seg[0][0] + 0.9, seg[0][1] + 1.1),
                                          c.line_to(seg[1][0] + 0.9, seg[1][1] + 1.1)),
                 wk + 0.8, hexc('#5d6d66'), 0.35)
            line(ctx, lambda c, seg=seg: (c.move_to(*seg[0]), c.line_to(*seg[1])), wk,
                 hexc('#121916'), 0.85)
        if depth > 0:
            k = int(rng.integers(1, steps - 1))
            ray(pts[k][0], pts[k][1], a + rng.choice([-1, 1]) * rng.uniform(0.6, 1.0), ln * 0.45,
                w * 0.5, depth - 1)
    flat(ctx, lambda c: ellipse(c, 0, 0, 9, 5), hexc('#141b18'), 0.45)
    for a in (0.1, 2.9, 1.6, -1.7, 0.9):
        ray(rng.uniform(-2, 2), rng.uniform(-1, 1), a + rng.uniform(-0.3, 0.3),
            rng.uniform(28, 46), 2.6, 1)


def decal_pebbles(ctx, rng):
    for _ in range(9):
        x, y = rng.uniform(-26, 26), rng.uniform(-12, 12)
        r = rng.uniform(3, 7)
        flat(ctx, lambda c: ellipse(c, x + 1.5, y + 2, r, r * 0.7), (0.05, 0.07, 0.06), 0.35)
        part(ctx, lambda c: ellipse(c, x, y, r, r * 0.7, rng.uniform(0, 3)),
             mix_grey(rng.uniform(0, 1)), line=1.0, light=0.4, dark=0.4, line_alpha=0.6)


def mix_grey(t):
    a, b = hexc('#58645e'), hexc('#6e675d')
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def decal_tuft(ctx, rng, flowers=False):
    for i in range(16):
        a = -math.pi / 2 + rng.uniform(-0.9, 0.9)
        ln = rng.uniform(10, 22)
        x0 = rng.uniform(-10, 10)
        col = hexc('#3f5a3a') if i % 3 else hexc('#5a7a4a')
        pts = [(x0, 10), (x0 + math.cos(a) * ln * 0.5, 10 + math.sin(a) * ln * 0.55),
               (x0 + math.cos(a) * ln, 10 + math.sin(a) * ln)]
        line(ctx, lambda c: curve(c, pts), 3.2, hexc('#16201a'), 0.7)
        line(ctx, lambda c: curve(c, pts), 1.8, col, 1.0)
    if flowers:
        for (x, y, col) in [(-8, -8, hexc('#e9e0c8')), (6, -12, hexc('#7fc9b8')),
                            (12, -3, hexc('#e9e0c8')), (-2, -15, hexc('#e6c46a'))]:
            for k in range(5):
                a = k * 2 * math.pi / 5
                part(ctx, lambda c, a=a: ellipse(c, x + math.cos(a) * 2.6, y + math.sin(a) * 2.6,
                                                 2.2, 1.6, a), col, line=0.7, light=0.3, dark=0.2,
                     line_alpha=0.6)
            flat(ctx, lambda c: ellipse(c, x, y, 1.5, 1.5), hexc('#e0a84a'))


def decal_moss(ctx, rng):
    for i in range(14):
        x, y = rng.uniform(-34, 34), rng.uniform(-14, 14)
        r = rng.uniform(6, 12)
        pts = [(x + math.cos(a) * r * rng.uniform(0.7, 1.1), y + math.sin(a) * r * 0.6 * rng.uniform(0.7, 1.1))
               for a in np.linspace(0, 2 * math.pi, 7, endpoint=False)]
        flat(ctx, lambda c: blob(c, pts), hexc('#3d5a3c') if i % 2 else hexc('#46653f'), 0.55)
    for _ in range(10):
        x, y = rng.uniform(-30, 30), rng.uniform(-12, 12)
        flat(ctx, lambda c: ellipse(c, x, y, 1.6, 1.6), hexc('#7a9a5a'), 0.6)


def decal_slab(ctx, rng):
    pts = [(-34, -8), (-20, -18), (12, -17), (34, -6), (28, 12), (0, 16), (-28, 10)]
    flat(ctx, lambda c: blob(c, [(x + 2, y + 3) for x, y in pts], 0.6), (0.05, 0.07, 0.06), 0.4)
    part(ctx, lambda c: blob(c, pts, 0.6), hexc('#4a5651'), line=1.4, light=0.3, dark=0.35,
         line_alpha=0.7)
    line(ctx, lambda c: curve(c, [(-10, -14), (-4, -4), (-8, 6)], 0.5), 1.2, hexc('#1f2824'), 0.7)
    for _ in range(4):
        x, y = rng.uniform(-26, 26), rng.uniform(-10, 10)
        flat(ctx, lambda c: ellipse(c, x, y, rng.uniform(3, 7), rng.uniform(2, 4)), hexc('#3f5a3a'),
             0.6)


def decal_leaves(ctx, rng):
    for i in range(7):
        x, y = rng.uniform(-26, 26), rng.uniform(-12, 12)
        a = rng.uniform(0, 2 * math.pi)
        col = [hexc('#6d6a3a'), hexc('#7a5a3a'), hexc('#4f6a3a')][i % 3]
        def leaf(c, x=x, y=y, a=a):
            ca, sa = math.cos(a), math.sin(a)
            L, Wd = 8, 3.6
            c.move_to(x - ca * L, y - sa * L)
            c.curve_to(x - sa * Wd, y + ca * Wd, x - sa * Wd, y + ca * Wd, x + ca * L, y + sa * L)
            c.curve_to(x + sa * Wd, y - ca * Wd, x + sa * Wd, y - ca * Wd, x - ca * L, y - sa * L)
            c.close_path()
        part(ctx, leaf, col, line=0.9, light=0.3, dark=0.3, line_alpha=0.6)
        line(ctx, lambda c, x=x, y=y, a=a: (c.move_to(x - math.cos(a) * 7, y - math.sin(a) * 7),
                                            c.line_to(x + math.cos(a) * 7, y + math.sin(a) * 7)),
             0.6, darker(col, 0.4), 0.7)


DECALS = [decal_crack, decal_pebbles, lambda c, r: decal_tuft(c, r, False),
          lambda c, r: decal_tuft(c, r, True), decal_moss, decal_slab, decal_leaves]


def make_decals(seed=77):
    out = []
    for i, fn in enumerate(DECALS):
        rng = np.random.default_rng(seed + i)
        cv = Canvas(130, 90, 65, 45)
        fn(cv.ctx, rng)
        img = finish(cv, outline=0, shadow=None, rim=0.15, shade=0.1)
        out.append(trim(img, 1))
    return out


# ---------------------------------------------------------------------------------------------
# Walls: stone blocks with moss, tiling along their length

STONE = hexc('#7d766c')
STONE_DARK = hexc('#4e4842')
MOSS = hexc('#607e3e')


def block_field(length, depth, rows, rng, min_w=44, max_w=92, gap=1.6, corner=5.0):
    """Courses of rounded blocks along x, periodic in x. Returns (depth inside the nearest
    block in pixels, negative in the joints; block id) as arrays of shape (depth, length)."""
    inside = np.full((depth, length), -1e9, np.float32)
    ids = np.zeros((depth, length), np.int32)
    xs = np.arange(length, dtype=np.float32)[None, :] + 0.5
    ys = np.arange(depth, dtype=np.float32)[:, None] + 0.5
    bounds = np.linspace(0, depth, rows + 1)
    bid = 0
    for r in range(rows):
        y0, y1 = bounds[r], bounds[r + 1]
        joints = [0.0]
        while joints[-1] < length - max_w - min_w:
            joints.append(joints[-1] + rng.uniform(min_w, max_w))
        joints.append(float(length))
        off = rng.uniform(0, length)
        for a, b in zip(joints[:-1], joints[1:]):
            cx = (a + b) / 2 + off
            hw = (b - a) / 2 - gap
            cy = (y0 + y1) / 2 + rng.uniform(-0.8, 0.8)
            hh = (y1 - y0) / 2 - gap
            dx = np.abs(((xs - cx + length / 2) % length) - length / 2)
            dy = np.abs(ys - cy)
            qx, qy = dx - (hw - corner), dy - (hh - corner)
            outside = np.hypot(np.maximum(qx, 0), np.maximum(qy, 0))
            inner = np.minimum(np.maximum(qx, qy), 0)
            d = -(outside + inner - corner)
            better = d > inside
            inside = np.where(better, d, inside)
            ids = np.where(better, bid, ids)
            bid += 1
    return inside, ids


def stone_strip(length, depth, rows, seed, moss_side, tint=1.0):
    """A horizontal strip of rounded, chipped stones (periodic along x).
    moss_side: 'top' (moss creeping down from the top) or 'edges' (along both long sides)."""
    rng = np.random.default_rng(seed)
    inside, ids = block_field(length, depth, rows, rng)
    tone = rng.uniform(-1, 1, ids.max() + 1).astype(np.float32)[ids]
    warm = rng.uniform(0, 1, ids.max() + 1).astype(np.float32)[ids]
    nz = periodic_noise(depth, length, 0.9, rng)
    chip = periodic_noise(depth, length, 1.3, rng)
    big = periodic_noise(depth, length, 1.8, rng)
    inside = inside + 2.2 * chip          # chipped, uneven edges
    height = smoothstep(-0.5, 6.0, inside) + 0.06 * nz
    gx = (np.roll(height, -1, 1) - np.roll(height, 1, 1)) * 0.5
    gy = np.zeros_like(height)
    gy[1:-1] = (height[2:] - height[:-2]) * 0.5
    lit = np.clip(-(gx + gy) * 4.5, -1, 1)
    base = lerp3(STONE, hexc('#857a6a'), warm * 0.8)
    rgb = base * (1.0 + 0.08 * tone[:, :, None] + 0.07 * nz[:, :, None])[:, :, :] * tint
    mortar = 1.0 - smoothstep(-0.5, 1.2, inside)
    rgb = rgb + (np.asarray(STONE_DARK, np.float32) * 0.55 - rgb) * mortar[:, :, None]
    rgb *= (1.0 + 0.3 * lit)[:, :, None]
    # speckles
    speck = periodic_noise(depth, length, 0.0, rng)
    rgb *= (1.0 - 0.12 * smoothstep(0.55, 0.8, speck))[:, :, None]
    ys = np.arange(depth, dtype=np.float32)[:, None] / (depth - 1)
    if moss_side == 'top':
        moss_amt = smoothstep(0.25, 0.6, big * 0.55 + nz * 0.35 + (0.5 - ys * 1.4))
    else:
        side = np.minimum(ys, 1 - ys)
        moss_amt = smoothstep(0.3, 0.65, big * 0.55 + nz * 0.35 + (0.32 - side * 1.6))
    moss_amt = np.maximum(moss_amt, mortar * smoothstep(0.0, 0.4, big) * 0.8)
    moss_rgb = lerp3(MOSS, hexc('#7f9a4c'), smoothstep(-0.3, 0.6, nz)) * \
        (1.0 + 0.2 * lit[:, :, None])
    rgb = rgb + (moss_rgb - rgb) * moss_amt[:, :, None]
    return np.clip(rgb, 0, 1)


def make_wall_h(length=512, depth=112, seed=31):
    """Front view of a wall: a cap course on top, two courses of face blocks, a dark foot."""
    cap = stone_strip(length, 30, 1, seed, 'top', tint=1.1)
    face = stone_strip(length, depth - 30, 2, seed + 1, 'top', tint=0.84)
    rgb = np.concatenate([cap, face], axis=0)
    ys = np.arange(depth, dtype=np.float32)[:, None]
    # a shadow line under the cap and a darker foot towards the ground
    rgb *= (1.0 - 0.35 * np.exp(-((ys - 31) / 3.0) ** 2))[:, :, None]
    rgb *= (1.0 - 0.35 * smoothstep(depth * 0.6, depth, ys))[:, :, None]
    out = to_premul(np.clip(rgb, 0, 1))
    # the outline along the long edges
    for y, a in ((0, 0.9), (1, 0.6), (depth - 1, 0.9), (depth - 2, 0.6)):
        out[y, :, :3] = out[y, :, :3] * (1 - a) + np.asarray(OUTLINE, np.float32) * a
    return out


def make_wall_v(length=512, width=80, seed=47):
    """Top view of a wall running up the screen: cap stones with mossy edges, tiling along y."""
    strip = stone_strip(length, width, 2, seed, 'edges', tint=1.05)
    rgb = np.transpose(strip, (1, 0, 2)).copy()
    xs = np.arange(width, dtype=np.float32)[None, :]
    # rounded top: lighter on the left (lit) side, darker on the right
    bulge = np.sin(np.pi * (xs + 0.5) / width)
    rgb *= (0.78 + 0.3 * bulge - 0.12 * (xs / width))[:, :, None]
    out = to_premul(np.clip(rgb, 0, 1))
    for x, a in ((0, 0.9), (1, 0.6), (width - 1, 0.9), (width - 2, 0.6)):
        out[:, x, :3] = out[:, x, :3] * (1 - a) + np.asarray(OUTLINE, np.float32) * a
    return out
