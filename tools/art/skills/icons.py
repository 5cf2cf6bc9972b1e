"""Skill icons (SkillImages/<id>.png): the skill's object on a rounded-square badge whose colour
tells the skill's family."""
import math

import cairo

import common as C
import fxkit as F
import objects as O
from common import np
from shapes import jagged

S = 160
INSET = 7
RADIUS = 30

FAMILIES = {
    "blade": C.hexc("#3f8fe0"),
    "orbit": C.hexc("#17a88e"),
    "fire": C.hexc("#e2593a"),
    "arcane": C.hexc("#6656d8"),
    "impact": C.hexc("#c47c2a"),
    "tide": C.hexc("#1fa9c9"),
}

FAMILY_OF = {0: "arcane", 1: "blade", 2: "blade", 3: "orbit", 4: "orbit", 5: "blade", 6: "impact", 7: "fire",
             8: "arcane", 9: "fire", 10: "blade", 11: "impact", 12: "arcane", 13: "impact", 14: "arcane",
             15: "blade", 16: "tide", 17: "tide", 18: "orbit", 19: "orbit"}


def _face_path(ctx, lip=0):
    C.rounded_rect(ctx, INSET, INSET + lip, S - 2 * INSET, S - 2 * INSET - 4, RADIUS)


def badge(color):
    surf, ctx = C.surface(S, S)
    # the lip: the badge's thickness showing at the bottom
    _face_path(ctx, lip=5)
    C.rgba(ctx, C.darken(color, 0.5))
    ctx.fill()
    _face_path(ctx)
    g = cairo.LinearGradient(INSET, INSET, S - INSET, S - INSET)
    g.add_color_stop_rgb(0.0, *C.lighten(color, 0.3))
    g.add_color_stop_rgb(0.5, *color)
    g.add_color_stop_rgb(1.0, *C.darken(color, 0.3))
    ctx.set_source(g)
    ctx.fill()
    ctx.save()
    _face_path(ctx)
    ctx.clip()
    cx, cy = S / 2, S / 2 - 4
    for i in range(16):
        a0 = math.tau * i / 16
        ctx.move_to(cx, cy)
        ctx.arc(cx, cy, S, a0, a0 + math.tau / 32)
        ctx.close_path()
    C.rgba(ctx, C.WHITE, 0.07)
    ctx.fill()
    g = cairo.RadialGradient(cx, cy, 0, cx, cy, S * 0.5)
    g.add_color_stop_rgba(0.0, 1, 1, 1, 0.38)
    g.add_color_stop_rgba(0.6, 1, 1, 1, 0.08)
    g.add_color_stop_rgba(1.0, 1, 1, 1, 0.0)
    ctx.set_source(g)
    ctx.paint()
    # gloss over the top
    ctx.save()
    ctx.translate(S / 2, INSET - 8)
    ctx.scale(S * 0.62, 40)
    ctx.arc(0, 0, 1, 0, math.tau)
    ctx.restore()
    C.rgba(ctx, C.WHITE, 0.16)
    ctx.fill()
    ctx.restore()
    C.rounded_rect(ctx, INSET + 3.5, INSET + 3.5, S - 2 * INSET - 7, S - 2 * INSET - 11, RADIUS - 3.5)
    ctx.set_line_width(2.5)
    C.rgba(ctx, C.lighten(color, 0.55), 0.75)
    ctx.stroke()
    lay = C.to_layer(surf)
    ms, mc = C.surface(S, S)
    C.rounded_rect(mc, INSET + 2, INSET + 2, S - 2 * INSET - 4, S - 2 * INSET - 8, RADIUS - 2)
    C.rgba(mc, C.WHITE)
    mc.fill()
    mask = C.to_layer(ms)[..., 3]
    return lay, mask


def obj(fn, scale, angle=0.0, cx=S / 2, cy=S / 2, ol=4.0, **kw):
    lay = C.draw(S, S, fn, scale=scale, cx=cx, cy=cy, angle=angle, **kw)
    return C.sticker(lay, ol, px=3)


def drop_shadow(lay, dx=3, dy=5, alpha=0.4):
    a = C.shift(lay[..., 3], dx, dy)
    return C.solid(C.blur(a, 2.5), C.hexc("#140c1c"), alpha)


def _speed_lines(pairs, width=6, color=C.WHITE, alpha=0.6):
    out = C.empty(S, S)
    for head, tail in pairs:
        out = C.over(F.streak(S, S, head, tail, width, color, alpha), out)
    return out


# [SECTION] Compositions: each returns the layers bottom first (the badge comes under them)

def icon0():
    sig = C.draw(S, S, lambda c, p: (c.scale(1, 0.55), O.sigil(c, p * 1.5, 0.0, 1.3)), scale=64, cy=S / 2 + 22)
    sig = C.over(sig, C.outline(sig, 2.0, opacity=0.5))
    g = C.glow(sig, 5, C.GOLD, 0.9)
    # light rising from the circle
    yy, xx = np.mgrid[0:S, 0:S].astype(np.float32)
    col = np.clip(1 - np.abs(xx - S / 2) / 46.0, 0, 1) ** 1.5 * np.clip((yy - 22) / 80.0, 0, 1)
    col *= np.clip((S / 2 + 30 - yy) / 20.0, 0, 1)
    rise = C.solid(col * 0.55, C.hexc("#ffe9a8"))
    tw = F.twinkles(S, S, [(52, 52, 8, 1), (106, 40, 10, 1), (118, 78, 6, 0.9), (44, 88, 6, 0.9),
                           (80, 30, 7, 0.9)], C.GOLD)
    return [g, sig, rise, tw]


def icon1():
    back = obj(O.sword, 46, angle=-45, cx=S / 2 + 16, cy=S / 2 - 6, ol=3.5)
    front = obj(O.sword, 58, angle=-45, cx=S / 2 - 6, cy=S / 2 + 10)
    sl = _speed_lines([((44, 126), (18, 152)), ((70, 136), (44, 160)), ((36, 104), (10, 130))], 7, C.hexc("#d9f0ff"))
    return [sl, C.glow(back, 4, C.SKY, 0.7), back, C.glow(front, 5, C.SKY, 0.8), front]


def icon2():
    return [obj(O.crossbow, 62, angle=-40, cx=S / 2 - 2, cy=S / 2 + 4)]


def icon3():
    s, c = C.surface(S, S)
    c.arc(S / 2, S / 2 + 6, 58, math.radians(150), math.radians(330))
    c.set_line_width(6)
    C.rgba(c, C.WHITE, 0.45)
    c.stroke()
    arc = C.to_layer(s)
    return [arc, obj(O.boomerang, 60, angle=-18, cy=S / 2 + 10)]


def icon4():
    w = obj(O.wheel, 58, angle=10, ol=4.0, glint=0.8)
    return [C.glow(w, 6, C.GOLD, 0.7), w]


def icon5():
    layers = []
    for i in range(5):
        a = -90 + 72 * i + 36
        rad = math.radians(a)
        n = obj(lambda c, p: (c.scale(1.0, 1.3), O.needle(c, p)), 40, angle=a, cx=S / 2 + math.cos(rad) * 34,
                cy=S / 2 + 4 + math.sin(rad) * 34, ol=3.0)
        layers.append(n)
    bl = obj(lambda c, p: O.blossom(c, p, 0, 0, 1.0), 30, cy=S / 2 + 4)
    return layers + [C.glow(bl, 5, C.CREAM, 0.6), bl]


def icon6():
    s, c = C.surface(S, S)
    c.translate(S / 2, S / 2)
    for r, a0 in ((62, -0.5), (50, 2.6)):
        c.arc(0, 0, r, a0, a0 + 1.3)
        c.set_line_width(6)
        C.rgba(c, C.WHITE, 0.5)
        c.stroke()
    return [C.to_layer(s), obj(O.staff, 66, angle=-40, ol=4.0)]


def icon7():
    l = C.draw(S, S, lambda c, p: (c.scale(1.0, 1.45), O.lance(c, p, 0.5)), scale=74, angle=-45)
    l = C.outline(l, 3.5, opacity=0.8)
    g = C.glow(l, 8, C.GOLD, 1.0)
    tw = F.twinkles(S, S, [(50, 80, 8, 1), (84, 116, 7, 1), (114, 56, 10, 1)], C.GOLD)
    return [g, l, tw]


def icon8():
    import projectiles

    def fn(c, p, ph):
        c.rotate(math.radians(40))
        c.translate(0, -0.1)
        projectiles._gale(c, p, ph)
    back = C.draw(S, S, fn, scale=42, cx=S / 2 - 26, cy=S / 2 + 26, ph=0.6)
    back = C.outline(back, 3.0, color=C.hexc("#0f3f3a"), opacity=0.8)
    l = C.draw(S, S, fn, scale=60, cx=S / 2 + 4, cy=S / 2 + 4, ph=0.15)
    l = C.outline(l, 4.0, color=C.hexc("#0f3f3a"), opacity=0.9)
    return [C.fade(back, 0.85), C.glow(l, 5, C.TEAL, 0.6), l]


def icon9():
    b = obj(O.bomb, 58, angle=0, cx=S / 2 - 2, cy=S / 2 + 4, spark=0)
    rnd = F.prng(99)
    tongues = [(40, 146, 26, 34, -0.1, 0), (62, 150, 30, 44, 0.05, 0.05), (98, 150, 30, 42, 0.1, 0),
               (122, 148, 24, 32, 0.15, 0), (80, 152, 26, 30, 0, 0)]
    fl = F.flames(S, S, tongues)
    spark = F.twinkles(S, S, [(S / 2 - 2 + 0.8 * 58, S / 2 + 4 - 0.86 * 58, 14, 1.0)], C.GOLD)
    return [fl, b, spark]


def icon10():
    a = obj(O.dart, 56, angle=-45, cx=S / 2 - 16, cy=S / 2 - 2, ol=3.5)
    b = obj(O.dart, 56, angle=-45, cx=S / 2 + 4, cy=S / 2 + 18, ol=3.5)
    sl = _speed_lines([((30, 104), (10, 124)), ((50, 124), (30, 144)), ((72, 144), (54, 160))], 6,
                      C.hexc("#d9f0ff"))
    return [sl, drop_shadow(a), a, drop_shadow(b), b]


def icon11():
    b = C.sticker(C.draw(S, S, lambda c, p: O.ball_pattern(c, p, 0.25), scale=46, cx=S / 2 + 10, cy=S / 2 + 2),
                  4.0, px=3, hi=0.25, lo=0.25)
    sl = _speed_lines([((48, 62), (14, 62)), ((40, 84), (8, 84)), ((48, 106), (16, 106))], 8, C.WHITE, 0.7)
    return [sl, drop_shadow(b, 0, 0, 0.0), b]


def icon12():
    rnd = F.prng(12)
    paths = F.lightning(rnd, (88, 60), (64, 146), depth=5, rough=0.2, branches=2, branch_len=0.3)
    bolt = F.energy(S, S, paths, C.hexc("#ffd45a"), 8.0)
    cl = obj(O.cloud, 52, cy=S / 2 - 22)
    big = obj(lambda c, p: O.bolt_shape(c, p, 0.55), 68, cx=S / 2 + 2, cy=S / 2 + 32, angle=8)
    return [bolt, C.glow(big, 6, C.GOLD, 0.9), big, cl]


def icon13():
    s, c = C.surface(S, S)
    rnd = F.prng(13)
    for i in range(6):
        a = math.pi + math.pi * i / 5
        pts = jagged((64, 134), (64 + 58 * math.cos(a), 134 - 18 * abs(math.sin(a)) + 14), rnd, 3, 0.2)
        c.move_to(*pts[0])
        for p in pts[1:]:
            c.line_to(*p)
    c.set_line_width(4)
    C.rgba(c, C.hexc("#2a1a12"), 0.8)
    c.stroke()
    cracks = C.to_layer(s)
    ring = F.ring(S, S, 64, 134, 40, 6, C.hexc("#ffe2a0"), sy=0.35, core=C.WHITE)
    h = obj(O.hammer, 60, angle=-135, cx=S / 2 + 14, cy=S / 2 - 6)
    return [cracks, ring, drop_shadow(h), h]


def icon14():
    nodes = [(34, 118), (82, 48), (128, 110)]
    rnd = F.prng(14)
    paths = []
    for a, b in zip(nodes[:-1], nodes[1:]):
        paths.append((jagged(a, b, rnd, 5, 0.2), 1.0))
        paths.append((jagged(a, b, rnd, 4, 0.3), 0.4))
    e = F.energy(S, S, paths, C.SKY, 8.0)
    glows = C.empty(S, S)
    for (x, y) in nodes:
        glows = C.over(C.radial_glow(S, S, x, y, 30, C.SKY, 1.0, falloff=1.6), glows)

    def orbs(c, p):
        for (x, y) in nodes:
            c.arc(x, y, 13, 0, math.tau)
            C.fill_ball(c, x, y, 13, C.hexc("#bfe6ff"), 0.8, 0.3)
    o = C.sticker(C.draw(S, S, orbs, scale=1.0, cx=0, cy=0), 3.0, px=3)
    return [glows, e, o]


def icon15():
    g = obj(O.glaive, 64, angle=35, cx=S / 2 + 6, cy=S / 2 + 8)
    s, c = C.surface(S, S)
    from shapes import arc_pts, ribbon, taper
    pts = arc_pts(S / 2 + 6, S / 2 + 8, 62, math.radians(150), math.radians(285), 40)
    ribbon(c, pts, taper(40, 0.5, 9, tip1=0.1, round1=False))
    C.rgba(c, C.WHITE, 0.75)
    c.fill()
    sl = C.to_layer(s)
    return [C.glow(sl, 4, C.SKY, 0.8), sl, drop_shadow(g), g]


def icon16():
    f = obj(O.flute, 60, angle=-35, cy=S / 2 + 10)
    notes = obj(lambda c, p: (O.note(c, p, -0.55, -0.2, 1.0), O.note(c, p, 0.35, -0.55, 0.8)), 60, ol=3.0)
    fl = C.draw(S, S, lambda c, p: O.snowflake(c, p, 1.0, 0.14), scale=20, cx=S / 2 + 42, cy=S / 2 + 34)
    fl = C.outline(fl, 2.5)
    return [drop_shadow(f), f, notes, C.glow(fl, 3, C.SKY, 0.8), fl]


def icon17():
    rip = C.over(F.ring(S, S, S / 2, 130, 50, 6, C.hexc("#bff3ff"), sy=0.32, core=C.WHITE),
                 F.ring(S, S, S / 2, 130, 30, 5, C.hexc("#bff3ff"), sy=0.32, alpha=0.8))
    t = obj(lambda c, p: (c.scale(1.25, 1.0), O.trident(c, p)), 66, angle=0, cy=S / 2 - 10)
    return [rip, drop_shadow(t), t]


def icon18():
    s, c = C.surface(S, S)
    c.translate(S / 2, S / 2)
    c.arc(0, 0, 56, 0, math.tau)
    c.set_line_width(5)
    C.rgba(c, C.WHITE, 0.35)
    c.stroke()
    sw = C.to_layer(s)
    a = obj(lambda c, p: (c.translate(0, 0.55), O.axe(c, p)), 44, angle=35, cx=S / 2 - 18, cy=S / 2 + 14, ol=3.5)
    b = obj(lambda c, p: (c.translate(0, 0.55), O.axe(c, p)), 44, angle=215, cx=S / 2 + 18, cy=S / 2 - 14, ol=3.5)
    return [sw, a, b]


def icon19():
    s, c = C.surface(S, S)
    c.translate(S / 2 - 30, S / 2 + 30)
    c.arc(0, 0, 76, math.radians(-95), math.radians(-10))
    c.set_line_width(6)
    C.rgba(c, C.WHITE, 0.45)
    c.stroke()
    arc = C.to_layer(s)
    m = obj(O.meteor, 64, angle=-40, cx=S / 2 - 6, cy=S / 2 + 8)
    return [arc, drop_shadow(m), m]


ICONS = [icon0, icon1, icon2, icon3, icon4, icon5, icon6, icon7, icon8, icon9, icon10, icon11, icon12, icon13,
         icon14, icon15, icon16, icon17, icon18, icon19]


def icon(sid):
    lay, mask = badge(FAMILIES[FAMILY_OF[sid]])
    content = C.empty(S, S)
    for l in ICONS[sid]():
        content = C.over(l, content)
    content = content * mask[..., None]
    out = C.over(content, lay)
    return C.outline(out, 3.0)


def make(writer, log):
    for sid in range(len(ICONS)):
        writer.save("SkillImages/%d.png" % sid, icon(sid))
    log("skill icons: %d pictures (%dx%d)" % (len(ICONS), S, S))
