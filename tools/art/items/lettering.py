"""Pictures with lettering: the title logo, victory, defeat, boss warning, round clear...

Letters come from the WenQuanYi Micro Hei face (Debian's fonts-wqy-microhei) through PIL; it
has both Latin and Chinese glyphs, so the two languages share one look. The face is thickened,
filled with a vertical gradient, given a light top bevel, a dark outline, a coloured outer rim
and a soft drop shadow, all with numpy on the glyph masks.
"""

import math

import numpy as np
from PIL import Image, ImageDraw, ImageFont

from style import (OUTLINE, blur, circle, composite_under, context, ellipse, from_array,
                   lighten, linear, outline, poly, radial, rgb, save, sparkle, src, star,
                   surface, to_array, to_image, trim, darken)

FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"

# The game's name: Ringfall, in Chinese 环界 ("the ring world").
TITLE_EN = "Ringfall"
TITLE_ZH = "环界"
# Traditional lettering: 環界.
TITLE_ZHT = "環界"


def _mask(text, font, pad, stroke, spacing):
    """Glyph mask (float 0..1) of a single line with extra letter spacing."""
    widths = [font.getlength(ch) for ch in text]
    total = sum(widths) + spacing * (len(text) - 1)
    asc, desc = font.getmetrics()
    W = int(math.ceil(total + 2 * pad))
    H = int(math.ceil(asc + desc + 2 * pad))
    im = Image.new("L", (W, H), 0)
    d = ImageDraw.Draw(im)
    x = pad
    for ch, w in zip(text, widths):
        d.text((x, pad), ch, font=font, fill=255, stroke_width=stroke, stroke_fill=255)
        x += w + spacing
    return np.asarray(im).astype(np.float32) / 255.0


def _grad(h, stops):
    """Vertical colour ramp (h, 3) from [(offset, colour), ...]."""
    ys = np.linspace(0.0, 1.0, h)
    out = np.zeros((h, 3), np.float32)
    offs = [o for o, _ in stops]
    cols = [np.array(rgb(c)[:3], np.float32) for _, c in stops]
    for ch in range(3):
        out[:, ch] = np.interp(ys, offs, [c[ch] for c in cols])
    return out


def lettering(text, size, fill_stops, rim="#1a1220", rim_px=None, outer=None, outer_px=None,
              bold=None, spacing=None, shadow=True, bevel=True):
    """Returns a premultiplied RGBA float array of the styled text."""
    font = ImageFont.truetype(FONT, size)
    bold = max(1, int(round(size * 0.035))) if bold is None else bold
    rim_px = max(2, int(round(size * 0.06))) if rim_px is None else rim_px
    outer_px = int(round(size * 0.05)) if outer_px is None else outer_px
    spacing = size * 0.02 if spacing is None else spacing
    pad = rim_px + outer_px + bold + int(size * 0.15)
    body = _mask(text, font, pad, bold, spacing)
    edge = _mask(text, font, pad, bold + rim_px, spacing)
    far = _mask(text, font, pad, bold + rim_px + outer_px, spacing) if outer else None
    H, W = body.shape
    # Body colour ramp over the glyphs' own height.
    rows = np.where(body.max(axis=1) > 0.5)[0]
    y0, y1 = (rows[0], rows[-1]) if len(rows) else (0, H - 1)
    ramp = np.zeros((H, 3), np.float32)
    g = _grad(max(2, y1 - y0 + 1), fill_stops)
    ramp[y0:y1 + 1] = g
    ramp[:y0] = g[0]
    ramp[y1 + 1:] = g[-1]
    col = np.broadcast_to(ramp[:, None, :], (H, W, 3)).copy()
    if bevel:
        # Light along the top edges of the strokes, shade along the bottom edges.
        k = max(1, int(size * 0.035))
        shifted_down = np.zeros_like(body)
        shifted_down[k:] = body[:-k]
        top_edge = np.clip(body - shifted_down, 0, 1)
        shifted_up = np.zeros_like(body)
        shifted_up[:-k] = body[k:]
        bottom_edge = np.clip(body - shifted_up, 0, 1)
        col = col * (1 - top_edge[..., None] * 0.7) + top_edge[..., None] * 0.7
        col = col * (1 - bottom_edge[..., None] * 0.35)
    out = np.zeros((H, W, 4), np.float32)
    layers = []
    if far is not None:
        oc = np.array(rgb(outer)[:3], np.float32)
        layers.append((far, np.broadcast_to(oc, (H, W, 3))))
    rc = np.array(rgb(rim)[:3], np.float32)
    layers.append((edge, np.broadcast_to(rc, (H, W, 3))))
    layers.append((body, col))
    for a, c in layers:
        top = np.concatenate([c * a[..., None], a[..., None]], axis=2)
        out = top + out * (1 - a[..., None])
    if shadow:
        base = far if far is not None else edge
        sh = np.zeros_like(base)
        dy = max(2, int(size * 0.06))
        sh[dy:] = base[:-dy]
        sh = blur(sh, size * 0.04) * 0.55
        shadow_layer = np.stack([sh * 0.1, sh * 0.07, sh * 0.12, sh], axis=2)
        out = composite_under(out, shadow_layer)
    return out


def _place(canvas_arr, arr, cx, cy):
    """Composites arr centred at (cx, cy) onto canvas_arr (both premultiplied)."""
    H, W = arr.shape[:2]
    x0, y0 = int(round(cx - W / 2)), int(round(cy - H / 2))
    CH, CW = canvas_arr.shape[:2]
    sx0, sy0 = max(0, -x0), max(0, -y0)
    dx0, dy0 = max(0, x0), max(0, y0)
    w = min(W - sx0, CW - dx0)
    h = min(H - sy0, CH - dy0)
    if w <= 0 or h <= 0:
        return canvas_arr
    src_ = arr[sy0:sy0 + h, sx0:sx0 + w]
    dst = canvas_arr[dy0:dy0 + h, dx0:dx0 + w]
    canvas_arr[dy0:dy0 + h, dx0:dx0 + w] = src_ + dst * (1 - src_[:, :, 3:4])
    return canvas_arr


GOLD_FILL = [(0, "#fffbe0"), (0.45, "#ffd84a"), (0.55, "#ffc238"), (1, "#e07a12")]
SKY_FILL = [(0, "#f0fbff"), (0.5, "#7fd4ff"), (1, "#2f7ae0")]
TEAL_FILL = [(0, "#f0fff8"), (0.5, "#5fe8c8"), (1, "#1f9a8a")]
RED_FILL = [(0, "#ffe0e0"), (0.45, "#ff5a5a"), (1, "#a01830")]
GREY_FILL = [(0, "#f0f2f8"), (0.5, "#a8b0c8"), (1, "#5a6078")]


def title_ring(ctx, cx, cy, rx, ry, width, front):
    """The ring of the logo, drawn in two halves so the letters sit inside it."""
    a0, a1 = (0, math.pi) if front else (math.pi, 2 * math.pi)
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(rx, ry)
    ctx.new_path()
    ctx.arc(0, 0, 1, a0, a1)
    ctx.restore()
    path = ctx.copy_path()
    ctx.new_path()
    ctx.set_line_cap(0)  # butt ends, so the two halves meet without a bump
    ctx.append_path(path)
    outline(ctx, width + 10)
    ctx.append_path(path)
    ctx.set_source(linear(cx - rx, cy - ry, cx + rx, cy + ry,
                          [(0, rgb("#b8fff0")), (0.5, rgb("#2fd1b0")), (1, rgb("#1f7ae0"))]))
    ctx.set_line_width(width)
    ctx.stroke()
    ctx.append_path(path)
    src(ctx, "#ffffff", 0.55)
    ctx.set_line_width(width * 0.25)
    ctx.stroke()


def draw_logo(lang, width=900, height=380):
    text = {"zh": TITLE_ZH, "zht": TITLE_ZHT}.get(lang, TITLE_EN)
    chinese = lang in ("zh", "zht")
    size = 210 if chinese else 170
    surf = surface(width, height)
    ctx = context(surf)
    cx, cy = width / 2, height * 0.52
    # Soft golden glow behind.
    ctx.set_source(radial(cx, cy, 0, width * 0.45, [(0, rgb("#ffd84a", 0.35)), (1, rgb("#ffd84a", 0))]))
    ellipse(ctx, cx, cy, width * 0.45, height * 0.45)
    ctx.fill()
    rx, ry = width * 0.44, height * 0.3
    title_ring(ctx, cx, cy + 10, rx, ry, 20, front=False)
    arr = to_array(surf)
    letters = lettering(text, size, GOLD_FILL, outer="#7b3f1a", spacing=size * (0.12 if chinese else 0.01))
    arr = _place(arr, letters, cx, cy - 6)
    surf = from_array(arr)
    ctx = context(surf)
    title_ring(ctx, cx, cy + 10, rx, ry, 20, front=True)
    # Small monsters' eyes glinting on the ring and sparkles.
    for a in (0.3, 1.2, 2.0, 2.8):
        x = cx + rx * math.cos(a)
        y = cy + 10 + ry * math.sin(a)
        star(ctx, x, y, 11, 4, 4)
        src(ctx, "#ffffff", 0.9)
        ctx.fill()
    sparkle(ctx, cx + rx * 0.8, cy - ry * 0.9, 16)
    sparkle(ctx, cx - rx * 0.85, cy - ry * 0.6, 11)
    return to_image(surf)


def burst(ctx, cx, cy, r, color, n=16, alpha=0.35):
    for i in range(n):
        a = i * 2 * math.pi / n
        poly(ctx, [(cx, cy), (cx + r * math.cos(a - 0.09), cy + r * math.sin(a - 0.09)),
                   (cx + r * math.cos(a + 0.09), cy + r * math.sin(a + 0.09))])
    ctx.set_source(radial(cx, cy, 0, r, [(0, rgb(color, alpha)), (1, rgb(color, 0))]))
    ctx.fill()


def banner(text, size, fill, outer, width, height, decorate=None, spacing=None):
    surf = surface(width, height)
    ctx = context(surf)
    if decorate:
        decorate(ctx, width, height)
    arr = to_array(surf)
    while True:
        letters = lettering(text, size, fill, outer=outer, spacing=spacing)
        if letters.shape[1] <= width - 16 and letters.shape[0] <= height + 40:
            break
        size = int(size * 0.93)
        spacing = spacing * 0.93
    arr = _place(arr, letters, width / 2, height / 2)
    return to_image(from_array(arr))


def deco_victory(ctx, w, h):
    burst(ctx, w / 2, h / 2, w * 0.48, "#ffd84a", 20, 0.45)
    # Laurel sprigs either side.
    for s in (-1, 1):
        for k in range(6):
            x = w / 2 + s * (w * 0.36 - k * 6)
            y = h * 0.78 - k * h * 0.1
            ctx.save()
            ctx.translate(x, y)
            ctx.rotate(s * (0.9 - k * 0.12))
            ellipse(ctx, 0, 0, 9, 20)
            ctx.restore()
            outline(ctx, 6, keep=True)
            src(ctx, "#ffcf4d")
            ctx.fill()


def deco_defeat(ctx, w, h):
    ctx.set_source(radial(w / 2, h / 2, 0, w * 0.45, [(0, rgb("#3a3a5a", 0.55)), (1, rgb("#3a3a5a", 0))]))
    ellipse(ctx, w / 2, h / 2, w * 0.45, h * 0.45)
    ctx.fill()


def deco_boss(ctx, w, h):
    # A dark red band with warning chevrons behind the letters.
    y0, y1 = h * 0.2, h * 0.8
    ctx.rectangle(0, y0, w, y1 - y0)
    ctx.set_source(linear(0, 0, w, 0, [(0, rgb("#5a0a1a", 0)), (0.15, rgb("#5a0a1a", 0.85)),
                                       (0.85, rgb("#5a0a1a", 0.85)), (1, rgb("#5a0a1a", 0))]))
    ctx.fill()
    ctx.save()
    ctx.rectangle(0, y0, w, y1 - y0)
    ctx.clip()
    for i in range(-2, int(w / 40) + 2):
        x = i * 40
        poly(ctx, [(x, y0), (x + 20, y0), (x + 20 + (y1 - y0) * 0.5, y1), (x + (y1 - y0) * 0.5, y1)])
    ctx.set_source(linear(0, 0, w, 0, [(0, rgb("#ff3f5a", 0)), (0.2, rgb("#ff3f5a", 0.25)),
                                       (0.8, rgb("#ff3f5a", 0.25)), (1, rgb("#ff3f5a", 0))]))
    ctx.fill()
    ctx.restore()
    for y in (y0, y1):
        ctx.move_to(w * 0.05, y)
        ctx.line_to(w * 0.95, y)
    ctx.set_source(linear(0, 0, w, 0, [(0, rgb("#ff3fa4", 0)), (0.2, rgb("#ff3fa4", 1)),
                                       (0.8, rgb("#ff3fa4", 1)), (1, rgb("#ff3fa4", 0))]))
    ctx.set_line_width(5)
    ctx.stroke()


def deco_clear(ctx, w, h):
    burst(ctx, w / 2, h / 2, w * 0.45, "#5fe8c8", 16, 0.35)


def deco_record(ctx, w, h):
    burst(ctx, w / 2, h / 2, w * 0.45, "#ffb52e", 18, 0.4)
    for x, y, r in ((0.12, 0.25, 16), (0.88, 0.3, 12), (0.85, 0.78, 14), (0.15, 0.75, 10)):
        sparkle(ctx, w * x, h * y, r)


LETTERED = [
    # name, (Simplified, English, Traditional text), size zh/en, fill, outer colour, canvas,
    # decoration. A Traditional picture is drawn only where its lettering differs.
    ("victory", ("胜利", "VICTORY", "勝利"), (170, 140), GOLD_FILL, "#8a4a10", (760, 300), deco_victory),
    ("defeat", ("失败", "DEFEAT", "失敗"), (170, 140), GREY_FILL, "#2a2a48", (700, 280), deco_defeat),
    ("boss_warning", ("首领来袭", "BOSS INCOMING", "首領來襲"), (130, 104), RED_FILL, "#3a0010", (1000, 240),
     deco_boss),
    ("round_clear", ("本波完成", "ROUND CLEAR", "本波完成"), (130, 104), TEAL_FILL, "#0a4a4a", (900, 240),
     deco_clear),
    ("new_record", ("新纪录", "NEW RECORD", "新紀錄"), (120, 96), GOLD_FILL, "#8a3a10", (800, 220),
     deco_record),
]


def make_lettered(out):
    made = []
    for lang in ("zh", "en", "zht"):
        img = draw_logo(lang)
        save(img, "%s/Lettered/logo_%s.png" % (out, lang))
        made.append("Lettered/logo_%s" % lang)
    for name, texts, sizes, fill, outer, (w, h), deco in LETTERED:
        langs = [("zh", texts[0], sizes[0]), ("en", texts[1], sizes[1])]
        if texts[2] != texts[0]:
            langs.append(("zht", texts[2], sizes[0]))
        for lang, text, size in langs:
            spacing = size * (0.1 if lang != "en" else 0.03)
            img = banner(text, size, fill, outer, w, h, deco, spacing)
            save(img, "%s/Lettered/%s_%s.png" % (out, name, lang))
            made.append("Lettered/%s_%s" % (name, lang))
    # The English title logo is also the UI's logo.
    save(draw_logo("en"), "%s/UI/logo.png" % out)
    write_readme(out, made)
    return made


README = """# Lettered pictures

Pictures that carry words, one per script: `<name>_zh` (Simplified Chinese, and Traditional
where the lettering is the same), `<name>_zht` (Traditional Chinese, only where its lettering
differs) and `<name>_en` (every other language). Drawn by
`tools/art/items/lettering.py` from the WenQuanYi Micro Hei face; do not edit by hand.
The game's Chinese name is 环界 (Traditional 環界, "the ring world"); use it wherever the title
appears in Chinese.

| name | zh | zht | en | size (px) | use |
|---|---|---|---|---|---|
"""

USES = {
    "logo": "title logo on the start screen",
    "victory": "end of a won level or match",
    "defeat": "end of a lost level or match",
    "boss_warning": "banner when a boss arrives",
    "round_clear": "banner when a round (wave) is cleared",
    "new_record": "a new best result (trial rounds, match score)",
}


def write_readme(out, made):
    from PIL import Image
    texts = {"logo": (TITLE_ZH, TITLE_EN, TITLE_ZHT)}
    for name, t, *_ in LETTERED:
        texts[name] = t
    rows = []
    for name in ["logo"] + [row[0] for row in LETTERED]:
        with Image.open("%s/Lettered/%s_en.png" % (out, name)) as im:
            w, h = im.size
        zht = texts[name][2] if texts[name][2] != texts[name][0] else "(as zh)"
        names = ", ".join("`Lettered/%s_%s`" % (name, lang) for lang in ("zh", "zht", "en")
                          if lang != "zht" or texts[name][2] != texts[name][0])
        rows.append("| %s | %s | %s | %s | %d x %d | %s |"
                    % (names, texts[name][0], zht, texts[name][1], w, h, USES[name]))
    with open("%s/Lettered/README.md" % out, "w", encoding="utf-8") as fh:
        fh.write(README + "\n".join(rows) + "\n\nThe English logo is also `UI/logo`.\n")
