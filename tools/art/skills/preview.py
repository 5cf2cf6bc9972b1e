"""Contact sheets: every picture on the arena floor (or a checker), its path written under it."""
import math
import os

import cairo

import common as C
from common import Image, np


def _fit(layer, box):
    h, w = layer.shape[:2]
    f = min(1.0, box / float(max(w, h)))
    img = C.to_image(layer)
    if f < 1.0:
        img = img.resize((max(1, int(round(w * f))), max(1, int(round(h * f)))), Image.LANCZOS)
    return img


def sheet(path, items, cols=6, cell=200, bg="floor", title=""):
    """items: (label, layer). Writes a PNG (RGB) contact sheet."""
    label_h = 30
    title_h = 44 if title else 0
    rows = int(math.ceil(len(items) / float(cols)))
    W, H = cols * cell, rows * (cell + label_h) + title_h
    surf, ctx = C.surface(W, H)
    C.rgba(ctx, C.hexc("#1b2422"))
    ctx.paint()
    if title:
        ctx.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
        ctx.set_font_size(24)
        C.rgba(ctx, C.CREAM)
        ctx.move_to(14, 31)
        ctx.show_text(title)
    for i, (label, _) in enumerate(items):
        x, y = (i % cols) * cell, (i // cols) * (cell + label_h) + title_h
        if bg == "checker":
            for yy in range(0, cell, 16):
                for xx in range(0, cell, 16):
                    v = 0.62 if ((xx + yy) // 16) % 2 == 0 else 0.5
                    ctx.rectangle(x + xx, y + yy, 16, 16)
                    ctx.set_source_rgb(v, v, v)
                    ctx.fill()
        else:
            g = cairo.LinearGradient(x, y, x + cell, y + cell)
            g.add_color_stop_rgb(0, *C.FLOOR_L)
            g.add_color_stop_rgb(1, *C.FLOOR_D)
            ctx.rectangle(x + 1, y + 1, cell - 2, cell - 2)
            ctx.set_source(g)
            ctx.fill()
        ctx.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_NORMAL)
        fs = 13
        ctx.set_font_size(fs)
        while ctx.text_extents(label).width > cell - 8 and fs > 8:
            fs -= 1
            ctx.set_font_size(fs)
        ext = ctx.text_extents(label)
        C.rgba(ctx, C.hexc("#d8e2dc"))
        ctx.move_to(x + (cell - ext.width) / 2 - ext.x_bearing, y + cell + 20)
        ctx.show_text(label)
    base = C.to_layer(surf)
    for i, (_, layer) in enumerate(items):
        x, y = (i % cols) * cell, (i // cols) * (cell + label_h) + title_h
        img = _fit(layer, cell - 12)
        lay = np.asarray(img).astype(np.float32) / 255.0
        lay[..., :3] *= lay[..., 3:4]
        C.place(base, lay, x + (cell - img.width) // 2, y + (cell - img.height) // 2)
    # previews only: a 256-colour palette keeps the sheets small (the game's own pictures stay full colour)
    img = C.to_image(base).convert("RGB").quantize(256, method=Image.Quantize.MEDIANCUT,
                                                   dither=Image.Dither.FLOYDSTEINBERG)
    img.save(path, optimize=True)
    return path


def scene(path, out_root, placements, size=(760, 760), ppu=100, title=""):
    """A mock arena at the game's nominal scale (ppu pixels per unit): the pictures placed as the
    battle would, to judge how they read on the floor. placements: (resource, x, y, angle degrees,
    world scale), positions in pixels, the picture's own pivot at the centre."""
    W, H = size
    title_h = 44 if title else 0
    surf, ctx = C.surface(W, H + title_h)
    C.rgba(ctx, C.hexc("#1b2422"))
    ctx.paint()
    ctx.translate(0, title_h)
    g = cairo.LinearGradient(0, 0, W, H)
    g.add_color_stop_rgb(0, *C.FLOOR_L)
    g.add_color_stop_rgb(1, *C.FLOOR_D)
    ctx.rectangle(0, 0, W, H)
    ctx.set_source(g)
    ctx.fill()
    # flagstones
    ctx.set_line_width(2)
    C.rgba(ctx, C.hexc("#26332f"), 0.8)
    for y in range(0, H, 95):
        ctx.move_to(0, y)
        ctx.line_to(W, y)
        off = 0 if (y // 95) % 2 == 0 else 60
        for x in range(off, W, 120):
            ctx.move_to(x, y)
            ctx.line_to(x, y + 95)
    ctx.stroke()
    if title:
        ctx.identity_matrix()
        ctx.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
        ctx.set_font_size(22)
        C.rgba(ctx, C.CREAM)
        ctx.move_to(14, 30)
        ctx.show_text(title)
    base = C.to_layer(surf)
    for rel, x, y, angle, sc in placements:
        if isinstance(rel, str):
            img = C.Image.open(os.path.join(out_root, rel)).convert("RGBA")
        else:
            img = C.to_image(rel)
        f = ppu / float(C.PPU) * sc
        img = img.resize((max(1, int(round(img.width * f))), max(1, int(round(img.height * f)))), Image.LANCZOS)
        if angle:
            img = img.rotate(-angle, resample=Image.BICUBIC, expand=True)
        lay = np.asarray(img).astype(np.float32) / 255.0
        lay[..., :3] *= lay[..., 3:4]
        C.place(base, lay, int(x - img.width / 2), int(y + title_h - img.height / 2))
    C.to_image(base).convert("RGB").quantize(256, method=Image.Quantize.MEDIANCUT,
                                             dither=Image.Dither.FLOYDSTEINBERG).save(path, optimize=True)
