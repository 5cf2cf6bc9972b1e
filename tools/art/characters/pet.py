"""The pet: a cheerful puppy with a teal collar, seen from the side facing right."""
import math

from style import (CREAM, GOLD, OUTLINE, TEAL, Canvas, blob, bbox, crop, curve, darker, ellipse,
                   finish, flat, hexc, lighter, line, part, poly, sparkle, tube, union_box)

FUR = hexc('#f4c36a')
FUR_DARK = hexc('#d98a3a')
BELLY = CREAM
NOSE = hexc('#3a2630')
TONGUE = hexc('#ff7f8e')
EYE = hexc('#2a1d33')
COIN = GOLD

W, H = 100, 88
OX, OY = 50, 46
SHADOW = (-2, 30, 24, 5)


def leg(ctx, hip, angle, length, far, lift=0.0):
    col = darker(FUR, 0.22) if far else FUR
    fx = hip[0] + math.sin(angle) * length
    fy = hip[1] + math.cos(angle) * length - lift
    kx = (hip[0] + fx) / 2 + math.sin(angle) * 1.0
    ky = (hip[1] + fy) / 2
    tube(ctx, [hip, (kx, ky), (fx, fy)], 6.4, col, line=1.1)
    part(ctx, lambda c: ellipse(c, fx + 1.2, fy + 0.8, 4.2, 3.0), darker(BELLY, 0.25) if far else BELLY,
         line=1.0, light=0.2)


def tail(ctx, base, angle, curl=1.0):
    pts = [base]
    a = angle
    x, y = base
    for i in range(3):
        a += 0.35 * curl
        x += math.cos(a) * 5.5
        y += math.sin(a) * 5.5
        pts.append((x, y))
    tube(ctx, pts, 5.5, FUR_DARK, line=1.1)
    flat(ctx, lambda c: ellipse(c, pts[-1][0], pts[-1][1], 2.6, 2.6), lighter(FUR, 0.35), 0.9)


def head(ctx, hx, hy, ear_flap=0.0, mouth_open=0.0, coin=False, blink=False):
    # far ear
    part(ctx, lambda c: blob(c, [(hx - 6, hy - 12), (hx - 1, hy - 16), (hx + 1, hy - 8),
                                 (hx - 5 - ear_flap * 5, hy + 3 - ear_flap * 6),
                                 (hx - 10 - ear_flap * 5, hy + 1 - ear_flap * 6)], 0.9),
         darker(FUR_DARK, 0.25), line=1.1)
    # skull
    part(ctx, lambda c: blob(c, [(hx - 13, hy - 3), (hx - 9, hy - 13), (hx + 2, hy - 16),
                                 (hx + 12, hy - 11), (hx + 15, hy - 2), (hx + 11, hy + 8),
                                 (hx - 2, hy + 10), (hx - 11, hy + 6)], 1.0), FUR, line=1.3,
         light=0.35)
    # muzzle
    part(ctx, lambda c: blob(c, [(hx + 5, hy - 3), (hx + 15, hy - 5), (hx + 21, hy + 0),
                                 (hx + 19, hy + 6), (hx + 10, hy + 8), (hx + 4, hy + 5)], 1.0),
         BELLY, line=1.2, light=0.2)
    if mouth_open > 0 and not coin:
        part(ctx, lambda c: blob(c, [(hx + 11, hy + 5.5), (hx + 17, hy + 5.5),
                                     (hx + 16, hy + 6 + mouth_open * 5), (hx + 12, hy + 6 + mouth_open * 5.5)],
                                 0.8), TONGUE, line=1.0, light=0.3)
    line(ctx, lambda c: curve(c, [(hx + 11, hy + 4), (hx + 14, hy + 5.6), (hx + 18.5, hy + 3.6)]),
         1.0, OUTLINE, 0.8)
    part(ctx, lambda c: ellipse(c, hx + 20, hy - 2.2, 3.2, 2.6), NOSE, line=0.8, light=0.3)
    sparkle(ctx, hx + 19, hy - 3.2, 1.0, 0.8)
    # eye
    if blink:
        line(ctx, lambda c: curve(c, [(hx + 2.5, hy - 4.5), (hx + 5, hy - 3.2), (hx + 7.5, hy - 4.5)]),
             1.4, EYE, 1.0)
    else:
        flat(ctx, lambda c: ellipse(c, hx + 5, hy - 5, 2.8, 3.4), EYE)
        flat(ctx, lambda c: ellipse(c, hx + 4.1, hy - 6.2, 1.1, 1.2), (1, 1, 1))
    flat(ctx, lambda c: ellipse(c, hx + 4, hy + 2, 3, 1.9), hexc('#ff9c9c'), 0.55)
    # brow spot
    flat(ctx, lambda c: ellipse(c, hx + 3, hy - 10, 2.2, 1.3, -0.3), FUR_DARK, 0.6)
    # near ear, floppy
    part(ctx, lambda c: blob(c, [(hx - 5, hy - 13), (hx + 1, hy - 14), (hx - 1, hy - 5),
                                 (hx - 4 - ear_flap * 6, hy + 6 - ear_flap * 7),
                                 (hx - 9 - ear_flap * 6, hy + 3 - ear_flap * 7), (hx - 8, hy - 6)], 0.9),
         FUR_DARK, line=1.2, light=0.3)
    if coin:
        cx, cy = hx + 17, hy + 7
        part(ctx, lambda c: ellipse(c, cx, cy, 6.2, 6.2), COIN, line=1.3, light=0.55, dark=0.35)
        line(ctx, lambda c: ellipse(c, cx, cy, 4.0, 4.0), 0.9, darker(COIN, 0.35), 0.8)
        flat(ctx, lambda c: poly(c, [(cx - 0.9, cy - 2.6), (cx + 0.9, cy - 2.6), (cx + 0.9, cy + 2.6),
                                     (cx - 0.9, cy + 2.6)]), darker(COIN, 0.3), 0.8)
        sparkle(ctx, cx - 2.4, cy - 2.6, 1.4, 0.95)


def collar(ctx, x, y, angle=0.0):
    part(ctx, lambda c: ellipse(c, x, y, 3.0, 8.5, angle), TEAL, line=1.1, light=0.4)
    part(ctx, lambda c: ellipse(c, x + 2, y + 7, 2.6, 2.6), GOLD, line=0.9, light=0.5)


def body(ctx, bx, by, stretch=1.0, squash=1.0):
    part(ctx, lambda c: blob(c, [(bx - 16 * stretch, by - 3), (bx - 10 * stretch, by - 10 * squash),
                                 (bx + 4, by - 11 * squash), (bx + 14 * stretch, by - 6),
                                 (bx + 15 * stretch, by + 4), (bx + 4, by + 10 * squash),
                                 (bx - 10 * stretch, by + 9 * squash), (bx - 17 * stretch, by + 4)], 1.0),
         FUR, line=1.3, light=0.35)
    flat(ctx, lambda c: ellipse(c, bx + 1, by + 5 * squash, 11 * stretch, 4.5 * squash), BELLY, 0.8)
    flat(ctx, lambda c: ellipse(c, bx - 6, by - 5 * squash, 5, 3, 0.2), FUR_DARK, 0.55)


def draw_idle(ctx, p):
    ph = 2 * math.pi * p
    breath = math.sin(ph)
    wag = math.sin(2 * ph)
    tail(ctx, (-16, 4), -2.2 + 0.45 * wag, 1.0)
    for hx in (-11, 7):
        leg(ctx, (hx + 2.5, 10), 0.0, 11, far=True)
    body(ctx, -2, 6, 1.0, 1.0 + 0.03 * breath)
    for hx in (-12, 6):
        leg(ctx, (hx, 11), 0.0, 11, far=False)
    collar(ctx, 10, -2)
    head(ctx, 14, -12 - 0.8 * breath, ear_flap=0.12 * (1 + breath), mouth_open=0.7 + 0.25 * breath)


def draw_run(ctx, p, coin=False, amp=1.0):
    ph = 2 * math.pi * p
    s = math.sin(ph)
    bob = -2.5 * abs(math.cos(ph)) * amp
    pitch = 0.07 * s * amp
    ctx.save()
    ctx.translate(0, bob)
    ctx.rotate(pitch)
    front = 0.75 * s * amp
    back = -0.75 * s * amp
    tail(ctx, (-17, 2), -2.9 + 0.3 * s, 0.5)
    leg(ctx, (-10, 9), back + 0.35, 11, far=True, lift=1.5 * max(0, -s))
    leg(ctx, (9, 9), front - 0.35, 11, far=True, lift=1.5 * max(0, s))
    body(ctx, -2, 5, 1.0 + 0.06 * s * amp, 1.0 - 0.03 * s * amp)
    leg(ctx, (-13, 10), back, 11, far=False, lift=2.0 * max(0, s))
    leg(ctx, (6, 10), front, 11, far=False, lift=2.0 * max(0, -s))
    collar(ctx, 10, -3, 0.1)
    head(ctx, 15, -13, ear_flap=0.6 + 0.4 * math.sin(ph - 1.0), mouth_open=0.9, coin=coin)
    ctx.restore()


SCALE = 0.86  # the puppy stands about two thirds of the hero's height


def render(fn, p, **kw):
    cv = Canvas(W, H, OX, OY)
    cv.ctx.scale(SCALE, SCALE)
    fn(cv.ctx, p, **kw)
    return finish(cv, outline=2.2, shadow=tuple(v * SCALE for v in SHADOW))


def make_pet():
    pics = {}
    for k in range(4):
        pics['idle_%d' % k] = render(draw_idle, k / 4.0)
    for k in range(6):
        pics['run_%d' % k] = render(draw_run, k / 6.0)
    for k in range(4):
        pics['fetch_%d' % k] = render(draw_run, k / 4.0, coin=True, amp=0.7)
    box = union_box([bbox(im) for im in pics.values()], 1, W, H)
    half = max(OX - box[0], box[2] - OX)
    box = (max(0, OX - half), box[1], min(W, OX + half), box[3])
    return {k: crop(v, box) for k, v in pics.items()}
