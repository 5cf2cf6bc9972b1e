"""Ringfall's sound effects and jingles, one function per clip.

Each recipe returns mono float samples at full working level; make.py trims, normalises and
limits them. Short effects start with a fast attack and die quickly because many of them
overlap in a busy fight.
"""
from __future__ import annotations

import math

import numpy as np

import instruments as ins
from dsp import (SR, bandpass, brown, convolve, crackle, env_adsr, env_exp, env_points, eq, fade,
                 highpass, hz, lowpass, n_of, partials, pulse, reverb_ir, rng_for, saturate, saw,
                 sine, sweep, times, white)


def _place(out: np.ndarray, x: np.ndarray, at: float, gain: float = 1.0) -> None:
    s = n_of(at)
    k = min(len(x), len(out) - s)
    if k > 0:
        out[s:s + k] += gain * x[:k]


def _room(x: np.ndarray, rt60: float, wet: float, seed: str, bright: float = 6000.0) -> np.ndarray:
    """A little space around an effect; returns mono, the tail included."""
    ir = reverb_ir(min(3.0, rt60 * 1.3), rt60, rng_for("room", seed), channels=1, bright_hz=bright)
    y = convolve(x, ir)[0]
    out = np.zeros(len(y))
    out[:len(x)] += x
    return out + wet * y


def _smooth_noise(n: int, rng, rate_hz: float) -> np.ndarray:
    """Slowly wandering random values in -1..1 (a new target every 1/rate_hz seconds)."""
    k = max(2, int(n * rate_hz / SR) + 2)
    pts = rng.uniform(-1.0, 1.0, k)
    return np.interp(np.arange(n), np.linspace(0, n, k), pts)


# ----------------------------------------------------------------------------------------------
# Interface


def button_sound() -> np.ndarray:
    """A soft rounded pop with a small woody tick."""
    n = n_of(0.13)
    t = times(n)
    rng = rng_for("ButtonSound")
    f = 420.0 + 760.0 * (1.0 - np.exp(-t / 0.010))
    body = sine(f, n) * env_exp(n, 0.026, 0.0012)
    tick = bandpass(white(n, rng), 2400, 6500) * env_exp(n, 0.0022, 0.0002)
    knock = sine(1850.0, n) * env_exp(n, 0.007, 0.0004)
    return body + 0.22 * tick + 0.18 * knock


# ----------------------------------------------------------------------------------------------
# Hits


def monster_be_attack() -> np.ndarray:
    """Short meaty thwack: a woody knock in the low mids, a slap of noise, a little crunch,
    over a small thump. Kept brief and rounded because a fight plays it up to ten times a
    second."""
    n = n_of(0.15)
    t = times(n)
    rng = rng_for("MonsterBeAttack")
    body = sine(190.0 + 260.0 * np.exp(-t / 0.01), n) * env_exp(n, 0.028, 0.0006)
    body += 0.35 * sine(80.0 + 60.0 * np.exp(-t / 0.02), n) * env_exp(n, 0.04, 0.0008)
    knock = bandpass(white(n, rng), 350, 1500) * env_exp(n, 0.024, 0.0005)
    slap = bandpass(white(n, rng), 1200, 4000) * env_exp(n, 0.009, 0.0003)
    crunch = bandpass(crackle(n, rng, 600, 0.0008), 900, 4500) * env_exp(n, 0.03)
    x = saturate(1.0 * body + 1.6 * knock + 0.6 * slap + 0.5 * crunch, 2.5)
    return lowpass(x, 6000)


def player_be_attack() -> np.ndarray:
    """The hero is hurt: a dull body thud and a short, throaty grunt-like tone."""
    n = n_of(0.36)
    t = times(n)
    rng = rng_for("PlayerBeAttack")
    thud = sine(60.0 + 120.0 * np.exp(-t / 0.02), n) * env_exp(n, 0.07, 0.0008)
    dull = bandpass(white(n, rng), 150, 900) * env_exp(n, 0.03, 0.0005)
    # grunt: a falling glottal buzz through three vowel formants ("uh")
    g0 = 0.012
    tg = np.maximum(t - g0, 0.0)
    wobble = 1.0 + 0.012 * np.interp(t, np.linspace(0, t[-1], 30), rng.uniform(-1, 1, 30))
    f0 = (112.0 + 55.0 * np.exp(-tg / 0.06)) * wobble
    buzz = 0.7 * saw(f0, n) + 0.3 * pulse(f0, n, 0.12)
    vowel = (1.0 * eq(buzz, "band", 640, 4.0) + 0.8 * eq(buzz, "band", 1150, 6.0)
             + 0.3 * eq(buzz, "band", 2450, 8.0))
    vowel += 0.05 * bandpass(white(n, rng), 500, 2500)  # breath
    grunt_env = env_points(n, [(0, 0), (g0, 0), (g0 + 0.02, 1.0), (g0 + 0.09, 0.75), (g0 + 0.2, 0.0),
                               (1.0, 0.0)])
    return saturate(0.8 * thud + 0.5 * dull + 1.8 * vowel * grunt_env, 1.5)

# ----------------------------------------------------------------------------------------------
# Pickups


def hui_fu() -> np.ndarray:
    """Healing: a soft upward harp-like run of chimes over a warm swell, sparkles drifting up."""
    n = n_of(0.9)
    t = times(n)
    rng = rng_for("HuiFu")
    out = np.zeros(n)
    run = ("F5", "G5", "A5", "C6", "D6", "F6", "G6", "A6", "C7", "D7")
    for i, name in enumerate(run):
        at = 0.3 * (i / (len(run) - 1)) ** 1.15
        _place(out, ins.bell(hz(name), 0.3, 0.75 - 0.035 * i, 0.3), at, 0.5)
    swell_f = hz("F4") * 2.0 ** (np.clip(t / 0.4, 0, 1) * 12.0 / 12.0)
    swell = sine(swell_f, n) + 0.4 * sine(swell_f * 1.5, n) + 0.25 * sine(swell_f * 2.0, n)
    swell *= 1.0 + 0.2 * np.sin(2 * math.pi * 6.0 * t)
    out += 0.3 * swell * env_points(n, [(0, 0), (0.15, 1.0), (0.4, 0.6), (0.8, 0.0), (1.0, 0.0)])
    for _ in range(16):
        at = rng.uniform(0.08, 0.6)
        f = rng.uniform(3500, 7000) * (1.0 + 0.8 * at)
        k = n_of(0.08)
        ping = sine(min(f, 15000), k, rng.uniform()) * env_exp(k, 0.015, 0.001)
        _place(out, ping, at, rng.uniform(0.04, 0.1))
    return _room(out, 0.9, 0.35, "HuiFu")[:n]


def coin() -> np.ndarray:
    """Bright two-note ding: B5 then a ringing E6."""
    def tone(f, m):
        x = sine(f, m) + 0.35 * sine(2 * f, m) + 0.12 * sine(3 * f, m) + 0.1 * sine(f * 4.16, m)
        return x + 0.25 * lowpass(pulse(f, m, 0.5), 7000)

    n = n_of(0.48)
    out = np.zeros(n)
    m = n_of(0.09)
    first = tone(hz("B5"), m) * env_exp(m, 0.05, 0.0008)
    first *= np.clip((0.09 - times(m)) / 0.012, 0, 1)
    _place(out, first, 0.0, 0.8)
    m = n_of(0.4)
    _place(out, tone(hz("E6"), m) * env_exp(m, 0.12, 0.0008), 0.075, 1.0)
    return out


# ----------------------------------------------------------------------------------------------
# Skill launches


def fei_jian() -> np.ndarray:
    """Blade launch: a quick airy swish with a faint steel glint."""
    n = n_of(0.27)
    rng = rng_for("FeiJian")
    air = sweep(white(n, rng), [(0, 900), (0.08, 4200), (0.27, 1600)], q=2.2, kind="band", stages=2)
    air *= env_points(n, [(0, 0), (0.05, 1.0), (0.11, 0.55), (0.27, 0.0)]) ** 1.5
    glint = (sine(4350.0, n) + 0.6 * sine(6230.0, n)) * env_exp(n, 0.05, 0.015)
    return air + 0.06 * glint


def hui_xuan_biao() -> np.ndarray:
    """Boomerang launch: a whirring swoosh that spins faster as it leaves."""
    n = n_of(0.55)
    t = times(n)
    rng = rng_for("HuiXuanBiao")
    rate = 13.0 + 10.0 * t / t[-1]
    spin = 0.5 + 0.5 * np.sin(2 * math.pi * np.cumsum(rate) / SR)
    spin = 0.25 + 0.75 * spin ** 2
    air = sweep(white(n, rng), [(0, 700), (0.25, 2800), (0.55, 1300)], q=3.0, kind="band", stages=2)
    hum_f = 240.0 + 120.0 * np.sin(math.pi * np.clip(t / 0.5, 0, 1))
    hum = lowpass(saw(hum_f, n), 1400)
    env = env_points(n, [(0, 0), (0.07, 1.0), (0.32, 0.8), (0.55, 0.0)])
    return (air + 0.12 * hum) * spin * env


def pan_long_gun() -> np.ndarray:
    """Dragon staff: a heavy spinning whoosh with weight behind it."""
    n = n_of(0.65)
    t = times(n)
    rng = rng_for("PanLongGun")
    rate = 6.5 + 5.0 * t / t[-1]
    spin = 0.5 + 0.5 * np.sin(2 * math.pi * np.cumsum(rate) / SR)
    spin = 0.15 + 0.85 * spin ** 3
    air = sweep(white(n, rng), [(0, 380), (0.3, 1500), (0.65, 520)], q=1.8, kind="band", stages=2)
    body = lowpass(brown(n, rng), 300)
    hum_f = 82.0 + 25.0 * np.sin(math.pi * np.clip(t / 0.6, 0, 1))
    hum = lowpass(saturate(saw(hum_f, n), 1.5), 900)
    env = env_points(n, [(0, 0.3), (0.08, 0.8), (0.28, 1.0), (0.65, 0.0)])
    return saturate((1.0 * air + 0.45 * body + 0.4 * hum) * spin * env, 1.4)


def po_tian() -> np.ndarray:
    """Skybreaker blade: air torn open, a slicing hiss over a low pressure burst."""
    n = n_of(0.42)
    t = times(n)
    rng = rng_for("PoTian")
    snap = highpass(white(n, rng), 3000) * env_exp(n, 0.003, 0.0002)
    slice_ = sweep(white(n, rng), [(0, 2200), (0.05, 9000), (0.22, 3500), (0.42, 3000)], q=3.5,
                   kind="band", stages=2) * env_exp(n, 0.075, 0.004)
    whump = lowpass(white(n, rng), 330) * env_exp(n, 0.06, 0.003)
    whump += 0.8 * sine(50.0 + 55.0 * np.exp(-t / 0.04), n) * env_exp(n, 0.07, 0.002)
    ring = eq(white(n, rng), "band", 5600, 14.0) * env_exp(n, 0.12, 0.02)
    ring += 0.05 * (sine(2930.0, n) + 0.7 * sine(4110.0, n)) * env_exp(n, 0.13, 0.01)
    return 0.5 * snap + 1.0 * slice_ + 0.45 * whump + 0.6 * ring


def san_cha_ji() -> np.ndarray:
    """Trident: a bright metallic zing as it flies, then a thud as it lands."""
    n = n_of(0.58)
    t = times(n)
    rng = rng_for("SanChaJi")
    f = 1500.0 + 1700.0 * (1.0 - np.exp(-t / 0.05))
    tines = sum(sine(f * r, n, rng.uniform()) for r in (1.0, 1.013, 0.987)) / 3.0
    tines += 0.3 * sine(f * 2.41, n) + 0.15 * sine(f * 3.9, n)
    zing = tines * env_adsr(n, 0.006, 0.06, 0.35, 0.05, 0.13)
    zing += 0.3 * sweep(white(n, rng), [(0, 3000), (0.13, 8000)], q=3, kind="band") * env_exp(n, 0.05, 0.004)
    land = np.zeros(n)
    m = n_of(0.4)
    tm = times(m)
    thud = 0.6 * sine(60.0 + 90.0 * np.exp(-tm / 0.025), m) * env_exp(m, 0.07, 0.0008)
    thud += 0.6 * bandpass(white(m, rng), 200, 1200) * env_exp(m, 0.03, 0.0005)
    thud += 0.12 * partials(1180.0, m, (1.0, 2.32, 4.1), (1.0, 0.5, 0.3), (0.12, 0.07, 0.04))
    _place(land, thud, 0.14)
    return 0.6 * zing + saturate(land, 1.6)


# ----------------------------------------------------------------------------------------------
# Skill impacts


def bao_zha() -> np.ndarray:
    """Bomb: a punchy boom, a blast of noise closing down, then a crackling tail."""
    n = n_of(0.95)
    t = times(n)
    rng = rng_for("BaoZha")
    boom = sine(40.0 + 130.0 * np.exp(-t / 0.035), n) * env_exp(n, 0.18, 0.0008)
    punch = bandpass(white(n, rng), 150, 1200) * env_exp(n, 0.05, 0.0008)
    blast = sweep(white(n, rng), [(0, 7000), (0.05, 2600), (0.35, 500), (0.95, 300)], q=0.8)
    blast *= env_exp(n, 0.16, 0.0008)
    rumble = lowpass(brown(n, rng), 200) * env_exp(n, 0.3, 0.015)
    tail = bandpass(crackle(n, rng, 260, 0.0015), 700, 9000)
    tail *= env_points(n, [(0, 0), (0.04, 1.0), (0.95, 0.0)]) ** 2.2
    return saturate(0.9 * boom + 0.9 * punch + 1.1 * blast + 0.5 * rumble + 1.0 * tail, 2.6)


def lei_ji() -> np.ndarray:
    """Thunder strike: a sharp electric crack and buzzing arc, then a rolling rumble."""
    n = n_of(0.95)
    rng = rng_for("LeiJi")
    crack = highpass(white(n, rng), 1200) * env_exp(n, 0.016, 0.0002)
    crack += 0.7 * bandpass(white(n, rng), 400, 2500) * env_exp(n, 0.03, 0.0003)
    arc_f = 115.0 * (1.0 + 0.35 * _smooth_noise(n, rng, 180.0))
    arc = saturate(saw(arc_f, n) + 0.6 * pulse(arc_f * 1.51, n, 0.2), 2.5)
    arc = bandpass(arc, 250, 7000) * (0.5 + 0.5 * np.abs(_smooth_noise(n, rng, 90.0)))
    arc *= env_points(n, [(0, 0), (0.004, 1.0), (0.1, 0.7), (0.2, 0.0), (1, 0)])
    sizzle = highpass(crackle(n, rng, 1600, 0.0006), 2500) * env_exp(n, 0.09, 0.002)
    roll = 0.6 + 0.4 * _smooth_noise(n, rng, 7.0)
    rumble = lowpass(brown(n, rng), 220) * roll * env_points(
        n, [(0, 0), (0.04, 1.0), (0.3, 0.55), (0.95, 0.0)]) ** 1.6
    return saturate(1.0 * crack + 0.8 * arc + 0.6 * sizzle + 0.5 * rumble, 1.8)


def zhen_di_chui() -> np.ndarray:
    """Quake hammer: a deep ground-shaking thump, a crunch of stone, a low rumble."""
    n = n_of(0.75)
    t = times(n)
    rng = rng_for("ZhenDiChui")
    thump = sine(38.0 + 110.0 * np.exp(-t / 0.045), n) * env_exp(n, 0.2, 0.0008)
    thock = sine(120.0 + 160.0 * np.exp(-t / 0.012), n) * env_exp(n, 0.06, 0.0006)
    crunch = bandpass(white(n, rng), 180, 1500) * env_exp(n, 0.055, 0.0005)
    debris = bandpass(crackle(n, rng, 320, 0.002), 300, 3000)
    debris *= env_points(n, [(0, 0), (0.03, 1.0), (0.5, 0.0), (1, 0)])
    rumble = lowpass(brown(n, rng), 140) * env_exp(n, 0.28, 0.02)
    return saturate(1.0 * thump + 0.7 * thock + 1.0 * crunch + 0.8 * debris + 0.6 * rumble, 2.6)


def yan_yue_dao() -> np.ndarray:
    """Crescent glaive: a bright slash that rings like a struck blade."""
    n = n_of(0.7)
    rng = rng_for("YanYueDao")
    slash = sweep(white(n, rng), [(0, 2800), (0.05, 7200), (0.12, 3600), (0.7, 3000)], q=3.0,
                  kind="band", stages=2) * env_points(n, [(0, 0), (0.02, 1.0), (0.12, 0.0), (1, 0)])
    ring = np.zeros(n)
    m = n_of(0.66)
    blade = partials(1240.0, m, (1.0, 1.0045, 2.32, 2.334, 4.25, 6.63),
                     (1.0, 0.8, 0.5, 0.4, 0.25, 0.12), (0.42, 0.4, 0.2, 0.2, 0.1, 0.06), rng)
    blade += 0.5 * bandpass(white(m, rng), 2500, 9000) * env_exp(m, 0.006, 0.0003)
    _place(ring, blade, 0.035)
    return 0.8 * slash + 0.45 * ring


# ----------------------------------------------------------------------------------------------
# Warnings and rewards


def jing_bao() -> np.ndarray:
    """Boss warning: two blasts of a dissonant alarm horn, each scooping up in pitch."""
    n = n_of(1.05)
    out = np.zeros(n)
    rng = rng_for("JingBao")
    for k, at in enumerate((0.0, 0.5)):
        m = n_of(0.46)
        tm = times(m)
        scoop = 2.0 ** ((-90.0 * np.exp(-tm / 0.05) + 40.0 * tm / 0.46) / 1200.0)
        f1, f2 = 440.0 * scoop, 622.25 * scoop
        src = saw(f1, m, rng.uniform()) + 0.8 * saw(f2, m, rng.uniform()) + 0.55 * pulse(f1 / 2, m, 0.5)
        src = sweep(src, 900 + 2600 * (1.0 - np.exp(-tm / 0.03)), q=1.2)
        src *= env_adsr(m, 0.012, 0.2, 0.85, 0.035, 0.40)
        src *= 1.0 + 0.12 * np.sin(2 * math.pi * 11.0 * tm)
        _place(out, src, at)
    out = saturate(out * 0.6, 1.6)
    return _room(out, 0.6, 0.18, "JingBao")[:n_of(1.1)]


def upgrade_talent() -> np.ndarray:
    """Talent upgraded: a quick ascending arpeggio landing on a bright major chord."""
    n = n_of(0.95)
    out = np.zeros(n)
    seq = ("C5", "E5", "G5", "C6", "E6", "G6")
    for i, name in enumerate(seq):
        f = hz(name)
        at = 0.05 * i
        last = i == len(seq) - 1
        _place(out, ins.pluck(f, 0.3 if last else 0.08, 0.9, 5200.0, 0.16 if last else 0.09), at, 0.8)
        _place(out, ins.bell(f, 0.3, 0.8, 0.35 if last else 0.15), at, 0.55)
    for name in ("C6", "E6", "G6"):
        _place(out, ins.bell(hz(name) * 2, 0.3, 0.5, 0.3), 0.26, 0.25)
    return _room(out, 0.8, 0.28, "UpgradeTalent")[:n]


def enhance_success() -> np.ndarray:
    """Equipment enhanced: a forge hammer on an anvil, then sparks and a rising sparkle."""
    n = n_of(0.95)
    rng = rng_for("EnhanceSuccess")
    anvil = partials(830.0, n, (1.0, 2.71, 3.05, 4.63, 6.92, 9.1), (1.0, 0.6, 0.35, 0.4, 0.22, 0.12),
                     (0.38, 0.22, 0.2, 0.12, 0.07, 0.05), rng)
    strike = bandpass(white(n, rng), 1800, 9000) * env_exp(n, 0.006, 0.0002)
    thunk = sine(190.0, n) * env_exp(n, 0.04, 0.0005)
    out = 0.55 * anvil + 0.6 * strike + 0.45 * thunk
    sparks = highpass(crackle(n, rng, 900, 0.0004), 4000) * env_points(
        n, [(0, 0), (0.01, 1.0), (0.3, 0.0), (1, 0)])
    out += 0.35 * sparks
    for i, name in enumerate(("G6", "B6", "D7", "G7")):
        _place(out, ins.bell(hz(name), 0.3, 0.6, 0.25), 0.16 + 0.06 * i, 0.35)
    return _room(out, 0.9, 0.22, "EnhanceSuccess")[:n]


def _voices(out: np.ndarray, voice, notes, gain: float = 1.0) -> None:
    for at, dur, name, vel in notes:
        _place(out, voice(hz(name), dur, vel), at, gain)


def vectory() -> np.ndarray:
    """Battle won: a bright brass fanfare on C major with timpani and a cymbal."""
    n = n_of(2.45)
    out = np.zeros(n)
    tune = [(0.00, 0.10, "G4", 0.85), (0.12, 0.10, "C5", 0.85), (0.24, 0.10, "E5", 0.9),
            (0.36, 0.36, "G5", 1.0), (0.76, 0.14, "E5", 0.85), (0.94, 1.05, "G5", 1.0)]
    _voices(out, ins.brass, tune, 0.55)
    # a bright pluck under each note gives the quick pick-up notes their edge
    _voices(out, lambda f, d, v: ins.pluck(f, d, v, 6000.0, 0.12), tune, 0.35)
    _voices(out, lambda f, d, v: ins.brass(f, d, v, 5.0), [
        (0.36, 0.36, "E5", 0.8), (0.76, 0.14, "C5", 0.75), (0.94, 1.05, "E5", 0.85),
        (0.36, 0.36, "C5", 0.7), (0.94, 1.05, "C5", 0.8), (0.94, 1.05, "G4", 0.75)], 0.32)
    _voices(out, lambda f, d, v: ins.brass(f, d, v, 3.5), [
        (0.36, 0.36, "C3", 0.8), (0.94, 1.05, "C3", 0.9)], 0.35)
    _place(out, ins.tom(98.0, 1.0, 0.3), 0.36, 0.35)
    _place(out, ins.tom(65.4, 1.0, 0.45, 0.9), 0.94, 0.45)
    _place(out, ins.snare(0.5), 0.76, 0.3)
    _place(out, ins.crash(0.8, 1.5, 0.55), 0.94, 0.45)
    for i, name in enumerate(("C6", "E6", "G6", "C7")):
        _place(out, ins.bell(hz(name), 0.4, 0.6, 0.5), 1.0 + 0.07 * i, 0.22)
    out = _room(out, 1.3, 0.3, "Vectory")[:n]
    return fade(out, 0.0005, 0.3)


def fail() -> np.ndarray:
    """Battle lost: a gentle, falling line that settles on a low minor chord."""
    n = n_of(2.45)
    out = np.zeros(n)
    step = 0.34
    line = [(0 * step, step, "E5"), (1 * step, step, "D5"), (2 * step, step, "C5"),
            (3 * step, step, "B4"), (4 * step, 0.95, "A4")]
    for at, dur, name in line:
        _place(out, ins.flute(hz(name), dur * 0.95, 0.9, 0.7), at, 0.75)
        _place(out, ins.marimba(hz(name) / 2, dur, 0.5), at, 0.3)
    chords = [(0.0, 2 * step, ("A3", "C4", "E4")), (2 * step, step, ("F3", "A3", "C4")),
              (3 * step, step, ("E3", "G#3", "B3")), (4 * step, 0.8, ("A3", "C4", "E4"))]
    for at, dur, names in chords:
        for name in names:
            _place(out, ins.pad(hz(name), dur, 0.6, 1300.0, 4, 9.0, 0.06, 0.5), at, 0.16)
    for at, dur, name in [(0.0, 2 * step, "A2"), (2 * step, step, "F2"), (3 * step, step, "E2"),
                          (4 * step, 0.8, "A2")]:
        _place(out, ins.round_bass(hz(name), dur, 0.6), at, 0.4)
    out = _room(out, 1.4, 0.3, "Fail")[:n]
    return fade(out, 0.0005, 0.35)


def kill_boss() -> np.ndarray:
    """Boss down: a huge hit, then a shimmering major chord with bells spilling over it."""
    n = n_of(1.6)
    t = times(n)
    rng = rng_for("KillBoss")
    out = np.zeros(n)
    hit = ins.kick(1.0, 150.0, 50.0, 0.25, 0.5, 0.8)
    _place(out, hit, 0.0, 1.0)
    blast = sweep(white(n, rng), [(0, 8000), (0.1, 1500), (0.6, 400)], q=0.8) * env_exp(n, 0.1, 0.0008)
    out += 0.6 * blast
    _place(out, ins.crash(0.9, 1.6, 0.6), 0.0, 0.5)
    shimmer = 1.0 + 0.15 * np.sin(2 * math.pi * 7.0 * t)
    chord = np.zeros(n)
    for name in ("C4", "G4", "C5", "E5", "G5"):
        _place(chord, ins.pad(hz(name), 0.9, 0.8, 3200.0, 5, 14.0, 0.06, 0.6), 0.05, 0.22)
    for name in ("C5", "E5", "G5"):
        _place(chord, ins.brass(hz(name), 0.7, 0.8, 6.0), 0.04, 0.2)
    out += chord * shimmer
    for i, name in enumerate(("G6", "C7", "E7", "G7", "E7", "G7")):
        _place(out, ins.bell(hz(name), 0.3, 0.6, 0.35), 0.12 + 0.07 * i, 0.22)
    out = _room(out, 1.3, 0.28, "KillBoss")[:n]
    return fade(out, 0.0005, 0.25)


def match_equipment() -> np.ndarray:
    """Opponent's gear revealed: a rising whoosh that lands on a bright sting."""
    n = n_of(0.9)
    rng = rng_for("MatchEquipment")
    hit = 0.24
    rise = sweep(white(n, rng), [(0, 500), (hit, 5200), (hit + 0.06, 3000), (0.9, 3000)], q=2.0,
                 kind="band", stages=2)
    rise *= env_points(n, [(0, 0.4), (hit, 1.0), (hit + 0.06, 0.0), (1, 0)]) ** 1.5
    out = 0.8 * rise
    for name, g in (("E5", 0.5), ("B5", 0.45), ("E6", 0.4), ("G#6", 0.25)):
        _place(out, ins.bell(hz(name), 0.3, 0.9, 0.3), hit, g)
    _place(out, ins.pluck(hz("E4"), 0.3, 1.0, 6000.0, 0.2), hit, 0.6)
    _place(out, ins.kick(0.9, 110.0, 45.0, 0.12, 0.15, 0.4), hit, 0.6)
    return _room(out, 0.8, 0.25, "MatchEquipment")[:n]


# Effect name -> recipe, in the game's sound-type order (music is in music.py).
RECIPES = {
    "ButtonSound": button_sound,
    "MonsterBeAttack": monster_be_attack,
    "PlayerBeAttack": player_be_attack,
    "HuiFu": hui_fu,
    "Coin": coin,
    "FeiJian": fei_jian,
    "HuiXuanBiao": hui_xuan_biao,
    "PanLongGun": pan_long_gun,
    "PoTian": po_tian,
    "BaoZha": bao_zha,
    "LeiJi": lei_ji,
    "ZhenDiChui": zhen_di_chui,
    "YanYueDao": yan_yue_dao,
    "SanChaJi": san_cha_ji,
    "JingBao": jing_bao,
    "UpgradeTalent": upgrade_talent,
    "EnhanceSuccess": enhance_success,
    "Vectory": vectory,
    "Fail": fail,
    "KillBoss": kill_boss,
    "MatchEquipment": match_equipment,
}
