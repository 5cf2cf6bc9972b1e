#!/usr/bin/env python3
"""Contact sheets of every picture of the game.

    python3 tools/art/contact_sheets.py --out assets

Scans every PNG under assets/ (assets/preview/ excepted) and writes
  assets/preview/all-<folder>.png   every picture of one top-level folder, each on the arena
                                    floor checker with its resource path under it (long folders
                                    go on several pages: all-<folder>-2.png, ...)
  assets/preview/index.png          one tile per folder: a few of its pictures, its name and count
Resource paths are relative to assets/ and without ".png", as the game loads them.
"""

import os
import sys


def _reexec_with_system_python():
    # pycairo and PIL come from Debian's packages, which only the system interpreter sees.
    try:
        import cairo  # noqa: F401
        import PIL  # noqa: F401
    except ImportError:
        system = "/usr/bin/python3"
        if os.path.exists(system) and os.path.realpath(sys.executable) != os.path.realpath(system):
            os.execv(system, [system] + sys.argv)
        raise


_reexec_with_system_python()

import argparse  # noqa: E402
import math  # noqa: E402

import cairo  # noqa: E402
import numpy as np  # noqa: E402
from PIL import Image  # noqa: E402

FLOOR_A = (0x2b, 0x3a, 0x35)
FLOOR_B = (0x34, 0x43, 0x3d)
SHEET_BG = (0x1f, 0x29, 0x26)
LABEL = (0xe8, 0xee, 0xe6)


def checker(w, h, step=12, a=FLOOR_A, b=FLOOR_B):
    yy, xx = np.mgrid[0:h, 0:w]
    mask = ((xx // step + yy // step) % 2).astype(bool)
    arr = np.empty((h, w, 3), dtype=np.uint8)
    arr[:] = a
    arr[mask] = b
    return Image.fromarray(arr, "RGB").convert("RGBA")


def _text_surface(text, w, size, color=LABEL, bold=False, max_lines=2):
    """Renders a label with cairo's toy text API, wrapped on '/' and '_' to fit w."""
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, int(size * 1.35 * max_lines + 4))
    ctx = cairo.Context(surf)
    ctx.select_font_face("sans", cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    lines = []
    cur = ""
    for ch in text:
        trial = cur + ch
        if ctx.text_extents(trial).x_advance > w - 4 and cur:
            lines.append(cur)
            cur = ch
        else:
            cur = trial
    if cur:
        lines.append(cur)
    if len(lines) > max_lines:
        lines = lines[:max_lines]
        lines[-1] = lines[-1][:-1] + "\u2026"
    ctx.set_source_rgb(*(c / 255.0 for c in color))
    for i, line in enumerate(lines):
        ext = ctx.text_extents(line)
        ctx.move_to((w - ext.x_advance) / 2, size * (1.05 + i * 1.3))
        ctx.show_text(line)
    surf.flush()
    arr = np.frombuffer(surf.get_data(), dtype=np.uint8).reshape(surf.get_height(),
                                                                 surf.get_stride() // 4, 4)[:, :w]
    rgba = arr[:, :, [2, 1, 0, 3]].astype(np.float32)
    a = rgba[:, :, 3:4]
    rgba[:, :, :3] = np.where(a > 0, rgba[:, :, :3] * 255.0 / np.maximum(a, 1), 0)
    return Image.fromarray(rgba.astype(np.uint8), "RGBA")


def fit(img, box_w, box_h, upscale=2.0):
    s = min(box_w / img.width, box_h / img.height, upscale)
    w, h = max(1, int(round(img.width * s))), max(1, int(round(img.height * s)))
    if (w, h) == img.size:
        return img
    return img.resize((w, h), Image.LANCZOS if s < 1 else Image.NEAREST if s >= 2 else
                      Image.BICUBIC)


def sheet(entries, path, cell=(160, 150), cols=8, title=None, label_size=11, upscale=1.0,
          backing=None, full_colour=False):
    """entries: list of (label, PIL RGBA image). Writes one PNG.
    backing(label) may return an RGBA image drawn under a picture (a quality card, say).
    Sheets are stored with a 256-colour dithered palette to keep assets/ small, unless
    full_colour is set."""
    cw, ch = cell
    label_h = int(label_size * 1.35 * 2 + 6)
    pad = 8
    title_h = 40 if title else 0
    rows = max(1, math.ceil(len(entries) / cols))
    W = pad + cols * (cw + pad)
    H = title_h + pad + rows * (ch + label_h + pad)
    out = Image.new("RGBA", (W, H), SHEET_BG + (255,))
    if title:
        t = _text_surface(title, W - 2 * pad, 20, bold=True, max_lines=1)
        out.alpha_composite(t, (pad, 10))
    for i, (label, img) in enumerate(entries):
        r, c = divmod(i, cols)
        x = pad + c * (cw + pad)
        y = title_h + pad + r * (ch + label_h + pad)
        out.alpha_composite(checker(cw, ch), (x, y))
        if backing:
            b = backing(label)
            if b is not None:
                b = fit(b, cw - 4, ch - 4, 1.0)
                out.alpha_composite(b, (x + (cw - b.width) // 2, y + (ch - b.height) // 2))
        th = fit(img.convert("RGBA"), cw - 4, ch - 4, upscale)
        out.alpha_composite(th, (x + (cw - th.width) // 2, y + (ch - th.height) // 2))
        out.alpha_composite(_text_surface(label, cw + pad - 2, label_size), (x - pad // 2 + 1,
                                                                             y + ch + 2))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    save_sheet(out, path, full_colour)
    return path


def save_sheet(img, path, full_colour=False):
    img = img.convert("RGB")
    if not full_colour:
        img = img.quantize(256, method=Image.FASTOCTREE, dither=Image.FLOYDSTEINBERG)
    img.save(path, optimize=True)


def natural_key(s):
    parts = []
    num = ""
    for ch in s:
        if ch.isdigit():
            num += ch
        else:
            if num:
                parts.append((0, int(num), ""))
                num = ""
            parts.append((1, 0, ch))
    if num:
        parts.append((0, int(num), ""))
    return parts


def scan(root):
    found = {}
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames.sort()
        rel_dir = os.path.relpath(dirpath, root)
        if rel_dir.split(os.sep)[0] == "preview":
            continue
        for fn in filenames:
            if not fn.lower().endswith(".png"):
                continue
            rel = os.path.join(rel_dir, fn) if rel_dir != "." else fn
            rel = rel.replace(os.sep, "/")
            top = rel.split("/")[0] if "/" in rel else "_root"
            found.setdefault(top, []).append(rel[:-4])
    for k in found:
        found[k].sort(key=natural_key)
    return dict(sorted(found.items(), key=lambda kv: kv[0].lower()))


def load(root, res):
    with Image.open(os.path.join(root, res + ".png")) as im:
        im.load()
        return im.convert("RGBA")


PER_PAGE = 96


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default="assets", help="the assets folder")
    args = ap.parse_args(argv)
    root = args.out
    prev = os.path.join(root, "preview")
    os.makedirs(prev, exist_ok=True)
    # Old whole-project sheets go; our own area sheets (items-*) and others' stay.
    for fn in os.listdir(prev):
        if fn.startswith("all-") or fn == "index.png":
            os.remove(os.path.join(prev, fn))
    folders = scan(root)
    tiles = []
    total = 0
    for folder, items in folders.items():
        pages = max(1, math.ceil(len(items) / PER_PAGE))
        for p in range(pages):
            chunk = items[p * PER_PAGE:(p + 1) * PER_PAGE]
            entries = [(res, load(root, res)) for res in chunk]
            name = "all-%s.png" % folder if p == 0 else "all-%s-%d.png" % (folder, p + 1)
            title = "%s  (%d pictures%s)" % (folder, len(items),
                                            ", page %d of %d" % (p + 1, pages) if pages > 1 else "")
            sheet(entries, os.path.join(prev, name), cell=(132, 120), cols=10, title=title,
                  label_size=10)
        total += len(items)
        # Index tile: up to six samples spread over the folder.
        step = max(1, len(items) // 6)
        samples = [load(root, items[i]) for i in range(0, len(items), step)][:6]
        tile = Image.new("RGBA", (3 * 76 + 4, 2 * 76 + 4), SHEET_BG + (255,))
        for i, im in enumerate(samples):
            th = fit(im, 72, 72, 1.0)
            bx, by = 2 + (i % 3) * 76, 2 + (i // 3) * 76
            tile.alpha_composite(checker(74, 74, 8), (bx, by))
            tile.alpha_composite(th, (bx + (74 - th.width) // 2, by + (74 - th.height) // 2))
        tiles.append(("%s (%d)" % (folder, len(items)), tile))
        print("  contact sheet %-26s %4d pictures, %d page(s)" % (folder, len(items), pages))
    sheet(tiles, os.path.join(prev, "index.png"), cell=(232, 156), cols=6,
          title="Ringfall assets: %d pictures in %d folders" % (total, len(folders)), label_size=13)
    print("  index.png: %d folders, %d pictures" % (len(folders), total))


if __name__ == "__main__":
    main()
