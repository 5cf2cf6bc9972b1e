"""Ringfall's synth voices and drum kit, shared by the music loops and the jingles.

A voice is a function (freq_hz, seconds, velocity) -> mono samples, including its release tail,
so the returned array is usually longer than `seconds`. Voices draw any noise they need from a
generator seeded by their own arguments: the same note always sounds the same, which also lets
`cached` reuse a note that recurs (arpeggios and bass lines repeat a lot).
"""
from __future__ import annotations

import functools
import math

import numpy as np

from dsp import (bandpass, env_adsr, env_exp, highpass, lowpass, n_of, partials, pulse,
                 rng_for, saturate, saw, sine, sweep, times, triangle, white)


def cached(fn):
    """Memoise a voice on its arguments; the returned arrays are read-only."""
    @functools.lru_cache(maxsize=4096)
    def inner(*args, **kwargs):
        out = fn(*args, **kwargs)
        out.setflags(write=False)
        return out

    @functools.wraps(fn)
    def wrapper(*args, **kwargs):
        args = tuple(round(a, 6) if isinstance(a, float) else a for a in args)
        kwargs = {k: round(v, 6) if isinstance(v, float) else v for k, v in kwargs.items()}
        return inner(*args, **kwargs)
    wrapper.cache_clear = inner.cache_clear
    return wrapper


def _vibrato(n: int, rate: float, cents: float, delay: float, rise: float = 0.25) -> np.ndarray:
    t = times(n)
    depth = cents * np.clip((t - delay) / rise, 0.0, 1.0)
    return 2.0 ** (depth * np.sin(2.0 * math.pi * rate * t) / 1200.0)


def _detuned(osc, f, n, cents, rng):
    return osc(f * 2.0 ** (cents / 1200.0), n, rng.uniform())


# ----------------------------------------------------------------------------------------------
# Drums


@cached
def kick(vel: float = 1.0, f_hi: float = 150.0, f_lo: float = 47.0, decay: float = 0.20,
         click: float = 0.25, length: float = 0.5) -> np.ndarray:
    n = n_of(length)
    t = times(n)
    rng = rng_for("kick", vel, f_hi, f_lo, decay, click)
    f = f_lo + (f_hi - f_lo) * np.exp(-t / 0.03)
    body = sine(f, n) * env_exp(n, decay, 0.0008)
    body *= np.clip(1.0 - (t - length + 0.05) / 0.05, 0.0, 1.0)
    snap = bandpass(white(n, rng), 1800, 7000) * env_exp(n, 0.004, 0.0003)
    return vel * saturate(body + click * snap, 1.6)


@cached
def snare(vel: float = 1.0, tone_hz: float = 190.0, decay: float = 0.11, snappy: float = 1.0,
          length: float = 0.35) -> np.ndarray:
    n = n_of(length)
    t = times(n)
    rng = rng_for("snare", vel, tone_hz, decay, snappy)
    body = sine(tone_hz * (1.0 + 0.35 * np.exp(-t / 0.012)), n) * env_exp(n, 0.045, 0.0008)
    body += 0.45 * sine(tone_hz * 1.72, n) * env_exp(n, 0.03, 0.0008)
    wires = bandpass(white(n, rng), 1800, 10000) * env_exp(n, decay, 0.001)
    wires += 0.5 * highpass(white(n, rng), 6000) * env_exp(n, decay * 0.5, 0.0005)
    return vel * saturate(0.8 * body + 0.55 * snappy * wires, 1.2)


@cached
def clap(vel: float = 1.0, length: float = 0.3) -> np.ndarray:
    n = n_of(length)
    t = times(n)
    rng = rng_for("clap", vel)
    src = bandpass(white(n, rng), 900, 5200)
    e = np.zeros(n)
    for k, at in enumerate((0.0, 0.009, 0.018, 0.026)):
        m = t >= at
        e[m] += (0.8 if k < 3 else 1.0) * np.exp(-(t[m] - at) / (0.006 if k < 3 else 0.075))
    return vel * 0.8 * saturate(src * e, 1.1)


_METAL = (205.3, 304.4, 369.6, 522.7, 540.0, 800.0)


@cached
def hat(vel: float = 1.0, decay: float = 0.035, length: float = 0.2, tone: float = 1.0) -> np.ndarray:
    n = n_of(length)
    rng = rng_for("hat", vel, decay, tone)
    metal = sum(pulse(f * 1.7 * tone, n, 0.5, rng.uniform()) for f in _METAL) / len(_METAL)
    x = 0.6 * metal + 0.5 * white(n, rng)
    x = highpass(bandpass(x, 6500, 16000), 7000)
    return vel * x * env_exp(n, decay, 0.0005)


@cached
def shaker(vel: float = 1.0, length: float = 0.12) -> np.ndarray:
    n = n_of(length)
    t = times(n)
    rng = rng_for("shaker", vel)
    e = (1.0 - np.exp(-t / 0.008)) * np.exp(-t / 0.03)
    return vel * 1.6 * bandpass(white(n, rng), 3800, 10000) * e


@cached
def crash(vel: float = 1.0, length: float = 2.2, decay: float = 0.7) -> np.ndarray:
    n = n_of(length)
    t = times(n)
    rng = rng_for("crash", vel, length, decay)
    metal = sum(pulse(f * 2.3, n, 0.5, rng.uniform()) for f in _METAL) / len(_METAL)
    x = highpass(0.5 * metal + white(n, rng), 3500)
    x = lowpass(x, 13000)
    e = env_exp(n, decay, 0.001) * (0.6 + 0.4 * np.exp(-t / 0.05))
    e *= np.clip((length - t) / 0.3, 0.0, 1.0)
    return vel * 0.7 * x * e


@cached
def tom(freq: float, vel: float = 1.0, decay: float = 0.22, length: float = 0.6) -> np.ndarray:
    n = n_of(length)
    t = times(n)
    rng = rng_for("tom", freq, vel, decay)
    f = freq * (1.0 + 0.6 * np.exp(-t / 0.03))
    body = sine(f, n) * env_exp(n, decay, 0.001)
    skin = lowpass(white(n, rng), 3000) * env_exp(n, 0.02, 0.0005)
    body *= np.clip((length - t) / 0.05, 0.0, 1.0)
    return vel * saturate(body + 0.25 * skin, 1.4)


@cached
def taiko(vel: float = 1.0, freq: float = 68.0, length: float = 0.9) -> np.ndarray:
    """A big low drum: a deep skin plus the slap of the stick."""
    n = n_of(length)
    t = times(n)
    rng = rng_for("taiko", vel, freq)
    f = freq * (1.0 + 0.5 * np.exp(-t / 0.04))
    body = sine(f, n) * env_exp(n, 0.3, 0.002) + 0.3 * sine(f * 1.5, n) * env_exp(n, 0.12, 0.002)
    slap = bandpass(white(n, rng), 200, 2500) * env_exp(n, 0.03, 0.001)
    body *= np.clip((length - t) / 0.08, 0.0, 1.0)
    return vel * saturate(body + 0.45 * slap, 1.5)


# ----------------------------------------------------------------------------------------------
# Tonal voices


@cached
def pad(freq: float, dur: float, vel: float = 1.0, bright: float = 1800.0, voices: int = 5,
        detune: float = 11.0, attack: float = 0.35, release: float = 0.9, seed: int = 0) -> np.ndarray:
    """Soft string-like pad: detuned sawtooths through a gentle low-pass."""
    n = n_of(dur + release)
    rng = rng_for("pad", freq, dur, vel, seed)
    x = np.zeros(n)
    for d in np.linspace(-detune, detune, voices):
        x += _detuned(saw, freq, n, d + rng.uniform(-2, 2), rng)
    x /= voices
    x += 0.25 * sine(freq, n, rng.uniform())
    x = lowpass(x, bright, 2)
    return vel * x * env_adsr(n, attack, 0.6, 0.8, release * 0.45, dur)


@cached
def bass(freq: float, dur: float, vel: float = 1.0, cutoff: float = 600.0, reso: float = 1.1,
         env_amount: float = 3.0, sub: float = 0.7, drive: float = 1.6) -> np.ndarray:
    n = n_of(dur + 0.06)
    t = times(n)
    x = 0.65 * saw(freq, n) + 0.35 * pulse(freq, n, 0.3)
    fc = cutoff * (1.0 + env_amount * vel * np.exp(-t / 0.07))
    y = sweep(x, fc, q=reso) + sub * sine(freq, n)
    e = env_adsr(n, 0.003, 0.18, 0.75, 0.02, dur)
    return vel * 0.6 * saturate(y * e, drive)


@cached
def round_bass(freq: float, dur: float, vel: float = 1.0) -> np.ndarray:
    """Warm, rounded bass: a sine with a touch of triangle and a soft pluck on the attack."""
    n = n_of(dur + 0.08)
    t = times(n)
    x = sine(freq, n) + 0.3 * triangle(freq, n) + 0.25 * sine(2 * freq, n) * np.exp(-t / 0.05)
    e = env_adsr(n, 0.004, 0.25, 0.6, 0.03, dur)
    return vel * 0.7 * saturate(x * e, 1.2)


@cached
def pluck(freq: float, dur: float, vel: float = 1.0, bright: float = 4200.0, decay: float = 0.16,
          reso: float = 1.3) -> np.ndarray:
    """Plucked synth for arpeggios."""
    n = n_of(min(dur, 0.6) + decay * 5)
    t = times(n)
    rng = rng_for("pluck", freq, dur, vel, bright, decay)
    x = 0.5 * _detuned(saw, freq, n, 7, rng) + 0.5 * _detuned(saw, freq, n, -7, rng)
    x += 0.3 * pulse(freq * 2.0, n, 0.25, rng.uniform())
    fc = 350.0 + bright * vel * np.exp(-t / (decay * 0.55))
    y = sweep(x, fc, q=reso)
    e = env_exp(n, decay, 0.0015) * np.clip(1.0 - (t - dur) / 0.05, 0.0, 1.0)
    return vel * 0.5 * y * e


@cached
def lead(freq: float, dur: float, vel: float = 1.0, bright: float = 3200.0, vib: float = 16.0,
         attack: float = 0.012, release: float = 0.14, square: float = 0.25) -> np.ndarray:
    """Singing sawtooth lead with delayed vibrato."""
    n = n_of(dur + release)
    t = times(n)
    rng = rng_for("lead", freq, dur, vel, bright)
    f = freq * _vibrato(n, 5.6, vib, 0.16)
    x = 0.45 * _detuned(saw, f, n, 5, rng) + 0.45 * _detuned(saw, f, n, -5, rng)
    x += square * pulse(f, n, 0.5, rng.uniform())
    fc = bright * (0.7 + 0.6 * np.exp(-t / 0.12))
    y = sweep(x, fc, q=0.9)
    return vel * 0.55 * y * env_adsr(n, attack, 0.25, 0.78, release * 0.4, dur)


@cached
def flute(freq: float, dur: float, vel: float = 1.0, breath: float = 1.0) -> np.ndarray:
    """Airy flute/ocarina: a near-sine with a little breath and a chiff on the attack."""
    n = n_of(dur + 0.15)
    t = times(n)
    rng = rng_for("flute", freq, dur, vel)
    f = freq * _vibrato(n, 5.0, 11.0, 0.2, 0.3)
    tone = sine(f, n) + 0.2 * sine(2 * f, n, 0.1) + 0.07 * sine(3 * f, n, 0.3) + 0.03 * sine(4 * f, n)
    air = bandpass(white(n, rng), freq * 1.5, min(freq * 6, 16000))
    chiff = air * np.exp(-t / 0.03) * 0.35
    e = env_adsr(n, 0.045, 0.3, 0.82, 0.06, dur)
    return vel * 0.6 * (tone * e + breath * (0.04 * air * e + chiff))


@cached
def marimba(freq: float, dur: float, vel: float = 1.0) -> np.ndarray:
    n = n_of(0.9)
    t = times(n)
    rng = rng_for("marimba", freq, vel)
    d0 = 0.32 * (440.0 / freq) ** 0.35
    x = partials(freq, n, (1.0, 3.93, 9.2), (1.0, 0.3, 0.06), (d0, 0.06, 0.02))
    knock = bandpass(white(n, rng), freq * 2, min(freq * 8, 15000)) * np.exp(-t / 0.004)
    return vel * 0.7 * (x + 0.3 * knock) * np.clip(t / 0.001, 0, 1)


@cached
def bell(freq: float, dur: float = 0.5, vel: float = 1.0, decay: float = 1.0) -> np.ndarray:
    """Glockenspiel/celesta bell: slightly inharmonic partials, the highs dying first."""
    n = n_of(decay * 3.0)
    rng = rng_for("bell", freq, vel, decay)
    x = partials(freq, n, (1.0, 2.0, 2.76, 5.4, 8.93), (1.0, 0.35, 0.3, 0.14, 0.07),
                 tuple(decay * k for k in (1.0, 0.6, 0.4, 0.2, 0.1)), rng)
    return vel * 0.55 * x * np.clip(times(n) / 0.0008, 0, 1)


@cached
def brass(freq: float, dur: float, vel: float = 1.0, bright: float = 7.0, release: float = 0.16,
          vib: float = 12.0) -> np.ndarray:
    """Synth brass: detuned sawtooths whose filter opens with a 'blat' on each attack."""
    n = n_of(dur + release)
    t = times(n)
    rng = rng_for("brass", freq, dur, vel, bright)
    f = freq * _vibrato(n, 5.2, vib, 0.22)
    x = sum(_detuned(saw, f, n, c, rng) for c in (-6, 0, 6)) / 3.0
    opening = (1.0 - np.exp(-t / 0.025)) * (0.55 + 0.45 * np.exp(-t / 0.25))
    fc = freq * (1.2 + bright * vel * opening)
    y = sweep(x, np.minimum(fc, 12000), q=0.8)
    return vel * 0.55 * y * env_adsr(n, 0.02, 0.3, 0.8, release * 0.4, dur)


@cached
def stacc(freq: float, dur: float, vel: float = 1.0, bright: float = 2600.0) -> np.ndarray:
    """Short bowed-string stab for ostinatos."""
    n = n_of(min(dur, 0.25) + 0.12)
    t = times(n)
    rng = rng_for("stacc", freq, dur, vel, bright)
    x = sum(_detuned(saw, freq, n, c, rng) for c in (-9, -2, 6)) / 3.0
    fc = 500.0 + bright * vel * np.exp(-t / 0.07)
    y = sweep(x, fc, q=0.8)
    e = env_adsr(n, 0.004, 0.07, 0.25, 0.03, min(dur, 0.25))
    return vel * 0.7 * y * e
