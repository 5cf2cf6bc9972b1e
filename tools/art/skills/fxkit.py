"""Building blocks for light and particles: glowing strokes, spark bursts, smoke puffs, flames."""
import math
import random

import cairo

import common as C
from common import np
from shapes import flame_path, jagged, puff_path, ribbon, stroke_pts, taper


def energy(w, h, paths, color, width, core=C.WHITE, glow_sigma=None, glow_alpha=0.9, alpha=1.0,
           mid=None):
    """Polylines (pixel coordinates) drawn as light: a soft coloured glow, a coloured body and a
    white-hot core. `paths` holds (points, width factor) pairs."""
    mid = mid if mid is not None else C.lighten(color, 0.35)
    glow_sigma = glow_sigma if glow_sigma is not None else width * 1.6
    s1, c1 = C.surface(w, h)
    s2, c2 = C.surface(w, h)
    for pts, f in paths:
        stroke_pts(c1, pts)
        c1.set_line_width(width * f * 2.6)
        C.rgba(c1, color, 1.0)
        c1.stroke()
        stroke_pts(c2, pts)
        c2.set_line_width(width * f)
        C.rgba(c2, mid, 1.0)
        c2.stroke()
        stroke_pts(c2, pts)
        c2.set_line_width(max(1.0, width * f * 0.45))
        C.rgba(c2, core, 1.0)
        c2.stroke()
    base = C.to_layer(s1)
    g = C.blur(base, glow_sigma) * np.float32(glow_alpha * 1.6)
    g = np.clip(g, 0, 1)
    body = C.to_layer(s2)
    return C.fade(C.over(body, C.over(C.fade(base, 0.35), g)), alpha)


def lightning(rnd, p0, p1, depth=5, rough=0.25, branches=3, branch_len=0.35):
    """A main jagged bolt and a few side branches: [(points, width factor)]."""
    main = jagged(p0, p1, rnd, depth, rough)
    out = [(main, 1.0)]
    n = len(main)
    for _ in range(branches):
        i = rnd.randint(n // 6, max(n // 6 + 1, n * 3 // 4))
        a = main[i]
        dx, dy = p1[0] - p0[0], p1[1] - p0[1]
        ln = math.hypot(dx, dy)
        ang = math.atan2(dy, dx) + (rnd.random() * 2 - 1) * 0.9
        L = ln * branch_len * (0.5 + rnd.random() * 0.5)
        b = (a[0] + math.cos(ang) * L, a[1] + math.sin(ang) * L)
        out.append((jagged(a, b, rnd, depth - 1, rough * 1.2), 0.5))
    return out


def sparks(w, h, cx, cy, rnd, n, r0, r1, color, width, core=C.WHITE, alpha=1.0, jitter=0.4):
    """Short radial streaks between radii r0 and r1 around (cx, cy)."""
    paths = []
    for i in range(n):
        a = math.tau * (i + rnd.random() * jitter) / n
        ra = r0 * (0.8 + rnd.random() * 0.4)
        rb = r1 * (0.7 + rnd.random() * 0.5)
        paths.append(([(cx + ra * math.cos(a), cy + ra * math.sin(a)),
                       (cx + rb * math.cos(a), cy + rb * math.sin(a))], 0.6 + rnd.random() * 0.6))
    return energy(w, h, paths, color, width, core=core, alpha=alpha, glow_sigma=width * 1.2)


def ring(w, h, cx, cy, r, width, color, alpha=1.0, core=None, sy=1.0):
    """A soft glowing ring (sy < 1 squashes it into an ellipse)."""
    s, c = C.surface(w, h)
    c.save()
    c.translate(cx, cy)
    c.scale(1.0, sy)
    c.arc(0, 0, r, 0, math.tau)
    c.restore()
    c.set_line_width(width)
    C.rgba(c, color, 1.0)
    c.stroke()
    lay = C.to_layer(s)
    g = np.clip(C.blur(lay, width * 0.8) * 1.5, 0, 1)
    out = C.over(C.fade(lay, 0.7), g)
    if core is not None:
        s2, c2 = C.surface(w, h)
        c2.save()
        c2.translate(cx, cy)
        c2.scale(1.0, sy)
        c2.arc(0, 0, r, 0, math.tau)
        c2.restore()
        c2.set_line_width(max(1.0, width * 0.35))
        C.rgba(c2, core, 1.0)
        c2.stroke()
        out = C.over(C.to_layer(s2), out)
    return C.fade(out, alpha)


def star_sparkle(ctx, x, y, r, color=C.WHITE, alpha=1.0):
    """A four-pointed twinkle."""
    ctx.move_to(x, y - r)
    ctx.curve_to(x + r * 0.12, y - r * 0.12, x + r * 0.12, y - r * 0.12, x + r, y)
    ctx.curve_to(x + r * 0.12, y + r * 0.12, x + r * 0.12, y + r * 0.12, x, y + r)
    ctx.curve_to(x - r * 0.12, y + r * 0.12, x - r * 0.12, y + r * 0.12, x - r, y)
    ctx.curve_to(x - r * 0.12, y - r * 0.12, x - r * 0.12, y - r * 0.12, x, y - r)
    ctx.close_path()
    C.rgba(ctx, color, alpha)
    ctx.fill()


def twinkles(w, h, pts, color, glow=True):
    """Four-pointed twinkles at (x, y, r, alpha) pixel positions, with a soft glow."""
    s, c = C.surface(w, h)
    for (x, y, r, a) in pts:
        star_sparkle(c, x, y, r, C.WHITE, a)
    lay = C.to_layer(s)
    if glow:
        g = C.glow(lay, max(1.5, max([p[2] for p in pts] + [4]) * 0.35), color, 1.6)
        lay = C.over(lay, g)
    return lay


def smoke(w, h, puffs, color, rnd, alpha=1.0, outline_px=0.0, shade=True, bulges=6):
    """Cloud puffs (x, y, r) in pixels, lit from the top left: lumpy clouds, or plain round
    cartoon puffs when bulges is 0."""
    s, c = C.surface(w, h)
    if not bulges:
        for (x, y, r) in puffs:
            c.new_sub_path()
            c.arc(x, y, r, 0, math.tau)
        C.fill_lit(c, color, 0.4, 0.35)
        for (x, y, r) in puffs:
            c.arc(x - r * 0.22, y - r * 0.28, r * 0.55, 0, math.tau)
            C.rgba(c, C.lighten(color, 0.6), 0.35)
            c.fill()
    for (x, y, r) in puffs if bulges else []:
        puff_path(c, x, y, r, bulges, rnd, 0.25)
        c.set_fill_rule(cairo.FILL_RULE_WINDING)
        C.fill_lit(c, color, 0.35, 0.3)
    lay = C.to_layer(s)
    if shade:
        lay = C.rim_light(lay, px=max(2, int(min(r for (_, _, r) in puffs) * 0.35)), hi=0.45, lo=0.35)
    if outline_px > 0:
        lay = C.outline(lay, outline_px, opacity=0.55)
    return C.fade(lay, alpha)


FIRE_OUT = C.hexc("#ff6a2b")
FIRE_MID = C.hexc("#ffa13a")
FIRE_IN = C.hexc("#ffe27a")
FIRE_CORE = C.hexc("#fff8dc")


def flames(w, h, tongues, alpha=1.0):
    """Flame tongues (x, y, width, height, lean, wobble) in pixels, drawn back to front, with
    nested orange, gold and cream layers and a warm glow."""
    s, c = C.surface(w, h)
    for (x, y, fw, fh, lean, wob) in sorted(tongues, key=lambda t: t[1]):
        flame_path(c, x, y, fw, fh, lean, wob)
        C.rgba(c, FIRE_OUT)
        c.fill()
        flame_path(c, x, y + fw * 0.05, fw * 0.7, fh * 0.72, lean * 0.9, wob)
        C.rgba(c, FIRE_MID)
        c.fill()
        flame_path(c, x, y + fw * 0.1, fw * 0.42, fh * 0.45, lean * 0.8, wob)
        C.rgba(c, FIRE_IN)
        c.fill()
        flame_path(c, x, y + fw * 0.12, fw * 0.2, fh * 0.22, lean * 0.7, wob)
        C.rgba(c, FIRE_CORE)
        c.fill()
    lay = C.to_layer(s)
    edge = C.outline(lay, 1.5, color=C.hexc("#8a1f1a"), opacity=0.55)
    g = C.glow(lay, 8, FIRE_OUT, 0.7)
    return C.fade(C.over(edge, g), alpha)


def streak(w, h, p_head, p_tail, width, color, alpha=1.0):
    """A tapered motion streak fading from its head to its tail."""
    s, c = C.surface(w, h)
    n = 20
    pts = [(p_tail[0] + (p_head[0] - p_tail[0]) * i / n, p_tail[1] + (p_head[1] - p_tail[1]) * i / n)
           for i in range(n + 1)]
    ribbon(c, pts, taper(n, 0.0, width / 2.0, tip1=0.15))
    g = cairo.LinearGradient(p_tail[0], p_tail[1], p_head[0], p_head[1])
    g.add_color_stop_rgba(0.0, *color, 0.0)
    g.add_color_stop_rgba(1.0, *color, alpha)
    c.set_source(g)
    c.fill()
    return C.to_layer(s)


def disc(w, h, cx, cy, r, color, alpha=1.0, sy=1.0, soft=0.0):
    s, c = C.surface(w, h)
    c.save()
    c.translate(cx, cy)
    c.scale(1, sy)
    if soft > 0:
        g = cairo.RadialGradient(0, 0, r * (1 - soft), 0, 0, r)
        g.add_color_stop_rgba(0, *color, alpha)
        g.add_color_stop_rgba(1, *color, 0.0)
        c.set_source(g)
    else:
        C.rgba(c, color, alpha)
    c.arc(0, 0, r, 0, math.tau)
    c.fill()
    c.restore()
    return C.to_layer(s)


def prng(seed):
    return random.Random(seed)
