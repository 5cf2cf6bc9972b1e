#!/usr/bin/env python3
"""Builds Ringfall's design tables from the readable design files next to this script.

    python3 tools/tables/make_tables.py            write assets/GameDatas/*.txt, assets/PingBiCiKu.txt
                                                    and src/core/GameTablesDigest.inc
    python3 tools/tables/make_tables.py --report   also print the skill damage estimate

The design files (skills.json, levels.json, equipment.json, rewards.json, countries.json,
words.json) hold every number and text a designer changes; this script only lays them out in
the game's table format: UTF-8 without BOM, rows separated by CR LF with no line break after
the last row, cells separated by "," with no quoting, "." as decimal point, enumerations as
their numbers. A cell that would hold a comma or a line break is refused, because the game's
reader has no quoting. The output depends only on the design files: the same input gives the
same bytes, so the committed tables can be compared with a fresh build (check_tables.py).
"""

import argparse
import hashlib
import json
import math
import os
import sys
from decimal import ROUND_HALF_EVEN, Decimal

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
DEFAULT_ASSETS = os.path.join(REPO, "assets")
DEFAULT_DIGEST = os.path.join(REPO, "src", "core", "GameTablesDigest.inc")

# The thirteen tables in the order the game loads them; the digest covers their bytes in
# this order.
TABLE_ORDER = [
    "SkillDatas", "SkillLevelDatas", "SkillLimitDatas", "GameLevelDatas", "TrialMonsterDatas",
    "EquipmentDatas", "NewEquipmentRates", "AchievDatas", "PatUpStarDatas", "RankRewardDatas",
    "TanBaoDatas", "CountryDatas", "CountryNamePY",
]
WORD_LIST = "PingBiCiKu"

# Enumerations as the game numbers them.
LIMIT_TYPES = {"Disable": 0, "Free": 1, "ProbabilityDown": 2, "ProbabilityUp": 3}
ACHIEV_TYPES = {"Match": 0, "PassChapter": 1, "PassLevel": 2}
REWARD_TYPES = {"Gold": 0, "Soul": 1, "FreeRefresh": 2, "Gem": 3}  # FreeRefresh = InitFreeRefreshCount
SKILL_LEVEL_COLUMNS = ["skillAttack", "launchCount", "skillSpace", "maxAttackCount", "moveSpeed",
                       "attackRadius", "attackLengthOfTime", "dotAttackSpace"]
INTEGER_COLUMNS = {"launchCount", "maxAttackCount"}
MAX_SKILL_LEVEL = 5
GAME_LEVEL_COUNT = 500
LEVELS_PER_CHAPTER = 100
CHAPTER_COUNT = GAME_LEVEL_COUNT // LEVELS_PER_CHAPTER
MAX_GEM_LEVEL = 6


class DesignError(Exception):
    """A design file asks for something the game's tables cannot hold."""


def load_design(name, design_dir=HERE):
    # Decimals keep the numbers exactly as the designer typed them (1.1 stays "1.1").
    with open(os.path.join(design_dir, name), encoding="utf-8") as f:
        return json.load(f, parse_float=Decimal)


# ---------------------------------------------------------------------------------------
# Cells and text layout


def number(value):
    """A number cell: plain decimal text, "." as decimal point, no exponent, no trailing zeros."""
    if isinstance(value, bool):
        raise DesignError("a yes/no value where a number is expected: %r" % value)
    if isinstance(value, int):
        return str(value)
    if isinstance(value, Decimal):
        if value == value.to_integral_value():
            return str(int(value))
        text = format(value.normalize(), "f")
        return text
    raise DesignError("not a number: %r" % (value,))


def text_cell(value, where):
    if not isinstance(value, str) or value == "":
        raise DesignError("%s: an empty or missing text" % where)
    if "," in value:
        raise DesignError("%s: %r holds a comma; the game's tables cannot quote one" % (where, value))
    if "\r" in value or "\n" in value:
        raise DesignError("%s: %r holds a line break" % (where, value))
    if value != value.strip():
        raise DesignError("%s: %r starts or ends with a space" % (where, value))
    return value


def layout(rows, table):
    """The bytes of a table: cells joined by ",", rows by CR LF, nothing after the last row."""
    lines = []
    for index, row in enumerate(rows):
        cells = []
        for cell in row:
            cell = cell if isinstance(cell, str) else number(cell)
            if "," in cell or "\r" in cell or "\n" in cell or cell == "":
                raise DesignError("%s row %d: cell %r cannot be written" % (table, index + 1, cell))
            cells.append(cell)
        lines.append(",".join(cells))
    if not lines:
        raise DesignError("%s: no rows" % table)
    return "\r\n".join(lines).encode("utf-8")


def per_level(values, column, skill_id):
    if isinstance(values, list):
        if len(values) != MAX_SKILL_LEVEL:
            raise DesignError("skill %d %s: %d values, expected one per level (%d)"
                              % (skill_id, column, len(values), MAX_SKILL_LEVEL))
        return list(values)
    return [values] * MAX_SKILL_LEVEL


def skill_levels(skill):
    """Level rows of a skill as a list of dicts, level 1 first."""
    columns = {c: per_level(skill["levels"][c], c, skill["id"]) for c in SKILL_LEVEL_COLUMNS}
    unknown = set(skill["levels"]) - set(SKILL_LEVEL_COLUMNS)
    if unknown:
        raise DesignError("skill %d: unknown level columns %s" % (skill["id"], sorted(unknown)))
    rows = []
    for i in range(MAX_SKILL_LEVEL):
        row = {"level": i + 1}
        for c in SKILL_LEVEL_COLUMNS:
            v = columns[c][i]
            if c in INTEGER_COLUMNS and (not isinstance(v, int) or isinstance(v, bool)):
                raise DesignError("skill %d %s level %d: %r is not a whole number" % (skill["id"], c, i + 1, v))
            row[c] = v
        rows.append(row)
    return rows


# ---------------------------------------------------------------------------------------
# Skill damage estimate (used by --report and by the table check)


def estimated_dps(skill, level_row, balance):
    """Rough damage per second of one skill at one level, in a crowd around the hero.

    The crowd holds crowdDensity monsters per square world unit, so an area of radius r
    reaches pi r^2 x density of them (at least 1, at most maxTargets). A projectile's damage
    events depend on its model; accuracyByMoveType is the share of projectiles that find work
    (a straight shot misses more often than a homing one). A volley repeats every skillSpace
    seconds; a skill with skillSpace 0 fires once per round (roundSeconds).
    """
    density = float(balance["crowdDensity"])
    cap = float(balance["maxTargets"])
    move, attack_type, after = skill["types"]
    r = float(level_row["attackRadius"])
    m = level_row["maxAttackCount"]
    launch = level_row["launchCount"]
    duration = float(level_row["attackLengthOfTime"])
    tick = float(level_row["dotAttackSpace"])
    space = float(level_row["skillSpace"])
    speed = float(level_row["moveSpeed"])
    accuracy = float(balance["accuracyByMoveType"][str(move)])
    targets = min(max(density * math.pi * r * r, 1.0), cap)
    model = skill["model"]

    if model == "aura":  # sits on the hero for the whole round and ticks
        return float(level_row["skillAttack"]) * launch * targets / tick * accuracy
    if model == "dot":
        events = duration / tick * targets
        if m > 0:
            events = min(events, m)
    elif model == "hits":  # single-target hits until maxAttackCount
        events = m if m > 0 else float(balance["unlimitedHits"])
    elif model == "area":  # every contact hits an area; rebounding or piercing shots touch about three times
        contacts = 1 if after in (3, 5) else 3
        events = targets * contacts
        if m > 0:
            events = min(events, m)
    elif model == "strike":  # one area strike on arrival
        events = targets
    elif model == "strikes":  # maxAttackCount area strikes
        events = m * targets
    elif model == "chain":  # maxAttackCount single jumps
        events = m
    elif model in ("orbit", "orbitArea"):  # passes through the ring of monsters around the hero
        passes = duration * speed / 360.0 * float(balance["orbitPassesPerLap"])
        if model == "orbitArea":
            passes *= targets
        events = min(m, passes) if m > 0 else passes
    else:
        raise DesignError("skill %d: unknown damage model %r" % (skill["id"], model))
    period = space if space > 0 else float(balance["roundSeconds"])
    return float(level_row["skillAttack"]) * launch * events * accuracy / period


def balance_report(skills_design):
    balance = skills_design["balance"]
    ref = [float(x) for x in balance["referenceDps"]]
    lines = ["skill damage estimate (share of the reference at each level)"]
    for skill in skills_design["skills"]:
        dps = [estimated_dps(skill, row, balance) for row in skill_levels(skill)]
        lines.append("%2d %-22s %s   %s" % (
            skill["id"], skill["name"][2], " ".join("%6.1f" % d for d in dps),
            " ".join("%.2f" % (d / ref[i]) for i, d in enumerate(dps))))
    return "\n".join(lines)


# ---------------------------------------------------------------------------------------
# The tables


def build_skills(design):
    skill_rows, level_rows = [], []
    for skill in design["skills"]:
        sid = skill["id"]
        if len(skill["name"]) != 3 or len(skill["desc"]) != 3:
            raise DesignError("skill %d: names and descriptions need three languages" % sid)
        names = [text_cell(n, "skill %d name" % sid) for n in skill["name"]]
        descs = [text_cell(d, "skill %d description" % sid) for d in skill["desc"]]
        move, attack, after = skill["types"]
        skill_rows.append([str(sid)] + names + [str(move), str(attack), str(after)] + descs)
        for row in skill_levels(skill):
            level_rows.append([str(sid), str(row["level"])] + [number(row[c]) for c in SKILL_LEVEL_COLUMNS])
    return skill_rows, level_rows


def build_skill_limits(design, skill_ids):
    rules = design["skillLimits"]
    starters = rules["starterSkills"]
    chapters = rules["chapters"]
    patterns = rules["patternByLevelDigit"]
    rows = []
    for level in range(GAME_LEVEL_COUNT):
        limits = []
        if level < rules["tutorialLevels"]:
            # The first levels teach: a starter skill costs nothing and two more show up often.
            n = len(starters)
            limits = [("Free", starters[level % n]), ("ProbabilityUp", starters[(level + 1) % n]),
                      ("ProbabilityUp", starters[(level + 2) % n])]
        else:
            chapter = level // LEVELS_PER_CHAPTER
            block = (level % LEVELS_PER_CHAPTER) // 10
            lists = {"theme": chapters[chapter]["theme"], "foil": chapters[chapter]["foil"]}
            for entry in patterns[str(level % 10)]:
                kind, list_name, offset = entry[0], entry[1], entry[2]
                first = entry[3] if len(entry) > 3 else 0
                last = entry[4] if len(entry) > 4 else CHAPTER_COUNT - 1
                if not first <= chapter <= last:
                    continue
                pool = lists[list_name]
                limits.append((kind, pool[(block + offset) % len(pool)]))
        seen = set()
        for kind, skill in limits:
            if skill in seen:
                raise DesignError("level %d: skill %d is limited twice" % (level, skill))
            if skill not in skill_ids:
                raise DesignError("level %d: unknown skill %d" % (level, skill))
            seen.add(skill)
            rows.append([str(level), str(LIMIT_TYPES[kind]), str(skill)])
        if not seen:
            raise DesignError("level %d: no skill rule (every story level needs one)" % level)
    return rows


def build_story_rounds(design):
    rows = []
    for round_id, rnd in enumerate(design["storyRounds"]):
        for loop_id, counts in enumerate(rnd["loops"]):
            if len(counts) != 4:
                raise DesignError("story round %d loop %d: four monster counts expected" % (round_id, loop_id))
            rows.append(["0", str(round_id), str(loop_id)] + [str(c) for c in counts])
    return rows


def trial_round_loops(trial, round_id):
    """The loops of a generated trial round (see levels.json)."""
    p, t = round_id % 5, round_id // 5
    sp, bp, guard = trial["smallPerLoop"], trial["bigPerLoop"], trial["fifthRoundGuard"]
    small = sp["base"] + sp["perSetPosition"] * p + sp["perSetCleared"] * min(t, sp["setsClearedCap"])
    big = min(bp["base"] + bp["perTwoPositions"] * (p // 2) + bp["perThreeSets"] * (t // 3), bp["cap"])
    loops = [[small + 2 * i, big, 0, 0] for i in range(trial["loopsPerRound"])]
    if p == 4:
        small_bosses = min(guard["smallBossBase"] + guard["perFourSets"] * (t // 4), guard["cap"])
        big_boss = 1 if (round_id + 1) % trial["bigBossEveryRounds"] == 0 else 0
        loops.append([0, guard["big"], small_bosses, big_boss])
    return loops


def build_trial(design):
    trial = design["trial"]
    rounds = [trial_round_loops(trial, r) for r in range(trial["generatedRounds"])]
    rounds.append(trial["endlessRow"])
    rows = []
    for round_id, loops in enumerate(rounds):
        for loop_id, counts in enumerate(loops):
            rows.append([str(round_id), str(loop_id)] + [str(c) for c in counts])
    return rows


def build_equipment(design):
    rows, rates = [], []
    for slot in design["slots"]:
        for quality, pieces in enumerate(slot["qualities"]):
            for index, names in enumerate(pieces):
                if index >= 10:
                    raise DesignError("slot %d quality %d: at most ten pieces keep ids apart" % (slot["slot"], quality))
                eid = slot["slot"] * 100 + quality * 10 + index
                cells = [text_cell(n, "equipment %d name" % eid) for n in names]
                if len(cells) != 3:
                    raise DesignError("equipment %d: three names expected" % eid)
                rows.append([str(eid), str(slot["slot"])] + cells + [str(quality)])
    for step, weights in enumerate(design["newEquipmentRates"]["steps"]):
        if len(weights) != 5:
            raise DesignError("progress step %d: five quality weights expected" % step)
        for quality, weight in enumerate(weights):
            # The middle column is not read by the game; it names the quality for the reader.
            rates.append([str(step), str(quality), str(weight)])
    return rows, rates


def two_significant(value):
    value = Decimal(value)
    if value <= 0:
        raise DesignError("a reward must be positive")
    exponent = value.adjusted() - 1
    quantum = Decimal(1).scaleb(exponent)
    return int(value.quantize(quantum, rounding=ROUND_HALF_EVEN)) if exponent >= 0 else int(
        value.quantize(Decimal(1), rounding=ROUND_HALF_EVEN))


def achievement_list(design):
    """(id, type, condition, [(reward type, amount)]) in table order."""
    ach = design["achievements"]
    ms = ach["milestones"]

    def level_soul(level):
        return two_significant(Decimal(ms["soulBase"]) * Decimal(ms["soulGrowth"]) ** (level // 10))

    out = [(ach["match"]["id"], "Match", 0, list(ach["match"]["rewards"].items()))]
    for ch in ach["chapters"]:
        c = ch["chapter"]
        rewards = list(ch["rewards"].items())
        soul = level_soul(c * LEVELS_PER_CHAPTER + LEVELS_PER_CHAPTER - 1) * ach["chapterSoulTimesMilestone"]
        rewards.insert(1, ("Soul", soul))
        out.append((1 + c, "PassChapter", c, rewards))
    levels = {}
    for first in ach["firstSteps"]:
        levels[first["level"]] = list(first["rewards"].items())
    for level in range(ms["firstLevel"], GAME_LEVEL_COUNT, ms["everyLevels"]):
        chapter = level // LEVELS_PER_CHAPTER
        rewards = [("Gold", ms["goldBase"] + ms["goldPerChapter"] * chapter), ("Soul", level_soul(level))]
        if level >= ms["gemFirstLevel"] and (level - ms["gemFirstLevel"]) % ms["gemEveryLevels"] == 0:
            rewards.append(("Gem", min(1 + chapter, MAX_GEM_LEVEL)))
        if level in levels:
            raise DesignError("level %d has two achievements" % level)
        levels[level] = rewards
    for level in sorted(levels):
        out.append((100 + level, "PassLevel", level, levels[level]))
    return out


def build_achievements(design):
    rows = []
    for aid, kind, condition, rewards in achievement_list(design):
        seen = set()
        for reward, amount in rewards:
            if reward in seen:
                raise DesignError("achievement %d repeats reward %s" % (aid, reward))
            seen.add(reward)
            if not isinstance(amount, int) or amount <= 0:
                raise DesignError("achievement %d %s: %r is not a positive whole number" % (aid, reward, amount))
            rows.append([str(aid), str(ACHIEV_TYPES[kind]), str(condition), str(REWARD_TYPES[reward]), str(amount)])
    return rows


def build_pet_and_rank(design):
    stars = design["petStars"]["stars"]
    pet = [[str(s), str(stars[str(s)][0]), str(stars[str(s)][1])] for s in sorted(int(k) for k in stars)]
    rank = [[str(bound), str(cans)] for bound, cans in design["rankRewards"]["brackets"]]
    hunt = design["treasureHunt"]["stars"]
    tanbao = []
    for s in sorted(int(k) for k in hunt):
        entry = hunt[str(s)]
        if len(entry["rates"]) != MAX_GEM_LEVEL:
            raise DesignError("treasure hunt star %d: six gem-level rates expected" % s)
        total = sum(Decimal(r) for r in entry["rates"])
        if total != 1:
            raise DesignError("treasure hunt star %d: the rates add up to %s, not 1" % (s, total))
        tanbao.append([str(s)] + [number(Decimal(r)) for r in entry["rates"]] + [str(entry["countBase"])])
    return pet, rank, tanbao


def build_countries(design):
    rows, py = [], []
    for c in design["countries"]:
        cid = c["id"]
        rows.append([str(cid), text_cell(c["sc"], "country %d" % cid), text_cell(c["tc"], "country %d" % cid),
                     text_cell(c["en"], "country %d" % cid)])
        py.append([str(cid), text_cell(c["py"], "country %d pinyin" % cid)])
    return rows, py


def build_word_list(design):
    lines = []
    for group in design["groups"]:
        words = [text_cell(w, "word list %s" % group["name"]) for w in group["words"]]
        lines.append(",".join(words))
    return "\r\n".join(lines).encode("utf-8")


def build_all(design_dir=HERE):
    """Every output file's bytes: {"GameDatas/<Name>": bytes, "PingBiCiKu": bytes}."""
    skills = load_design("skills.json", design_dir)
    levels = load_design("levels.json", design_dir)
    equipment = load_design("equipment.json", design_dir)
    rewards = load_design("rewards.json", design_dir)
    countries = load_design("countries.json", design_dir)
    words = load_design("words.json", design_dir)

    skill_rows, level_rows = build_skills(skills)
    skill_ids = {s["id"] for s in skills["skills"]}
    equip_rows, rate_rows = build_equipment(equipment)
    pet, rank, tanbao = build_pet_and_rank(rewards)
    country_rows, py_rows = build_countries(countries)
    tables = {
        "SkillDatas": skill_rows,
        "SkillLevelDatas": level_rows,
        "SkillLimitDatas": build_skill_limits(levels, skill_ids),
        "GameLevelDatas": build_story_rounds(levels),
        "TrialMonsterDatas": build_trial(levels),
        "EquipmentDatas": equip_rows,
        "NewEquipmentRates": rate_rows,
        "AchievDatas": build_achievements(rewards),
        "PatUpStarDatas": pet,
        "RankRewardDatas": rank,
        "TanBaoDatas": tanbao,
        "CountryDatas": country_rows,
        "CountryNamePY": py_rows,
    }
    out = {"GameDatas/" + name: layout(tables[name], name) for name in TABLE_ORDER}
    out[WORD_LIST] = build_word_list(words)
    return out


def digest_of(files):
    md5 = hashlib.md5()
    for name in TABLE_ORDER:
        md5.update(files["GameDatas/" + name])
    return md5.hexdigest().upper()


def digest_file_text(files):
    return '"%s"\n' % digest_of(files)


def write_all(assets_dir=DEFAULT_ASSETS, digest_path=DEFAULT_DIGEST, design_dir=HERE):
    files = build_all(design_dir)
    for name, data in files.items():
        path = os.path.join(assets_dir, name + ".txt")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    os.makedirs(os.path.dirname(digest_path), exist_ok=True)
    with open(digest_path, "wb") as f:
        f.write(digest_file_text(files).encode("ascii"))
    return files


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", default=DEFAULT_ASSETS, help="assets folder to write into")
    parser.add_argument("--digest", default=DEFAULT_DIGEST, help="digest include file to write")
    parser.add_argument("--report", action="store_true", help="print the skill damage estimate")
    args = parser.parse_args(argv)
    try:
        files = write_all(args.assets, args.digest)
    except DesignError as e:
        print("make_tables: " + str(e), file=sys.stderr)
        return 1
    for name in TABLE_ORDER:
        data = files["GameDatas/" + name]
        print("%-18s %5d rows" % (name, data.count(b"\r\n") + 1))
    print("%-18s %5d lines" % (WORD_LIST, files[WORD_LIST].count(b"\r\n") + 1))
    print("digest %s" % digest_of(files))
    if args.report:
        print(balance_report(load_design("skills.json")))
    return 0


if __name__ == "__main__":
    sys.exit(main())
