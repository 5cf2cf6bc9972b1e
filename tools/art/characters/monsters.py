"""Monsters: the small horde imp, ten big-monster looks, the small boss and the big boss."""
import math

from style import (CRIMSON, MAGENTA, OUTLINE, PURPLE, SICK, Canvas, blob, crop, curve, darker,
                   ellipse, finish, flat, glow, hexc, lighter, line, mix, part, poly, sparkle,
                   spiky, tube, union_box, bbox, trim)

VIOLET = hexc('#5a2d8c')
PLUM = hexc('#3d2159')
LAVENDER = hexc('#b38ae0')
BONE = hexc('#efe3cf')
EYE_WHITE = hexc('#fff4f8')
TOXIC = hexc('#b6e35a')
EMBER = hexc('#ff6a3d')
STEEL = hexc('#5b5470')
DARK_STEEL = hexc('#3b3450')


# ---------------------------------------------------------------------------------------------
# Shared bits

def angry_eye(ctx, cx, cy, r, iris=MAGENTA, tilt=1, glow_r=None, lid=0.45):
    """An eye with a slanted angry lid; tilt = +1 slants down towards the face's centre on the
    right eye, -1 for the left eye."""
    if glow_r:
        glow(ctx, cx, cy, glow_r, iris, 0.55)
    part(ctx, lambda c: ellipse(c, cx, cy, r, r * 0.92), EYE_WHITE, line=max(0.8, r * 0.22),
         light=0.1, dark=0.18)
    flat(ctx, lambda c: ellipse(c, cx + r * 0.12 * tilt, cy + r * 0.1, r * 0.55, r * 0.6), iris)
    flat(ctx, lambda c: ellipse(c, cx + r * 0.12 * tilt, cy + r * 0.12, r * 0.24, r * 0.32),
         darker(iris, 0.7))
    sparkle(ctx, cx - r * 0.25, cy - r * 0.25, r * 0.2, 0.9)
    # the lid: a dark wedge over the top, lower towards the nose
    inner = cx - tilt * r * 1.15
    outer = cx + tilt * r * 1.15
    flat(ctx, lambda c: poly(c, [(outer, cy - r * 1.3), (outer, cy - r * (0.95 - lid * 0.4)),
                                 (inner, cy - r * (0.55 - lid)), (inner, cy - r * 1.3)]),
         OUTLINE, 0.95)


def fangs(ctx, pts, size, rgb=BONE, lw=0.8):
    for (x, y, dirn) in pts:
        part(ctx, lambda c, x=x, y=y, d=dirn: poly(c, [(x - size * 0.5, y), (x + size * 0.5, y),
                                                       (x, y + size * 1.3 * d)]),
             rgb, line=lw, light=0.2, dark=0.2)


def horn(ctx, base_x, base_y, tip_x, tip_y, width, rgb, lw=1.0, bend=0.25):
    mx, my = (base_x + tip_x) / 2, (base_y + tip_y) / 2
    nx, ny = -(tip_y - base_y), tip_x - base_x
    cx, cy = mx + nx * bend, my + ny * bend
    dx, dy = (tip_x - base_x), (tip_y - base_y)
    ln = math.hypot(dx, dy) or 1
    px, py = -dy / ln * width / 2, dx / ln * width / 2

    def p(c):
        c.move_to(base_x + px, base_y + py)
        c.curve_to(cx + px * 0.6, cy + py * 0.6, tip_x, tip_y, tip_x, tip_y)
        c.curve_to(tip_x, tip_y, cx - px * 0.6, cy - py * 0.6, base_x - px, base_y - py)
        c.close_path()
    part(ctx, p, rgb, line=lw, light=0.45, dark=0.45)


def make_picture(draw, size, origin, outline, shadow, t=0.0, rim=0.38, scale=1.0):
    """Draws one figure (designed around the origin) and finishes it. `scale` enlarges the
    drawing; the shadow is given in final pixels relative to the origin."""
    cv = Canvas(size[0], size[1], origin[0], origin[1])
    cv.ctx.scale(scale, scale)
    draw(cv.ctx, t)
    return finish(cv, outline=outline, shadow=shadow, rim=rim)


# ---------------------------------------------------------------------------------------------
# Type 0: the small monster, a horned slime imp that comes in hordes (about 60 px)

def small_imp(ctx, t):
    body = PURPLE
    # little feet/drips
    for x in (-12, 0, 11):
        part(ctx, lambda c, x=x: ellipse(c, x, 19, 7, 4.5), darker(body, 0.25), line=1.1)
    # arms (behind the body on the far side, in front on the near side)
    tube(ctx, [(-14, 2), (-22, -4), (-24, -12)], 5.5, darker(body, 0.1), line=1.1)
    part(ctx, lambda c: poly(c, [(-27, -12), (-25, -19), (-23, -12), (-21, -17), (-20.5, -10)]),
         BONE, line=0.9, light=0.2)
    # body: a leaning teardrop with a flicked tip
    part(ctx, lambda c: blob(c, [(2, -27), (9, -19), (18, -9), (21, 4), (16, 17), (0, 21),
                                 (-16, 17), (-21, 4), (-17, -8), (-8, -17)]), body, line=1.3)
    # belly
    flat(ctx, lambda c: ellipse(c, -1, 9, 12, 8.5), lighter(body, 0.28), 0.55)
    # horns
    horn(ctx, -9, -14, -15, -27, 6, CRIMSON, lw=1.1, bend=-0.18)
    horn(ctx, 8, -16, 16, -27, 6, CRIMSON, lw=1.1, bend=0.18)
    # eyes
    angry_eye(ctx, -6.5, -5, 5.2, MAGENTA, tilt=-1, glow_r=9)
    angry_eye(ctx, 8, -5.5, 5.6, MAGENTA, tilt=1, glow_r=9)
    # mouth: a toothy grin
    def mouth(c):
        c.move_to(-9, 5)
        c.curve_to(-4, 12, 8, 12, 13, 4)
        c.curve_to(8, 7, -4, 8, -9, 5)
        c.close_path()
    part(ctx, mouth, hexc('#2a0f2e'), line=1.0, mode='flat')
    fangs(ctx, [(-4.5, 6.5, 1), (7.5, 6.5, 1)], 3.2, lw=0.7)
    # near arm, raised claw
    tube(ctx, [(15, 2), (23, -3), (25, -11)], 5.5, body, line=1.1)
    part(ctx, lambda c: poly(c, [(21, -11), (23, -19), (25.5, -12), (28, -17), (28.5, -9)]),
         BONE, line=0.9, light=0.2)
    # gloss
    sparkle(ctx, -10, -10, 3.2, 0.55)
    sparkle(ctx, -14, -3, 1.6, 0.45)


def make_small_monster():
    return trim(make_picture(small_imp, (84, 84), (42, 42), 2.2, (0, 22, 22, 5.5)), 1)


# ---------------------------------------------------------------------------------------------
# Type 1: ten big-monster looks (about 80 px)

def bm_crab(ctx, t):
    """0: a crimson spiked crab with raised pincers."""
    shell = CRIMSON
    for s in (-1, 1):
        for i in range(3):
            y = 6 + i * 5
            tube(ctx, [(s * 14, y), (s * (24 + i * 2), y + 3), (s * (28 + i * 2), y + 12)], 3.2,
                 darker(shell, 0.3), line=1.0)
    for s in (-1, 1):
        tube(ctx, [(s * 14, -2), (s * 24, -10), (s * 27, -20)], 5, darker(shell, 0.15), line=1.1)
        part(ctx, lambda c, s=s: blob(c, [(s * 22, -20), (s * 26, -34), (s * 33, -30),
                                          (s * 29, -24), (s * 35, -22), (s * 31, -15)], 0.8),
             shell, line=1.2)
    part(ctx, lambda c: blob(c, [(-22, 0), (-16, -12), (0, -16), (16, -12), (22, 0), (18, 12),
                                 (0, 16), (-18, 12)]), shell, line=1.4)
    for i in range(5):
        x = -14 + i * 7
        part(ctx, lambda c, x=x: poly(c, [(x - 3, -11 - abs(i - 2) * -1), (x, -20 + abs(i - 2) * 2),
                                          (x + 3, -11)]), lighter(shell, 0.25), line=0.9)
    flat(ctx, lambda c: ellipse(c, 0, 5, 14, 6), darker(shell, 0.35), 0.5)
    for s in (-1, 1):
        tube(ctx, [(s * 5, -12), (s * 7, -19)], 2.4, darker(shell, 0.2), line=0.8)
        part(ctx, lambda c, s=s: ellipse(c, s * 7.5, -21, 3.6, 3.6), hexc('#ffe37a'), line=1,
             light=0.3)
        flat(ctx, lambda c, s=s: ellipse(c, s * 7.5 + 0.6, -20.6, 1.4, 2.2), OUTLINE)
    fangs(ctx, [(-4, 5, 1), (0, 5.5, 1), (4, 5, 1)], 2.6, lw=0.7)
    sparkle(ctx, -10, -8, 3, 0.45)


def bm_toad(ctx, t):
    """1: a squat sickly-green toad with warts and many eyes."""
    skin = SICK
    for s in (-1, 1):
        part(ctx, lambda c, s=s: blob(c, [(s * 14, 10), (s * 26, 12), (s * 30, 20), (s * 18, 21),
                                          (s * 10, 18)]), darker(skin, 0.18), line=1.2)
    part(ctx, lambda c: blob(c, [(-27, 8), (-22, -10), (-10, -18), (10, -18), (22, -10), (27, 8),
                                 (18, 19), (0, 21), (-18, 19)]), skin, line=1.4)
    flat(ctx, lambda c: ellipse(c, 0, 11, 18, 8), lighter(skin, 0.35), 0.55)
    for (x, y, r) in [(-18, -4, 2.4), (-12, 2, 1.8), (17, 0, 2.2), (20, -8, 1.6), (-5, -14, 1.6),
                      (13, 10, 1.8), (-20, 9, 1.6)]:
        part(ctx, lambda c, x=x, y=y, r=r: ellipse(c, x, y, r, r), hexc('#6f9a38'), line=0.6)
    for (x, y, r) in [(-11, -15, 5.2), (11, -15, 5.2), (0, -19, 4.0)]:
        part(ctx, lambda c, x=x, y=y, r=r: ellipse(c, x, y - 1, r + 1.6, r + 1.2), skin, line=1.1)
        glow(ctx, x, y, r * 1.9, hexc('#ffe14a'), 0.35)
        part(ctx, lambda c, x=x, y=y, r=r: ellipse(c, x, y, r, r), hexc('#fff38a'), line=0.9,
             light=0.2)
        flat(ctx, lambda c, x=x, y=y, r=r: ellipse(c, x, y + r * 0.15, r * 0.28, r * 0.7), OUTLINE)
        sparkle(ctx, x - r * 0.35, y - r * 0.1, r * 0.22, 0.9)
        # heavy lid slanting down towards the middle, inside the eye
        tilt = -1 if x < 0 else (1 if x > 0 else 0)
        ctx.save()
        ellipse(ctx, x, y, r - 0.4, r - 0.4)
        ctx.clip()
        lo, hi = y - r * (0.25 - 0.4 * tilt), y - r * (0.25 + 0.4 * tilt)
        flat(ctx, lambda c, x=x, y=y, r=r, lo=lo, hi=hi: poly(c, [
            (x - r * 1.3, y - r * 1.4), (x + r * 1.3, y - r * 1.4), (x + r * 1.3, hi),
            (x - r * 1.3, lo)]), darker(skin, 0.2), 1.0)
        line(ctx, lambda c, x=x, r=r, lo=lo, hi=hi: (c.move_to(x - r * 1.3, lo), c.line_to(x + r * 1.3, hi)),
             1.3)
        ctx.restore()
    def mouth(c):
        c.move_to(-20, 3)
        c.curve_to(-8, 12, 8, 12, 20, 3)
        c.curve_to(8, 7, -8, 7, -20, 3)
        c.close_path()
    part(ctx, mouth, hexc('#3a1030'), line=1.1, mode='flat')
    flat(ctx, lambda c: ellipse(c, 3, 8.6, 5, 1.6), CRIMSON, 0.9)
    fangs(ctx, [(-13, 5.6, 1), (-7, 7.2, 1), (7, 7.2, 1), (13, 5.6, 1)], 3.2, lw=0.8)
    tube(ctx, [(4, 8.5), (7, 14), (4, 18)], 3.4, hexc('#ff6f8a'), line=0.9)
    sparkle(ctx, -15, -8, 3.4, 0.4)


def bm_bat(ctx, t):
    """2: a purple bat demon with spread wings."""
    wing = VIOLET
    for s in (-1, 1):
        def w(c, s=s):
            c.move_to(s * 8, -6)
            c.curve_to(s * 20, -22, s * 32, -22, s * 38, -14)
            c.line_to(s * 33, -6)
            c.curve_to(s * 31, -2, s * 29, 0, s * 28, 4)
            c.curve_to(s * 25, 1, s * 22, 1, s * 20, 6)
            c.curve_to(s * 17, 3, s * 13, 3, s * 10, 8)
            c.close_path()
        part(ctx, w, wing, line=1.3)
        for (a, b) in [((s * 10, -5), (s * 33, -6)), ((s * 10, -3), (s * 28, 3)),
                       ((s * 10, -1), (s * 20, 5))]:
            line(ctx, lambda c, a=a, b=b: curve(c, [a, ((a[0] + b[0]) / 2, a[1] - 3), b]), 0.9,
                 alpha=0.55)
        part(ctx, lambda c, s=s: poly(c, [(s * 36, -15), (s * 40, -23), (s * 39, -13)]), BONE,
             line=0.8)
    part(ctx, lambda c: blob(c, [(0, -17), (10, -10), (12, 4), (6, 16), (0, 19), (-6, 16),
                                 (-12, 4), (-10, -10)]), PURPLE, line=1.4)
    for s in (-1, 1):
        part(ctx, lambda c, s=s: poly(c, [(s * 4, -14), (s * 11, -25), (s * 10, -10)]),
             PURPLE, line=1.1)
        part(ctx, lambda c, s=s: poly(c, [(s * 6, -15), (s * 10, -22), (s * 9.5, -12)]),
             hexc('#ff8fc8'), line=0, light=0.1)
    flat(ctx, lambda c: ellipse(c, 0, 7, 6.5, 8), lighter(PURPLE, 0.3), 0.5)
    angry_eye(ctx, -4.8, -5, 3.8, hexc('#ffe14a'), tilt=-1, glow_r=8)
    angry_eye(ctx, 4.8, -5, 3.8, hexc('#ffe14a'), tilt=1, glow_r=8)
    fangs(ctx, [(-2.5, 2.5, 1), (2.5, 2.5, 1)], 2.6, lw=0.7)
    for s in (-1, 1):
        tube(ctx, [(s * 4, 17), (s * 5, 22)], 2.6, darker(PURPLE, 0.3), line=0.8)


def bm_wraith(ctx, t):
    """3: a hooded wraith with a bone mask and a tattered hem."""
    robe = PLUM
    glow(ctx, 0, -6, 26, MAGENTA, 0.25)
    part(ctx, lambda c: blob(c, [(0, -30), (15, -22), (19, -4), (22, 14), (17, 22), (11, 16),
                                 (6, 25), (0, 18), (-6, 26), (-11, 17), (-17, 23), (-22, 13),
                                 (-19, -4), (-15, -22)], 0.9), robe, line=1.4, light=0.3)
    for s in (-1, 1):
        def sleeve(c, s=s):
            blob(c, [(s * 12, -6), (s * 26, 0), (s * 30, 10), (s * 24, 8), (s * 20, 12),
                     (s * 14, 4)], 0.9)
        part(ctx, sleeve, darker(robe, 0.1), line=1.2)
        for i in range(3):
            part(ctx, lambda c, s=s, i=i: poly(c, [(s * (23 + i * 3), 8 + i * 0.5),
                                                   (s * (25 + i * 3), 17 - i),
                                                   (s * (26 + i * 3), 8)]), BONE, line=0.7)
    flat(ctx, lambda c: ellipse(c, 0, -12, 11.5, 13), hexc('#140a1c'), 1.0)
    part(ctx, lambda c: blob(c, [(0, -22), (8, -18), (9, -9), (5, -2), (0, 1), (-5, -2), (-9, -9),
                                 (-8, -18)]), BONE, line=1.1, light=0.2, dark=0.35)
    for s in (-1, 1):
        flat(ctx, lambda c, s=s: poly(c, [(s * 1.5, -14), (s * 7.5, -16), (s * 6, -10),
                                          (s * 2, -10)]), hexc('#1a0a22'))
        glow(ctx, s * 4.5, -12.5, 6, MAGENTA, 0.9)
        flat(ctx, lambda c, s=s: ellipse(c, s * 4.5, -12.5, 1.5, 1.5), hexc('#ffd6ee'))
    for i in range(4):
        line(ctx, lambda c, i=i: (c.move_to(-3 + i * 2, -5), c.line_to(-3 + i * 2, -2)), 0.8)
    line(ctx, lambda c: curve(c, [(-13, -24), (0, -29), (13, -24)]), 1.6, lighter(robe, 0.4),
         alpha=0.5)


def bm_mushroom(ctx, t):
    """4: an angry toadstool with a spotted crimson cap and a snarling stem."""
    stem = hexc('#eadcc2')
    for s in (-1, 1):
        part(ctx, lambda c, s=s: ellipse(c, s * 7, 21.5, 6.5, 3.6), darker(stem, 0.4), line=1.1)
        tube(ctx, [(s * 13, 4), (s * 20, 8), (s * 23, 1)], 4.4, stem, line=1.1)
        part(ctx, lambda c, s=s: poly(c, [(s * 21, 1), (s * 22.5, -4), (s * 24, 0.5), (s * 26.5, -2.5),
                                          (s * 25.5, 3)]), darker(stem, 0.2), line=0.8)
    part(ctx, lambda c: blob(c, [(-13, -6), (13, -6), (15, 8), (12, 20), (-12, 20), (-15, 8)], 0.9),
         stem, line=1.4, light=0.2, dark=0.4)
    part(ctx, lambda c: blob(c, [(-31, -4), (-26, -19), (-12, -30), (10, -31), (25, -21), (32, -5),
                                 (27, -1), (18, -4), (8, -2), (0, -5), (-9, -2), (-19, -4),
                                 (-27, 0)], 0.95), CRIMSON, line=1.5)
    flat(ctx, lambda c: blob(c, [(-25, -3), (-14, -5.5), (0, -6.5), (14, -5.5), (25, -3), (14, -3),
                                 (0, -4), (-14, -3)]), darker(CRIMSON, 0.45), 0.7)
    for (x, y, rx, ry) in [(-16, -17, 5.2, 4), (3, -24, 5.8, 3.8), (17, -14, 4.4, 3.6),
                           (-4, -14, 3, 2.4), (25, -8, 2.4, 2), (-25, -9, 2.6, 2.1)]:
        part(ctx, lambda c, x=x, y=y, rx=rx, ry=ry: ellipse(c, x, y, rx, ry), BONE, line=0.8,
             light=0.2)
    angry_eye(ctx, -6, 3.5, 4.4, SICK, tilt=-1, glow_r=8)
    angry_eye(ctx, 6, 3.5, 4.4, SICK, tilt=1, glow_r=8)
    def mouth(c):
        c.move_to(-7, 11)
        c.curve_to(-3, 17, 3, 17, 7, 11)
        c.curve_to(3, 13, -3, 13, -7, 11)
        c.close_path()
    part(ctx, mouth, hexc('#3a1030'), line=1.0, mode='flat')
    fangs(ctx, [(-3.5, 12, 1), (3.5, 12, 1)], 2.4, lw=0.7)
    sparkle(ctx, -15, -23, 3.4, 0.45)


def bm_porcupine(ctx, t):
    """5: a bristling spine-back beast, all spikes."""
    body = PURPLE
    for i in range(11):
        a = math.pi * (1.05 + 0.9 * i / 10)
        r0, r1 = 15, 31 + (4 if i % 2 else 0)
        x0, y0 = math.cos(a) * r0 - 3, math.sin(a) * r0 + 4
        x1, y1 = math.cos(a) * r1 - 3, math.sin(a) * r1 + 4
        px, py = -math.sin(a) * 3.4, math.cos(a) * 3.4
        part(ctx, lambda c, x0=x0, y0=y0, x1=x1, y1=y1, px=px, py=py:
             poly(c, [(x0 - px, y0 - py), (x1, y1), (x0 + px, y0 + py)]),
             CRIMSON if i % 2 else lighter(CRIMSON, 0.2), line=1.0)
    for x in (-14, -4, 8):
        part(ctx, lambda c, x=x: ellipse(c, x, 18, 4.5, 3.4), darker(body, 0.3), line=1.0)
    part(ctx, lambda c: blob(c, [(-24, 8), (-18, -6), (-3, -12), (12, -9), (22, -2), (27, 7),
                                 (20, 16), (0, 18), (-18, 16)]), body, line=1.4)
    part(ctx, lambda c: blob(c, [(14, -3), (26, -1), (31, 7), (25, 12), (15, 10)]),
         lighter(body, 0.15), line=1.2)
    flat(ctx, lambda c: ellipse(c, 31, 6.5, 2.4, 2), OUTLINE)
    angry_eye(ctx, 20, 2, 3.6, hexc('#ffe14a'), tilt=1, glow_r=7)
    fangs(ctx, [(26, 10.5, 1), (22, 11, 1)], 2.4, lw=0.7)
    sparkle(ctx, -10, -4, 3, 0.4)


def bm_eyeball(ctx, t):
    """6: a floating eyeball with toxic tentacles."""
    for i, s in enumerate((-1, -0.35, 0.35, 1)):
        x = s * 13
        tube(ctx, [(x, 8), (x + s * 6, 17), (x - s * 3, 24), (x + s * 5, 30)], 5.2 - abs(s),
             SICK, line=1.1)
    glow(ctx, 0, -4, 30, MAGENTA, 0.22)
    part(ctx, lambda c: ellipse(c, 0, -4, 21, 20), hexc('#f3e6f0'), line=1.5, light=0.2, dark=0.5)
    for (a, l) in [(0.3, 8), (1.2, 7), (2.3, 9), (3.3, 7), (4.2, 8), (5.2, 7)]:
        x0, y0 = math.cos(a) * 20, -4 + math.sin(a) * 19
        x1, y1 = math.cos(a + 0.15) * (20 - l), -4 + math.sin(a + 0.15) * (19 - l)
        line(ctx, lambda c, x0=x0, y0=y0, x1=x1, y1=y1: curve(c, [(x0, y0), ((x0 + x1) / 2 + 1.5,
                                                                          (y0 + y1) / 2), (x1, y1)]),
             0.9, CRIMSON, 0.75)
    part(ctx, lambda c: ellipse(c, 3, -1, 11, 11), MAGENTA, line=1.1, light=0.45, dark=0.35)
    flat(ctx, lambda c: ellipse(c, 4, -0.5, 3.2, 7.5), hexc('#1a0714'))
    sparkle(ctx, -2, -5, 3.0, 0.9)
    # a scowling lid over the top of the eye, sloping down towards the front
    ctx.save()
    ellipse(ctx, 0, -4, 20.3, 19.3)
    ctx.clip()
    def lid(c):
        c.move_to(-24, -26)
        c.line_to(24, -26)
        c.line_to(24, -5)
        c.curve_to(14, -8, 4, -10, -24, -17)
        c.close_path()
    part(ctx, lid, hexc('#9a4f8e'), line=1.6, light=0.35, dark=0.3)
    line(ctx, lambda c: curve(c, [(-18, -21), (-4, -19), (10, -15), (20, -11)]), 1.0,
         lighter(hexc('#9a4f8e'), 0.45), 0.6)
    ctx.restore()


def bm_boar(ctx, t):
    """7: a tusked crimson boar charging, with a bristled crest."""
    hide = hexc('#a8303f')
    for x in (-17, -9, 10, 17):
        part(ctx, lambda c, x=x: blob(c, [(x - 4, 8), (x + 4, 8), (x + 3.5, 20), (x - 3.5, 20)]),
             darker(hide, 0.3), line=1.1)
        part(ctx, lambda c, x=x: ellipse(c, x, 20.5, 4.2, 2.2), OUTLINE, line=0)
    part(ctx, lambda c: blob(c, [(-28, 2), (-22, -12), (-4, -17), (14, -14), (24, -6), (28, 6),
                                 (18, 14), (-2, 15), (-22, 12)]), hide, line=1.4)
    for i in range(8):
        x = -20 + i * 5
        y = -14 - math.sin(i / 7 * math.pi) * 3
        part(ctx, lambda c, x=x, y=y: poly(c, [(x - 3, y + 3), (x + 1, y - 7), (x + 3, y + 3)]),
             PLUM, line=0.9)
    part(ctx, lambda c: blob(c, [(18, -8), (30, -4), (35, 4), (32, 11), (22, 12), (16, 4)]),
         lighter(hide, 0.1), line=1.2)
    part(ctx, lambda c: ellipse(c, 34, 6, 3.6, 4.2), hexc('#e88a92'), line=1.0, light=0.2)
    flat(ctx, lambda c: ellipse(c, 34.8, 5, 0.9, 1.4), OUTLINE)
    flat(ctx, lambda c: ellipse(c, 34.8, 7.8, 0.9, 1.4), OUTLINE)
    horn(ctx, 28, 10, 25, -2, 3.6, BONE, lw=1.0, bend=-0.35)
    angry_eye(ctx, 24, -2, 3.2, hexc('#ffe14a'), tilt=1, glow_r=7)
    part(ctx, lambda c: poly(c, [(16, -10), (13, -20), (21, -12)]), darker(hide, 0.2), line=1.0)
    tube(ctx, [(-27, 0), (-32, -3), (-31, -8)], 2.2, darker(hide, 0.2), line=0.8)
    sparkle(ctx, -12, -8, 3.2, 0.35)


def bm_plant(ctx, t):
    """8: a carnivorous plant snapping its jaws on a thorny stem."""
    stem = hexc('#5f8f34')
    for s in (-1, 1):
        part(ctx, lambda c, s=s: blob(c, [(0, 18), (s * 14, 12), (s * 26, 14), (s * 20, 20),
                                          (s * 8, 22)]), lighter(stem, 0.1), line=1.1)
    tube(ctx, [(0, 22), (-4, 10), (3, 0), (0, -6)], 6, stem, line=1.2)
    for (x, y, s) in [(-4, 12, -1), (2, 3, 1), (-3, 17, 1)]:
        part(ctx, lambda c, x=x, y=y, s=s: poly(c, [(x, y - 2), (x + s * 6, y - 1), (x, y + 2)]),
             BONE, line=0.7)
    # head: two jaws open to the right
    def upper(c):
        blob(c, [(-16, -10), (-8, -26), (10, -30), (28, -20), (20, -14), (6, -12)], 0.9)
    def lower(c):
        blob(c, [(-16, -8), (6, -8), (24, -4), (26, 4), (8, 6), (-10, 2)], 0.9)
    part(ctx, lambda c: blob(c, [(-12, -12), (22, -18), (22, -2), (-10, -2)]), hexc('#2c0d24'),
         line=0, mode='flat')
    part(ctx, upper, CRIMSON, line=1.4)
    part(ctx, lower, CRIMSON, line=1.4)
    for i in range(5):
        x = -4 + i * 6
        part(ctx, lambda c, x=x: poly(c, [(x - 2, -13.5 + i * -0.9), (x, -8 - i * 0.6),
                                          (x + 2, -13.5 - i * 0.9)]), BONE, line=0.6)
        part(ctx, lambda c, x=x: poly(c, [(x - 2, -6.5 + i * 0.5), (x + 0.5, -11.5 + i * 0.3),
                                          (x + 2, -6.5 + i * 0.6)]), BONE, line=0.6)
    for (x, y, r) in [(-2, -22, 2.6), (10, -25, 2.2), (-8, -16, 1.8), (8, 1, 2.0), (-6, -2, 1.6)]:
        flat(ctx, lambda c, x=x, y=y, r=r: ellipse(c, x, y, r, r), TOXIC, 0.9)
    angry_eye(ctx, 4, -21, 3.6, TOXIC, tilt=1, glow_r=7)
    sparkle(ctx, -4, -24, 2.4, 0.4)


def bm_spider(ctx, t):
    """9: a dark violet spider with a crimson hourglass and toxic eyes."""
    body = hexc('#4a2a6e')
    for s in (-1, 1):
        for i in range(4):
            a = -0.7 + i * 0.45
            kx = math.cos(a) * 20
            ky = math.sin(a) * 14 - 8
            fx = math.cos(a) * 32
            fy = ky + 20
            tube(ctx, [(s * 6, -1 + i * 2.5), (s * kx, ky), (s * fx, fy)], 3.4,
                 darker(body, 0.15 if i % 2 else 0.0), line=1.0, k=0.4)
    part(ctx, lambda c: ellipse(c, 0, 8, 15, 13), body, line=1.4)
    part(ctx, lambda c: poly(c, [(-4, 2), (4, 2), (0, 8), (4, 14), (-4, 14), (0, 8)]), CRIMSON,
         line=0.8)
    part(ctx, lambda c: ellipse(c, 0, -8, 10, 8.5), lighter(body, 0.1), line=1.3)
    for (x, y, r) in [(-4, -9, 2.8), (4, -9, 2.8), (-7.5, -5, 1.6), (7.5, -5, 1.6), (-2, -13, 1.5),
                      (2, -13, 1.5)]:
        glow(ctx, x, y, r * 2.6, TOXIC, 0.6)
        part(ctx, lambda c, x=x, y=y, r=r: ellipse(c, x, y, r, r), TOXIC, line=0.6, light=0.5)
        sparkle(ctx, x - r * 0.3, y - r * 0.35, r * 0.3, 0.9)
    for s in (-1, 1):
        part(ctx, lambda c, s=s: blob(c, [(s * 2, -2), (s * 5, -1), (s * 4, 4), (s * 1.5, 2)], 0.8),
             BONE, line=0.7)
    sparkle(ctx, -7, 2, 3.4, 0.35)


BIG_MONSTERS = [bm_crab, bm_toad, bm_bat, bm_wraith, bm_mushroom, bm_porcupine, bm_eyeball,
                bm_boar, bm_plant, bm_spider]


def make_big_monsters():
    out = []
    for fn in BIG_MONSTERS:
        img = make_picture(fn, (120, 120), (60, 58), 2.6, (0, 28, 31, 7.5), scale=1.16)
        out.append(trim(img, 1))
    return out


# ---------------------------------------------------------------------------------------------
# Type 2: the small boss, a horned brute breathing and pumping its fists (about 110 px)

def small_boss(ctx, t):
    ph = 2 * math.pi * t
    breath = math.sin(ph)
    bob = -1.6 * breath
    skin = CRIMSON
    armour = hexc('#4b2a6a')
    ctx.save()
    # legs
    for s in (-1, 1):
        part(ctx, lambda c, s=s: blob(c, [(s * 6, 12), (s * 19, 12), (s * 20, 30), (s * 23, 36),
                                          (s * 6, 36), (s * 7, 26)], 0.8), darker(skin, 0.25),
             line=1.6)
        part(ctx, lambda c, s=s: blob(c, [(s * 4, 33), (s * 24, 33), (s * 26, 39), (s * 3, 39)], 0.6),
             DARK_STEEL, line=1.5)
    ctx.translate(0, bob)
    # loincloth / belt
    part(ctx, lambda c: poly(c, [(-10, 10), (10, 10), (7, 27), (0, 24), (-7, 27)]), armour,
         line=1.4)
    # torso
    chest = 1 + 0.025 * breath
    part(ctx, lambda c: blob(c, [(-26 * chest, -14), (-14, -22), (0, -23), (14, -22),
                                 (26 * chest, -14), (22, 2), (14, 13), (0, 15), (-14, 13),
                                 (-22, 2)], 0.9), skin, line=1.8)
    # chest lines and scars
    line(ctx, lambda c: curve(c, [(-12, -10), (-5, -6), (0, -9)]), 1.2, alpha=0.55)
    line(ctx, lambda c: curve(c, [(12, -10), (5, -6), (0, -9)]), 1.2, alpha=0.55)
    line(ctx, lambda c: curve(c, [(-4, 1), (0, 3), (4, 1)]), 1.1, alpha=0.5)
    line(ctx, lambda c: (c.move_to(6, -18), c.line_to(12, -4)), 1.1, BONE, 0.6)
    # belt
    part(ctx, lambda c: blob(c, [(-17, 7), (17, 7), (16, 13), (-16, 13)], 0.5), hexc('#2b1a33'),
         line=1.3)
    part(ctx, lambda c: ellipse(c, 0, 10, 4.5, 4), hexc('#ffcf4a'), line=1.1, light=0.4)
    flat(ctx, lambda c: ellipse(c, 0, 10, 1.8, 1.8), MAGENTA)
    # shoulder pads with spikes
    for s in (-1, 1):
        for k in range(3):
            a = -1.9 + k * 0.55 if s < 0 else -1.25 - k * 0.55
            bx, by = s * 24 + math.cos(a) * 7, -16 + math.sin(a) * 7
            tx, ty = s * 24 + math.cos(a) * 17, -16 + math.sin(a) * 17
            part(ctx, lambda c, bx=bx, by=by, tx=tx, ty=ty, a=a:
                 poly(c, [(bx + math.sin(a) * 3, by - math.cos(a) * 3), (tx, ty),
                          (bx - math.sin(a) * 3, by + math.cos(a) * 3)]), BONE, line=1.1)
        part(ctx, lambda c, s=s: ellipse(c, s * 24, -15, 11, 9), armour, line=1.6)
        flat(ctx, lambda c, s=s: ellipse(c, s * 24 - 3, -18, 4, 2.6), lighter(armour, 0.45), 0.5)
    # arms with fists pumping out of phase
    for s in (-1, 1):
        lift = 2.5 * math.sin(ph + (0 if s < 0 else math.pi))
        tube(ctx, [(s * 27, -8), (s * 33, 2), (s * 31, 12 + lift)], 9, skin, line=1.5)
        part(ctx, lambda c, s=s, lift=lift: blob(c, [(s * 25, 12 + lift), (s * 36, 11 + lift),
                                                     (s * 38, 19 + lift), (s * 31, 23 + lift),
                                                     (s * 25, 20 + lift)], 0.9),
             darker(skin, 0.1), line=1.5)
        part(ctx, lambda c, s=s, lift=lift: blob(c, [(s * 26, 8 + lift), (s * 36, 7 + lift),
                                                     (s * 37, 11 + lift), (s * 26, 12 + lift)], 0.5),
             DARK_STEEL, line=1.2)
        for k in range(2):
            x = s * (29 + k * 5)
            part(ctx, lambda c, x=x, lift=lift: poly(c, [(x - 1.6, 8 + lift), (x, 3.5 + lift),
                                                         (x + 1.6, 8 + lift)]), BONE, line=0.9)
    # head
    hb = 0.6 * math.sin(ph - 0.6)
    ctx.translate(0, hb)
    for s in (-1, 1):
        horn(ctx, s * 9, -30, s * 24, -44, 8, BONE, lw=1.4, bend=-0.3 * s)
    part(ctx, lambda c: blob(c, [(-12, -34), (0, -38), (12, -34), (14, -24), (9, -16), (0, -14),
                                 (-9, -16), (-14, -24)], 0.95), darker(skin, 0.05), line=1.7)
    # brow ridge
    part(ctx, lambda c: poly(c, [(-13, -30), (0, -25.5), (13, -30), (12, -27), (0, -22.5),
                                 (-12, -27)]), darker(skin, 0.35), line=1.1)
    eye = 0.75 + 0.25 * (0.5 + 0.5 * math.sin(ph))
    for s in (-1, 1):
        glow(ctx, s * 5.5, -25, 8, hexc('#ffe14a'), 0.55 * eye)
        flat(ctx, lambda c, s=s: poly(c, [(s * 2.5, -25), (s * 9, -27), (s * 8, -23.5),
                                          (s * 3, -23.5)]), hexc('#fff27a'))
    # snout with a nose ring
    part(ctx, lambda c: ellipse(c, 0, -19.5, 6.5, 4.2), lighter(skin, 0.15), line=1.1)
    flat(ctx, lambda c: ellipse(c, -2.2, -19.5, 1.1, 1.5), OUTLINE)
    flat(ctx, lambda c: ellipse(c, 2.2, -19.5, 1.1, 1.5), OUTLINE)
    line(ctx, lambda c: c.arc(0, -16.5, 2.6, 0.2, math.pi - 0.2), 1.3, hexc('#ffcf4a'), 1.0)
    fangs(ctx, [(-6.5, -16.5, -1), (6.5, -16.5, -1)], 2.6, lw=0.8)
    ctx.restore()


def make_small_boss(frames=6):
    imgs = [make_picture(small_boss, (150, 150), (75, 82), 3.0, (0, 44, 39, 9), t=i / frames,
                         scale=1.14)
            for i in range(frames)]
    box = union_box([bbox(im) for im in imgs], 1, imgs[0].shape[1], imgs[0].shape[0])
    return [crop(im, box) for im in imgs]


# ---------------------------------------------------------------------------------------------
# Type 3: the big boss, an armoured demon golem with a burning core (about 220 px)

def big_boss(ctx, t):
    ph = 2 * math.pi * t
    breath = math.sin(ph)
    pulse = 0.5 + 0.5 * math.sin(ph)
    stone = hexc('#4a3f5e')
    plate = hexc('#5c3a7a')
    crack = hexc('#ff3f6a')
    # aura behind everything
    glow(ctx, 0, -10, 110, MAGENTA, 0.10 + 0.06 * pulse)
    # legs
    for s in (-1, 1):
        part(ctx, lambda c, s=s: blob(c, [(s * 14, 28), (s * 40, 26), (s * 46, 58), (s * 54, 78),
                                          (s * 12, 78), (s * 18, 52)], 0.8), darker(stone, 0.1),
             line=2.2)
        part(ctx, lambda c, s=s: blob(c, [(s * 10, 72), (s * 58, 70), (s * 62, 84), (s * 8, 84)],
                                      0.5), DARK_STEEL, line=2.0)
        part(ctx, lambda c, s=s: blob(c, [(s * 18, 40), (s * 44, 38), (s * 46, 52), (s * 20, 54)],
                                      0.6), plate, line=1.8)
        for k in range(3):
            x = s * (14 + k * 17)
            part(ctx, lambda c, x=x: poly(c, [(x - 4, 72), (x, 64), (x + 4, 72)]), BONE, line=1.2)
    bob = -2.5 * breath
    ctx.save()
    ctx.translate(0, bob)
    # hips
    part(ctx, lambda c: blob(c, [(-36, 18), (36, 18), (30, 38), (0, 44), (-30, 38)], 0.7),
         DARK_STEEL, line=2.0)
    # a tattered war tabard with a glowing rune
    swing = 1.5 * math.sin(ph + 0.5)
    part(ctx, lambda c: poly(c, [(-17, 22), (17, 22), (15 + swing, 60), (8 + swing, 55),
                                 (0 + swing, 66), (-8 + swing, 55), (-15 + swing, 60)]),
         hexc('#a8283a'), line=2.0)
    glow(ctx, swing * 0.6, 42, 12, MAGENTA, 0.35 + 0.35 * pulse)
    line(ctx, lambda c: (c.move_to(swing * 0.6, 34), c.line_to(swing * 0.6 - 5, 42),
                         c.line_to(swing * 0.6, 50), c.line_to(swing * 0.6 + 5, 42),
                         c.close_path()), 2.0, hexc('#ffb3d6'), 0.6 + 0.4 * pulse)
    # torso
    sw = 1 + 0.02 * breath
    part(ctx, lambda c: blob(c, [(-58 * sw, -40), (-34, -58), (0, -62), (34, -58), (58 * sw, -40),
                                 (50, -8), (36, 20), (0, 28), (-36, 20), (-50, -8)], 0.85), stone,
         line=2.6)
    # chest plates
    for s in (-1, 1):
        part(ctx, lambda c, s=s: blob(c, [(s * 4, -50), (s * 40, -46), (s * 46, -26), (s * 30, -6),
                                          (s * 6, -10)], 0.7), plate, line=2.0)
        flat(ctx, lambda c, s=s: blob(c, [(s * 10, -46), (s * 30, -44), (s * 22, -38),
                                          (s * 10, -38)], 0.7), lighter(plate, 0.4), 0.45)
    # abdomen segments
    for k in range(3):
        y = -2 + k * 8
        part(ctx, lambda c, y=y, k=k: blob(c, [(-26 + k * 4, y), (26 - k * 4, y),
                                               (24 - k * 4, y + 6), (-24 + k * 4, y + 6)], 0.5),
             darker(plate, 0.15), line=1.6)
    # burning core and cracks
    core_r = 11 + 1.5 * pulse
    glow(ctx, 0, -26, 34 + 6 * pulse, MAGENTA, 0.55 + 0.3 * pulse)
    part(ctx, lambda c: spiky(c, 0, -26, 9, 15, 4, phase=-math.pi / 2), DARK_STEEL, line=1.8)
    part(ctx, lambda c: ellipse(c, 0, -26, core_r * 0.7, core_r * 0.7), crack, line=1.4,
         light=0.7, dark=0.1)
    flat(ctx, lambda c: ellipse(c, -1.5, -28, core_r * 0.3, core_r * 0.3), hexc('#fff0f6'), 0.95)
    for pts in [[(-34, -30), (-24, -22), (-28, -12), (-18, -8)],
                [(36, -32), (26, -20), (32, -12)], [(-10, -52), (-4, -44), (-12, -38)],
                [(14, 2), (8, 10), (14, 16)]]:
        line(ctx, lambda c, pts=pts: curve(c, pts, 0.3), 4.0, crack, 0.25 + 0.35 * pulse)
        line(ctx, lambda c, pts=pts: curve(c, pts, 0.3), 1.6, hexc('#ffc2dc'), 0.6 + 0.35 * pulse)
    # arms: huge stone forearms and fists, hanging and swaying
    for s in (-1, 1):
        sway = 3 * math.sin(ph + (0.0 if s < 0 else math.pi))
        part(ctx, lambda c, s=s: blob(c, [(s * 46, -48), (s * 70, -40), (s * 74, -8), (s * 60, 0),
                                          (s * 48, -18)], 0.8), stone, line=2.2)
        part(ctx, lambda c, s=s, sw_=sway: blob(c, [(s * 58, -6), (s * 80, -8), (s * 88, 22 + sw_),
                                                    (s * 70, 30 + sw_), (s * 56, 18 + sw_)], 0.8),
             darker(stone, 0.08), line=2.2)
        part(ctx, lambda c, s=s, sw_=sway: blob(c, [(s * 60, 20 + sw_), (s * 90, 18 + sw_),
                                                    (s * 96, 40 + sw_), (s * 84, 54 + sw_),
                                                    (s * 62, 50 + sw_), (s * 56, 36 + sw_)], 0.85),
             stone, line=2.4)
        for k in range(3):
            y = 30 + k * 8 + sway
            line(ctx, lambda c, s=s, y=y: curve(c, [(s * 64, y), (s * 76, y - 2), (s * 86, y + 1)]),
                 1.4, alpha=0.5)
        part(ctx, lambda c, s=s, sw_=sway: blob(c, [(s * 60, -4), (s * 84, -6), (s * 86, 4),
                                                    (s * 60, 6)], 0.5), DARK_STEEL, line=1.8)
        for k in range(3):
            x = s * (64 + k * 9)
            part(ctx, lambda c, x=x: poly(c, [(x - 3, -5), (x + s * 1, -14), (x + 3, -5)]), BONE,
                 line=1.1)
        glow(ctx, s * 76, 40 + sway, 14, MAGENTA, 0.25 + 0.25 * pulse)
    # shoulder pauldrons with big spikes
    for s in (-1, 1):
        for k in range(3):
            a = (-2.2 + k * 0.45) if s < 0 else (-0.94 - k * 0.45)
            bx, by = s * 56 + math.cos(a) * 14, -46 + math.sin(a) * 12
            tx, ty = s * 56 + math.cos(a) * 36, -46 + math.sin(a) * 34
            part(ctx, lambda c, bx=bx, by=by, tx=tx, ty=ty, a=a:
                 poly(c, [(bx + math.sin(a) * 6, by - math.cos(a) * 6), (tx, ty),
                          (bx - math.sin(a) * 6, by + math.cos(a) * 6)]), BONE, line=1.6)
        part(ctx, lambda c, s=s: blob(c, [(s * 36, -52), (s * 56, -64), (s * 76, -54),
                                          (s * 78, -36), (s * 56, -30), (s * 38, -38)], 0.85), plate,
             line=2.4)
        flat(ctx, lambda c, s=s: ellipse(c, s * 54 - 4, -54, 10, 4), lighter(plate, 0.5), 0.45)
        part(ctx, lambda c, s=s: ellipse(c, s * 57, -45, 4, 4), hexc('#ffcf4a'), line=1.2)
    # head
    hb = 1.2 * math.sin(ph - 0.8)
    ctx.translate(0, hb)
    for s in (-1, 1):
        horn(ctx, s * 14, -78, s * 50, -110, 14, BONE, lw=1.8, bend=-0.35 * s)
        horn(ctx, s * 18, -70, s * 34, -82, 7, darker(BONE, 0.2), lw=1.4, bend=-0.2 * s)
    part(ctx, lambda c: blob(c, [(-20, -84), (0, -90), (20, -84), (24, -66), (16, -52), (0, -48),
                                 (-16, -52), (-24, -66)], 0.9), stone, line=2.4)
    # helmet visor
    part(ctx, lambda c: poly(c, [(-22, -76), (0, -68), (22, -76), (20, -62), (0, -56),
                                 (-20, -62)]), DARK_STEEL, line=1.8)
    eye = 0.65 + 0.35 * pulse
    for s in (-1, 1):
        glow(ctx, s * 10, -67, 16, MAGENTA, 0.75 * eye)
        flat(ctx, lambda c, s=s: poly(c, [(s * 3, -67), (s * 17, -71), (s * 15, -64),
                                          (s * 4, -64)]), hexc('#ff9ad0'))
        flat(ctx, lambda c, s=s: poly(c, [(s * 6, -67), (s * 14, -69), (s * 13, -65.5),
                                          (s * 6.5, -65.5)]), hexc('#fff0f8'))
    # jaw with teeth
    part(ctx, lambda c: blob(c, [(-12, -56), (12, -56), (10, -48), (0, -45), (-10, -48)], 0.6),
         darker(stone, 0.2), line=1.6)
    fangs(ctx, [(-8, -56, 1), (-3, -56, 1), (3, -56, 1), (8, -56, 1)], 3.2, lw=0.9)
    ctx.restore()


def make_big_boss(frames=8):
    imgs = [make_picture(big_boss, (232, 236), (116, 120), 4.0, (0, 86, 74, 14), t=i / frames)
            for i in range(frames)]
    box = union_box([bbox(im) for im in imgs], 1, imgs[0].shape[1], imgs[0].shape[0])
    return [crop(im, box) for im in imgs]
