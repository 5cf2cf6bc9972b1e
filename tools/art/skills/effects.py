"""Short battle effects (Effects/<name>_<k>.png): hit spark, monster poof, heal, coin pickup and
skill level-up."""
import math

import common as C
import fxkit as F
from common import np
from common import star_path

U = C.PPU


def _finish(frames, pad=2):
    h, w = frames[0].shape[:2]
    return C.trim_about(frames, w / 2.0, h / 2.0, pad)


def hit():
    S = int(0.6 * U)
    c0 = S / 2
    out = []
    for k in range(5):
        rnd = F.prng(50 + k)
        layers = [C.empty(S, S)]
        size = (0.45, 1.0, 0.85, 0.5, 0.25)[k]
        alpha = (1.0, 1.0, 0.9, 0.65, 0.35)[k]
        layers.append(C.radial_glow(S, S, c0, c0, S * 0.42 * (0.6 + 0.4 * size), C.GOLD, 0.8 * alpha, core=C.WHITE,
                                    falloff=1.8))
        s, c = C.surface(S, S)
        star_path(c, c0, c0, S * 0.4 * size, S * 0.08 * size, 8 if k % 2 else 6, rot=-math.pi / 2 + 0.3 * k)
        C.rgba(c, C.hexc("#fff2b8"), alpha)
        c.fill()
        star_path(c, c0, c0, S * 0.24 * size, S * 0.06 * size, 4, rot=-math.pi / 4 + 0.2 * k)
        C.rgba(c, C.WHITE, alpha)
        c.fill()
        st = C.to_layer(s)
        layers.append(C.glow(st, 4, C.hexc("#ffb23a"), 0.9 * alpha))
        layers.append(st)
        if k >= 1:
            layers.append(F.ring(S, S, c0, c0, S * (0.12 + 0.1 * k), 5 - k, C.CREAM, alpha=1.1 - 0.25 * k))
            layers.append(F.sparks(S, S, c0, c0, rnd, 7, S * (0.14 + 0.08 * k), S * (0.24 + 0.07 * k), C.GOLD,
                                   3.5 - 0.6 * k, alpha=alpha))
        out.append(C.stack(*layers))
    return _finish(out)


def death():
    S = int(1.0 * U)
    c0 = S / 2
    out = []
    lav = C.hexc("#cdbbe0")
    for k in range(6):
        t = (k + 1) / 6.0
        rnd = F.prng(60)
        layers = [C.empty(S, S)]
        if k <= 1:
            layers.append(C.radial_glow(S, S, c0, c0, S * (0.25 + 0.12 * k), C.WHITE, 0.9 - 0.3 * k, core=C.WHITE,
                                        falloff=1.5))
        puffs = []
        n = 8
        spread = S * (0.05 + 0.19 * math.sin(min(1.0, t * 1.25) * math.pi / 2))
        shrink = (1.0, 1.0, 0.95, 0.8, 0.62, 0.45)[k]
        for i in range(n):
            a = math.tau * i / n + 0.4
            rr = spread * (0.85 + 0.3 * rnd.random())
            pr = S * (0.08 + 0.06 * min(t, 0.5)) * (0.75 + 0.5 * rnd.random()) * shrink
            puffs.append((c0 + rr * math.cos(a), c0 + rr * math.sin(a) - S * 0.06 * t, pr))
        if k < 3:
            puffs.append((c0, c0 - S * 0.04 * t, S * (0.11 + 0.04 * t)))
        alpha = (1.0, 1.0, 0.95, 0.8, 0.55, 0.3)[k]
        layers.append(F.smoke(S, S, puffs, lav, F.prng(61 + k), alpha=alpha, outline_px=2.5, bulges=0))
        # purple sparkles thrown out
        if k >= 1:
            pts = []
            for i in range(6):
                a = math.tau * i / 6 + 0.1
                rr = S * (0.18 + 0.26 * t)
                pts.append((c0 + rr * math.cos(a), c0 + rr * math.sin(a), S * 0.05 * (1.2 - t), 1.0 - t * 0.7))
            layers.append(F.twinkles(S, S, pts, C.MAGENTA))
        out.append(C.stack(*layers))
    return _finish(out)


def _plus(ctx, x, y, r, color, alpha=1.0):
    w = r * 0.36
    C.rounded_rect(ctx, x - w, y - r, 2 * w, 2 * r, w * 0.5)
    C.rounded_rect(ctx, x - r, y - w, 2 * r, 2 * w, w * 0.5)
    C.fill_lit(ctx, color, 0.45, 0.25, alpha=alpha)


def heal():
    W, H = int(0.9 * U), int(1.0 * U)
    cx = W / 2
    gy = H * 0.78
    out = []
    green = C.HEAL
    crosses = [(-0.22, 0.0, 0.13), (0.2, 0.33, 0.1), (0.02, 0.62, 0.12), (-0.1, 0.45, 0.075), (0.26, 0.8, 0.075)]
    for k in range(6):
        t = k / 6.0
        layers = [C.empty(W, H)]
        layers.append(F.disc(W, H, cx, gy, W * 0.36, green, 0.45 * (0.7 + 0.3 * math.cos(t * math.tau)), sy=0.38,
                             soft=0.8))
        layers.append(F.ring(W, H, cx, gy, W * (0.2 + 0.2 * t), 5, C.lighten(green, 0.4), alpha=1.0 - t, sy=0.38))
        # a column of soft light
        yy, xx = np.mgrid[0:H, 0:W].astype(np.float32)
        col = np.clip(1 - np.abs(xx - cx) / (W * 0.3), 0, 1) ** 2 * np.clip((yy - H * 0.1) / (gy - H * 0.1), 0, 1)
        col *= np.clip((gy + 8 - yy) / 16.0, 0, 1)
        layers.append(C.solid(col * 0.3, C.lighten(green, 0.3)))
        s, c = C.surface(W, H)
        for (dx, ph, r) in crosses:
            u = (ph + t) % 1.0
            y = gy - u * (gy - H * 0.1)
            a = math.sin(u * math.pi) ** 0.7
            _plus(c, cx + dx * W, y, r * W * (0.8 + 0.3 * math.sin(u * math.pi)), green, a)
        pl = C.to_layer(s)
        pl = C.outline(pl, 2.5, color=C.hexc("#10361a"), opacity=0.8)
        layers.append(C.glow(pl, 4, green, 0.6))
        layers.append(pl)
        out.append(C.stack(*layers))
    return C.trim_about(out, cx, H / 2.0, 2)


def coin_pickup():
    S = int(0.6 * U)
    c0 = S / 2
    out = []
    for k in range(5):
        t = (k + 1) / 5.0
        layers = [C.empty(S, S)]
        if k <= 1:
            layers.append(C.radial_glow(S, S, c0, c0, S * 0.3, C.GOLD, 0.9, core=C.WHITE, falloff=1.6))
        layers.append(F.ring(S, S, c0, c0, S * (0.1 + 0.3 * t), 6 * (1.2 - t), C.GOLD, alpha=1.1 - t, core=C.CREAM))
        pts = []
        for i in range(6):
            a = math.tau * i / 6 - math.pi / 2 + 0.3
            rr = S * (0.08 + 0.34 * math.sin(t * math.pi / 2))
            pts.append((c0 + rr * math.cos(a), c0 + rr * math.sin(a), S * 0.07 * (1.25 - t), 1.0 - 0.6 * t))
        layers.append(F.twinkles(S, S, pts, C.GOLD))
        out.append(C.stack(*layers))
    return _finish(out)


def levelup():
    S = int(1.1 * U)
    c0 = S / 2
    out = []
    for k in range(6):
        t = (k + 1) / 6.0
        rnd = F.prng(80 + k)
        layers = [C.empty(S, S)]
        layers.append(C.radial_glow(S, S, c0, c0, S * 0.45, C.GOLD, 0.6 * (1.1 - t), core=C.WHITE, falloff=1.6))
        # rays
        s, c = C.surface(S, S)
        c.translate(c0, c0)
        for i in range(12):
            a = math.tau * i / 12 + t * 0.4
            c.move_to(0, 0)
            c.arc(0, 0, S * (0.3 + 0.2 * t), a - 0.08, a + 0.08)
            c.close_path()
        C.rgba(c, C.hexc("#fff2b8"), 0.55 * (1.1 - t))
        c.fill()
        layers.append(C.to_layer(s))
        layers.append(F.ring(S, S, c0, c0, S * (0.12 + 0.34 * t), 7 * (1.2 - t), C.GOLD, alpha=1.1 - t, core=C.WHITE))
        # the rising arrow
        s, c = C.surface(S, S)
        y = c0 + S * 0.12 - S * 0.22 * math.sin(t * math.pi / 2)
        for j, dy in enumerate((0.0, 0.13)):
            yy = y + dy * S
            w = S * 0.2
            c.move_to(c0 - w, yy + w * 0.55)
            c.line_to(c0, yy - w * 0.45)
            c.line_to(c0 + w, yy + w * 0.55)
            c.line_to(c0 + w * 0.62, yy + w * 0.8)
            c.line_to(c0, yy + w * 0.2)
            c.line_to(c0 - w * 0.62, yy + w * 0.8)
            c.close_path()
            C.fill_lit(c, C.GOLD if j == 0 else C.hexc("#ffb23a"), 0.5, 0.3)
        ar = C.sticker(C.to_layer(s), 3.0)
        a = 1.0 if k < 4 else (0.6 if k == 4 else 0.25)
        layers.append(C.fade(C.over(ar, C.glow(ar, 5, C.GOLD, 0.7)), a))
        pts = [(c0 + (rnd.random() * 2 - 1) * S * 0.38, c0 + (rnd.random() * 2 - 1) * S * 0.38, S * 0.05,
                1.0 - 0.5 * t) for _ in range(5)]
        layers.append(F.twinkles(S, S, pts, C.GOLD))
        out.append(C.stack(*layers))
    return _finish(out)


def make(writer, log):
    groups = [("hit", hit(), 24, "once"), ("death", death(), 18, "once"), ("heal", heal(), 12, "once or loop"),
              ("coin_pickup", coin_pickup(), 20, "once"), ("levelup", levelup(), 16, "once")]
    n = 0
    for name, frames, _, _ in groups:
        writer.save_frames("Effects/%s_{k}.png" % name, frames)
        n += len(frames)
    log("effects: %d animations, %d pictures" % (len(groups), n))
    return [(name, len(fr), fps, mode, fr[0].shape[1], fr[0].shape[0]) for name, fr, fps, mode in groups]
