#!/usr/bin/env python3
"""Checks of the item, flag and UI generators.

    python3 tools/art/items/test_items.py
"""

import os
import sys


def _reexec_with_system_python():
    try:
        import cairo  # noqa: F401
        import PIL  # noqa: F401
    except ImportError:
        system = "/usr/bin/python3"
        if os.path.exists(system) and os.path.realpath(sys.executable) != os.path.realpath(system):
            os.execv(system, [system] + sys.argv)
        raise


if __name__ == "__main__":
    _reexec_with_system_python()

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
sys.path.insert(0, HERE)

import io  # noqa: E402
import unittest  # noqa: E402

from PIL import Image  # noqa: E402

import equipment  # noqa: E402
import flags  # noqa: E402
import style  # noqa: E402
import uikit  # noqa: E402

TABLES = os.path.join(ROOT, "assets", "GameDatas")


def png_bytes(surf):
    buf = io.BytesIO()
    style.to_image(surf).save(buf, "PNG")
    return buf.getvalue()


class EquipmentTests(unittest.TestCase):
    def test_every_table_row_has_a_drawing(self):
        rows = equipment.read_table(os.path.join(TABLES, "EquipmentDatas.txt"))
        self.assertTrue(rows)
        missing = [r[0] for r in rows if int(r[0]) not in equipment.ITEMS]
        self.assertEqual(missing, [])

    def test_pieces_fill_the_picture_but_stay_inside_it(self):
        rows = equipment.read_table(os.path.join(TABLES, "EquipmentDatas.txt"))
        for r in rows:
            eid, q = int(r[0]), int(r[5])
            img = style.to_image(equipment.render_item(eid, q))
            self.assertEqual(img.size, (160, 160))
            alpha = img.getchannel("A")
            bbox = alpha.point(lambda v: 255 if v > 40 else 0).getbbox()
            self.assertIsNotNone(bbox, "equipment %d is empty" % eid)
            w, h = bbox[2] - bbox[0], bbox[3] - bbox[1]
            self.assertGreater(max(w, h), 80, "equipment %d is too small (%s)" % (eid, bbox))
            # Nothing solid may touch the picture's edge: it would be cut off on the card.
            self.assertGreater(bbox[0], 0, "equipment %d touches the left edge" % eid)
            self.assertGreater(bbox[1], 0, "equipment %d touches the top edge" % eid)
            self.assertLess(bbox[2], 160, "equipment %d touches the right edge" % eid)
            self.assertLess(bbox[3], 160, "equipment %d touches the bottom edge" % eid)

    def test_same_input_same_bytes(self):
        for eid, q in ((40, 4), (221, 2), (300, 0)):
            self.assertEqual(png_bytes(equipment.render_item(eid, q)),
                             png_bytes(equipment.render_item(eid, q)))


class FlagTests(unittest.TestCase):
    def test_every_country_has_its_flag(self):
        rows = flags.read_countries(os.path.join(TABLES, "CountryDatas.txt"))
        self.assertTrue(rows)
        for row in rows:
            cid = int(row[0])
            self.assertIn(cid, flags.FLAGS)
            self.assertEqual(flags.NAMES[cid], row[3], "country %d was renamed" % cid)

    def test_flags_fill_their_field(self):
        for cid in flags.FLAGS:
            img = style.to_image(flags.draw_flag(cid))
            self.assertEqual(img.size, (flags.PIC_W, flags.PIC_H))
            # The field is opaque everywhere inside the border: no stripe left a gap.
            a = img.getchannel("A")
            for x in range(10, flags.PIC_W - 10, 3):
                for y in range(10, flags.PIC_H - 10, 3):
                    self.assertEqual(a.getpixel((x, y)), 255, "flag %d has a hole at %d,%d"
                                     % (cid, x, y))

    def test_known_layouts(self):
        def px(cid, fx, fy):
            img = style.to_image(flags.draw_flag(cid)).convert("RGB")
            return img.getpixel((int(flags.FX + flags.FW * fx), int(flags.FY + flags.FH * fy)))

        def close(c, ref, tol=70):
            return all(abs(a - b) <= tol for a, b in zip(c, ref))
        # Germany: black, red, gold from the top.
        self.assertTrue(close(px(24, 0.5, 0.15), (0, 0, 0)))
        self.assertTrue(close(px(24, 0.5, 0.5), (221, 0, 0)))
        self.assertTrue(close(px(24, 0.5, 0.85), (255, 206, 0)))
        # France: blue at the hoist, red at the fly.
        self.assertTrue(close(px(25, 0.15, 0.5), (0, 85, 164)))
        self.assertTrue(close(px(25, 0.85, 0.5), (239, 65, 53)))
        # Japan: red disc in the middle, white at the corner.
        self.assertTrue(close(px(2, 0.5, 0.5), (188, 0, 45)))
        self.assertTrue(close(px(2, 0.1, 0.2), (255, 255, 255)))
        # Sweden: the cross's upright sits towards the hoist (5:2:9).
        self.assertTrue(close(px(33, 6.0 / 16, 0.15), (254, 204, 0)))
        self.assertTrue(close(px(33, 0.7, 0.15), (0, 106, 167)))


class UiTests(unittest.TestCase):
    def test_sliced_pictures_stretch_cleanly(self):
        pics = uikit.build()
        for name, border in uikit.SLICES.items():
            faults = uikit.slice_faults(style.to_image(pics[name]), border)
            self.assertEqual(faults, [], name)

    def test_slice_check_finds_a_line_in_the_middle(self):
        img = Image.new("RGBA", (60, 60), (40, 60, 90, 255))
        for y in range(60):
            img.putpixel((30, y), (255, 255, 255, 255))
        self.assertTrue(uikit.slice_faults(img, (20, 20, 20, 20)))
        self.assertTrue(uikit.slice_faults(img, (20, 0, 20, 0)))
        # The same line inside a corner column is fine.
        self.assertEqual(uikit.slice_faults(img, (34, 20, 20, 20)), [])
        # Borders that leave nothing to stretch are a fault too.
        self.assertTrue(uikit.slice_faults(img, (30, 10, 30, 10)))


if __name__ == "__main__":
    unittest.main()
