"""The skills' objects, drawn in their own units: the main length runs from -1 to 1 and, for
things that fly, the point is to the right (+x). Each function is fn(ctx, px), px being one
pixel in these units; colours are flat-lit (the rim light and outline come later)."""
import math
import random

import cairo

import common as C
from common import star_path
from shapes import cbez, flame_path, poly, qbez, ribbon, taper

LACQUER = C.hexc("#a8472f")
JADE = C.hexc("#8fe6c8")
NAVY = C.hexc("#2e3a5e")
IRON = C.hexc("#5d6b82")
PETAL = C.hexc("#ffe3ea")
PETAL_TIP = C.hexc("#ff9fb8")


def _detail(ctx, px, w=1.6):
    ctx.set_line_width(w * px)
    C.rgba(ctx, C.OUTLINE, 0.55)


# [SECTION] Blades and darts

def sword(ctx, px):
    """Spirit sword, point to the right."""
    # blade
    poly(ctx, [(-0.28, -0.09), (0.74, -0.09), (1.0, 0.0), (0.74, 0.09), (-0.28, 0.09)])
    C.fill_lit(ctx, C.STEEL, 0.5, 0.25)
    poly(ctx, [(-0.28, 0.0), (0.74, 0.0), (1.0, 0.0), (0.74, 0.09), (-0.28, 0.09)])
    C.rgba(ctx, C.hexc("#9fb4cc"))
    ctx.fill()
    poly(ctx, [(-0.2, -0.02), (0.7, -0.02), (0.86, 0.0), (0.7, 0.02), (-0.2, 0.02)])
    C.rgba(ctx, C.SKY, 0.9)
    ctx.fill()
    # guard
    ctx.move_to(-0.34, -0.27)
    ctx.curve_to(-0.22, -0.24, -0.2, -0.12, -0.24, 0)
    ctx.curve_to(-0.2, 0.12, -0.22, 0.24, -0.34, 0.27)
    ctx.curve_to(-0.3, 0.12, -0.3, -0.12, -0.34, -0.27)
    ctx.close_path()
    ctx.rectangle(-0.36, -0.13, 0.12, 0.26)
    C.fill_lit(ctx, C.GOLD, 0.4, 0.35)
    # grip with its wrap
    C.rounded_rect(ctx, -0.66, -0.06, 0.32, 0.12, 0.03)
    C.fill_lit(ctx, C.hexc("#1f9e86"), 0.35, 0.3)
    _detail(ctx, px)
    for i in range(4):
        x = -0.62 + i * 0.075
        ctx.move_to(x, -0.06)
        ctx.line_to(x + 0.05, 0.06)
    ctx.stroke()
    # pommel
    ctx.arc(-0.72, 0, 0.085, 0, math.tau)
    C.fill_ball(ctx, -0.72, 0, 0.085, C.GOLD)


def bolt(ctx, px):
    """Crossbow bolt, point to the right."""
    C.rounded_rect(ctx, -0.86, -0.045, 1.42, 0.09, 0.04)
    C.fill_lit(ctx, C.WOOD, 0.35, 0.3)
    # fletching
    for s in (-1, 1):
        poly(ctx, [(-0.86, 0.035 * s), (-0.5, 0.035 * s), (-0.62, 0.2 * s), (-0.96, 0.22 * s)])
        C.fill_lit(ctx, C.TEAL if s < 0 else C.hexc("#22a88e"), 0.35, 0.25)
    _detail(ctx, px, 1.3)
    for s in (-1, 1):
        ctx.move_to(-0.9, 0.12 * s)
        ctx.line_to(-0.58, 0.1 * s)
    ctx.stroke()
    # head
    poly(ctx, [(0.44, 0.0), (0.58, -0.16), (1.0, 0.0), (0.58, 0.16)])
    C.fill_lit(ctx, C.STEEL, 0.5, 0.35)
    poly(ctx, [(0.5, 0.0), (1.0, 0.0), (0.58, 0.16)])
    C.rgba(ctx, C.hexc("#8ea3bb"))
    ctx.fill()
    C.rounded_rect(ctx, 0.4, -0.07, 0.08, 0.14, 0.02)
    C.fill_lit(ctx, C.GOLD)


def needle(ctx, px):
    """A plum blossom needle: a long steel needle with a blossom at its tail."""
    poly(ctx, [(-0.62, -0.04), (0.2, -0.032), (1.0, 0.0), (0.2, 0.032), (-0.62, 0.04)])
    C.fill_lit(ctx, C.STEEL, 0.5, 0.35)
    poly(ctx, [(-0.6, 0.0), (1.0, 0.0), (0.2, 0.032), (-0.62, 0.04)])
    C.rgba(ctx, C.hexc("#93a8bf"))
    ctx.fill()
    blossom(ctx, px, -0.7, 0.0, 0.3)


def blossom(ctx, px, cx, cy, r, rot=0.0):
    """Five-petal plum blossom of radius r."""
    for i in range(5):
        a = rot - math.pi / 2 + math.tau * i / 5
        x, y = cx + math.cos(a) * r * 0.52, cy + math.sin(a) * r * 0.52
        ctx.arc(x, y, r * 0.48, 0, math.tau)
        g = cairo.RadialGradient(cx, cy, r * 0.1, cx, cy, r)
        g.add_color_stop_rgb(0.0, *C.hexc("#fffaf3"))
        g.add_color_stop_rgb(0.6, *PETAL)
        g.add_color_stop_rgb(1.0, *PETAL_TIP)
        ctx.set_source(g)
        ctx.fill()
    _detail(ctx, px, 1.2)
    for i in range(5):
        a = rot - math.pi / 2 + math.tau * (i + 0.5) / 5
        ctx.move_to(cx + math.cos(a) * r * 0.22, cy + math.sin(a) * r * 0.22)
        ctx.line_to(cx + math.cos(a) * r * 0.5, cy + math.sin(a) * r * 0.5)
    ctx.stroke()
    ctx.arc(cx, cy, r * 0.2, 0, math.tau)
    C.fill_ball(ctx, cx, cy, r * 0.2, C.GOLD)
    for i in range(5):
        a = rot - math.pi / 2 + math.tau * (i + 0.5) / 5
        ctx.arc(cx + math.cos(a) * r * 0.3, cy + math.sin(a) * r * 0.3, r * 0.045, 0, math.tau)
        C.rgba(ctx, C.GOLD_D)
        ctx.fill()


def dart(ctx, px):
    """Throwing dart: leaf blade, wrapped grip, ring pommel, ribbon."""
    # ribbon
    pts = cbez((-0.52, 0.0), (-0.7, 0.18), (-0.85, -0.12), (-1.0, 0.08), 24)
    ribbon(ctx, pts, taper(24, 0.05, 0.02, tip1=0.2))
    C.fill_lit(ctx, C.SKY, 0.3, 0.3)
    pts = cbez((-0.52, 0.0), (-0.68, -0.16), (-0.82, 0.1), (-0.98, -0.12), 24)
    ribbon(ctx, pts, taper(24, 0.045, 0.018, tip1=0.2))
    C.fill_lit(ctx, C.hexc("#2f8fe0"), 0.3, 0.3)
    # ring pommel
    ctx.arc(-0.46, 0, 0.1, 0, math.tau)
    ctx.arc_negative(-0.46, 0, 0.05, math.tau, 0)
    C.fill_lit(ctx, C.GOLD)
    # grip
    C.rounded_rect(ctx, -0.38, -0.055, 0.44, 0.11, 0.03)
    C.fill_lit(ctx, C.hexc("#2a2f45"), 0.35, 0.2)
    _detail(ctx, px)
    C.rgba(ctx, C.TEAL, 0.9)
    for i in range(5):
        x = -0.34 + i * 0.08
        ctx.move_to(x, -0.055)
        ctx.line_to(x + 0.05, 0.055)
    ctx.stroke()
    C.rounded_rect(ctx, 0.04, -0.09, 0.08, 0.18, 0.03)
    C.fill_lit(ctx, C.GOLD)
    # blade
    ctx.move_to(0.1, 0)
    ctx.curve_to(0.25, -0.2, 0.6, -0.16, 1.0, 0)
    ctx.curve_to(0.6, 0.16, 0.25, 0.2, 0.1, 0)
    ctx.close_path()
    C.fill_lit(ctx, C.STEEL, 0.5, 0.3)
    ctx.move_to(0.12, 0)
    ctx.line_to(1.0, 0)
    ctx.curve_to(0.6, 0.16, 0.25, 0.2, 0.1, 0)
    ctx.close_path()
    C.rgba(ctx, C.hexc("#90a5bd"))
    ctx.fill()


def boomerang(ctx, px):
    pts = qbez((-0.95, 0.42), (0.0, -0.95), (0.95, 0.42), 40)
    ribbon(ctx, pts, taper(40, 0.2, 0.2, wm=0.27, tip0=0.12, tip1=0.12))
    C.fill_lit(ctx, C.hexc("#e0913f"), 0.45, 0.35, preserve=True)
    ctx.save()
    ctx.clip()
    # painted bands near the tips and a cream chevron in the middle
    for s in (-1, 1):
        for k, col in ((0.8, C.TEAL), (0.66, C.CREAM)):
            x = s * k
            ctx.move_to(x - 0.04 * s, 0.6)
            ctx.line_to(x - 0.04 * s - 0.28 * s, -0.6)
            ctx.line_to(x + 0.06 * s - 0.28 * s, -0.6)
            ctx.line_to(x + 0.06 * s, 0.6)
            ctx.close_path()
            C.rgba(ctx, col)
            ctx.fill()
    poly(ctx, [(-0.16, -0.5), (0.0, -0.34), (0.16, -0.5), (0.16, -0.36), (0.0, -0.2), (-0.16, -0.36)])
    C.rgba(ctx, C.CREAM)
    ctx.fill()
    ctx.restore()
    # grain
    _detail(ctx, px, 1.1)
    inner = qbez((-0.8, 0.38), (0.0, -0.72), (0.8, 0.38), 30)
    ctx.move_to(*inner[0])
    for p in inner[1:]:
        ctx.line_to(*p)
    C.rgba(ctx, C.OUTLINE, 0.25)
    ctx.stroke()


def glaive(ctx, px):
    """Crescent glaive standing up: the blade at the top, the pole's end at y = 1."""
    # pole
    C.rounded_rect(ctx, -0.045, -0.36, 0.09, 1.32, 0.04)
    C.fill_lit(ctx, C.hexc("#2a5f73"), 0.35, 0.25)
    _detail(ctx, px, 1.2)
    C.rgba(ctx, C.GOLD, 0.9)
    for y in (0.15, 0.55):
        ctx.rectangle(-0.045, y, 0.09, 0.03)
        ctx.fill()
    # butt spike
    poly(ctx, [(-0.06, 0.92), (0.06, 0.92), (0.0, 1.05)])
    C.fill_lit(ctx, C.GOLD)
    # blade
    ctx.move_to(0.06, -0.36)
    ctx.curve_to(0.36, -0.5, 0.44, -0.78, 0.2, -1.04)
    ctx.curve_to(0.12, -0.9, 0.0, -0.84, -0.14, -0.86)
    ctx.curve_to(-0.06, -0.76, -0.08, -0.6, -0.12, -0.52)
    ctx.line_to(-0.3, -0.56)
    ctx.line_to(-0.16, -0.42)
    ctx.line_to(-0.06, -0.36)
    ctx.close_path()
    C.fill_lit(ctx, C.STEEL, 0.5, 0.3)
    # bright cutting edge
    ctx.move_to(0.06, -0.36)
    ctx.curve_to(0.36, -0.5, 0.44, -0.78, 0.2, -1.04)
    ctx.curve_to(0.3, -0.78, 0.26, -0.55, 0.04, -0.42)
    ctx.close_path()
    C.rgba(ctx, C.hexc("#f4fbff"))
    ctx.fill()
    # blood-groove ornament
    ctx.move_to(-0.02, -0.46)
    ctx.curve_to(0.12, -0.56, 0.16, -0.7, 0.08, -0.84)
    ctx.set_line_width(0.05)
    C.rgba(ctx, C.SKY, 0.85)
    ctx.stroke()
    # collar (a dragon's mouth, simplified)
    ctx.move_to(-0.1, -0.28)
    ctx.curve_to(-0.12, -0.4, 0.12, -0.42, 0.1, -0.28)
    ctx.line_to(0.07, -0.2)
    ctx.line_to(-0.07, -0.2)
    ctx.close_path()
    C.fill_lit(ctx, C.GOLD, 0.4, 0.35)
    # tassel
    pts = cbez((-0.07, -0.24), (-0.25, -0.18), (-0.2, 0.0), (-0.34, 0.12), 20)
    ribbon(ctx, pts, taper(20, 0.04, 0.02, tip1=0.25))
    C.fill_lit(ctx, C.SKY, 0.3, 0.3)


# [SECTION] Spinning and orbiting things

def wheel(ctx, px, glint=0.0):
    """Sun-moon wheel: hooked steel teeth, a gold ring and a sun/moon hub (radius 1)."""
    n = 8
    for i in range(n):
        a = math.tau * i / n
        p0 = (0.7 * math.cos(a), 0.7 * math.sin(a))
        tip = (1.0 * math.cos(a + 0.32), 1.0 * math.sin(a + 0.32))
        p1 = (0.72 * math.cos(a + 0.62), 0.72 * math.sin(a + 0.62))
        ctrl = (0.98 * math.cos(a + 0.05), 0.98 * math.sin(a + 0.05))
        ctx.move_to(*p0)
        ctx.curve_to(ctrl[0], ctrl[1], tip[0] * 0.95, tip[1] * 0.95, *tip)
        ctx.curve_to(0.86 * math.cos(a + 0.4), 0.86 * math.sin(a + 0.4), 0.78 * math.cos(a + 0.55),
                     0.78 * math.sin(a + 0.55), *p1)
        ctx.close_path()
    C.fill_lit(ctx, C.STEEL, 0.5, 0.35)
    # ring
    ctx.arc(0, 0, 0.8, 0, math.tau)
    ctx.arc_negative(0, 0, 0.62, math.tau, 0)
    C.fill_lit(ctx, C.GOLD, 0.45, 0.35)
    _detail(ctx, px, 1.4)
    for i in range(16):
        a = math.tau * (i + 0.5) / 16
        ctx.arc(0.71 * math.cos(a), 0.71 * math.sin(a), 0.025, 0, math.tau)
        C.rgba(ctx, C.GOLD_D)
        ctx.fill()
    # spokes
    for i in range(4):
        a = math.tau * i / 4 + math.pi / 4
        ctx.save()
        ctx.rotate(a)
        C.rounded_rect(ctx, 0.3, -0.06, 0.36, 0.12, 0.04)
        ctx.restore()
    C.fill_lit(ctx, C.GOLD_D, 0.4, 0.3)
    # hub: the sun
    ctx.arc(0, 0, 0.38, 0, math.tau)
    C.fill_ball(ctx, 0, 0, 0.38, C.hexc("#ffb53a"), 0.6, 0.35)
    # the moon's crescent over it
    ctx.arc(0.0, 0.0, 0.3, 0, math.tau)
    ctx.arc_negative(0.12, -0.08, 0.26, math.tau, 0)
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    C.fill_lit(ctx, C.hexc("#dff1ff"), 0.3, 0.3)
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
    ctx.arc(0.12, -0.08, 0.07, 0, math.tau)
    C.rgba(ctx, C.CREAM)
    ctx.fill()
    if glint > 0:
        for i in range(n):
            a = math.tau * i / n + 0.32
            x, y = 0.93 * math.cos(a), 0.93 * math.sin(a)
            star_path(ctx, x, y, 0.12 * glint, 0.03 * glint, 4, rot=0.3)
            C.rgba(ctx, C.WHITE, 0.9)
            ctx.fill()


def staff(ctx, px):
    """Dragon staff lying along x: lacquered pole, gold caps, a gold dragon wound round the middle."""
    C.rounded_rect(ctx, -0.96, -0.065, 1.92, 0.13, 0.06)
    C.fill_lit(ctx, LACQUER, 0.4, 0.35)
    # dragon: a wavy gold band wound round the pole, head at one end
    pts = [(x, 0.09 * math.sin(x * 11.0)) for x in [(-0.55 + 1.1 * i / 60.0) for i in range(61)]]
    ribbon(ctx, pts, taper(60, 0.045, 0.03, tip0=0.05, tip1=0.0))
    C.fill_lit(ctx, C.GOLD, 0.45, 0.3)
    _detail(ctx, px, 1.1)
    for x, _ in pts[4::5]:
        ctx.move_to(x - 0.015, 0.09 * math.sin(x * 11.0) - 0.025)
        ctx.line_to(x + 0.015, 0.09 * math.sin(x * 11.0) + 0.025)
    ctx.stroke()
    # head
    hx, hy = 0.6, 0.09 * math.sin(0.55 * 11.0)
    ctx.move_to(hx - 0.08, hy - 0.07)
    ctx.curve_to(hx + 0.02, hy - 0.13, hx + 0.14, hy - 0.06, hx + 0.17, hy)
    ctx.curve_to(hx + 0.12, hy + 0.05, hx + 0.02, hy + 0.1, hx - 0.08, hy + 0.07)
    ctx.close_path()
    C.fill_lit(ctx, C.GOLD, 0.45, 0.3)
    ctx.move_to(hx - 0.02, hy - 0.09)
    ctx.line_to(hx - 0.14, hy - 0.17)
    ctx.set_line_width(0.03)
    C.rgba(ctx, C.GOLD_D)
    ctx.stroke()
    ctx.arc(hx + 0.05, hy - 0.03, 0.02, 0, math.tau)
    C.rgba(ctx, C.OUTLINE)
    ctx.fill()
    # caps
    for s in (-1, 1):
        x0 = 0.78 if s > 0 else -1.0
        C.rounded_rect(ctx, x0, -0.085, 0.22, 0.17, 0.05)
        C.fill_lit(ctx, C.GOLD, 0.45, 0.35)
        _detail(ctx, px, 1.2)
        ctx.move_to(s * 0.86, -0.085)
        ctx.line_to(s * 0.86, 0.085)
        ctx.stroke()


def axe(ctx, px):
    """War axe standing up (haft along y, head at the top)."""
    C.rounded_rect(ctx, -0.06, -0.9, 0.12, 1.75, 0.05)
    C.fill_lit(ctx, C.WOOD, 0.35, 0.3)
    _detail(ctx, px, 1.2)
    for i in range(5):
        y = 0.45 + i * 0.08
        ctx.move_to(-0.06, y)
        ctx.line_to(0.06, y + 0.05)
    ctx.stroke()
    ctx.arc(0, 0.88, 0.08, 0, math.tau)
    C.fill_lit(ctx, C.GOLD)
    # blade
    ctx.move_to(0.04, -0.78)
    ctx.curve_to(0.3, -0.78, 0.5, -0.98, 0.58, -1.0)
    ctx.curve_to(0.82, -0.7, 0.82, -0.3, 0.58, -0.02)
    ctx.curve_to(0.5, -0.06, 0.3, -0.28, 0.04, -0.3)
    ctx.close_path()
    C.fill_lit(ctx, C.STEEL, 0.5, 0.35)
    ctx.move_to(0.58, -1.0)
    ctx.curve_to(0.82, -0.7, 0.82, -0.3, 0.58, -0.02)
    ctx.curve_to(0.68, -0.3, 0.68, -0.7, 0.58, -1.0)
    ctx.close_path()
    C.rgba(ctx, C.hexc("#f6fbff"))
    ctx.fill()
    # back spike
    poly(ctx, [(-0.04, -0.66), (-0.34, -0.56), (-0.04, -0.44)])
    C.fill_lit(ctx, C.STEEL_D, 0.4, 0.3)
    # collar
    C.rounded_rect(ctx, -0.1, -0.82, 0.2, 0.56, 0.05)
    C.fill_lit(ctx, C.GOLD, 0.45, 0.35)
    ctx.arc(0, -0.55, 0.05, 0, math.tau)
    C.rgba(ctx, C.TEAL)
    ctx.fill()


def meteor(ctx, px, chain=True):
    """Meteor hammer: a spiked ball at the right with its chain running to the left."""
    cx, r = 0.42, 0.42
    if chain:
        for i in range(6):
            x = cx - r - 0.1 - i * 0.17
            if i % 2 == 0:
                ctx.save()
                ctx.translate(x, 0)
                ctx.scale(0.11, 0.055)
                ctx.arc(0, 0, 1, 0, math.tau)
                ctx.restore()
                ctx.save()
                ctx.translate(x, 0)
                ctx.scale(0.06, 0.018)
                ctx.arc_negative(0, 0, 1, math.tau, 0)
                ctx.restore()
            else:
                C.rounded_rect(ctx, x - 0.1, -0.022, 0.2, 0.044, 0.02)
            C.fill_lit(ctx, C.STEEL_D, 0.45, 0.3)
    for i in range(10):
        a = math.tau * i / 10 + 0.15
        b0, b1 = a - 0.22, a + 0.22
        poly(ctx, [(cx + r * 0.85 * math.cos(b0), r * 0.85 * math.sin(b0)),
                   (cx + (r + 0.2) * math.cos(a), (r + 0.2) * math.sin(a)),
                   (cx + r * 0.85 * math.cos(b1), r * 0.85 * math.sin(b1))])
        C.fill_lit(ctx, C.GOLD, 0.45, 0.35)
    ctx.arc(cx, 0, r, 0, math.tau)
    C.fill_ball(ctx, cx, 0, r, IRON, 0.55, 0.45)
    ctx.arc(cx, 0, r, math.pi * 0.6, math.pi * 1.4)
    ctx.arc_negative(cx, 0, r * 0.78, math.pi * 1.4, math.pi * 0.6)
    ctx.close_path()
    C.rgba(ctx, C.GOLD, 0.9)
    ctx.fill()
    ctx.arc(cx - r - 0.02, 0, 0.07, 0, math.tau)
    C.fill_lit(ctx, C.GOLD)


def flute(ctx, px):
    """Jade flute lying along x, with gold bands and a tassel at the left."""
    # a cord and a tassel hanging from the left end
    ctx.move_to(-0.88, 0.04)
    ctx.curve_to(-0.92, 0.14, -0.86, 0.2, -0.9, 0.28)
    ctx.set_line_width(0.035)
    C.rgba(ctx, C.SKY)
    ctx.stroke()
    ctx.arc(-0.9, 0.3, 0.05, 0, math.tau)
    C.fill_lit(ctx, C.GOLD)
    poly(ctx, [(-0.94, 0.33), (-0.86, 0.33), (-0.8, 0.58), (-1.0, 0.58)])
    C.fill_lit(ctx, C.SKY, 0.35, 0.3)
    _detail(ctx, px, 1.0)
    for x in (-0.95, -0.9, -0.85):
        ctx.move_to(x + (x + 0.9) * 0.2, 0.38)
        ctx.line_to(x + (x + 0.9) * 1.2, 0.56)
    ctx.stroke()
    C.rounded_rect(ctx, -0.95, -0.09, 1.9, 0.18, 0.08)
    C.fill_lit(ctx, JADE, 0.45, 0.4)
    # a cloudy vein in the jade
    ctx.move_to(-0.8, -0.02)
    ctx.curve_to(-0.4, -0.07, -0.1, 0.05, 0.3, -0.02)
    ctx.curve_to(0.5, -0.05, 0.7, 0.02, 0.85, -0.01)
    ctx.set_line_width(0.025)
    C.rgba(ctx, C.WHITE, 0.45)
    ctx.stroke()
    for x in (-0.62, 0.08, 0.66):
        ctx.rectangle(x, -0.095, 0.06, 0.19)
        C.fill_lit(ctx, C.GOLD, 0.45, 0.35)
    for x in (-0.4, -0.22, 0.26, 0.38, 0.5):
        ctx.save()
        ctx.translate(x, -0.01)
        ctx.scale(0.03, 0.022)
        ctx.arc(0, 0, 1, 0, math.tau)
        ctx.restore()
        C.rgba(ctx, C.hexc("#1c4a44"))
        ctx.fill()


def trident(ctx, px):
    """Trident pointing down: the prongs' tips at y = 1, the shaft's end at y = -1."""
    C.rounded_rect(ctx, -0.05, -1.0, 0.1, 1.34, 0.05)
    C.fill_lit(ctx, C.hexc("#2a8fa8"), 0.35, 0.3)
    _detail(ctx, px, 1.2)
    for y in (-0.9, -0.5, -0.1):
        ctx.rectangle(-0.055, y, 0.11, 0.05)
        C.fill_lit(ctx, C.GOLD)
    ctx.arc(0, -1.0, 0.07, 0, math.tau)
    C.fill_lit(ctx, C.GOLD)
    # side prongs: curve from the crossbar down and out, barbed tips
    for s in (-1, 1):
        ctx.move_to(s * 0.05, 0.3)
        ctx.curve_to(s * 0.3, 0.3, s * 0.36, 0.42, s * 0.34, 0.62)
        ctx.line_to(s * 0.4, 0.64)
        ctx.line_to(s * 0.3, 0.86)
        ctx.line_to(s * 0.22, 0.64)
        ctx.line_to(s * 0.26, 0.62)
        ctx.curve_to(s * 0.27, 0.46, s * 0.2, 0.42, s * 0.05, 0.42)
        ctx.close_path()
        C.fill_lit(ctx, C.GOLD, 0.45, 0.35)
    # centre prong
    poly(ctx, [(-0.06, 0.3), (0.06, 0.3), (0.06, 0.72), (0.12, 0.74), (0.0, 1.0), (-0.12, 0.74), (-0.06, 0.72)])
    C.fill_lit(ctx, C.GOLD, 0.5, 0.35)
    # crossbar hub with a teal gem
    C.rounded_rect(ctx, -0.14, 0.24, 0.28, 0.14, 0.05)
    C.fill_lit(ctx, C.GOLD_D, 0.45, 0.3)
    ctx.arc(0, 0.31, 0.045, 0, math.tau)
    C.fill_ball(ctx, 0, 0.31, 0.045, C.TEAL)


def hammer(ctx, px):
    """Quake hammer standing up: the head at the top, the handle's end at y = 1."""
    C.rounded_rect(ctx, -0.07, -0.5, 0.14, 1.44, 0.05)
    C.fill_lit(ctx, C.WOOD, 0.35, 0.3)
    C.rounded_rect(ctx, -0.085, 0.5, 0.17, 0.36, 0.04)
    C.fill_lit(ctx, C.hexc("#1f9e86"), 0.35, 0.3)
    _detail(ctx, px, 1.3)
    for i in range(4):
        y = 0.54 + i * 0.08
        ctx.move_to(-0.085, y)
        ctx.line_to(0.085, y + 0.05)
    ctx.stroke()
    ctx.arc(0, 0.95, 0.1, 0, math.tau)
    C.fill_lit(ctx, C.GOLD)
    # head: a chunky drum with gold faces
    C.rounded_rect(ctx, -0.5, -0.98, 1.0, 0.52, 0.1)
    C.fill_lit(ctx, C.hexc("#9aabbf"), 0.5, 0.4)
    for x0 in (-0.58, 0.44):
        C.rounded_rect(ctx, x0, -1.02, 0.14, 0.6, 0.06)
        C.fill_lit(ctx, C.GOLD, 0.45, 0.35)
    C.rounded_rect(ctx, -0.12, -0.98, 0.24, 0.52, 0.03)
    C.fill_lit(ctx, C.GOLD_D, 0.4, 0.3)
    # a rune on the head
    ctx.set_line_width(0.045)
    C.rgba(ctx, C.SKY)
    poly(ctx, [(-0.33, -0.86), (-0.2, -0.72), (-0.33, -0.58)], close=False)
    ctx.stroke()
    poly(ctx, [(0.33, -0.86), (0.2, -0.72), (0.33, -0.58)], close=False)
    ctx.stroke()


def bomb(ctx, px, spark=0):
    """Firebomb with a lit fuse; `spark` picks the spark's flicker."""
    cx, cy, r = -0.08, 0.14, 0.68
    ctx.arc(cx, cy, r, 0, math.tau)
    C.fill_ball(ctx, cx, cy, r, NAVY, 0.5, 0.5)
    # a painted flame on the bomb
    flame_path(ctx, cx - 0.05, cy + 0.36, 0.42, 0.62, lean=0.05)
    C.fill_lit(ctx, C.hexc("#ff8a3d"), 0.3, 0.2)
    flame_path(ctx, cx - 0.04, cy + 0.32, 0.22, 0.34, lean=0.05)
    C.rgba(ctx, C.GOLD)
    ctx.fill()
    # neck
    ctx.save()
    ctx.translate(cx + 0.46, cy - 0.5)
    ctx.rotate(math.radians(40))
    C.rounded_rect(ctx, -0.17, -0.14, 0.34, 0.24, 0.05)
    C.fill_lit(ctx, C.GOLD, 0.45, 0.35)
    ctx.restore()
    # fuse
    ctx.move_to(cx + 0.52, cy - 0.6)
    ctx.curve_to(0.6, -0.7, 0.62, -0.86, 0.78, -0.86)
    ctx.set_line_width(0.07)
    C.rgba(ctx, C.hexc("#c8a27a"))
    ctx.stroke()
    sx, sy = 0.8, -0.86
    sizes = (1.0, 0.75, 1.15, 0.85, 1.05, 0.7)
    s = sizes[spark % len(sizes)]
    star_path(ctx, sx, sy, 0.26 * s, 0.09 * s, 6 if spark % 2 == 0 else 5, rot=0.3 * spark)
    C.rgba(ctx, C.hexc("#ffb23a"))
    ctx.fill()
    star_path(ctx, sx, sy, 0.15 * s, 0.06 * s, 4, rot=0.5 + 0.4 * spark)
    C.rgba(ctx, C.hexc("#fff7d6"))
    ctx.fill()


def ball_pattern(ctx, px, angle):
    """Kickball turned `angle` radians about its vertical axis (radius 1)."""
    import numpy as np
    from shapes import icosa_vertices
    ctx.arc(0, 0, 1, 0, math.tau)
    C.fill_ball(ctx, 0, 0, 1.0, C.hexc("#fbfbf5"), 0.3, 0.25)
    v = icosa_vertices()
    # put one vertex on the vertical axis so a 72 degree turn repeats the pattern
    top = v[0]
    target = np.array([0.0, -1.0, 0.0])
    axis = np.cross(top, target)
    s = np.linalg.norm(axis)
    c = float(np.dot(top, target))
    if s > 1e-9:
        axis = axis / s
        K = np.array([[0, -axis[2], axis[1]], [axis[2], 0, -axis[0]], [-axis[1], axis[0], 0]])
        R0 = np.eye(3) + s * K + (1 - c) * K @ K
    else:
        R0 = np.eye(3)
    tilt = math.radians(18)
    Rt = np.array([[1, 0, 0], [0, math.cos(tilt), -math.sin(tilt)], [0, math.sin(tilt), math.cos(tilt)]])
    Ry = np.array([[math.cos(angle), 0, math.sin(angle)], [0, 1, 0], [-math.sin(angle), 0, math.cos(angle)]])
    V = (Rt @ Ry @ R0 @ v.T).T
    # icosahedron edges: neighbours at the smallest distance
    d = np.linalg.norm(v[:, None, :] - v[None, :, :], axis=2)
    edge = d[0][d[0] > 1e-6].min() * 1.01
    nbr = [[j for j in range(12) if j != i and d[i, j] < edge] for i in range(12)]
    ctx.save()
    ctx.arc(0, 0, 1.0, 0, math.tau)
    ctx.clip()
    dark = C.hexc("#273149")

    def proj(p):
        q = p / np.linalg.norm(p)
        return q

    seams = []
    for i in range(12):
        ci = V[i]
        # the pentagon: points a third of the way to each neighbour, ordered round the centre
        ring = [proj(ci * 2 / 3 + V[j] / 3) for j in nbr[i]]
        ref = ring[0] - ci * np.dot(ring[0], ci)
        ref /= np.linalg.norm(ref)
        ref2 = np.cross(ci, ref)
        ring.sort(key=lambda p: math.atan2(np.dot(p, ref2), np.dot(p, ref)))
        if ci[2] > -0.35:
            pts = []
            for k in range(5):
                a, b = ring[k], ring[(k + 1) % 5]
                for t in range(6):
                    q = proj(a * (1 - t / 6.0) + b * (t / 6.0))
                    pts.append(q)
            vis = [p for p in pts if p[2] > -0.05]
            if len(vis) >= 3:
                ctx.move_to(pts[0][0], pts[0][1])
                for p in pts[1:]:
                    ctx.line_to(p[0], p[1])
                ctx.close_path()
                shade = 0.25 + 0.75 * max(0.0, ci[2])
                C.rgba(ctx, C.mix(C.hexc("#10131f"), dark, shade))
                ctx.fill()
        # seams from each pentagon corner towards the neighbouring pentagon
        for j in nbr[i]:
            if j > i:
                seams.append((proj(ci * 2 / 3 + V[j] / 3), proj(ci / 3 + V[j] * 2 / 3)))
    ctx.set_line_width(2.2 * px)
    C.rgba(ctx, dark, 0.6)
    for a, b in seams:
        if a[2] > 0 and b[2] > 0:
            ctx.move_to(a[0], a[1])
            ctx.line_to(b[0], b[1])
    ctx.stroke()
    # hexagon seams between neighbouring pentagon corners
    ctx.restore()
    # sphere shading over the pattern
    ctx.arc(0, 0, 1, 0, math.tau)
    g = cairo.RadialGradient(-0.4, -0.45, 0.1, 0, 0, 1.05)
    g.add_color_stop_rgba(0.0, 1, 1, 1, 0.45)
    g.add_color_stop_rgba(0.5, 1, 1, 1, 0.0)
    g.add_color_stop_rgba(0.85, 0.1, 0.05, 0.2, 0.15)
    g.add_color_stop_rgba(1.0, 0.1, 0.05, 0.2, 0.45)
    ctx.set_source(g)
    ctx.fill()
    ctx.save()
    ctx.translate(-0.38, -0.48)
    ctx.rotate(-0.6)
    ctx.scale(0.3, 0.16)
    ctx.arc(0, 0, 1, 0, math.tau)
    ctx.restore()
    C.rgba(ctx, C.WHITE, 0.55)
    ctx.fill()


# [SECTION] Energy and magic

def lance(ctx, px, flick=0.0):
    """Skybreaker: a lance of light, point to the right."""
    w = 1.0 + 0.12 * flick
    pts = [(-1.0 + 1.4 * i / 30.0, 0.0) for i in range(31)]
    ribbon(ctx, pts, [0.035 * w + 0.05 * w * (i / 30.0) for i in range(31)])
    g = cairo.LinearGradient(-1.0, 0, 0.4, 0)
    g.add_color_stop_rgba(0.0, *C.GOLD, 0.0)
    g.add_color_stop_rgba(0.5, *C.GOLD, 0.8)
    g.add_color_stop_rgba(1.0, *C.CREAM, 1.0)
    ctx.set_source(g)
    ctx.fill()
    pts = [(-0.8 + 1.2 * i / 30.0, 0.0) for i in range(31)]
    ribbon(ctx, pts, [0.012 + 0.02 * (i / 30.0) for i in range(31)])
    C.rgba(ctx, C.WHITE, 0.95)
    ctx.fill()
    # the point
    ctx.move_to(0.3, 0)
    ctx.curve_to(0.45, -0.24 * w, 0.75, -0.14 * w, 1.0, 0)
    ctx.curve_to(0.75, 0.14 * w, 0.45, 0.24 * w, 0.3, 0)
    ctx.close_path()
    g = cairo.LinearGradient(0.3, 0, 1.0, 0)
    g.add_color_stop_rgb(0.0, *C.GOLD)
    g.add_color_stop_rgb(0.5, *C.CREAM)
    g.add_color_stop_rgb(1.0, *C.WHITE)
    ctx.set_source(g)
    ctx.fill()
    ctx.move_to(0.38, 0)
    ctx.curve_to(0.5, -0.1, 0.75, -0.06, 0.96, 0)
    ctx.curve_to(0.75, 0.06, 0.5, 0.1, 0.38, 0)
    C.rgba(ctx, C.WHITE)
    ctx.fill()
    # winged guard
    for s in (-1, 1):
        ctx.move_to(0.32, 0.02 * s)
        ctx.curve_to(0.26, 0.16 * s, 0.18, 0.22 * s, 0.06, 0.26 * s)
        ctx.curve_to(0.14, 0.14 * s, 0.18, 0.08 * s, 0.2, 0.02 * s)
        ctx.close_path()
        C.rgba(ctx, C.GOLD)
        ctx.fill()


def crescent(ctx, px, phase=0.0):
    """Gale blade: a crescent of wind, bulging up (its flight direction)."""
    ctx.save()
    ctx.arc(0, 0.62, 1.0, 0, math.tau)
    ctx.arc_negative(0, 0.98, 1.08, math.tau, 0)
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    ctx.clip()
    ctx.rectangle(-1.1, -0.5, 2.2, 1.2)
    g = cairo.LinearGradient(0, -0.4, 0, 0.2)
    g.add_color_stop_rgb(0.0, *C.WHITE)
    g.add_color_stop_rgb(0.45, *C.hexc("#bff7ea"))
    g.add_color_stop_rgb(1.0, *C.TEAL)
    ctx.set_source(g)
    ctx.fill()
    ctx.restore()
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
    # inner streaks
    for k, (dy, alpha) in enumerate(((0.1, 0.75), (0.2, 0.5))):
        ctx.arc(0, 0.62 + dy + 0.02 * math.sin(phase * math.tau + k), 1.0, math.pi * 1.22, math.pi * 1.78)
        ctx.set_line_width(0.035)
        C.rgba(ctx, C.WHITE, alpha)
        ctx.stroke()


def sigil(ctx, px, turn=0.0, bright=1.0):
    """Pulse sigil: a round magic circle (radius 1), drawn as glowing gold lines on a warm haze."""
    g = cairo.RadialGradient(0, 0, 0.0, 0, 0, 1.0)
    g.add_color_stop_rgba(0.0, *C.GOLD, 0.20 * bright)
    g.add_color_stop_rgba(0.7, *C.hexc("#ff9a3d"), 0.16 * bright)
    g.add_color_stop_rgba(1.0, *C.hexc("#ff9a3d"), 0.0)
    ctx.arc(0, 0, 1.0, 0, math.tau)
    ctx.set_source(g)
    ctx.fill()
    gold = C.lighten(C.GOLD, 0.15 * bright)
    rgba = lambda a: C.rgba(ctx, gold, a)  # noqa: E731
    ctx.set_line_width(0.035)
    rgba(1.0)
    ctx.arc(0, 0, 0.95, 0, math.tau)
    ctx.stroke()
    ctx.set_line_width(0.018)
    ctx.arc(0, 0, 0.86, 0, math.tau)
    ctx.stroke()
    ctx.arc(0, 0, 0.66, 0, math.tau)
    ctx.stroke()
    # runes between the two outer rings, turning slowly
    n = 16
    ctx.set_line_width(0.022)
    for i in range(n):
        a = turn + math.tau * i / n
        ctx.save()
        ctx.rotate(a)
        ctx.translate(0.76, 0)
        kind = i % 4
        if kind == 0:
            poly(ctx, [(-0.05, -0.04), (0.05, 0.0), (-0.05, 0.04)], close=False)
        elif kind == 1:
            ctx.move_to(-0.05, 0)
            ctx.line_to(0.05, 0)
            ctx.move_to(0, -0.04)
            ctx.line_to(0, 0.04)
        elif kind == 2:
            ctx.arc(0, 0, 0.035, 0, math.tau)
        else:
            poly(ctx, [(-0.05, 0.04), (0.0, -0.04), (0.05, 0.04)], close=False)
        ctx.restore()
        rgba(0.95)
        ctx.stroke()
    # six-pointed star and the inner circle
    ctx.set_line_width(0.026)
    for k in range(2):
        pts = [(0.66 * math.cos(-turn * 0.5 + math.pi / 2 + k * math.pi / 3 + i * math.tau / 3),
                0.66 * math.sin(-turn * 0.5 + math.pi / 2 + k * math.pi / 3 + i * math.tau / 3)) for i in range(3)]
        poly(ctx, pts)
        rgba(0.9)
        ctx.stroke()
    ctx.arc(0, 0, 0.33, 0, math.tau)
    rgba(0.9)
    ctx.stroke()
    # a small sun in the middle
    star_path(ctx, 0, 0, 0.2, 0.09, 8, rot=turn)
    rgba(0.85)
    ctx.fill()


def cloud(ctx, px):
    """A puffy thundercloud (for the thunder icon)."""
    for (x, y, r) in ((-0.5, 0.05, 0.32), (-0.12, -0.22, 0.42), (0.35, -0.08, 0.36), (0.62, 0.12, 0.24),
                      (0.0, 0.12, 0.35)):
        ctx.new_sub_path()
        ctx.arc(x, y, r, 0, math.tau)
    C.rounded_rect(ctx, -0.8, 0.02, 1.66, 0.34, 0.17)
    C.fill_lit(ctx, C.hexc("#c9d2ec"), 0.5, 0.45)


def bolt_shape(ctx, px, scale=1.0):
    """A chunky zigzag lightning bolt (icons), from top right down to bottom left."""
    pts = [(0.2, -1.0), (-0.38, 0.08), (-0.02, 0.08), (-0.3, 1.0), (0.42, -0.22), (0.06, -0.22), (0.36, -1.0)]
    poly(ctx, [(x * scale, y * scale) for x, y in pts])
    g = cairo.LinearGradient(0, -1 * scale, 0, 1 * scale)
    g.add_color_stop_rgb(0.0, *C.hexc("#fff7cf"))
    g.add_color_stop_rgb(0.5, *C.GOLD)
    g.add_color_stop_rgb(1.0, *C.hexc("#ff9f2e"))
    ctx.set_source(g)
    ctx.fill()


def snowflake(ctx, px, r, width=0.06, color=C.WHITE, alpha=1.0):
    ctx.set_line_width(width)
    C.rgba(ctx, color, alpha)
    for i in range(6):
        a = math.tau * i / 6
        ca, sa = math.cos(a), math.sin(a)
        ctx.move_to(0, 0)
        ctx.line_to(r * ca, r * sa)
        for t, ln in ((0.55, 0.3), (0.8, 0.2)):
            bx, by = r * t * ca, r * t * sa
            for s in (-1, 1):
                b = a + s * 0.8
                ctx.move_to(bx, by)
                ctx.line_to(bx + r * ln * math.cos(b), by + r * ln * math.sin(b))
    ctx.stroke()


def note(ctx, px, x, y, s, color=C.CREAM):
    """A quaver: an oval head with a stem and a flag."""
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(-0.35)
    ctx.scale(0.16 * s, 0.11 * s)
    ctx.arc(0, 0, 1, 0, math.tau)
    ctx.restore()
    C.rgba(ctx, color)
    ctx.fill()
    ctx.rectangle(x + 0.11 * s, y - 0.5 * s, 0.05 * s, 0.5 * s)
    ctx.fill()
    ctx.move_to(x + 0.16 * s, y - 0.5 * s)
    ctx.curve_to(x + 0.3 * s, y - 0.38 * s, x + 0.34 * s, y - 0.28 * s, x + 0.26 * s, y - 0.14 * s)
    ctx.curve_to(x + 0.26 * s, y - 0.26 * s, x + 0.22 * s, y - 0.32 * s, x + 0.16 * s, y - 0.34 * s)
    ctx.close_path()
    ctx.fill()


def drumstick(ctx, px):
    """Roast meat on the bone (the healing drop)."""
    # bone
    C.rounded_rect(ctx, 0.2, -0.1, 0.55, 0.2, 0.08)
    for (x, y) in ((0.78, -0.14), (0.78, 0.14)):
        ctx.new_sub_path()
        ctx.arc(x, y, 0.14, 0, math.tau)
    C.fill_lit(ctx, C.hexc("#fff4dc"), 0.3, 0.3)
    # meat
    ctx.move_to(0.32, -0.16)
    ctx.curve_to(0.1, -0.62, -0.75, -0.7, -0.9, -0.1)
    ctx.curve_to(-1.0, 0.42, -0.42, 0.72, 0.0, 0.5)
    ctx.curve_to(0.2, 0.4, 0.3, 0.26, 0.32, 0.16)
    ctx.close_path()
    C.fill_lit(ctx, C.hexc("#c96a32"), 0.4, 0.4)
    # crispy glaze
    ctx.move_to(-0.7, -0.34)
    ctx.curve_to(-0.5, -0.55, -0.15, -0.55, 0.05, -0.38)
    ctx.set_line_width(0.1)
    C.rgba(ctx, C.hexc("#f2a35a"), 0.9)
    ctx.stroke()
    ctx.save()
    ctx.translate(-0.55, -0.3)
    ctx.rotate(-0.5)
    ctx.scale(0.18, 0.07)
    ctx.arc(0, 0, 1, 0, math.tau)
    ctx.restore()
    C.rgba(ctx, C.hexc("#ffe1b0"), 0.85)
    ctx.fill()
    # grill marks
    ctx.set_line_width(0.06)
    C.rgba(ctx, C.hexc("#7a3518"), 0.7)
    for i in range(3):
        x = -0.55 + i * 0.25
        ctx.move_to(x, 0.0)
        ctx.line_to(x + 0.16, 0.22)
    ctx.stroke()


def coin_face(ctx, px, squash):
    """The battle coin of radius 1 seen turned: `squash` is cos of its turn (1 face on, 0 edge
    on). Silver, struck with two crossed swords: the very coin the HUD counts and prices show
    (assets/Currency/coin), so a coin picked up is the coin spent."""
    s = max(0.08, abs(squash))
    thick = 0.16
    # rim edge (the coin's thickness shows to one side while it turns)
    side = 1 if squash >= 0 else -1
    edge_w = thick * math.sqrt(max(0.0, 1 - s * s))
    if edge_w > 0.01:
        ctx.save()
        ctx.translate(side * edge_w / 2, 0)
        ctx.scale(s, 1)
        ctx.arc(0, 0, 1, 0, math.tau)
        ctx.restore()
        ctx.rectangle(-side * edge_w / 2 if side < 0 else -edge_w / 2, -1, edge_w, 2)
        C.fill_lit(ctx, C.hexc("#8a96aa"), 0.2, 0.3)
    ctx.save()
    ctx.translate(-side * edge_w / 2, 0)
    ctx.scale(s, 1)
    ctx.arc(0, 0, 1, 0, math.tau)
    ctx.restore()
    C.fill_lit(ctx, C.hexc("#e4eaf2"), 0.5, 0.35)
    ctx.save()
    ctx.translate(-side * edge_w / 2, 0)
    ctx.scale(s, 1)
    ctx.set_line_width(0.08)
    ctx.arc(0, 0, 0.78, 0, math.tau)
    C.rgba(ctx, C.hexc("#8a96aa"), 0.85)
    ctx.stroke()
    for k in (-1, 1):
        ctx.save()
        ctx.rotate(k * math.pi / 4)
        # blade, then guard and grip
        ctx.move_to(0, -0.62)
        ctx.line_to(0.07, -0.48)
        ctx.line_to(0.07, 0.24)
        ctx.line_to(-0.07, 0.24)
        ctx.line_to(-0.07, -0.48)
        ctx.close_path()
        C.rgba(ctx, C.hexc("#56627a"), 0.95)
        ctx.fill()
        ctx.rectangle(-0.19, 0.24, 0.38, 0.09)
        ctx.rectangle(-0.045, 0.33, 0.09, 0.2)
        C.rgba(ctx, C.hexc("#3a4458"), 1.0)
        ctx.fill()
        ctx.restore()
    ctx.restore()


def crossbow(ctx, px):
    """Repeating crossbow pointing right: stock, bow, string, a loaded bolt and its magazine."""
    # bow limbs
    for s in (-1, 1):
        pts = cbez((0.42, 0.0), (0.5, 0.3 * s), (0.42, 0.62 * s), (0.18, 0.86 * s), 24)
        ribbon(ctx, pts, taper(24, 0.07, 0.035, tip1=0.1))
        C.fill_lit(ctx, C.hexc("#8a5530"), 0.4, 0.3)
    # string
    ctx.move_to(0.18, -0.86)
    ctx.line_to(-0.28, 0.0)
    ctx.line_to(0.18, 0.86)
    ctx.set_line_width(0.025)
    C.rgba(ctx, C.CREAM)
    ctx.stroke()
    # stock
    ctx.move_to(-1.0, -0.1)
    ctx.line_to(0.55, -0.08)
    ctx.line_to(0.55, 0.08)
    ctx.line_to(-0.55, 0.1)
    ctx.line_to(-0.78, 0.26)
    ctx.line_to(-1.0, 0.2)
    ctx.close_path()
    C.fill_lit(ctx, C.WOOD, 0.4, 0.3)
    # trigger
    poly(ctx, [(-0.42, 0.08), (-0.36, 0.26), (-0.3, 0.08)])
    C.fill_lit(ctx, C.STEEL_D)
    # bolt lying on the stock
    C.rounded_rect(ctx, -0.3, -0.13, 1.0, 0.05, 0.02)
    C.fill_lit(ctx, C.CREAM, 0.2, 0.3)
    poly(ctx, [(0.66, -0.2), (0.92, -0.105), (0.66, -0.01)])
    C.fill_lit(ctx, C.STEEL, 0.5, 0.35)
    # magazine box on top (the repeating part)
    C.rounded_rect(ctx, -0.3, -0.48, 0.5, 0.34, 0.05)
    C.fill_lit(ctx, C.hexc("#7a4a2a"), 0.35, 0.3)
    for i in range(3):
        C.rounded_rect(ctx, -0.22 + i * 0.14, -0.6, 0.06, 0.14, 0.02)
        C.fill_lit(ctx, C.TEAL, 0.3, 0.3)
    C.rounded_rect(ctx, -0.32, -0.18, 0.54, 0.06, 0.02)
    C.fill_lit(ctx, C.GOLD)
    ctx.rectangle(0.36, -0.09, 0.1, 0.18)
    C.fill_lit(ctx, C.GOLD)
