"""Projectile art of the twenty skills: PreSkillItems/<id>/<k>.png frames, plus the separate
pictures some skills show (fx_<k> hit effects, the bomb's burning area, ripple rings)."""
import math

import common as C
import fxkit as F
import objects as O
from common import np
from shapes import arc_pts, cbez, jagged, rot

U = C.PPU  # pixels per world unit


class Anim:
    """One picture sequence of a skill and how it is meant to be played."""

    def __init__(self, name, frames, fps=0, loop=True, note="", anchor=None, centred=True, shrink=1.0):
        self.name = name          # file stem: "" for the projectile's own frames, else "fx", "area"...
        self.frames = frames
        self.fps = fps
        self.loop = loop
        self.note = note
        self.anchor = anchor      # (x, y) pixel that must stay put, default the centre
        self.centred = centred    # crop symmetric about the anchor (pivot stays the centre)
        self.pivot = (0.5, 0.5)
        self.size = (0, 0)
        # big soft pictures that the code sizes itself are stored smaller than 200 px per unit
        self.shrink = shrink

    def finish(self, pad=3):
        h, w = self.frames[0].shape[:2]
        ax, ay = self.anchor if self.anchor else (w / 2.0, h / 2.0)
        if self.shrink != 1.0:
            self.frames = [C.resize(f, self.shrink) for f in self.frames]
            ax, ay = ax * self.shrink, ay * self.shrink
        if self.centred:
            self.frames = C.trim_about(self.frames, ax, ay, pad)
            self.pivot = (0.5, 0.5)
        else:
            self.frames, (x0, y0) = C.trim_box(self.frames, pad)
            fh, fw = self.frames[0].shape[:2]
            self.pivot = (round((ax - x0) / fw, 3), round(1 - (ay - y0) / fh, 3))
        fh, fw = self.frames[0].shape[:2]
        self.size = (fw, fh)
        return self


def _sprite(fn, w, h, scale, angle=0.0, ol=3.0, hi=0.5, lo=0.4, margin=0, **kw):
    """The object drawn and finished on a w x h canvas grown by `margin` on every side (the frames
    are trimmed later), centred."""
    lay = C.draw(w + 2 * margin, h + 2 * margin, fn, scale=scale, angle=angle, **kw)
    return C.sticker(lay, ol, px=3, hi=hi, lo=lo)


def _trail(w, h, head, tail, width, color, alpha=0.55):
    return F.streak(w, h, head, tail, width, color, alpha)


# [SECTION] Per skill

def skill0():
    """Pulse sigil: a glowing circle on the ground under the hero, breathing; and the ring that the
    skill copies and spreads every half second."""
    S = 2 * U + 24
    frames = []
    for k in range(6):
        t = k / 6.0
        bright = 0.8 + 0.2 * math.cos(t * math.tau)
        base = C.draw(S, S, O.sigil, scale=U * 0.98, turn=0.0, bright=bright)
        g = C.glow(base, 6, C.hexc("#ffb347"), 0.4 + 0.2 * bright)
        # a wave of light running outwards through the circle
        wr = (0.25 + 0.7 * t) * U
        wave = F.ring(S, S, S / 2, S / 2, wr, 10, C.GOLD, alpha=0.55 * math.sin(math.pi * (0.15 + 0.85 * t)))
        # kept a little see-through: monsters inside the circle must stay readable
        frames.append(C.fade(C.stack(g, base, wave), 0.82))
    a = Anim("", frames, 10, True, "ground circle centred on the hero; draw under the hero", shrink=0.8)
    S2 = 2 * U + 24
    r = F.ring(S2, S2, S2 / 2, S2 / 2, U * 0.97, 9, C.GOLD, core=C.CREAM)
    inner = F.ring(S2, S2, S2 / 2, S2 / 2, U * 0.9, 3, C.hexc("#ffb347"), alpha=0.6)
    ring = Anim("ring", [C.over(r, inner)], 0, False, "ripple ring template (the skill grows and fades its copies)",
                shrink=0.8)
    return [a, ring], 2.0, "area: diameter 2 x attackRadius"


def skill1():
    W, H, s = 150, 60, 0.55 * U / 2
    frames = []
    sw = _sprite(O.sword, W, H, s, ol=2.5)
    g = C.glow(sw, 5, C.SKY, 0.8)
    tr = _trail(W, H, (W / 2 - 0.2 * s, H / 2), (W / 2 - 1.45 * s, H / 2), 16, C.SKY, 0.5)
    frames.append(C.stack(tr, g, sw))
    return [Anim("", frames, 0, False, "point along +x")], 0.55, "projectile, faces its flight"


def skill2():
    W, H, s = 140, 50, 0.5 * U / 2
    b = _sprite(O.bolt, W, H, s, ol=2.5)
    tr = _trail(W, H, (W / 2 - 0.6 * s, H / 2), (W / 2 - 1.35 * s, H / 2), 10, C.CREAM, 0.45)
    return [Anim("", [C.stack(tr, b)], 0, False, "point along +x")], 0.5, "projectile, faces its flight"


def skill3():
    W = H = 120
    b = _sprite(O.boomerang, W, H, 0.5 * U / 2, ol=2.5)
    return [Anim("", [b], 0, False, "the code spins it; a single picture")], 0.5, "projectile"


def skill4():
    S = int(1.5 * U) + 30
    frames = []
    for k in range(4):
        t = k / 4.0
        glint = 0.6 + 0.4 * math.sin(t * math.tau)
        w = _sprite(O.wheel, S, S, 0.75 * U, ol=3.5, glint=glint)
        g = C.glow(w, 7, C.GOLD, 0.45 + 0.25 * glint)
        # faint motion arcs along the teeth
        s, c = C.surface(S, S)
        c.translate(S / 2, S / 2)
        for i in range(8):
            a0 = math.tau * i / 8 + t * math.tau / 8 + 0.3
            c.arc(0, 0, 0.95 * 0.75 * U, a0, a0 + 0.45)
            c.set_line_width(4)
            C.rgba(c, C.WHITE, 0.35)
            c.stroke()
        arcs = C.to_layer(s)
        frames.append(C.stack(g, w, arcs))
    return ([Anim("", frames, 16, True, "the code spins and sizes it (2.5 x attackRadius); frames add glints",
                  shrink=0.8)],
            1.5, "area-sized wheel: the code sets its size")


def skill5():
    W, H, s = 110, 40, 0.42 * U / 2
    n = _sprite(O.needle, W, H, s, ol=2.0)
    tr = _trail(W, H, (W / 2 - 0.75 * s, H / 2), (W / 2 - 1.5 * s, H / 2), 10, C.hexc("#ffd3dd"), 0.5)
    return [Anim("", [C.stack(tr, n)], 0, False, "point along +x")], 0.42, "projectile, faces its flight"


def skill6():
    W, H = 220, 50
    st = _sprite(O.staff, W, H, 0.95 * U / 2, ol=2.5)
    return [Anim("", [st], 0, False, "the code spins it; a single picture")], 0.95, "projectile"


def skill7():
    W, H, s = 190, 70, 0.8 * U / 2
    rnd = F.prng(7)
    frames = []
    for k in range(4):
        flick = math.sin(k / 4.0 * math.tau)
        l = C.draw(W, H, O.lance, scale=s, flick=flick)
        l = C.outline(l, 2.0, opacity=0.5)
        g = C.glow(l, 7, C.GOLD, 0.9 + 0.15 * flick)
        pts = []
        for i in range(5):
            x = W / 2 + (rnd.random() * 1.3 - 0.9) * s
            y = H / 2 + (rnd.random() * 2 - 1) * 0.2 * s
            pts.append((x, y, 3 + rnd.random() * 4, 0.9))
        tw = F.twinkles(W, H, pts, C.GOLD)
        frames.append(C.stack(g, l, tw))
    return [Anim("", frames, 14, True, "point along +x")], 0.8, "projectile, faces its flight"


def skill8():
    W, H = 220, 140
    s = 1.0 * U / 2
    frames = []
    for k in range(4):
        t = k / 4.0
        body = C.draw(W, H, _gale, scale=s, cy=H * 0.62, phase=t)
        body = C.outline(body, 2.5, color=C.hexc("#0f3f3a"), opacity=0.7)
        g = C.glow(body, 6, C.TEAL, 0.6)
        frames.append(C.stack(g, body))
    return ([Anim("", frames, 14, True, "flies towards picture-up; the code scales it by attackRadius",
                  anchor=(W / 2, H * 0.62))], 1.0, "projectile, up along its flight, uniform scale = attackRadius")


def _gale(ctx, px, phase):
    # speed arcs trailing behind the blade (below it), drifting back as the frames run
    for i, (dy, span, w) in enumerate(((0.16, 0.2, 0.05), (0.3, 0.15, 0.04), (0.44, 0.1, 0.03))):
        off = (phase + i / 3.0) % 1.0
        yc = 0.62 + dy + off * 0.12
        a_mid = -math.pi / 2
        ctx.arc(0, yc, 1.0, a_mid - span * math.pi - 0.05 * i, a_mid + span * math.pi + 0.05 * i)
        ctx.set_line_width(w)
        C.rgba(ctx, C.hexc("#d8fff4"), 0.75 * (1 - off))
        ctx.stroke()
    O.crescent(ctx, px, phase)


def skill9():
    W = H = 136
    s = 0.42 * U / 2
    bomb = []
    for k in range(4):
        b = _sprite(O.bomb, W, H, s, ol=2.5, spark=k)
        s2, c = C.surface(W, H)
        c.translate(W / 2, H / 2)
        c.scale(s, s)
        c.arc(0.8, -0.86, 0.25, 0, math.tau)
        C.rgba(c, C.GOLD, 1.0)
        c.fill()
        g = C.glow(C.to_layer(s2), 6, C.hexc("#ffb23a"), 0.8 + 0.2 * (k % 2))
        bomb.append(C.stack(b, g))
    area = [_fire_area(k) for k in range(6)]
    boom = [_explosion(k) for k in range(6)]
    return ([Anim("", bomb, 12, True, "the bomb in flight (fuse flicker)"),
             Anim("area", area, 12, True, "burning ground, shown at 3 x attackRadius after the blast", shrink=0.8),
             Anim("fx", boom, 18, False, "explosion when the bomb bursts", shrink=0.8)],
            0.42, "projectile; the burning area is 3 x attackRadius")


def _fire_area(k):
    S = 2 * U + 40
    cx = cy = S / 2
    R = U * 0.95
    t = k / 6.0
    rnd = F.prng(900)
    s, c = C.surface(S, S)
    # scorched ground with glowing cracks
    g = C.cairo.RadialGradient(cx, cy, 0, cx, cy, R)
    g.add_color_stop_rgba(0.0, *C.hexc("#ffb347"), 0.55)
    g.add_color_stop_rgba(0.55, *C.hexc("#ff7a2e"), 0.45)
    g.add_color_stop_rgba(0.9, *C.hexc("#c2381f"), 0.5)
    g.add_color_stop_rgba(1.0, *C.hexc("#c2381f"), 0.0)
    c.set_source(g)
    c.arc(cx, cy, R, 0, math.tau)
    c.fill()
    ground = C.to_layer(s)
    s, c = C.surface(S, S)
    for i in range(9):
        a = math.tau * i / 9 + rnd.random() * 0.4
        pts = jagged((cx + math.cos(a) * R * 0.15, cy + math.sin(a) * R * 0.15),
                     (cx + math.cos(a) * R * 0.8, cy + math.sin(a) * R * 0.8), rnd, 3, 0.18)
        c.move_to(*pts[0])
        for p in pts[1:]:
            c.line_to(*p)
    c.set_line_width(4)
    C.rgba(c, C.hexc("#ffe27a"), 0.55 + 0.2 * math.sin(t * math.tau))
    c.stroke()
    cracks = C.to_layer(s)
    cracks = C.over(cracks, C.glow(cracks, 4, C.hexc("#ff9a3d"), 0.6))
    # flame tongues round the rim and a few inside, each flickering on its own phase
    tongues = []
    n = 22
    for i in range(n):
        a = math.tau * i / n + rnd.random() * 0.15
        ph = rnd.random() * math.tau
        rr = R * (0.84 + rnd.random() * 0.1)
        x, y = cx + rr * math.cos(a), cy + rr * math.sin(a) * 0.92
        hgt = U * (0.32 + 0.12 * rnd.random()) * (0.8 + 0.25 * math.sin(ph + t * math.tau))
        wid = U * (0.2 + 0.06 * rnd.random())
        lean = 0.12 * math.sin(ph * 1.7 + t * math.tau)
        tongues.append((x, y + hgt * 0.35, wid, hgt, lean, 0.1 * math.cos(ph + t * math.tau)))
    for i in range(7):
        a = rnd.random() * math.tau
        rr = R * (0.2 + 0.45 * rnd.random())
        ph = rnd.random() * math.tau
        x, y = cx + rr * math.cos(a), cy + rr * math.sin(a)
        hgt = U * (0.2 + 0.1 * rnd.random()) * (0.7 + 0.3 * math.sin(ph + t * math.tau))
        tongues.append((x, y + hgt * 0.3, U * 0.14, hgt, 0.1 * math.sin(ph + t * math.tau), 0.0))
    fl = F.flames(S, S, tongues)
    # embers drifting up
    pts = []
    for i in range(14):
        ph = (rnd.random() + t) % 1.0
        x = cx + (rnd.random() * 2 - 1) * R * 0.8
        y = cy + (rnd.random() * 2 - 1) * R * 0.5 - ph * U * 0.5
        pts.append((x, y, 3 + 3 * rnd.random(), 1.0 - ph))
    emb = F.twinkles(S, S, pts, C.hexc("#ffb23a"))
    return C.stack(ground, cracks, fl, emb)


def _explosion(k):
    S = int(1.8 * U) + 20
    cx = cy = S / 2
    t = (k + 0.5) / 6.0
    rnd = F.prng(910 + k)
    R = U * 0.7
    layers = []
    # smoke ring (later frames)
    if k >= 2:
        puffs = []
        n = 10
        for i in range(n):
            a = math.tau * i / n + 0.2
            rr = R * (0.5 + 0.45 * (t - 0.3))
            puffs.append((cx + rr * math.cos(a), cy + rr * math.sin(a), R * (0.15 + 0.03 * (k - 2))))
        sm = F.smoke(S, S, puffs, C.hexc("#a397a8"), rnd, alpha=(0.95, 0.7, 0.4, 0.12)[k - 2], outline_px=2)
        layers.append(sm)
    # fireball
    if k <= 4:
        fr = R * (0.3 + 0.45 * math.sin(min(1.0, t * 1.6) * math.pi / 2))
        a = 1.0 if k < 3 else (0.6 if k == 3 else 0.25)
        s, c = C.surface(S, S)
        from shapes import puff_path
        puff_path(c, cx, cy, fr * 0.8, 8, rnd, 0.3)
        g = C.cairo.RadialGradient(cx - fr * 0.2, cy - fr * 0.25, 0, cx, cy, fr * 1.1)
        core = C.WHITE if k < 2 else F.FIRE_IN
        g.add_color_stop_rgb(0.0, *core)
        g.add_color_stop_rgb(0.35, *F.FIRE_IN)
        g.add_color_stop_rgb(0.7, *F.FIRE_MID)
        g.add_color_stop_rgb(1.0, *F.FIRE_OUT)
        c.set_source(g)
        c.fill()
        ball = C.to_layer(s)
        ball = C.outline(ball, 2.5, color=C.hexc("#8a1f1a"), opacity=0.6)
        glw = C.glow(ball, 10, F.FIRE_OUT, 0.8)
        layers.append(C.fade(C.over(ball, glw), a))
    # flying sparks
    if 1 <= k <= 4:
        layers.append(F.sparks(S, S, cx, cy, rnd, 10, R * (0.5 + 0.3 * t), R * (0.75 + 0.45 * t),
                               F.FIRE_MID, 5 - k * 0.6, alpha=1.0 - 0.2 * k))
    if k == 0:
        layers.append(C.radial_glow(S, S, cx, cy, R * 0.6, C.WHITE, 1.0, core=C.WHITE, falloff=1.2))
        layers.append(F.ring(S, S, cx, cy, R * 0.4, 8, F.FIRE_IN, alpha=0.9))
    if k == 1:
        layers.append(F.ring(S, S, cx, cy, R * 0.75, 7, C.CREAM, alpha=0.7))
    return C.stack(C.empty(S, S), *layers)


def skill10():
    W, H, s = 100, 44, 0.4 * U / 2
    d = _sprite(O.dart, W, H, s, ol=2.0)
    tr = _trail(W, H, (W / 2 - 0.0 * s, H / 2), (W / 2 - 1.3 * s, H / 2), 12, C.SKY, 0.4)
    return [Anim("", [C.stack(tr, d)], 0, False, "point along +x")], 0.4, "projectile, faces its flight"


def skill11():
    S = 96
    r = 0.36 * U / 2
    frames = []
    for k in range(6):
        ang = (math.tau / 5) * k / 6.0
        b = C.draw(S, S, lambda c, p, a=ang: O.ball_pattern(c, p, a), scale=r)
        b = C.sticker(b, 2.5, hi=0.25, lo=0.25)
        lines = [_trail(S, S, (S / 2 - r * 0.9, S / 2 + dy * r), (S / 2 - r * 2.2, S / 2 + dy * r), 5, C.WHITE, 0.5)
                 for dy in (-0.55, 0.0, 0.55)]
        frames.append(C.stack(*(lines + [b])))
    return [Anim("", frames, 14, True, "rolls towards +x")], 0.36, "projectile, faces its flight"


def skill12():
    W, H = int(1.3 * U), int(2.8 * U)
    gx, gy = W / 2, H - int(0.55 * U)  # the struck point
    frames = []
    gold = C.hexc("#ffd45a")
    for k in range(6):
        rnd = F.prng(1200 + (k if k not in (2, 3) else 1))
        layers = [C.empty(W, H)]
        # ground flash
        fa = (0.35, 1.0, 0.9, 0.6, 0.35, 0.15)[k]
        layers.append(F.disc(W, H, gx, gy, U * (0.25 + 0.06 * k), gold, 0.6 * fa, sy=0.45, soft=0.9))
        if k <= 4:
            width = (5.0, 15.0, 13.0, 8.0, 4.0)[k]
            alpha = (0.8, 1.0, 1.0, 0.8, 0.5)[k]
            top = (gx + (rnd.random() * 2 - 1) * U * 0.12, 0)
            paths = F.lightning(rnd, top, (gx, gy), depth=6, rough=0.12, branches=2 if k else 1, branch_len=0.25)
            if k == 3:
                paths = [(p, f * 0.8) for p, f in paths]
            layers.append(F.energy(W, H, paths, gold, width, alpha=alpha, glow_sigma=width * 1.8))
        if k in (1, 2, 3):
            # a shaft of light behind the bolt
            yy, xx = C.np.mgrid[0:H, 0:W].astype(C.np.float32)
            sh = C.np.clip(1 - C.np.abs(xx - gx) / (U * 0.2), 0, 1) ** 2 * C.np.clip(yy / gy, 0, 1) ** 0.5
            sh = sh * (C.np.clip((gy + 10 - yy) / 20.0, 0, 1)) * C.np.clip(yy / (0.6 * U), 0, 1)
            layers.insert(1, C.solid(sh * (0.45, 0.4, 0.25)[k - 1], gold))
        if k in (1, 2):
            layers.append(C.radial_glow(W, H, gx, gy, U * (0.35 + 0.1 * k), C.WHITE, 0.9, core=C.WHITE, falloff=1.5))
        if k >= 2:
            rr = U * (0.18 + 0.09 * (k - 1))
            layers.append(F.ring(W, H, gx, gy, rr, 6, gold, alpha=1.0 - (k - 2) * 0.25, sy=0.45, core=C.CREAM))
        col = C.stack(*layers)
        # the bolt comes out of the sky: fade it in over the top of the picture
        ramp = C.np.clip(C.np.arange(H, dtype=C.np.float32) / (0.6 * U), 0, 1) ** 1.5
        frames.append(col * ramp[:, None, None])
    a = Anim("", frames, 20, False, "the strike from the sky; the struck point is the pivot",
             anchor=(gx, gy), centred=False)
    fx = [_thunder_ground(k) for k in range(5)]
    return ([a, Anim("fx", fx, 16, False, "ground burst under the strike, 2 x attackRadius across", shrink=0.8)],
            0.9, "column about 0.9 x 2.6 units, its pivot on the struck point")


def _thunder_ground(k):
    S = int(1.6 * U) + 20
    cx = cy = S / 2
    t = (k + 1) / 5.0
    R = U * 0.75
    rnd = F.prng(1250 + k)
    gold = C.hexc("#ffd45a")
    layers = [C.empty(S, S)]
    # scorch mark
    layers.append(F.disc(S, S, cx, cy, R * 0.55, C.hexc("#2a1d24"), 0.45 * (1 - 0.15 * k), soft=0.7))
    layers.append(F.ring(S, S, cx, cy, R * (0.3 + 0.7 * t), 8 * (1.1 - t), gold, alpha=1.1 - t, core=C.WHITE))
    # crackles running out on the ground
    paths = []
    for i in range(7):
        a = math.tau * i / 7 + rnd.random() * 0.5
        r0, r1 = R * 0.1, R * (0.35 + 0.55 * t) * (0.7 + 0.3 * rnd.random())
        paths.append((jagged((cx + r0 * math.cos(a), cy + r0 * math.sin(a)),
                             (cx + r1 * math.cos(a), cy + r1 * math.sin(a)), rnd, 4, 0.25), 0.7))
    layers.append(F.energy(S, S, paths, gold, 4.0 * (1.2 - t), alpha=1.0 - 0.7 * t))
    if k <= 1:
        layers.append(C.radial_glow(S, S, cx, cy, R * 0.6, C.WHITE, 0.9 - 0.3 * k, core=C.WHITE, falloff=1.6))
    return C.stack(*layers)


def skill13():
    W, H = int(0.7 * U), int(1.2 * U)
    s = 1.05 * U / 2
    h = _sprite(O.hammer, W, H, s, ol=3.0, margin=24)
    a = Anim("", [h], 0, False, "hammer standing up; the pivot is the handle's end (the code swings it)",
             anchor=(h.shape[1] / 2, h.shape[0] / 2 + 0.95 * s), centred=False)
    fx = [_quake(k) for k in range(5)]
    return ([a, Anim("fx", fx, 20, False, "shock wave of each strike, 2.2 x attackRadius across", shrink=0.8)],
            1.05, "hammer about 1 unit long")


def _quake(k):
    S = 2 * U + 30
    cx = cy = S / 2
    t = (k + 1) / 5.0
    R = U * 0.95
    rnd = F.prng(1300)
    amber = C.hexc("#ffcf7a")
    layers = [C.empty(S, S)]
    # cracks in the ground
    s, c = C.surface(S, S)
    for i in range(8):
        a = math.tau * i / 8 + rnd.random() * 0.35
        pts = jagged((cx, cy), (cx + math.cos(a) * R * 0.62, cy + math.sin(a) * R * 0.62), rnd, 4, 0.22)
        c.move_to(*pts[0])
        for p in pts[1:]:
            c.line_to(*p)
    c.set_line_width(7)
    C.rgba(c, C.hexc("#1a1220"), 0.8)
    c.stroke_preserve()
    c.set_line_width(2.5)
    C.rgba(c, C.hexc("#ffe9b0"), 0.9)
    c.stroke()
    cr = C.to_layer(s)
    reveal = min(1.0, t * 1.8)
    yy, xx = np.mgrid[0:S, 0:S].astype(np.float32)
    d = np.sqrt((xx - cx) ** 2 + (yy - cy) ** 2)
    m = np.clip((reveal * R * 0.65 - d) / 8.0, 0, 1)
    layers.append(C.fade(cr * m[..., None], 1.0 if k < 3 else 1.0 - (k - 2) * 0.3))
    # the ring of the wave
    layers.append(F.ring(S, S, cx, cy, R * (0.25 + 0.62 * t), 14 * (1.15 - t), amber, alpha=1.05 - 0.75 * t,
                         core=C.WHITE))
    # dust puffs riding the wave
    if k >= 1:
        puffs = []
        for i in range(12):
            a = math.tau * i / 12 + 0.13
            rr = R * (0.25 + 0.62 * t)
            puffs.append((cx + rr * math.cos(a), cy + rr * math.sin(a), U * (0.05 + 0.012 * k)))
        layers.append(F.smoke(S, S, puffs, C.hexc("#cbb89a"), F.prng(1310 + k), alpha=1.0 - 0.2 * k, outline_px=2))
    # flying pebbles
    s, c = C.surface(S, S)
    for i in range(10):
        a = math.tau * i / 10 + 0.4
        rr = R * (0.2 + 0.6 * t) * (0.8 + 0.3 * rnd.random())
        x, y = cx + rr * math.cos(a), cy + rr * math.sin(a) - U * 0.25 * math.sin(t * math.pi)
        C.rounded_rect(c, x - 5, y - 4, 10, 8, 3)
        C.fill_lit(c, C.hexc("#9a8a78"))
    pb = C.outline(C.to_layer(s), 2)
    layers.append(C.fade(pb, 1.0 - 0.15 * k))
    if k == 0:
        layers.append(C.radial_glow(S, S, cx, cy, R * 0.45, C.WHITE, 0.8, core=C.WHITE, falloff=1.4))
    return C.stack(*layers)


def skill14():
    S = int(0.9 * U) + 20
    cx, cy = S / 2, S / 2
    frames = []
    blue = C.SKY
    for k in range(4):
        rnd = F.prng(1400 + k)
        layers = [C.empty(S, S)]
        layers.append(C.radial_glow(S, S, cx, cy, S * 0.32, blue, 0.6 + 0.15 * (k % 2), core=C.WHITE, falloff=1.8))
        paths = F.lightning(rnd, (cx + (rnd.random() - 0.5) * 20, 14), (cx, cy), depth=5, rough=0.2, branches=1)
        for i in range(5):
            a = math.tau * i / 5 + rnd.random() * 0.8
            r1 = S * (0.3 + 0.14 * rnd.random())
            paths.append((jagged((cx, cy), (cx + r1 * math.cos(a), cy + r1 * math.sin(a)), rnd, 4, 0.3), 0.55))
        layers.append(F.energy(S, S, paths, blue, 5.0, glow_sigma=6))
        frames.append(C.stack(*layers))
    arc = []
    AW, AH = U, int(0.4 * U)
    for k in range(4):
        rnd = F.prng(1450 + k)
        paths = [(jagged((6, AH / 2), (AW - 6, AH / 2), rnd, 6, 0.16), 1.0),
                 (jagged((6, AH / 2), (AW - 6, AH / 2), rnd, 5, 0.13), 0.45)]
        arc.append(F.energy(AW, AH, paths, blue, 5.0, glow_sigma=5))
    return ([Anim("", frames, 20, True, "shown on the struck monster"),
             Anim("fx", arc, 20, True, "arc between two monsters: stretch along x from one end to the other",
                  anchor=(AW / 2, AH / 2))],
            0.9, "strike on one monster; the arc is 1 unit long before stretching")


def skill15():
    W, H = int(0.55 * U), int(1.35 * U)
    s = 1.25 * U / 2
    g = _sprite(O.glaive, W, H, s, ol=3.0, margin=24)
    a = Anim("", [g], 0, False, "glaive standing up; the pivot is the pole's end (the code swings it)",
             anchor=(g.shape[1] / 2, g.shape[0] / 2 + 1.0 * s), centred=False)
    fx = [_slash(k) for k in range(5)]
    return ([a, Anim("fx", fx, 22, False, "sweep of each strike, 2.2 x attackRadius across", shrink=0.8)],
            1.25, "glaive about 1.25 units long")


def _slash(k):
    S = 2 * U + 30
    cx = cy = S / 2
    R = U * 0.78
    head = -math.pi * 0.9 + (k / 4.0) * math.pi * 1.5
    length = math.pi * (0.25 + 0.5 * math.sin(min(1.0, (k + 1) / 4.0) * math.pi * 0.8))
    alpha = (0.9, 1.0, 1.0, 0.8, 0.45)[k]
    s, c = C.surface(S, S)
    n = 40
    pts = arc_pts(cx, cy, R, head - length, head, n)
    from shapes import ribbon, taper
    ribbon(c, pts, taper(n, 1.0, U * 0.16, tip0=0.0, tip1=0.12, round1=False))
    g = C.cairo.LinearGradient(*pts[0], *pts[-1])
    g.add_color_stop_rgba(0.0, *C.SKY, 0.0)
    g.add_color_stop_rgba(0.6, *C.hexc("#bfe6ff"), 0.8 * alpha)
    g.add_color_stop_rgba(1.0, *C.WHITE, alpha)
    c.set_source(g)
    c.fill()
    pts2 = arc_pts(cx, cy, R * 1.06, head - length * 0.8, head, n)
    ribbon(c, pts2, taper(n, 0.5, U * 0.035, tip1=0.2, round1=False))
    C.rgba(c, C.WHITE, alpha)
    c.fill()
    lay = C.to_layer(s)
    g = C.glow(lay, 7, C.SKY, 0.8 * alpha)
    return C.stack(g, lay)


def skill16():
    W, H = 140, 50
    f = _sprite(O.flute, W, H, 0.55 * U / 2, ol=2.5)
    g = C.glow(f, 5, C.hexc("#bff3ff"), 0.6)
    fx = [_frost(k) for k in range(5)]
    return ([Anim("", [C.stack(g, f)], 0, False, "the code spins it"),
             Anim("fx", fx, 18, False, "icy burst on the struck monster")],
            0.55, "projectile")


def _frost(k):
    S = int(1.1 * U)
    cx = cy = S / 2
    t = (k + 1) / 5.0
    R = S * 0.42
    ice = C.hexc("#bfeaff")
    layers = [C.empty(S, S)]
    layers.append(C.radial_glow(S, S, cx, cy, R * (0.6 + 0.4 * t), C.SKY, 0.7 * (1.1 - t), core=C.WHITE, falloff=1.6))
    # crystals shooting out
    s, c = C.surface(S, S)
    for i in range(6):
        a = math.tau * i / 6 - math.pi / 2
        r0 = R * (0.1 + 0.55 * t)
        ln = R * (0.45 - 0.15 * t)
        wd = R * 0.13 * (1.1 - t * 0.6)
        c.save()
        c.translate(cx + r0 * math.cos(a), cy + r0 * math.sin(a))
        c.rotate(a)
        c.move_to(-ln * 0.2, 0)
        c.line_to(0.2 * ln, -wd)
        c.line_to(ln, 0)
        c.line_to(0.2 * ln, wd)
        c.close_path()
        c.restore()
        C.fill_lit(c, ice, 0.5, 0.25)
    cry = C.sticker(C.to_layer(s), 2.0, hi=0.5, lo=0.3)
    layers.append(C.fade(cry, 1.0 if k < 3 else 1.0 - (k - 2) * 0.35))
    # a snowflake at the centre
    flake = C.draw(S, S, lambda c, p: O.snowflake(c, p, 1.0, 0.12), scale=R * (0.35 + 0.2 * t))
    flake = C.outline(flake, 1.5, opacity=0.5)
    layers.append(C.fade(flake, 1.0 - 0.15 * k))
    layers.append(F.ring(S, S, cx, cy, R * (0.4 + 0.6 * t), 5, C.WHITE, alpha=1.0 - t * 0.8))
    return C.stack(*layers)


def skill17():
    W, H = int(0.42 * U), int(1.0 * U)
    s = 0.95 * U / 2
    tr = _sprite(O.trident, W, H, s, ol=3.0, margin=24)
    a = Anim("", [tr], 0, False, "trident pointing down; the pivot is the middle prong's tip (it lands there)",
             anchor=(tr.shape[1] / 2, tr.shape[0] / 2 + 1.0 * s), centred=False)
    S2 = 2 * U + 24
    r = F.ring(S2, S2, S2 / 2, S2 / 2, U * 0.95, 10, C.hexc("#5fd8e8"), core=C.WHITE)
    r2 = F.ring(S2, S2, S2 / 2, S2 / 2, U * 0.82, 4, C.TEAL, alpha=0.5)
    ring = Anim("ring", [C.over(r, r2)], 0, False, "water ripple ring template (the skill grows and fades copies)",
                shrink=0.8)
    fx = [_splash(k) for k in range(6)]
    return ([a, ring, Anim("fx", fx, 18, False, "splash where the trident lands")],
            0.95, "trident about 0.95 units long")


def _splash(k):
    S = int(1.4 * U) + 20
    cx, cy = S / 2, S / 2
    t = (k + 1) / 6.0
    R = U * 0.62
    rnd = F.prng(1700)
    water = C.hexc("#5fd8e8")
    layers = [C.empty(S, S)]
    layers.append(F.disc(S, S, cx, cy, R * (0.3 + 0.5 * t), C.TEAL, 0.45 * (1.1 - t), sy=0.55, soft=0.6))
    layers.append(F.ring(S, S, cx, cy, R * (0.3 + 0.7 * t), 7 * (1.2 - t), water, alpha=1.05 - 0.8 * t, sy=0.55,
                         core=C.WHITE))
    # the crown of water: jets leaning outwards, each with a drop at its tip
    s, c = C.surface(S, S)
    n = 9
    hgt = U * 0.42 * math.sin(min(1.0, t * 1.4) * math.pi) * (1.0 if k < 4 else 0.6)
    tips = []
    for i in range(n):
        a = math.pi + math.pi * (i + 0.5) / n
        x = cx + math.cos(a) * R * (0.35 + 0.25 * t)
        y = cy + math.sin(a) * R * 0.2
        hh = hgt * (0.65 + 0.35 * math.sin(i * 2.1))
        lean = math.cos(a) * hh * 0.35
        c.move_to(x - 6, y)
        c.curve_to(x - 4, y - hh * 0.5, x + lean - 3, y - hh * 0.8, x + lean, y - hh)
        c.curve_to(x + lean + 3, y - hh * 0.8, x + 4, y - hh * 0.5, x + 6, y)
        c.close_path()
        tips.append((x + lean, y - hh))
    if hgt > 2:
        g = C.cairo.LinearGradient(0, cy - hgt, 0, cy)
        g.add_color_stop_rgb(0, *C.WHITE)
        g.add_color_stop_rgb(0.45, *C.lighten(water, 0.45))
        g.add_color_stop_rgb(1, *water)
        c.set_source(g)
        c.fill()
        for (x, y) in tips:
            c.arc(x, y - 2, 5, 0, math.tau)
            C.fill_ball(c, x, y - 2, 5, C.lighten(water, 0.3), 0.7, 0.2)
    # droplets
    for i in range(12):
        a = math.tau * i / 12 + rnd.random() * 0.3
        rr = R * (0.3 + 0.75 * t) * (0.8 + 0.3 * rnd.random())
        x = cx + rr * math.cos(a)
        y = cy + rr * math.sin(a) * 0.55 - U * 0.45 * math.sin(t * math.pi) * (0.5 + 0.5 * rnd.random())
        r = 6 * (1.1 - t * 0.6)
        c.arc(x, y, r, 0, math.tau)
        C.fill_ball(c, x, y, r, water, 0.6, 0.2)
    lay = C.to_layer(s)
    lay = C.outline(lay, 2.0, color=C.hexc("#0f3f4a"), opacity=0.6)
    layers.append(C.fade(lay, 1.0 if k < 4 else 1.0 - (k - 3) * 0.35))
    return C.stack(*layers)


def skill18():
    S = 140
    s = 0.55 * U / 2
    frames = []
    n = 8
    cx, cy = 0.0, -0.3  # the axe turns about a point near its head (its balance point)
    for k in range(n):
        ang = 360.0 * k / n
        lay = C.draw(S, S, _axe_about, scale=s, angle=ang, c=(cx, cy))
        lay = C.sticker(lay, 2.5)
        # the swirl of its edge
        sw, c = C.surface(S, S)
        c.translate(S / 2, S / 2)
        a0 = math.radians(ang) - 0.45
        c.arc_negative(0, 0, 0.88 * s, a0, a0 - 1.5)
        c.set_line_width(7)
        C.rgba(c, C.WHITE, 0.45)
        c.stroke()
        frames.append(C.stack(C.to_layer(sw), lay))
    return [Anim("", frames, 24, True, "spins clockwise; up along its orbit direction")], 0.55, "projectile"


def _axe_about(ctx, px, c):
    ctx.translate(-c[0], -c[1])
    O.axe(ctx, px)


def skill19():
    W, H = 150, 80
    s = 0.65 * U / 2
    m = _sprite(O.meteor, W, H, s, ol=2.5)
    return [Anim("", [m], 0, False, "ball towards +x, its chain towards -x")], 0.65, "projectile"


SKILLS = [skill0, skill1, skill2, skill3, skill4, skill5, skill6, skill7, skill8, skill9, skill10, skill11,
          skill12, skill13, skill14, skill15, skill16, skill17, skill18, skill19]


def make(writer, log):
    """Writes every skill's pictures; returns the rows for the README."""
    rows = []
    total = 0
    for sid, fn in enumerate(SKILLS):
        anims, length, usage = fn()
        for a in anims:
            a.finish()
            stem = "{k}" if a.name == "" else a.name + "_{k}"
            if a.name == "ring":
                stem = "ring"
            if len(a.frames) == 1 and a.name == "ring":
                writer.save("PreSkillItems/%d/ring.png" % sid, a.frames[0])
            else:
                writer.save_frames("PreSkillItems/%d/%s.png" % (sid, stem), a.frames)
            total += len(a.frames)
        rows.append((sid, anims, length, usage))
    log("projectiles: %d skills, %d pictures" % (len(SKILLS), total))
    return rows
