"""National flags, drawn from their construction geometry.

Every flag is drawn into the same 3:2 field (so the ranking rows line up), inside a 120 x 80
picture with rounded corners, a thin dark border and a soft sheen. Stripe ratios, cross
positions, star counts and emblem placements follow each flag's own layout; very detailed
emblems (the Spanish arms, the Argentine sun) are simplified to read at this size.
"""

import math

from style import (crescent, circle, context, ellipse, linear, poly, rgb, rounded_rect, save, src, star,
                   star_points, surface)

PIC_W, PIC_H = 120, 80
FX, FY, FW, FH = 3.0, 2.0, 114.0, 76.0

W = FW
H = FH


def fill(c, col):
    src(c, col)
    c.fill()


def rect(c, x, y, w, h, col):
    c.rectangle(x, y, w, h)
    fill(c, col)


def hstripes(c, cols, weights=None):
    weights = weights or [1] * len(cols)
    tot = float(sum(weights))
    # Each stripe runs to the bottom and the next one covers it: no seams between them.
    y = 0.0
    for col, wt in zip(cols, weights):
        rect(c, 0, y, W, H - y, col)
        y += H * wt / tot


def vstripes(c, cols, weights=None):
    weights = weights or [1] * len(cols)
    tot = float(sum(weights))
    x = 0.0
    for col, wt in zip(cols, weights):
        rect(c, x, 0, W - x, H, col)
        x += W * wt / tot


def star_at(c, cx, cy, r, col, n=5, rot=-math.pi / 2, inner=None):
    star(c, cx, cy, r, r * 0.382 if inner is None else inner, n, rot)
    fill(c, col)


def crescent_fill(c, cx, cy, R, ox, oy, r, col):
    crescent(c, cx, cy, R, ox, oy, r)
    fill(c, col)


def nordic(c, field, cross, units_x, units_y, border=None):
    """units_x / units_y: stripe widths along each axis, hoist/top first, e.g. (5, 2, 9)."""
    rect(c, 0, 0, W, H, field)
    tx, ty = float(sum(units_x)), float(sum(units_y))
    if border is None:
        x0 = W * units_x[0] / tx
        xw = W * units_x[1] / tx
        y0 = H * units_y[0] / ty
        yh = H * units_y[1] / ty
        rect(c, x0, 0, xw, H, cross)
        rect(c, 0, y0, W, yh, cross)
    else:
        # five numbers: field, border, cross, border, field
        x0 = W * units_x[0] / tx
        xb = W * units_x[1] / tx
        xc = W * units_x[2] / tx
        y0 = H * units_y[0] / ty
        yb = H * units_y[1] / ty
        yc = H * units_y[2] / ty
        rect(c, x0, 0, 2 * xb + xc, H, border)
        rect(c, 0, y0, W, 2 * yb + yc, border)
        rect(c, x0 + xb, 0, xc, H, cross)
        rect(c, 0, y0 + yb, W, yc, cross)


# ---------------------------------------------------------------------------------------------
# The Union Flag (used alone and in cantons)

UK_BLUE = "#012169"
UK_RED = "#C8102E"


def union_jack(c, x, y, w, h):
    c.save()
    c.rectangle(x, y, w, h)
    c.clip()
    c.translate(x, y)
    c.scale(w / 60.0, h / 30.0)
    rect(c, 0, 0, 60, 30, UK_BLUE)
    c.set_line_cap(0)
    # White saltire, 6 wide.
    for (x0, y0, x1, y1) in ((0, 0, 60, 30), (0, 30, 60, 0)):
        c.move_to(x0, y0)
        c.line_to(x1, y1)
    src(c, "#ffffff")
    c.set_line_width(6)
    c.stroke()
    # Red saltire, 2 wide, counterchanged: broad white above it in the hoist, below it in the fly.
    L = math.hypot(60, 30)
    quads = [
        # (quadrant clip, diagonal from centre to corner, side sign of the red band's offset)
        ((0, 0, 30, 15), (30, 15, 0, 0), +1),
        ((0, 15, 30, 15), (30, 15, 0, 30), -1),
        ((30, 0, 30, 15), (30, 15, 60, 0), +1),
        ((30, 15, 30, 15), (30, 15, 60, 30), -1),
    ]
    for (qx, qy, qw, qh), (ax, ay, bx, by), sgn in quads:
        c.save()
        c.rectangle(qx, qy, qw, qh)
        c.clip()
        dx, dy = (bx - ax) / L, (by - ay) / L
        # normal pointing downwards (positive y) for the hoist, chosen per quadrant below
        nx, ny = -dy, dx
        if ny < 0:
            nx, ny = -nx, -ny
        # hoist quadrants: red below the diagonal (down); fly quadrants: red above it (up).
        hoist = qx < 30
        s = 1 if hoist else -1
        off = 1.0 * s
        c.move_to(ax + nx * off - dx * 40, ay + ny * off - dy * 40)
        c.line_to(bx + nx * off + dx * 40, by + ny * off + dy * 40)
        src(c, UK_RED)
        c.set_line_width(2)
        c.stroke()
        c.restore()
    # White cross 10 wide, red cross 6 wide.
    rect(c, 25, 0, 10, 30, "#ffffff")
    rect(c, 0, 10, 60, 10, "#ffffff")
    rect(c, 27, 0, 6, 30, UK_RED)
    rect(c, 0, 12, 60, 6, UK_RED)
    c.restore()


def seven_star(c, cx, cy, r, col="#ffffff"):
    star_at(c, cx, cy, r, col, n=7, inner=r * 0.45)


# ---------------------------------------------------------------------------------------------
# The flags


def f_china(c):
    rect(c, 0, 0, W, H, "#EE1C25")
    u = W / 30.0
    star_at(c, 5 * u, 5 * u, 3 * u, "#FFDE00")
    for sx, sy in ((10, 2), (12, 4), (12, 7), (10, 9)):
        ang = math.atan2(5 - sy, 5 - sx)
        star_at(c, sx * u, sy * u, 1 * u, "#FFDE00", rot=ang)


def f_usa(c):
    hstripes(c, ["#B22234", "#ffffff"] * 6 + ["#B22234"])
    cw, ch = W * 0.4, H * 7 / 13
    rect(c, 0, 0, cw, ch, "#3C3B6E")
    for r in range(9):
        y = ch * (r + 1) / 10.0
        if r % 2 == 0:
            xs = [cw * (2 * k + 1) / 12.0 for k in range(6)]
        else:
            xs = [cw * (2 * k + 2) / 12.0 for k in range(5)]
        for x in xs:
            star_at(c, x, y, H * 0.028, "#ffffff")


def f_japan(c):
    rect(c, 0, 0, W, H, "#ffffff")
    circle(c, W / 2, H / 2, H * 0.3)
    fill(c, "#BC002D")


def f_korea(c):
    rect(c, 0, 0, W, H, "#ffffff")
    cx, cy = W / 2, H / 2
    R = H / 4
    L = math.hypot(W, H)
    dx, dy = W / L, H / L  # the diagonal from the top left to the bottom right
    ang = math.atan2(dy, dx)
    circle(c, cx, cy, R)
    fill(c, "#0047A0")
    # Red on the upper side of the diagonal, then the two small discs that make the swirl.
    c.new_sub_path()
    c.arc(cx, cy, R, ang + math.pi, ang + 2 * math.pi)
    c.close_path()
    fill(c, "#CD2E3A")
    circle(c, cx - dx * R / 2, cy - dy * R / 2, R / 2)
    fill(c, "#CD2E3A")
    circle(c, cx + dx * R / 2, cy + dy * R / 2, R / 2)
    fill(c, "#0047A0")
    # Trigrams: geon top left, gam top right, ri bottom left, gon bottom right.
    bar_l = H / 4.0
    bar_t = H / 24.0
    gap = H / 48.0
    dist = R + H * 0.145
    trigrams = [
        ((-dx, -dy), (1, 1, 1)),     # geon
        ((dx, -dy), (0, 1, 0)),      # gam
        ((-dx, dy), (1, 0, 1)),      # ri
        ((dx, dy), (0, 0, 0)),       # gon
    ]
    for (ux, uy), bars in trigrams:
        tx, ty = cx + ux * dist, cy + uy * dist
        a = math.atan2(uy, ux)
        c.save()
        c.translate(tx, ty)
        c.rotate(a)
        # local x along the diagonal (outwards), bars lie across it (along local y)
        for i, solid in enumerate(bars):
            x = (i - 1) * (bar_t + gap) - bar_t / 2
            if solid:
                c.rectangle(x, -bar_l / 2, bar_t, bar_l)
            else:
                half = (bar_l - gap) / 2
                c.rectangle(x, -bar_l / 2, bar_t, half)
                c.rectangle(x, gap / 2, bar_t, half)
        fill(c, "#000000")
        c.restore()


def f_india(c):
    hstripes(c, ["#FF9933", "#ffffff", "#138808"])
    cx, cy, r = W / 2, H / 2, H / 3 * 0.42
    circle(c, cx, cy, r)
    src(c, "#000080")
    c.set_line_width(H * 0.018)
    c.stroke()
    for i in range(24):
        a = i * math.pi / 12
        c.move_to(cx, cy)
        c.line_to(cx + r * math.cos(a), cy + r * math.sin(a))
    c.set_line_width(H * 0.008)
    c.stroke()
    circle(c, cx, cy, r * 0.18)
    fill(c, "#000080")


def f_indonesia(c):
    hstripes(c, ["#CE1126", "#ffffff"])


def f_vietnam(c):
    rect(c, 0, 0, W, H, "#DA251D")
    star_at(c, W / 2, H / 2, H * 0.3, "#FFCD00")


def f_thailand(c):
    hstripes(c, ["#A51931", "#F4F5F8", "#2D2A4A", "#F4F5F8", "#A51931"], [1, 1, 2, 1, 1])


def f_philippines(c):
    hstripes(c, ["#0038A8", "#CE1126"])
    apex = H * math.sqrt(3) / 2
    poly(c, [(0, 0), (apex, H / 2), (0, H)])
    fill(c, "#ffffff")
    cx, cy = apex / 3.0, H / 2
    r = H * 0.095
    for i in range(8):
        a = i * math.pi / 4
        poly(c, [(cx + r * 0.8 * math.cos(a - 0.28), cy + r * 0.8 * math.sin(a - 0.28)),
                 (cx + r * 2.1 * math.cos(a), cy + r * 2.1 * math.sin(a)),
                 (cx + r * 0.8 * math.cos(a + 0.28), cy + r * 0.8 * math.sin(a + 0.28))])
        fill(c, "#FCD116")
    circle(c, cx, cy, r)
    fill(c, "#FCD116")
    for sx, sy, rot in ((H * 0.09, H * 0.1, -math.pi / 2), (H * 0.09, H * 0.9, -math.pi / 2),
                        (apex - H * 0.12, H / 2, -math.pi / 2)):
        star_at(c, sx, sy, H * 0.05, "#FCD116", rot=rot)


def f_malaysia(c):
    hstripes(c, ["#CC0001", "#ffffff"] * 7)
    cw, ch = W / 2, H * 8 / 14
    rect(c, 0, 0, cw, ch, "#010066")
    crescent_fill(c, cw * 0.36, ch * 0.5, ch * 0.38, ch * 0.1, 0, ch * 0.32, "#FFCC00")
    star_at(c, cw * 0.7, ch * 0.5, ch * 0.3, "#FFCC00", n=14, inner=ch * 0.14)


def f_singapore(c):
    hstripes(c, ["#EF3340", "#ffffff"])
    cx, cy = H * 0.28, H * 0.25
    crescent_fill(c, cx, cy, H * 0.17, H * 0.055, 0, H * 0.15, "#ffffff")
    sc = (cx + H * 0.13, cy)
    for i in range(5):
        a = -math.pi / 2 + i * 2 * math.pi / 5
        star_at(c, sc[0] + H * 0.08 * math.cos(a), sc[1] + H * 0.08 * math.sin(a), H * 0.033,
                "#ffffff")


def f_pakistan(c):
    rect(c, 0, 0, W, H, "#01411C")
    rect(c, 0, 0, W / 4, H, "#ffffff")
    cx, cy = W / 4 + W * 0.75 / 2, H / 2
    a = -math.pi / 4
    crescent_fill(c, cx, cy, H * 0.3, H * 0.1 * math.cos(a), H * 0.1 * math.sin(a), H * 0.27, "#ffffff")
    star_at(c, cx + H * 0.2 * math.cos(a), cy + H * 0.2 * math.sin(a), H * 0.1, "#ffffff",
            rot=a + math.pi)


def f_bangladesh(c):
    rect(c, 0, 0, W, H, "#006A4E")
    circle(c, W * 0.45, H / 2, W * 0.2)
    fill(c, "#F42A41")


def f_myanmar(c):
    hstripes(c, ["#FECB00", "#34B233", "#EA2839"])
    star_at(c, W / 2, H * 0.54, H * 0.44, "#ffffff")


def f_laos(c):
    hstripes(c, ["#CE1126", "#002868", "#CE1126"], [1, 2, 1])
    circle(c, W / 2, H / 2, H * 0.2)
    fill(c, "#ffffff")


def f_turkiye(c):
    rect(c, 0, 0, W, H, "#E30A17")
    g = H
    crescent_fill(c, 0.5 * g, 0.5 * g, 0.25 * g, 0.0625 * g, 0, 0.2 * g, "#ffffff")
    star_at(c, 0.5 * g + 0.333 * g, 0.5 * g, 0.125 * g, "#ffffff", rot=math.pi)


def f_israel(c):
    rect(c, 0, 0, W, H, "#ffffff")
    rect(c, 0, H * 15 / 160, W, H * 25 / 160, "#0038B8")
    rect(c, 0, H * 120 / 160, W, H * 25 / 160, "#0038B8")
    cx, cy, r = W / 2, H / 2, H * 0.2
    for rot in (-math.pi / 2, math.pi / 2):
        pts = [(cx + r * math.cos(rot + k * 2 * math.pi / 3), cy + r * math.sin(rot + k * 2 * math.pi / 3))
               for k in range(3)]
        poly(c, pts)
    src(c, "#0038B8")
    c.set_line_width(H * 0.035)
    c.set_line_join(0)
    c.stroke()


def f_uae(c):
    hstripes(c, ["#00732F", "#ffffff", "#000000"])
    rect(c, 0, 0, W / 4, H, "#FF0000")


def f_qatar(c):
    rect(c, 0, 0, W, H, "#8A1538")
    x0, x1 = W * 0.28, W * 0.37
    pts = [(0, 0), (x0, 0)]
    for i in range(9):
        y0 = H * i / 9.0
        pts.append((x1, y0 + H / 18.0))
        pts.append((x0, y0 + H / 9.0))
    pts.append((0, H))
    poly(c, pts)
    fill(c, "#ffffff")


def f_kuwait(c):
    hstripes(c, ["#007A3D", "#ffffff", "#CE1126"])
    poly(c, [(0, 0), (W / 4, H / 3), (W / 4, 2 * H / 3), (0, H)])
    fill(c, "#000000")


def f_jordan(c):
    hstripes(c, ["#000000", "#ffffff", "#007A3D"])
    poly(c, [(0, 0), (W / 2, H / 2), (0, H)])
    fill(c, "#CE1126")
    seven_star(c, W * 0.17, H / 2, H * 0.085)


def f_russia(c):
    hstripes(c, ["#ffffff", "#0039A6", "#D52B1E"])


def f_ukraine(c):
    hstripes(c, ["#0057B7", "#FFD700"])


def f_poland(c):
    hstripes(c, ["#ffffff", "#DC143C"])


def f_germany(c):
    hstripes(c, ["#000000", "#DD0000", "#FFCE00"])


def f_france(c):
    vstripes(c, ["#0055A4", "#ffffff", "#EF4135"])


def f_uk(c):
    union_jack(c, 0, 0, W, H)


def f_italy(c):
    vstripes(c, ["#009246", "#ffffff", "#CE2B37"])


def f_spain(c):
    hstripes(c, ["#AA151B", "#F1BF00", "#AA151B"], [1, 2, 1])
    # Simplified arms: a crowned, quartered shield between two pillars, half a height from the hoist.
    cx, cy = H / 2, H / 2
    s = H / 76.0
    for px in (cx - 12 * s, cx + 12 * s):
        rect(c, px - 1.6 * s, cy - 8 * s, 3.2 * s, 16 * s, "#e8e8e8")
        rect(c, px - 2.6 * s, cy - 9.5 * s, 5.2 * s, 2 * s, "#c8a020")
        rect(c, px - 2.6 * s, cy + 7.5 * s, 5.2 * s, 2 * s, "#c8a020")
    sw, sh = 15 * s, 17 * s
    x0, y0 = cx - sw / 2, cy - sh / 2 + 1.5 * s
    c.move_to(x0, y0)
    c.line_to(x0 + sw, y0)
    c.line_to(x0 + sw, y0 + sh * 0.6)
    c.curve_to(x0 + sw, y0 + sh, x0, y0 + sh, x0, y0 + sh * 0.6)
    c.close_path()
    c.save()
    c.clip_preserve()
    fill(c, "#C8102E")
    rect(c, x0 + sw / 2, y0, sw / 2, sh / 2, "#f2f2f2")
    rect(c, x0, y0 + sh / 2, sw / 2, sh / 2, "#f2f2f2")
    rect(c, x0 + sw / 2, y0 + sh / 2, sw / 2, sh / 2, "#F1BF00")
    c.restore()
    c.move_to(x0, y0)
    c.line_to(x0 + sw, y0)
    c.line_to(x0 + sw, y0 + sh * 0.6)
    c.curve_to(x0 + sw, y0 + sh, x0, y0 + sh, x0, y0 + sh * 0.6)
    c.close_path()
    src(c, "#8a6a10")
    c.set_line_width(1.0 * s)
    c.stroke()
    # crown
    poly(c, [(cx - 7 * s, y0 - 1 * s), (cx - 8 * s, y0 - 6 * s), (cx - 3.5 * s, y0 - 3.5 * s),
             (cx, y0 - 7.5 * s), (cx + 3.5 * s, y0 - 3.5 * s), (cx + 8 * s, y0 - 6 * s),
             (cx + 7 * s, y0 - 1 * s)])
    fill(c, "#c8a020")


def f_netherlands(c):
    hstripes(c, ["#AE1C28", "#ffffff", "#21468B"])


def f_belgium(c):
    vstripes(c, ["#000000", "#FDDA24", "#EF3340"])


def f_switzerland(c):
    # The square flag's cross (arms a sixth longer than wide) centred on the field.
    rect(c, 0, 0, W, H, "#DA291C")
    u = H / 32.0
    cx, cy = W / 2, H / 2
    rect(c, cx - 3 * u, cy - 10 * u, 6 * u, 20 * u, "#ffffff")
    rect(c, cx - 10 * u, cy - 3 * u, 20 * u, 6 * u, "#ffffff")


def f_austria(c):
    hstripes(c, ["#C8102E", "#ffffff", "#C8102E"])


def f_sweden(c):
    nordic(c, "#006AA7", "#FECC00", (5, 2, 9), (4, 2, 4))


def f_norway(c):
    nordic(c, "#BA0C2F", "#00205B", (6, 1, 2, 1, 12), (6, 1, 2, 1, 6), border="#ffffff")


def f_denmark(c):
    nordic(c, "#C8102E", "#ffffff", (12, 4, 21), (12, 4, 12))


def f_finland(c):
    nordic(c, "#ffffff", "#002F6C", (5, 3, 10), (4, 3, 4))


def f_iceland(c):
    nordic(c, "#02529C", "#DC1E35", (7, 1, 2, 1, 14), (7, 1, 2, 1, 7), border="#ffffff")


def f_ireland(c):
    vstripes(c, ["#169B62", "#ffffff", "#FF883E"])


def f_czechia(c):
    hstripes(c, ["#ffffff", "#D7141A"])
    poly(c, [(0, 0), (W / 2, H / 2), (0, H)])
    fill(c, "#11457E")


def f_hungary(c):
    hstripes(c, ["#CD2A3E", "#ffffff", "#436F4D"])


def f_romania(c):
    vstripes(c, ["#002B7F", "#FCD116", "#CE1126"])


def f_greece(c):
    hstripes(c, ["#0D5EAF", "#ffffff"] * 4 + ["#0D5EAF"])
    s = H * 5 / 9
    rect(c, 0, 0, s, s, "#0D5EAF")
    rect(c, s * 2 / 5, 0, s / 5, s, "#ffffff")
    rect(c, 0, s * 2 / 5, s, s / 5, "#ffffff")


def f_bulgaria(c):
    hstripes(c, ["#ffffff", "#00966E", "#D62612"])


def f_estonia(c):
    hstripes(c, ["#0072CE", "#000000", "#ffffff"])


def f_latvia(c):
    hstripes(c, ["#9E3039", "#ffffff", "#9E3039"], [2, 1, 2])


def f_lithuania(c):
    hstripes(c, ["#FDB913", "#006A44", "#C1272D"])


def f_luxembourg(c):
    hstripes(c, ["#EA141D", "#ffffff", "#51ADDA"])


MAPLE_RIGHT = [
    (0.0, -1.0), (0.13, -0.72), (0.30, -0.80), (0.24, -0.36), (0.50, -0.50), (0.56, -0.38),
    (0.95, -0.52), (0.82, -0.22), (0.92, -0.14), (0.50, 0.12), (0.58, 0.28), (0.06, 0.24),
    (0.06, 0.66), (0.0, 0.66),
]


def maple_leaf(c, cx, cy, s, col):
    pts = [(cx + x * s, cy + y * s) for x, y in MAPLE_RIGHT]
    pts += [(cx - x * s, cy + y * s) for x, y in reversed(MAPLE_RIGHT[1:-1])]
    poly(c, pts)
    fill(c, col)


def f_canada(c):
    rect(c, 0, 0, W, H, "#ffffff")
    rect(c, 0, 0, W / 4, H, "#D80621")
    rect(c, W * 3 / 4, 0, W / 4, H, "#D80621")
    maple_leaf(c, W / 2, H * 0.5, H * 0.38, "#D80621")


def f_chile(c):
    hstripes(c, ["#ffffff", "#D52B1E"])
    rect(c, 0, 0, H / 2, H / 2, "#0039A6")
    star_at(c, H / 4, H / 4, H * 0.125, "#ffffff")


def f_colombia(c):
    hstripes(c, ["#FCD116", "#003893", "#CE1126"], [2, 1, 1])


def f_argentina(c):
    hstripes(c, ["#74ACDF", "#ffffff", "#74ACDF"])
    cx, cy = W / 2, H / 2
    r = H * 0.085
    for i in range(32):
        a = i * math.pi / 16
        ln = r * (2.05 if i % 2 == 0 else 1.7)
        poly(c, [(cx + r * 0.9 * math.cos(a - 0.1), cy + r * 0.9 * math.sin(a - 0.1)),
                 (cx + ln * math.cos(a), cy + ln * math.sin(a)),
                 (cx + r * 0.9 * math.cos(a + 0.1), cy + r * 0.9 * math.sin(a + 0.1))])
    fill(c, "#F6B40E")
    circle(c, cx, cy, r)
    fill(c, "#F6B40E")
    circle(c, cx, cy, r)
    src(c, "#85340A", 0.8)
    c.set_line_width(0.6)
    c.stroke()


def f_peru(c):
    vstripes(c, ["#D91023", "#ffffff", "#D91023"])


def f_cuba(c):
    hstripes(c, ["#002A8F", "#ffffff"] * 2 + ["#002A8F"])
    apex = W * 0.433
    poly(c, [(0, 0), (apex, H / 2), (0, H)])
    fill(c, "#CF142B")
    star_at(c, apex / 3, H / 2, H * 0.13, "#ffffff")


def f_jamaica(c):
    rect(c, 0, 0, W, H, "#009B3A")
    poly(c, [(0, 0), (W / 2, H / 2), (0, H)])
    fill(c, "#000000")
    poly(c, [(W, 0), (W / 2, H / 2), (W, H)])
    fill(c, "#000000")
    c.move_to(0, 0)
    c.line_to(W, H)
    c.move_to(0, H)
    c.line_to(W, 0)
    src(c, "#FED100")
    c.set_line_cap(0)
    c.set_line_width(H / 7.5)
    c.stroke()


def f_panama(c):
    rect(c, 0, 0, W, H, "#ffffff")
    rect(c, W / 2, 0, W / 2, H / 2, "#D21034")
    rect(c, 0, H / 2, W / 2, H / 2, "#005293")
    star_at(c, W / 4, H / 4, H * 0.11, "#005293")
    star_at(c, W * 3 / 4, H * 3 / 4, H * 0.11, "#D21034")


def f_australia(c):
    rect(c, 0, 0, W, H, UK_BLUE)
    union_jack(c, 0, 0, W / 2, H / 2)
    seven_star(c, W / 4, H * 3 / 4, H * 0.15)
    for fx, fy, r in ((0.75, 5 / 6.0, 0.075), (0.75, 1 / 6.0, 0.07), (0.62, 0.43, 0.07),
                      (0.87, 0.37, 0.065)):
        seven_star(c, W * fx, H * fy, H * r)
    star_at(c, W * 0.805, H * 0.56, H * 0.04, "#ffffff")


def f_new_zealand(c):
    rect(c, 0, 0, W, H, UK_BLUE)
    union_jack(c, 0, 0, W / 2, H / 2)
    for fx, fy, r in ((0.75, 0.2, 0.068), (0.86, 0.42, 0.06), (0.65, 0.47, 0.064),
                      (0.75, 0.82, 0.075)):
        star_at(c, W * fx, H * fy, H * r * 1.25, "#ffffff")
        star_at(c, W * fx, H * fy, H * r * 0.9, UK_RED)


def f_nigeria(c):
    vstripes(c, ["#008751", "#ffffff", "#008751"])


def f_ghana(c):
    hstripes(c, ["#CE1126", "#FCD116", "#006B3F"])
    star_at(c, W / 2, H * 0.52, H * 0.17, "#000000")


def _offset_line(p, q, d, inward):
    """The line p-q moved by d towards the point 'inward'; returns two points."""
    dx, dy = q[0] - p[0], q[1] - p[1]
    L = math.hypot(dx, dy)
    nx, ny = -dy / L, dx / L
    if (inward[0] - p[0]) * nx + (inward[1] - p[1]) * ny < 0:
        nx, ny = -nx, -ny
    return (p[0] + nx * d, p[1] + ny * d), (q[0] + nx * d, q[1] + ny * d)


def _intersect(a1, a2, b1, b2):
    x1, y1 = a1
    x2, y2 = a2
    x3, y3 = b1
    x4, y4 = b2
    den = (x1 - x2) * (y3 - y4) - (y1 - y2) * (x3 - x4)
    t = ((x1 - x3) * (y3 - y4) - (y1 - y3) * (x3 - x4)) / den
    return (x1 + t * (x2 - x1), y1 + t * (y2 - y1))


def f_south_africa(c):
    cy = H / 2
    green = H / 5.0
    white = H / 15.0
    jx = W * 0.36
    rect(c, 0, 0, W, cy, "#E03C31")
    rect(c, 0, cy, W, cy, "#001489")

    def ypath():
        c.move_to(0, 0)
        c.line_to(jx, cy)
        c.line_to(W + 10, cy)
        c.move_to(0, H)
        c.line_to(jx, cy)
    c.set_line_cap(0)
    c.set_line_join(0)
    ypath()
    src(c, "#ffffff")
    c.set_line_width(green + 2 * white)
    c.stroke()
    ypath()
    src(c, "#007749")
    c.set_line_width(green)
    c.stroke()
    # Gold-bordered black triangle inside the arms of the Y.
    inside = (1.0, cy)
    a1, a2 = _offset_line((0, 0), (jx, cy), green / 2, inside)
    b1, b2 = _offset_line((0, H), (jx, cy), green / 2, inside)
    apex = _intersect(a1, a2, b1, b2)
    top = _intersect(a1, a2, (0, 0), (0, H))
    bot = _intersect(b1, b2, (0, 0), (0, H))
    poly(c, [top, apex, bot])
    fill(c, "#FFB81C")
    gold = H / 15.0
    a1, a2 = _offset_line(top, apex, gold, inside)
    b1, b2 = _offset_line(bot, apex, gold, inside)
    apex2 = _intersect(a1, a2, b1, b2)
    top2 = _intersect(a1, a2, (0, 0), (0, H))
    bot2 = _intersect(b1, b2, (0, 0), (0, H))
    poly(c, [top2, apex2, bot2])
    fill(c, "#000000")


def f_morocco(c):
    rect(c, 0, 0, W, H, "#C1272D")
    cx, cy, r = W / 2, H / 2, H * 0.29
    pts = [(cx + r * math.cos(-math.pi / 2 + k * 4 * math.pi / 5),
            cy + r * math.sin(-math.pi / 2 + k * 4 * math.pi / 5)) for k in range(5)]
    poly(c, pts)
    src(c, "#006233")
    c.set_line_width(H * 0.05)
    c.set_line_join(0)
    c.stroke()


def f_algeria(c):
    vstripes(c, ["#006233", "#ffffff"])
    cx, cy = W / 2, H / 2
    crescent_fill(c, cx, cy, H * 0.25, H * 0.07, 0, H * 0.2, "#D21034")
    star_at(c, cx + H * 0.14, cy, H * 0.12, "#D21034", rot=math.pi)


def f_tunisia(c):
    rect(c, 0, 0, W, H, "#E70013")
    cx, cy = W / 2, H / 2
    circle(c, cx, cy, H * 0.26)
    fill(c, "#ffffff")
    crescent_fill(c, cx, cy, H * 0.195, H * 0.05, 0, H * 0.155, "#E70013")
    star_at(c, cx + H * 0.06, cy, H * 0.11, "#E70013", rot=math.pi)


FLAGS = {
    0: f_china, 1: f_usa, 2: f_japan, 3: f_korea, 4: f_india, 5: f_indonesia, 6: f_vietnam,
    7: f_thailand, 8: f_philippines, 9: f_malaysia, 10: f_singapore, 11: f_pakistan,
    12: f_bangladesh, 13: f_myanmar, 14: f_laos, 15: f_turkiye, 16: f_israel, 17: f_uae,
    18: f_qatar, 19: f_kuwait, 20: f_jordan, 21: f_russia, 22: f_ukraine, 23: f_poland,
    24: f_germany, 25: f_france, 26: f_uk, 27: f_italy, 28: f_spain, 29: f_netherlands,
    30: f_belgium, 31: f_switzerland, 32: f_austria, 33: f_sweden, 34: f_norway, 35: f_denmark,
    36: f_finland, 37: f_iceland, 38: f_ireland, 39: f_czechia, 40: f_hungary, 41: f_romania,
    42: f_greece, 43: f_bulgaria, 44: f_estonia, 45: f_latvia, 46: f_lithuania,
    47: f_luxembourg, 48: f_canada, 49: f_chile, 50: f_colombia, 51: f_argentina, 52: f_peru,
    53: f_cuba, 54: f_jamaica, 55: f_panama, 56: f_australia, 57: f_new_zealand, 58: f_nigeria,
    59: f_ghana, 60: f_south_africa, 61: f_morocco, 62: f_algeria, 63: f_tunisia,
}

# The English names the drawings were made for; a table row with another name is refused so a
# renumbered country never silently gets the wrong flag.
NAMES = {
    0: "China", 1: "United States", 2: "Japan", 3: "South Korea", 4: "India", 5: "Indonesia",
    6: "Vietnam", 7: "Thailand", 8: "Philippines", 9: "Malaysia", 10: "Singapore", 11: "Pakistan",
    12: "Bangladesh", 13: "Myanmar", 14: "Laos", 15: "Türkiye", 16: "Israel",
    17: "United Arab Emirates", 18: "Qatar", 19: "Kuwait", 20: "Jordan", 21: "Russia",
    22: "Ukraine", 23: "Poland", 24: "Germany", 25: "France", 26: "United Kingdom", 27: "Italy",
    28: "Spain", 29: "Netherlands", 30: "Belgium", 31: "Switzerland", 32: "Austria",
    33: "Sweden", 34: "Norway", 35: "Denmark", 36: "Finland", 37: "Iceland", 38: "Ireland",
    39: "Czechia", 40: "Hungary", 41: "Romania", 42: "Greece", 43: "Bulgaria", 44: "Estonia",
    45: "Latvia", 46: "Lithuania", 47: "Luxembourg", 48: "Canada", 49: "Chile", 50: "Colombia",
    51: "Argentina", 52: "Peru", 53: "Cuba", 54: "Jamaica", 55: "Panama", 56: "Australia",
    57: "New Zealand", 58: "Nigeria", 59: "Ghana", 60: "South Africa", 61: "Morocco",
    62: "Algeria", 63: "Tunisia",
}


def f_unknown(c):
    # No country yet, or one this build does not know: a quiet grey field with a globe, so the
    # row still lines up and nobody is shown under another country's colours.
    linear_field = linear(0, 0, 0, H, [(0, rgb("#8a93a0")), (1, rgb("#5f6773"))])
    c.set_source(linear_field)
    c.rectangle(0, 0, W, H)
    c.fill()
    cx, cy, r = W / 2, H / 2, H * 0.33
    c.set_line_width(2.4)
    src(c, "#eef2f7", 0.9)
    c.arc(cx, cy, r, 0, 2 * math.pi)
    c.stroke()
    for k in (0.45, 1.0):
        c.save()
        c.translate(cx, cy)
        c.scale(k, 1.0)
        c.arc(0, 0, r, 0, 2 * math.pi)
        c.restore()
        c.stroke()
    for dy in (-0.5, 0.0, 0.5):
        half = r * math.sqrt(1 - dy * dy)
        c.move_to(cx - half, cy + dy * r)
        c.line_to(cx + half, cy + dy * r)
        c.stroke()


UNKNOWN = "unknown"


def draw_flag(cid):
    surf = surface(PIC_W, PIC_H)
    ctx = context(surf)
    ctx.set_line_join(1)
    r = 6.0
    ctx.save()
    rounded_rect(ctx, FX, FY, FW, FH, r)
    ctx.clip()
    ctx.save()
    ctx.translate(FX, FY)
    (f_unknown if cid == UNKNOWN else FLAGS[cid])(ctx)
    ctx.restore()
    # Sheen: light from the top left, a soft fold shadow to the lower right.
    ctx.set_source(linear(FX, FY, FX + FW, FY + FH,
                          [(0, rgb("#ffffff", 0.2)), (0.35, rgb("#ffffff", 0.04)),
                           (0.6, rgb("#000000", 0.0)), (1, rgb("#000000", 0.2))]))
    ctx.paint()
    ctx.set_source(linear(FX, FY, FX, FY + FH * 0.5,
                          [(0, rgb("#ffffff", 0.12)), (1, rgb("#ffffff", 0))]))
    ctx.rectangle(FX, FY, FW, FH * 0.5)
    ctx.fill()
    ctx.restore()
    rounded_rect(ctx, FX, FY, FW, FH, r)
    src(ctx, "#1a1220", 0.85)
    ctx.set_line_width(2.0)
    ctx.stroke()
    rounded_rect(ctx, FX + 1.6, FY + 1.6, FW - 3.2, FH - 3.2, r - 1.5)
    src(ctx, "#ffffff", 0.25)
    ctx.set_line_width(1.0)
    ctx.stroke()
    return surf


def read_countries(path):
    rows = []
    with open(path, "rb") as fh:
        for line in fh.read().decode("utf-8").split("\r\n"):
            if line.strip():
                rows.append(line.split(","))
    return rows


def make_flags(out, table):
    made = []
    for row in read_countries(table):
        cid, en = int(row[0]), row[3]
        if cid not in FLAGS:
            raise SystemExit("no flag is drawn for country id %d (%s)" % (cid, en))
        if NAMES[cid] != en:
            raise SystemExit("country %d is %r in the table but its flag was drawn for %r"
                             % (cid, en, NAMES[cid]))
        save(draw_flag(cid), "%s/NationalFlagImage/%d.png" % (out, cid))
        made.append((cid, en))
    save(draw_flag(UNKNOWN), "%s/NationalFlagImage/%s.png" % (out, UNKNOWN))
    return made
