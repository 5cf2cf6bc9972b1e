"""The UI kit: panels, dialog, buttons, tabs, bars, joystick, frames and small controls.

Pictures meant to be stretched are built for 9-slicing: their corners and edges sit inside the
borders listed in SLICES (left, top, right, bottom, in texture pixels) and everything between
the borders is a plain run that stretches without artefacts. assets/UI/README.md is written from
SLICES, so the numbers there are always the ones the pictures were drawn with.
"""

import math

from style import (OUTLINE, QUALITY, circle, context, darken, ellipse, lighten, linear, mix,
                   outline, poly, radial, rgb, rounded_rect, save, sparkle, src, star, surface,
                   add_glow, hsv_shift)

SLICES = {}   # name -> (left, top, right, bottom)
SIZES = {}    # name -> (w, h)
NOTES = {}    # name -> what it is for


def _reg(name, w, h, note, border=None):
    SIZES[name] = (w, h)
    NOTES[name] = note
    if border is not None:
        SLICES[name] = border


def rr(ctx, x, y, w, h, r):
    rounded_rect(ctx, x, y, w, h, r)


# ---------------------------------------------------------------------------------------------
# Panels

def panel(w=192, h=192, r=34):
    surf = surface(w, h)
    ctx = context(surf)
    m = 4
    rr(ctx, m, m, w - 2 * m, h - 2 * m, r)
    outline(ctx, 6)
    rr(ctx, m, m, w - 2 * m, h - 2 * m, r)
    ctx.set_source(linear(0, m, 0, 40, [(0, rgb("#aac0ee")), (1, rgb("#5a70a8"))]))
    ctx.fill()
    # frame body (constant below the top border so it stretches cleanly)
    rr(ctx, m + 3, m + 5, w - 2 * m - 6, h - 2 * m - 8, r - 3)
    src(ctx, "#4a5f94")
    ctx.fill()
    inset = 14
    rr(ctx, inset, inset, w - 2 * inset, h - 2 * inset, r - 12)
    ctx.set_source(linear(0, inset, 0, inset + 30, [(0, rgb("#34446e")), (1, rgb("#263252"))]))
    ctx.fill_preserve()
    src(ctx, OUTLINE, 0.75)
    ctx.set_line_width(3)
    ctx.stroke()
    rr(ctx, inset + 5, inset + 5, w - 2 * inset - 10, h - 2 * inset - 10, r - 16)
    src(ctx, "#ffc94a", 0.55)
    ctx.set_line_width(2)
    ctx.stroke()
    # corner studs
    for cx, cy in ((inset + 2, inset + 2), (w - inset - 2, inset + 2), (inset + 2, h - inset - 2),
                   (w - inset - 2, h - inset - 2)):
        circle(ctx, cx, cy, 5)
        outline(ctx, 2.5, keep=True)
        ctx.set_source(radial(cx, cy, 0, 5, [(0, rgb("#fff3b0")), (1, rgb("#e0a020"))], fx=cx - 1.5,
                              fy=cy - 1.5))
        ctx.fill()
    return surf


def panel_light(w=160, h=160, r=26):
    surf = surface(w, h)
    ctx = context(surf)
    m = 3
    rr(ctx, m, m, w - 2 * m, h - 2 * m, r)
    outline(ctx, 5, keep=True)
    src(ctx, "#fff1cf")
    ctx.fill()
    rr(ctx, m + 6, m + 6, w - 2 * m - 12, h - 2 * m - 12, r - 6)
    src(ctx, "#f3dfb0")
    ctx.fill()
    rr(ctx, m + 2, m + 2, w - 2 * m - 4, h - 2 * m - 4, r - 2)
    src(ctx, "#ffffff", 0.6)
    ctx.set_line_width(2)
    ctx.stroke()
    return surf


def panel_inset(w=96, h=96, r=18):
    surf = surface(w, h)
    ctx = context(surf)
    rr(ctx, 2, 2, w - 4, h - 4, r)
    src(ctx, "#141a2c", 0.85)
    ctx.fill()
    # inner shadow at the top
    rr(ctx, 2, 2, w - 4, h - 4, r)
    ctx.save()
    ctx.clip()
    rr(ctx, 2, 6, w - 4, h - 4, r)
    src(ctx, "#000000", 0.0)
    ctx.set_line_width(8)
    ctx.set_source(linear(0, 2, 0, 18, [(0, rgb("#000000", 0.45)), (1, rgb("#000000", 0))]))
    ctx.rectangle(0, 0, w, 18)
    ctx.fill()
    ctx.restore()
    rr(ctx, 2, 2, w - 4, h - 4, r)
    src(ctx, "#8fa8d8", 0.35)
    ctx.set_line_width(2)
    ctx.stroke()
    return surf


def dialog(w=288, h=288, r=36, header=92):
    surf = panel(w, h, r)
    ctx = context(surf)
    # header band across the top, inside the top border so it keeps its height
    y0 = 22
    ctx.save()
    rr(ctx, 14, 14, w - 28, h - 28, r - 12)
    ctx.clip()
    ctx.rectangle(0, y0, w, header - y0 - 8)
    ctx.set_source(linear(0, y0, 0, header - 8, [(0, rgb("#ffe08a")), (0.5, rgb("#ffc94a")),
                                                 (1, rgb("#e8a020"))]))
    ctx.fill()
    ctx.rectangle(0, y0, w, (header - y0 - 8) * 0.45)
    src(ctx, "#ffffff", 0.25)
    ctx.fill()
    ctx.move_to(0, header - 8)
    ctx.line_to(w, header - 8)
    src(ctx, OUTLINE, 0.8)
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.move_to(0, y0)
    ctx.line_to(w, y0)
    src(ctx, OUTLINE, 0.6)
    ctx.set_line_width(2)
    ctx.stroke()
    ctx.restore()
    return surf


def toast(w=160, h=80):
    surf = surface(w, h)
    ctx = context(surf)
    r = 34
    rr(ctx, 2, 2, w - 4, h - 4, r)
    src(ctx, "#10141f", 0.82)
    ctx.fill_preserve()
    src(ctx, "#ffc94a", 0.7)
    ctx.set_line_width(2.5)
    ctx.stroke()
    return surf


def ribbon(w=480, h=104):
    """A title ribbon for panel headers; stretch the middle only."""
    surf = surface(w, h)
    ctx = context(surf)
    col = "#d23a4a"
    for s in (-1, 1):
        x = 0 if s < 0 else w
        tail = [(x - s * 4, 34), (x - s * 80, 34), (x - s * 80, 96), (x - s * 4, 96), (x - s * 26, 65)]
        poly(ctx, tail)
        outline(ctx, 5, keep=True)
        src(ctx, darken(col, 0.3))
        ctx.fill()
        poly(ctx, [(x - s * 60, 80), (x - s * 80, 96), (x - s * 80, 80)])
        src(ctx, darken(col, 0.6))
        ctx.fill()
    rr(ctx, 58, 10, w - 116, 72, 10)
    outline(ctx, 5, keep=True)
    ctx.set_source(linear(0, 10, 0, 82, [(0, lighten(col, 0.35)), (0.5, rgb(col)),
                                         (1, darken(col, 0.25))]))
    ctx.fill()
    ctx.rectangle(62, 14, w - 124, 24)
    src(ctx, "#ffffff", 0.18)
    ctx.fill()
    for y in (20, 72):
        ctx.move_to(64, y)
        ctx.line_to(w - 64, y)
    src(ctx, "#ffe08a", 0.75)
    ctx.set_line_width(2)
    ctx.stroke()
    return surf


# ---------------------------------------------------------------------------------------------
# Buttons

BUTTON_COLOURS = {
    "primary": ("#ffe07a", "#ffb52e", "#b86a10"),
    "secondary": ("#8fd4ff", "#3f8ff0", "#1f4f9a"),
    "danger": ("#ff9a9a", "#e0404e", "#8a1a2a"),
}


def button(kind, state, w=192, h=104, r=30):
    top, mid, lip = BUTTON_COLOURS[kind]
    if state == "disabled":
        top, mid, lip = "#c8ccd6", "#8a90a0", "#545a68"
    surf = surface(w, h)
    ctx = context(surf)
    m = 4
    lip_h = 10 if state != "pressed" else 4
    y_top = m + (10 - lip_h)
    body_h = h - 2 * m - 10
    # lip (the button's side)
    rr(ctx, m, y_top + lip_h, w - 2 * m, body_h, r)
    outline(ctx, 6, keep=True)
    src(ctx, lip)
    ctx.fill()
    rr(ctx, m, y_top, w - 2 * m, body_h, r)
    outline(ctx, 6, keep=True)
    if state == "pressed":
        top, mid = mix(top, mid, 0.5), darken(mid, 0.12)
    ctx.set_source(linear(0, y_top, 0, y_top + body_h, [(0, rgb(top)), (0.55, rgb(mid)),
                                                        (1, darken(mid, 0.12))]))
    ctx.fill()
    # gloss on the upper part, kept inside the top border so the face stretches cleanly
    rr(ctx, m + 8, y_top + 5, w - 2 * m - 16, 30 - y_top, r - 12)
    src(ctx, "#ffffff", 0.28 if state != "disabled" else 0.15)
    ctx.fill()
    # rim
    rr(ctx, m + 2.5, y_top + 2.5, w - 2 * m - 5, body_h - 5, r - 3)
    src(ctx, "#ffffff", 0.35)
    ctx.set_line_width(2)
    ctx.stroke()
    return surf


# ---------------------------------------------------------------------------------------------
# Tabs, dots, bars

def tab(on, w=176, h=88, r=26):
    surf = surface(w, h)
    ctx = context(surf)
    m = 4
    ctx.new_path()
    ctx.move_to(m, h)
    ctx.line_to(m, m + r)
    ctx.arc(m + r, m + r, r, math.pi, 1.5 * math.pi)
    ctx.arc(w - m - r, m + r, r, 1.5 * math.pi, 2 * math.pi)
    ctx.line_to(w - m, h)
    path = ctx.copy_path()
    outline(ctx, 6)
    ctx.append_path(path)
    ctx.close_path()
    if on:
        ctx.set_source(linear(0, m, 0, h, [(0, rgb("#fff3c0")), (0.5, rgb("#ffd24a")),
                                           (1, rgb("#f0a020"))]))
    else:
        ctx.set_source(linear(0, m, 0, h, [(0, rgb("#5a6f9e")), (1, rgb("#34446e"))]))
    ctx.fill()
    ctx.append_path(path)
    src(ctx, "#ffffff", 0.45 if on else 0.2)
    ctx.set_line_width(2)
    ctx.save()
    ctx.translate(0, 3)
    ctx.restore()
    ctx.stroke()
    return surf


def red_dot(size=40):
    surf = surface(size, size)
    ctx = context(surf)
    c = size / 2
    circle(ctx, c, c, c - 4)
    outline(ctx, 5, keep=True)
    ctx.set_source(radial(c, c, 0, c, [(0, rgb("#ff8a8a")), (0.6, rgb("#f0303a")), (1, rgb("#b01020"))],
                          fx=c - 4, fy=c - 5))
    ctx.fill()
    ellipse(ctx, c - 4, c - 6, 5, 3)
    src(ctx, "#ffffff", 0.8)
    ctx.fill()
    return surf


def star_mark(earned, size=64):
    """A rank star: gold and glowing when earned, a dim slate socket when not yet."""
    surf = surface(size, size)
    ctx = context(surf)
    c = size / 2
    r_out = c - 5
    star(ctx, c, c + 1.5, r_out, r_out * 0.46)
    outline(ctx, 5, keep=True)
    if earned:
        ctx.set_source(radial(c, c, 0, r_out, [(0, rgb("#fff7c0")), (0.55, rgb("#ffcf3a")),
                                               (1, rgb("#e07a12"))], fx=c - 4, fy=c - 6))
    else:
        ctx.set_source(linear(0, 0, 0, size, [(0, rgb("#5a6478")), (1, rgb("#2c3244"))]))
    ctx.fill()
    star(ctx, c - 2, c - 1, r_out * 0.42, r_out * 0.2)
    src(ctx, "#ffffff", 0.55 if earned else 0.12)
    ctx.fill()
    return surf


def bar_border(h):
    """The 9-slice border of a bar picture of height h (see bar())."""
    b = int(math.ceil(1.5 + (h / 2.0 - 3) + 0.5))
    return (b, b, b, b)


def bar(w, h, kind):
    """A pill-shaped bar; its ends are a little flatter than half circles so that a few rows
    in the middle stay straight and the picture can be stretched in both directions."""
    surf = surface(w, h)
    ctx = context(surf)
    r = h / 2.0 - 3
    if kind == "bg":
        rr(ctx, 1.5, 1.5, w - 3, h - 3, r)
        outline(ctx, 3, keep=True)
        ctx.set_source(linear(0, 0, 0, h, [(0, rgb("#0e121c")), (1, rgb("#283048"))]))
        ctx.fill()
        return surf
    cols = {"gold": ("#fff3b0", "#ffc94a", "#e07a12"), "hero": ("#c8fff0", "#2fd1b0", "#16806c"),
            "enemy": ("#ffb0b0", "#e8404e", "#8a1a2a"), "boss": ("#ffb0e0", "#ff3fa4", "#a0104a")}[kind]
    inset = max(2.0, h * 0.14)
    rr(ctx, inset, inset, w - 2 * inset, h - 2 * inset, r - inset)
    ctx.set_source(linear(0, inset, 0, h - inset, [(0, rgb(cols[0])), (0.45, rgb(cols[1])),
                                                   (1, rgb(cols[2]))]))
    ctx.fill()
    gh = min((h - 2 * inset) * 0.38, bar_border(h)[1] - inset - 2.5)
    rr(ctx, inset + 2, inset + 1, w - 2 * inset - 4, gh, max(1, min(gh / 2, r - inset - 2)))
    src(ctx, "#ffffff", 0.35)
    ctx.fill()
    return surf


def boss_bar_frame(w=560, h=64):
    """The boss health bar's frame; the fill goes in the slot 20 px in and 18 px down."""
    surf = surface(w, h)
    ctx = context(surf)
    # horns at both ends (inside the side borders)
    for s in (-1, 1):
        x = 0 if s < 0 else w
        poly(ctx, [(x - s * 30, 14), (x - s * 4, 2), (x - s * 16, 24), (x - s * 4, 48),
                   (x - s * 30, 50)])
        outline(ctx, 5, keep=True)
        ctx.set_source(linear(0, 0, 0, h, [(0, rgb("#b060d0")), (1, rgb("#4a1a6a"))]))
        ctx.fill()
    rr(ctx, 14, 8, w - 28, h - 16, 20)
    outline(ctx, 6, keep=True)
    ctx.set_source(linear(0, 8, 0, h - 8, [(0, rgb("#7b3fb5")), (0.5, rgb("#4a1f78")),
                                           (1, rgb("#2a0f48"))]))
    ctx.fill()
    rr(ctx, 22, 18, w - 44, h - 36, 12)
    ctx.set_source(linear(0, 18, 0, h - 18, [(0, rgb("#0a0610")), (1, rgb("#2a1030"))]))
    ctx.fill_preserve()
    src(ctx, OUTLINE, 0.9)
    ctx.set_line_width(3)
    ctx.stroke()
    rr(ctx, 16.5, 10.5, w - 33, h - 21, 18)
    src(ctx, "#ff3fa4", 0.55)
    ctx.set_line_width(2)
    ctx.stroke()
    return surf


# ---------------------------------------------------------------------------------------------
# Joystick, frames, close, focus

def joystick_base(size=256):
    surf = surface(size, size)
    ctx = context(surf)
    c = size / 2
    R = c - 8
    circle(ctx, c, c, R)
    ctx.set_source(radial(c, c, R * 0.2, R, [(0, rgb("#101820", 0.25)), (0.85, rgb("#101820", 0.45)),
                                             (1, rgb("#101820", 0.6))]))
    ctx.fill()
    circle(ctx, c, c, R)
    src(ctx, "#ffffff", 0.55)
    ctx.set_line_width(5)
    ctx.stroke()
    circle(ctx, c, c, R - 10)
    src(ctx, "#4fb8ff", 0.35)
    ctx.set_line_width(3)
    ctx.stroke()
    for i in range(4):
        a = i * math.pi / 2
        x, y = c + (R - 26) * math.cos(a), c + (R - 26) * math.sin(a)
        ctx.save()
        ctx.translate(x, y)
        ctx.rotate(a)
        poly(ctx, [(10, 0), (-4, -11), (-4, 11)])
        ctx.restore()
        src(ctx, "#ffffff", 0.6)
        ctx.fill()
    return surf


def joystick_knob(size=128):
    surf = surface(size, size)
    ctx = context(surf)
    c = size / 2
    R = c - 8
    circle(ctx, c, c + 4, R)
    src(ctx, "#000000", 0.25)
    ctx.fill()
    circle(ctx, c, c, R)
    outline(ctx, 6, keep=True)
    ctx.set_source(radial(c, c, 0, R, [(0, rgb("#ffffff")), (0.6, rgb("#dfe8f4")), (1, rgb("#9fb0c8"))],
                          fx=c - R * 0.35, fy=c - R * 0.4))
    ctx.fill()
    circle(ctx, c, c, R * 0.55)
    src(ctx, "#4fb8ff", 0.35)
    ctx.set_line_width(4)
    ctx.stroke()
    return surf


def item_frame(q, size=160):
    """A frame in the quality colour, transparent in the middle (draws over a picture)."""
    base = QUALITY[q]
    surf = surface(size, size)
    ctx = context(surf)
    m, r, t = 4, 28, 12
    ctx.set_fill_rule(1)
    rr(ctx, m, m, size - 2 * m, size - 2 * m, r)
    rr(ctx, m + t, m + t, size - 2 * (m + t), size - 2 * (m + t), r - t * 0.7)
    path = ctx.copy_path()
    ctx.set_source(linear(0, 0, size, size, [(0, lighten(base, 0.5)), (0.5, rgb(base)),
                                             (1, darken(base, 0.35))]))
    ctx.fill()
    ctx.append_path(path)
    src(ctx, OUTLINE, 0.9)
    ctx.set_line_width(4)
    ctx.stroke()
    rr(ctx, m + 3, m + 3, size - 2 * m - 6, size - 2 * m - 6, r - 2)
    src(ctx, "#ffffff", 0.45)
    ctx.set_line_width(2)
    ctx.stroke()
    if q >= 3:
        for cx, cy in ((m + t / 2, m + t / 2), (size - m - t / 2, m + t / 2),
                       (m + t / 2, size - m - t / 2), (size - m - t / 2, size - m - t / 2)):
            star(ctx, cx, cy, 9, 3, 4)
            src(ctx, "#fff6d8")
            ctx.fill()
    return surf


def close_button(pressed=False, size=96):
    surf = surface(size, size)
    ctx = context(surf)
    c = size / 2
    R = c - 6
    dy = 3 if pressed else 0
    if not pressed:
        circle(ctx, c, c + 4, R)
        outline(ctx, 6, keep=True)
        src(ctx, "#8a1a2a")
        ctx.fill()
    circle(ctx, c, c + dy, R)
    outline(ctx, 6, keep=True)
    ctx.set_source(radial(c, c + dy, 0, R, [(0, rgb("#ff9a9a")), (0.7, rgb("#e0404e")),
                                            (1, rgb("#b0202e"))], fx=c - R * 0.3, fy=c - R * 0.4 + dy))
    ctx.fill()
    k = R * 0.42
    for (x0, y0, x1, y1) in ((c - k, c - k, c + k, c + k), (c - k, c + k, c + k, c - k)):
        ctx.move_to(x0, y0 + dy)
        ctx.line_to(x1, y1 + dy)
    outline(ctx, 18)
    for (x0, y0, x1, y1) in ((c - k, c - k, c + k, c + k), (c - k, c + k, c + k, c - k)):
        ctx.move_to(x0, y0 + dy)
        ctx.line_to(x1, y1 + dy)
    src(ctx, "#ffffff")
    ctx.set_line_width(10)
    ctx.stroke()
    ellipse(ctx, c - R * 0.35, c - R * 0.5 + dy, R * 0.3, R * 0.16)
    src(ctx, "#ffffff", 0.5)
    ctx.fill()
    return surf


def focus_frame(size=128):
    surf = surface(size, size)
    ctx = context(surf)
    m, r = 14, 26
    rr(ctx, m, m, size - 2 * m, size - 2 * m, r)
    src(ctx, "#ffc94a")
    ctx.set_line_width(6)
    ctx.stroke()
    surf = add_glow(surf, "#ffe27a", 6, 1.4)
    ctx = context(surf)
    rr(ctx, m, m, size - 2 * m, size - 2 * m, r)
    src(ctx, "#fff6d0")
    ctx.set_line_width(2.5)
    ctx.stroke()
    return surf


# ---------------------------------------------------------------------------------------------
# Small controls

def checkbox(on, size=64):
    surf = surface(size, size)
    ctx = context(surf)
    rr(ctx, 5, 5, size - 10, size - 10, 12)
    outline(ctx, 5, keep=True)
    ctx.set_source(linear(0, 5, 0, size - 5, [(0, rgb("#fff8e6")), (1, rgb("#e8d6ae"))]))
    ctx.fill()
    rr(ctx, 5, 5, size - 10, size - 10, 12)
    src(ctx, "#ffffff", 0.6)
    ctx.set_line_width(2)
    ctx.stroke()
    if on:
        pts = [(size * 0.24, size * 0.52), (size * 0.44, size * 0.72), (size * 0.82, size * 0.22)]
        ctx.move_to(*pts[0])
        ctx.line_to(*pts[1])
        ctx.line_to(*pts[2])
        outline(ctx, 16)
        ctx.move_to(*pts[0])
        ctx.line_to(*pts[1])
        ctx.line_to(*pts[2])
        ctx.set_source(linear(0, 0, 0, size, [(0, rgb("#8fffd8")), (1, rgb("#1fae8a"))]))
        ctx.set_line_width(8)
        ctx.stroke()
    return surf


def toggle(on, w=128, h=64):
    surf = surface(w, h)
    ctx = context(surf)
    r = h / 2 - 5
    rr(ctx, 5, 5, w - 10, h - 10, r)
    outline(ctx, 5, keep=True)
    if on:
        ctx.set_source(linear(0, 5, 0, h - 5, [(0, rgb("#8fffd8")), (1, rgb("#1fae8a"))]))
    else:
        ctx.set_source(linear(0, 5, 0, h - 5, [(0, rgb("#6a7288")), (1, rgb("#3a4058"))]))
    ctx.fill()
    kx = w - 5 - r if on else 5 + r
    circle(ctx, kx, h / 2, r - 4)
    outline(ctx, 4, keep=True)
    ctx.set_source(radial(kx, h / 2, 0, r, [(0, rgb("#ffffff")), (1, rgb("#cfd8e6"))], fx=kx - 5,
                          fy=h / 2 - 6))
    ctx.fill()
    return surf


def dropdown_arrow(size=48):
    surf = surface(size, size)
    ctx = context(surf)
    pts = [(size * 0.18, size * 0.32), (size * 0.82, size * 0.32), (size * 0.5, size * 0.74)]
    poly(ctx, pts)
    outline(ctx, 7, keep=True)
    ctx.set_source(linear(0, size * 0.3, 0, size * 0.75, [(0, rgb("#fff3b0")), (1, rgb("#f0a020"))]))
    ctx.fill()
    return surf


def input_box(w=128, h=80, r=18):
    surf = surface(w, h)
    ctx = context(surf)
    rr(ctx, 3, 3, w - 6, h - 6, r)
    outline(ctx, 5, keep=True)
    src(ctx, "#fffaf0")
    ctx.fill()
    ctx.save()
    rr(ctx, 3, 3, w - 6, h - 6, r)
    ctx.clip()
    ctx.set_source(linear(0, 3, 0, 16, [(0, rgb("#000000", 0.22)), (1, rgb("#000000", 0))]))
    ctx.rectangle(0, 0, w, 16)
    ctx.fill()
    ctx.restore()
    rr(ctx, 3, 3, w - 6, h - 6, r)
    src(ctx, "#c8a870", 0.8)
    ctx.set_line_width(2)
    ctx.stroke()
    return surf


def dropdown_list(w=96, h=96, r=16):
    surf = surface(w, h)
    ctx = context(surf)
    rr(ctx, 3, 3, w - 6, h - 6, r)
    outline(ctx, 5, keep=True)
    src(ctx, "#2a3656")
    ctx.fill()
    rr(ctx, 5, 5, w - 10, h - 10, r - 2)
    src(ctx, "#8fa8d8", 0.5)
    ctx.set_line_width(2)
    ctx.stroke()
    return surf


def scrollbar(kind, w=28, h=96):
    surf = surface(w, h)
    ctx = context(surf)
    r = 10
    rr(ctx, 2, 2, w - 4, h - 4, r)
    if kind == "track":
        src(ctx, "#0e121c", 0.55)
        ctx.fill()
    else:
        outline(ctx, 3, keep=True)
        ctx.set_source(linear(2, 0, w - 2, 0, [(0, rgb("#fff3b0")), (0.5, rgb("#ffc94a")),
                                               (1, rgb("#d88a1a"))]))
        ctx.fill()
    return surf


# ---------------------------------------------------------------------------------------------

# ---------------------------------------------------------------------------------------------
# The lobby's level path

def path_node(kind, size=160):
    """A level on the lobby's path: a round stone, gold with a star for the level to play next,
    teal with a tick for a passed one, slate with a padlock for a locked one."""
    surf = surface(size, size)
    ctx = context(surf)
    c = size / 2
    face = {"pass": ("#8ff0d2", "#1b9c82", "#0c5a4c"),
            "current": ("#fff2a8", "#f2b233", "#9a5a10"),
            "lock": ("#9aa6c0", "#56617c", "#2c3348")}[kind]
    circle(ctx, c, c, c - 14)
    outline(ctx, 7, keep=True)
    ctx.set_source(radial(c, c, 0, c - 14, [(0, rgb(face[0])), (0.55, rgb(face[1])), (1, rgb(face[2]))],
                          fx=c - 12, fy=c - 16))
    ctx.fill()
    circle(ctx, c, c, c - 24)
    src(ctx, "#ffffff", 0.35)
    ctx.set_line_width(3)
    ctx.stroke()
    if kind == "current":
        star(ctx, c, c + 2, size * 0.25, size * 0.11, 5)
        outline(ctx, 6, keep=True)
        src(ctx, "#fffbe6")
        ctx.fill()
    elif kind == "pass":
        pts = [(size * 0.33, size * 0.52), (size * 0.46, size * 0.65), (size * 0.69, size * 0.38)]
        for width, colour in ((16, None), (8, "#ffffff")):
            ctx.move_to(*pts[0])
            ctx.line_to(*pts[1])
            ctx.line_to(*pts[2])
            if colour is None:
                outline(ctx, width)
            else:
                src(ctx, colour)
                ctx.set_line_width(width)
                ctx.stroke()
    else:
        _padlock(ctx, c, c + 4, size * 0.34)
    if kind == "current":
        surf = add_glow(surf, "#ffe27a", 12, 1.0)
    return surf


def _padlock(ctx, cx, cy, w):
    """A padlock w wide centred on (cx, cy)."""
    h = w * 0.78
    ctx.arc(cx, cy - h * 0.42, w * 0.3, math.pi, 0)
    outline(ctx, 14)
    ctx.arc(cx, cy - h * 0.42, w * 0.3, math.pi, 0)
    src(ctx, "#dfe4f0")
    ctx.set_line_width(7)
    ctx.stroke()
    rr(ctx, cx - w / 2, cy - h * 0.42, w, h, w * 0.14)
    outline(ctx, 5, keep=True)
    ctx.set_source(linear(0, cy - h * 0.42, 0, cy + h * 0.58, [(0, rgb("#ffe48a")), (1, rgb("#c88a1c"))]))
    ctx.fill()
    circle(ctx, cx, cy + h * 0.02, w * 0.09)
    src(ctx, "#4a2a06")
    ctx.fill()


def lock_icon(size=64):
    surf = surface(size, size)
    ctx = context(surf)
    _padlock(ctx, size / 2, size / 2 + 6, size * 0.62)
    return surf


def path_line(w=96, h=16):
    """The dotted road between two levels; stretches along its length."""
    surf = surface(w, h)
    ctx = context(surf)
    rr(ctx, 0, 2, w, h - 4, (h - 4) / 2)
    src(ctx, "#1a2036", 0.85)
    ctx.fill()
    ctx.rectangle(0, h / 2 - 2, w, 4)
    src(ctx, "#f7da65", 0.9)
    ctx.fill()
    return surf


def limit_badge(kind, size=64):
    """The corner badge of a skill under a level's rule: banned (red, struck through), free
    (green, a tick), rarer (blue, arrow down), likelier (gold, arrow up)."""
    surf = surface(size, size)
    ctx = context(surf)
    c = size / 2
    face = {"ban": ("#ff8a8a", "#d82c3a"), "free": ("#a6ffbe", "#23a658"),
            "down": ("#9ccaff", "#2f6cc8"), "up": ("#fff0a0", "#e0a020")}[kind]
    circle(ctx, c, c, c - 5)
    outline(ctx, 5, keep=True)
    ctx.set_source(radial(c, c, 0, c - 5, [(0, rgb(face[0])), (1, rgb(face[1]))], fx=c - 5, fy=c - 7))
    ctx.fill()
    ctx.set_line_cap(1)  # round
    if kind == "ban":
        strokes = [[(c - 12, c - 12), (c + 12, c + 12)], [(c + 12, c - 12), (c - 12, c + 12)]]
    elif kind == "free":
        strokes = [[(c - 13, c + 1), (c - 4, c + 10), (c + 13, c - 9)]]
    elif kind == "down":
        strokes = [[(c, c - 14), (c, c + 12)], [(c - 11, c + 1), (c, c + 13), (c + 11, c + 1)]]
    else:
        strokes = [[(c, c + 14), (c, c - 12)], [(c - 11, c - 1), (c, c - 13), (c + 11, c - 1)]]
    for width, colour in ((13, None), (7, "#ffffff")):
        for pts in strokes:
            ctx.move_to(*pts[0])
            for pt in pts[1:]:
                ctx.line_to(*pt)
            if colour is None:
                outline(ctx, width)
            else:
                src(ctx, colour)
                ctx.set_line_width(width)
                ctx.stroke()
    return surf


# ---------------------------------------------------------------------------------------------
# The lobby's navigation icons and its chapter tabs

def _shape(ctx, draw, fill, width=7):
    """Draws a path twice: the dark outline under it, then its fill (a colour or a pattern)."""
    draw(ctx)
    outline(ctx, width, keep=True)
    if isinstance(fill, str):
        src(ctx, fill)
    else:
        ctx.set_source(fill)
    ctx.fill()


def nav_icon(kind, size=128):
    """The picture on a lobby button: what the screen behind it is about."""
    surf = surface(size, size)
    ctx = context(surf)
    s = size / 128.0
    ctx.scale(s, s)
    ctx.set_line_join(1)  # round
    ctx.set_line_cap(1)
    if kind == "equip":      # a kite shield with a sword across
        def blade(c):
            poly(c, [(30, 100), (88, 34), (98, 30), (94, 40), (36, 106)])
        _shape(ctx, blade, linear(30, 100, 98, 30, [(0, rgb("#b8c4d8")), (1, rgb("#ffffff"))]))
        def shield(c):
            c.move_to(64, 16)
            c.curve_to(82, 26, 96, 24, 104, 22)
            c.curve_to(106, 64, 94, 94, 64, 114)
            c.curve_to(34, 94, 22, 64, 24, 22)
            c.curve_to(32, 24, 46, 26, 64, 16)
            c.close_path()
        _shape(ctx, shield, linear(0, 16, 0, 114, [(0, rgb("#7fc4ff")), (1, rgb("#1f5cb8"))]))
        ctx.move_to(64, 28)
        ctx.line_to(64, 102)
        ctx.move_to(36, 50)
        ctx.line_to(92, 50)
        src(ctx, "#ffd24a")
        ctx.set_line_width(8)
        ctx.stroke()
        def hilt(c):
            poly(c, [(18, 96), (32, 110), (36, 106), (22, 92)])
        _shape(ctx, hilt, "#ffd24a", 5)
    elif kind == "talent":   # a glowing gem-star over rising sparks
        def orb(c):
            circle(c, 64, 64, 46)
        _shape(ctx, orb, radial(64, 64, 0, 46, [(0, rgb("#f2d8ff")), (0.6, rgb("#a35cf0")),
                                                (1, rgb("#5a22a8"))], fx=52, fy=48))
        star(ctx, 64, 66, 30, 13)
        outline(ctx, 6, keep=True)
        src(ctx, "#fff3b0")
        ctx.fill()
    elif kind == "pet":      # a paw print
        def pad(c):
            ellipse(c, 64, 82, 28, 24)
        _shape(ctx, pad, linear(0, 58, 0, 106, [(0, rgb("#ffd0a8")), (1, rgb("#e0884a"))]))
        for cx, cy, r in ((28, 54, 13), (50, 32, 14), (78, 32, 14), (100, 54, 13)):
            circle(ctx, cx, cy, r)
            outline(ctx, 6, keep=True)
            src(ctx, "#ffb878")
            ctx.fill()
    elif kind == "codex":    # an open book
        def left(c):
            c.move_to(64, 36)
            c.curve_to(48, 26, 28, 26, 12, 32)
            c.line_to(12, 100)
            c.curve_to(28, 94, 48, 94, 64, 104)
            c.close_path()
        def right(c):
            c.move_to(64, 36)
            c.curve_to(80, 26, 100, 26, 116, 32)
            c.line_to(116, 100)
            c.curve_to(100, 94, 80, 94, 64, 104)
            c.close_path()
        _shape(ctx, left, linear(12, 0, 64, 0, [(0, rgb("#fff6dc")), (1, rgb("#e8d2a0"))]))
        _shape(ctx, right, linear(64, 0, 116, 0, [(0, rgb("#e8d2a0")), (1, rgb("#fff6dc"))]))
        for y in (50, 64, 78):
            for x0, x1 in ((24, 54), (74, 104)):
                ctx.move_to(x0, y)
                ctx.line_to(x1, y)
        src(ctx, "#b08850")
        ctx.set_line_width(4)
        ctx.stroke()
        def band(c):
            rr(c, 58, 30, 12, 78, 5)
        _shape(ctx, band, "#d0403e", 5)
    elif kind == "task":     # a trophy cup
        ctx.arc(30, 50, 16, 0.5 * math.pi, 1.5 * math.pi)
        ctx.move_to(98, 34)
        ctx.arc(98, 50, 16, 1.5 * math.pi, 0.5 * math.pi)
        outline(ctx, 16)
        ctx.arc(30, 50, 16, 0.5 * math.pi, 1.5 * math.pi)
        ctx.move_to(98, 34)
        ctx.arc(98, 50, 16, 1.5 * math.pi, 0.5 * math.pi)
        src(ctx, "#f2b233")
        ctx.set_line_width(7)
        ctx.stroke()
        def base(c):
            rr(c, 36, 100, 56, 16, 5)
        _shape(ctx, base, "#b86a10")
        def stem(c):
            poly(c, [(56, 78), (72, 78), (76, 102), (52, 102)])
        _shape(ctx, stem, "#e0a020")
        def cup(c):
            c.move_to(28, 22)
            c.line_to(100, 22)
            c.curve_to(100, 64, 86, 84, 64, 84)
            c.curve_to(42, 84, 28, 64, 28, 22)
            c.close_path()
        _shape(ctx, cup, linear(28, 0, 100, 0, [(0, rgb("#fff2a8")), (0.5, rgb("#ffcf3a")),
                                              (1, rgb("#d08a14"))]))
        star(ctx, 64, 48, 14, 6)
        src(ctx, "#fffbe6")
        ctx.fill()
    elif kind == "trial":    # a banner on a pole
        def pole(c):
            rr(c, 22, 12, 10, 106, 4)
        _shape(ctx, pole, "#c88a1c", 5)
        def flag(c):
            c.move_to(32, 18)
            c.curve_to(56, 10, 76, 28, 106, 18)
            c.line_to(96, 46)
            c.line_to(108, 74)
            c.curve_to(78, 84, 56, 66, 32, 74)
            c.close_path()
        _shape(ctx, flag, linear(0, 14, 0, 84, [(0, rgb("#ff9a9a")), (1, rgb("#c0283a"))]))
        star(ctx, 62, 46, 15, 6.5)
        src(ctx, "#fff3b0")
        ctx.fill()
        circle(ctx, 27, 12, 7)
        outline(ctx, 5, keep=True)
        src(ctx, "#ffd24a")
        ctx.fill()
    elif kind == "match":    # two crossed swords
        for flip in (1, -1):
            ctx.save()
            if flip < 0:
                ctx.translate(128, 0)
                ctx.scale(-1, 1)
            def blade(c):
                poly(c, [(96, 16), (112, 12), (108, 28), (44, 92), (32, 80)])
            _shape(ctx, blade, linear(32, 92, 112, 12, [(0, rgb("#c8d2e4")), (1, rgb("#ffffff"))]))
            def guard(c):
                poly(c, [(20, 76), (28, 68), (56, 96), (48, 104)])
            _shape(ctx, guard, "#ffd24a", 5)
            def grip(c):
                poly(c, [(30, 94), (36, 100), (22, 114), (16, 108)])
            _shape(ctx, grip, "#8a4a1c", 5)
            ctx.restore()
    return surf


def side_tab(state, w=130, h=196, r=28):
    """A chapter tab down the side of the level path: rounded on the left, open on the right
    where it meets the path. Selected tabs are gold and reach further out; unselected ones are
    slate blue; a locked one is a dim grey (its padlock is drawn over it by the screen)."""
    surf = surface(w, h)
    ctx = context(surf)
    m = 4
    x0 = m if state == "on" else m + 12
    ctx.new_path()
    ctx.move_to(w, m)
    ctx.line_to(x0 + r, m)
    ctx.arc_negative(x0 + r, m + r, r, 1.5 * math.pi, math.pi)
    ctx.line_to(x0, h - m - r)
    ctx.arc_negative(x0 + r, h - m - r, r, math.pi, 0.5 * math.pi)
    ctx.line_to(w, h - m)
    path = ctx.copy_path()
    outline(ctx, 6)
    ctx.append_path(path)
    ctx.close_path()
    face = {"on": [(0, rgb("#fff3c0")), (0.5, rgb("#ffd24a")), (1, rgb("#f0a020"))],
            "off": [(0, rgb("#2a3a64")), (1, rgb("#1c2848"))],
            "lock": [(0, rgb("#3a404e")), (1, rgb("#262a34"))]}[state]
    ctx.set_source(linear(x0, 0, w, 0, face))
    ctx.fill()
    ctx.append_path(path)
    src(ctx, "#ffffff", {"on": 0.5, "off": 0.25, "lock": 0.12}[state])
    ctx.set_line_width(2)
    ctx.stroke()
    return surf


def caption_plate(w=96, h=48, r=16):
    """The dark band a lobby button's caption sits on, for white text to read."""
    surf = surface(w, h)
    ctx = context(surf)
    rr(ctx, 2, 2, w - 4, h - 4, r)
    src(ctx, "#0c1426", 0.82)
    ctx.fill()
    return surf


def forge_arrow(w=120, h=96):
    """The forge screens' "becomes" arrow: a gold chevron pointing down from the piece as it is
    to the piece as it will be."""
    surf = surface(w, h)
    ctx = context(surf)
    pts = [(w * 0.30, h * 0.06), (w * 0.70, h * 0.06), (w * 0.70, h * 0.42), (w * 0.94, h * 0.42),
           (w * 0.5, h * 0.94), (w * 0.06, h * 0.42), (w * 0.30, h * 0.42)]
    poly(ctx, pts)
    outline(ctx, 7, keep=True)
    ctx.set_source(linear(0, 0, 0, h, [(0, rgb("#fff3b0")), (0.55, rgb("#ffc23a")), (1, rgb("#d47a10"))]))
    ctx.fill()
    return surf


def gem_socket(size=160):
    """An empty gem hole: a dark round socket in a bronze ring, for the inlay screen's holes."""
    surf = surface(size, size)
    ctx = context(surf)
    c = size / 2
    circle(ctx, c, c, c - 6)
    outline(ctx, 6, keep=True)
    ctx.set_source(radial(c, c, 0, c, [(0, rgb("#e7b866")), (0.8, rgb("#b07a30")), (1, rgb("#6a4314"))]))
    ctx.fill()
    circle(ctx, c, c, c * 0.68)
    ctx.set_source(radial(c, c - c * 0.2, 0, c * 0.7, [(0, rgb("#3a4460")), (1, rgb("#121828"))]))
    ctx.fill()
    ellipse(ctx, c - c * 0.25, c - c * 0.32, c * 0.16, c * 0.08)
    src(ctx, "#ffffff", 0.25)
    ctx.fill()
    return surf


def guide_finger(w=150, h=200):
    """The tutorial's pointing hand: a white glove with the index finger straight up, its tip at
    the top centre of the picture, so the guide can place the tip just under a control."""
    surf = surface(w, h)
    ctx = context(surf)
    skin = [(0, rgb("#ffffff")), (0.6, rgb("#f3ecff")), (1, rgb("#c9bde6"))]

    def hand(c):
        # The index finger, then the fist of the other three fingers and the thumb across it.
        fx, fw = w * 0.36, w * 0.26
        rr(c, fx, 8, fw, h * 0.62, fw / 2)
        rr(c, w * 0.16, h * 0.44, w * 0.70, h * 0.46, w * 0.2)

    hand(ctx)
    outline(ctx, 9, keep=True)
    ctx.set_source(linear(0, 0, w, h, skin))
    ctx.fill()
    hand(ctx)
    ctx.set_source(linear(0, 0, w, h, skin))
    ctx.fill()
    # Knuckle creases of the folded fingers and the thumb's edge.
    ctx.set_line_width(5)
    src(ctx, "#8d7fb0", 0.9)
    for i in range(3):
        y = h * (0.56 + 0.09 * i)
        ctx.move_to(w * 0.64, y)
        ctx.line_to(w * 0.80, y)
        ctx.stroke()
    ctx.move_to(w * 0.20, h * 0.66)
    ctx.curve_to(w * 0.34, h * 0.60, w * 0.50, h * 0.62, w * 0.60, h * 0.70)
    ctx.stroke()
    # The nail, where the eye looks first.
    rr(ctx, w * 0.41, 16, w * 0.16, h * 0.09, w * 0.06)
    src(ctx, "#ffd6e6", 0.95)
    ctx.fill()
    # The cuff.
    rr(ctx, w * 0.14, h * 0.86, w * 0.74, h * 0.12, 10)
    outline(ctx, 7, keep=True)
    ctx.set_source(linear(0, h * 0.86, 0, h, [(0, rgb("#ffd35a")), (1, rgb("#d48a16"))]))
    ctx.fill()
    return surf


def build():
    """name -> surface, registering sizes, borders and notes."""
    pics = {}

    def add(name, surf, note, border=None):
        pics[name] = surf
        _reg(name, surf.get_width(), surf.get_height(), note, border)

    add("panel", panel(), "main panel / window background", (48, 48, 48, 48))
    add("panel_light", panel_light(), "cream content panel inside a main panel", (34, 34, 34, 34))
    add("panel_inset", panel_inset(), "dark recessed field: list and grid backgrounds",
        (24, 24, 24, 24))
    add("dialog", dialog(), "dialog box with a gold title band in its top border",
        (48, 100, 48, 48))
    add("toast", toast(), "short message background (pill)", (37, 37, 37, 37))
    add("ribbon", ribbon(), "title ribbon for panel headers; stretch horizontally only",
        (96, 0, 96, 0))
    for kind in ("primary", "secondary", "danger"):
        for state in ("normal", "pressed", "disabled"):
            add("button_%s_%s" % (kind, state), button(kind, state),
                "%s button, %s" % (kind, state), (40, 42, 40, 44))
    add("tab_on", tab(True), "selected tab (flat bottom)", (36, 36, 36, 16))
    add("tab_off", tab(False), "unselected tab", (36, 36, 36, 16))
    add("red_dot", red_dot(), "notification dot")
    add("star_on", star_mark(True), "rank star, earned")
    add("star_off", star_mark(False), "rank star, not yet earned")
    add("progress_bg", bar(96, 40, "bg"), "progress bar background", bar_border(40))
    add("progress_fill", bar(96, 40, "gold"), "progress bar fill (sliced or filled)", bar_border(40))
    add("hp_bg", bar(64, 20, "bg"), "world HP bar background", bar_border(20))
    add("hp_fill", bar(64, 20, "hero"), "world HP bar fill, the hero", bar_border(20))
    add("hp_fill_enemy", bar(64, 20, "enemy"), "world HP bar fill, monsters", bar_border(20))
    add("boss_hp_bg", boss_bar_frame(), "boss HP bar frame; its slot is 22 px in from the left "
        "and right and 18 px from the top and bottom; stretch horizontally only", (44, 0, 44, 0))
    add("boss_hp_fill", bar(512, 28, "boss"), "boss HP bar fill (filled horizontally)",
        bar_border(28))
    add("joystick_base", joystick_base(), "virtual joystick base")
    add("joystick_knob", joystick_knob(), "virtual joystick knob")
    for q in range(5):
        add("item_frame_%d" % q, item_frame(q), "item frame, quality %d (transparent middle)" % q,
            (40, 40, 40, 40))
    add("close", close_button(False), "close (X) button")
    add("close_pressed", close_button(True), "close (X) button, pressed")
    add("focus", focus_frame(), "key/pad focus highlight frame (transparent middle)",
        (44, 44, 44, 44))
    add("checkbox_on", checkbox(True), "checkbox, on")
    add("checkbox_off", checkbox(False), "checkbox, off")
    add("toggle_on", toggle(True), "toggle switch, on")
    add("toggle_off", toggle(False), "toggle switch, off")
    add("dropdown_arrow", dropdown_arrow(), "drop-down arrow")
    add("dropdown_list", dropdown_list(), "drop-down list background", (24, 24, 24, 24))
    add("input", input_box(), "text input field box", (26, 26, 26, 26))
    add("scrollbar_track", scrollbar("track"), "scroll bar track", (12, 12, 12, 12))
    add("scrollbar_thumb", scrollbar("thumb"), "scroll bar thumb", (12, 12, 12, 12))
    add("path_node_pass", path_node("pass"), "lobby level path: a passed level")
    add("path_node_current", path_node("current"), "lobby level path: the level to play next")
    add("path_node_lock", path_node("lock"), "lobby level path: a locked level")
    add("path_line", path_line(), "lobby level path: the road between two levels; stretch along it",
        (8, 0, 8, 0))
    add("lock", lock_icon(), "padlock for a locked tab or button")
    for kind, what in (("equip", "equipment"), ("talent", "talents"), ("pet", "pets"), ("codex", "codex"),
                       ("task", "achievements and tasks"), ("trial", "the trial"), ("match", "the match")):
        add("nav_%s" % kind, nav_icon(kind), "lobby button icon: %s" % what)
    for state, what in (("on", "selected"), ("off", "unselected"), ("lock", "locked")):
        add("tab_side_%s" % state, side_tab(state), "chapter tab down the side of a list, %s" % what)
    add("caption_plate", caption_plate(), "dark band under a button caption", (18, 18, 18, 18))
    for kind, what in (("ban", "banned"), ("free", "free"), ("down", "less likely"), ("up", "more likely")):
        add("badge_%s" % kind, limit_badge(kind), "level start: badge of a skill that is %s on the level" % what)
    add("forge_arrow", forge_arrow(), "enhance and recast: from the piece as it is to the piece as it will be")
    add("gem_socket", gem_socket(), "inlay: an empty gem hole")
    add("guide_finger", guide_finger(), "tutorial: the pointing hand, fingertip at the top centre")
    return pics


README_HEAD = """# UI kit

Drawn by `tools/art/items/uikit.py` (run through `tools/art/items/make.py`); do not edit the
pictures by hand. All are transparent PNGs. The title logo is `UI/logo` (English); the
lettered pictures for both languages are in `Lettered/`.

## 9-slice borders

Pictures with a border are drawn for `"type": "sliced"` images: give the border below as
`"border": [left, top, right, bottom]` (texture pixels). The corners keep their size and the
edges and middle stretch; nothing between the borders changes along the stretch, so any size
at least as large as left + right by top + bottom looks right.

| picture | size (px) | border [l, t, r, b] | use |
|---|---|---|---|
"""

README_TAIL = """
## Notes

- Buttons carry their own lip (the darker band under the face); the pressed picture has a
  shorter lip and a face 6 px lower, so a label should move down about 6 px when pressed.
  Use them with `"transition": "sprite"` and `sprites: { pressed, disabled }`.
- `progress_fill`, `hp_fill`, `hp_fill_enemy` and `boss_hp_fill` also work as `"filled"`
  images (`"method": "horizontal"`, origin `left`).
- `boss_hp_bg` is the frame; put `boss_hp_fill` in its slot (22 px in from the sides, 18 px
  in from the top and bottom, at the picture's size).
- `item_frame_<q>` (q = quality 0..4) and `focus` are transparent in the middle: draw them
  over the picture they frame.
"""


def slice_faults(img, border, step_limit=0.06):
    """Problems that would show when the picture is 9-sliced with this border: a border wider
    than the picture, or a sharp feature (not a smooth gradient) inside a stretched run."""
    import numpy as np
    a = np.asarray(img.convert("RGBA")).astype(np.float32) / 255.0
    h, w = a.shape[:2]
    l, t, r, b = border
    faults = []
    if l + r > w or t + b > h:
        faults.append("border %s larger than the picture (%d x %d)" % (border, w, h))
        return faults
    if (l or r) and l + r >= w:
        faults.append("no middle columns left to stretch")
    if (t or b) and t + b >= h:
        faults.append("no middle rows left to stretch")
    premul = np.concatenate([a[:, :, :3] * a[:, :, 3:4], a[:, :, 3:4]], axis=2)
    if l + r < w and (l or r):
        mid = premul[:, l:w - r]
        if mid.shape[1] > 1:
            d = np.abs(np.diff(mid, axis=1)).max()
            if d > step_limit:
                faults.append("columns %d..%d are not a plain run (step %.2f)" % (l, w - r, d))
    if t + b < h and (t or b):
        mid = premul[t:h - b]
        if mid.shape[0] > 1:
            d = np.abs(np.diff(mid, axis=0)).max()
            if d > step_limit:
                faults.append("rows %d..%d are not a plain run (step %.2f)" % (t, h - b, d))
    return faults


def make_ui(out):
    from style import to_image
    pics = build()
    bad = []
    for name, surf in pics.items():
        if name in SLICES:
            for f in slice_faults(to_image(surf), SLICES[name]):
                bad.append("UI/%s: %s" % (name, f))
    if bad:
        raise SystemExit("9-slice faults:\n  " + "\n  ".join(bad))
    for name, surf in pics.items():
        save(surf, "%s/UI/%s.png" % (out, name))
    rows = []
    for name in pics:
        w, h = SIZES[name]
        b = SLICES.get(name)
        rows.append("| `UI/%s` | %d x %d | %s | %s |" % (name, w, h,
                                                       "[%d, %d, %d, %d]" % b if b else "-",
                                                       NOTES[name]))
    with open("%s/UI/README.md" % out, "w", encoding="utf-8") as fh:
        fh.write(README_HEAD + "\n".join(rows) + "\n" + README_TAIL)
    return list(pics)
