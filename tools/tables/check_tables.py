#!/usr/bin/env python3
"""Checks the shipped design tables.

    python3 tools/tables/check_tables.py [--assets DIR] [--digest FILE]

1. Rebuilds every table from the design files into a temporary folder and compares it byte
   for byte with the shipped one (a hand edit of a table, or a design change without a
   rebuild, is caught here).
2. Reads the shipped files the way the game does and checks what the game relies on: the text
   format, the column counts and number cells, the cross-references between tables, the
   digest the game compares at start-up, and the design rules that keep the content playable
   (skill balance band, the word list sparing ordinary names).

Exit status 0 when everything holds; otherwise each fault is printed and the status is 1.
"""

import argparse
import hashlib
import math
import os
import re
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import make_tables as mt  # noqa: E402

SKILL_COUNT = 20
MAX_PET_LEVEL = 100
MAX_PET_STAR = 10
NUMBER = re.compile(r"^-?[0-9]+(\.[0-9]+)?$")
WHOLE = re.compile(r"^-?[0-9]+$")


class Faults:
    """Collects faults by check group so the summary says what passed."""

    def __init__(self):
        self.groups = []  # (name, [messages])

    def group(self, name):
        messages = []
        self.groups.append((name, messages))
        return messages

    @property
    def all(self):
        return [m for _, ms in self.groups for m in ms]


class Table:
    """One shipped table read as the game reads it."""

    def __init__(self, name, data, columns, faults):
        self.name = name
        self.rows = []
        if data.startswith(b"\xef\xbb\xbf"):
            faults.append("%s: starts with a byte order mark" % name)
            data = data[3:]
        try:
            text = data.decode("utf-8")
        except UnicodeDecodeError as e:
            faults.append("%s: not UTF-8 (%s)" % (name, e))
            return
        if text == "":
            faults.append("%s: empty" % name)
            return
        if text.endswith("\r\n"):
            faults.append("%s: a line break after the last row (the game reads it as an empty row)" % name)
        for number, line in enumerate(text.split("\r\n"), 1):
            if line == "":
                faults.append("%s line %d: empty line" % (name, number))
                continue
            if "\r" in line or "\n" in line:
                faults.append("%s line %d: a lone CR or LF (rows are separated by CR LF)" % (name, number))
                continue
            cells = line.split(",")
            if len(cells) != columns:
                faults.append("%s line %d: %d cells, expected %d" % (name, number, len(cells), columns))
                continue
            self.rows.append((number, cells))


def whole(cell):
    return int(cell) if WHOLE.match(cell) else None


def num(cell):
    return float(cell) if NUMBER.match(cell) else None


def read_tables(assets_dir, faults):
    columns = {"SkillDatas": 10, "SkillLevelDatas": 10, "SkillLimitDatas": 3, "GameLevelDatas": 7,
               "TrialMonsterDatas": 6, "EquipmentDatas": 6, "NewEquipmentRates": 3, "AchievDatas": 5,
               "PatUpStarDatas": 3, "RankRewardDatas": 2, "TanBaoDatas": 8, "CountryDatas": 4, "CountryNamePY": 2}
    raw, tables = {}, {}
    for name in mt.TABLE_ORDER:
        path = os.path.join(assets_dir, "GameDatas", name + ".txt")
        try:
            with open(path, "rb") as f:
                raw[name] = f.read()
        except OSError:
            faults.append("%s: missing (%s)" % (name, path))
            raw[name] = b""
        tables[name] = Table(name, raw[name], columns[name], faults)
    return raw, tables


def cells_as(table, faults, kinds):
    """Parses each row by kinds (one of 'int', 'num', 'text' per column); bad rows are dropped."""
    out = []
    for number, cells in table.rows:
        row, ok = [], True
        for column, (kind, cell) in enumerate(zip(kinds, cells)):
            if kind == "int":
                value = whole(cell)
            elif kind == "num":
                value = num(cell)
            else:
                value = cell if cell.strip() == cell and cell != "" else None
            if value is None:
                faults.append("%s line %d column %d: %r is not a %s" % (
                    table.name, number, column + 1, cell, {"int": "whole number", "num": "number", "text": "trimmed text"}[kind]))
                ok = False
            row.append(value)
        if ok:
            out.append((number, row))
    return out


# ---------------------------------------------------------------------------------------


def check_skills(t, faults, words_design=None):
    skills = {}
    for line, r in cells_as(t["SkillDatas"], faults, ["int"] + ["text"] * 3 + ["int"] * 3 + ["text"] * 3):
        sid, move, attack, after = r[0], r[4], r[5], r[6]
        if sid in skills:
            faults.append("SkillDatas line %d: skill %d appears twice" % (line, sid))
        if not (0 <= move <= 4 and 0 <= attack <= 2 and 0 <= after <= 5):
            faults.append("SkillDatas line %d: skill %d has a type out of range" % (line, sid))
        for text in r[7:]:
            for tag in re.findall(r"<[^>]*>", text):
                if not re.match(r"^(<color=#[0-9a-fA-F]{6}>|</color>)$", tag):
                    faults.append("SkillDatas line %d: skill %d description uses the tag %s" % (line, sid, tag))
            if text.count("<color=") != text.count("</color>"):
                faults.append("SkillDatas line %d: skill %d description has an unclosed colour tag" % (line, sid))
        skills[sid] = {"types": (move, attack, after), "levels": {}}
    if sorted(skills) != list(range(len(skills))) or len(skills) != SKILL_COUNT:
        faults.append("SkillDatas: skill ids must be 0 to %d (the equipment bonus map is built for 0..N-1); found %s"
                      % (SKILL_COUNT - 1, sorted(skills)))
    for line, r in cells_as(t["SkillLevelDatas"], faults, ["int", "int", "num", "int", "num", "int", "num", "num", "num", "num"]):
        sid, level = r[0], r[1]
        if sid not in skills:
            faults.append("SkillLevelDatas line %d: unknown skill %d" % (line, sid))
            continue
        if not 1 <= level <= mt.MAX_SKILL_LEVEL:
            faults.append("SkillLevelDatas line %d: level %d is not 1 to 5" % (line, level))
        if level in skills[sid]["levels"]:
            faults.append("SkillLevelDatas line %d: skill %d level %d appears twice" % (line, sid, level))
        skills[sid]["levels"][level] = dict(zip(mt.SKILL_LEVEL_COLUMNS, r[2:]))
    for sid, s in sorted(skills.items()):
        missing = [lv for lv in range(1, mt.MAX_SKILL_LEVEL + 1) if lv not in s["levels"]]
        if missing:
            faults.append("SkillLevelDatas: skill %d has no level %s" % (sid, missing))
            continue
        check_skill_numbers(sid, s, faults)
    return skills


def check_skill_numbers(sid, s, faults):
    move, attack, after = s["types"]
    rows = [s["levels"][lv] for lv in range(1, mt.MAX_SKILL_LEVEL + 1)]
    for lv, row in enumerate(rows, 1):
        where = "skill %d level %d" % (sid, lv)
        if row["skillAttack"] <= 0 or row["launchCount"] < 1:
            faults.append("%s: needs a positive attack and at least one projectile" % where)
        if min(row.values()) < 0:
            faults.append("%s: a negative value" % where)
        if move in (1, 2) and row["moveSpeed"] <= 0:
            faults.append("%s: a flying projectile needs a move speed" % where)
        if move == 4 and (row["attackRadius"] <= 0 or row["attackLengthOfTime"] <= 0 or row["moveSpeed"] <= 0):
            faults.append("%s: an orbit needs a radius, a duration and a turn speed" % where)
        if attack in (1, 2) and row["attackRadius"] <= 0:
            faults.append("%s: an area or lasting attack needs a radius" % where)
        if attack == 2 and row["dotAttackSpace"] <= 0:
            faults.append("%s: a lasting attack needs a damage interval" % where)
        if after in (1, 4) and row["maxAttackCount"] <= 0:
            faults.append("%s: a rebounding projectile needs a hit limit (0 vanishes at the first wall)" % where)
        if attack == 2 and row["skillSpace"] == 0 and move != 0:
            faults.append("%s: only a projectile that follows the hero may fire once per round" % where)
    for lv in range(1, mt.MAX_SKILL_LEVEL):
        if rows[lv]["skillAttack"] <= rows[lv - 1]["skillAttack"]:
            faults.append("skill %d: the attack of level %d does not grow over level %d" % (sid, lv + 1, lv))


def check_balance(skills, faults):
    design = mt.load_design("skills.json")
    balance = design["balance"]
    models = {s["id"]: s["model"] for s in design["skills"]}
    ref = [float(x) for x in balance["referenceDps"]]
    band, step = float(balance["band"]), float(balance["minStep"])
    for sid, s in sorted(skills.items()):
        if len(s["levels"]) != mt.MAX_SKILL_LEVEL or sid not in models:
            continue
        skill = {"id": sid, "types": list(s["types"]), "model": models[sid]}
        dps = []
        for lv in range(1, mt.MAX_SKILL_LEVEL + 1):
            row = dict(s["levels"][lv])
            row["launchCount"] = int(row["launchCount"])
            row["maxAttackCount"] = int(row["maxAttackCount"])
            dps.append(mt.estimated_dps(skill, row, balance))
        for i, d in enumerate(dps):
            if not (1 - band) * ref[i] <= d <= (1 + band) * ref[i]:
                faults.append("skill %d level %d: estimated %.1f damage per second is outside %.0f +- %d %%"
                              % (sid, i + 1, d, ref[i], round(band * 100)))
            if i and d < dps[i - 1] * step:
                faults.append("skill %d level %d: only x%.2f over level %d (a level must feel like a step: x%.2f)"
                              % (sid, i + 1, d / dps[i - 1], i, step))


def check_skill_limits(t, skills, faults):
    per_level = {}
    for line, r in cells_as(t["SkillLimitDatas"], faults, ["int", "int", "int"]):
        level, kind, sid = r
        if not 0 <= level < mt.GAME_LEVEL_COUNT:
            faults.append("SkillLimitDatas line %d: level %d is not a story level" % (line, level))
        if not 0 <= kind <= 3:
            faults.append("SkillLimitDatas line %d: limit type %d is not 0 to 3" % (line, kind))
        if sid not in skills:
            faults.append("SkillLimitDatas line %d: unknown skill %d" % (line, sid))
        if sid in per_level.setdefault(level, {}):
            faults.append("SkillLimitDatas line %d: skill %d limited twice on level %d" % (line, sid, level))
        per_level[level][sid] = kind
    missing = [lv for lv in range(mt.GAME_LEVEL_COUNT) if lv not in per_level]
    if missing:
        faults.append("SkillLimitDatas: story levels without a row: %s" % compress(missing))
    for level, limits in sorted(per_level.items()):
        disabled = sum(1 for k in limits.values() if k == 0)
        if len(skills) - disabled < 8:
            faults.append("SkillLimitDatas: level %d disables so many skills that 8 slots cannot be filled" % level)


def compress(numbers):
    out, start = [], None
    for i, n in enumerate(numbers):
        if start is None:
            start = n
        if i + 1 == len(numbers) or numbers[i + 1] != n + 1:
            out.append(str(start) if start == n else "%d-%d" % (start, n))
            start = None
    return ", ".join(out)


def check_rounds(table, faults, story):
    kinds = ["int"] * (7 if story else 6)
    rounds = {}
    for line, r in cells_as(table, faults, kinds):
        if story:
            if r[0] != 0:
                faults.append("GameLevelDatas line %d: level %d; only level 0 has rows (every level shares its layout)"
                              % (line, r[0]))
            r = r[1:]
        round_id, loop_id, counts = r[0], r[1], r[2:]
        if min(counts) < 0:
            faults.append("%s line %d: a negative monster count" % (table.name, line))
        loops = rounds.setdefault(round_id, {})
        if loop_id in loops:
            faults.append("%s line %d: round %d loop %d appears twice" % (table.name, line, round_id, loop_id))
        loops[loop_id] = counts
    if sorted(rounds) != list(range(len(rounds))) or not rounds:
        faults.append("%s: rounds must be 0, 1, 2 ... without gaps; found %s" % (table.name, compress(sorted(rounds))))
    for round_id, loops in sorted(rounds.items()):
        if sorted(loops) != list(range(len(loops))):
            faults.append("%s: round %d loops must be 0, 1, 2 ... without gaps" % (table.name, round_id))
        if sum(sum(c) for c in loops.values()) == 0:
            faults.append("%s: round %d has no monster (it could never end)" % (table.name, round_id))
    return rounds


def check_level_and_trial(t, faults):
    story = check_rounds(t["GameLevelDatas"], faults, True)
    if story:
        last = story[max(story)]
        if not any(c[3] for c in last.values()):
            faults.append("GameLevelDatas: the last round has no big boss (the level needs its finale)")
    trial = check_rounds(t["TrialMonsterDatas"], faults, False)
    if trial:
        endless = trial[max(trial)]
        if any(c[3] for c in endless.values()):
            faults.append("TrialMonsterDatas: the last round repeats for ever and must not hold a big boss")


def check_equipment(t, faults):
    pieces, names = {}, [set(), set(), set()]
    for line, r in cells_as(t["EquipmentDatas"], faults, ["int", "int", "text", "text", "text", "int"]):
        eid, kind, quality = r[0], r[1], r[5]
        if eid in pieces:
            faults.append("EquipmentDatas line %d: equipment %d appears twice" % (line, eid))
        if not (0 <= kind <= 3 and 0 <= quality <= 4):
            faults.append("EquipmentDatas line %d: type or quality out of range" % line)
        for i in range(3):
            if r[2 + i] in names[i]:
                faults.append("EquipmentDatas line %d: the name %s is used twice" % (line, r[2 + i]))
            names[i].add(r[2 + i])
        pieces[eid] = (kind, quality)
    for kind in range(4):
        for quality in range(5):
            n = sum(1 for v in pieces.values() if v == (kind, quality))
            if n < 2:
                faults.append("EquipmentDatas: type %d quality %d has %d pieces (several are needed for variety)"
                              % (kind, quality, n))
    steps = {}
    for line, r in cells_as(t["NewEquipmentRates"], faults, ["int", "int", "int"]):
        step, weight = r[0], r[2]
        if step not in steps and step != len(steps):
            faults.append("NewEquipmentRates line %d: step %d out of order; expected %d" % (line, step, len(steps)))
        if step in steps and step != len(steps) - 1:
            faults.append("NewEquipmentRates line %d: step %d continues after a later step began" % (line, step))
        if weight < 0:
            faults.append("NewEquipmentRates line %d: a negative weight" % line)
        steps.setdefault(step, []).append(weight)
    for step, weights in sorted(steps.items()):
        if len(weights) != 5:
            faults.append("NewEquipmentRates: step %d has %d weights, expected one per quality (5)" % (step, len(weights)))
        elif step > 0 and sum(weights) == 0:
            faults.append("NewEquipmentRates: step %d gives no piece any chance" % step)
    if len(steps) < 2:
        faults.append("NewEquipmentRates: at least two progress steps are needed")


def check_achievements(t, faults):
    ach, seen_order = {}, []
    for line, r in cells_as(t["AchievDatas"], faults, ["int"] * 5):
        aid, kind, condition, reward, amount = r
        if not (0 <= kind <= 2 and 0 <= reward <= 3):
            faults.append("AchievDatas line %d: type or reward type out of range" % line)
            continue
        if aid in ach:
            if seen_order[-1] != aid:
                faults.append("AchievDatas line %d: the rows of achievement %d are not together" % (line, aid))
            if (kind, condition) != ach[aid]["key"]:
                faults.append("AchievDatas line %d: achievement %d changes type or condition (later rows only add rewards)"
                              % (line, aid))
        else:
            ach[aid] = {"key": (kind, condition), "rewards": {}}
            seen_order.append(aid)
        if reward in ach[aid]["rewards"]:
            faults.append("AchievDatas line %d: achievement %d repeats reward type %d" % (line, aid, reward))
        ach[aid]["rewards"][reward] = amount
        if amount <= 0:
            faults.append("AchievDatas line %d: a reward must be positive" % line)
        if reward == 3 and not 1 <= amount <= mt.MAX_GEM_LEVEL:
            faults.append("AchievDatas line %d: a gem reward names a gem level 1 to 6, not %d" % (line, amount))
        if kind == 1 and not 0 <= condition < mt.CHAPTER_COUNT:
            faults.append("AchievDatas line %d: chapter %d is not 0 to 4" % (line, condition))
        if kind == 2 and not 0 <= condition < mt.GAME_LEVEL_COUNT:
            faults.append("AchievDatas line %d: level %d is not a story level" % (line, condition))
    kinds = [a["key"][0] for a in ach.values()]
    if kinds.count(0) != 1:
        faults.append("AchievDatas: %d match achievements; exactly one can ever be reached" % kinds.count(0))
    chapters = sorted(a["key"][1] for a in ach.values() if a["key"][0] == 1)
    if chapters != list(range(mt.CHAPTER_COUNT)):
        faults.append("AchievDatas: chapter achievements %s; expected one for each chapter 0 to 4" % chapters)
    levels = [a["key"][1] for a in ach.values() if a["key"][0] == 2]
    if len(levels) != len(set(levels)):
        faults.append("AchievDatas: two achievements for the same level")


def check_pet_rank_hunt(t, faults):
    stars = {}
    for line, r in cells_as(t["PatUpStarDatas"], faults, ["int", "int", "int"]):
        star, need, cost = r
        if star in stars:
            faults.append("PatUpStarDatas line %d: star %d appears twice" % (line, star))
        if not 1 <= need <= MAX_PET_LEVEL:
            faults.append("PatUpStarDatas line %d: star %d needs pet level %d (levels are 1 to %d)"
                          % (line, star, need, MAX_PET_LEVEL))
        if cost <= 0:
            faults.append("PatUpStarDatas line %d: star %d costs no cans" % (line, star))
        stars[star] = (need, cost)
    if sorted(stars) != list(range(1, MAX_PET_STAR + 1)):
        faults.append("PatUpStarDatas: stars %s; expected 1 to %d" % (sorted(stars), MAX_PET_STAR))
    ordered = [stars[s] for s in sorted(stars)]
    for i in range(1, len(ordered)):
        if ordered[i][0] < ordered[i - 1][0] or ordered[i][1] < ordered[i - 1][1]:
            faults.append("PatUpStarDatas: star %d asks less than the star before it" % sorted(stars)[i])

    previous = None
    for line, r in cells_as(t["RankRewardDatas"], faults, ["int", "int"]):
        bound, cans = r
        if bound < 1:
            faults.append("RankRewardDatas line %d: bound %d is not a place" % (line, bound))
        if previous and bound <= previous[0]:
            faults.append("RankRewardDatas line %d: bound %d does not ascend over %d" % (line, bound, previous[0]))
        if cans <= 0 or (previous and cans > previous[1]):
            faults.append("RankRewardDatas line %d: a lower place may not earn more cans" % line)
        previous = (bound, cans)

    hunt = {}
    for line, r in cells_as(t["TanBaoDatas"], faults, ["int"] + ["num"] * 6 + ["int"]):
        star, rates, base = r[0], r[1:7], r[7]
        if star in hunt:
            faults.append("TanBaoDatas line %d: star %d appears twice" % (line, star))
        hunt[star] = rates
        if any(x < 0 or x > 1 for x in rates):
            faults.append("TanBaoDatas line %d: a rate outside 0 to 1" % line)
        if abs(math.fsum(rates) - 1.0) > 1e-9:
            faults.append("TanBaoDatas line %d: star %d rates add up to %r, not 1" % (line, star, math.fsum(rates)))
        if base < 1:
            faults.append("TanBaoDatas line %d: star %d brings no gems" % (line, star))
    if sorted(hunt) != list(range(1, MAX_PET_STAR + 1)):
        faults.append("TanBaoDatas: stars %s; expected 1 to %d (hunting needs star 1)" % (sorted(hunt), MAX_PET_STAR))


def check_countries(t, faults):
    names = {}
    columns = [set(), set(), set()]
    for line, r in cells_as(t["CountryDatas"], faults, ["int", "text", "text", "text"]):
        cid = r[0]
        if cid in names:
            faults.append("CountryDatas line %d: country %d appears twice" % (line, cid))
        for i in range(3):
            # The country choice finds the id back from the shown name.
            if r[1 + i] in columns[i]:
                faults.append("CountryDatas line %d: the name %s is used twice" % (line, r[1 + i]))
            columns[i].add(r[1 + i])
        names[cid] = r
    if 0 not in names:
        faults.append("CountryDatas: no country 0 (the home country listed first)")
    romanised = {}
    for line, r in cells_as(t["CountryNamePY"], faults, ["int", "text"]):
        cid, py = r
        if cid not in names:
            faults.append("CountryNamePY line %d: unknown country %d" % (line, cid))
        if cid in romanised:
            faults.append("CountryNamePY line %d: country %d appears twice" % (line, cid))
        if not re.match(r"^[a-z]+$", py):
            faults.append("CountryNamePY line %d: %r must be lower-case letters only (it orders the list)" % (line, py))
        romanised[cid] = py
    missing = sorted(set(names) - set(romanised))
    if missing:
        faults.append("CountryNamePY: countries without a romanised name: %s" % missing)


def blocked_by(words, text):
    for word in words:
        if all(ch in text for ch in word):
            return word
    return ""


def check_word_list(assets_dir, faults):
    path = os.path.join(assets_dir, mt.WORD_LIST + ".txt")
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        faults.append("PingBiCiKu: missing (%s)" % path)
        return
    if data.startswith(b"\xef\xbb\xbf"):
        faults.append("PingBiCiKu: starts with a byte order mark")
    words = [w for line in data.decode("utf-8", "replace").split("\r\n") for w in line.split(",") if w]
    if len(words) != len(set(words)):
        faults.append("PingBiCiKu: a word is listed twice")
    for w in words:
        if len(w) < 2:
            faults.append("PingBiCiKu: %r is a single character and would refuse almost every name" % w)
        if w.strip() != w or "\r" in w or "\n" in w:
            faults.append("PingBiCiKu: %r holds spaces or a line break" % w)
    design = mt.load_design("words.json")
    for name in design["ordinaryNames"]:
        hit = blocked_by(words, name)
        if hit:
            faults.append("PingBiCiKu: the ordinary name %r is refused by %r" % (name, hit))
    for name in design["mustBlock"]:
        if not blocked_by(words, name):
            faults.append("PingBiCiKu: %r is not refused" % name)


def check_digest(raw, digest_path, faults):
    expected = '"%s"\n' % hashlib.md5(b"".join(raw[n] for n in mt.TABLE_ORDER)).hexdigest().upper()
    try:
        with open(digest_path, "rb") as f:
            actual = f.read().decode("ascii", "replace")
    except OSError:
        faults.append("digest: missing (%s)" % digest_path)
        return
    if actual != expected:
        faults.append("digest: %s holds %r but the tables hash to %r (the game would refuse to start)"
                      % (digest_path, actual, expected))


def check_rebuild(assets_dir, digest_path, faults):
    with tempfile.TemporaryDirectory() as tmp:
        try:
            fresh = mt.write_all(os.path.join(tmp, "assets"), os.path.join(tmp, "digest.inc"))
        except mt.DesignError as e:
            faults.append("rebuild: the design files do not build: %s" % e)
            return
        targets = [(name, os.path.join(assets_dir, name + ".txt"), os.path.join(tmp, "assets", name + ".txt"))
                   for name in fresh]
        targets.append(("digest", digest_path, os.path.join(tmp, "digest.inc")))
        for name, shipped, rebuilt in targets:
            try:
                with open(shipped, "rb") as f:
                    a = f.read()
            except OSError:
                faults.append("rebuild: %s is not shipped" % shipped)
                continue
            with open(rebuilt, "rb") as f:
                b = f.read()
            if a != b:
                faults.append("rebuild: %s differs from a fresh build (run python3 tools/tables/make_tables.py)" % name)


def run_checks(assets_dir=mt.DEFAULT_ASSETS, digest_path=mt.DEFAULT_DIGEST, rebuild=True):
    faults = Faults()
    if rebuild:
        check_rebuild(assets_dir, digest_path, faults.group("rebuild matches the shipped files"))
    fmt = faults.group("text format")
    raw, tables = read_tables(assets_dir, fmt)
    skills = check_skills(tables, faults.group("skills"))
    check_balance(skills, faults.group("skill balance"))
    check_skill_limits(tables, skills, faults.group("skill limits"))
    check_level_and_trial(tables, faults.group("waves"))
    check_equipment(tables, faults.group("equipment"))
    check_achievements(tables, faults.group("achievements"))
    check_pet_rank_hunt(tables, faults.group("pet, rank and hunt"))
    check_countries(tables, faults.group("countries"))
    check_word_list(assets_dir, faults.group("word list"))
    check_digest(raw, digest_path, faults.group("digest"))
    return faults


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", default=mt.DEFAULT_ASSETS)
    parser.add_argument("--digest", default=mt.DEFAULT_DIGEST)
    args = parser.parse_args(argv)
    faults = run_checks(args.assets, args.digest)
    passed = failed = 0
    for name, messages in faults.groups:
        if messages:
            failed += 1
            print("FAIL %s" % name)
            for m in messages:
                print("  " + m)
        else:
            passed += 1
            print("ok   %s" % name)
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
