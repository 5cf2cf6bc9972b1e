"""The hero: a small caped adventurer walking in four directions (about 100 px tall)."""
import math

import numpy as np

from style import (CREAM, GOLD, OUTLINE, SKY, TEAL, Canvas, blob, bbox, crop, curve, darker,
                   ellipse, finish, flat, flip_x, hexc, lighter, line, part, poly, sparkle, tube,
                   union_box)

SKIN = hexc('#ffdcb8')
HAIR = hexc('#9c4f2c')
TUNIC = SKY
PANTS = hexc('#34508c')
BOOTS = hexc('#8a5636')
BELT = hexc('#6b4128')
CAPE = GOLD
CAPE_IN = hexc('#e08a2c')
SCARF = TEAL
EYE = hexc('#2a1d33')
CHEEK = hexc('#ff8f8f')

W, H = 124, 128          # canvas; every hero picture shares it so frames swap without a jump
OX, OY = 62, 62
SHADOW = (0, 43, 19, 5.2)


def walk_pose(p):
    """Stride (+1 left leg forward .. -1), body bob and the two feet lifts for phase p."""
    stride = math.cos(2 * math.pi * p)
    swing = math.sin(2 * math.pi * p)
    bob = -1.8 * (1 - abs(stride))
    return stride, bob, max(0.0, swing) * 4.0, max(0.0, -swing) * 4.0


# ---------------------------------------------------------------------------------------------
# Facing the viewer (down) and away (up)

def boot_front(ctx, x, y, scale=1.0, back=False):
    part(ctx, lambda c: blob(c, [(x - 5.5 * scale, y - 5), (x + 5.5 * scale, y - 5),
                                 (x + 6.5 * scale, y + 1), (x + 4 * scale, y + 4),
                                 (x - 4 * scale, y + 4), (x - 6.5 * scale, y + 1)], 0.8),
         darker(BOOTS, 0.1) if back else BOOTS, line=1.2)
    flat(ctx, lambda c: blob(c, [(x - 5.5 * scale, y - 5.5), (x + 5.5 * scale, y - 5.5),
                                 (x + 5.8 * scale, y - 3), (x - 5.8 * scale, y - 3)], 0.6),
         lighter(BOOTS, 0.3), 0.9)


def legs_front(ctx, stride, lift_a, lift_b, back=False):
    # the leg further from the viewer is drawn first, a little higher
    feet = [(-6.0, 40 - lift_a + (0.8 * stride if not back else -0.8 * stride)),
            (6.0, 40 - lift_b - (0.8 * stride if not back else -0.8 * stride))]
    order = sorted(range(2), key=lambda i: feet[i][1])
    for i in order:
        fx, fy = feet[i]
        tube(ctx, [(fx * 0.85, 18), (fx, fy - 5)], 7.5, PANTS, line=1.2)
        boot_front(ctx, fx, fy, back=back)


def arm_front(ctx, s, swing, back=False):
    hx, hy = s * 15.5, 11 - swing * 2.2
    tube(ctx, [(s * 10.5, -3), (s * 14, 4), (hx, hy)], 6.6, TUNIC, line=1.2)
    part(ctx, lambda c: ellipse(c, hx, hy + 1.5, 3.7, 3.5), SKIN, line=1.1, light=0.25)


def cape_front(ctx, sway):
    def p(c):
        c.move_to(-12, -8)
        c.curve_to(-19, 4, -22 - sway, 18, -24 - sway, 31)
        c.curve_to(-17, 33, -12, 28, -8, 30)
        c.line_to(8, 30)
        c.curve_to(12, 28, 17, 33, 24 - sway, 31)
        c.curve_to(22 - sway, 18, 19, 4, 12, -8)
        c.close_path()
    part(ctx, p, CAPE, line=1.3, light=0.3, dark=0.5)
    flat(ctx, lambda c: blob(c, [(-8, 0), (8, 0), (10, 29), (-10, 29)], 0.6), CAPE_IN, 0.9)


def torso_front(ctx):
    part(ctx, lambda c: blob(c, [(-10, -7), (10, -7), (12, 6), (14, 20), (0, 22), (-14, 20),
                                 (-12, 6)], 0.8), TUNIC, line=1.3)
    flat(ctx, lambda c: poly(c, [(-1.2, -5), (1.2, -5), (1.2, 9), (-1.2, 9)]), darker(TUNIC, 0.3),
         0.35)
    part(ctx, lambda c: blob(c, [(-12.5, 9), (12.5, 9), (12.8, 13.5), (-12.8, 13.5)], 0.4), BELT,
         line=1.1)
    part(ctx, lambda c: blob(c, [(-3, 8.5), (3, 8.5), (3, 14), (-3, 14)], 0.4), GOLD, line=1.0,
         light=0.5)


def scarf_front(ctx, flutter):
    part(ctx, lambda c: blob(c, [(-11, -9), (0, -6), (11, -9), (12, -4), (0, -1), (-12, -4)], 0.8),
         SCARF, line=1.2)
    part(ctx, lambda c: blob(c, [(5, -4), (10, -3), (11 + flutter, 7), (7 + flutter, 8)], 0.8),
         darker(SCARF, 0.1), line=1.1)


def head_front(ctx):
    part(ctx, lambda c: ellipse(c, 0, -24, 20.5, 19), SKIN, line=1.4, light=0.25, dark=0.3)
    for s in (-1, 1):
        part(ctx, lambda c, s=s: ellipse(c, s * 20, -22, 3.2, 4.2), SKIN, line=1.1, light=0.2)
    # eyes, cheeks, mouth
    for s in (-1, 1):
        flat(ctx, lambda c, s=s: ellipse(c, s * 7.2, -21, 2.9, 3.9), EYE)
        flat(ctx, lambda c, s=s: ellipse(c, s * 7.2 - 0.9, -22.4, 1.15, 1.3), (1, 1, 1))
        flat(ctx, lambda c, s=s: ellipse(c, s * 7.2 + 0.9, -19.6, 0.6, 0.6), (1, 1, 1), 0.8)
        flat(ctx, lambda c, s=s: ellipse(c, s * 12.2, -15.5, 3.4, 2.1), CHEEK, 0.5)
    line(ctx, lambda c: curve(c, [(-2.6, -14.2), (0, -12.6), (2.6, -14.2)]), 1.2, EYE, 0.9)
    # hair with a fringe and a springy tuft
    part(ctx, lambda c: blob(c, [(-21.5, -19), (-22, -33), (-12, -44), (2, -46), (15, -41),
                                 (22, -31), (21.5, -18), (18, -24), (14.5, -29.5), (9, -26),
                                 (4, -31.5), (-2, -26.5), (-8, -31), (-13, -25.5), (-17, -29.5),
                                 (-19.5, -20)], 1.0), HAIR, line=1.4, light=0.4)
    tuft(ctx, 1)
    flat(ctx, lambda c: ellipse(c, -9, -38, 6, 2.4, -0.35), lighter(HAIR, 0.55), 0.55)


def head_back(ctx):
    for s in (-1, 1):
        part(ctx, lambda c, s=s: ellipse(c, s * 20, -22, 3.2, 4.2), SKIN, line=1.1, light=0.2)
    part(ctx, lambda c: ellipse(c, 0, -24, 20.5, 19), SKIN, line=1.4, light=0.25, dark=0.3)
    part(ctx, lambda c: blob(c, [(-21.5, -19), (-22, -33), (-12, -44), (2, -46), (15, -41),
                                 (22, -31), (21.5, -18), (17, -11), (9, -8.5), (0, -10),
                                 (-9, -8.5), (-17, -11)], 1.0), HAIR, line=1.4, light=0.4)
    # a crown swirl and two nape locks instead of strands (strands read as a pumpkin)
    line(ctx, lambda c: curve(c, [(-4, -33), (0, -36), (4, -33), (1, -30)]), 1.1,
         darker(HAIR, 0.45), 0.6)
    for s in (-1, 1):
        line(ctx, lambda c, s=s: curve(c, [(s * 6, -16), (s * 8, -11.5), (s * 11, -10)]), 1.0,
             darker(HAIR, 0.45), 0.6)
    tuft(ctx, 1)
    flat(ctx, lambda c: blob(c, [(-16, -33), (-6, -40), (8, -40), (16, -33), (6, -36), (-6, -36)], 0.8),
         lighter(HAIR, 0.5), 0.45)


def tuft(ctx, s):
    """The springy cowlick on top of the head (s = -1 mirrors it)."""
    def p(c):
        c.move_to(s * -3, -44)
        c.curve_to(s * -2, -50, s * 3, -54, s * 10, -53)
        c.curve_to(s * 6, -51, s * 3, -48, s * 3, -43)
        c.close_path()
    part(ctx, p, HAIR, line=1.3, light=0.45)


def draw_down(ctx, p, walking):
    stride, bob, la, lb = walk_pose(p) if walking else (0.0, 0.0, 0.0, 0.0)
    sway = 1.5 * stride if walking else 0.0
    legs_front(ctx, stride, la, lb)
    ctx.save()
    ctx.translate(0, bob)
    cape_front(ctx, sway)
    arm_front(ctx, -1, -stride)
    arm_front(ctx, 1, stride)
    torso_front(ctx)
    scarf_front(ctx, sway * 0.6)
    head_front(ctx)
    ctx.restore()


def cape_back(ctx, sway):
    def p(c):
        c.move_to(-12, -8)
        c.curve_to(-16, 4, -19 - sway, 18, -21 - sway, 30)
        c.curve_to(-14, 33, -7, 29, 0, 32)
        c.curve_to(7, 29, 14, 33, 21 - sway, 30)
        c.curve_to(19 - sway, 18, 16, 4, 12, -8)
        c.close_path()
    part(ctx, p, CAPE, line=1.4, light=0.35, dark=0.4)
    for x in (-9, 0, 9):
        line(ctx, lambda c, x=x: curve(c, [(x * 0.5, -2), (x * 0.85, 14), (x * 1.2 - sway * 0.5, 28)]),
             1.0, darker(CAPE, 0.45), 0.45)
    part(ctx, lambda c: poly(c, [(0, 2), (4, 7), (0, 12), (-4, 7)]), TEAL, line=1.0, light=0.5)


def draw_up(ctx, p, walking):
    stride, bob, la, lb = walk_pose(p) if walking else (0.0, 0.0, 0.0, 0.0)
    sway = 1.5 * stride if walking else 0.0
    legs_front(ctx, stride, la, lb, back=True)
    ctx.save()
    ctx.translate(0, bob)
    arm_front(ctx, -1, stride, back=True)
    arm_front(ctx, 1, -stride, back=True)
    torso_front(ctx)
    cape_back(ctx, sway)
    part(ctx, lambda c: blob(c, [(-11, -9), (0, -7), (11, -9), (12, -4), (0, -2), (-12, -4)], 0.8),
         SCARF, line=1.2)
    head_back(ctx)
    ctx.restore()


# ---------------------------------------------------------------------------------------------
# Side view, facing left (the right-facing pictures are mirrors)

def leg_side(ctx, foot_x, lift, far):
    col = darker(PANTS, 0.18) if far else PANTS
    fy = 40 - lift
    tube(ctx, [(foot_x * 0.2 + (1.5 if far else -1.5), 17), (foot_x * 0.75, 28 - lift * 0.4),
               (foot_x, fy - 5)], 7.5, col, line=1.2)
    bcol = darker(BOOTS, 0.18) if far else BOOTS
    part(ctx, lambda c: blob(c, [(foot_x - 8.5, fy + 3.5), (foot_x - 8, fy - 1), (foot_x - 3, fy - 5.5),
                                 (foot_x + 4.5, fy - 5.5), (foot_x + 5, fy + 3.8)], 0.8),
         bcol, line=1.2)
    flat(ctx, lambda c: blob(c, [(foot_x - 3.5, fy - 6), (foot_x + 4.8, fy - 6), (foot_x + 5, fy - 3.5),
                                 (foot_x - 4.2, fy - 3.5)], 0.6), lighter(bcol, 0.3), 0.9)


def arm_side(ctx, hand_x, far):
    col = darker(TUNIC, 0.2) if far else TUNIC
    hy = 11 - abs(hand_x) * 0.15
    tube(ctx, [(1, -3), (hand_x * 0.5 + 1, 4), (hand_x, hy)], 6.6, col, line=1.2)
    part(ctx, lambda c: ellipse(c, hand_x, hy + 1.5, 3.6, 3.4), darker(SKIN, 0.15) if far else SKIN,
         line=1.1, light=0.25)


def cape_side(ctx, flare, flutter):
    def p(c):
        c.move_to(-2, -8)
        c.curve_to(8, -6, 12 + flare, 8, 18 + flare * 1.6, 26 + flutter)
        c.curve_to(14 + flare, 30, 10, 27, 6, 30)
        c.curve_to(3, 26, 2, 20, 4, 8)
        c.close_path()
    part(ctx, p, CAPE, line=1.4, light=0.35, dark=0.4)
    line(ctx, lambda c: curve(c, [(5, -2), (10 + flare * 0.6, 12), (12 + flare, 26)]), 1.0,
         darker(CAPE, 0.45), 0.45)


def head_side(ctx):
    part(ctx, lambda c: ellipse(c, -1, -24, 19.5, 19), SKIN, line=1.4, light=0.25, dark=0.3)
    flat(ctx, lambda c: ellipse(c, -11.5, -21, 2.7, 3.9), EYE)
    flat(ctx, lambda c: ellipse(c, -12.3, -22.4, 1.05, 1.25), (1, 1, 1))
    flat(ctx, lambda c: ellipse(c, -14.5, -15.5, 3.0, 2.0), CHEEK, 0.5)
    line(ctx, lambda c: curve(c, [(-17.5, -14.5), (-15.5, -13), (-13.8, -13.8)]), 1.2, EYE, 0.9)
    part(ctx, lambda c: blob(c, [(-20.5, -27), (-15, -41), (-1, -46.5), (13, -42), (20, -31),
                                 (19.5, -17), (14, -9), (9.5, -14), (5.5, -16.5), (3.5, -22),
                                 (0, -26), (-5, -27.5), (-10, -31), (-14.5, -27)], 1.0), HAIR,
         line=1.4, light=0.4)
    part(ctx, lambda c: ellipse(c, 4.5, -21, 3.0, 4.0), SKIN, line=1.1, light=0.2)
    tuft(ctx, -1)
    flat(ctx, lambda c: ellipse(c, -7, -39, 6, 2.4, -0.3), lighter(HAIR, 0.55), 0.55)


def draw_left(ctx, p, walking):
    stride, bob, la, lb = walk_pose(p) if walking else (0.0, 0.0, 0.0, 0.0)
    reach = 8.0 * stride if walking else 0.0
    flare = (2.5 + 2.0 * (1 - abs(stride))) if walking else 0.0
    flutter = (1.5 * math.sin(2 * math.pi * p * 2)) if walking else 0.0
    # far side first; the near leg is the one stepping forward on stride > 0
    cape_side(ctx, flare, flutter)
    leg_side(ctx, reach, lb, far=True)
    ctx.save()
    ctx.translate(0, bob)
    arm_side(ctx, -reach * 0.8 + 1, far=True)
    ctx.restore()
    leg_side(ctx, -reach, la, far=False)
    ctx.save()
    ctx.translate(0, bob)
    part(ctx, lambda c: blob(c, [(-8, -7), (7, -7), (9, 6), (10, 20), (-1, 22), (-11, 20),
                                 (-10, 6)], 0.8), TUNIC, line=1.3)
    part(ctx, lambda c: blob(c, [(-10.5, 9), (9.5, 9), (9.8, 13.5), (-10.8, 13.5)], 0.4), BELT,
         line=1.1)
    part(ctx, lambda c: blob(c, [(-11, 8.5), (-6, 8.5), (-6, 14), (-11, 14)], 0.4), GOLD, line=1.0,
         light=0.5)
    part(ctx, lambda c: blob(c, [(-9, -9), (0, -6.5), (9, -9), (9.5, -4), (0, -1.5), (-9.5, -4)], 0.8),
         SCARF, line=1.2)
    part(ctx, lambda c: blob(c, [(5, -5), (9, -6), (15 + flare, -1 + flutter), (12 + flare, 2)], 0.8),
         darker(SCARF, 0.1), line=1.1)
    head_side(ctx)
    arm_side(ctx, reach * 0.8 - 1, far=False)
    ctx.restore()


DRAW = {'down': draw_down, 'up': draw_up, 'left': draw_left}


def render(direction, p, walking):
    if direction == 'right':
        return flip_x(render('left', p, walking))
    cv = Canvas(W, H, OX, OY)
    DRAW[direction](cv.ctx, p, walking)
    return finish(cv, outline=2.4, shadow=SHADOW)


def hurt_overlay(idle):
    """The idle-down silhouette as a white-hot flash reddening towards its edges."""
    h, w = idle.shape[:2]
    cv = Canvas(w, h, OX, OY)
    draw_down(cv.ctx, 0.0, False)
    fig = finish(cv, outline=2.4, shadow=None, rim=0.0, shade=0.0)
    a = fig[:, :, 3]
    # distance-like inner falloff from repeated erosion of the mask
    inner = a.copy()
    depth = np.zeros_like(a)
    for _ in range(7):
        inner = np.minimum.reduce([inner, np.roll(inner, 1, 0), np.roll(inner, -1, 0),
                                   np.roll(inner, 1, 1), np.roll(inner, -1, 1)])
        depth += inner
    t = np.clip(depth / 7.0, 0, 1)[:, :, None]
    white = np.array([1.0, 0.96, 0.95], np.float32)
    red = np.array([1.0, 0.18, 0.22], np.float32)
    rgb = red + (white - red) * t
    alpha = a * 0.9
    out = np.zeros_like(fig)
    out[:, :, :3] = rgb * alpha[:, :, None]
    out[:, :, 3] = alpha
    return out


def make_hero():
    """Returns a dict name -> image; all pictures share one size and one pivot."""
    pics = {}
    for d in ('down', 'up', 'left', 'right'):
        pics['idle_%s' % d] = render(d, 0.0, False)
        for k in range(4):
            pics['walk_%s_%d' % (d, k)] = render(d, k / 4.0, True)
    pics['hurt'] = hurt_overlay(pics['idle_down'])
    boxes = [bbox(im) for im in pics.values()]
    box = union_box(boxes, 1, W, H)
    # keep the pivot (the canvas origin) horizontally centred: crop symmetrically in x
    half = max(OX - box[0], box[2] - OX)
    box = (OX - half, box[1], OX + half, box[3])
    return {k: crop(v, box) for k, v in pics.items()}
