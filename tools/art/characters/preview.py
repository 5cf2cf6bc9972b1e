"""Contact sheets of the character and arena pictures, and a mock arena to judge them together."""
import math

import cairo
import numpy as np
from PIL import Image

from style import FLOOR_DARK, FLOOR_LIGHT, to_pil

LABEL = (0.86, 0.88, 0.85)


def _label(im, text, size=11):
    """Writes `text` centred at the bottom of the PIL image with cairo's toy text API."""
    w, h = im.size
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, 18)
    ctx = cairo.Context(surf)
    ctx.select_font_face('sans', cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    ext = ctx.text_extents(text)
    ctx.move_to(max(2, (w - ext.width) / 2 - ext.x_bearing), 13)
    ctx.set_source_rgba(*LABEL, 1)
    ctx.show_text(text)
    surf.flush()
    buf = np.ndarray((18, surf.get_stride() // 4, 4), np.uint8, buffer=surf.get_data())[:, :w]
    lab = Image.fromarray(buf[:, :, [2, 1, 0, 3]].copy(), 'RGBA')
    im.alpha_composite(lab, (0, h - 18))


def floor_bg(w, h, floor=None):
    if floor is not None:
        tile = floor
        out = Image.new('RGBA', (w, h))
        for y in range(0, h, tile.height):
            for x in range(0, w, tile.width):
                out.paste(tile, (x, y))
        return out
    mid = tuple(int(255 * (FLOOR_DARK[i] + FLOOR_LIGHT[i]) / 2) for i in range(3))
    return Image.new('RGBA', (w, h), mid + (255,))


def checker(w, h, cell=8):
    ys, xs = np.mgrid[0:h, 0:w]
    c = ((xs // cell + ys // cell) % 2).astype(np.uint8)
    a = np.where(c[:, :, None] == 1, np.array([112, 112, 118, 255], np.uint8),
                 np.array([88, 88, 94, 255], np.uint8))
    return Image.fromarray(a.astype(np.uint8), 'RGBA')


def sheet(items, path, cols, scale=1, title=None, bg='floor', cell_w=None, font=11):
    """items: list of (label, image) with images as premultiplied arrays or PIL images."""
    pims = []
    for label, img in items:
        p = img if isinstance(img, Image.Image) else to_pil(img)
        if scale != 1:
            p = p.resize((int(p.width * scale), int(p.height * scale)), Image.LANCZOS)
        pims.append((label, p))
    cw = cell_w or max(max(p.width for _, p in pims) + 16, 120)
    ch = max(p.height for _, p in pims) + 30
    rows = (len(pims) + cols - 1) // cols
    top = 28 if title else 0
    W, H = cw * cols, ch * rows + top
    out = floor_bg(W, H)
    if title:
        _label_at(out, title, 8, 4, 15)
    for i, (label, p) in enumerate(pims):
        x, y = (i % cols) * cw, (i // cols) * ch + top
        cell = checker(cw - 4, ch - 4) if bg == 'checker' else floor_bg(cw - 4, ch - 4)
        cell.alpha_composite(p, ((cw - 4 - p.width) // 2, max(2, (ch - 22 - p.height) // 2)))
        _label(cell, label, font)
        out.alpha_composite(cell, (x + 2, y + 2))
    path.parent.mkdir(parents=True, exist_ok=True)
    out.save(path, 'PNG', optimize=True)


def _label_at(im, text, x, y, size):
    w = im.size[0]
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, size + 8)
    ctx = cairo.Context(surf)
    ctx.select_font_face('sans', cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    ctx.set_font_size(size)
    ctx.move_to(x, size)
    ctx.set_source_rgba(*LABEL, 1)
    ctx.show_text(text)
    surf.flush()
    buf = np.ndarray((size + 8, surf.get_stride() // 4, 4), np.uint8, buffer=surf.get_data())[:, :w]
    im.alpha_composite(Image.fromarray(buf[:, :, [2, 1, 0, 3]].copy(), 'RGBA'), (0, y))


def tiling_sheet(floor, walls, decals, path):
    """The ground tile repeated 3 x 3 (to see seams and repetition), the walls tiled along their
    length and the decals."""
    f = to_pil(floor)
    tile3 = Image.new('RGBA', (f.width * 3, f.height * 3))
    for j in range(3):
        for i in range(3):
            tile3.paste(f, (i * f.width, j * f.height))
    tile3 = tile3.resize((768, 768), Image.LANCZOS)
    wh, wv = to_pil(walls[0]), to_pil(walls[1])
    W = 768 + 24 + 2 * wv.width + 40
    H = 768 + 60 + wh.height + 40 + 130
    out = floor_bg(W, H)
    _label_at(out, 'Arena/floor.png tiled 3 x 3 (shown at half size)', 8, 4, 14)
    out.alpha_composite(tile3, (8, 28))
    # vertical wall tiled twice along y, at full size but cropped to the sheet
    vx = 768 + 24
    strip = Image.new('RGBA', (wv.width, wv.height * 2))
    strip.paste(wv, (0, 0))
    strip.paste(wv, (0, wv.height))
    out.alpha_composite(strip.crop((0, 0, wv.width, 768)), (vx, 28))
    _label_at(out, 'wall_v', vx, 800, 11)
    hy = 768 + 60
    stripw = Image.new('RGBA', (wh.width * 2, wh.height))
    stripw.paste(wh, (0, 0))
    stripw.paste(wh, (wh.width, 0))
    out.alpha_composite(stripw.crop((0, 0, min(W - 16, stripw.width), wh.height)), (8, hy))
    _label_at(out, 'Arena/wall_h.png tiled twice', 8, hy + wh.height + 2, 11)
    x = 8
    dy = hy + wh.height + 40
    for k, d in enumerate(decals):
        p = to_pil(d)
        out.alpha_composite(p, (x, dy))
        _label_at(out, 'floor_detail_%d' % k, x, dy + 100, 10)
        x += max(p.width, 100) + 14
    path.parent.mkdir(parents=True, exist_ok=True)
    out.save(path, 'PNG', optimize=True)


def mock_arena(floor, decals, hero, pet, small, bigs, small_boss, big_boss, path, detail_path,
               seed=5):
    """A phone-sized battle scene: 1080 x 1920 at 200 px per world unit (saved at half size),
    plus a full-size crop around the hero."""
    rng = np.random.default_rng(seed)
    W, H = 1080, 1920
    f = to_pil(floor)
    scene = floor_bg(W, H, f)
    for _ in range(14):
        d = to_pil(decals[int(rng.integers(0, len(decals)))])
        scene.alpha_composite(d, (int(rng.uniform(0, W - d.width)), int(rng.uniform(0, H - d.height))))
    cx, cy = W // 2, H // 2 + 80
    sprites = []  # (foot y, image, x, y)

    def put(img, x, y, flip=False):
        p = to_pil(img)
        if flip:
            p = p.transpose(Image.FLIP_LEFT_RIGHT)
        sprites.append((y + p.height / 2, p, int(x - p.width / 2), int(y - p.height / 2)))

    put(hero['walk_right_1'], cx, cy)
    put(pet['run_2'], cx - 130, cy + 40)
    sm = to_pil(small)
    # a closing ring and a loose crowd of small monsters, facing the hero
    for i in range(36):
        a = 2 * math.pi * i / 36
        r = rng.uniform(330, 470)
        x, y = cx + math.cos(a) * r, cy + math.sin(a) * r * 1.05
        put(small, x, y, flip=x > cx)
    for _ in range(70):
        x = rng.uniform(40, W - 40)
        y = rng.uniform(1350, H - 40)
        if math.hypot(x - cx, y - cy) < 300:
            continue
        put(small, x, y, flip=x > cx)
    for k, (x, y) in enumerate([(180, 1120), (900, 1010), (240, 640), (850, 1480), (560, 1380)]):
        put(bigs[(k * 3) % len(bigs)], x, y, flip=x > cx)
    put(small_boss[1], 790, 700, flip=True)
    put(big_boss[2], 380, 330)
    for _, p, x, y in sorted(sprites, key=lambda s: s[0]):
        scene.alpha_composite(p, (x, y))
    path.parent.mkdir(parents=True, exist_ok=True)
    scene.resize((W // 2, H // 2), Image.LANCZOS).save(path, 'PNG', optimize=True)
    scene.crop((cx - 300, cy - 380, cx + 300, cy + 220)).save(detail_path, 'PNG', optimize=True)
