"""Geometry helpers: sampled curves, ribbons of varying width, jagged bolts, flames, puffs."""
import math

from common import np


def qbez(p0, p1, p2, n=24):
    out = []
    for i in range(n + 1):
        t = i / float(n)
        a, b, c = (1 - t) ** 2, 2 * (1 - t) * t, t * t
        out.append((a * p0[0] + b * p1[0] + c * p2[0], a * p0[1] + b * p1[1] + c * p2[1]))
    return out


def cbez(p0, p1, p2, p3, n=32):
    out = []
    for i in range(n + 1):
        t = i / float(n)
        a, b, c, d = (1 - t) ** 3, 3 * (1 - t) ** 2 * t, 3 * (1 - t) * t * t, t ** 3
        out.append((a * p0[0] + b * p1[0] + c * p2[0] + d * p3[0],
                    a * p0[1] + b * p1[1] + c * p2[1] + d * p3[1]))
    return out


def arc_pts(cx, cy, r, a0, a1, n=48):
    return [(cx + r * math.cos(a0 + (a1 - a0) * i / n), cy + r * math.sin(a0 + (a1 - a0) * i / n))
            for i in range(n + 1)]


def ribbon(ctx, pts, half_widths):
    """A closed path around the polyline pts, half_widths[i] to each side of point i."""
    n = len(pts)
    left, right = [], []
    for i in range(n):
        x, y = pts[i]
        if i == 0:
            tx, ty = pts[1][0] - x, pts[1][1] - y
        elif i == n - 1:
            tx, ty = x - pts[i - 1][0], y - pts[i - 1][1]
        else:
            tx, ty = pts[i + 1][0] - pts[i - 1][0], pts[i + 1][1] - pts[i - 1][1]
        ln = math.hypot(tx, ty) or 1.0
        nx, ny = -ty / ln, tx / ln
        w = half_widths[i] if hasattr(half_widths, "__len__") else half_widths
        left.append((x + nx * w, y + ny * w))
        right.append((x - nx * w, y - ny * w))
    ctx.move_to(*left[0])
    for p in left[1:]:
        ctx.line_to(*p)
    for p in reversed(right):
        ctx.line_to(*p)
    ctx.close_path()


def taper(n, w0, w1, wm=None, tip0=0.0, tip1=0.0, round0=True, round1=True):
    """Half widths along a ribbon of n+1 points: from w0 to w1 (through wm in the middle), ending in
    rounded (or sharp) tips over the first tip0 and last tip1 fractions."""
    out = []
    for i in range(n + 1):
        t = i / float(n)
        if wm is None:
            w = w0 + (w1 - w0) * t
        else:
            w = (w0 + (wm - w0) * (t / 0.5)) if t < 0.5 else (wm + (w1 - wm) * ((t - 0.5) / 0.5))
        if tip0 > 0 and t < tip0:
            u = t / tip0
            w *= math.sqrt(max(0.0, 1 - (1 - u) ** 2)) if round0 else u
        if tip1 > 0 and t > 1 - tip1:
            u = (1 - t) / tip1
            w *= math.sqrt(max(0.0, 1 - (1 - u) ** 2)) if round1 else u
        out.append(w)
    return out


def poly(ctx, pts, close=True):
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    if close:
        ctx.close_path()


def jagged(p0, p1, rnd, depth=5, rough=0.22):
    """A lightning-like jagged polyline from p0 to p1 (midpoint displacement)."""
    pts = [p0, p1]
    amp = math.hypot(p1[0] - p0[0], p1[1] - p0[1]) * rough
    for _ in range(depth):
        nxt = [pts[0]]
        for a, b in zip(pts[:-1], pts[1:]):
            mx, my = (a[0] + b[0]) / 2.0, (a[1] + b[1]) / 2.0
            dx, dy = b[0] - a[0], b[1] - a[1]
            ln = math.hypot(dx, dy) or 1.0
            off = (rnd.random() * 2 - 1) * amp
            nxt.append((mx - dy / ln * off, my + dx / ln * off))
            nxt.append(b)
        pts = nxt
        amp *= 0.55
    return pts


def stroke_pts(ctx, pts):
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)


def flame_path(ctx, x, y, w, h, lean=0.0, wob=0.0):
    """A single flame tongue standing on (x, y), w wide and h tall (up is -y)."""
    tip = (x + lean * h, y - h)
    ctx.move_to(x - w / 2, y)
    ctx.curve_to(x - w * 0.7, y - h * 0.35, x - w * 0.15 + wob * w, y - h * 0.6, tip[0], tip[1])
    ctx.curve_to(x + w * 0.25 + wob * w, y - h * 0.55, x + w * 0.75, y - h * 0.35, x + w / 2, y)
    ctx.curve_to(x + w * 0.3, y + w * 0.35, x - w * 0.3, y + w * 0.35, x - w / 2, y)
    ctx.close_path()


def puff_path(ctx, cx, cy, r, n, rnd, lumpy=0.25):
    """A round cloud puff made of n bulges."""
    pts = []
    phase = rnd.random() * math.tau
    for i in range(n):
        a = phase + math.tau * i / n
        rr = r * (1 + (rnd.random() * 2 - 1) * lumpy * 0.4)
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a), rr * (0.45 + lumpy)))
    ctx.new_path()
    for (px, py, pr) in pts:
        ctx.new_sub_path()
        ctx.arc(px, py, pr, 0, math.tau)
    ctx.new_sub_path()
    ctx.arc(cx, cy, r, 0, math.tau)


def rot(p, a, c=(0.0, 0.0)):
    ca, sa = math.cos(a), math.sin(a)
    x, y = p[0] - c[0], p[1] - c[1]
    return (c[0] + x * ca - y * sa, c[1] + x * sa + y * ca)


def ease_out(t):
    return 1 - (1 - t) ** 3


def ease_in_out(t):
    return t * t * (3 - 2 * t)


def icosa_vertices():
    p = (1 + 5 ** 0.5) / 2
    v = []
    for a in (-1, 1):
        for b in (-p, p):
            v += [(0, a, b), (a, b, 0), (b, 0, a)]
    v = np.array(v, dtype=np.float64)
    return v / np.linalg.norm(v, axis=1)[:, None]
