"""The application icon (the hero inside a glowing ring of monsters) and the desktop entry."""

import math

from style import (OUTLINE, circle, context, darken, ellipse, lighten, linear, outline, poly,
                   radial, rgb, rounded_rect, save, smooth_poly, sparkle, src, surface,
                   to_array, from_array, glow_layer, composite_under)

ICON_SIZES = [512, 256, 128, 64, 48, 32]


def monster(ctx, x, y, r, body, angle, ow):
    """A small spiky foe with angry eyes, facing the centre."""
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(angle)
    pts = []
    n = 7
    for i in range(2 * n):
        a = -math.pi / 2 + i * math.pi / n
        rr = r * (1.0 if i % 2 == 0 else 0.72)
        pts.append((rr * math.cos(a), rr * 0.92 * math.sin(a) + r * 0.08))
    poly(ctx, pts)
    outline(ctx, ow * 2, keep=True)
    ctx.set_source(radial(0, 0, 0, r, [(0, lighten(body, 0.35)), (0.7, rgb(body)), (1, darken(body, 0.3))],
                          fx=-r * 0.3, fy=-r * 0.35))
    ctx.fill()
    # eyes look towards the centre (local -y after rotation faces inwards)
    for s in (-1, 1):
        ex, ey = s * r * 0.3, -r * 0.12
        ellipse(ctx, ex, ey, r * 0.2, r * 0.24)
        src(ctx, "#fff6e0")
        ctx.fill()
        circle(ctx, ex, ey - r * 0.08, r * 0.1)
        src(ctx, "#1a1220")
        ctx.fill()
        ctx.move_to(ex - s * r * 0.24, ey - r * 0.34)
        ctx.line_to(ex + s * r * 0.2, ey - r * 0.2)
        src(ctx, "#1a1220")
        ctx.set_line_width(max(1.0, r * 0.1))
        ctx.stroke()
    ctx.restore()


def hero(ctx, cx, cy, r, ow, detail=True):
    """The hero from the front (as the characters' pictures draw him): round friendly head,
    brown hair, a blue tunic and a golden cape."""
    # scarf tail behind
    if detail:
        poly(ctx, [(cx + r * 0.45, cy + r * 0.75), (cx + r * 1.25, cy + r * 1.05),
                   (cx + r * 1.05, cy + r * 1.3), (cx + r * 0.3, cy + r * 1.0)])
        outline(ctx, ow * 2, keep=True)
        src(ctx, "#ffc94a")
        ctx.fill()
    # body
    ellipse(ctx, cx, cy + r * 1.05, r * 0.78, r * 0.5)
    outline(ctx, ow * 2, keep=True)
    ctx.set_source(linear(cx - r, cy + r * 0.6, cx + r, cy + r * 1.5,
                          [(0, rgb("#8fd4ff")), (1, rgb("#2f6fd0"))]))
    ctx.fill()
    poly(ctx, [(cx - r * 0.8, cy + r * 0.75), (cx + r * 0.8, cy + r * 0.75), (cx + r * 0.5, cy + r * 1.1),
               (cx - r * 0.5, cy + r * 1.1)])
    outline(ctx, ow * 1.5, keep=True)
    ctx.set_source(linear(0, cy + r * 0.7, 0, cy + r * 1.1, [(0, rgb("#ffe27a")), (1, rgb("#e0a020"))]))
    ctx.fill()
    # head
    circle(ctx, cx, cy, r)
    outline(ctx, ow * 2, keep=True)
    ctx.set_source(radial(cx, cy, 0, r, [(0, rgb("#fff6e6")), (0.8, rgb("#ffe0c0")), (1, rgb("#e8b890"))],
                          fx=cx - r * 0.3, fy=cy - r * 0.3))
    ctx.fill()
    # hair cap with a fringe
    ctx.save()
    circle(ctx, cx, cy, r)
    ctx.clip()
    ctx.move_to(cx - r * 1.1, cy - r * 0.05)
    ctx.curve_to(cx - r * 1.1, cy - r * 1.4, cx + r * 1.1, cy - r * 1.4, cx + r * 1.1, cy - r * 0.05)
    for i in range(5, -1, -1):
        x = cx - r + i * (2 * r / 5)
        ctx.line_to(x + r * 0.2, cy - r * 0.3)
        ctx.line_to(x, cy - r * 0.05 - (0.12 if i % 2 else 0) * r)
    ctx.close_path()
    ctx.set_source(linear(cx, cy - r, cx, cy, [(0, rgb("#c08a58")), (1, rgb("#7a4a2a"))]))
    ctx.fill_preserve()
    src(ctx, OUTLINE, 0.7)
    ctx.set_line_width(ow)
    ctx.stroke()
    ctx.restore()
    circle(ctx, cx, cy, r)
    outline(ctx, ow * 1.2)
    # eyes
    for s in (-1, 1):
        ellipse(ctx, cx + s * r * 0.36, cy + r * 0.22, r * 0.13, r * 0.19)
        src(ctx, "#1a1220")
        ctx.fill()
        if detail:
            circle(ctx, cx + s * r * 0.36 - r * 0.04, cy + r * 0.15, r * 0.05)
            src(ctx, "#ffffff")
            ctx.fill()
    if detail:
        for s in (-1, 1):
            ellipse(ctx, cx + s * r * 0.62, cy + r * 0.48, r * 0.14, r * 0.08)
            src(ctx, "#ff8a8a", 0.6)
            ctx.fill()
        ctx.move_to(cx - r * 0.12, cy + r * 0.55)
        ctx.curve_to(cx - r * 0.05, cy + r * 0.64, cx + r * 0.05, cy + r * 0.64, cx + r * 0.12, cy + r * 0.55)
        src(ctx, "#1a1220")
        ctx.set_line_width(max(1.0, r * 0.06))
        ctx.stroke()


def draw_icon(S):
    small = S <= 64
    surf = surface(S, S)
    ctx = context(surf)
    ow = max(1.0, S * (0.008 if not small else 0.028))
    m = S * 0.03
    rad = S * 0.2
    rounded_rect(ctx, m, m, S - 2 * m, S - 2 * m, rad)
    ctx.set_source(radial(S / 2, S * 0.45, 0, S * 0.7, [(0, rgb("#4a5a52")), (0.6, rgb("#2b3a35")),
                                                        (1, rgb("#18221f"))]))
    ctx.fill_preserve()
    src(ctx, OUTLINE, 0.9)
    ctx.set_line_width(max(1.0, S * 0.012))
    ctx.stroke()
    c = S / 2
    ring_r = S * (0.3 if not small else 0.255)
    ring_w = S * (0.035 if not small else 0.06)
    # ring glow
    ring = surface(S, S)
    rc = context(ring)
    circle(rc, c, c, ring_r)
    src(rc, "#ffc94a")
    rc.set_line_width(ring_w)
    rc.stroke()
    arr = to_array(ring)
    glow = glow_layer(arr[:, :, 3], "#ffd84a", S * 0.03, 1.6)
    base = to_array(surf)
    base = composite_under(glow, base)
    surf = from_array(base)
    ctx = context(surf)
    ctx.save()
    rounded_rect(ctx, m, m, S - 2 * m, S - 2 * m, rad)
    ctx.clip()
    circle(ctx, c, c, ring_r)
    outline(ctx, ring_w + ow * 2)
    circle(ctx, c, c, ring_r)
    ctx.set_source(linear(c - ring_r, c - ring_r, c + ring_r, c + ring_r,
                          [(0, rgb("#fff6c8")), (0.5, rgb("#ffc94a")), (1, rgb("#e08a1a"))]))
    ctx.set_line_width(ring_w)
    ctx.stroke()
    circle(ctx, c, c, ring_r)
    src(ctx, "#ffffff", 0.5)
    ctx.set_line_width(ring_w * 0.25)
    ctx.stroke()
    # monsters closing in, just outside the ring
    n = 8 if not small else 6
    mr = S * (0.085 if not small else 0.1)
    dist = ring_r + ring_w / 2 + mr * 0.95
    colours = ["#7b3fb5", "#d23a4a", "#8bc34a"]
    for i in range(n):
        a = -math.pi / 2 + (i + 0.5) * 2 * math.pi / n
        x, y = c + dist * math.cos(a), c + dist * math.sin(a)
        monster(ctx, x, y, mr, colours[i % 3], 0.0, ow)
    ctx.restore()
    # the hero in the middle
    hr = S * (0.13 if not small else 0.16)
    hero(ctx, c, c - hr * 0.35, hr, ow, detail=not small or S >= 48)
    if not small:
        sparkle(ctx, c + ring_r * 0.72, c - ring_r * 0.72, S * 0.04)
    return surf


DESKTOP = """[Desktop Entry]
Type=Application
Version=1.0
Name=Ringfall
Name[zh_CN]=环界
Name[zh_TW]=環界
GenericName=Arena action game
GenericName[zh_CN]=竞技场动作游戏
GenericName[zh_TW]=競技場動作遊戲
Comment=Walk the arena while rings of monsters close in; your skills fight for you
Comment[zh_CN]=在竞技场中行走，怪物围成圆环逼近，技能自动为你战斗
Comment[zh_TW]=在競技場中行走，怪物圍成圓環逼近，技能自動為你戰鬥
Exec=ringfall
Icon=ringfall
Terminal=false
Categories=Game;ActionGame;
Keywords=arena;action;roguelike;skills;
Keywords[zh_CN]=竞技场;动作;技能;
Keywords[zh_TW]=競技場;動作;技能;
StartupNotify=true
"""


def make_branding(out):
    made = []
    for S in ICON_SIZES:
        save(draw_icon(S), "%s/icon/ringfall-%d.png" % (out, S))
        made.append("icon/ringfall-%d" % S)
    with open("%s/ringfall.desktop" % out, "w", encoding="utf-8", newline="\n") as fh:
        fh.write(DESKTOP)
    return made
