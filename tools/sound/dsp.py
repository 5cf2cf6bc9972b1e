"""Signal building blocks for Ringfall's sound generator.

Everything here works on float64 numpy arrays at 44.1 kHz: oscillators, noise, envelopes,
filters (fixed and swept), a synthesised-impulse-response reverb, loudness measurement and a
look-ahead peak limiter. Nothing reads a sample file: every sound starts from maths.

Functions that take `wrap=True` treat the signal as one period of a loop, so a music loop
filtered, reverberated or limited here stays seamless from its last sample to its first.
"""
from __future__ import annotations

import math
import zlib

import numpy as np
from scipy import ndimage, signal

SR = 44100
TAU = 2.0 * math.pi


# ----------------------------------------------------------------------------------------------
# Time and randomness


def n_of(seconds: float) -> int:
    """Number of samples in `seconds`."""
    return max(0, int(round(seconds * SR)))


def times(n: int) -> np.ndarray:
    return np.arange(n, dtype=np.float64) / SR


def rng_for(*parts) -> np.random.Generator:
    """A random generator seeded from names and numbers, the same on every run and machine."""
    key = "|".join(str(p) for p in parts).encode("utf-8")
    return np.random.default_rng(zlib.crc32(key))


def midi_hz(note: float) -> float:
    return 440.0 * 2.0 ** ((note - 69.0) / 12.0)


_NOTE_INDEX = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def note(name: str) -> int:
    """MIDI number of a note name such as "C4", "F#3" or "Bb5" (C4 = 60)."""
    letter = name[0].upper()
    rest = name[1:]
    shift = 0
    while rest and rest[0] in "#b":
        shift += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + _NOTE_INDEX[letter] + shift


def hz(name: str) -> float:
    return midi_hz(note(name))


# ----------------------------------------------------------------------------------------------
# Oscillators. `freq` is a number or an array of per-sample frequencies (for sweeps and vibrato).


def phase(freq, n: int, start: float = 0.0) -> np.ndarray:
    """Running phase in cycles."""
    if np.isscalar(freq):
        return start + float(freq) * np.arange(n) / SR
    f = np.asarray(freq, dtype=np.float64)[:n]
    ph = np.empty(n)
    ph[0] = 0.0
    np.cumsum(f[:-1] / SR, out=ph[1:])
    return ph + start


def sine(freq, n: int, start: float = 0.0) -> np.ndarray:
    return np.sin(TAU * phase(freq, n, start))


def _blep(p: np.ndarray, dt: np.ndarray) -> np.ndarray:
    """Polynomial band-limited step correction for a ramp that wraps at p = 0."""
    out = np.zeros_like(p)
    m = p < dt
    t = p[m] / dt[m]
    out[m] = t + t - t * t - 1.0
    m = p > 1.0 - dt
    t = (p[m] - 1.0) / dt[m]
    out[m] = t * t + t + t + 1.0
    return out


def saw(freq, n: int, start: float = 0.0) -> np.ndarray:
    """Band-limited sawtooth (-1..1)."""
    ph = phase(freq, n, start)
    p = ph - np.floor(ph)
    f = np.asarray(freq, dtype=np.float64)
    f = np.full(n, float(f)) if f.ndim == 0 else f[:n]
    dt = np.clip(np.abs(f) / SR, 1e-9, 0.5)
    return 2.0 * p - 1.0 - _blep(p, dt)


def pulse(freq, n: int, width: float = 0.5, start: float = 0.0) -> np.ndarray:
    """Band-limited pulse wave made from two sawtooths; width 0.5 is a square."""
    return 0.5 * (saw(freq, n, start) - saw(freq, n, start + width))


def triangle(freq, n: int, start: float = 0.0) -> np.ndarray:
    ph = phase(freq, n, start + 0.25)
    p = ph - np.floor(ph)
    return 4.0 * np.abs(p - 0.5) - 1.0


def partials(f0, n: int, ratios, amps, decays=None, rng=None, detune_cents=0.0) -> np.ndarray:
    """Sum of sine partials at f0 * ratio, each with its own exponential decay (seconds)."""
    out = np.zeros(n)
    t = times(n)
    for i, (r, a) in enumerate(zip(ratios, amps)):
        f = f0 * r
        if np.isscalar(f) and f >= SR * 0.45:
            continue
        if detune_cents and rng is not None:
            f = f * 2.0 ** (rng.uniform(-detune_cents, detune_cents) / 1200.0)
        start = rng.uniform(0.0, 1.0) if rng is not None else 0.0
        p = sine(f, n, start)
        if decays is not None:
            p *= np.exp(-t / decays[i])
        out += a * p
    return out


# ----------------------------------------------------------------------------------------------
# Noise


def white(n: int, rng: np.random.Generator) -> np.ndarray:
    return rng.standard_normal(n)


def pink(n: int, rng: np.random.Generator) -> np.ndarray:
    b = [0.049922035, -0.095993537, 0.050612699, -0.004408786]
    a = [1.0, -2.494956002, 2.017265875, -0.522189400]
    x = signal.lfilter(b, a, rng.standard_normal(n + 2000))[2000:]
    return x / (np.std(x) + 1e-12)


def brown(n: int, rng: np.random.Generator) -> np.ndarray:
    x = signal.lfilter([1.0], [1.0, -0.997], rng.standard_normal(n + 4000))[4000:]
    x = x - signal.lfilter([0.002], [1.0, -0.998], x)
    return x / (np.std(x) + 1e-12)


def crackle(n: int, rng: np.random.Generator, rate_hz: float, decay_s: float = 0.002) -> np.ndarray:
    """Random clicks (a Poisson process) with random signs and sizes, each a tiny decaying burst."""
    x = np.zeros(n)
    count = rng.poisson(rate_hz * n / SR)
    where = rng.integers(0, max(1, n), count)
    x[where] = rng.uniform(0.3, 1.0, count) * rng.choice([-1.0, 1.0], count)
    k = np.exp(-times(n_of(decay_s * 6)) / decay_s)
    return signal.fftconvolve(x, k)[:n]


# ----------------------------------------------------------------------------------------------
# Envelopes


def env_exp(n: int, decay: float, attack: float = 0.001) -> np.ndarray:
    """Linear attack then exponential decay with time constant `decay` seconds."""
    t = times(n)
    a = max(attack, 1.0 / SR)
    e = np.exp(-np.maximum(t - a, 0.0) / decay)
    return e * np.clip(t / a, 0.0, 1.0)


def env_adsr(n: int, a: float, d: float, s: float, r: float, gate: float) -> np.ndarray:
    """Classic attack-decay-sustain-release; `gate` seconds until the release starts."""
    t = times(n)
    a = max(a, 1.0 / SR)
    e = np.where(t < a, t / a, s + (1.0 - s) * np.exp(-(t - a) / max(d, 1e-4)))
    g_level = s + (1.0 - s) * math.exp(-(gate - a) / max(d, 1e-4)) if gate > a else gate / a
    rel = t >= gate
    e[rel] = g_level * np.exp(-(t[rel] - gate) / max(r, 1e-4))
    return e


def env_points(n: int, points) -> np.ndarray:
    """Piecewise-linear envelope through (seconds, level) points."""
    ts, vs = zip(*points)
    return np.interp(times(n), ts, vs)


def fade(x: np.ndarray, fade_in: float = 0.0005, fade_out: float = 0.01) -> np.ndarray:
    """Short raised-cosine fades so a clip starts and ends on silence."""
    x = x.copy()
    k = min(n_of(fade_in), len(x) // 2)
    if k > 0:
        x[..., :k] *= 0.5 - 0.5 * np.cos(np.linspace(0.0, math.pi, k))
    k = min(n_of(fade_out), len(x) // 2)
    if k > 0:
        x[..., -k:] *= 0.5 + 0.5 * np.cos(np.linspace(0.0, math.pi, k))
    return x


# ----------------------------------------------------------------------------------------------
# Filters


def _sos(kind: str, freq, order: int = 2):
    nyq = SR * 0.5
    if kind in ("low", "high"):
        f = min(max(float(freq), 10.0), nyq * 0.95)
    else:
        f = [min(max(float(freq[0]), 10.0), nyq * 0.9), min(max(float(freq[1]), 20.0), nyq * 0.95)]
    return signal.butter(order, f, kind if kind != "band" else "bandpass", fs=SR, output="sos")


def _circular(fn, x: np.ndarray, pre: int) -> np.ndarray:
    """Run a causal filter over one period of a loop as if it had been playing forever."""
    pre = min(pre, x.shape[-1])
    y = fn(np.concatenate([x[..., -pre:], x], axis=-1))
    return y[..., pre:]


def lowpass(x, freq, order: int = 2, wrap: bool = False):
    sos = _sos("low", freq, order)
    f = lambda v: signal.sosfilt(sos, v, axis=-1)
    return _circular(f, x, SR) if wrap else f(x)


def highpass(x, freq, order: int = 2, wrap: bool = False):
    sos = _sos("high", freq, order)
    f = lambda v: signal.sosfilt(sos, v, axis=-1)
    return _circular(f, x, SR * 2) if wrap else f(x)


def bandpass(x, lo, hi, order: int = 2, wrap: bool = False):
    sos = _sos("band", (lo, hi), order)
    f = lambda v: signal.sosfilt(sos, v, axis=-1)
    return _circular(f, x, SR) if wrap else f(x)


def biquad(kind: str, f0: float, q: float = 0.7071, gain_db: float = 0.0):
    """Audio-EQ-cookbook biquad (b, a) for kinds low, high, band, peak, lowshelf, highshelf."""
    A = 10.0 ** (gain_db / 40.0)
    w0 = TAU * min(max(f0, 10.0), SR * 0.49) / SR
    cw, sw = math.cos(w0), math.sin(w0)
    alpha = sw / (2.0 * q)
    if kind == "low":
        b = [(1 - cw) / 2, 1 - cw, (1 - cw) / 2]
        a = [1 + alpha, -2 * cw, 1 - alpha]
    elif kind == "high":
        b = [(1 + cw) / 2, -(1 + cw), (1 + cw) / 2]
        a = [1 + alpha, -2 * cw, 1 - alpha]
    elif kind == "band":
        b = [alpha, 0.0, -alpha]
        a = [1 + alpha, -2 * cw, 1 - alpha]
    elif kind == "peak":
        b = [1 + alpha * A, -2 * cw, 1 - alpha * A]
        a = [1 + alpha / A, -2 * cw, 1 - alpha / A]
    elif kind in ("lowshelf", "highshelf"):
        sq = 2.0 * math.sqrt(A) * alpha
        if kind == "lowshelf":
            b = [A * ((A + 1) - (A - 1) * cw + sq), 2 * A * ((A - 1) - (A + 1) * cw),
                 A * ((A + 1) - (A - 1) * cw - sq)]
            a = [(A + 1) + (A - 1) * cw + sq, -2 * ((A - 1) + (A + 1) * cw), (A + 1) + (A - 1) * cw - sq]
        else:
            b = [A * ((A + 1) + (A - 1) * cw + sq), -2 * A * ((A - 1) + (A + 1) * cw),
                 A * ((A + 1) + (A - 1) * cw - sq)]
            a = [(A + 1) - (A - 1) * cw + sq, 2 * ((A - 1) - (A + 1) * cw), (A + 1) - (A - 1) * cw - sq]
    else:
        raise ValueError(kind)
    b = np.array(b) / a[0]
    a = np.array(a) / a[0]
    return b, a


def eq(x, kind: str, f0: float, q: float = 0.7071, gain_db: float = 0.0, wrap: bool = False):
    b, a = biquad(kind, f0, q, gain_db)
    f = lambda v: signal.lfilter(b, a, v, axis=-1)
    return _circular(f, x, SR) if wrap else f(x)


def sweep(x: np.ndarray, freq, q: float = 0.7071, kind: str = "low", stages: int = 1,
          block: int = 32) -> np.ndarray:
    """Resonant filter whose cutoff follows `freq` (a number, array or (seconds, Hz) points).

    The cutoff changes every `block` samples; the filter state carries across, which is smooth
    for the gentle sweeps used here.
    """
    n = len(x)
    if isinstance(freq, (list, tuple)):
        freq = env_points(n, freq)
    f = np.broadcast_to(np.asarray(freq, dtype=np.float64), (n,))
    nb = (n + block - 1) // block
    centres = np.clip(f[np.minimum(np.arange(nb) * block + block // 2, n - 1)], 20.0, SR * 0.45)
    w0 = TAU * centres / SR
    cw, alpha = np.cos(w0), np.sin(w0) / (2.0 * q)
    if kind == "low":
        b = np.stack([(1 - cw) / 2, 1 - cw, (1 - cw) / 2], axis=1)
    elif kind == "high":
        b = np.stack([(1 + cw) / 2, -(1 + cw), (1 + cw) / 2], axis=1)
    elif kind == "band":
        b = np.stack([alpha, 0 * cw, -alpha], axis=1)
    else:
        raise ValueError(kind)
    a = np.stack([1 + alpha, -2 * cw, 1 - alpha], axis=1)
    b /= a[:, :1]
    a /= a[:, :1]
    y = np.asarray(x, dtype=np.float64)
    for _ in range(stages):
        out = np.empty(n)
        zi = np.zeros(2)
        for k in range(nb):
            s, e = k * block, min(n, (k + 1) * block)
            out[s:e], zi = signal.lfilter(b[k], a[k], y[s:e], zi=zi)
        y = out
    return y


def saturate(x: np.ndarray, drive: float = 1.0) -> np.ndarray:
    """Soft tanh saturation, level-matched for small signals."""
    if drive <= 0:
        return x
    return np.tanh(x * drive) / drive


# ----------------------------------------------------------------------------------------------
# Space


def reverb_ir(seconds: float, rt60: float, rng: np.random.Generator, channels: int = 2,
              predelay: float = 0.012, bright_hz: float = 5000.0, dark: float = 0.45) -> np.ndarray:
    """A synthetic room: decaying noise, highs dying faster than lows, a few early reflections.

    Returns (channels, n), each channel with unit energy and its own noise so the room is wide.
    """
    n = n_of(seconds)
    t = times(n)
    pre = n_of(predelay)
    out = np.zeros((channels, n + pre))
    for c in range(channels):
        w = rng.standard_normal(n)
        low = lowpass(w, bright_hz, 2)
        high = w - low
        ir = low * np.exp(-6.91 * t / rt60) + high * np.exp(-6.91 * t / (rt60 * dark))
        ir *= 1.0 - np.exp(-t / 0.006)
        for _ in range(6):
            k = rng.integers(n_of(0.003), n_of(0.04))
            ir[k] += rng.uniform(0.4, 1.0) * rng.choice([-1.0, 1.0]) * 6.0 * math.exp(-6.91 * k / SR / rt60)
        ir = lowpass(ir, 9000, 2)
        ir /= math.sqrt(np.sum(ir * ir))
        out[c, pre:] = ir
    return out


def convolve(x: np.ndarray, ir: np.ndarray, wrap: bool = False) -> np.ndarray:
    """Mono or stereo x through a (channels, n) impulse response; stereo out.

    wrap=True folds everything that spills past the end back onto the start (a loop).
    """
    xs = np.atleast_2d(x)
    chans = ir.shape[0]
    if xs.shape[0] == 1:
        xs = np.repeat(xs, chans, axis=0)
    n = xs.shape[1]
    full = np.stack([signal.oaconvolve(xs[c], ir[c]) for c in range(chans)])
    if not wrap:
        return full
    out = full[:, :n].copy()
    spill = full[:, n:]
    while spill.shape[1] > 0:
        k = min(n, spill.shape[1])
        out[:, :k] += spill[:, :k]
        spill = spill[:, k:]
    return out


def shift(x: np.ndarray, samples: int) -> np.ndarray:
    """Circular delay along the last axis."""
    return np.roll(x, samples, axis=-1)


def pan(x: np.ndarray, position: float) -> np.ndarray:
    """Equal-power pan of a mono signal; position -1 (left) .. 1 (right)."""
    a = (position + 1.0) * math.pi / 4.0
    return np.stack([x * math.cos(a), x * math.sin(a)]) * math.sqrt(2.0)


# ----------------------------------------------------------------------------------------------
# Loudness and peaks


def _k_weight(x: np.ndarray, wrap: bool = False) -> np.ndarray:
    """The two-stage loudness weighting (a head-shaped high shelf and a low cut)."""
    y = eq(x, "highshelf", 1681.974450955533, 0.7071752369554196, 3.999843853973347, wrap=wrap)
    return eq(y, "high", 38.13547087602444, 0.5003270373238773, wrap=wrap)


def loudness_db(x: np.ndarray, window: float | None = None, wrap: bool = False) -> float:
    """Weighted loudness in dB (full scale sine = -3 dB on one channel).

    window=None: the mean over the whole signal (music). Otherwise the loudest sliding window of
    that many seconds, which is how a short effect is heard.
    """
    xs = np.atleast_2d(x)
    power = np.sum(_k_weight(xs, wrap=wrap) ** 2, axis=0)
    if window is None:
        ms = float(np.mean(power))
    else:
        w = max(1, min(n_of(window), len(power)))
        c = np.concatenate([[0.0], np.cumsum(power)])
        ms = float(np.max(c[w:] - c[:-w]) / w)
    return 10.0 * math.log10(ms + 1e-20)


def peak_db(x: np.ndarray) -> float:
    return 20.0 * math.log10(float(np.max(np.abs(x))) + 1e-20)


def rms_db(x: np.ndarray) -> float:
    return 20.0 * math.log10(math.sqrt(float(np.mean(np.square(x)))) + 1e-20)


def limit(x: np.ndarray, ceiling_db: float, lookahead: float = 0.003, wrap: bool = False) -> np.ndarray:
    """Brick-wall look-ahead peak limiter: gain moves smoothly and never lets a sample past
    the ceiling. The gain curve is the smallest needed gain over twice the look-ahead, then
    averaged over the look-ahead, so it is always at or below what each sample needs."""
    ceiling = 10.0 ** (ceiling_db / 20.0)
    xs = np.atleast_2d(x)
    level = np.max(np.abs(xs), axis=0)
    need = np.minimum(1.0, ceiling / np.maximum(level, 1e-12))
    if np.all(need >= 1.0):
        return x.copy()
    w = max(1, n_of(lookahead))
    mode = "wrap" if wrap else "nearest"
    g = ndimage.minimum_filter1d(need, 2 * w + 1, mode=mode)
    g = ndimage.uniform_filter1d(g, w, mode=mode)
    g = np.minimum(g, need)  # guard against rounding in the average
    return (xs * g).reshape(x.shape)
