"""Pictures of the long-term progress screens: the achievement entry's background per state,
the talent's turning mark and the frames of the talent's upgrade burst.

    ProgressImages/achiev_bk_0   reached: may be claimed (warm, gold rim)
    ProgressImages/achiev_bk_1   not reached yet (the plain blue panel)
    ProgressImages/achiev_bk_2   claimed (muted green)
    ProgressImages/talent_mark   a rune ring that turns behind the talent's numbers
    ProgressImages/talent_upgrade_0..5   a gold burst played once per upgrade

The backgrounds are drawn for 9-slicing with the panel's border (48 px): corners and edges sit
inside the border and the runs between are plain, so the entries stretch to any width.
"""

import math

from style import (OUTLINE, add_glow, circle, context, linear, outline, radial, rgb, rounded_rect,
                   save, sparkle, src, star, surface)

ACHIEV_BORDER = (48, 48, 48, 48)

# state -> (rim top, rim body, field top, field body, inner line, line alpha)
ACHIEV_LOOKS = {
    0: ("#ffe9a0", "#c98a1e", "#4a3a20", "#3a2e1c", "#ffd35a", 0.9),
    1: ("#aac0ee", "#4a5f94", "#34446e", "#263252", "#ffc94a", 0.35),
    2: ("#b6e6b0", "#3f7a52", "#2a4a3a", "#1f3a2e", "#93ee79", 0.5),
}


def achiev_bk(state, w=192, h=192, r=34):
    rim_top, rim, field_top, field, line, line_alpha = ACHIEV_LOOKS[state]
    surf = surface(w, h)
    ctx = context(surf)
    m = 4
    rounded_rect(ctx, m, m, w - 2 * m, h - 2 * m, r)
    outline(ctx, 6)
    rounded_rect(ctx, m, m, w - 2 * m, h - 2 * m, r)
    ctx.set_source(linear(0, m, 0, 40, [(0, rgb(rim_top)), (1, rgb(rim))]))
    ctx.fill()
    rounded_rect(ctx, m + 3, m + 5, w - 2 * m - 6, h - 2 * m - 8, r - 3)
    src(ctx, rim)
    ctx.fill()
    inset = 14
    rounded_rect(ctx, inset, inset, w - 2 * inset, h - 2 * inset, r - 12)
    ctx.set_source(linear(0, inset, 0, inset + 30, [(0, rgb(field_top)), (1, rgb(field))]))
    ctx.fill_preserve()
    src(ctx, OUTLINE, 0.75)
    ctx.set_line_width(3)
    ctx.stroke()
    rounded_rect(ctx, inset + 5, inset + 5, w - 2 * inset - 10, h - 2 * inset - 10, r - 16)
    src(ctx, line, line_alpha)
    ctx.set_line_width(2)
    ctx.stroke()
    if state == 0:
        # a twinkle in two corners says "something waits here"
        sparkle(ctx, inset + 4, inset + 4, 11, "#fff6c8", 0.95)
        sparkle(ctx, w - inset - 4, h - inset - 4, 9, "#fff6c8", 0.8)
    return surf


def talent_mark(size=256):
    surf = surface(size, size)
    ctx = context(surf)
    c = size / 2
    # two rings with rune notches between them
    for radius, width, alpha in ((c - 14, 6, 0.95), (c - 40, 3, 0.8)):
        circle(ctx, c, c, radius)
        src(ctx, "#ffd35a", alpha)
        ctx.set_line_width(width)
        ctx.stroke()
    for i in range(12):
        a = i * math.pi / 6
        r0, r1 = c - 36, c - 18
        ctx.move_to(c + r0 * math.cos(a), c + r0 * math.sin(a))
        ctx.line_to(c + r1 * math.cos(a + 0.08), c + r1 * math.sin(a + 0.08))
        src(ctx, "#ffe9a0", 0.9 if i % 3 == 0 else 0.55)
        ctx.set_line_width(4 if i % 3 == 0 else 2.5)
        ctx.stroke()
    # a six-pointed star in the middle, faint so the numbers over it stay readable
    star(ctx, c, c, c - 52, (c - 52) * 0.55, n=6)
    ctx.set_source(radial(c, c, 0, c - 52, [(0, rgb("#ffe9a0", 0.45)), (1, rgb("#c98a1e", 0.2))]))
    ctx.fill_preserve()
    src(ctx, "#ffd35a", 0.7)
    ctx.set_line_width(2.5)
    ctx.stroke()
    add_glow(surf, "#ffb020", 6, 0.6)
    return surf


def talent_upgrade_frame(i, frames=6, size=320):
    surf = surface(size, size)
    ctx = context(surf)
    c = size / 2
    t = (i + 1) / frames
    fade = 1.0 - max(0.0, t - 0.5) * 1.6
    # a flash that shrinks, a ring that grows, sparks flying out
    core = (c - 30) * (1.0 - t) + 12
    ctx.set_source(radial(c, c, 0, core, [(0, rgb("#fffbe6", 0.5 * fade)), (1, rgb("#ffc94a", 0))]))
    circle(ctx, c, c, core)
    ctx.fill()
    ring = 30 + (c - 44) * t
    circle(ctx, c, c, ring)
    src(ctx, "#ffd35a", 0.9 * fade)
    ctx.set_line_width(10 * (1.0 - t) + 3)
    ctx.stroke()
    for k in range(8):
        a = k * math.pi / 4 + 0.2
        d = ring * 0.9 + 10
        sparkle(ctx, c + d * math.cos(a), c + d * math.sin(a), 14 * (1.0 - 0.5 * t) + 4, "#fff6c8",
                fade)
    add_glow(surf, "#ffb020", 8, 0.7 * fade)
    return surf


README = """# Progress screen pictures

Drawn by `tools/art/items/progress.py` (run through `tools/art/items/make.py --only progress`);
do not edit them by hand.

| picture | size (px) | use |
|---|---|---|
| `ProgressImages/achiev_bk_0` | 192 x 192, sliced [48, 48, 48, 48] | achievement entry, reached (may be claimed) |
| `ProgressImages/achiev_bk_1` | 192 x 192, sliced [48, 48, 48, 48] | achievement entry, not reached yet |
| `ProgressImages/achiev_bk_2` | 192 x 192, sliced [48, 48, 48, 48] | achievement entry, claimed |
| `ProgressImages/talent_mark` | 256 x 256 | the talent's mark, turned and faded by the screen |
| `ProgressImages/talent_upgrade_0` .. `_5` | 320 x 320 | the talent's upgrade burst, 6 frames played once at 12 fps |
"""


def make_progress(out):
    folder = "ProgressImages"
    made = []
    for state in ACHIEV_LOOKS:
        save(achiev_bk(state), "%s/%s/achiev_bk_%d.png" % (out, folder, state))
        made.append("%s/achiev_bk_%d" % (folder, state))
    save(talent_mark(), "%s/%s/talent_mark.png" % (out, folder))
    made.append("%s/talent_mark" % folder)
    for i in range(6):
        save(talent_upgrade_frame(i), "%s/%s/talent_upgrade_%d.png" % (out, folder, i))
        made.append("%s/talent_upgrade_%d" % (folder, i))
    with open("%s/%s/README.md" % (out, folder), "w", encoding="utf-8") as fh:
        fh.write(README)
    return made
