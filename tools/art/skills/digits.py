"""The floating damage-number font (DamageNumbers/<style>/<glyph>.png): chunky rounded strokes,
slightly slanted, with a dark outline. Every glyph of a style has the same height; widths vary."""
import math

import cairo

import common as C

SW = 0.27  # stroke width, in glyph units (the glyph's full height is 1)
XH = 0.36  # where the lower-case letters begin (their top), in inner-box units
BOX_H = 1.0 - SW  # the centre lines stay inside this box so the strokes end at 0 and 1


def _g0(c):
    C.rounded_rect(c, 0, 0, 0.44, BOX_H, 0.22)


def _g1(c):
    c.move_to(0.0, 0.15)
    c.line_to(0.2, 0.0)
    c.line_to(0.2, BOX_H)


def _g2(c):
    c.arc(0.22, 0.21, 0.21, math.pi * 1.05, math.pi * 2.2)
    c.line_to(0.01, BOX_H)
    c.line_to(0.46, BOX_H)


def _g3(c):
    c.arc(0.21, 0.18, 0.18, math.pi * 1.12, math.pi * 2.5)
    c.arc(0.21, 0.54, 0.19, -math.pi / 2, math.pi * 0.88)


def _g4(c):
    c.move_to(0.33, BOX_H)
    c.line_to(0.33, 0.0)
    c.line_to(0.0, 0.5)
    c.line_to(0.47, 0.5)


def _g5(c):
    c.move_to(0.43, 0.0)
    c.line_to(0.05, 0.0)
    c.line_to(0.03, 0.3)
    c.arc(0.22, 0.5, 0.225, -math.pi * 0.72, math.pi * 0.85)


def _g6(c):
    c.move_to(0.38, 0.01)
    c.curve_to(0.12, 0.06, 0.0, 0.28, 0.0, 0.5)
    c.arc_negative(0.22, 0.505, 0.22, math.pi, -math.pi)


def _g7(c):
    c.move_to(0.0, 0.0)
    c.line_to(0.45, 0.0)
    c.line_to(0.15, BOX_H)


def _g8(c):
    c.new_sub_path()
    c.arc(0.22, 0.175, 0.175, 0, math.tau)
    c.new_sub_path()
    c.arc(0.22, 0.535, 0.2, 0, math.tau)


def _g9(c):
    c.save()
    c.translate(0.44, BOX_H)
    c.scale(-1, -1)
    _g6(c)
    c.restore()


def _plus(c):
    c.move_to(0.22, 0.14)
    c.line_to(0.22, 0.6)
    c.move_to(-0.01, 0.37)
    c.line_to(0.45, 0.37)


def _minus(c):
    c.move_to(0.0, 0.37)
    c.line_to(0.34, 0.37)


def _x(c):
    c.move_to(0.02, 0.17)
    c.line_to(0.36, 0.57)
    c.move_to(0.36, 0.17)
    c.line_to(0.02, 0.57)


def _k(c):
    c.move_to(0.02, 0.0)
    c.line_to(0.02, BOX_H)
    c.move_to(0.38, XH)
    c.line_to(0.06, 0.56)
    c.move_to(0.17, 0.5)
    c.line_to(0.4, BOX_H)


def _m(c):
    r = 0.13
    c.move_to(0.0, BOX_H)
    c.line_to(0.0, XH + r)
    c.arc(r, XH + r, r, math.pi, math.tau)
    c.line_to(2 * r, BOX_H)
    c.move_to(2 * r, XH + r)
    c.arc(3 * r, XH + r, r, math.pi, math.tau)
    c.line_to(4 * r, BOX_H)


# name: (drawing, inner width in glyph units)
GLYPHS = {"0": (_g0, 0.44), "1": (_g1, 0.2), "2": (_g2, 0.46), "3": (_g3, 0.42), "4": (_g4, 0.47),
          "5": (_g5, 0.45), "6": (_g6, 0.44), "7": (_g7, 0.45), "8": (_g8, 0.44), "9": (_g9, 0.44),
          "plus": (_plus, 0.45), "minus": (_minus, 0.34), "x": (_x, 0.38), "k": (_k, 0.4), "m": (_m, 0.52)}

# style: (height in pixels, top colour, bottom colour, outline width)
STYLES = {
    "normal": (48, C.WHITE, C.hexc("#d3dde8"), 4.0),
    "crit": (64, C.hexc("#fff3a6"), C.hexc("#ff8c1a"), 5.0),
    "hero": (48, C.hexc("#ff9c9c"), C.hexc("#e0262b"), 4.0),
    "heal": (48, C.hexc("#d6ffc9"), C.hexc("#4bd648"), 4.0),
}

SLANT = 0.12


def glyph(name, style):
    H, top, bottom, ol = STYLES[style]
    fn, w = GLYPHS[name]
    pad = ol + 3
    pad_top, pad_bottom = ol + 2, ol + 6  # the drop below needs more room
    scale = (H - pad_top - pad_bottom) / 1.0
    slant_px = SLANT * scale
    W = int(math.ceil((w + SW) * scale + slant_px + 2 * pad + 2))
    surf, c = C.surface(W, H)
    c.translate(pad + slant_px + 1, pad_top)
    c.scale(scale, scale)
    c.transform(cairo.Matrix(1, 0, -SLANT, 1, 0, 0))
    c.translate(SW / 2, SW / 2)
    fn(c)
    g = cairo.LinearGradient(0, 0, 0, BOX_H)
    g.add_color_stop_rgb(0.0, *top)
    g.add_color_stop_rgb(0.55, *C.mix(top, bottom, 0.6))
    g.add_color_stop_rgb(1.0, *bottom)
    c.set_source(g)
    c.set_line_width(SW)
    c.stroke()
    body = C.to_layer(surf)
    body = C.rim_light(body, px=max(2, int(H / 22)), hi=0.5, lo=0.3)
    lay = C.outline(body, ol)
    # a drop under the glyph, kept inside the picture
    sh = C.solid(C.blur(C.shift(lay[..., 3], 1, 3), 1.2), C.hexc("#0c0810"), 0.45)
    return C.over(lay, sh)


def make(writer, log):
    n = 0
    for style in STYLES:
        for name in GLYPHS:
            writer.save("DamageNumbers/%s/%s.png" % (style, name), glyph(name, style))
            n += 1
    log("damage numbers: %d styles x %d glyphs = %d pictures" % (len(STYLES), len(GLYPHS), n))


def sample(text, style):
    """A word set from the glyph pictures (for the contact sheet): glyphs overlap a little, as the
    game should place them."""
    names = {"+": "plus", "-": "minus", "x": "x"}
    gl = [glyph(names.get(ch, ch), style) for ch in text]
    H = gl[0].shape[0]
    ov = overlap(style)
    W = sum(g.shape[1] for g in gl) - ov * (len(gl) - 1)
    out = C.empty(W, H)
    x = 0
    for g in gl:
        C.place(out, g, x, 0)
        x += g.shape[1] - ov
    return out


MARGIN = 4  # clear pixels at each side of a glyph, outside its outline


def overlap(style):
    """How far each next glyph should be moved back onto the previous one so the outlines meet."""
    return 2 * MARGIN + int(STYLES[style][3])
