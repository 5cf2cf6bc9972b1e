#!/usr/bin/env python3
"""Draws the equipment, gems, badges, flags, currency icons, lettered pictures, the UI kit and
the branding of Ringfall.

    python3 tools/art/items/make.py --out assets [--only GROUP ...]

Everything is drawn from geometry by this program; the same run gives the same bytes.
Contact sheets of these pictures go to assets/preview/items-*.png.
"""

import os
import sys


def _reexec_with_system_python():
    # pycairo and PIL come from Debian's packages, which only the system interpreter sees.
    try:
        import cairo  # noqa: F401
        import PIL  # noqa: F401
        import numpy  # noqa: F401
    except ImportError:
        system = "/usr/bin/python3"
        if os.path.exists(system) and os.path.realpath(sys.executable) != os.path.realpath(system):
            os.execv(system, [system] + sys.argv)
        raise


_reexec_with_system_python()

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.dirname(HERE))

import argparse  # noqa: E402
import time  # noqa: E402

from PIL import Image  # noqa: E402

import contact_sheets  # noqa: E402
import currency  # noqa: E402
import badges  # noqa: E402
import branding  # noqa: E402
import equipment  # noqa: E402
import flags  # noqa: E402
import lettering  # noqa: E402
import progress  # noqa: E402
import uikit  # noqa: E402

GROUPS = ["equipment", "gems", "badges", "flags", "currency", "lettered", "ui", "branding", "progress"]


def _open(path):
    with Image.open(path) as im:
        im.load()
        return im.convert("RGBA")


def group_equipment(out, prev):
    table = os.path.join(out, "GameDatas", "EquipmentDatas.txt")
    made = equipment.make_equipment(out, table)
    qs = equipment.make_backgrounds(out)
    print("  equipment pictures: %d (EquipmentImages/)" % len(made))
    print("  quality backgrounds: %d card (EquipmentBkImages/) + %d grid (EquipmentGridBkImages/)"
          % (len(qs), len(qs)))
    quality_of = {res: q for res, q in made}
    cards = {q: _open(os.path.join(out, "EquipmentBkImages/%d.png" % q)) for q in qs}
    entries = [(res, _open(os.path.join(out, res + ".png"))) for res, _ in made]
    contact_sheets.sheet(entries, os.path.join(prev, "items-equipment.png"), cell=(176, 176),
                         cols=15, title="Equipment on its quality card (EquipmentImages/ over "
                                        "EquipmentBkImages/)",
                         backing=lambda label: cards[quality_of[label]], full_colour=True)
    bk = [("EquipmentBkImages/%d" % q, cards[q]) for q in qs]
    bk += [("EquipmentGridBkImages/%d" % q, _open(os.path.join(out, "EquipmentGridBkImages/%d.png"
                                                               % q))) for q in qs]
    contact_sheets.sheet(bk, os.path.join(prev, "items-quality.png"), cell=(200, 200), cols=5,
                         title="Quality backgrounds")


def _sheet(out, prev, name, resources, title, cell=(150, 150), cols=8, upscale=1.0):
    entries = [(res, _open(os.path.join(out, res + ".png"))) for res in resources]
    contact_sheets.sheet(entries, os.path.join(prev, name), cell=cell, cols=cols, title=title,
                         upscale=upscale)


def group_gems(out, prev):
    levels = badges.make_gems(out)
    print("  gems: %d levels (GemImages/)" % len(levels))
    _sheet(out, prev, "items-gems.png", ["GemImages/%d" % lv for lv in levels], "Gems, levels 1-6",
           cell=(140, 140), cols=6)


def group_badges(out, prev):
    tiers = badges.make_title_plates(out)
    medals = badges.make_medals(out)
    print("  match title plates: %d (MatchTitleBk/), ranking medals: %d (RankFlgImages/)"
          % (len(tiers), len(medals)))
    _sheet(out, prev, "items-badges.png", ["MatchTitleBk/%d" % t for t in tiers], "Match title plates",
           cell=(600, 120), cols=2)
    _sheet(out, prev, "items-medals.png", ["RankFlgImages/%d" % p for p in medals],
           "Ranking medals", cell=(130, 130), cols=4)


def group_flags(out, prev):
    made = flags.make_flags(out, os.path.join(out, "GameDatas", "CountryDatas.txt"))
    print("  national flags: %d (NationalFlagImage/)" % len(made))
    _sheet(out, prev, "items-flags.png", ["NationalFlagImage/%d" % cid for cid, _ in made],
           "National flags", cell=(128, 88), cols=8)


def group_currency(out, prev):
    names = currency.make_currency(out)
    print("  currency icons: %d (Currency/)" % len(names))
    _sheet(out, prev, "items-currency.png", ["Currency/%s" % n for n in names], "Currency icons",
           cell=(120, 120), cols=6)


def group_lettered(out, prev):
    made = lettering.make_lettered(out)
    print("  lettered pictures: %d (Lettered/: zh, zht where it differs, en), plus UI/logo" % len(made))
    _sheet(out, prev, "items-lettered.png", made + ["UI/logo"], "Lettered pictures",
           cell=(420, 170), cols=4)


def nine_slice(img, border, w, h):
    """Stretches a picture the way a sliced UI image is drawn (corners keep their size)."""
    l, t, r, b = border
    W, H = img.size
    out = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    xs = [(0, l, 0, l), (l, W - r, l, w - r), (W - r, W, w - r, w)]
    ys = [(0, t, 0, t), (t, H - b, t, h - b), (H - b, H, h - b, h)]
    for sx0, sx1, dx0, dx1 in xs:
        for sy0, sy1, dy0, dy1 in ys:
            if sx1 <= sx0 or sy1 <= sy0 or dx1 <= dx0 or dy1 <= dy0:
                continue
            piece = img.crop((sx0, sy0, sx1, sy1)).resize((dx1 - dx0, dy1 - dy0), Image.BICUBIC)
            out.alpha_composite(piece, (dx0, dy0))
    return out


def ui_mockup(out, path):
    """A phone-width mock screen built from the kit, to judge it at its real size."""
    def ui(name):
        return _open(os.path.join(out, "UI/%s.png" % name))

    def sliced(name, w, h):
        return nine_slice(ui(name), uikit.SLICES[name], w, h)
    W, H = 1080, 1500
    img = contact_sheets.checker(W, H, 24)
    img.alpha_composite(sliced("dialog", 940, 1040), (70, 60))
    img.alpha_composite(sliced("ribbon", 620, 104), (230, 20))
    img.alpha_composite(ui("close"), (930, 70))
    for i, on in enumerate((True, False, False)):
        img.alpha_composite(sliced("tab_on" if on else "tab_off", 250, 88), (120 + i * 270, 200))
    img.alpha_composite(sliced("panel_inset", 840, 470), (120, 288))
    for i, eid in enumerate((0, 110, 222, 331, 41, 140, 241, 342)):
        q = int(str(eid)[-2]) if eid >= 10 else 0
        x, y = 150 + (i % 4) * 200, 318 + (i // 4) * 210
        img.alpha_composite(_open(os.path.join(out, "EquipmentGridBkImages/%d.png" % q)).resize(
            (180, 180)), (x, y))
        img.alpha_composite(_open(os.path.join(out, "EquipmentImages/%d.png" % eid)), (x + 10, y + 10))
        img.alpha_composite(ui("item_frame_%d" % q).resize((180, 180)), (x, y))
    img.alpha_composite(ui("focus").resize((204, 204)), (138, 306))
    img.alpha_composite(ui("red_dot"), (318, 314))
    img.alpha_composite(sliced("progress_bg", 840, 44), (120, 790))
    img.alpha_composite(sliced("progress_fill", 600, 44), (120, 790))
    img.alpha_composite(sliced("input", 560, 90), (120, 860))
    img.alpha_composite(ui("dropdown_arrow"), (620, 880))
    img.alpha_composite(ui("toggle_on"), (720, 872))
    img.alpha_composite(ui("checkbox_on"), (870, 872))
    for i, kind in enumerate(("primary", "secondary", "danger")):
        img.alpha_composite(sliced("button_%s_normal" % kind, 260, 110), (120 + i * 290, 980))
    img.alpha_composite(sliced("toast", 700, 80), (190, 1130))
    img.alpha_composite(sliced("boss_hp_bg", 900, 64), (90, 1240))
    img.alpha_composite(sliced("boss_hp_fill", 620, 28), (112, 1258))
    for i in range(5):
        img.alpha_composite(_open(os.path.join(out, "MatchTitleBk/%d.png" % i)).resize((300, 60)),
                            (20 + (i % 3) * 350, 1330 + (i // 3) * 80))
    contact_sheets.save_sheet(img, path, full_colour=True)


def group_ui(out, prev):
    names = uikit.make_ui(out)
    print("  UI kit: %d pictures (UI/), %d of them 9-sliced (borders in UI/README.md)"
          % (len(names), len(uikit.SLICES)))
    _sheet(out, prev, "items-ui.png", ["UI/%s" % n for n in names], "UI kit", cell=(200, 150),
           cols=8)
    if os.path.exists(os.path.join(out, "EquipmentImages", "0.png")):
        ui_mockup(out, os.path.join(prev, "items-ui-mockup.png"))


def group_branding(out, prev):
    made = branding.make_branding(out)
    print("  app icon: %d sizes (icon/), desktop entry (ringfall.desktop)" % len(made))
    entries = [(res, _open(os.path.join(out, res + ".png"))) for res in made]
    contact_sheets.sheet(entries, os.path.join(prev, "items-branding.png"), cell=(256, 256),
                         cols=6, title="App icon at every size (shown at 1x)")


def group_progress(out, prev):
    made = progress.make_progress(out)
    bad = []
    for state in progress.ACHIEV_LOOKS:
        bad += ["ProgressImages/achiev_bk_%d: %s" % (state, f) for f in uikit.slice_faults(
            _open(os.path.join(out, "ProgressImages/achiev_bk_%d.png" % state)), progress.ACHIEV_BORDER)]
    if bad:
        raise SystemExit("9-slice faults:\n  " + "\n  ".join(bad))
    print("  progress screens: %d pictures (ProgressImages/)"
          % len(made))
    _sheet(out, prev, "items-progress.png", made, "Achievement backgrounds, talent mark and upgrade burst",
           cell=(200, 200), cols=5)


def main(argv=None):
    ap = argparse.ArgumentParser(description="Ringfall item, flag, UI and branding pictures")
    ap.add_argument("--out", default="assets", help="the assets folder")
    ap.add_argument("--only", nargs="*", choices=GROUPS, help="draw only these groups")
    args = ap.parse_args(argv)
    out = args.out
    prev = os.path.join(out, "preview")
    os.makedirs(prev, exist_ok=True)
    chosen = args.only or GROUPS
    for name in GROUPS:
        if name not in chosen:
            continue
        fn = globals().get("group_" + name)
        if fn is None:
            continue
        t0 = time.perf_counter()
        print("[items] %s" % name, flush=True)
        fn(out, prev)
        print("  (%.1f s)" % (time.perf_counter() - t0))


if __name__ == "__main__":
    main()
