#!/usr/bin/env python3
"""Tests of the table builder and the table check: every fault the game would trip over, made
on purpose in a copy of the shipped tables, must be reported; the shipped tables must pass.

    python3 -m unittest discover -s tools/tables -p 'test_*.py'
"""

import json
import os
import re
import shutil
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import check_tables as ct  # noqa: E402
import make_tables as mt  # noqa: E402

CRLF = "\r\n"


def rows(text):
    return text.split(CRLF)


def edit_rows(fn):
    return lambda text: CRLF.join(fn(rows(text)))


def replace_cell(predicate, column, value):
    def fn(lines):
        out = []
        for line in lines:
            cells = line.split(",")
            if predicate(cells):
                cells[column] = value
            out.append(",".join(cells))
        return out
    return edit_rows(fn)


def drop_rows(predicate):
    return edit_rows(lambda lines: [ln for ln in lines if not predicate(ln.split(","))])


class ShippedCopy:
    """A temporary copy of the shipped assets and digest that a case may damage."""

    def __enter__(self):
        self.dir = tempfile.mkdtemp(prefix="ringfall-tables-")
        self.assets = os.path.join(self.dir, "assets")
        os.makedirs(os.path.join(self.assets, "GameDatas"))
        for name in mt.TABLE_ORDER:
            shutil.copy(os.path.join(mt.DEFAULT_ASSETS, "GameDatas", name + ".txt"),
                        os.path.join(self.assets, "GameDatas", name + ".txt"))
        shutil.copy(os.path.join(mt.DEFAULT_ASSETS, mt.WORD_LIST + ".txt"), self.assets)
        self.digest = os.path.join(self.dir, "GameTablesDigest.inc")
        shutil.copy(mt.DEFAULT_DIGEST, self.digest)
        return self

    def __exit__(self, *exc):
        shutil.rmtree(self.dir)

    def path(self, table):
        if table == "digest":
            return self.digest
        if table == mt.WORD_LIST:
            return os.path.join(self.assets, table + ".txt")
        return os.path.join(self.assets, "GameDatas", table + ".txt")

    def edit_text(self, table, fn):
        with open(self.path(table), "rb") as f:
            data = f.read()
        with open(self.path(table), "wb") as f:
            f.write(fn(data.decode("utf-8")).encode("utf-8"))

    def edit_bytes(self, table, fn):
        with open(self.path(table), "rb") as f:
            data = f.read()
        with open(self.path(table), "wb") as f:
            f.write(fn(data))

    def restamp_digest(self):
        files = {}
        for name in mt.TABLE_ORDER:
            with open(self.path(name), "rb") as f:
                files["GameDatas/" + name] = f.read()
        with open(self.digest, "wb") as f:
            f.write(mt.digest_file_text(files).encode("ascii"))

    def faults(self, rebuild=False):
        return ct.run_checks(self.assets, self.digest, rebuild=rebuild)


def set_attack(skill, level, value):
    return replace_cell(lambda c: c[0] == str(skill) and c[1] == str(level), 2, value)


def shift_step(old, new):
    return replace_cell(lambda c: c[0] == str(old), 0, str(new))


# (what the fault is, table, edit of its text, check group expected to report it, message fragment)
TEXT_FAULTS = [
    ("line break after the last row", "RankRewardDatas", lambda t: t + CRLF, "text format", "after the last row"),
    ("empty line between rows", "PatUpStarDatas", edit_rows(lambda ls: ls[:3] + [""] + ls[3:]), "text format", "empty line"),
    ("lone LF as row separator", "TanBaoDatas", lambda t: t.replace(CRLF, "\n", 1), "text format", "lone CR or LF"),
    ("comma inside an English name", "CountryDatas", lambda t: t.replace("South Korea", "Korea, South"), "text format", "5 cells"),
    ("text in a number column", "SkillLevelDatas", set_attack(3, 2, "nineteen"), "skills", "not a number"),
    ("skill without level 3", "SkillLevelDatas", drop_rows(lambda c: c[0] == "7" and c[1] == "3"), "skills", "no level [3]"),
    ("skill level repeated", "SkillLevelDatas", replace_cell(lambda c: c[0] == "7" and c[1] == "3", 1, "2"), "skills", "appears twice"),
    ("skill ids with a gap", "SkillDatas", replace_cell(lambda c: c[0] == "19", 0, "20"), "skills", "skill ids must be 0 to 19"),
    ("unknown colour markup", "SkillDatas", lambda t: t.replace("<color=#ffd24d>", "<b>", 1), "skills", "uses the tag <b>"),
    ("rebounding skill with no hit limit", "SkillLevelDatas", replace_cell(lambda c: c[0] == "11", 5, "0"), "skills", "needs a hit limit"),
    ("attack falling at a level", "SkillLevelDatas", set_attack(14, 4, "30"), "skills", "does not grow"),
    ("attack ten times too high", "SkillLevelDatas", set_attack(9, 5, "370"), "skill balance", "outside 188"),
    ("a level that adds almost nothing", "SkillLevelDatas", set_attack(16, 3, "126"), "skill balance", "must feel like a step"),
    ("story level 377 without a skill rule", "SkillLimitDatas", drop_rows(lambda c: c[0] == "377"), "skill limits", "377"),
    ("skill rule on an unknown skill", "SkillLimitDatas", replace_cell(lambda c: c[0] == "42", 2, "25"), "skill limits", "unknown skill 25"),
    ("skill rule on level 500", "SkillLimitDatas", replace_cell(lambda c: c[0] == "499", 0, "500"), "skill limits", "not a story level"),
    ("layout row for level 1", "GameLevelDatas", replace_cell(lambda c: c[1] == "3", 0, "1"), "waves", "only level 0 has rows"),
    ("round missing from the layout", "GameLevelDatas", drop_rows(lambda c: c[1] == "4"), "waves", "without gaps"),
    ("finale without its big boss", "GameLevelDatas", replace_cell(lambda c: c[1] == "9", 6, "0"), "waves", "no big boss"),
    ("endless trial row with a big boss", "TrialMonsterDatas", replace_cell(lambda c: c[0] == "60" and c[1] == "4", 5, "1"), "waves", "must not hold a big boss"),
    ("trial loop numbers with a gap", "TrialMonsterDatas", replace_cell(lambda c: c[0] == "12" and c[1] == "2", 1, "5"), "waves", "loops must be 0, 1, 2"),
    ("equipment quality out of range", "EquipmentDatas", replace_cell(lambda c: c[0] == "342", 5, "5"), "equipment", "out of range"),
    ("a slot and quality left with one piece", "EquipmentDatas", drop_rows(lambda c: c[0] in ("240", "241")), "equipment", "type 2 quality 4"),
    ("progress steps with a gap", "NewEquipmentRates", shift_step(10, 11), "equipment", "out of order"),
    ("progress step with four weights", "NewEquipmentRates", drop_rows(lambda c: c[0] == "6" and c[1] == "4"), "equipment", "step 6 has 4 weights"),
    ("chapter achievement for chapter 5", "AchievDatas", replace_cell(lambda c: c[0] == "5", 2, "5"), "achievements", "chapter 5 is not 0 to 4"),
    ("gem reward of level 7", "AchievDatas", replace_cell(lambda c: c[0] == "5" and c[3] == "3", 4, "7"), "achievements", "gem level 1 to 6"),
    ("reward type repeated in an achievement", "AchievDatas", replace_cell(lambda c: c[0] == "0" and c[3] == "2", 3, "1"), "achievements", "repeats reward type"),
    ("second match achievement", "AchievDatas", replace_cell(lambda c: c[0] == "109", 1, "0"), "achievements", "match achievements"),
    ("pet star needing level 101", "PatUpStarDatas", replace_cell(lambda c: c[0] == "10", 1, "101"), "pet, rank and hunt", "pet level 101"),
    ("pet star 11", "PatUpStarDatas", replace_cell(lambda c: c[0] == "10", 0, "11"), "pet, rank and hunt", "expected 1 to 10"),
    ("rank bounds out of order", "RankRewardDatas", edit_rows(lambda ls: [ls[1], ls[0]] + ls[2:]), "pet, rank and hunt", "does not ascend"),
    ("treasure rates not adding up to 1", "TanBaoDatas", replace_cell(lambda c: c[0] == "4", 1, "0.65"), "pet, rank and hunt", "not 1"),
    ("two countries with one English name", "CountryDatas", replace_cell(lambda c: c[0] == "30", 3, "France"), "countries", "used twice"),
    ("pinyin in capitals", "CountryNamePY", replace_cell(lambda c: c[0] == "2", 1, "RiBen"), "countries", "lower-case"),
    ("country without a pinyin", "CountryNamePY", drop_rows(lambda c: c[0] == "63"), "countries", "without a romanised name"),
    ("word that refuses Alice", mt.WORD_LIST, lambda t: t + ",Ace", "word list", "'Alice' is refused"),
    ("single-letter word", mt.WORD_LIST, lambda t: t + ",x", "word list", "single character"),
    ("word list losing a required word", mt.WORD_LIST, lambda t: t.replace("加微信,", ""), "word list", "'加微信领钻' is not refused"),
    ("stale digest", "digest", lambda t: t.replace(t[1:5], "0000"), "digest", "would refuse to start"),
]


class TableCheck(unittest.TestCase):
    def test_shipped_tables_pass(self):
        faults = ct.run_checks()
        self.assertEqual(faults.all, [])

    def test_each_fault_is_reported(self):
        for what, table, edit, group, fragment in TEXT_FAULTS:
            with self.subTest(what), ShippedCopy() as shipped:
                shipped.edit_text(table, edit)
                if table != "digest":
                    # Re-stamp the digest so only the damage itself is reported.
                    shipped.restamp_digest()
                faults = dict(shipped.faults().groups)
                self.assertTrue(any(fragment in m for m in faults[group]),
                                "%s: expected %r in %s, got %s" % (what, fragment, group, faults[group]))

    def test_byte_order_mark_is_reported(self):
        with ShippedCopy() as shipped:
            shipped.edit_bytes("SkillDatas", lambda b: b"\xef\xbb\xbf" + b)
            self.assertTrue(any("byte order mark" in m for m in dict(shipped.faults().groups)["text format"]))

    def test_digest_follows_every_table(self):
        # The game hashes the thirteen tables in load order; a change to any of them moves it.
        for name in (mt.TABLE_ORDER[0], mt.TABLE_ORDER[6], mt.TABLE_ORDER[-1]):
            with self.subTest(name), ShippedCopy() as shipped:
                shipped.edit_bytes(name, lambda b: b.replace(b"1", b"2", 1))
                self.assertTrue(dict(shipped.faults().groups)["digest"])

    def test_hand_edit_differs_from_rebuild(self):
        with ShippedCopy() as shipped:
            shipped.edit_text("RankRewardDatas", lambda t: t.replace(",300", ",301", 1))
            messages = dict(shipped.faults(rebuild=True).groups)["rebuild matches the shipped files"]
            self.assertTrue(any("RankRewardDatas differs" in m for m in messages), messages)


class Builder(unittest.TestCase):
    def test_same_design_gives_same_bytes(self):
        self.assertEqual(mt.build_all(), mt.build_all())

    def test_digest_is_upper_case_md5_of_the_tables_in_load_order(self):
        files = mt.build_all()
        text = mt.digest_file_text(files)
        self.assertRegex(text, r'^"[0-9A-F]{32}"\n$')
        reordered = dict(files)
        reordered["GameDatas/SkillDatas"], reordered["GameDatas/SkillLevelDatas"] = (
            files["GameDatas/SkillLevelDatas"], files["GameDatas/SkillDatas"])
        self.assertNotEqual(mt.digest_of(reordered), mt.digest_of(files))

    def test_every_table_has_the_game_layout(self):
        for name, data in mt.build_all().items():
            with self.subTest(name):
                self.assertFalse(data.startswith(b"\xef\xbb\xbf"))
                self.assertFalse(data.endswith(b"\r\n"))
                self.assertNotIn(b"\r\n\r\n", data)
                self.assertNotRegex(data, rb"[^\r]\n")

    def test_numbers_are_plain_decimals(self):
        from decimal import Decimal
        cases = [(Decimal("1.50"), "1.5"), (Decimal("3.0"), "3"), (Decimal("0.005"), "0.005"),
                 (Decimal("1E+2"), "100"), (7, "7")]
        for value, text in cases:
            with self.subTest(value):
                self.assertEqual(mt.number(value), text)

    def test_design_faults_are_refused(self):
        def with_comma(d):
            d["skills.json"]["skills"][3]["name"][2] = "Boomerang, returning"

        def rates_off(d):
            d["rewards.json"]["treasureHunt"]["stars"]["2"]["rates"][0] = mt.Decimal("0.75")

        def short_level_list(d):
            d["skills.json"]["skills"][5]["levels"]["skillAttack"] = [9, 11, 12]

        def limit_twice(d):
            d["levels.json"]["skillLimits"]["chapters"][1]["theme"] = [12, 12, 16, 7]

        def fractional_launch(d):
            d["skills.json"]["skills"][2]["levels"]["launchCount"] = mt.Decimal("6.5")

        cases = [("comma in a skill name", with_comma, "comma"),
                 ("treasure rates off", rates_off, "not 1"),
                 ("three levels given", short_level_list, "one per level"),
                 ("one skill limited twice on a level", limit_twice, "limited twice"),
                 ("fractional projectile count", fractional_launch, "not a whole number")]
        for what, damage, fragment in cases:
            with self.subTest(what):
                designs = {n: mt.load_design(n) for n in
                           ("skills.json", "levels.json", "equipment.json", "rewards.json", "countries.json", "words.json")}
                damage(designs)
                with tempfile.TemporaryDirectory() as tmp:
                    for n, d in designs.items():
                        write_design(os.path.join(tmp, n), d)
                    with self.assertRaisesRegex(mt.DesignError, re.escape(fragment)):
                        mt.build_all(tmp)


def write_design(path, data):
    """Writes a design back as JSON, decimals as their exact text so the build reads the same numbers."""
    with open(path, "w", encoding="utf-8") as f:
        f.write(encode_json(data))


def encode_json(o):
    if isinstance(o, mt.Decimal):
        return str(o)
    if isinstance(o, dict):
        return "{" + ",".join(json.dumps(k, ensure_ascii=False) + ":" + encode_json(v) for k, v in o.items()) + "}"
    if isinstance(o, list):
        return "[" + ",".join(encode_json(v) for v in o) + "]"
    return json.dumps(o, ensure_ascii=False)


if __name__ == "__main__":
    unittest.main()
