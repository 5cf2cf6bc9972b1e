"""Ringfall's three music loops, written as notes and rendered by our own voices.

Every loop is a whole number of 4/4 bars at a tempo whose sixteenth note is a whole number of
samples (tempo divides 661500), so the loop length is exact. The loop is rendered on a circle:
a note or echo that rings past the last bar continues at the top, and the reverb, filters and
limiter run as if the loop had been playing forever. The file's last sample therefore leads
straight into its first, with no click and no gap in the room sound.
"""
from __future__ import annotations

import itertools

import numpy as np

import instruments as ins
from dsp import (SR, convolve, highpass, limit, loudness_db, lowpass, midi_hz, n_of, note, pan,
                 reverb_ir, rms_db, rng_for, shift, sweep, white)

# ----------------------------------------------------------------------------------------------
# Harmony helpers

_QUALITIES = {
    "": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "m7": (0, 3, 7, 10),
    "maj7": (0, 4, 7, 11), "sus4": (0, 5, 7), "sus2": (0, 2, 7), "dim": (0, 3, 6),
}


def chord_tones(name: str) -> tuple[int, tuple[int, ...]]:
    """("F#m") -> (root pitch class, intervals). A slash bass ("A/C#") is ignored here."""
    name = name.split("/")[0]
    root = name[0]
    rest = name[1:]
    if rest[:1] in ("#", "b"):
        root += rest[0]
        rest = rest[1:]
    return note(root + "0") % 12, _QUALITIES[rest]


def voicings(chords, low: int, high: int, count: int = 4):
    """Voice-led chord voicings: each the closest move from the one before, in [low, high]."""
    out = []
    prev = None
    for name in chords:
        root, iv = chord_tones(name)
        pcs = {(root + i) % 12 for i in iv}
        need = {(root + iv[0]) % 12, (root + iv[1]) % 12}
        pool = [m for m in range(low, high + 1) if m % 12 in pcs]
        best = None
        for combo in itertools.combinations(pool, count):
            have = {m % 12 for m in combo}
            if not need <= have or len(have) < min(3, len(pcs)):
                continue
            if any(b - a < 3 for a, b in zip(combo, combo[1:])):
                continue
            spread = 0.5 * max(0, combo[-1] - combo[0] - 12)   # keep voicings compact
            if prev is None:
                cost = abs(sum(combo) / count - (low + high) / 2) + spread
            else:
                cost = sum(abs(a - b) for a, b in zip(combo, prev)) + spread
            if best is None or cost < best[0]:
                best = (cost, combo)
        if best is None:
            raise ValueError(f"no {count}-note voicing of {name} between {low} and {high}")
        prev = best[1]
        out.append(list(prev))
    return out


def bass_line(chords, low: int, high: int) -> list[int]:
    """Each chord's bass note (the slash note of "A/C#") in [low, high], moving as little as
    possible from the one before."""
    out = []
    prev = (low + high) // 2
    for name in chords:
        pc = chord_tones(name.split("/")[1])[0] if "/" in name else chord_tones(name)[0]
        options = [m for m in range(low, high + 1) if m % 12 == pc]
        prev = min(options, key=lambda m: (abs(m - prev), m))
        out.append(prev)
    return out


def parse_line(text: str):
    """"A4:2 C5:2 r:4" -> [(start16, len16, midi or None)], one bar of sixteenths per string."""
    out = []
    pos = 0
    for tok in text.split():
        name, length = tok.split(":")
        length = float(length)
        out.append((pos, length, None if name == "r" else note(name)))
        pos += length
    return out, pos


def harmony_below(melody: int, chord: str, min_gap: int = 3) -> int:
    """The nearest chord tone at least `min_gap` semitones under a melody note."""
    root, iv = chord_tones(chord)
    pcs = {(root + i) % 12 for i in iv}
    m = melody - min_gap
    while m % 12 not in pcs:
        m -= 1
    return m


# ----------------------------------------------------------------------------------------------
# The loop canvas


class Loop:
    def __init__(self, name: str, bpm: int, bars: int):
        assert 661500 % bpm == 0, "tempo must give a whole number of samples per sixteenth"
        self.name = name
        self.bpm = bpm
        self.bars = bars
        self.step = 661500 // bpm                 # samples per sixteenth note
        self.length = bars * 16 * self.step
        self.buses: dict[str, np.ndarray] = {}
        self.kicks: list[int] = []

    def at(self, bar: float, step: float = 0.0) -> int:
        """Sample index of a sixteenth `step` into (0-based) `bar`."""
        return int(round((bar * 16 + step) * self.step))

    def dur(self, steps: float) -> float:
        return steps * self.step / SR

    def add(self, bus: str, x: np.ndarray, start: int, gain: float = 1.0, position: float = 0.0):
        """Mix a mono (panned) or stereo clip in at `start`, wrapping around the loop's end."""
        y = pan(x, position) if x.ndim == 1 else x
        b = self.buses.setdefault(bus, np.zeros((2, self.length)))
        pos = start % self.length
        done = 0
        while done < y.shape[1]:
            k = min(y.shape[1] - done, self.length - pos)
            b[:, pos:pos + k] += gain * y[:, done:done + k]
            done += k
            pos = 0

    def line(self, bus, voice, bars_text, first_bar: int, gain=1.0, position=0.0, legato=0.92,
             transpose=0, vel=1.0):
        """Play one bar-string per bar (see parse_line) with `voice`."""
        for i, text in enumerate(bars_text):
            notes, total = parse_line(text)
            assert abs(total - 16) < 1e-9, f"{self.name}: bar {first_bar + i + 1} has {total} sixteenths"
            for s, length, m in notes:
                if m is None:
                    continue
                self.add(bus, voice(midi_hz(m + transpose), self.dur(length) * legato, vel),
                         self.at(first_bar + i, s), gain, position)

    def drum(self, bus, sound, bar, steps, gain=1.0, position=0.0, is_kick=False):
        for s in steps:
            self.add(bus, sound, self.at(bar, s), gain, position)
            if is_kick:
                self.kicks.append(self.at(bar, s) % self.length)

    def duck(self, depth: float, release: float = 0.16) -> np.ndarray:
        """Side-chain gain curve: dips at every kick and recovers (for pads and bass)."""
        train = np.zeros(self.length)
        train[self.kicks] = 1.0
        k = np.exp(-np.arange(n_of(release * 5)) / (release * SR))
        k[:n_of(0.004)] = 1.0
        env = np.minimum(1.0, convolve(train, k[None, :], wrap=True)[0])
        return 1.0 - depth * env

    def mix(self, levels: dict, rt60: float, loud_target: float, ceiling: float,
            delay_bus: str | None = None, delay_steps: int = 3, delay_fb: float = 0.35):
        """Sum the buses into a finished, seamless stereo loop.

        levels: bus -> (level in dB, reverb send). Each bus is first set to its level (its RMS
        over the loop, relative to the others), so a mix is written as a balance, not as
        gains that depend on how loud each voice happens to come out.
        """
        rng = rng_for("music-room", self.name)
        ir = reverb_ir(min(rt60 * 1.5, 4.0), rt60, rng, 2, 0.02, 4500.0, 0.5)
        dry = np.zeros((2, self.length))
        wet_in = np.zeros((2, self.length))
        missing = set(self.buses) - set(levels)
        assert not missing, f"{self.name}: no level for {sorted(missing)}"
        for bus, x in self.buses.items():
            level, send = levels[bus]
            g = 10.0 ** ((level - rms_db(x)) / 20.0)
            x = g * x
            dry += x
            wet_in += send * x
            if bus == delay_bus:
                # ping-pong echo on dotted eighths, darker each repeat
                cur, gain = x, delay_fb
                for _ in range(4):
                    cur = shift(lowpass(cur, 3500, 1, wrap=True), delay_steps * self.step)[::-1]
                    dry += gain * cur
                    wet_in += 0.5 * gain * cur
                    gain *= delay_fb
        wet = convolve(wet_in, ir, wrap=True)
        out = highpass(dry + wet, 32.0, 2, wrap=True)
        out = lowpass(out, 16500.0, 2, wrap=True)
        out *= 10.0 ** ((loud_target - loudness_db(out, None, wrap=True)) / 20.0)
        return limit(out, ceiling, 0.004, wrap=True)


def zero_cross_start(x: np.ndarray, search: float = 0.003) -> int:
    """How many samples before the downbeat the file should start so that it starts (and, the
    loop being a circle, ends) where both channels are near zero and barely moving."""
    n = x.shape[1]
    k = np.arange(0, n_of(search) + 1)
    idx = (n - k) % n
    score = np.sum(np.abs(x[:, idx]) + np.abs(x[:, idx] - x[:, idx - 1]), axis=0)
    return int(k[int(np.argmin(score))])


# ----------------------------------------------------------------------------------------------
# Shared parts


def _arp(loop: Loop, bus, voice, chords_per_bar, pattern, low, high, gain, position, vel_pattern,
         length_steps=1.0, bars=None):
    voiced = voicings(chords_per_bar, low, high, 3)
    for b, v in enumerate(voiced):
        if bars is not None and b not in bars:
            continue
        tones = sorted(v) + [sorted(v)[0] + 12]
        for s, idx in enumerate(pattern):
            if idx is None:
                continue
            vel = vel_pattern[s % len(vel_pattern)]
            loop.add(bus, voice(midi_hz(tones[idx]), loop.dur(length_steps), vel), loop.at(b, s * 16 / len(pattern)),
                     gain, position)


def _pads(loop: Loop, bus, voice, chords_per_bar, low, high, gain, spread=0.5, bars=None):
    voiced = voicings(chords_per_bar, low, high, 4)
    for b, v in enumerate(voiced):
        if bars is not None and b not in bars:
            continue
        for i, m in enumerate(v):
            x = voice(midi_hz(m), loop.dur(16) * 0.98, 0.8)
            loop.add(bus, x, loop.at(b), gain, spread * (i / (len(v) - 1) * 2 - 1))


# ----------------------------------------------------------------------------------------------
# Lobby: light, adventurous and cheerful. D major, 108 BPM, 16 bars.

FREE_CHORDS = ["D", "A/C#", "Bm", "F#m/A", "G", "D/F#", "Em/G", "A",
               "G", "A", "F#m", "Bm", "Em", "F#m", "G", "A"]

FREE_TUNE = [
    "A4:4 F#4:2 A4:2 D5:6 E5:2", "C#5:6 B4:2 A4:8", "B4:2 C#5:2 D5:4 F#5:4 E5:2 D5:2",
    "C#5:8 A4:4 r:4", "B4:4 D5:2 B4:2 G5:6 F#5:2", "F#5:4 E5:2 D5:2 A4:8",
    "G4:2 A4:2 B4:4 E5:4 D5:2 B4:2", "C#5:8 E5:4 r:4",
    "D5:6 B4:2 G4:4 B4:4", "C#5:6 E5:2 A5:8", "A5:6 F#5:2 C#5:8", "D5:4 F#5:4 B5:6 A5:2",
    "G5:6 F#5:2 E5:4 B4:4", "C#5:6 D5:2 E5:4 F#5:4", "G5:4 F#5:2 E5:2 D5:4 B4:4", "D5:2 C#5:6 E5:8",
]


def free_music() -> tuple[np.ndarray, Loop]:
    loop = Loop("FreeMusic", 108, 16)
    for b, (name, r) in enumerate(zip(FREE_CHORDS, bass_line(FREE_CHORDS, note("F#1"), note("F#2")))):
        root, iv = chord_tones(name)
        fifth = r + (root + 7 - r) % 12
        if fifth - r < 3:
            fifth += 12
        pattern = [(0, 6, r), (6, 2, r), (8, 4, fifth), (12, 2, r + 12), (14, 2, fifth)]
        for s, length, m in pattern:
            loop.add("bass", ins.round_bass(midi_hz(m), loop.dur(length) * 0.9, 0.9), loop.at(b, s), 1.0)
    # melody: flute, joined in the second half by a bell a chord tone below
    loop.line("lead", lambda f, d, v: ins.flute(f, d, v), FREE_TUNE, 0, 1.0, 0.05)
    for i, text in enumerate(FREE_TUNE[8:]):
        notes, _ = parse_line(text)
        b = 8 + i
        for s, length, m in notes:
            if m is None:
                continue
            h = harmony_below(m, FREE_CHORDS[b])
            loop.add("harmony", ins.flute(midi_hz(h), loop.dur(length) * 0.9, 0.7, 0.5), loop.at(b, s), 1.0, -0.35)
    # marimba arpeggio in eighths, a celesta sparkle on the off-beats of the second half
    _arp(loop, "arp", lambda f, d, v: ins.marimba(f, d, v), FREE_CHORDS,
         [0, 1, 2, 3, 2, 1, 2, 1], note("D4"), note("D5"), 1.0, -0.45, [1.0, 0.6, 0.8, 0.6])
    _arp(loop, "sparkle", lambda f, d, v: ins.bell(f, d, v, 0.6), FREE_CHORDS,
         [None, None, None, 3, None, None, 2, None], note("D5"), note("D6"), 1.0, 0.5, [0.5],
         bars=set(range(8, 16)))
    _pads(loop, "pad", lambda f, d, v: ins.pad(f, d, v, 1500.0, 4, 10.0, 0.4, 1.0), FREE_CHORDS,
          note("F#3"), note("D5"), 1.0, 0.6)
    # drums: soft kick and clap, a shaker, small tom fills
    k = ins.kick(0.9, 120.0, 50.0, 0.16, 0.12, 0.45)
    for b in range(16):
        loop.drum("drums", k, b, [0, 8] + ([10] if b % 2 else []), 1.0, 0.0, True)
        loop.drum("drums", ins.clap(0.7), b, [4, 12], 0.55, 0.1)
        for s in range(16):
            loop.add("drums", ins.shaker(0.7 if s % 2 else 0.4), loop.at(b, s), 0.35, 0.35)
        if b % 4 == 3:
            loop.drum("drums", ins.hat(0.6, 0.25, 0.5), b, [14], 0.35, -0.25)
        if b in (7, 15):
            for s, f in zip((12, 13, 14, 15), (196.0, 165.0, 147.0, 123.0)):
                loop.add("drums", ins.tom(f, 0.7, 0.18), loop.at(b, s), 0.5, 0.2 - 0.1 * (s - 12))
    loop.add("drums", ins.crash(0.45, 2.0, 0.6), loop.at(0), 0.5, 0.4)
    loop.add("drums", ins.crash(0.4, 2.0, 0.6), loop.at(8), 0.5, -0.4)
    duck = loop.duck(0.18)
    for bus in ("pad", "bass"):
        loop.buses[bus] *= duck
    levels = {"lead": (0.0, 0.35), "harmony": (-8.0, 0.4), "arp": (-7.0, 0.3), "sparkle": (-15.0, 0.6),
              "pad": (-10.0, 0.45), "bass": (-3.0, 0.05), "drums": (-4.0, 0.12)}
    return loop.mix(levels, 1.7, -20.0, -4.0, "lead", 3, 0.3), loop


# ----------------------------------------------------------------------------------------------
# Battle: energetic and rhythmic. A minor, 140 BPM, 24 bars.

GAME_CHORDS = ["Am", "F", "C", "G", "Am", "F", "C", "E",
               "Dm", "G", "C", "Am", "Dm", "F", "E", "E",
               "Am", "F", "Dm", "E", "Am", "F", "G", "E"]

_RIFF_A = "r:2 A4:2 C5:2 E5:4 D5:2 C5:2 A4:2"
_RIFF_F = "r:2 A4:2 C5:2 F5:4 E5:2 C5:2 A4:2"
GAME_TUNE = [
    _RIFF_A, _RIFF_F, "r:2 G4:2 C5:2 E5:4 G5:2 E5:2 C5:2", "D5:3 B4:3 D5:2 G5:8",
    _RIFF_A, _RIFF_F, "r:2 G4:2 C5:2 E5:4 G5:2 A5:2 G5:2", "G#4:3 B4:3 E5:2 G#5:8",
    "A5:6 F5:2 D5:4 F5:4", "G5:6 D5:2 B4:4 D5:4", "E5:4 G5:4 C6:6 B5:2", "A5:12 E5:4",
    "F5:6 E5:2 D5:4 A5:4", "C6:6 A5:2 F5:4 A5:4", "E5:4 G#5:4 B5:6 A5:2", "G#5:12 r:4",
    "r:16", "r:16", "r:16", "r:16",
    "A4:2 B4:2 C5:2 E5:2 A5:4 G5:2 E5:2", "F5:4 E5:2 C5:2 A4:4 C5:4",
    "G4:2 B4:2 D5:2 G5:2 B5:4 A5:2 G5:2", "G#5:4 E5:4 B4:4 G#4:4",
]
GAME_BELLS = ["C6:8 B5:4 A5:4", "A5:8 C6:8", "D6:8 A5:8", "G#5:8 B5:8"]


def game_music() -> tuple[np.ndarray, Loop]:
    loop = Loop("GameMusic", 140, 24)
    lead = lambda f, d, v: ins.lead(f, d, v, 3400.0, 14.0)
    loop.line("lead", lead, GAME_TUNE, 0, 1.0, 0.0)
    # the main theme gets a square an octave down and, in its second half, a harmony a third under
    loop.line("lead2", lambda f, d, v: ins.lead(f, d, v, 1800.0, 10.0, square=0.6), GAME_TUNE[8:16], 8,
              1.0, -0.25, transpose=-12, vel=0.8)
    for i, text in enumerate(GAME_TUNE[12:16]):
        notes, _ = parse_line(text)
        b = 12 + i
        for s, length, m in notes:
            if m is not None:
                h = harmony_below(m, GAME_CHORDS[b])
                loop.add("lead2", lead(midi_hz(h), loop.dur(length) * 0.9, 0.7), loop.at(b, s), 0.8, 0.3)
    loop.line("bells", lambda f, d, v: ins.bell(f, d, v, 0.9), GAME_BELLS, 16, 1.0, 0.2)
    # arpeggio in sixteenths over the whole loop
    _arp(loop, "arp", lambda f, d, v: ins.pluck(f, d, v, 3800.0, 0.11), GAME_CHORDS,
         [0, 1, 2, 3, 1, 2, 3, 2, 0, 1, 2, 3, 2, 3, 1, 2], note("G4"), note("A5"), 1.0, 0.4,
         [1.0, 0.55, 0.75, 0.55], 0.9)
    _pads(loop, "pad", lambda f, d, v: ins.pad(f, d, v, 2200.0, 5, 12.0, 0.25, 0.6), GAME_CHORDS,
          note("E3"), note("C5"), 1.0, 0.7)
    # bass: octave bounce, long notes in the breakdown, sixteenths in the build
    for b, (name, r) in enumerate(zip(GAME_CHORDS, bass_line(GAME_CHORDS, note("E1"), note("D#2")))):
        if 16 <= b < 20:
            loop.add("bass", ins.bass(midi_hz(r), loop.dur(15.5), 0.8, 300.0, 1.0, 1.5), loop.at(b), 1.0)
            continue
        per = 16 if b >= 20 else 8
        for s in range(per):
            m = r + (12 if (per == 8 and s % 2) else 0)
            step = 16 / per
            loop.add("bass", ins.bass(midi_hz(m), loop.dur(step) * 0.8, 1.0 if s % 2 == 0 else 0.8, 520.0, 1.2),
                     loop.at(b, s * step), 1.0)
    # drums
    kick = ins.kick(1.0, 155.0, 48.0, 0.2, 0.3)
    snare = ins.snare(1.0, 195.0, 0.12)
    for b in range(24):
        if b < 8:
            loop.drum("drums", kick, b, [0, 7, 8, 10], 1.0, 0.0, True)
            loop.drum("drums", snare, b, [4, 12], 0.8, 0.05)
            for s in range(16):
                loop.add("drums", ins.hat(0.8 if s % 2 == 0 else 0.35, 0.03), loop.at(b, s), 0.45, -0.3)
            if b % 2:
                loop.drum("drums", ins.hat(0.7, 0.2, 0.4), b, [14], 0.35, -0.3)
        elif b < 16:
            loop.drum("drums", kick, b, [0, 4, 8, 12, 14], 1.0, 0.0, True)
            loop.drum("drums", snare, b, [4, 12], 0.8, 0.05)
            loop.drum("drums", ins.clap(0.8), b, [4, 12], 0.4, -0.1)
            for s in range(16):
                loop.add("drums", ins.hat(0.75 if s % 4 == 2 else 0.4, 0.03), loop.at(b, s), 0.45, -0.3)
                if s % 4 == 2:
                    loop.add("drums", ins.hat(0.6, 0.12, 0.3), loop.at(b, s), 0.25, -0.3)
        elif b < 20:
            loop.drum("drums", kick, b, [0], 0.8, 0.0, True)
            if b % 2:
                loop.drum("drums", ins.clap(0.8), b, [12], 0.5, 0.1)
            for s in range(0, 16, 2):
                loop.add("drums", ins.hat(0.5, 0.03), loop.at(b, s), 0.4, -0.3)
            for s in range(16):
                loop.add("drums", ins.shaker(0.6 if s % 2 else 0.35), loop.at(b, s), 0.35, 0.3)
        else:
            loop.drum("drums", kick, b, [0, 8] if b < 22 else [0, 4, 8, 12], 1.0, 0.0, True)
            if b < 22:
                loop.drum("drums", snare, b, [4, 12], 0.7, 0.05)
            else:
                steps = range(0, 16, 2) if b == 22 else range(16)
                for s in steps:
                    g = 0.35 + 0.45 * (s / 16 if b == 23 else 0.3)
                    loop.add("drums", ins.snare(0.8, 200.0, 0.08), loop.at(b, s), g, 0.05)
            for s in range(0, 16, 2):
                loop.add("drums", ins.hat(0.7, 0.03), loop.at(b, s), 0.45, -0.3)
    loop.add("drums", ins.crash(0.9), loop.at(0), 0.5, 0.35)
    loop.add("drums", ins.crash(0.8), loop.at(8), 0.45, -0.35)
    loop.add("drums", ins.crash(0.6), loop.at(16), 0.4, 0.35)
    # a noise riser over the last two bars hands the build back to the top
    n = loop.at(2)
    rng = rng_for("GameMusic-riser")
    riser = sweep(white(n, rng), [(0, 500), (n / SR, 9000)], q=1.5, kind="band")
    riser *= np.linspace(0.0, 1.0, n) ** 2.5
    loop.add("fx", riser, loop.at(22), 0.25, 0.0)
    duck = loop.duck(0.35)
    for bus in ("pad", "bass", "arp"):
        loop.buses[bus] *= duck
    levels = {"lead": (-4.0, 0.25), "lead2": (-11.0, 0.25), "bells": (-10.0, 0.5), "arp": (-9.0, 0.25),
              "pad": (-11.0, 0.35), "bass": (-2.0, 0.0), "drums": (0.0, 0.08), "fx": (-16.0, 0.4)}
    return loop.mix(levels, 1.2, -20.0, -4.0, "lead", 3, 0.28), loop


# ----------------------------------------------------------------------------------------------
# Match start: tense and driving. E minor, 135 BPM, 16 bars.

START_CHORDS = ["Em", "Em", "C", "B", "Em", "Em", "F", "B",
                "C", "D", "Em", "Em", "C", "Am", "F", "B"]
START_BRASS = {4: "E4:6 G4:2 B4:8", 5: "A4:4 G4:4 E4:8", 6: "F4:6 A4:2 C5:8", 7: "B4:6 A4:2 F#4:4 D#4:4",
               12: "G5:6 E5:2 C5:8", 13: "C5:4 E5:4 A5:8", 14: "A5:6 F5:2 C6:4 A5:4", 15: "B5:8 F#5:4 D#5:4"}
START_STRINGS = {8: "E5:16", 9: "F#5:16", 10: "G5:16", 11: "B5:8 A5:4 G5:4"}


def start_match_music() -> tuple[np.ndarray, Loop]:
    loop = Loop("StartMatchMusic", 135, 16)
    # the ostinato: bowed sixteenths on root, fifth and octave, brightening in the second half
    shape = [0, 0, 12, 0, 7, 0, 12, 7, 0, 0, 12, 0, 7, 12, 7, 0]
    accent = [1.0, 0.5, 0.8, 0.5, 0.9, 0.5, 0.8, 0.6]
    basses = bass_line(START_CHORDS, note("E1"), note("D#2"))
    for b, (name, r) in enumerate(zip(START_CHORDS, bass_line(START_CHORDS, note("B2"), note("A#3")))):
        root, iv = chord_tones(name)
        fifth_iv = 6 if iv == (0, 3, 6) else 7
        bright = 1800.0 if b < 8 else 3000.0
        for s, off in enumerate(shape):
            m = r + (fifth_iv if off == 7 else off)
            loop.add("ost", ins.stacc(midi_hz(m), loop.dur(0.9), accent[s % 8], bright), loop.at(b, s), 1.0,
                     -0.3 if s % 2 else 0.3)
        # bass pulses in eighths
        rb = basses[b]
        for s in range(0, 16, 2):
            loop.add("bass", ins.bass(midi_hz(rb), loop.dur(1.6), 1.0 if s % 8 == 0 else 0.75, 380.0, 1.4, 2.5),
                     loop.at(b, s), 1.0)
    brass = lambda f, d, v: ins.brass(f, d, v, 5.5, 0.2, 10.0)
    for b, text in START_BRASS.items():
        loop.line("brass", brass, [text], b, 1.0, 0.15)
        loop.line("brass", brass, [text], b, 0.6, -0.2, transpose=-12, vel=0.85)
    for b, text in START_STRINGS.items():
        loop.line("strings", lambda f, d, v: ins.pad(f, d, v, 3000.0, 6, 16.0, 0.5, 0.7), [text], b, 1.0, 0.0)
    _pads(loop, "pad", lambda f, d, v: ins.pad(f, d, v, 1100.0, 4, 9.0, 0.6, 1.0), START_CHORDS,
          note("B2"), note("G4"), 1.0, 0.5)
    # drums: big low drums, a half-time backbeat, a ticking hat
    kick = ins.kick(1.0, 140.0, 44.0, 0.22, 0.25)
    snare = ins.snare(1.0, 175.0, 0.16)
    for b in range(16):
        loop.drum("drums", ins.taiko(1.0), b, [0, 6, 10], 0.8, 0.0)
        loop.drum("drums", ins.taiko(0.7, 92.0), b, [3, 14] if b % 2 else [14], 0.55, -0.3)
        if b >= 4:
            loop.drum("drums", kick, b, [0, 8] if b < 8 else [0, 3, 8, 11], 0.9, 0.0, True)
            loop.drum("drums", snare, b, [12] if b < 8 else [4, 12], 0.7, 0.05)
        for s in range(16):
            loop.add("drums", ins.hat(0.7 if s % 4 == 0 else 0.3, 0.025, 0.15, 1.2), loop.at(b, s), 0.4, 0.35)
        if b in (7, 15):
            for s, f in zip((8, 10, 12, 13, 14, 15), (147.0, 147.0, 123.0, 123.0, 98.0, 82.0)):
                loop.add("drums", ins.tom(f, 0.9, 0.2), loop.at(b, s), 0.6, 0.3 - 0.1 * (s - 8))
    loop.add("drums", ins.crash(0.8), loop.at(0), 0.45, 0.3)
    loop.add("drums", ins.crash(0.8), loop.at(8), 0.45, -0.3)
    n = loop.at(2)
    rng = rng_for("StartMatchMusic-riser")
    riser = sweep(white(n, rng), [(0, 400), (n / SR, 7000)], q=2.0, kind="band")
    riser *= np.linspace(0.0, 1.0, n) ** 3
    loop.add("fx", riser, loop.at(6), 0.22, -0.2)
    loop.add("fx", riser, loop.at(14), 0.25, 0.2)
    duck = loop.duck(0.25)
    for bus in ("pad", "ost", "bass"):
        loop.buses[bus] *= duck
    levels = {"ost": (-5.0, 0.2), "bass": (-3.0, 0.0), "brass": (-4.0, 0.35), "strings": (-11.0, 0.6),
              "pad": (-10.0, 0.4), "drums": (0.0, 0.15), "fx": (-16.0, 0.5)}
    return loop.mix(levels, 1.8, -20.0, -4.0), loop


# One line on each loop, for the sound folder's README.
DESCRIPTIONS = {
    "StartMatchMusic": "Match start screen, tense and driving: E minor, a bowed sixteenth-note ostinato, "
                       "pulsing bass, big low drums, a brass motif answered higher the second time.",
    "FreeMusic": "Lobby, light and cheerful: D major over a stepwise falling bass, a flute tune joined by a "
                 "second voice, marimba arpeggios, a warm pad, soft kick, clap and shaker.",
    "GameMusic": "Battle, energetic: A minor, a sawtooth lead riff then its theme with octave and harmony "
                 "voices, plucked sixteenths, octave bass, full kit; a breakdown and a build back to the top.",
}

SONGS = {
    "StartMatchMusic": start_match_music,
    "FreeMusic": free_music,
    "GameMusic": game_music,
}
