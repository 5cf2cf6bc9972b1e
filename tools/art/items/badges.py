"""Gems of six levels, the match-stage title plates and the ranking medals."""

import math

from style import (OUTLINE, circle, context, darken, ellipse, hsv_shift, lighten, linear, mix,
                   outline, poly, radial, rgb, rounded_rect, save, sparkle, src, star, surface,
                   add_glow, smooth_poly)

FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"

# ---------------------------------------------------------------------------------------------
# Gems

GEM_LEVELS = {
    # level: (colour, facets, radius, table ratio)
    1: ("#4fd88a", 5, 29, 0.55),
    2: ("#4f9dff", 6, 32, 0.52),
    3: ("#b56cff", 8, 34, 0.5),
    4: ("#ffa63a", 10, 38, 0.48),
    5: ("#ff4a63", 12, 42, 0.46),
    6: ("#c8f6ff", 16, 46, 0.44),
}

LIGHT = (-0.62, -0.78)


def facet_colour(base, nx, ny, level, i, prismatic):
    d = nx * LIGHT[0] + ny * LIGHT[1]
    c = lighten(base, 0.42 * d) if d > 0 else darken(base, -0.26 * d)
    if prismatic:
        c = hsv_shift(mix(c, "#ffffff", 0.1), dh=(i * 0.137) % 1.0, ds=0.35)
    return c


def brilliant(ctx, cx, cy, R, n, base, table=0.5, level=1, prismatic=False, ow=2.6,
              squash=1.0):
    """A gem seen from above: an n-sided outline, a table in the middle, kite facets between."""
    rot = -math.pi / 2 + (math.pi / n if n % 2 == 0 else 0)
    outer = [(cx + R * math.cos(rot + i * 2 * math.pi / n),
              cy + R * squash * math.sin(rot + i * 2 * math.pi / n)) for i in range(n)]
    tr = R * table
    tab = [(cx + tr * math.cos(rot + (i + 0.5) * 2 * math.pi / n),
            cy + tr * squash * math.sin(rot + (i + 0.5) * 2 * math.pi / n)) for i in range(n)]
    mid_r = R * (table + 1) / 2 * 1.02
    mids = [(cx + mid_r * math.cos(rot + i * 2 * math.pi / n),
             cy + mid_r * squash * math.sin(rot + i * 2 * math.pi / n)) for i in range(n)]
    # Silhouette outline.
    poly(ctx, outer)
    src(ctx, OUTLINE, 0.92)
    ctx.set_line_width(ow * 2)
    ctx.set_line_join(0)
    ctx.stroke()
    ctx.set_line_join(1)
    facets = []
    for i in range(n):
        o0, o1 = outer[i], outer[(i + 1) % n]
        t0, tm1 = tab[i], tab[i - 1]
        m0 = mids[i]
        # kite between two table corners and an outer corner, split in two shades
        facets.append([tm1, t0, m0])
        facets.append([tm1, m0, o0])
        facets.append([t0, m0, o0])
        facets.append([t0, o0, o1])
        if level >= 4:
            m1 = mids[(i + 1) % n]
            facets.append([t0, m1, o1])
    for k, f in enumerate(facets):
        fx = sum(p[0] for p in f) / len(f) - cx
        fy = sum(p[1] for p in f) / len(f) - cy
        ln = math.hypot(fx, fy) or 1.0
        nx, ny = fx / ln, fy / ln
        c = facet_colour(base, nx, ny, level, k, prismatic)
        # Alternate facets a touch lighter and darker for sparkle.
        c = lighten(c, 0.08) if k % 2 == 0 else darken(c, 0.06)
        poly(ctx, f)
        src(ctx, c)
        ctx.fill_preserve()
        ctx.set_line_width(0.9)
        src(ctx, "#ffffff", 0.25)
        ctx.stroke()
    poly(ctx, tab)
    ctx.set_source(linear(cx - tr, cy - tr, cx + tr, cy + tr,
                          [(0, lighten(base, 0.5)), (0.5, lighten(base, 0.15)), (1, rgb(base))]))
    ctx.fill_preserve()
    src(ctx, "#ffffff", 0.45)
    ctx.set_line_width(1.0)
    ctx.stroke()
    if prismatic:
        poly(ctx, tab)
        ctx.set_source(linear(cx - tr, cy - tr, cx + tr, cy + tr,
                              [(0, rgb("#ffffff", 0.7)), (0.5, rgb("#ffe6ff", 0.2)),
                               (1, rgb("#bff0ff", 0.5))]))
        ctx.fill()
    # Glints on the table.
    poly(ctx, [(cx - tr * 0.75, cy - tr * 0.2 * squash), (cx - tr * 0.2, cy - tr * 0.75 * squash),
               (cx - tr * 0.02, cy - tr * 0.55 * squash), (cx - tr * 0.55, cy - tr * 0.02 * squash)])
    src(ctx, "#ffffff", 0.75)
    ctx.fill()
    poly(ctx, outer)
    src(ctx, "#ffffff", 0.5)
    ctx.set_line_width(1.2)
    ctx.stroke()


def draw_gem(level, size=120):
    base, n, R, table = GEM_LEVELS[level]
    surf = surface(size, size)
    ctx = context(surf)
    s = size / 120.0
    ctx.scale(s, s)
    cx, cy = 60, 60
    if level == 6:
        # Rays behind the radiant jewel.
        for i in range(12):
            a = i * math.pi / 6 + math.pi / 12
            ln = 58 if i % 2 == 0 else 50
            poly(ctx, [(cx + 16 * math.cos(a - 0.16), cy + 16 * math.sin(a - 0.16)),
                       (cx + ln * math.cos(a), cy + ln * math.sin(a)),
                       (cx + 16 * math.cos(a + 0.16), cy + 16 * math.sin(a + 0.16))])
        ctx.set_source(radial(cx, cy, 10, 58, [(0, rgb("#ffffff", 0.85)), (0.6, rgb("#bff4ff", 0.45)),
                                               (1, rgb("#ff9af0", 0))]))
        ctx.fill()
    if level >= 5:
        ctx.set_source(radial(cx, cy, 0, 58, [(0, rgb(base, 0.55)), (1, rgb(base, 0))]))
        circle(ctx, cx, cy, 58)
        ctx.fill()
    brilliant(ctx, cx, cy, R, n, base if level < 6 else "#bfeaff", table, level,
              prismatic=(level == 6), ow=2.4 + level * 0.12)
    if level >= 3:
        sparkle(ctx, cx - R * 0.45, cy - R * 0.5, 5 + level, alpha=0.95)
    if level >= 4:
        sparkle(ctx, cx + R * 0.72, cy + R * 0.35, 3 + level * 0.6, alpha=0.85)
    if level >= 5:
        sparkle(ctx, cx + R * 0.78, cy - R * 0.85, 3.5 + level * 0.5, alpha=0.9)
    if level == 6:
        sparkle(ctx, cx - R * 0.95, cy + R * 0.8, 7, alpha=0.9)
        surf = add_glow(surf, "#9fe8ff", 6, 0.8)
    return surf


def make_gems(out):
    for lv in range(1, 7):
        save(draw_gem(lv), "%s/GemImages/%d.png" % (out, lv))
    return list(range(1, 7))


# ---------------------------------------------------------------------------------------------
# Match stage title plates

TIERS = [
    # frame metal, ribbon, inner field
    dict(metal="#d0894a", ribbon="#8a3a2a", field="#3a2418", name="bronze"),
    dict(metal="#d8e2ec", ribbon="#2f5fb0", field="#1e2a44", name="silver"),
    dict(metal="#ffcf4d", ribbon="#1f9a7a", field="#1c3030", name="gold"),
    dict(metal="#ffcf4d", ribbon="#7b3fb5", field="#2a1842", name="epic"),
    dict(metal="#ffe27a", ribbon="#c8283c", field="#3a0f1e", name="legend"),
]


def plate_path(ctx, x0, y0, x1, y1, point):
    cy = (y0 + y1) / 2
    poly(ctx, [(x0 + point, y0), (x1 - point, y0), (x1, cy), (x1 - point, y1), (x0 + point, y1),
               (x0, cy)])


def ribbon_tail(ctx, x, y, w, h, s, color):
    """A folded ribbon end behind the plate; s = -1 left, 1 right."""
    fold = [(x, y + h * 0.18), (x + s * w * 0.35, y + h * 0.18), (x + s * w * 0.35, y + h * 1.0),
            (x, y + h * 0.82)]
    tail = [(x + s * w * 0.3, y + h * 0.18), (x + s * w, y + h * 0.18),
            (x + s * w * 0.78, y + h * 0.59), (x + s * w, y + h * 1.0), (x + s * w * 0.3, y + h * 1.0)]
    for pts, c in ((tail, color), (fold, darken(color, 0.45))):
        poly(ctx, pts)
        outline(ctx, 5, keep=True)
        ctx.set_source(linear(0, y, 0, y + h, [(0, lighten(c, 0.25)), (1, darken(c, 0.25))]))
        ctx.fill()


def draw_title_plate(tier, w=600, h=120):
    t = TIERS[tier]
    surf = surface(w, h)
    ctx = context(surf)
    pad = 10
    tail_w = 70
    ribbon_tail(ctx, pad + tail_w, 28, tail_w, 74, -1, t["ribbon"])
    ribbon_tail(ctx, w - pad - tail_w, 28, tail_w, 74, 1, t["ribbon"])
    if tier >= 3:
        # Wings on both ends.
        for s in (-1, 1):
            x = w / 2 + s * (w / 2 - pad - tail_w - 14)
            ctx.save()
            pts = []
            for k in range(4):
                pts += [(x + s * (18 + k * 13), 18 + k * 7), (x + s * (12 + k * 13), 28 + k * 7)]
            pts = [(x, 30)] + pts + [(x + s * 8, 84)]
            poly(ctx, pts)
            outline(ctx, 5, keep=True)
            ctx.set_source(linear(0, 14, 0, 84, [(0, rgb("#ffffff")), (1, rgb(lighten(t["metal"], 0.3)))]))
            ctx.fill()
            ctx.restore()
    x0, x1 = pad + tail_w - 6, w - pad - tail_w + 6
    y0, y1 = 16, h - 16
    point = 34
    # Frame.
    plate_path(ctx, x0, y0, x1, y1, point)
    outline(ctx, 6, keep=True)
    ctx.set_source(linear(0, y0, 0, y1, [(0, lighten(t["metal"], 0.5)), (0.45, rgb(t["metal"])),
                                         (0.55, darken(t["metal"], 0.2)),
                                         (1, darken(t["metal"], 0.4))]))
    ctx.fill()
    # Inner field, dark enough for the gold title text.
    inset = 9
    plate_path(ctx, x0 + inset, y0 + inset, x1 - inset, y1 - inset, point - inset * 0.55)
    ctx.set_source(linear(0, y0 + inset, 0, y1 - inset,
                          [(0, lighten(t["field"], 0.18)), (1, darken(t["field"], 0.25))]))
    ctx.fill_preserve()
    src(ctx, OUTLINE, 0.7)
    ctx.set_line_width(2.5)
    ctx.stroke()
    # Sheen on the upper half of the field.
    ctx.save()
    plate_path(ctx, x0 + inset, y0 + inset, x1 - inset, y1 - inset, point - inset * 0.55)
    ctx.clip()
    ctx.set_source(linear(0, y0, 0, (y0 + y1) / 2, [(0, rgb("#ffffff", 0.18)), (1, rgb("#ffffff", 0))]))
    ctx.paint()
    if tier == 4:
        for i in range(8):
            xx = x0 + 40 + i * 62
            poly(ctx, [(xx, y0), (xx + 18, y0), (xx - 20, y1), (xx - 38, y1)])
        src(ctx, "#ff8090", 0.08)
        ctx.fill()
    ctx.restore()
    # Bevel line on the frame.
    plate_path(ctx, x0 + 3, y0 + 3, x1 - 3, y1 - 3, point - 1.5)
    ctx.set_source(linear(0, y0, 0, y1, [(0, rgb("#ffffff", 0.6)), (0.5, rgb("#ffffff", 0.0))]))
    ctx.set_line_width(2)
    ctx.stroke()
    cy = (y0 + y1) / 2
    # End studs: more and richer for higher tiers.
    for s in (-1, 1):
        xe = w / 2 + s * ((x1 - x0) / 2 - 17)
        if tier == 0:
            circle(ctx, xe, cy, 6)
            outline(ctx, 3, keep=True)
            ctx.set_source(radial(xe, cy, 0, 6, [(0, lighten(t["metal"], 0.5)), (1, rgb(t["metal"]))],
                                  fx=xe - 2, fy=cy - 2))
            ctx.fill()
        else:
            gcol = {1: "#6fb8ff", 2: "#3fe0a8", 3: "#d08aff", 4: "#ff4a63"}[tier]
            poly(ctx, [(xe, cy - 11), (xe + 8, cy), (xe, cy + 11), (xe - 8, cy)])
            outline(ctx, 3, keep=True)
            ctx.set_source(radial(xe, cy, 0, 11, [(0, lighten(gcol, 0.5)), (1, darken(gcol, 0.2))],
                                  fx=xe - 3, fy=cy - 4))
            ctx.fill()
            poly(ctx, [(xe - 3, cy - 3), (xe, cy - 8), (xe + 1, cy - 5)])
            src(ctx, "#ffffff", 0.8)
            ctx.fill()
    if tier >= 2:
        # A star (or crown for the top tier) on top of the plate.
        if tier == 4:
            cx = w / 2
            pts = [(cx - 26, y0 + 4), (cx - 30, y0 - 12), (cx - 14, y0 - 4), (cx, y0 - 16),
                   (cx + 14, y0 - 4), (cx + 30, y0 - 12), (cx + 26, y0 + 4)]
            poly(ctx, pts)
            outline(ctx, 4, keep=True)
            ctx.set_source(linear(0, y0 - 16, 0, y0 + 4, [(0, rgb("#fff6c8")), (1, rgb("#e0a020"))]))
            ctx.fill()
            for x in (cx - 30, cx, cx + 30):
                yy = y0 - 12 if x != cx else y0 - 16
                circle(ctx, x, yy, 3.2)
                src(ctx, "#ff4a63")
                ctx.fill()
        else:
            star(ctx, w / 2, y0 - 1, 12, 5, 5)
            outline(ctx, 4, keep=True)
            ctx.set_source(radial(w / 2, y0 - 1, 0, 12, [(0, rgb("#fffbe0")), (1, rgb("#f0b020"))],
                                  fx=w / 2 - 3, fy=y0 - 5))
            ctx.fill()
    if tier == 4:
        surf = add_glow(surf, "#ff6868", 6, 0.7)
        ctx = context(surf)
        sparkle(ctx, x0 + 40, y0 + 6, 8)
        sparkle(ctx, x1 - 50, y1 - 4, 6)
    elif tier == 3:
        sparkle(ctx, x1 - 46, y0 + 6, 6)
    return surf


def make_title_plates(out):
    for t in range(5):
        save(draw_title_plate(t), "%s/MatchTitleBk/%d.png" % (out, t))
    return list(range(5))


# ---------------------------------------------------------------------------------------------
# Ranking medals

MEDALS = {
    1: dict(metal="#ffcf4d", ribbon=("#e0344a", "#ff6a7a")),
    2: dict(metal="#d9e3ee", ribbon=("#2f6fd0", "#6fa8ff")),
    3: dict(metal="#dc8c4a", ribbon=("#2a9a6a", "#5fd09a")),
}


def numeral_surface(text, size_px, fill_top, fill_bottom, stroke_px):
    """Bold digits from the WenQuanYi face, outlined, as a cairo surface."""
    from PIL import Image, ImageDraw, ImageFont
    import numpy as np
    from style import from_array
    font = ImageFont.truetype(FONT, size_px)
    pad = stroke_px * 3
    bbox = font.getbbox(text, stroke_width=stroke_px)
    W, H = bbox[2] - bbox[0] + 2 * pad, bbox[3] - bbox[1] + 2 * pad
    def mask(stroke):
        im = Image.new("L", (W, H), 0)
        ImageDraw.Draw(im).text((pad - bbox[0], pad - bbox[1]), text, font=font, fill=255,
                                stroke_width=stroke, stroke_fill=255)
        return np.asarray(im).astype(np.float32) / 255.0
    body = mask(max(1, stroke_px // 3))
    edge = mask(stroke_px)
    ys = np.linspace(0, 1, H)[:, None]
    top, bot = np.array(rgb(fill_top)[:3]), np.array(rgb(fill_bottom)[:3])
    col = top[None, None, :] * (1 - ys[..., None]) + bot[None, None, :] * ys[..., None]
    arr = np.zeros((H, W, 4), np.float32)
    oc = np.array(rgb(OUTLINE)[:3])
    arr[:, :, :3] = oc * edge[..., None]
    arr[:, :, 3] = edge
    arr[:, :, :3] = arr[:, :, :3] * (1 - body[..., None]) + col * body[..., None]
    arr[:, :, 3] = np.maximum(arr[:, :, 3], body)
    return from_array(arr)


def draw_medal(place, size=112):
    surf = surface(size, size)
    ctx = context(surf)
    s = size / 112.0
    ctx.scale(s, s)
    cx, cy = 56, 62
    if place in MEDALS:
        m = MEDALS[place]
        # Ribbon V behind.
        for sx, col in ((-1, m["ribbon"][0]), (1, m["ribbon"][1])):
            pts = [(cx + sx * 6, 8), (cx + sx * 30, 8), (cx + sx * 12, 52), (cx - sx * 6, 48)]
            poly(ctx, pts)
            outline(ctx, 5, keep=True)
            ctx.set_source(linear(0, 8, 0, 52, [(0, lighten(col, 0.2)), (1, darken(col, 0.2))]))
            ctx.fill()
            ctx.move_to(cx + sx * 18, 8)
            ctx.line_to(cx + sx * 4, 44)
            src(ctx, "#ffffff", 0.35)
            ctx.set_line_width(3)
            ctx.stroke()
        # Laurel leaves around the lower half of the disc.
        leaf = darken(m["metal"], 0.15)
        for sx in (-1, 1):
            for k in range(5):
                a = math.pi / 2 + sx * (0.38 + k * 0.36)
                lx, ly = cx + 43 * math.cos(a), cy + 43 * math.sin(a)
                ctx.save()
                ctx.translate(lx, ly)
                ctx.rotate(a + math.pi / 2 + sx * 0.5)
                ellipse(ctx, 0, 0, 8, 3.8)
                ctx.restore()
                outline(ctx, 4, keep=True)
                ctx.set_source(linear(lx - 8, ly - 8, lx + 8, ly + 8, [(0, lighten(leaf, 0.4)),
                                                                       (1, darken(leaf, 0.25))]))
                ctx.fill()
        circle(ctx, cx, cy, 40)
        outline(ctx, 6, keep=True)
        metal = m["metal"]
        ctx.set_source(linear(cx - 40, cy - 40, cx + 40, cy + 40,
                              [(0, lighten(metal, 0.55)), (0.5, rgb(metal)), (1, darken(metal, 0.35))]))
        ctx.fill()
        # Scalloped inner ring.
        circle(ctx, cx, cy, 31)
        ctx.set_source(linear(cx + 30, cy + 30, cx - 30, cy - 30,
                              [(0, lighten(metal, 0.35)), (0.5, rgb(metal)), (1, darken(metal, 0.3))]))
        ctx.fill_preserve()
        src(ctx, darken(metal, 0.5), 0.8)
        ctx.set_line_width(2)
        ctx.stroke()
        for i in range(16):
            a = i * math.pi / 8
            circle(ctx, cx + 35.5 * math.cos(a), cy + 35.5 * math.sin(a), 1.6)
        src(ctx, lighten(metal, 0.6), 0.9)
        ctx.fill()
        num = numeral_surface(str(place), 46, "#ffffff", lighten(metal, 0.2), 4)
        ctx.set_source_surface(num, cx - num.get_width() / 2, cy - num.get_height() / 2 + 1)
        ctx.paint()
        # Shine.
        ctx.save()
        circle(ctx, cx, cy, 40)
        ctx.clip()
        poly(ctx, [(cx - 40, cy - 10), (cx - 10, cy - 40), (cx + 2, cy - 40), (cx - 40, cy + 2)])
        src(ctx, "#ffffff", 0.3)
        ctx.fill()
        ctx.restore()
        if place == 1:
            sparkle(ctx, cx + 30, cy - 30, 9)
    else:
        # A plain badge for every other place: the place number is written over it.
        pts = [(cx + 36 * math.cos(math.radians(a)), cy - 4 + 40 * math.sin(math.radians(a)))
               for a in range(-90, 270, 60)]
        smooth_poly(ctx, pts, 0.12)
        outline(ctx, 6, keep=True)
        ctx.set_source(linear(cx - 36, cy - 44, cx + 36, cy + 36,
                              [(0, rgb("#8fa4c8")), (0.5, rgb("#5a6f96")), (1, rgb("#3a4a6a"))]))
        ctx.fill()
        pts2 = [(cx + 27 * math.cos(math.radians(a)), cy - 4 + 30 * math.sin(math.radians(a)))
                for a in range(-90, 270, 60)]
        smooth_poly(ctx, pts2, 0.12)
        ctx.set_source(linear(0, cy - 34, 0, cy + 26, [(0, rgb("#2e3a56")), (1, rgb("#222b40"))]))
        ctx.fill_preserve()
        src(ctx, OUTLINE, 0.6)
        ctx.set_line_width(2)
        ctx.stroke()
        ctx.save()
        smooth_poly(ctx, pts, 0.12)
        ctx.clip()
        poly(ctx, [(cx - 40, cy - 14), (cx - 14, cy - 48), (cx - 4, cy - 48), (cx - 40, cy - 2)])
        src(ctx, "#ffffff", 0.18)
        ctx.fill()
        ctx.restore()
    return surf


def make_medals(out):
    for p in range(1, 5):
        save(draw_medal(p), "%s/RankFlgImages/%d.png" % (out, p))
    return list(range(1, 5))
