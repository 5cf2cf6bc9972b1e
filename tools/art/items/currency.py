"""Currency icons: gold, equipment souls, pet food cans, stamina, match energy, battle coins."""

import math

from style import (OUTLINE, Figure, circle, context, darken, ellipse, lighten, lightning_pts,
                   linear, outline, poly, radial, rgb, rounded_rect, save, smooth_poly, sparkle,
                   src, star, surface, add_glow)

SIZE = 96
OW = 2.6


def coin(ctx, cx, cy, rx, ry, thick, face, rim_dark, emblem=None):
    """A coin seen slightly from above: an edge band and a face with a raised rim."""
    ctx.save()
    ctx.new_path()

    def body(c):
        ellipse(c, cx, cy + thick, rx, ry)
        c.rectangle(cx - rx, cy, 2 * rx, thick)
        ellipse(c, cx, cy, rx, ry)
    body(ctx)
    outline(ctx, OW * 2)
    ellipse(ctx, cx, cy + thick, rx, ry)
    ctx.rectangle(cx - rx, cy, 2 * rx, thick)
    ctx.set_source(linear(cx - rx, 0, cx + rx, 0, [(0, rgb(rim_dark)), (0.35, lighten(rim_dark, 0.3)),
                                                   (1, darken(rim_dark, 0.35))]))
    ctx.fill()
    # ridges on the edge
    for i in range(1, 12):
        x = cx - rx + 2 * rx * i / 12.0
        yy = cy + ry * math.sqrt(max(0.0, 1 - ((x - cx) / rx) ** 2))
        ctx.move_to(x, yy)
        ctx.line_to(x, yy + thick * 0.9)
    src(ctx, OUTLINE, 0.3)
    ctx.set_line_width(0.9)
    ctx.stroke()
    # face
    ellipse(ctx, cx, cy, rx, ry)
    src(ctx, OUTLINE, 0.6)
    ctx.set_line_width(1.4)
    ctx.stroke()
    ellipse(ctx, cx, cy, rx, ry)
    ctx.set_source(linear(cx - rx, cy - ry, cx + rx, cy + ry, [(0, lighten(face, 0.5)), (0.5, rgb(face)),
                                                               (1, darken(face, 0.2))]))
    ctx.fill()
    ellipse(ctx, cx, cy, rx * 0.78, ry * 0.78)
    ctx.set_source(linear(cx + rx, cy + ry, cx - rx, cy - ry, [(0, lighten(face, 0.35)), (0.5, rgb(face)),
                                                               (1, darken(face, 0.15))]))
    ctx.fill_preserve()
    src(ctx, darken(face, 0.45), 0.7)
    ctx.set_line_width(1.2)
    ctx.stroke()
    if emblem:
        emblem(ctx, cx, cy, rx * 0.78, ry * 0.78)
    ctx.restore()


def draw_gold():
    surf = surface(SIZE, SIZE)
    ctx = context(surf)
    ctx.scale(SIZE / 100.0, SIZE / 100.0)

    def star_emblem(c, cx, cy, rx, ry):
        c.save()
        c.translate(cx, cy)
        c.scale(1, ry / rx)
        star(c, 0, 0, rx * 0.62, rx * 0.26, 5)
        src(c, "#c98716", 0.9)
        c.fill()
        star(c, -1, -1.2, rx * 0.55, rx * 0.22, 5)
        src(c, "#fff3b0", 0.95)
        c.fill()
        c.restore()
    # A stack behind, a coin in front.
    for i in range(4):
        coin(ctx, 38, 72 - i * 9, 26, 11, 7, "#ffcf4d", "#c98716")
    coin(ctx, 64, 62, 26, 24, 6, "#ffd95a", "#c98716", star_emblem)
    sparkle(ctx, 80, 30, 8)
    sparkle(ctx, 20, 26, 5)
    return surf


def draw_souls():
    """The equipment soul: a spirit flame with a bright heart."""
    surf = surface(SIZE, SIZE)
    ctx = context(surf)
    ctx.scale(SIZE / 100.0, SIZE / 100.0)

    def flame(c, s=1.0, dy=0.0):
        c.save()
        c.translate(50, 58 + dy)
        c.scale(s, s)
        c.move_to(0, 34)
        c.curve_to(-24, 34, -32, 14, -26, -2)
        c.curve_to(-22, -12, -14, -14, -12, -26)
        c.curve_to(-6, -18, -8, -10, -4, -6)
        c.curve_to(-2, -22, 6, -34, 4, -46)
        c.curve_to(16, -36, 18, -20, 14, -10)
        c.curve_to(20, -14, 24, -20, 24, -28)
        c.curve_to(34, -12, 34, 8, 26, 20)
        c.curve_to(20, 30, 10, 34, 0, 34)
        c.close_path()
        c.restore()
    flame(ctx)
    outline(ctx, OW * 2, keep=True)
    ctx.set_source(linear(0, 10, 0, 92, [(0, rgb("#b8fff0")), (0.45, rgb("#2fd1b0")),
                                         (1, rgb("#3f5fd0"))]))
    ctx.fill()
    flame(ctx, 0.62, 8)
    ctx.set_source(linear(0, 40, 0, 90, [(0, rgb("#ffffff", 0.95)), (1, rgb("#9ff5ff", 0.7))]))
    ctx.fill()
    # Eyes: the soul is a friendly little spirit.
    for x in (43, 57):
        ellipse(ctx, x, 72, 3.2, 4.4)
        src(ctx, "#1a3a5a")
        ctx.fill()
        circle(ctx, x - 1, 70.5, 1.2)
        src(ctx, "#ffffff")
        ctx.fill()
    surf = add_glow(surf, "#5fffe0", 5, 0.8)
    ctx = context(surf)
    ctx.scale(SIZE / 100.0, SIZE / 100.0)
    sparkle(ctx, 22, 30, 6)
    sparkle(ctx, 82, 46, 4.5)
    return surf


def draw_cans():
    """Pet food: a round tin with a pull-ring lid and a paw on the label."""
    surf = surface(SIZE, SIZE)
    ctx = context(surf)
    ctx.scale(SIZE / 100.0, SIZE / 100.0)
    cx, top, bot, rx, ry = 50, 34, 78, 32, 11
    # body
    ctx.new_path()
    ctx.move_to(cx - rx, top)
    ctx.line_to(cx - rx, bot)
    ctx.save()
    ctx.translate(cx, bot)
    ctx.scale(rx, ry)
    ctx.arc_negative(0, 0, 1, math.pi, 0)
    ctx.restore()
    ctx.line_to(cx + rx, top)
    ctx.close_path()
    path = ctx.copy_path()
    outline(ctx, OW * 2)
    ellipse(ctx, cx, top, rx, ry)
    outline(ctx, OW * 2)
    ctx.append_path(path)
    ctx.set_source(linear(cx - rx, 0, cx + rx, 0, [(0, rgb("#d8dee8")), (0.3, rgb("#ffffff")),
                                                   (1, rgb("#8a96a8"))]))
    ctx.fill()
    # label band
    ctx.save()
    ctx.append_path(path)
    ctx.clip()
    ctx.rectangle(cx - rx, top + 8, 2 * rx, 30)
    ctx.set_source(linear(cx - rx, 0, cx + rx, 0, [(0, rgb("#e0504a")), (0.3, rgb("#ff7a5a")),
                                                   (1, rgb("#a82a30"))]))
    ctx.fill()
    for y in (top + 8, top + 38):
        ctx.move_to(cx - rx, y)
        ctx.line_to(cx + rx, y)
    src(ctx, OUTLINE, 0.5)
    ctx.set_line_width(1.2)
    ctx.stroke()
    # paw print
    px, py = cx, top + 25
    ellipse(ctx, px, py + 2, 7, 5.5)
    for dx, dy in ((-8, -6), (-3, -10), (3, -10), (8, -6)):
        ellipse(ctx, px + dx, py + dy, 2.6, 3.2)
    src(ctx, "#fff1cf")
    ctx.fill()
    ctx.restore()
    # lid
    ellipse(ctx, cx, top, rx, ry)
    ctx.set_source(linear(cx - rx, top - ry, cx + rx, top + ry,
                          [(0, rgb("#ffffff")), (1, rgb("#a8b2c2"))]))
    ctx.fill()
    ellipse(ctx, cx, top, rx * 0.82, ry * 0.78)
    src(ctx, "#7a8698", 0.7)
    ctx.set_line_width(1.3)
    ctx.stroke()
    # pull ring
    ellipse(ctx, cx + 6, top - 1, 9, 4)
    src(ctx, OUTLINE, 0.85)
    ctx.set_line_width(4.5)
    ctx.stroke()
    ellipse(ctx, cx + 6, top - 1, 9, 4)
    src(ctx, "#e8edf4")
    ctx.set_line_width(2.2)
    ctx.stroke()
    sparkle(ctx, 80, 22, 6)
    return surf


def draw_stamina():
    surf = surface(SIZE, SIZE)
    ctx = context(surf)
    ctx.scale(SIZE / 100.0, SIZE / 100.0)
    pts = lightning_pts(50, 50, 86, 64)
    poly(ctx, pts)
    outline(ctx, OW * 2, keep=True)
    ctx.set_source(linear(30, 8, 70, 92, [(0, rgb("#fffbd0")), (0.4, rgb("#ffd84a")),
                                          (1, rgb("#f08a1a"))]))
    ctx.fill()
    # highlight on the upper stroke
    poly(ctx, [(pts[0][0] - 2, pts[0][1] + 4), (pts[1][0] + 6, pts[1][1] - 3),
               (pts[1][0] + 10, pts[1][1] - 3), (pts[0][0] + 3, pts[0][1] + 4)])
    src(ctx, "#ffffff", 0.6)
    ctx.fill()
    sparkle(ctx, 22, 24, 6)
    sparkle(ctx, 80, 74, 5)
    return surf


def draw_energy():
    """Match energy: a sky-blue crystal with a glowing core."""
    surf = surface(SIZE, SIZE)
    ctx = context(surf)
    ctx.scale(SIZE / 100.0, SIZE / 100.0)
    cx = 50
    outer = [(cx, 8), (cx + 24, 30), (cx + 20, 72), (cx, 92), (cx - 20, 72), (cx - 24, 30)]
    poly(ctx, outer)
    outline(ctx, OW * 2, keep=True)
    ctx.set_source(linear(26, 8, 74, 92, [(0, rgb("#d8f2ff")), (0.5, rgb("#4fb8ff")),
                                          (1, rgb("#2a5fc8"))]))
    ctx.fill()
    facets = [
        ([(cx, 8), (cx - 24, 30), (cx - 8, 34)], 0.45),
        ([(cx, 8), (cx + 24, 30), (cx + 8, 34)], 0.15),
        ([(cx - 24, 30), (cx - 20, 72), (cx - 8, 64), (cx - 8, 34)], 0.3),
        ([(cx + 24, 30), (cx + 20, 72), (cx + 8, 64), (cx + 8, 34)], -0.25),
        ([(cx - 20, 72), (cx, 92), (cx - 8, 64)], 0.0),
        ([(cx + 20, 72), (cx, 92), (cx + 8, 64)], -0.35),
        ([(cx - 8, 34), (cx + 8, 34), (cx + 8, 64), (cx - 8, 64)], 0.2),
        ([(cx, 8), (cx - 8, 34), (cx + 8, 34)], 0.55),
        ([(cx - 8, 64), (cx + 8, 64), (cx, 92)], -0.15),
    ]
    for pts, t in facets:
        poly(ctx, pts)
        src(ctx, "#ffffff" if t > 0 else "#0a2a6a", abs(t) * 0.55)
        ctx.fill_preserve()
        src(ctx, "#ffffff", 0.35)
        ctx.set_line_width(0.9)
        ctx.stroke()
    poly(ctx, lightning_pts(cx, 50, 28, 14))
    src(ctx, "#ffffff", 0.95)
    ctx.fill()
    surf = add_glow(surf, "#6fd0ff", 5, 0.8)
    ctx = context(surf)
    ctx.scale(SIZE / 100.0, SIZE / 100.0)
    sparkle(ctx, 80, 22, 6)
    sparkle(ctx, 20, 70, 4.5)
    return surf


def draw_battle_coin():
    """The battle coin: a silver coin struck with two crossed swords."""
    surf = surface(SIZE, SIZE)
    ctx = context(surf)
    ctx.scale(SIZE / 100.0, SIZE / 100.0)

    def swords(c, cx, cy, rx, ry):
        for s in (-1, 1):
            c.save()
            c.translate(cx, cy)
            c.scale(1, ry / rx)
            c.rotate(s * math.pi / 4)
            poly(c, [(0, -rx * 0.8), (3, -rx * 0.62), (3, rx * 0.3), (-3, rx * 0.3), (-3, -rx * 0.62)])
            src(c, "#56627a", 0.95)
            c.fill()
            c.rectangle(-8, rx * 0.3, 16, 4)
            c.rectangle(-2, rx * 0.3 + 4, 4, 9)
            src(c, "#3a4458")
            c.fill()
            c.restore()
    coin(ctx, 50, 46, 38, 36, 8, "#e4eaf2", "#8a96aa", swords)
    sparkle(ctx, 80, 18, 7)
    return surf


CURRENCIES = [
    ("gold", draw_gold), ("souls", draw_souls), ("cans", draw_cans), ("stamina", draw_stamina),
    ("energy", draw_energy), ("coin", draw_battle_coin),
]


def make_currency(out):
    names = []
    for name, fn in CURRENCIES:
        save(fn(), "%s/Currency/%s.png" % (out, name))
        names.append(name)
    return names
