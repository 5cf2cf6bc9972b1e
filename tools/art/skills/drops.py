"""Pickups (Drops/) and the boss's bullets (BossBullets/)."""
import math

import cairo

import common as C
import fxkit as F
import objects as O
from common import np

U = C.PPU


# [SECTION] Drops

def food():
    W, H = 110, 100
    meat = C.draw(W, H, O.drumstick, scale=0.46 * U / 2, cy=H / 2 - 8, angle=-18)
    meat = C.sticker(meat, 3.0)
    sh = C.shadow(W, H, W / 2, H - 16, 38, 10, 0.4)
    return C.trim_box([C.stack(sh, meat)], 2)[0][0]


def coin():
    W, H = 72, 82
    r = 0.27 * U / 2
    out = []
    for k in range(6):
        ang = math.pi * k / 6.0  # half a turn; both faces look alike, so this loops
        sq = math.cos(ang)
        c = C.draw(W, H, lambda ctx, px, s=sq: O.coin_face(ctx, px, s), scale=r, cy=H / 2 - 6)
        c = C.sticker(c, 2.5, px=2)
        glint = None
        if k == 0:
            glint = F.twinkles(W, H, [(W / 2 - r * 0.45, H / 2 - 6 - r * 0.5, 9, 1.0)], C.WHITE)
        sh = C.shadow(W, H, W / 2, H - 12, r * 0.85, 6, 0.4)
        layers = [sh, c] + ([glint] if glint is not None else [])
        out.append(C.stack(*layers))
    return C.trim_about(out, W / 2, H / 2, 1)


# [SECTION] Boss bullets: foe colours, a bright core so they read over anything

HOT = C.hexc("#ff3fa4")
DEEP = C.hexc("#b3124f")
RIM = C.hexc("#3a0a24")
CRIMSON_D = C.hexc("#c2203f")


def _orb_body(S, cx, cy, r, pulse):
    s, c = C.surface(S, S)
    g = cairo.RadialGradient(cx - r * 0.2, cy - r * 0.2, 0, cx, cy, r)
    g.add_color_stop_rgb(0.0, *C.WHITE)
    g.add_color_stop_rgb(0.28 + 0.08 * pulse, *C.hexc("#ffd1ea"))
    g.add_color_stop_rgb(0.6, *HOT)
    g.add_color_stop_rgb(1.0, *DEEP)
    c.arc(cx, cy, r, 0, math.tau)
    c.set_source(g)
    c.fill()
    body = C.to_layer(s)
    return C.outline(body, 2.0, color=RIM, opacity=0.85)


def orb():
    S = 80
    out = []
    for k in range(4):
        p = 0.5 + 0.5 * math.cos(k / 4.0 * math.tau)
        r = 0.12 * U * (0.92 + 0.08 * p)
        body = _orb_body(S, S / 2, S / 2, r, p)
        g = C.radial_glow(S, S, S / 2, S / 2, r * 1.9, HOT, 0.55 + 0.25 * p, falloff=1.6)
        out.append(C.stack(g, body))
    return C.trim_about(out, S / 2, S / 2, 1)


def shard():
    W, H = 110, 48
    out = []
    cx, cy = W / 2, H / 2
    for k in range(4):
        p = 0.5 + 0.5 * math.cos(k / 4.0 * math.tau)
        L, w = 0.2 * U, 0.065 * U * (0.92 + 0.08 * p)
        s, c = C.surface(W, H)
        c.move_to(cx + L, cy)
        c.curve_to(cx + L * 0.4, cy - w * 1.1, cx - L * 0.4, cy - w * 0.7, cx - L, cy)
        c.curve_to(cx - L * 0.4, cy + w * 0.7, cx + L * 0.4, cy + w * 1.1, cx + L, cy)
        c.close_path()
        g = cairo.LinearGradient(cx - L, cy, cx + L, cy)
        g.add_color_stop_rgb(0.0, *DEEP)
        g.add_color_stop_rgb(0.5, *HOT)
        g.add_color_stop_rgb(1.0, *C.hexc("#ffd1ea"))
        c.set_source(g)
        c.fill()
        c.move_to(cx + L * 0.8, cy)
        c.curve_to(cx + L * 0.3, cy - w * 0.4, cx - L * 0.3, cy - w * 0.25, cx - L * 0.7, cy)
        c.curve_to(cx - L * 0.3, cy + w * 0.25, cx + L * 0.3, cy + w * 0.4, cx + L * 0.8, cy)
        C.rgba(c, C.WHITE, 0.95)
        c.fill()
        body = C.outline(C.to_layer(s), 2.0, color=RIM, opacity=0.85)
        tr = F.streak(W, H, (cx - L * 0.6, cy), (cx - L * 2.2, cy), w * 1.6, HOT, 0.55)
        gl = C.glow(body, 5, HOT, 0.7 + 0.3 * p)
        out.append(C.stack(tr, gl, body))
    return C.trim_about(out, cx, cy, 1)


def bigorb():
    S = int(0.75 * U) + 40
    c0 = S / 2
    out = []
    for k in range(6):
        t = k / 6.0
        p = 0.5 + 0.5 * math.cos(t * math.tau)
        r = 0.3 * U * (0.94 + 0.06 * p)
        layers = [C.radial_glow(S, S, c0, c0, r * 1.6, HOT, 0.5 + 0.3 * p, falloff=1.4)]
        # spiky rim, turning
        s, c = C.surface(S, S)
        C.star_path(c, c0, c0, r * 1.16, r * 0.9, 12, rot=t * math.tau / 12)
        C.rgba(c, CRIMSON_D, 1.0)
        c.fill()
        layers.append(C.outline(C.to_layer(s), 2.0, color=RIM, opacity=0.85))
        body = _orb_body(S, c0, c0, r, p)
        layers.append(body)
        # swirl arms inside
        s, c = C.surface(S, S)
        c.translate(c0, c0)
        for i in range(3):
            a0 = t * math.tau / 3 + math.tau * i / 3
            c.move_to(0, 0)
            for j in range(1, 21):
                u = j / 20.0
                a = a0 + u * 2.2
                c.line_to(math.cos(a) * r * 0.85 * u, math.sin(a) * r * 0.85 * u)
            c.set_line_width(r * 0.12)
            C.rgba(c, C.hexc("#ffe3f1"), 0.75)
            c.stroke()
        layers.append(C.to_layer(s))
        layers.append(C.radial_glow(S, S, c0, c0, r * 0.55, C.WHITE, 0.6 + 0.3 * p, core=C.WHITE, falloff=1.2))
        out.append(C.stack(*layers))
    return C.trim_about(out, c0, c0, 1)



def warning():
    S = 2 * U + 20
    c0 = S / 2
    R = U * 0.95
    s, c = C.surface(S, S)
    g = cairo.RadialGradient(c0, c0, 0, c0, c0, R)
    g.add_color_stop_rgba(0.0, *C.CRIMSON, 0.08)
    g.add_color_stop_rgba(0.75, *C.CRIMSON, 0.18)
    g.add_color_stop_rgba(1.0, *C.MAGENTA, 0.32)
    c.arc(c0, c0, R, 0, math.tau)
    c.set_source(g)
    c.fill()
    # dashed outer ring
    n = 24
    for i in range(n):
        a0 = math.tau * i / n
        c.arc(c0, c0, R - 6, a0, a0 + math.tau / n * 0.62)
        c.new_sub_path()
    c.set_line_width(10)
    C.rgba(c, C.hexc("#ff4d6d"), 0.95)
    c.stroke()
    c.arc(c0, c0, R * 0.72, 0, math.tau)
    c.set_line_width(3)
    C.rgba(c, C.hexc("#ff6b8a"), 0.6)
    c.stroke()
    # chevrons pointing inwards
    for i in range(4):
        a = math.tau * i / 4 + math.pi / 4
        c.save()
        c.translate(c0 + math.cos(a) * R * 0.84, c0 + math.sin(a) * R * 0.84)
        c.rotate(a + math.pi)
        c.move_to(-10, -18)
        c.line_to(10, 0)
        c.line_to(-10, 18)
        c.set_line_width(7)
        c.restore()
        C.rgba(c, C.hexc("#ffd1dc"), 0.9)
        c.stroke()
    lay = C.to_layer(s)
    rim = C.outline(lay, 2.0, color=RIM, opacity=0.5)
    g = C.glow(lay, 5, C.MAGENTA, 0.35)
    return C.trim_about([C.stack(g, rim)], c0, c0, 1)[0]


def make(writer, log):
    writer.save("Drops/food.png", food())
    coins = coin()
    writer.save_frames("Drops/coin_{k}.png", coins)
    log("drops: food and a %d-frame coin" % len(coins))
    groups = [("orb", orb()), ("shard", shard()), ("bigorb", bigorb())]
    n = 1
    sizes = {}
    for name, fr in groups:
        writer.save_frames("BossBullets/%s_{k}.png" % name, fr)
        n += len(fr)
        sizes[name] = (fr[0].shape[1], fr[0].shape[0])
    w = warning()
    writer.save("BossBullets/warning.png", w)
    sizes["warning"] = (w.shape[1], w.shape[0])
    log("boss bullets: %d patterns and a warning circle, %d pictures" % (len(groups), n))
    return sizes
