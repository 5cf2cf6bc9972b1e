"""Equipment pictures: 60 pieces in four slots, and the quality backgrounds.

Every piece is drawn in a 100 x 100 design box (scaled to the 160 px picture). Weapons are
drawn pointing up and turned 45 degrees so the tip points to the top right. Rarer pieces get
more ornament: gems from rare up, sparkles from epic, a glow for legendary.
"""

import math

from style import (crescent, Figure, QUALITY, circle, context, darken, ellipse, lighten, linear, mix,
                   outline, poly, radial, rgb, rounded_rect, save, smooth_poly, sparkle, src,
                   star, star_points, surface, add_glow, lightning_pts, to_array, from_array,
                   blur, glow_layer, composite_under, TEAL)

SIZE = 160
K = SIZE / 100.0
OW = 1.9  # outline half-width in design units (about 3 px)

# Materials: base colours, lit automatically from the top left.
IRON = "#b9c2cc"
IRON_D = "#7d8794"
STEEL = "#d5e2f0"
STEEL_D = "#8ea3bc"
WOOD = "#a8713f"
WOOD_D = "#6e4424"
LEATHER = "#8a5632"
LEATHER_D = "#5e3720"
BRONZE = "#d8964a"
BRONZE_D = "#96602b"
COPPER = "#e08a5a"
GOLDM = "#ffcf4d"
GOLD_D = "#c98716"
SILVER = "#e4e9f1"
SILVER_D = "#a3aebf"
ICE = "#bff0ff"
ICE_D = "#5fb6e6"
JADE = "#4fd39a"
JADE_D = "#1f8a5c"
EMBER = "#ff9a3c"
EMBER_D = "#d2432a"
DRAGON = "#3cc29a"
DRAGON_D = "#19775f"
RUBY = "#ff3d5a"
SAPPHIRE = "#3f8cff"
AMETHYST = "#b05cff"
EMERALD = "#2fd17a"
TOPAZ = "#ffb52e"
DIAMOND = "#dff7ff"
CLOTH = "#e8d6ae"
OBSIDIAN = "#3a2a48"


def P(pts):
    return lambda c: poly(c, pts)


def SM(pts, t=0.5):
    return lambda c: smooth_poly(c, pts, t)


def CI(x, y, r):
    return lambda c: circle(c, x, y, r)


def EL(x, y, rx, ry):
    return lambda c: ellipse(c, x, y, rx, ry)


def RR(x, y, w, h, r):
    return lambda c: rounded_rect(c, x, y, w, h, r)


def MIRROR(pts):
    """Right half points (x >= 0) listed top to bottom -> closed symmetric outline."""
    left = [(-x, y) for x, y in reversed(pts)]
    return pts + left


def multi(*fns):
    def f(c):
        for fn in fns:
            fn(c)
    return f


def ring_path(cx, cy, rxo, ryo, rxi, ryi):
    def f(c):
        c.set_fill_rule(1)  # even-odd
        ellipse(c, cx, cy, rxo, ryo)
        ellipse(c, cx, cy, rxi, ryi)
    return f


# ---------------------------------------------------------------------------------------------
# Gems drawn on top of a figure

def gem(ctx, cx, cy, r, color, shape="round", ow=OW * 0.8, facets=True, ry=None):
    ry = r if ry is None else ry
    ctx.save()

    def path(c):
        if shape == "round":
            ellipse(c, cx, cy, r, ry)
        elif shape == "diamond":
            poly(c, [(cx, cy - ry * 1.25), (cx + r, cy), (cx, cy + ry * 1.25), (cx - r, cy)])
        elif shape == "heart":
            c.move_to(cx, cy + ry * 1.05)
            c.curve_to(cx - r * 1.6, cy - ry * 0.1, cx - r * 0.9, cy - ry * 1.35, cx, cy - ry * 0.55)
            c.curve_to(cx + r * 0.9, cy - ry * 1.35, cx + r * 1.6, cy - ry * 0.1, cx, cy + ry * 1.05)
            c.close_path()
        elif shape == "oct":
            poly(c, [(cx + r * math.cos(a), cy + ry * math.sin(a))
                     for a in [math.pi / 8 + i * math.pi / 4 for i in range(8)]])
        elif shape == "drop":
            c.move_to(cx, cy - ry * 1.3)
            c.curve_to(cx + r * 0.6, cy - ry * 0.6, cx + r, cy - ry * 0.1, cx + r, cy + ry * 0.3)
            c.curve_to(cx + r, cy + ry, cx - r, cy + ry, cx - r, cy + ry * 0.3)
            c.curve_to(cx - r, cy - ry * 0.1, cx - r * 0.6, cy - ry * 0.6, cx, cy - ry * 1.3)
            c.close_path()

    path(ctx)
    outline(ctx, ow * 2)
    path(ctx)
    ctx.set_source(radial(cx, cy, 0, r * 1.2, [(0, lighten(color, 0.35)), (0.6, rgb(color)),
                                                (1, darken(color, 0.4))],
                          fx=cx - r * 0.3, fy=cy - ry * 0.35))
    ctx.fill()
    if facets:
        ctx.save()
        path(ctx)
        ctx.clip()
        # Table facet and bright upper-left facets.
        tr = r * 0.48
        tri = ry * 0.48
        if shape in ("round", "oct", "heart", "drop"):
            tp = [(cx + tr * math.cos(a), cy + tri * math.sin(a))
                  for a in [math.pi / 8 + i * math.pi / 4 for i in range(8)]]
        else:
            tp = [(cx, cy - tri * 1.1), (cx + tr, cy), (cx, cy + tri * 1.1), (cx - tr, cy)]
        poly(ctx, tp)
        src(ctx, lighten(color, 0.25), 0.9)
        ctx.fill_preserve()
        src(ctx, darken(color, 0.45), 0.55)
        ctx.set_line_width(0.6)
        ctx.stroke()
        for i, p in enumerate(tp):
            ang = math.atan2(p[1] - cy, p[0] - cx)
            far = (cx + math.cos(ang) * r * 1.6, cy + math.sin(ang) * ry * 1.6)
            ctx.move_to(*p)
            ctx.line_to(*far)
        src(ctx, darken(color, 0.45), 0.45)
        ctx.set_line_width(0.6)
        ctx.stroke()
        # Upper-left facets catch the light.
        n = len(tp)
        for i in range(n):
            p, q = tp[i], tp[(i + 1) % n]
            mx, my = (p[0] + q[0]) / 2 - cx, (p[1] + q[1]) / 2 - cy
            if mx + my < -0.1 * r:
                a1 = math.atan2(p[1] - cy, p[0] - cx)
                a2 = math.atan2(q[1] - cy, q[0] - cx)
                poly(ctx, [p, q, (cx + math.cos(a2) * r * 1.6, cy + math.sin(a2) * ry * 1.6),
                           (cx + math.cos(a1) * r * 1.6, cy + math.sin(a1) * ry * 1.6)])
                src(ctx, "#ffffff", 0.22)
                ctx.fill()
        ctx.restore()
    # Glint
    ellipse(ctx, cx - r * 0.38, cy - ry * 0.42, r * 0.22, ry * 0.14)
    src(ctx, "#ffffff", 0.9)
    ctx.fill()
    circle(ctx, cx + r * 0.35, cy + ry * 0.4, max(0.5, r * 0.07))
    src(ctx, "#ffffff", 0.6)
    ctx.fill()
    ctx.restore()


def rivet(ctx, x, y, r, color=SILVER):
    circle(ctx, x, y, r)
    src(ctx, "#1a1220", 0.8)
    ctx.set_line_width(OW * 0.7)
    ctx.stroke_preserve()
    ctx.set_source(radial(x, y, 0, r, [(0, lighten(color, 0.5)), (1, darken(color, 0.25))],
                          fx=x - r * 0.4, fy=y - r * 0.4))
    ctx.fill()


def lines(ctx, segs, color="#1a1220", alpha=0.45, width=0.9):
    for (x0, y0), (x1, y1) in segs:
        ctx.move_to(x0, y0)
        ctx.line_to(x1, y1)
    src(ctx, color, alpha)
    ctx.set_line_width(width)
    ctx.stroke()


def wraps(x0, x1, y0, y1, n, slant=3.0):
    """Diagonal grip wrap lines over a vertical grip."""
    def d(c):
        step = (y1 - y0) / n
        for i in range(n + 1):
            y = y0 + i * step
            c.move_to(x0 - 1, y + slant)
            c.line_to(x1 + 1, y - slant)
        src(c, "#1a1220", 0.5)
        c.set_line_width(1.1)
        c.stroke()
        for i in range(n + 1):
            y = y0 + i * step + 1.3
            c.move_to(x0 - 1, y + slant)
            c.line_to(x1 + 1, y - slant)
        src(c, "#ffffff", 0.18)
        c.set_line_width(0.8)
        c.stroke()
    return d


def weapon_frame(ctx, angle=45):
    ctx.translate(50, 50)
    ctx.rotate(math.radians(angle))
    ctx.scale(1.12, 1.0)  # a little chunkier across than drawn: reads better at card size


# ---------------------------------------------------------------------------------------------
# Swords and blades

def blade(fig, top, base, hw, tip, light, dark, taper=0.0, detail_l=None, detail_r=None):
    """A straight two-tone blade from y=base up to the point at y=top."""
    t = hw * (1 - taper)
    left = [(0, top), (-t, top + tip), (-hw, base), (0, base)]
    right = [(0, top), (t, top + tip), (hw, base), (0, base)]
    fig.add(P(left), light, light=0.35, dark=0.1, detail=detail_l)
    fig.add(P(right), dark, light=0.1, dark=0.3, detail=detail_r)


def grip(fig, y0, y1, hw, color, n=4):
    fig.add(RR(-hw, y0, 2 * hw, y1 - y0, hw * 0.7), color, detail=wraps(-hw, hw, y0, y1, n))


def pommel_round(fig, y, r, color):
    fig.add(CI(0, y, r), color, gloss_amount=0.35)


def guard_bar(fig, y, half, th, color, curl=0.0):
    pts = [(-half, y - th / 2 - curl), (0, y - th / 2), (half, y - th / 2 - curl),
           (half + th * 0.2, y + th / 2 - curl * 0.6), (0, y + th / 2),
           (-half - th * 0.2, y + th / 2 - curl * 0.6)]
    fig.add(SM(pts, 0.35), color)


def draw_sword_iron(ctx):
    weapon_frame(ctx)
    f = Figure(OW)
    blade(f, -58, 12, 6.2, 12, IRON, IRON_D)
    grip(f, 16, 38, 3.6, LEATHER, 4)
    guard_bar(f, 14, 15, 6, IRON_D)
    pommel_round(f, 42, 5, IRON)
    f.render(ctx)


def draw_sword_steel(ctx):
    weapon_frame(ctx)
    f = Figure(OW)

    def fuller(c):
        c.move_to(0, -40)
        c.line_to(0, 8)
        src(c, "#6f86a6", 0.7)
        c.set_line_width(2.2)
        c.stroke()
    blade(f, -63, 12, 6.6, 13, STEEL, STEEL_D, detail_l=fuller)
    grip(f, 17, 38, 3.7, "#34507a", 5)
    guard_bar(f, 14, 17, 6.5, "#8fa6c4", curl=4)
    f.add(P([(0, 38), (5.5, 43), (0, 49), (-5.5, 43)]), "#8fa6c4")
    f.render(ctx)
    gem(ctx, 0, 14, 2.6, SAPPHIRE, facets=False)


def draw_sword_cold(ctx):
    weapon_frame(ctx)
    f = Figure(OW)

    def frost(c):
        for y, s in ((-35, 1), (-15, -1), (2, 1)):
            c.move_to(-4 * s, y)
            c.line_to(2 * s, y - 5)
            c.line_to(-1 * s, y - 9)
        src(c, "#ffffff", 0.7)
        c.set_line_width(1.2)
        c.stroke()
    blade(f, -62, 10, 7.6, 16, ICE, ICE_D, taper=0.05, detail_l=frost)
    grip(f, 17, 37, 3.8, "#2b4f7a", 5)
    # Icicle guard: crystals fanning out.
    f.add(P([(-20, 9), (-12, 11), (-6, 8), (0, 11), (6, 8), (12, 11), (20, 9), (13, 17),
             (6, 18), (0, 20), (-6, 18), (-13, 17)]), "#9fe3ff")
    f.add(P([(0, 37), (6, 43), (0, 52), (-6, 43)]), "#9fe3ff")
    f.render(ctx)
    gem(ctx, 0, 14, 4, "#4fd8ff", shape="diamond")


def draw_sword_dragon(ctx):
    weapon_frame(ctx)
    f = Figure(OW)

    def scales(c):
        for row in range(9):
            y = -46 + row * 6.2
            for x in (-3.2, 3.2) if row % 2 == 0 else (0.0, -6.4, 6.4):
                c.new_sub_path()
                c.arc(x, y, 3.3, 0, math.pi)
        src(c, "#0d4a3a", 0.45)
        c.set_line_width(0.9)
        c.stroke()
    blade(f, -64, 10, 8, 15, "#6fe6c0", DRAGON_D, detail_l=scales, detail_r=scales)
    grip(f, 18, 38, 4, "#7a2b2b", 5)
    # Dragon-wing guard
    for s in (-1, 1):
        f.add(P([(0, 10), (s * 10, 4), (s * 22, -4), (s * 19, 3), (s * 25, 4), (s * 19, 10),
                 (s * 22, 14), (s * 10, 16), (0, 19)]), GOLDM)
    f.add(P([(0, 37), (5, 40), (7, 47), (0, 53), (-7, 47), (-5, 40)]), GOLDM)
    f.render(ctx)
    gem(ctx, 0, 13, 4.4, RUBY)
    gem(ctx, 0, 46, 2.5, EMERALD, facets=False)


def draw_sword_sky(ctx):
    weapon_frame(ctx)
    f = Figure(OW * 1.05)

    def rune(c):
        for y in (-38, -24, -10):
            star(c, 0, y, 3.2, 1.3, 4)
        src(c, "#ffffff", 0.9)
        c.fill()
        c.move_to(0, -50)
        c.line_to(0, 6)
        src(c, "#fff3b0", 0.5)
        c.set_line_width(1.2)
        c.stroke()
    blade(f, -66, 8, 9.5, 18, "#fffaf0", "#c6d6ee", taper=0.0, detail_l=rune)
    # Golden edge inlay.
    grip(f, 19, 38, 4.1, "#3a5fc8", 5)
    # Angel-wing guard.
    for s in (-1, 1):
        f.add(SM([(s * 2, 7), (s * 14, -2), (s * 27, -12), (s * 30, -6), (s * 26, 2),
                  (s * 30, 4), (s * 24, 11), (s * 27, 13), (s * 15, 18), (s * 3, 20)], 0.3),
              "#fff6d8")
        f.add(SM([(s * 3, 9), (s * 12, 6), (s * 18, 8), (s * 12, 15), (s * 3, 17)], 0.4), GOLDM)
    f.add(P([(0, 36), (6, 40), (7, 46), (0, 54), (-7, 46), (-6, 40)]), GOLDM)
    f.render(ctx)
    ctx.save()
    for s in (-1, 1):
        ctx.move_to(s * 9.5, 8)
        ctx.line_to(s * 9.5, -48)
        ctx.line_to(0, -66)
    src(ctx, GOLDM, 1)
    ctx.set_line_width(1.4)
    ctx.stroke()
    ctx.restore()
    gem(ctx, 0, 13, 5.2, SKYG)
    gem(ctx, 0, 46, 2.8, SKYG, facets=False)


SKYG = "#5fd2ff"


def sabre_path(length, width, curve, base=12, flare=0.0):
    """A curved blade, edge on the right, spine on the left; point at the top right."""
    def f(c):
        top_x = curve
        top_y = -length
        c.move_to(-width * 0.45, base)
        # spine
        c.curve_to(-width * 0.45, base - length * 0.45, top_x - width * 0.9, top_y + length * 0.25,
                   top_x, top_y)
        # edge back down
        c.curve_to(top_x + width * (0.9 + flare), top_y + length * 0.35,
                   width * (0.8 + flare * 0.5), base - length * 0.35, width * 0.55, base)
        c.close_path()
    return f


def draw_dagger(ctx):
    weapon_frame(ctx)
    ctx.translate(0, 6)
    f = Figure(OW)
    blade(f, -40, 6, 6, 10, IRON, IRON_D, taper=0.25)
    grip(f, 10, 28, 3.8, WOOD, 3)
    f.add(RR(-11, 4, 22, 6, 3), BRONZE_D)
    pommel_round(f, 31, 4.5, BRONZE)
    f.render(ctx)


def draw_sabre_hunter(ctx):
    weapon_frame(ctx, 40)
    f = Figure(OW)

    def bevel(c):
        c.move_to(-1, 8)
        c.curve_to(-1, -20, 4, -40, 11, -54)
        src(c, "#ffffff", 0.55)
        c.set_line_width(1.3)
        c.stroke()
    f.add(sabre_path(62, 11, 14), STEEL, detail=bevel)
    grip(f, 16, 36, 3.7, LEATHER, 4)
    # knuckle bow
    f.add(lambda c: (c.move_to(-8, 13), c.curve_to(-16, 22, -12, 36, -2, 40),
                     c.line_to(-1, 37), c.curve_to(-9, 33, -11, 22, -5, 15), c.close_path()),
          BRONZE)
    f.add(RR(-10, 11, 20, 6, 3), BRONZE)
    pommel_round(f, 40, 4.2, BRONZE)
    f.render(ctx)


def draw_scimitar_ember(ctx):
    weapon_frame(ctx, 40)
    f = Figure(OW)

    def flame(c):
        c.set_source(linear(0, 10, 10, -60, [(0, rgb("#ffde6b", 0.0)), (0.5, rgb("#ffde6b", 0.6)),
                                            (1, rgb("#fff6c2", 0.9))]))
        c.move_to(2, 8)
        c.curve_to(8, -8, -2, -18, 8, -30)
        c.curve_to(12, -40, 10, -46, 14, -54)
        c.curve_to(18, -40, 22, -24, 10, 8)
        c.close_path()
        c.fill()
    f.add(sabre_path(62, 15, 16, flare=0.5),
          lambda c, e: linear(e[0], e[1], e[2], e[3], [(0, rgb("#ffb347")), (0.5, rgb(EMBER_D)),
                                                       (1, rgb("#8f1f1f"))]), detail=flame)
    grip(f, 17, 36, 3.8, "#4a2020", 4)
    f.add(P([(-14, 13), (-9, 6), (-5, 10), (0, 4), (5, 10), (9, 6), (14, 13), (8, 18),
             (-8, 18)]), GOLDM)
    f.add(P([(0, 35), (5, 40), (0, 48), (-5, 40)]), GOLDM)
    f.render(ctx)
    gem(ctx, 0, 13, 3.4, "#ff5a2e")


def draw_warblade_thunder(ctx):
    weapon_frame(ctx)
    f = Figure(OW)
    hw = 11
    # Right half of a broad blade with notched edges, tip to base.
    half = [(0, -66), (hw, -52), (hw - 3.5, -42), (hw + 1.5, -34), (hw - 3.5, -24), (hw + 1.5, -16),
            (hw, 10), (0, 10)]
    f.add(P(half), "#5a86d6", light=0.1, dark=0.35)
    f.add(P([(-x, y) for x, y in half]), "#a8ccff", light=0.35, dark=0.1)
    grip(f, 16, 38, 4.2, "#23304f", 5)
    f.add(P([(-21, 5), (-8, 9), (0, 6), (8, 9), (21, 5), (16, 16), (0, 18), (-16, 16)]), GOLDM)
    f.add(P([(0, 37), (6, 42), (0, 52), (-6, 42)]), GOLDM)
    f.render(ctx)
    poly(ctx, lightning_pts(0, -24, 46, 13))
    outline(ctx, 1.7, keep=True)
    ctx.set_source(linear(0, -48, 0, 0, [(0, rgb("#fffbe0")), (1, rgb("#ffd23a"))]))
    ctx.fill()
    gem(ctx, 0, 12, 3.8, "#ffe14a")
    for sx, sy in ((-hw - 5, -40), (hw + 5, -14)):
        ctx.move_to(sx, sy)
        ctx.line_to(sx + 2.5, sy - 3.5)
        ctx.line_to(sx + 0.5, sy - 4)
        ctx.line_to(sx + 3, sy - 8)
        src(ctx, "#fff3a0", 0.95)
        ctx.set_line_width(1.3)
        ctx.stroke()


def draw_godslayer(ctx):
    weapon_frame(ctx)
    f = Figure(OW * 1.05)
    hw = 10.5
    right = [(0, -67), (hw, -52), (hw, 8), (0, 8)]
    left = [(0, -67), (-hw, -52), (-hw - 4, -44), (-hw, -40), (-hw - 4, -30), (-hw, -26),
            (-hw - 4, -16), (-hw, -12), (-hw, 8), (0, 8)]

    def runes(c):
        for y in (-44, -30, -16):
            poly(c, [(0, y - 4), (3, y), (0, y + 4), (-3, y)])
        src(c, "#ff3a5c", 0.95)
        c.fill()
    f.add(P(left), "#5a4670", light=0.3, dark=0.1, detail=runes)
    f.add(P(right), "#2a1d36", light=0.1, dark=0.3, detail=runes)
    grip(f, 17, 38, 4.2, "#2a1020", 5)
    # Horned guard.
    for s in (-1, 1):
        f.add(P([(0, 6), (s * 12, 5), (s * 22, -6), (s * 19, 6), (s * 24, 10), (s * 12, 16),
                 (0, 18)]), "#4a2d44")
    f.add(P([(0, 36), (7, 40), (5, 46), (0, 55), (-5, 46), (-7, 40)]), "#4a2d44")
    f.render(ctx)
    # Crimson edge light.
    ctx.move_to(hw, 8)
    ctx.line_to(hw, -52)
    ctx.line_to(0, -67)
    src(ctx, "#ff4d5e", 1)
    ctx.set_line_width(1.6)
    ctx.stroke()
    gem(ctx, 0, 12, 4.6, "#ff2448")
    gem(ctx, 0, 45, 2.6, "#ff2448", facets=False)


# ---------------------------------------------------------------------------------------------
# Staffs

def shaft(fig, y0, y1, hw, color, bands=(), band_color=None, knots=False):
    def det(c):
        if knots:
            for y, s in ((y0 + (y1 - y0) * 0.3, 1), (y0 + (y1 - y0) * 0.62, -1)):
                ellipse(c, s * hw * 0.3, y, hw * 0.45, 1.6)
                src(c, "#3a2210", 0.55)
                c.fill()
            c.move_to(-hw * 0.4, y0)
            c.line_to(-hw * 0.4, y1)
            src(c, "#ffffff", 0.18)
            c.set_line_width(1.0)
            c.stroke()
    fig.add(RR(-hw, y0, 2 * hw, y1 - y0, hw), color, detail=det)
    for y in bands:
        fig.add(RR(-hw - 1.4, y - 2.2, 2 * hw + 2.8, 4.4, 1.8), band_color or GOLDM)


def draw_staff_oak(ctx):
    weapon_frame(ctx)
    ctx.translate(0, 4)
    f = Figure(OW)
    shaft(f, -40, 56, 4.0, WOOD, knots=True)
    # Gnarled curled top.
    f.add(lambda c: (c.move_to(-4, -38), c.curve_to(-12, -48, -10, -64, 2, -65),
                     c.curve_to(13, -66, 16, -52, 7, -47), c.curve_to(2, -44, -2, -51, 3, -54),
                     c.curve_to(6, -56, 1, -59, -1, -56), c.curve_to(-4, -52, -2, -45, 4, -38),
                     c.close_path()), WOOD)
    # A leaf.
    f.add(lambda c: (c.move_to(3, -40), c.curve_to(11, -46, 20, -43, 22, -35),
                     c.curve_to(15, -30, 8, -33, 3, -40), c.close_path()), "#7bc24a")
    f.add(lambda c: (c.move_to(-3, -30), c.curve_to(-10, -34, -17, -31, -18, -25),
                     c.curve_to(-12, -22, -6, -25, -3, -30), c.close_path()), "#5fae3a")
    f.render(ctx)


def draw_staff_bronze(ctx):
    weapon_frame(ctx)
    ctx.translate(0, 4)
    f = Figure(OW)
    shaft(f, -36, 56, 4.0, BRONZE_D, bands=(-33, 8, 38), band_color=BRONZE)
    f.add(ring_path(0, -50, 15, 15, 9.5, 9.5), BRONZE, gloss_amount=0.3)
    f.add(P([(0, -40), (5.5, -33), (-5.5, -33)]), BRONZE)
    f.add(CI(0, 57, 5), BRONZE)
    for a in (-50, 50):
        x = 15 * math.sin(math.radians(a))
        y = -50 - 15 * math.cos(math.radians(a))
        f.add(ring_path(x, y, 4.2, 4.2, 2.2, 2.2), "#f0b060")
    f.render(ctx)


def draw_staff_jade(ctx):
    weapon_frame(ctx)
    ctx.translate(0, 5)
    f = Figure(OW)
    shaft(f, -40, 56, 4.0, "#7a4a2a", bands=(-38, 10, 50), band_color=GOLDM)
    for s in (-1, 1):
        f.add(lambda c, s=s: (c.move_to(s * 2, -38), c.curve_to(s * 17, -44, s * 18, -60, s * 8, -70),
                              c.curve_to(s * 12, -58, s * 10, -48, s * 1, -44), c.close_path()), GOLDM)
    f.render(ctx)
    gem(ctx, 0, -54, 11, JADE)


def draw_staff_star(ctx):
    weapon_frame(ctx)
    ctx.translate(0, 6)
    f = Figure(OW)
    shaft(f, -38, 54, 4.0, "#d6def0", bands=(-36, 8, 46), band_color="#7fa8ff")
    f.add(lambda c: crescent(c, 0, -50, 17, 0, -6, 14), "#c8d8ff")
    f.render(ctx)
    ctx.save()
    ctx.set_source(radial(0, -58, 0, 22, [(0, rgb("#fff6b0", 0.9)), (1, rgb("#fff6b0", 0))]))
    circle(ctx, 0, -58, 22)
    ctx.fill()
    star(ctx, 0, -58, 14, 6, 5)
    outline(ctx, OW * 2, keep=True)
    ctx.set_source(radial(0, -58, 0, 14, [(0, rgb("#fffbe6")), (0.6, rgb(GOLDM)), (1, rgb(GOLD_D))],
                          fx=-3, fy=-62))
    ctx.fill()
    ctx.restore()
    gem(ctx, 0, -38, 3.4, SAPPHIRE, facets=False)
    sparkle(ctx, -16, -66, 4)
    sparkle(ctx, 16, -44, 3)




def draw_scepter_chaos(ctx):
    weapon_frame(ctx)
    ctx.translate(0, 6)
    f = Figure(OW * 1.05)
    shaft(f, -38, 52, 4.4, "#3a2450", bands=(-36, -8, 20, 44), band_color=GOLDM)
    # Spiky crown holding the orb.
    f.add(P([(-9, -38), (9, -38), (6, -44), (-6, -44)]), GOLDM)
    for s in (-1, 1):
        f.add(P([(s * 3, -42), (s * 17, -50), (s * 24, -66), (s * 13, -56), (s * 4, -50)]), GOLDM)
        f.add(P([(s * 5, -40), (s * 20, -40), (s * 28, -48), (s * 17, -45)]), "#ffe08a")
    f.add(P([(-3, -66), (0, -78), (3, -66)]), GOLDM)
    f.add(CI(0, 54, 5.5), GOLDM)
    f.render(ctx)
    ctx.save()
    cy = -57
    circle(ctx, 0, cy, 13)
    outline(ctx, OW * 2, keep=True)
    ctx.set_source(radial(0, cy, 0, 13, [(0, rgb("#ffb3e6")), (0.35, rgb(MAGENTA_C)),
                                         (0.75, rgb("#5b1f9a")), (1, rgb("#240a3d"))],
                          fx=-3, fy=cy - 4))
    ctx.fill()
    ctx.move_to(0, cy)
    for i in range(40):
        t = i / 39.0
        a = t * 4.2 * math.pi
        r = t * 10
        ctx.line_to(r * math.cos(a), cy + r * math.sin(a))
    src(ctx, "#ffd6f4", 0.85)
    ctx.set_line_width(1.4)
    ctx.stroke()
    ellipse(ctx, -4.5, cy - 5, 3.2, 2)
    src(ctx, "#ffffff", 0.85)
    ctx.fill()
    ctx.restore()
    for y in (-22, 6, 32):
        gem(ctx, 0, y, 2.6, "#ff3fa4", facets=False)


MAGENTA_C = "#ff3fa4"

# ---------------------------------------------------------------------------------------------
# Rings


def ring_band(f, cx, cy, rx, ry, th, color):
    f.add(ring_path(cx, cy, rx, ry, rx - th, ry - th * 0.8), color)


def draw_ring_copper(ctx):
    f = Figure(OW)
    ring_band(f, 50, 54, 27, 24, 8, COPPER)
    f.render(ctx)
    ctx.save()
    ellipse(ctx, 50, 54, 23, 20)
    src(ctx, "#7a3a1c", 0.6)
    ctx.set_line_width(1)
    ctx.set_dash([3, 3])
    ctx.stroke()
    ctx.restore()


def draw_ring_silver(ctx):
    f = Figure(OW)
    ring_band(f, 50, 58, 26, 22, 7.5, SILVER)
    f.add(P([(40, 36), (60, 36), (56, 44), (44, 44)]), SILVER_D)
    f.render(ctx)
    gem(ctx, 50, 30, 8, SAPPHIRE)


def draw_ring_ruby(ctx):
    f = Figure(OW)
    ring_band(f, 50, 60, 26, 22, 8, GOLDM)
    for s in (-1, 1):
        f.add(P([(50 + s * 4, 40), (50 + s * 15, 30), (50 + s * 12, 44)]), GOLDM)
    f.add(P([(38, 38), (62, 38), (58, 46), (42, 46)]), GOLD_D)
    f.render(ctx)
    gem(ctx, 50, 28, 12, RUBY, shape="oct", ry=10.5)


def flame_wing(c, cx, cy, s, size):
    u = size / 10.0
    c.move_to(cx, cy)
    c.curve_to(cx + s * 4 * u, cy - 2 * u, cx + s * 8 * u, cy - 4 * u, cx + s * 10 * u, cy - 10 * u)
    c.curve_to(cx + s * 8.5 * u, cy - 6 * u, cx + s * 9 * u, cy - 4 * u, cx + s * 12 * u, cy - 5 * u)
    c.curve_to(cx + s * 10 * u, cy - 2 * u, cx + s * 10 * u, cy + 0 * u, cx + s * 12 * u, cy + 1 * u)
    c.curve_to(cx + s * 8 * u, cy + 2 * u, cx + s * 5 * u, cy + 4 * u, cx, cy + 4 * u)
    c.close_path()


def draw_ring_phoenix(ctx):
    f = Figure(OW)
    ring_band(f, 50, 62, 25, 21, 8, "#ffb13d")
    for s in (-1, 1):
        f.add(lambda c, s=s: flame_wing(c, 50 + s * 4, 38, s, 28),
              lambda c, e: linear(e[0], e[3], e[2], e[1], [(0, rgb("#ff5a2e")), (0.6, rgb("#ffa43a")),
                                                           (1, rgb("#ffe27a"))]))
    f.add(P([(40, 40), (60, 40), (56, 48), (44, 48)]), GOLD_D)
    f.render(ctx)
    gem(ctx, 50, 31, 10, "#ff6a2a", shape="drop", ry=9)


def draw_ring_eternity(ctx):
    f = Figure(OW * 1.05)
    ring_band(f, 50, 62, 26, 22, 8.5, "#fff0c4")
    for s in (-1, 1):
        f.add(lambda c, s=s: (c.move_to(50 + s * 6, 42), c.curve_to(50 + s * 18, 40, 50 + s * 26, 28,
                                                                    50 + s * 24, 18),
                              c.curve_to(50 + s * 20, 26, 50 + s * 14, 30, 50 + s * 6, 32),
                              c.close_path()), GOLDM)
    f.add(P([(39, 40), (61, 40), (57, 49), (43, 49)]), GOLD_D)
    f.render(ctx)
    # Twist lines on the band.
    ctx.save()
    ring_path(50, 62, 26, 22, 17.5, 15.2)(ctx)
    ctx.clip()
    for i in range(14):
        a = i * 2 * math.pi / 14
        x, y = 50 + 26 * math.cos(a), 62 + 22 * math.sin(a)
        xi, yi = 50 + 17.5 * math.cos(a + 0.35), 62 + 15.2 * math.sin(a + 0.35)
        ctx.move_to(x, y)
        ctx.line_to(xi, yi)
    src(ctx, "#c98716", 0.8)
    ctx.set_line_width(1.3)
    ctx.stroke()
    ctx.restore()
    gem(ctx, 50, 29, 12, "#b8f0ff", shape="oct", ry=11)
    for x, y, c in ((34, 34, "#ff6a8a"), (66, 34, "#7a8aff")):
        gem(ctx, x, y, 3.4, c, facets=False)


# ---------------------------------------------------------------------------------------------
# Necklaces

def chain_curve(t, w=30, top=18, bottom=56, cx=50):
    """A hanging U from the top left to the top right; t in 0..1."""
    a = math.pi * t
    return (cx - w * math.cos(a), top + (bottom - top) * math.sin(a))


def chain(ctx, n, w, top, bottom, color, r=2.2, cx=50, style="beads"):
    pts = [chain_curve(i / (n - 1), w, top, bottom, cx) for i in range(n)]
    if style == "cord":
        ctx.move_to(*pts[0])
        for p in pts[1:]:
            ctx.line_to(*p)
        outline(ctx, r * 2 + OW * 2)
        ctx.move_to(*pts[0])
        for p in pts[1:]:
            ctx.line_to(*p)
        src(ctx, color)
        ctx.set_line_width(r * 2)
        ctx.stroke()
        return pts
    for p in pts:
        circle(ctx, p[0], p[1], r + OW)
        src(ctx, "#1a1220", 0.9)
        ctx.fill()
    for p in pts:
        if style == "links":
            ellipse(ctx, p[0], p[1], r * 1.1, r * 0.8)
            src(ctx, color)
            ctx.set_line_width(1.4)
            ctx.stroke()
        else:
            circle(ctx, p[0], p[1], r)
            ctx.set_source(radial(p[0], p[1], 0, r, [(0, lighten(color, 0.6)), (1, rgb(color))],
                                  fx=p[0] - r * 0.4, fy=p[1] - r * 0.4))
            ctx.fill()
    return pts


def draw_necklace_bone(ctx):
    pts = chain(ctx, 30, 30, 16, 56, "#7a5230", r=1.4, style="cord")
    f = Figure(OW)
    for i, t in enumerate((0.25, 0.375, 0.5, 0.625, 0.75)):
        x, y = chain_curve(t, 30, 16, 56)
        ang = (t - 0.5) * 1.6
        ln = 16 if i == 2 else 12
        tipx, tipy = x + math.sin(-ang) * -ln * 0.5 * 0, y + ln
        f.add(lambda c, x=x, y=y, ln=ln, ang=ang: (
            c.save(), c.translate(x, y), c.rotate(-ang * 0.6),
            c.move_to(-3.2, 0), c.curve_to(-3.5, ln * 0.6, -1, ln * 0.9, 1.5, ln),
            c.curve_to(1.5, ln * 0.6, 3.5, ln * 0.4, 3.2, 0), c.close_path(), c.restore()), "#f3ead2")
    f.render(ctx)
    for t in (0.31, 0.44, 0.56, 0.69):
        x, y = chain_curve(t, 30, 16, 56)
        gem(ctx, x, y, 2.2, "#b5763a", facets=False, ow=OW * 0.6)


def draw_necklace_pearl(ctx):
    chain(ctx, 23, 30, 16, 58, "#f4eee6", r=2.8)
    f = Figure(OW)
    f.add(P([(47, 60), (53, 60), (52, 64), (48, 64)]), SILVER)
    f.render(ctx)
    ctx.save()
    circle(ctx, 50, 71, 8)
    outline(ctx, OW * 2, keep=True)
    ctx.set_source(radial(50, 71, 0, 8, [(0, rgb("#ffffff")), (0.6, rgb("#f2e8f4")),
                                         (1, rgb("#c9b7d6"))], fx=47, fy=68))
    ctx.fill()
    ctx.restore()


def draw_pendant_moon(ctx):
    chain(ctx, 26, 28, 14, 46, SILVER, r=1.8, style="links")
    ctx.save()
    ctx.set_source(radial(50, 68, 0, 26, [(0, rgb("#cfe8ff", 0.6)), (1, rgb("#cfe8ff", 0))]))
    circle(ctx, 50, 68, 26)
    ctx.fill()
    ctx.restore()
    f = Figure(OW)
    f.add(P([(47, 46), (53, 46), (52, 52), (48, 52)]), SILVER)
    f.add(lambda c: crescent(c, 50, 70, 19, 8, -6, 15),
          lambda c, e: linear(e[0], e[1], e[2], e[3], [(0, rgb("#ffffff")), (0.5, rgb("#bfe0ff")),
                                                       (1, rgb("#6b9fe0"))]), gloss_amount=0.3)
    f.render(ctx)
    gem(ctx, 44, 72, 3.4, "#9fd8ff")


def draw_necklace_starmoon(ctx):
    chain(ctx, 26, 28, 14, 46, GOLDM, r=1.8, style="links")
    f = Figure(OW)
    f.add(P([(47, 46), (53, 46), (52, 52), (48, 52)]), GOLDM)
    f.add(lambda c: crescent(c, 46, 70, 19, 9, -4, 15), "#cfdcff")
    f.add(lambda c: star(c, 60, 66, 11, 4.6, 5), GOLDM, gloss_amount=0.3)
    f.render(ctx)
    gem(ctx, 60, 66, 3.2, SAPPHIRE, facets=False)
    sparkle(ctx, 34, 58, 5)
    sparkle(ctx, 72, 82, 4)


def draw_heart_genesis(ctx):
    chain(ctx, 26, 28, 12, 40, GOLDM, r=1.8, style="links")
    f = Figure(OW * 1.05)
    for s in (-1, 1):
        f.add(lambda c, s=s: (c.move_to(50 + s * 10, 58), c.curve_to(50 + s * 26, 46, 50 + s * 36, 50,
                                                                      50 + s * 38, 40),
                              c.curve_to(50 + s * 40, 56, 50 + s * 30, 66, 50 + s * 12, 70),
                              c.close_path()), "#fff0c4")
        f.add(lambda c, s=s: (c.move_to(50 + s * 10, 62), c.curve_to(50 + s * 22, 56, 50 + s * 28, 60,
                                                                      50 + s * 30, 54),
                              c.curve_to(50 + s * 30, 64, 50 + s * 22, 68, 50 + s * 12, 70),
                              c.close_path()), GOLDM)
    f.add(P([(46, 40), (54, 40), (53, 47), (47, 47)]), GOLDM)
    f.render(ctx)
    gem(ctx, 50, 62, 14, "#ff3d7a", shape="heart", ry=15)


# ---------------------------------------------------------------------------------------------
# Charms, amulets and talismans

def loop_cord(ctx, top, bottom, color, w=26, r=1.6):
    def path(c):
        c.move_to(50 - w, top)
        c.curve_to(50 - w, top + (bottom - top) * 0.75, 50 - 8, bottom, 50, bottom)
        c.curve_to(50 + 8, bottom, 50 + w, top + (bottom - top) * 0.75, 50 + w, top)
    ctx.save()
    path(ctx)
    outline(ctx, r * 2 + OW * 2)
    path(ctx)
    src(ctx, color)
    ctx.set_line_width(r * 2)
    ctx.stroke()
    path(ctx)
    src(ctx, "#ffffff", 0.25)
    ctx.set_line_width(r * 0.7)
    ctx.stroke()
    ctx.restore()


def draw_charm_wood(ctx):
    loop_cord(ctx, 8, 37, "#7a5230", w=24)
    f = Figure(OW)

    def grain(c):
        for r in (6, 11, 16):
            circle(c, 47, 58, r)
        src(c, "#5a3418", 0.35)
        c.set_line_width(0.9)
        c.stroke()
        # carved rune: a simple arrow-tree
        c.move_to(50, 50)
        c.line_to(50, 70)
        c.move_to(43, 57)
        c.line_to(50, 50)
        c.line_to(57, 57)
        c.move_to(44, 64)
        c.line_to(50, 59)
        c.line_to(56, 64)
        src(c, "#3a1e0c", 0.85)
        c.set_line_width(2.2)
        c.stroke()
    f.add(CI(50, 60, 21), "#c08a52", detail=grain, gloss_amount=0.2)
    f.add(CI(50, 38.5, 3.4), "#8a5a34")
    f.render(ctx)


def draw_amulet_jade(ctx):
    loop_cord(ctx, 6, 33, "#d23a3a", w=24)
    f = Figure(OW)
    f.add(ring_path(50, 56, 21, 21, 7, 7), JADE, gloss_amount=0.35)
    f.add(lambda c: (c.move_to(46, 77), c.line_to(54, 77), c.line_to(57, 93), c.line_to(43, 93),
                     c.close_path()), "#e04646")
    f.add(RR(45, 74, 10, 6, 2), GOLDM)
    f.render(ctx)
    ctx.save()
    ring_path(50, 56, 21, 21, 7, 7)(ctx)
    ctx.clip()
    for r in (12, 17):
        circle(ctx, 50, 56, r)
    src(ctx, "#0d5a3a", 0.35)
    ctx.set_line_width(1)
    ctx.stroke()
    ctx.restore()
    lines(ctx, [((47, 81), (46, 92)), ((50, 81), (50, 92)), ((53, 81), (54, 92))], "#7a1010",
          0.55, 0.8)


def draw_amulet_cateye(ctx):
    loop_cord(ctx, 6, 31, "#5a3a22", w=24)
    f = Figure(OW)
    f.add(EL(50, 58, 20, 25), BRONZE)
    f.add(CI(50, 32.5, 3.6), BRONZE)
    f.render(ctx)
    ctx.save()
    ellipse(ctx, 50, 58, 14, 19)
    outline(ctx, OW * 1.4, keep=True)
    ctx.set_source(radial(50, 58, 0, 19, [(0, rgb("#fff27a")), (0.5, rgb("#b6d43a")),
                                          (1, rgb("#4a7a1a"))], fx=46, fy=52))
    ctx.fill()
    ellipse(ctx, 50, 58, 2.8, 15)
    src(ctx, "#1a1220", 0.9)
    ctx.fill()
    ellipse(ctx, 45, 50, 3.5, 2.2)
    src(ctx, "#ffffff", 0.85)
    ctx.fill()
    ctx.restore()
    for a in range(0, 360, 45):
        x = 50 + 17.5 * math.cos(math.radians(a))
        y = 58 + 22.5 * math.sin(math.radians(a))
        rivet(ctx, x, y, 1.3, GOLDM)


def draw_talisman_thunder(ctx):
    loop_cord(ctx, 6, 28, "#2b4f9a", w=24)
    f = Figure(OW)
    hexa = [(50 + 24 * math.cos(math.radians(a)), 58 + 26 * math.sin(math.radians(a)))
            for a in range(-90, 270, 60)]
    f.add(P(hexa), GOLDM)
    inner = [(50 + 18 * math.cos(math.radians(a)), 58 + 20 * math.sin(math.radians(a)))
             for a in range(-90, 270, 60)]
    f.add(P(inner), "#2f5fc8", gloss_amount=0.25)
    f.add(CI(50, 29, 3.6), GOLDM)
    f.render(ctx)
    poly(ctx, lightning_pts(50, 58, 30, 18))
    outline(ctx, OW * 1.6, keep=True)
    ctx.set_source(linear(40, 44, 60, 72, [(0, rgb("#fffbe0")), (1, rgb("#ffcf3a"))]))
    ctx.fill()
    for p in hexa:
        rivet(ctx, p[0], p[1], 2.0, "#fff3b0")


def draw_talisman_destiny(ctx):
    loop_cord(ctx, 4, 22, "#c8382e", w=22)
    ctx.save()
    # Rays behind.
    for i in range(16):
        a = i * math.pi / 8
        r1 = 34 if i % 2 == 0 else 28
        poly(ctx, [(50 + 20 * math.cos(a - 0.12), 56 + 20 * math.sin(a - 0.12)),
                   (50 + r1 * math.cos(a), 56 + r1 * math.sin(a)),
                   (50 + 20 * math.cos(a + 0.12), 56 + 20 * math.sin(a + 0.12))])
    outline(ctx, OW * 1.6, keep=True)
    ctx.set_source(radial(50, 56, 18, 34, [(0, rgb("#fff3b0")), (1, rgb(GOLDM))]))
    ctx.fill()
    ctx.restore()
    f = Figure(OW * 1.05)
    f.add(CI(50, 56, 23), GOLDM, gloss_amount=0.2)
    f.add(CI(50, 56, 17), "#3a2a7a")
    f.add(CI(50, 24, 3.6), GOLDM)
    f.render(ctx)
    ctx.save()
    star(ctx, 50, 56, 15, 4, 8, rot=-math.pi / 2)
    src(ctx, "#8fa0ff", 0.55)
    ctx.fill()
    for i in range(12):
        a = i * math.pi / 6
        circle(ctx, 50 + 20 * math.cos(a), 56 + 20 * math.sin(a), 1.2)
    src(ctx, "#fff6d0", 1)
    ctx.fill()
    ctx.restore()
    gem(ctx, 50, 56, 7.5, "#ff5a7a", shape="oct")


# ---------------------------------------------------------------------------------------------
# Body armour (front view)

def torso_pts(kind):
    """Right half outlines, top (neck) to bottom (hem); mirrored."""
    if kind == "tunic":
        return [(7, 14), (20, 17), (34, 27), (38, 42), (28, 46), (26, 38), (26, 84), (0, 86)]
    if kind == "vest":
        return [(6, 15), (16, 16), (26, 21), (27, 34), (25, 48), (27, 82), (0, 85)]
    if kind == "mail":
        return [(7, 14), (20, 16), (33, 25), (38, 46), (29, 48), (26, 40), (27, 84), (0, 86)]
    if kind == "robe":
        return [(7, 14), (20, 17), (32, 26), (40, 52), (30, 56), (28, 46), (34, 90), (0, 92)]
    if kind == "plate":
        return [(8, 14), (20, 16), (27, 24), (27, 48), (24, 70), (18, 80), (0, 84)]
    raise ValueError(kind)


def torso(f, kind, color, detail=None, gloss_amount=0.15):
    pts = torso_pts(kind)
    full = [(50 + x, y) for x, y in pts] + [(50 - x, y) for x, y in reversed(pts)]
    f.add(SM(full, 0.15), color, detail=detail, gloss_amount=gloss_amount)
    return full


def neck_v(f, depth, color, w=8):
    f.add(P([(50 - w, 13), (50 + w, 13), (50, 13 + depth)]), color)


def pauldron(f, s, color, y=20, w=17, h=15, spikes=0, detail=None):
    cx = 50 + s * 27
    if spikes:
        pts = [(cx - w, y + h * 0.6), (cx - w * 0.8, y), (cx - w * 0.3, y - h * 0.45 - spikes),
               (cx, y - h * 0.15), (cx + w * 0.35, y - h * 0.5 - spikes), (cx + w * 0.8, y - 2),
               (cx + w, y + h * 0.6)]
        if s < 0:
            pts = [(2 * cx - x, yy) for x, yy in pts]
        f.add(P(pts + [(cx, y + h)]), color, detail=detail)
    else:
        f.add(lambda c: (c.save(), c.translate(cx, y + h * 0.2), c.scale(w, h * 0.8),
                         c.arc(0, 0, 1, math.pi, 2 * math.pi), c.line_to(1, 0.75),
                         c.curve_to(0.6, 0.95, -0.6, 0.95, -1, 0.75), c.close_path(), c.restore()),
              color, detail=detail, gloss_amount=0.25)


def belt(f, y, color, h=6, buckle=GOLDM):
    f.add(RR(24, y, 52, h, 2), color)
    f.add(RR(46, y - 1, 8, h + 2, 1.5), buckle)


def clip_lines(pairs, color="#1a1220", alpha=0.4, width=1.0):
    def d(c):
        lines(c, pairs, color, alpha, width)
    return d


def chain_pattern(color="#39434f", alpha=0.55, step=4.0):
    def d(c):
        for row in range(30):
            y = 10 + row * step * 0.8
            off = (row % 2) * step / 2
            for col in range(26):
                x = off + col * step
                c.new_sub_path()
                c.arc(x, y, step * 0.42, 0, math.pi)
        src(c, color, alpha)
        c.set_line_width(0.8)
        c.stroke()
    return d


def scale_pattern(color, alpha=0.55, step=6.0, y0=12):
    def d(c):
        for row in range(16):
            y = y0 + row * step * 0.75
            off = (row % 2) * step / 2
            for col in range(20):
                x = off + col * step
                c.new_sub_path()
                c.arc(x, y, step * 0.55, 0.1, math.pi - 0.1)
        src(c, color, alpha)
        c.set_line_width(1.0)
        c.stroke()
    return d


def draw_tunic(ctx):
    f = Figure(OW)
    torso(f, "tunic", CLOTH, detail=clip_lines([((44, 40), (42, 84)), ((58, 46), (60, 84))],
                                              "#8a6a3a", 0.35))
    neck_v(f, 12, "#c7ad7a")
    f.add(lambda c: (c.move_to(24, 56), c.curve_to(40, 60, 60, 60, 76, 56), c.line_to(76, 60),
                     c.curve_to(60, 64, 40, 64, 24, 60), c.close_path()), "#a07a45")
    f.render(ctx)
    # patch
    rounded_rect(ctx, 58, 68, 9, 8, 1.5)
    src(ctx, "#b79a66")
    ctx.fill_preserve()
    src(ctx, "#5a3a18", 0.7)
    ctx.set_line_width(0.8)
    ctx.set_dash([1.6, 1.2])
    ctx.stroke()


def draw_leather_vest(ctx):
    f = Figure(OW)
    torso(f, "vest", LEATHER)
    f.add(P([(40, 14), (60, 14), (50, 42)]), "#e8d6ae")
    f.add(RR(24, 62, 52, 6, 2), LEATHER_D)
    f.render(ctx)
    for i in range(3):
        y = 24 + i * 6
        lines(ctx, [((46 + i * 0.7, y), (54 - i * 0.7, y + 3)), ((54 - i * 0.7, y), (46 + i * 0.7, y + 3))],
              "#3a2210", 0.9, 1.3)
    lines(ctx, [((30, 20), (30, 80)), ((70, 20), (70, 80))], "#ffffff", 0.15, 1.2)


def draw_worn_chainmail(ctx):
    f = Figure(OW)
    full = torso(f, "mail", "#a7b0ba", detail=chain_pattern())
    f.add(RR(24, 60, 52, 6, 2), LEATHER)
    f.render(ctx)
    # Holes and ragged hem.
    for x, y, r in ((38, 44, 3.2), (63, 74, 2.6)):
        ellipse(ctx, x, y, r, r * 0.8)
        src(ctx, "#2a2230", 0.9)
        ctx.fill()


def draw_studded(ctx):
    f = Figure(OW)
    torso(f, "mail", "#9a623a")
    pauldron(f, -1, LEATHER_D)
    pauldron(f, 1, LEATHER_D)
    neck_v(f, 10, "#6e4424")
    belt(f, 62, LEATHER_D, buckle=SILVER)
    f.render(ctx)
    for row in range(3):
        for col in range(5):
            x = 34 + col * 8 + (row % 2) * 4
            y = 36 + row * 8
            if x <= 68:
                rivet(ctx, x, y, 1.6)
    for s in (-1, 1):
        for k in range(3):
            rivet(ctx, 50 + s * (20 + k * 6), 22 + k * 1.5, 1.4)


def draw_iron_mail(ctx):
    f = Figure(OW)
    torso(f, "mail", "#b4bec9", detail=chain_pattern("#424c58"))
    pauldron(f, -1, IRON, detail=clip_lines([((15, 26), (40, 26))], "#1a1220", 0.4))
    pauldron(f, 1, IRON, detail=clip_lines([((60, 26), (85, 26))], "#1a1220", 0.4))
    f.add(RR(36, 28, 28, 22, 5), IRON, gloss_amount=0.3)
    belt(f, 62, LEATHER)
    f.render(ctx)
    for x, y in ((39, 31), (61, 31), (39, 47), (61, 47)):
        rivet(ctx, x, y, 1.5)


def draw_apprentice_robe(ctx):
    f = Figure(OW)
    torso(f, "robe", "#3f6fd0", detail=clip_lines([((50, 40), (50, 92))], "#1a2a6a", 0.45, 1.4))
    # Hood behind neck
    f.add(lambda c: (c.move_to(34, 20), c.curve_to(36, 6, 64, 6, 66, 20), c.curve_to(58, 16, 42, 16,
                                                                                      34, 20),
                     c.close_path()), "#2f55a8")
    f.add(P([(42, 14), (58, 14), (50, 32)]), "#e8d6ae")
    belt(f, 52, "#c99a3a", h=5, buckle="#e8d6ae")
    f.render(ctx)
    # trim
    ctx.move_to(16, 90)
    ctx.line_to(84, 90)
    src(ctx, GOLDM, 0.8)
    ctx.set_line_width(2)
    ctx.stroke()


def draw_steel_cuirass(ctx):
    f = Figure(OW)

    def plate_det(c):
        c.move_to(50, 18)
        c.line_to(50, 82)
        src(c, "#1a1220", 0.3)
        c.set_line_width(1.1)
        c.stroke()
        for y in (58, 68):
            c.move_to(26, y)
            c.curve_to(40, y + 4, 60, y + 4, 74, y)
        c.stroke()
        c.set_source(linear(40, 20, 50, 50, [(0, rgb("#ffffff", 0.45)), (1, rgb("#ffffff", 0))]))
        ellipse(c, 40, 38, 7, 14)
        c.fill()
    torso(f, "plate", STEEL, detail=plate_det, gloss_amount=0.2)
    pauldron(f, -1, STEEL_D)
    pauldron(f, 1, STEEL_D)
    neck_v(f, 6, "#5a6a80", w=9)
    f.render(ctx)
    for s in (-1, 1):
        rivet(ctx, 50 + s * 27, 21, 1.8)
    gem(ctx, 50, 44, 4, SAPPHIRE)


def fur(f, y, color, left=20, right=80, n=8):
    pts = [(left, y + 4)]
    step = (right - left) / n
    for i in range(n + 1):
        x = left + i * step
        pts.append((x, y - 6 - (i % 2) * 3))
        if i < n:
            pts.append((x + step / 2, y + 2))
    pts.append((right, y + 4))
    pts += [(right - 6, y + 12), (50, y + 16), (left + 6, y + 12)]
    f.add(P(pts), color)


def draw_wolf_hide(ctx):
    f = Figure(OW)
    torso(f, "vest", "#7a4a2c", detail=clip_lines([((36, 40), (34, 80)), ((64, 40), (66, 80))],
                                                 "#3a2210", 0.35))
    fur(f, 22, "#a9a9b4", 14, 86, 9)
    belt(f, 64, "#4a2a18", buckle="#d8d8d8")
    f.render(ctx)
    # Fangs along the fur collar.
    for x in (40, 46, 54, 60):
        poly(ctx, [(x - 1.8, 36), (x + 1.8, 36), (x, 42)])
        outline(ctx, 1.2, keep=True)
        src(ctx, "#fff6e0")
        ctx.fill()
    gem(ctx, 50, 67, 3, "#ffcf4d", facets=False)


def draw_mithril(ctx):
    f = Figure(OW)
    torso(f, "mail", "#dbe8f6", detail=chain_pattern("#6f8fb8", 0.6), gloss_amount=0.35)
    pauldron(f, -1, "#c8dcf4")
    pauldron(f, 1, "#c8dcf4")
    f.add(P([(36, 24), (64, 24), (60, 40), (50, 46), (40, 40)]), "#b8d0f0")
    belt(f, 62, "#3a5a9a", buckle=SILVER)
    f.render(ctx)
    gem(ctx, 50, 34, 5, "#6fd8ff")
    sparkle(ctx, 30, 40, 4)
    sparkle(ctx, 70, 74, 3)


def draw_dragonscale_armor(ctx):
    f = Figure(OW)
    torso(f, "plate", DRAGON, detail=scale_pattern("#0a4a38", 0.6, 6.0), gloss_amount=0.2)
    pauldron(f, -1, DRAGON_D, spikes=5)
    pauldron(f, 1, DRAGON_D, spikes=5)
    f.add(P([(38, 14), (62, 14), (58, 24), (50, 28), (42, 24)]), GOLDM)
    f.add(RR(27, 60, 46, 5, 2), GOLDM)
    f.render(ctx)
    gem(ctx, 50, 42, 6.5, RUBY)
    sparkle(ctx, 28, 10, 5)


def draw_robe_radiance(ctx):
    f = Figure(OW)
    torso(f, "robe", "#fbf6ea", detail=clip_lines([((50, 50), (50, 92))], "#c9a94a", 0.6, 1.4),
          gloss_amount=0.1)
    f.add(P([(40, 14), (60, 14), (50, 30)]), GOLDM)
    f.add(lambda c: (c.move_to(20, 88), c.line_to(80, 88), c.line_to(84, 92), c.line_to(16, 92),
                     c.close_path()), GOLDM)
    belt(f, 52, GOLDM, h=5, buckle="#fff3b0")
    f.render(ctx)
    ctx.save()
    for i in range(12):
        a = i * math.pi / 6
        poly(ctx, [(50 + 6 * math.cos(a - 0.2), 72 + 6 * math.sin(a - 0.2)),
                   (50 + 11 * math.cos(a), 72 + 11 * math.sin(a)),
                   (50 + 6 * math.cos(a + 0.2), 72 + 6 * math.sin(a + 0.2))])
    src(ctx, GOLDM)
    ctx.fill()
    ctx.restore()
    gem(ctx, 50, 72, 5, "#ffd23a")
    sparkle(ctx, 26, 30, 5)
    sparkle(ctx, 76, 64, 4)


def draw_thunderplate(ctx):
    f = Figure(OW)
    torso(f, "plate", "#4f7ddb", detail=clip_lines([((50, 18), (50, 82))], "#1a1220", 0.3),
          gloss_amount=0.25)
    pauldron(f, -1, "#2f4f9a", spikes=7)
    pauldron(f, 1, "#2f4f9a", spikes=7)
    neck_v(f, 7, GOLDM, w=9)
    f.add(RR(27, 62, 46, 5, 2), GOLDM)
    f.render(ctx)
    poly(ctx, lightning_pts(50, 42, 30, 16))
    outline(ctx, OW * 1.5, keep=True)
    ctx.set_source(linear(40, 28, 60, 58, [(0, rgb("#fffbe0")), (1, rgb("#ffcf3a"))]))
    ctx.fill()
    sparkle(ctx, 24, 10, 4, "#fff3a0")


def wing(c, root_x, root_y, s, size, feathers=4):
    u = size / 10.0
    c.move_to(root_x, root_y)
    c.curve_to(root_x + s * 3 * u, root_y - 7 * u, root_x + s * 7 * u, root_y - 9 * u,
               root_x + s * 10 * u, root_y - 10 * u)
    for i in range(feathers):
        t = (i + 1) / feathers
        fx = root_x + s * (10 - 4 * t) * u
        fy = root_y - 10 * u + 12 * t * u
        c.line_to(fx + s * 1.0 * u, fy - 1.5 * u)
        c.curve_to(fx, fy, fx - s * 1.2 * u, fy - 0.2 * u, fx - s * 1.5 * u, fy - 0.6 * u)
    c.curve_to(root_x + s * 3 * u, root_y + 2 * u, root_x + s * 1 * u, root_y + 1 * u, root_x, root_y)
    c.close_path()


def draw_immortal_aegis(ctx):
    f = Figure(OW * 1.05)
    for s in (-1, 1):
        f.add(lambda c, s=s: wing(c, 50 + s * 14, 40, s, 40, 5), "#fff4d6")
    torso(f, "plate", GOLDM,
          detail=clip_lines([((50, 18), (50, 82)), ((30, 58), (70, 58))], "#8a5a10", 0.45, 1.2),
          gloss_amount=0.3)
    pauldron(f, -1, "#ffe08a")
    pauldron(f, 1, "#ffe08a")
    f.add(P([(38, 14), (62, 14), (58, 24), (50, 28), (42, 24)]), "#fff0c4")
    f.render(ctx)
    gem(ctx, 50, 42, 7.5, RUBY, shape="heart", ry=7.5)
    for s in (-1, 1):
        gem(ctx, 50 + s * 27, 20, 3, SAPPHIRE, facets=False)


def draw_starvault(ctx):
    f = Figure(OW * 1.05)

    def night(c):
        pts = [(28, 40), (36, 62), (44, 52), (58, 70), (68, 56), (74, 80)]
        c.move_to(*pts[0])
        for p in pts[1:]:
            c.line_to(*p)
        src(c, "#a8c4ff", 0.6)
        c.set_line_width(0.8)
        c.stroke()
        for x, y in pts:
            star(c, x, y, 2.8, 1.1, 4)
            src(c, "#ffffff", 1)
            c.fill()
        for x, y in ((40, 30), (62, 36), (30, 78), (50, 86), (66, 88), (56, 44)):
            circle(c, x, y, 0.9)
            src(c, "#ffffff", 0.8)
            c.fill()
    torso(f, "robe", "#233a8a", detail=night, gloss_amount=0.15)
    f.add(lambda c: (c.move_to(30, 16), c.curve_to(40, 30, 60, 30, 70, 16), c.line_to(64, 13),
                     c.curve_to(56, 22, 44, 22, 36, 13), c.close_path()), GOLDM)
    f.add(lambda c: (c.move_to(16, 88), c.line_to(84, 88), c.line_to(85, 92), c.line_to(15, 92),
                     c.close_path()), GOLDM)
    f.render(ctx)
    gem(ctx, 50, 24, 4.5, AMETHYST)
    ctx.save()
    crescent(ctx, 50, 62, 9, 4, -2, 7.5)
    outline(ctx, 1.4, keep=True)
    src(ctx, GOLDM)
    ctx.fill()
    ctx.restore()


def draw_celestial_plate(ctx):
    # Halo ring behind.
    ctx.save()
    ellipse(ctx, 50, 16, 20, 6)
    outline(ctx, 4.6 + OW * 2)
    ellipse(ctx, 50, 16, 20, 6)
    ctx.set_source(linear(30, 10, 70, 22, [(0, rgb("#fffbe0")), (1, rgb(GOLDM))]))
    ctx.set_line_width(4.6)
    ctx.stroke()
    ctx.restore()
    f = Figure(OW * 1.05)
    for s in (-1, 1):
        f.add(lambda c, s=s: wing(c, 50 + s * 16, 36, s, 34, 4), "#e9f2ff")
    torso(f, "plate", "#f4f8ff",
          detail=clip_lines([((50, 30), (50, 82)), ((30, 60), (70, 60))], "#c99a3a", 0.8, 1.5),
          gloss_amount=0.3)
    pauldron(f, -1, GOLDM, spikes=3)
    pauldron(f, 1, GOLDM, spikes=3)
    f.add(P([(38, 14), (62, 14), (58, 24), (50, 30), (42, 24)]), GOLDM)
    f.render(ctx)
    gem(ctx, 50, 44, 7, "#7fe0ff", shape="diamond")
    for s in (-1, 1):
        gem(ctx, 50 + s * 14, 70, 2.8, "#7fe0ff", facets=False)


# ---------------------------------------------------------------------------------------------
# Boots (side view, toes to the right, a pair)

def boot_path(shaft_top=26, shaft_w=19, toe=34, sole=84, cuff_flare=0.0, pointy=0.0, x=30):
    """Boot outline, heel at x, toe pointing right."""
    def f(c):
        x0 = x
        w = shaft_w
        c.move_to(x0 - cuff_flare, shaft_top)
        c.line_to(x0 + w + cuff_flare, shaft_top)
        # front of the shaft down to the ankle, then the instep out to the toe
        c.curve_to(x0 + w - 0.5, shaft_top + 14, x0 + w - 1.5, sole - 32, x0 + w, sole - 24)
        c.curve_to(x0 + w + 3, sole - 18, x0 + w + toe * 0.45, sole - 18, x0 + w + toe * 0.75,
                   sole - 15 - pointy * 0.4)
        c.curve_to(x0 + w + toe + pointy * 0.6, sole - 12 - pointy, x0 + w + toe + pointy * 1.1,
                   sole - 6 - pointy * 0.5, x0 + w + toe + pointy * 0.4, sole - 3)
        c.curve_to(x0 + w + toe, sole, x0 + w + toe - 3, sole, x0 + w + toe - 6, sole)
        c.line_to(x0 - 1, sole)
        c.curve_to(x0 - 5, sole, x0 - 5, sole - 10, x0 - 3, sole - 17)
        c.curve_to(x0 - 1, sole - 26, x0 + 1, shaft_top + 14, x0 - cuff_flare, shaft_top)
        c.close_path()
    return f


def sole_path(sole=84, shaft_w=19, toe=34, x=30, h=5, heel=True):
    def f(c):
        c.move_to(x - 4, sole - h)
        c.line_to(x + shaft_w + toe - 1, sole - h)
        c.curve_to(x + shaft_w + toe + 2, sole - h, x + shaft_w + toe + 1.5, sole, x + shaft_w + toe - 5,
                   sole)
        c.line_to(x - 3, sole)
        c.close_path()
        if heel:
            rounded_rect(c, x - 4, sole - h, 12, h + 4, 1.5)
    return f


class BootStyle:
    def __init__(self, body, sole="#4a2e22", cuff=None, shaft_top=26, shaft_w=19, toe=34,
                 cuff_h=7, pointy=0.0, flare=0.0, detail=None, toe_cap=None, extras=None,
                 heel=True, cuff_detail=None):
        self.__dict__.update(locals())
        del self.__dict__["self"]


def render_boot(ctx, sp, dx=0.0, dy=0.0, dim=0.0):
    ctx.save()
    ctx.translate(dx, dy)
    f = Figure(OW)

    def col(c):
        return mix(c, "#1a1220", dim) if dim else c
    f.add(boot_path(sp.shaft_top, sp.shaft_w, sp.toe, 84, sp.flare, sp.pointy), col(sp.body),
          detail=sp.detail if not dim else None, gloss_amount=0.18)
    if sp.toe_cap:
        x0 = 30 + sp.shaft_w
        t = sp.toe
        f.add(lambda c: (c.move_to(x0 + t * 0.3, 84 - 17.5), c.curve_to(x0 + t * 0.7, 84 - 17,
                                                                        x0 + t + 1, 84 - 12,
                                                                        x0 + t + sp.pointy * 0.4,
                                                                        84 - 5),
                         c.line_to(x0 + t * 0.25, 84 - 5), c.close_path()), col(sp.toe_cap),
              gloss_amount=0.3)
    f.add(sole_path(84, sp.shaft_w, sp.toe + sp.pointy * 0.5, heel=sp.heel), col(sp.sole))
    if sp.cuff:
        f.add(RR(30 - 1.5 - sp.flare, sp.shaft_top - 2, sp.shaft_w + 3 + 2 * sp.flare, sp.cuff_h, 2.5),
              col(sp.cuff), detail=sp.cuff_detail)
    f.render(ctx)
    if sp.extras and not dim:
        sp.extras(ctx)
    ctx.restore()


def boots(ctx, sp):
    render_boot(ctx, sp, -12, -7, dim=0.32)
    render_boot(ctx, sp, 2, 3)


def draw_sandals(ctx):
    """A pair seen from above: woven soles, a toe thong and an ankle strap."""
    def one(cx, cy, ang, dim):
        ctx.save()
        ctx.translate(cx, cy)
        ctx.rotate(math.radians(ang))
        f = Figure(OW)

        def weave(c):
            for i in range(14):
                y = -34 + i * 5
                c.move_to(-14, y)
                c.line_to(14, y + 2.5)
            src(c, "#8a6a2a", 0.55)
            c.set_line_width(1)
            c.stroke()
        straw = mix("#e6c66a", "#1a1220", dim)
        strap = mix("#b0522e", "#1a1220", dim)
        f.add(lambda c: (c.move_to(0, -36), c.curve_to(10, -36, 13, -24, 12, -12),
                         c.curve_to(11, 0, 8, 8, 9, 20), c.curve_to(10, 32, 4, 36, 0, 36),
                         c.curve_to(-5, 36, -9, 32, -8, 20), c.curve_to(-7, 8, -12, 0, -12, -12),
                         c.curve_to(-13, -24, -9, -36, 0, -36), c.close_path()), straw,
              detail=weave if not dim else None)
        f.add(lambda c: (c.move_to(-12, -6), c.curve_to(-6, -20, -2, -24, 0, -26),
                         c.curve_to(2, -24, 6, -20, 12, -6), c.line_to(8, -4),
                         c.curve_to(5, -14, 2, -18, 0, -19), c.curve_to(-2, -18, -5, -14, -8, -4),
                         c.close_path()), strap)
        f.add(RR(-10, 14, 19, 5, 2.4), strap)
        f.render(ctx)
        ctx.restore()
    one(36, 50, -12, 0.0)
    one(64, 50, 12, 0.0)


def draw_cloth_boots(ctx):
    def det(c):
        lines(c, [((40, 40), (42, 70)), ((50, 36), (52, 66))], "#6a5a3a", 0.3)
    boots(ctx, BootStyle("#d9c8a0", sole="#7a5a3a", cuff="#b59a6a", cuff_h=9, detail=det))


def draw_leather_boots(ctx):
    def det(c):
        lines(c, [((39, 50), (55, 50))], "#2a1608", 0.4, 1.2)
    boots(ctx, BootStyle(LEATHER, sole="#3a2218", cuff="#a8703f", detail=det))


def draw_marching_boots(ctx):
    def ex(c):
        for y in (34, 48):
            rounded_rect(c, 34, y, 25, 4.5, 1.5)
            outline(c, 1.2, keep=True)
            src(c, "#3a2218")
            c.fill()
            rounded_rect(c, 51, y - 1, 6, 6.5, 1)
            outline(c, 1.0, keep=True)
            src(c, GOLDM)
            c.fill()
    boots(ctx, BootStyle("#5e3a24", sole="#2a1a14", cuff="#7a4a2c", shaft_top=16, extras=ex))


def draw_ironcap_boots(ctx):
    boots(ctx, BootStyle(LEATHER, sole="#3a2a22", cuff=IRON, toe_cap=IRON,
                        extras=lambda c: [rivet(c, x, 22.5, 1.3) for x in (38, 46, 54)]))


def feather_wing(c, x, y, size, color, dim=0.0):
    c.save()
    wing(c, x, y, -1, size, 3)
    outline(c, OW * 1.4, keep=True)
    c.set_source(linear(x - size, y - size, x, y, [(0, lighten(color, 0.4)), (1, rgb(color))]))
    c.fill()
    c.restore()


def draw_swift_shoes(ctx):
    def ex(c):
        feather_wing(c, 36, 52, 18, "#e9fbff")
        lines(c, [((14, 70), (26, 70)), ((10, 76), (24, 76))], "#ffffff", 0.7, 1.6)
    boots(ctx, BootStyle("#2fb3a0", sole="#f2efe6", cuff="#1f7a70", shaft_top=52, cuff_h=6,
                        toe=30, extras=ex, heel=False))


def swirl(c, x, y, r, color, alpha=0.9, width=1.6):
    c.move_to(x + r, y)
    for i in range(30):
        t = i / 29.0
        a = t * 1.7 * math.pi
        rr = r * (1 - t * 0.6)
        c.line_to(x + rr * math.cos(a), y + rr * math.sin(a))
    src(c, color, alpha)
    c.set_line_width(width)
    c.stroke()


def draw_windchaser(ctx):
    def det(c):
        swirl(c, 46, 56, 6, "#e6fff9")
    def ex(c):
        feather_wing(c, 36, 34, 20, "#d6fff6")
        for y, l in ((40, 12), (60, 16), (74, 10)):
            c.move_to(20 - l, y)
            c.line_to(22, y)
        src(c, "#bff7ee", 0.8)
        c.set_line_width(1.8)
        c.stroke()
    boots(ctx, BootStyle(TEAL, sole="#1f5f66", cuff="#e6fff9", detail=det, extras=ex, pointy=2))


def draw_shadowstep(ctx):
    def ex(c):
        for i, (x, y, r) in enumerate(((28, 72, 7), (20, 62, 5), (26, 48, 4), (16, 78, 4))):
            c.set_source(radial(x, y, 0, r, [(0, rgb("#9a6aff", 0.6)), (1, rgb("#9a6aff", 0))]))
            circle(c, x, y, r)
            c.fill()
        crescent(c, 48, 40, 4.5, 2, -1, 3.6)
        src(c, "#cfc0ff")
        c.fill()
    boots(ctx, BootStyle("#4a3470", sole="#1f1830", cuff="#2f2248", pointy=4, extras=ex,
                        detail=lambda c: lines(c, [((37, 56), (57, 56))], "#9a7aff", 0.5, 1.2)))


def draw_steel_greaves(ctx):
    def det(c):
        for y in (36, 46, 56):
            c.move_to(34, y)
            c.curve_to(44, y + 2, 52, y + 2, 60, y)
        src(c, "#2a3240", 0.45)
        c.set_line_width(1.1)
        c.stroke()
    boots(ctx, BootStyle(STEEL, sole="#4a5260", cuff=STEEL_D, toe_cap=STEEL_D, detail=det,
                        extras=lambda c: rivet(c, 47, 64, 2.0)))


def cloud(c, x, y, s):
    for dx, dy, r in ((-1.2, 0.2, 0.8), (-0.3, -0.4, 1.0), (0.8, -0.1, 0.9), (1.5, 0.3, 0.7),
                      (0.2, 0.4, 0.9)):
        circle(c, x + dx * s, y + dy * s, r * s)


def draw_cloudstrider(ctx):
    def ex(c):
        cloud(c, 48, 22, 5)
        outline(c, OW * 1.6, keep=True)
        src(c, "#ffffff")
        c.fill()
        cloud(c, 30, 80, 4)
        cloud(c, 74, 82, 4.5)
        outline(c, OW * 1.6, keep=True)
        src(c, "#f2f8ff")
        c.fill()
    boots(ctx, BootStyle("#8fc8ff", sole="#e8f4ff", shaft_top=26, extras=ex,
                        detail=lambda c: swirl(c, 46, 54, 5, "#ffffff", 0.8)))
    sparkle(ctx, 84, 30, 4.5)


def draw_dragonhide(ctx):
    def ex(c):
        for x, y in ((62, 80), (70, 80), (78, 80)):
            poly(c, [(x - 2.5, y), (x + 4, y - 3), (x + 2, y + 3)])
        outline(c, 1.3, keep=True)
        src(c, "#fff2d8")
        c.fill()
        for x, y in ((36, 30), (36, 40), (36, 50)):
            poly(c, [(x, y - 3), (x - 6, y - 1), (x, y + 3)])
        outline(c, 1.3, keep=True)
        src(c, "#ffd27a")
        c.fill()
    boots(ctx, BootStyle("#c8383a", sole="#4a1a1a", cuff=GOLDM,
                        detail=scale_pattern("#5a0a14", 0.55, 5.0, 30), extras=ex))
    gem(ctx, 50, 27, 3.2, "#ffb52e", facets=False)
    sparkle(ctx, 84, 34, 4.5)


def draw_thunderstep(ctx):
    def ex(c):
        poly(c, lightning_pts(47, 52, 22, 12))
        outline(c, OW * 1.3, keep=True)
        src(c, "#ffe14a")
        c.fill()
        for x, y in ((20, 56), (24, 74)):
            c.move_to(x, y)
            c.line_to(x - 6, y + 3)
            c.line_to(x - 3, y + 4)
            c.line_to(x - 9, y + 8)
        src(c, "#fff3a0", 0.95)
        c.set_line_width(1.6)
        c.stroke()
    boots(ctx, BootStyle("#3a6fe0", sole="#1a2a5a", cuff="#ffd23a", extras=ex, pointy=3))
    sparkle(ctx, 84, 30, 4.5, "#fff3a0")


def draw_wandering_god(ctx):
    def ex(c):
        feather_wing(c, 37, 30, 24, "#fffbe8")
        lines(c, [((37, 62), (57, 62))], "#fff3b0", 0.8, 1.6)
    boots(ctx, BootStyle(GOLDM, sole="#8a4a10", cuff="#fff0c4", extras=ex, pointy=5,
                        detail=lambda c: lines(c, [((37, 46), (57, 46))], "#8a5a10", 0.5, 1.2)))
    gem(ctx, 48, 26, 3.6, SAPPHIRE)
    gem(ctx, 74, 76, 2.4, RUBY, facets=False)


def draw_skyreach(ctx):
    def det(c):
        for y in (38, 50, 62):
            c.move_to(34, y)
            c.curve_to(44, y + 3, 52, y + 3, 60, y)
        src(c, "#31507a", 0.5)
        c.set_line_width(1.1)
        c.stroke()

    def ex(c):
        for i in range(3):
            y = 30 + i * 7
            poly(c, [(37, y), (22 - i * 2, y - 6 + i), (30, y + 4)])
        outline(c, 1.5, keep=True)
        src(c, "#d6ecff")
        c.fill()
    boots(ctx, BootStyle("#c8daf0", sole="#34507a", cuff=GOLDM, toe_cap="#8fb4e8", detail=det,
                        extras=ex, pointy=4))
    gem(ctx, 48, 26, 3.4, "#3fd0ff")
    gem(ctx, 72, 70, 2.6, "#3fd0ff", facets=False)


def draw_blinkstep(ctx):
    # Afterimages behind.
    for k, a in ((2, 0.3), (1, 0.5)):
        ctx.save()
        ctx.translate(4 - 10 * k, 2 - 2 * k)
        boot_path(26, 19, 34, 84, 0, 5)(ctx)
        ctx.set_source(linear(20, 0, 84, 0, [(0, rgb("#8a6aff", 0)), (1, rgb("#b08aff", a))]))
        ctx.fill()
        ctx.restore()
    for y, ln in ((40, 22), (56, 28), (72, 18)):
        ctx.move_to(30 - ln, y)
        ctx.line_to(30, y)
    src(ctx, "#e0d0ff", 0.8)
    ctx.set_line_width(1.8)
    ctx.stroke()

    def det(c):
        for y in (38, 50, 62):
            c.move_to(34, y)
            c.curve_to(44, y + 3, 52, y + 3, 60, y)
        src(c, "#ffffff", 0.35)
        c.set_line_width(1.1)
        c.stroke()
    render_boot(ctx, BootStyle("#7a4ad8", sole="#241840", cuff="#3fe0ff", toe_cap="#3fe0ff",
                              detail=det, pointy=5), 4, 2)
    gem(ctx, 52, 25, 3.6, "#ff4fd8")
    gem(ctx, 74, 70, 2.6, "#3fe0ff", facets=False)


# ---------------------------------------------------------------------------------------------

ITEMS = {
    0: (draw_sword_iron, None), 1: (draw_staff_oak, None), 2: (draw_dagger, None),
    10: (draw_sword_steel, None), 11: (draw_staff_bronze, None), 12: (draw_sabre_hunter, None),
    20: (draw_sword_cold, None), 21: (draw_staff_jade, None), 22: (draw_scimitar_ember, None),
    30: (draw_sword_dragon, "#6fe6c0"), 31: (draw_staff_star, "#fff2a0"),
    32: (draw_warblade_thunder, "#8fd0ff"),
    40: (draw_sword_sky, "#ffe27a"), 41: (draw_scepter_chaos, "#ff4fc8"),
    42: (draw_godslayer, "#ff3a4a"),
    100: (draw_ring_copper, None), 101: (draw_necklace_bone, None), 102: (draw_charm_wood, None),
    110: (draw_ring_silver, None), 111: (draw_necklace_pearl, None), 112: (draw_amulet_jade, None),
    120: (draw_ring_ruby, None), 121: (draw_pendant_moon, None), 122: (draw_amulet_cateye, None),
    130: (draw_ring_phoenix, "#ffa040"), 131: (draw_necklace_starmoon, "#fff2a0"),
    132: (draw_talisman_thunder, "#8fd0ff"),
    140: (draw_ring_eternity, "#bff4ff"), 141: (draw_heart_genesis, "#ff7aa8"),
    142: (draw_talisman_destiny, "#ffe27a"),
    200: (draw_tunic, None), 201: (draw_leather_vest, None), 202: (draw_worn_chainmail, None),
    210: (draw_studded, None), 211: (draw_iron_mail, None), 212: (draw_apprentice_robe, None),
    220: (draw_steel_cuirass, None), 221: (draw_wolf_hide, None), 222: (draw_mithril, None),
    230: (draw_dragonscale_armor, "#6fe6c0"), 231: (draw_robe_radiance, "#fff2a0"),
    232: (draw_thunderplate, "#8fd0ff"),
    240: (draw_immortal_aegis, "#ffe27a"), 241: (draw_starvault, "#9fb4ff"),
    242: (draw_celestial_plate, "#bff4ff"),
    300: (draw_sandals, None), 301: (draw_cloth_boots, None), 302: (draw_leather_boots, None),
    310: (draw_marching_boots, None), 311: (draw_ironcap_boots, None), 312: (draw_swift_shoes, None),
    320: (draw_windchaser, None), 321: (draw_shadowstep, None), 322: (draw_steel_greaves, None),
    330: (draw_cloudstrider, "#cfe8ff"), 331: (draw_dragonhide, "#ff8a5a"),
    332: (draw_thunderstep, "#fff2a0"),
    340: (draw_wandering_god, "#ffe27a"), 341: (draw_skyreach, "#bfe4ff"),
    342: (draw_blinkstep, "#c08aff"),
}


# Small pieces are drawn larger so every card looks equally full.
ITEM_SCALE = {100: 1.3, 110: 1.22, 120: 1.15, 130: 1.1, 140: 1.08, 102: 1.05, 111: 1.05,
              1: 0.86, 11: 0.86, 21: 0.86, 31: 0.86, 41: 0.78, 40: 0.95, 42: 0.95,
              12: 0.9, 22: 0.9, 240: 0.88, 242: 0.9}


def render_item(eid, quality):
    fn, accent = ITEMS[eid]
    surf = surface(SIZE, SIZE)
    ctx = context(surf)
    ctx.scale(K, K)
    # Keep everything inside the picture with a little room for the glow.
    sc = 0.92 * ITEM_SCALE.get(eid, 1.0)
    ctx.translate(50, 50)
    ctx.scale(sc, sc)
    ctx.translate(-50, -50)
    fn(ctx)
    if quality >= 3:
        glow_col = accent or QUALITY[quality]
        radius, strength = (7, 1.3) if quality == 4 else (4, 0.8)
        surf = add_glow(surf, glow_col, radius, strength)
    if quality == 4:
        ctx = context(surf)
        ctx.scale(K, K)
        sparkle(ctx, 14, 18, 6.5)
        sparkle(ctx, 86, 80, 5)
        sparkle(ctx, 84, 14, 3.2, alpha=0.85)
    return surf


def read_table(path):
    rows = []
    with open(path, "rb") as fh:
        for line in fh.read().decode("utf-8").split("\r\n"):
            if line.strip():
                rows.append(line.split(","))
    return rows


def make_equipment(out, table):
    rows = read_table(table)
    made = []
    for r in rows:
        eid, quality = int(r[0]), int(r[5])
        if eid not in ITEMS:
            raise SystemExit("no picture is drawn for equipment id %d (%s)" % (eid, r[4]))
        path = "%s/EquipmentImages/%d.png" % (out, eid)
        save(render_item(eid, quality), path)
        made.append(("EquipmentImages/%d" % eid, quality))
    return made


# ---------------------------------------------------------------------------------------------
# Quality backgrounds

def quality_card(q, size, grid=False):
    base = QUALITY[q]
    surf = surface(size, size)
    ctx = context(surf)
    m = size * 0.03
    r = size * 0.16
    w = size - 2 * m
    # Outer frame.
    rounded_rect(ctx, m, m, w, w, r)
    ctx.set_source(linear(0, 0, size, size, [(0, lighten(base, 0.45)), (0.5, rgb(base)),
                                             (1, darken(base, 0.35))]))
    ctx.fill_preserve()
    src(ctx, "#1a1220", 0.9)
    ctx.set_line_width(size * 0.022)
    ctx.stroke()
    # Inner field.
    inset = size * (0.075 if grid else 0.065)
    iw = size - 2 * inset
    rounded_rect(ctx, inset, inset, iw, iw, r * 0.7)
    if grid:
        stops = [(0, darken(base, 0.25)), (0.7, darken(base, 0.55)), (1, darken(base, 0.65))]
    else:
        stops = [(0, lighten(base, 0.25)), (0.55, rgb(base)), (1, darken(base, 0.4))]
    ctx.set_source(radial(size * 0.5, size * 0.42, 0, iw * 0.75, stops))
    ctx.fill_preserve()
    ctx.save()
    ctx.clip()
    # Subtle pattern: diagonal lattice of small diamonds.
    step = size / 8.0
    for i in range(-2, 12):
        for j in range(-2, 12):
            cx = i * step + (j % 2) * step / 2
            cy = j * step / 2
            poly(ctx, [(cx, cy - step * 0.12), (cx + step * 0.12, cy), (cx, cy + step * 0.12),
                       (cx - step * 0.12, cy)])
    src(ctx, "#ffffff", 0.07 if grid else 0.1)
    ctx.fill()
    # Top sheen.
    ctx.set_source(linear(0, inset, 0, size * 0.5, [(0, rgb("#ffffff", 0.28)), (1, rgb("#ffffff", 0))]))
    ctx.rectangle(0, 0, size, size * 0.5)
    ctx.fill()
    if q == 4:
        # Legendary shine: a bright diagonal streak and rays from the top.
        ctx.set_source(linear(0, 0, size, size, [(0.0, rgb("#ffffff", 0)), (0.34, rgb("#ffffff", 0)),
                                                 (0.4, rgb("#ffffff", 0.35)), (0.44, rgb("#ffffff", 0)),
                                                 (0.5, rgb("#ffffff", 0)), (0.53, rgb("#ffffff", 0.2)),
                                                 (0.56, rgb("#ffffff", 0)), (1, rgb("#ffffff", 0))]))
        ctx.paint()
        for i in range(10):
            a = -math.pi / 2 + (i - 4.5) * 0.3
            ctx.move_to(size / 2, size * 0.45)
            ctx.line_to(size / 2 + math.cos(a - 0.06) * size, size * 0.45 + math.sin(a - 0.06) * size)
            ctx.line_to(size / 2 + math.cos(a + 0.06) * size, size * 0.45 + math.sin(a + 0.06) * size)
            ctx.close_path()
        src(ctx, "#fff2c8", 0.12)
        ctx.fill()
    if q == 3:
        ctx.set_source(radial(size * 0.5, size * 0.45, 0, size * 0.45,
                              [(0, rgb("#ffffff", 0.22)), (1, rgb("#ffffff", 0))]))
        ctx.paint()
    ctx.restore()
    rounded_rect(ctx, inset, inset, iw, iw, r * 0.7)
    src(ctx, "#1a1220", 0.55)
    ctx.set_line_width(size * 0.012)
    ctx.stroke()
    # Light bevel on the frame.
    rounded_rect(ctx, m + size * 0.012, m + size * 0.012, w - size * 0.024, w - size * 0.024, r * 0.92)
    ctx.set_source(linear(0, 0, size, size, [(0, rgb("#ffffff", 0.55)), (0.5, rgb("#ffffff", 0.1)),
                                             (1, rgb("#ffffff", 0))]))
    ctx.set_line_width(size * 0.012)
    ctx.stroke()
    # Corner studs from rare up.
    if q >= 2:
        for cx, cy in ((inset, inset), (size - inset, inset), (inset, size - inset),
                       (size - inset, size - inset)):
            star(ctx, cx, cy, size * 0.045, size * 0.016, 4, rot=-math.pi / 2)
            src(ctx, "#fff6d8", 0.95)
            ctx.fill()
    if q == 4:
        sparkle(ctx, size * 0.82, size * 0.2, size * 0.07)
        sparkle(ctx, size * 0.2, size * 0.8, size * 0.05, alpha=0.8)
    return surf


def make_backgrounds(out):
    made = []
    for q in range(5):
        save(quality_card(q, 200), "%s/EquipmentBkImages/%d.png" % (out, q))
        save(quality_card(q, 180, grid=True), "%s/EquipmentGridBkImages/%d.png" % (out, q))
        made.append(q)
    return made
