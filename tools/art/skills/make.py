#!/usr/bin/env python3
"""Draws the skill icons, the skills' projectile and hit pictures, the battle effects, the drops,
the boss bullets and the damage-number font, all from geometry, into the assets folder:

    python3 tools/art/skills/make.py --out assets

Writes SkillImages/, PreSkillItems/ (with its README), Effects/, Drops/, BossBullets/,
DamageNumbers/ and the contact sheets preview/skills-*.png. The same code always writes the same
bytes (fixed seeds, no clock). Old pictures in those folders are removed first, so a sequence
that got shorter leaves no stray frame behind."""
import argparse
import glob
import os
import sys
import time

sys.dont_write_bytecode = True  # keep the tools folder free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import common as C  # noqa: E402
import digits  # noqa: E402
import drops  # noqa: E402
import effects  # noqa: E402
import icons  # noqa: E402
import preview  # noqa: E402
import projectiles  # noqa: E402
import readme  # noqa: E402

OWN_FOLDERS = ["SkillImages", "PreSkillItems", "Effects", "Drops", "BossBullets", "DamageNumbers"]


def clean(out):
    for folder in OWN_FOLDERS:
        root = os.path.join(out, folder)
        for path in glob.glob(os.path.join(root, "**", "*.png"), recursive=True) + \
                glob.glob(os.path.join(root, "**", "README.md"), recursive=True):
            os.remove(path)
        for dirpath, dirnames, filenames in sorted(os.walk(root, topdown=False)):
            if dirpath != root and not os.listdir(dirpath):
                os.rmdir(dirpath)
    for path in glob.glob(os.path.join(out, "preview", "skills-*.png")):
        os.remove(path)


def load(out, rel):
    img = C.Image.open(os.path.join(out, rel)).convert("RGBA")
    a = C.np.asarray(img).astype(C.np.float32) / 255.0
    a[..., :3] *= a[..., 3:4]
    return a


def sheets(out, writer, rows, log):
    pv = os.path.join(out, "preview")
    os.makedirs(pv, exist_ok=True)
    written = [w[0] for w in writer.written]

    def items(prefix):
        return [(rel[:-4], load(out, rel)) for rel in written if rel.startswith(prefix)]

    n = 0
    preview.sheet(os.path.join(pv, "skills-icons.png"), items("SkillImages/"), cols=10, cell=180,
                  title="Skill icons (160 x 160)")
    n += 1
    groups = [(0, 5), (5, 10), (10, 15), (15, 20)]
    for a, b in groups:
        its = []
        for sid in range(a, b):
            its += items("PreSkillItems/%d/" % sid)
        preview.sheet(os.path.join(pv, "skills-projectiles-%d-%d.png" % (a, b - 1)), its, cols=8, cell=200,
                      title="Skill pictures %d to %d (drawn at 200 px per unit)" % (a, b - 1))
        n += 1
    preview.sheet(os.path.join(pv, "skills-effects.png"), items("Effects/") + items("Drops/"), cols=8, cell=180,
                  title="Effects and drops")
    preview.sheet(os.path.join(pv, "skills-bossbullets.png"), items("BossBullets/"), cols=8, cell=180,
                  title="Boss bullets")
    its = [(label[len("DamageNumbers/"):], lay) for label, lay in items("DamageNumbers/")]
    for style, text in (("normal", "1234"), ("crit", "x2"), ("crit", "9876"), ("hero", "-56"), ("heal", "+120"),
                        ("normal", "12k"), ("normal", "3m")):
        its.append(("%s: %s" % (style, text), digits.sample(text, style)))
    preview.sheet(os.path.join(pv, "skills-numbers.png"), its, cols=15, cell=90, title="Damage numbers: DamageNumbers/<style>/<glyph>")
    n += 3
    preview.scene(os.path.join(pv, "skills-scene.png"), out, _scene(), title="In the arena at 100 px per unit")
    n += 1
    log("contact sheets: %d pictures in preview/skills-*.png" % n)


def _scene():
    """Where the mock arena puts things: (picture, x, y, angle, scale)."""
    import math
    p = []
    cx, cy = 380, 390
    p.append(("PreSkillItems/0/2.png", cx, cy, 0, 1.5))
    p.append(("PreSkillItems/9/area_2.png", 590, 600, 0, 1.5))
    p.append(("BossBullets/warning.png", 610, 170, 0, 1.3))
    for i in range(3):
        a = math.tau * i / 3 + 0.4
        p.append(("PreSkillItems/18/%d.png" % (i * 3 % 8), cx + 140 * math.cos(a), cy + 140 * math.sin(a), 0, 1))
    for i in range(8):
        a = math.tau * i / 8 + 0.2
        p.append(("PreSkillItems/2/0.png", cx + 250 * math.cos(a), cy + 250 * math.sin(a), math.degrees(a), 1))
    p.append(("PreSkillItems/4/1.png", 140, 150, 0, 1.15))
    p.append(("PreSkillItems/1/0.png", 520, 330, -35, 1))
    p.append(("PreSkillItems/1/0.png", 470, 270, -60, 1))
    p.append(("PreSkillItems/11/2.png", 250, 300, 200, 1))
    p.append(("PreSkillItems/7/1.png", 200, 640, -10, 1))
    p.append(("PreSkillItems/12/2.png", 110, 430, 0, 1))
    p.append(("PreSkillItems/12/fx_1.png", 110, 520, 0, 1))
    p.append(("PreSkillItems/14/fx_1.png", 420, 655, 20, 1.3))
    p.append(("PreSkillItems/14/1.png", 360, 630, 0, 0.8))
    p.append(("PreSkillItems/16/0.png", 300, 190, 30, 1))
    p.append(("PreSkillItems/8/1.png", 680, 400, 70, 1))
    for i in range(10):
        a = math.tau * i / 10
        p.append(("BossBullets/orb_%d.png" % (i % 4), 610 + 70 * math.cos(a), 170 + 70 * math.sin(a), 0, 1))
    for i in range(5):
        a = math.radians(100 + 18 * i)
        p.append(("BossBullets/shard_%d.png" % (i % 4), 610 + 160 * math.cos(a), 170 + 160 * math.sin(a),
                  math.degrees(a), 1))
    p.append(("BossBullets/bigorb_1.png", 700, 60, 0, 1))
    p.append(("Drops/coin_0.png", 300, 520, 0, 1))
    p.append(("Drops/coin_2.png", 330, 545, 0, 1))
    p.append(("Drops/food.png", 480, 480, 0, 1))
    p.append(("Effects/hit_1.png", 250, 120, 0, 1))
    p.append(("Effects/death_2.png", 60, 280, 0, 1))
    p.append(("Effects/levelup_2.png", cx, cy - 60, 0, 1))
    p.append((digits.sample("1234", "normal"), 250, 90, 0, 1.4))
    p.append((digits.sample("5678", "crit"), 520, 250, 0, 1.4))
    p.append((digits.sample("-56", "hero"), cx + 40, cy - 130, 0, 1.4))
    return p


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--out", default="assets", help="the assets folder (default: assets)")
    ap.add_argument("--no-preview", action="store_true", help="skip the contact sheets")
    args = ap.parse_args()
    out = args.out
    t0 = time.time()

    def log(msg):
        print("  %-64s %5.1f s" % (msg, time.time() - t0), flush=True)

    clean(out)
    writer = C.Writer(out)
    icons.make(writer, log)
    rows = projectiles.make(writer, log)
    fx = effects.make(writer, log)
    bullet_sizes = drops.make(writer, log)
    digits.make(writer, log)
    readme.write(out, rows, fx, bullet_sizes)
    log("READMEs: PreSkillItems, Effects, Drops, BossBullets, DamageNumbers")
    if not args.no_preview:
        sheets(out, writer, rows, log)
    log("done: %d pictures, %.1f MB" % (len(writer.written), writer.bytes / 1e6))


if __name__ == "__main__":
    main()
