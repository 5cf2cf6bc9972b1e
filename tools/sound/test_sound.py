"""Tests of the sound generator: the signal blocks, the loop machinery, every clip's fitness
for the game, and byte-for-byte reproducibility of the encoded files.

    python3 tools/sound/test_sound.py            (or: python3 -m unittest discover -s tools/sound)
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from runtime import ensure_numpy  # noqa: E402

ensure_numpy(__file__)

import itertools  # noqa: E402
import shutil  # noqa: E402
import subprocess  # noqa: E402
import tempfile  # noqa: E402
import unittest  # noqa: E402
from pathlib import Path  # noqa: E402

import numpy as np  # noqa: E402
from scipy import signal  # noqa: E402

import dsp  # noqa: E402
import effects  # noqa: E402
import make  # noqa: E402
import music  # noqa: E402

HAVE_VORBIS_TOOLS = all(shutil.which(t) for t in ("oggenc", "oggdec", "vorbiscomment"))


def fundamental(x: np.ndarray) -> float:
    spectrum = np.abs(np.fft.rfft(x * np.hanning(len(x)), 1 << 19))
    return float(np.fft.rfftfreq(1 << 19, 1 / dsp.SR)[np.argmax(spectrum)])


class NotesAndOscillators(unittest.TestCase):
    def test_note_names(self):
        self.assertEqual(dsp.note("C4"), 60)
        self.assertEqual(dsp.note("A4"), 69)
        self.assertEqual(dsp.note("F#3"), 54)
        self.assertEqual(dsp.note("Bb5"), 82)
        self.assertEqual(dsp.note("B0"), 23)
        self.assertAlmostEqual(dsp.hz("A4"), 440.0)
        self.assertAlmostEqual(dsp.hz("A5"), 880.0)

    def test_oscillators_sound_at_their_pitch(self):
        n = dsp.n_of(0.5)
        for name, osc in (("sine", dsp.sine), ("saw", dsp.saw), ("square", dsp.pulse),
                          ("triangle", dsp.triangle)):
            for f in (110.0, 1234.5):
                self.assertAlmostEqual(fundamental(osc(f, n)), f, delta=f * 0.002, msg=f"{name} {f}")

    def test_sawtooth_is_band_limited(self):
        # A naive sawtooth folds its partials above half the sample rate back between its
        # harmonics; ours keeps them well down, and far under the naive one.
        def alias_db(x, f):
            n = len(x)
            spectrum = np.abs(np.fft.rfft(x * np.blackman(n)))
            freqs = np.fft.rfftfreq(n, 1 / dsp.SR)
            harmonic = np.zeros_like(freqs, dtype=bool)
            for k in range(1, int(dsp.SR / 2 / f) + 1):
                harmonic |= np.abs(freqs - k * f) < 30
            return 20 * np.log10(spectrum[~harmonic & (freqs > 50)].max() / spectrum[np.abs(freqs - f) < 30].max())

        n = dsp.n_of(1.0)
        for f in (1000.0, 2000.0):
            naive = 2.0 * ((f * np.arange(n) / dsp.SR) % 1.0) - 1.0
            ours = alias_db(dsp.saw(f, n), f)
            self.assertLess(ours, -30.0, f)
            self.assertLess(ours, alias_db(naive, f) - 7.0, f)

    def test_swept_frequency_follows_its_curve(self):
        n = dsp.n_of(1.0)
        f = np.linspace(200.0, 800.0, n)
        x = dsp.sine(f, n)
        mid = x[n // 2 - 2048:n // 2 + 2048]
        self.assertAlmostEqual(fundamental(mid), 500.0, delta=6.0)


class LoopMachinery(unittest.TestCase):
    """Everything that runs over a music loop must treat it as endlessly repeating: the middle
    of three back-to-back copies processed straight must equal one copy processed on the
    circle. A filter, reverb or limiter that forgets this leaves a click at the loop point."""

    def setUp(self):
        rng = np.random.default_rng(7)
        n = 30000
        self.x = dsp.lowpass(rng.standard_normal((2, n)), 6000)
        self.x[:, n // 3:n // 3 + 50] *= 8.0  # a loud burst for the limiter to work on
        self.n = n

    def middle(self, y):
        return y[..., self.n:2 * self.n]

    def test_filters_on_the_circle(self):
        tiled = np.tile(self.x, 3)
        for name, fn in (
                ("lowpass", lambda v, w: dsp.lowpass(v, 900.0, 2, wrap=w)),
                ("highpass", lambda v, w: dsp.highpass(v, 40.0, 2, wrap=w)),
                ("eq", lambda v, w: dsp.eq(v, "highshelf", 3000.0, 0.7, 4.0, wrap=w))):
            straight = self.middle(fn(tiled, False))
            circle = fn(self.x, True)
            self.assertLess(np.max(np.abs(straight - circle)), 1e-4, name)

    def test_reverb_on_the_circle(self):
        ir = dsp.reverb_ir(1.2, 0.8, dsp.rng_for("test"), 2)   # longer than the loop itself
        straight = dsp.convolve(np.tile(self.x, 4), ir)[:, 2 * self.n:3 * self.n]
        circle = dsp.convolve(self.x, ir, wrap=True)
        self.assertLess(np.max(np.abs(straight - circle)), 1e-9)

    def test_limiter_on_the_circle(self):
        straight = self.middle(dsp.limit(np.tile(self.x, 3), -6.0, wrap=False))
        circle = dsp.limit(self.x, -6.0, wrap=True)
        self.assertLess(np.max(np.abs(straight - circle)), 1e-12)

    def test_limiter_holds_its_ceiling_and_spares_quiet_signals(self):
        y = dsp.limit(self.x, -6.0)
        self.assertLessEqual(np.max(np.abs(y)), 10 ** (-6 / 20) + 1e-12)
        quiet = self.x * 0.01
        np.testing.assert_array_equal(dsp.limit(quiet, -6.0), quiet)

    def test_notes_past_the_end_continue_at_the_top(self):
        loop = music.Loop("t", 105, 1)
        clip = np.ones(500)
        loop.add("a", clip, loop.length - 200, 1.0, 0.0)
        bus = loop.buses["a"]
        self.assertTrue(np.all(bus[:, -200:] > 0))
        self.assertTrue(np.all(bus[:, :300] > 0))
        self.assertTrue(np.all(bus[:, 300:-200] == 0))

    def test_side_chain_dips_at_every_kick_including_across_the_end(self):
        loop = music.Loop("t", 105, 1)
        loop.kicks = [0, loop.length // 2]
        g = loop.duck(0.5, 0.05)
        self.assertAlmostEqual(g[0], 0.5)
        self.assertAlmostEqual(g[loop.length // 2], 0.5)
        self.assertGreater(g[loop.length // 2 - 1], 0.99)   # recovered just before the next kick
        self.assertGreater(g[-1], 0.99)

    def test_voicings_hold_the_chord_and_move_little(self):
        chords = ["C", "Am", "F", "G7", "F#m/A"]
        for name, v in zip(chords, music.voicings(chords, dsp.note("E3"), dsp.note("C5"), 4)):
            root, iv = music.chord_tones(name)
            self.assertTrue({m % 12 for m in v} <= {(root + i) % 12 for i in iv}, name)
            self.assertIn(root, {m % 12 for m in v}, name)
        self.assertEqual(music.bass_line(["D", "A/C#", "Bm"], dsp.note("F#1"), dsp.note("F#2")),
                         [dsp.note("D2"), dsp.note("C#2"), dsp.note("B1")])

    def test_every_written_bar_is_a_whole_bar(self):
        for tune in (music.FREE_TUNE, music.GAME_TUNE, music.GAME_BELLS,
                     list(music.START_BRASS.values()), list(music.START_STRINGS.values())):
            for text in tune:
                self.assertEqual(music.parse_line(text)[1], 16, text)


class Effects(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.clips = {name: make.master_effect(name, fn()) for name, fn in effects.RECIPES.items()}

    def test_every_effect_of_the_table_has_a_recipe(self):
        self.assertEqual(len(make.ORDER), 24)
        self.assertEqual(set(make.ORDER), set(effects.RECIPES) | set(music.SONGS))
        self.assertFalse(set(effects.RECIPES) & set(music.SONGS))

    def test_effects_are_short_clean_and_level(self):
        for name, (x, info) in self.clips.items():
            with self.subTest(name):
                self.assertTrue(np.all(np.isfinite(x)))
                self.assertLessEqual(len(x) / dsp.SR, make.MAX_LENGTH.get(name, make.MAX_FX_LENGTH))
                self.assertGreater(len(x) / dsp.SR, 0.05)
                self.assertLess(abs(x[0]), 0.01, "starts with a click")
                self.assertLess(abs(x[-1]), 0.001, "ends with a click")
                self.assertLessEqual(dsp.peak_db(x), make.FX_CEILING + 1e-6)
                self.assertLess(abs(np.mean(x)), 0.002, "DC offset")
                # at its loudness target unless the limiter had to pull a peak down
                self.assertLess(abs(make.fx_loudness(x) - info["target"]), 0.1 + info["limited_db"])

    def test_effects_start_at_once(self):
        # An effect answers an event: no dead air before it, and it is well under way within
        # a few hundredths of a second (the reveal's whoosh is a short lead-in by design).
        for name, (x, _) in self.clips.items():
            with self.subTest(name):
                level = np.abs(x)
                onset = np.argmax(level > 0.1 * level.max()) / dsp.SR
                self.assertLess(onset, 0.06 if name == "MatchEquipment" else 0.03)

    def test_effects_are_distinct(self):
        def profile(x):
            f, p = signal.welch(x, dsp.SR, nperseg=min(2048, len(x)))
            bands = np.array([10 * np.log10(p[(f >= c / 1.414) & (f < c * 1.414)].sum() + 1e-20)
                              for c in (63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000)])
            bands = np.maximum(bands - bands.max(), -40)
            y = np.pad(np.abs(x), (0, max(0, dsp.SR - len(x))))[:dsp.SR]
            env = np.array([np.sqrt(np.mean(c ** 2)) for c in np.array_split(y, 20)])
            return bands, 20 * np.log10(env / env.max() + 1e-3)

        prof = {name: profile(x) for name, (x, _) in self.clips.items()}
        for a, b in itertools.combinations(prof, 2):
            d = (np.sqrt(np.mean((prof[a][0] - prof[b][0]) ** 2))
                 + np.sqrt(np.mean((prof[a][1] - prof[b][1]) ** 2)))
            self.assertGreater(d, 5.0, f"{a} and {b} sound alike")

    def test_recipes_are_deterministic(self):
        for name in ("MonsterBeAttack", "BaoZha", "HuiFu"):
            np.testing.assert_array_equal(effects.RECIPES[name](), effects.RECIPES[name](), name)


class Music(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.songs = {}
        for name, fn in music.SONGS.items():
            x, loop = fn()
            cls.songs[name] = (x, loop)

    def test_loops_are_whole_bars_of_the_right_length(self):
        ranges = {"StartMatchMusic": (20, 30), "FreeMusic": (30, 45), "GameMusic": (30, 45)}
        for name, (x, loop) in self.songs.items():
            with self.subTest(name):
                self.assertEqual(x.shape, (2, loop.bars * 16 * loop.step))
                self.assertEqual(loop.step * loop.bpm, 661500)
                lo, hi = ranges[name]
                self.assertTrue(lo <= x.shape[1] / dsp.SR <= hi, x.shape[1] / dsp.SR)

    def test_loops_join_without_a_click(self):
        for name, (x, _) in self.songs.items():
            with self.subTest(name):
                self.assertLess(make.seam_ratio(x), 1.0)
                # played twice in a row, the highs across the join are like any other moment's
                twice = np.concatenate([x, x], axis=1)
                n = x.shape[1]
                hp = np.abs(np.diff(dsp.highpass(twice, 8000, 2), axis=1))[:, n // 2:n + n // 2]
                seam = hp[:, n // 2 - 1]
                self.assertTrue(np.all(seam <= np.percentile(hp, 99.9, axis=1)), seam)

    def test_loops_sit_at_the_music_level(self):
        for name, (x, _) in self.songs.items():
            with self.subTest(name):
                self.assertLessEqual(dsp.peak_db(x), make.MUSIC_CEILING + 1e-6)
                self.assertLess(abs(dsp.loudness_db(x, None, wrap=True) - make.MUSIC_LOUDNESS), 1.0)
                self.assertGreater(make.FX_LOUDNESS - make.MUSIC_LOUDNESS, 2.0)

    def test_loops_are_stereo_and_move(self):
        for name, (x, loop) in self.songs.items():
            with self.subTest(name):
                side = dsp.rms_db(x[0] - x[1])
                self.assertGreater(side, dsp.rms_db(x[0] + x[1]) - 30, "no stereo width")
                bars = np.array_split(x[0], loop.bars)
                levels = [dsp.rms_db(b) for b in bars]
                self.assertLess(max(levels) - min(levels), 15.0, "a bar drops out")


@unittest.skipUnless(HAVE_VORBIS_TOOLS, "needs oggenc, oggdec and vorbiscomment (Debian vorbis-tools)")
class Files(unittest.TestCase):
    def test_same_sources_give_the_same_bytes(self):
        names = ["ButtonSound", "LeiJi", "StartMatchMusic"]
        with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
            first = [make.build(n, a, False) for n in names]
            for n in names:
                make.build(n, b, False)
                self.assertEqual((Path(a) / f"{n}.ogg").read_bytes(), (Path(b) / f"{n}.ogg").read_bytes(), n)
            for s in first:
                self.assertEqual(make.check(s), [])
            tags = subprocess.run(["vorbiscomment", "-l", str(Path(a) / "StartMatchMusic.ogg")],
                                  capture_output=True, text=True, check=True).stdout.split("\n")
            self.assertIn("LOOPSTART=0", tags)
            self.assertIn(f"LOOPLENGTH={first[2]['samples']}", tags)
            mono = first[0]
            self.assertEqual((mono["channels"], mono["decoded_samples"]), (1, mono["samples"]))

    def test_shipped_files_decode_to_their_documented_lengths(self):
        shipped = Path(__file__).resolve().parents[2] / "assets" / "Sounds"
        readme = (shipped / "README.md").read_text(encoding="utf-8")
        with tempfile.TemporaryDirectory() as tmp:
            for name in make.ORDER:
                with self.subTest(name):
                    back = make.decode(shipped / f"{name}.ogg", Path(tmp) / "x.wav")
                    self.assertIn(f"| {make.ORDER.index(name)} | `{name}.ogg`", readme)
                    self.assertIn(f"| {back.shape[1]} |", readme)
                    if name in music.SONGS:
                        self.assertEqual(back.shape[0], 2)
                        self.assertLess(make.seam_ratio(back), 1.0)
                    else:
                        self.assertEqual(back.shape[0], 1)
        total = sum(f.stat().st_size for f in shipped.glob("*.ogg"))
        self.assertLess(total, 6 * 1024 * 1024)


if __name__ == "__main__":
    unittest.main()
