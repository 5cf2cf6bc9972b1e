#!/usr/bin/env python3
"""Checks of the committed skill, effect, drop, boss-bullet and damage-number pictures: what the
game's loaders rely on (every id present, frame sequences without gaps, one size per sequence,
one height per digit style, the READMEs naming real files), that nothing was cut off at a
picture's edge, and that the generator still makes exactly the committed bytes.

    python3 -m unittest discover -s tools/art/skills -p 'test_*.py'
"""
import io
import os
import re
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import common as C  # noqa: E402
import digits  # noqa: E402
import drops  # noqa: E402
import icons  # noqa: E402

ASSETS = os.path.normpath(os.path.join(HERE, "..", "..", "..", "assets"))
FOLDERS = ["SkillImages", "PreSkillItems", "Effects", "Drops", "BossBullets", "DamageNumbers"]
SEQ = re.compile(r"^(.*?)(\d+)\.png$")


def pngs(folder):
    out = []
    for dirpath, _, files in os.walk(os.path.join(ASSETS, folder)):
        for f in files:
            if f.endswith(".png"):
                out.append(os.path.relpath(os.path.join(dirpath, f), ASSETS).replace(os.sep, "/"))
    return sorted(out)


def sequences(folder):
    """{(directory, stem): {k: path}} for every numbered picture under the folder."""
    seqs = {}
    for rel in pngs(folder):
        d, name = rel.rsplit("/", 1)
        m = SEQ.match(name)
        if not m or folder in ("SkillImages", "DamageNumbers"):
            continue
        seqs.setdefault((d, m.group(1)), {})[int(m.group(2))] = rel
    return seqs


def image(rel):
    with C.Image.open(os.path.join(ASSETS, rel)) as img:
        img.load()
        return img


class CommittedPictures(unittest.TestCase):
    def test_every_skill_has_an_icon_and_a_projectile(self):
        for sid in range(20):
            img = image("SkillImages/%d.png" % sid)
            self.assertEqual((img.width, img.height), (160, 160), sid)
            self.assertEqual(img.mode, "RGBA", sid)
            self.assertTrue(os.path.exists(os.path.join(ASSETS, "PreSkillItems/%d/0.png" % sid)), sid)

    def test_sequences_have_no_gaps_and_one_size(self):
        for folder in ("PreSkillItems", "Effects", "Drops", "BossBullets"):
            for (d, stem), frames in sequences(folder).items():
                where = "%s/%s<k>" % (d, stem)
                self.assertEqual(sorted(frames), list(range(len(frames))), where)
                sizes = {image(rel).size for rel in frames.values()}
                self.assertEqual(len(sizes), 1, "%s has frames of sizes %s" % (where, sorted(sizes)))

    def test_the_effects_the_game_plays_are_there(self):
        for rel in ("Effects/hit_0", "Effects/death_5", "Effects/heal_0", "Effects/coin_pickup_0",
                    "Effects/levelup_0", "Drops/food", "Drops/coin_5", "BossBullets/warning",
                    "PreSkillItems/9/area_0", "PreSkillItems/9/fx_0", "PreSkillItems/12/fx_0",
                    "PreSkillItems/13/fx_0", "PreSkillItems/14/fx_0", "PreSkillItems/17/fx_0",
                    "PreSkillItems/0/ring", "PreSkillItems/17/ring"):
            self.assertTrue(os.path.exists(os.path.join(ASSETS, rel + ".png")), rel)

    def test_pictures_are_rgba_and_nothing_is_cut_off_at_the_edge(self):
        for folder in FOLDERS:
            for rel in pngs(folder):
                img = image(rel)
                self.assertEqual(img.mode, "RGBA", rel)
                a = C.np.asarray(img)[..., 3]
                edge = max(a[0].max(), a[-1].max(), a[:, 0].max(), a[:, -1].max())
                self.assertLessEqual(edge, 8, "%s: opaque pixels on its border (art clipped)" % rel)

    def test_digit_styles_have_every_glyph_at_one_height(self):
        for style, (height, _, _, _) in digits.STYLES.items():
            for name in digits.GLYPHS:
                img = image("DamageNumbers/%s/%s.png" % (style, name))
                self.assertEqual(img.height, height, "%s/%s" % (style, name))

    def test_readmes_name_only_real_pictures_and_every_sequence(self):
        with open(os.path.join(ASSETS, "PreSkillItems", "README.md"), encoding="utf-8") as f:
            text = f.read()
        named = set(re.findall(r"`(\d+/[a-z_]*\d*)`", text))
        for ref in named:
            self.assertTrue(os.path.exists(os.path.join(ASSETS, "PreSkillItems", ref + ".png")), ref)
        for (d, stem) in sequences("PreSkillItems"):
            sid = d.split("/")[1]
            self.assertIn("%s/%s0" % (sid, stem), named, "README misses %s/%s<k>" % (d, stem))
        for folder in ("Effects", "BossBullets", "Drops"):
            with open(os.path.join(ASSETS, folder, "README.md"), encoding="utf-8") as f:
                text = f.read()
            for (d, stem) in sequences(folder):
                self.assertIn(stem + "0", text, "%s/README.md misses %s<k>" % (folder, stem))


class GeneratorMatchesCommittedBytes(unittest.TestCase):
    """The quick groups are drawn again and compared byte for byte: a changed generator whose output
    was not regenerated (or a generator that stopped being deterministic) fails here."""

    def check(self, make):
        with tempfile.TemporaryDirectory() as tmp:
            w = C.Writer(tmp)
            make(w, lambda msg: None)
            self.assertTrue(w.written)
            for rel, _, _ in w.written:
                with open(os.path.join(tmp, rel), "rb") as a, open(os.path.join(ASSETS, rel), "rb") as b:
                    self.assertTrue(a.read() == b.read(), "%s differs from a fresh drawing" % rel)

    def test_icons(self):
        self.check(icons.make)

    def test_digits(self):
        self.check(digits.make)

    def test_drops_and_boss_bullets(self):
        self.check(drops.make)


if __name__ == "__main__":
    unittest.main()
