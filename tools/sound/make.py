#!/usr/bin/env python3
"""Generates every sound and music loop of Ringfall into <out>/Sounds/ as OGG Vorbis.

    python3 tools/sound/make.py --out assets              # all 24 clips, README, preview sheet
    python3 tools/sound/make.py --out /tmp/s --only Coin  # just some clips (no README/preview)
    python3 tools/sound/make.py --out /tmp/s --wav        # also keep the 16-bit WAVs

Everything is synthesised here (effects.py, music.py) from oscillators, noise, filters and
envelopes, then levelled to common loudness targets, limited, dithered and encoded with oggenc
at a fixed quality and a fixed Ogg serial per clip, so the same sources give the same bytes.
For each clip it prints the length, peak, RMS and loudness (a contact check); for the loops it
also decodes the file again and measures the step across the loop point.
"""
from __future__ import annotations

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from runtime import ensure_numpy  # noqa: E402

ensure_numpy(__file__)

import argparse
import concurrent.futures as cf
import math
import shutil
import subprocess
import tempfile
import time
import wave
import zlib
from pathlib import Path

import numpy as np

import dsp  # noqa: E402
import effects  # noqa: E402
import music  # noqa: E402

# The clip table, in the game's sound-type order (index = value).
ORDER = [
    "ButtonSound", "MonsterBeAttack", "PlayerBeAttack", "HuiFu", "Coin", "FeiJian", "HuiXuanBiao",
    "PanLongGun", "PoTian", "BaoZha", "LeiJi", "ZhenDiChui", "YanYueDao", "SanChaJi", "JingBao",
    "UpgradeTalent", "EnhanceSuccess", "Vectory", "Fail", "KillBoss", "MatchEquipment",
    "StartMatchMusic", "FreeMusic", "GameMusic",
]
MUSIC = set(music.SONGS)

# Loudness targets. Effect loudness is the loudest 200 ms of the clip, weighted for the ear and
# measured as heard on both speakers; music loudness is the mean over the whole loop. Music sits
# a few dB under the effects so hits and pickups read clearly over it.
FX_LOUDNESS = -14.0       # dB, loudest 200 ms window
FX_WINDOW = 0.2           # seconds
FX_CEILING = -3.0         # dBFS sample peak: room for the encoder and for overlaps
MUSIC_LOUDNESS = -20.0    # dB, whole loop
MUSIC_CEILING = -4.0      # dBFS

# Mix trims against the common effect target, in dB: the hit sound plays up to ten times a
# second and the coin in long runs, so both sit a little under the rest; the button is a
# small interface sound.
FX_TRIM = {"MonsterBeAttack": -3.0, "Coin": -2.0, "ButtonSound": -2.0}

# Longest allowed length per clip, seconds (the contact check fails past these).
MAX_LENGTH = {"Vectory": 2.5, "Fail": 2.5, "KillBoss": 1.7, "JingBao": 1.15}
MAX_FX_LENGTH = 1.0

OGG_QUALITY = {"fx": 5, "music": 4}


def serial_for(name: str) -> int:
    return zlib.crc32(("ringfall-sound:" + name).encode()) & 0x7FFFFFFF


# ----------------------------------------------------------------------------------------------
# Levelling


def trim_tail(x: np.ndarray, floor_db: float = -62.0) -> np.ndarray:
    """Drop the silent end of a clip (below floor_db under its peak), keeping 5 ms of air."""
    level = np.max(np.abs(np.atleast_2d(x)), axis=0)
    thr = level.max() * 10.0 ** (floor_db / 20.0)
    loud = np.nonzero(level > thr)[0]
    end = min(len(level), (loud[-1] if len(loud) else 0) + dsp.n_of(0.005))
    return x[..., :end]


def fx_loudness(x: np.ndarray) -> float:
    return dsp.loudness_db(np.stack([x, x]), FX_WINDOW)


def master_effect(name: str, x: np.ndarray) -> tuple[np.ndarray, dict]:
    x = dsp.highpass(x, 38.0, 2)
    x = trim_tail(x)
    x = dsp.fade(x, 0.0003, 0.008)
    target = FX_LOUDNESS + FX_TRIM.get(name, 0.0)
    x = x * 10.0 ** ((target - fx_loudness(x)) / 20.0)
    before = float(np.max(np.abs(x)))
    x = dsp.limit(x, FX_CEILING)
    reduction = max(0.0, 20.0 * math.log10(before / max(float(np.max(np.abs(x))), 1e-12)))
    return x, {"target": target, "limited_db": reduction}


def master_music(name: str) -> tuple[np.ndarray, dict]:
    x, loop = music.SONGS[name]()
    k = music.zero_cross_start(x)
    x = np.roll(x, k, axis=1)  # start k samples before the downbeat, on a quiet sample
    return x, {"bpm": loop.bpm, "bars": loop.bars, "downbeat": k, "target": MUSIC_LOUDNESS}


# ----------------------------------------------------------------------------------------------
# Files


def to_pcm16(x: np.ndarray, name: str) -> np.ndarray:
    """Float to 16-bit with triangular dither from a per-clip fixed seed."""
    rng = dsp.rng_for("dither", name)
    xs = np.atleast_2d(x)
    d = rng.uniform(-0.5, 0.5, xs.shape) + rng.uniform(-0.5, 0.5, xs.shape)
    q = np.clip(np.round(xs * 32767.0 + d), -32767, 32767).astype("<i2")
    return q


def write_wav(path: Path, pcm: np.ndarray) -> None:
    with wave.open(str(path), "wb") as w:
        w.setnchannels(pcm.shape[0])
        w.setsampwidth(2)
        w.setframerate(dsp.SR)
        w.writeframes(np.ascontiguousarray(pcm.T).tobytes())


def read_wav(path: Path) -> np.ndarray:
    with wave.open(str(path), "rb") as w:
        ch = w.getnchannels()
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2")
    return data.reshape(-1, ch).T.astype(np.float64) / 32768.0


def encode(wav: Path, ogg: Path, name: str, quality: int, tags: dict) -> None:
    cmd = ["oggenc", "-Q", "-q", str(quality), "--serial", str(serial_for(name)), "-o", str(ogg)]
    for k, v in tags.items():
        cmd += ["-c", f"{k}={v}"]
    cmd.append(str(wav))
    subprocess.run(cmd, check=True)


def decode(ogg: Path, wav: Path) -> np.ndarray:
    subprocess.run(["oggdec", "-Q", "-o", str(wav), str(ogg)], check=True)
    return read_wav(wav)


def seam_ratio(x: np.ndarray) -> float:
    """The step from the last sample to the first, against the loop's own typical loud step
    (99.9th percentile of sample-to-sample steps). Under 1 means the loop point is no bigger
    a jump than ordinary music; a click stands far above."""
    xs = np.atleast_2d(x)
    steps = np.abs(np.diff(xs, axis=1))
    typical = np.percentile(steps, 99.9, axis=1)
    seam = np.abs(xs[:, 0] - xs[:, -1])
    return float(np.max(seam / np.maximum(typical, 1e-9)))


# ----------------------------------------------------------------------------------------------
# One clip, start to finish (runs in a worker process)


def build(name: str, out_dir: str, keep_wav: bool) -> dict:
    t0 = time.time()
    out = Path(out_dir)
    is_music = name in MUSIC
    if is_music:
        x, info = master_music(name)
    else:
        x, info = master_effect(name, effects.RECIPES[name]())
    pcm = to_pcm16(x, name)
    tags = {"TITLE": name, "ARTIST": "Ringfall", "ENCODER_SETTINGS": "ringfall tools/sound"}
    if is_music:
        tags.update({"LOOPSTART": 0, "LOOPLENGTH": pcm.shape[1]})
    with tempfile.TemporaryDirectory() as tmp:
        wav = Path(tmp) / f"{name}.wav"
        write_wav(wav, pcm)
        ogg = out / f"{name}.ogg"
        encode(wav, ogg, name, OGG_QUALITY["music" if is_music else "fx"], tags)
        if keep_wav:
            shutil.copy(wav, out / f"{name}.wav")
        back = decode(ogg, Path(tmp) / "back.wav")
    stats = {
        "name": name,
        "music": is_music,
        "channels": pcm.shape[0],
        "samples": pcm.shape[1],
        "seconds": pcm.shape[1] / dsp.SR,
        "peak_db": dsp.peak_db(x),
        "rms_db": dsp.rms_db(x),
        "loudness": dsp.loudness_db(x, None, True) if is_music else fx_loudness(x),
        "decoded_samples": back.shape[1],
        "decoded_peak_db": dsp.peak_db(back),
        "bytes": ogg.stat().st_size,
        "render_s": time.time() - t0,
        **info,
    }
    if is_music:
        stats["seam_ratio"] = seam_ratio(back)
    stats["preview"] = preview_strip(np.mean(np.atleast_2d(x), axis=0))
    return stats


def preview_strip(x: np.ndarray, width: int = 360) -> dict:
    """Min/max per pixel column and a small log spectrogram, for the contact sheet."""
    cols = np.array_split(x, width)
    mins = np.array([c.min() if len(c) else 0.0 for c in cols])
    maxs = np.array([c.max() if len(c) else 0.0 for c in cols])
    nfft = 1024
    hop = max(1, (len(x) - nfft) // width) if len(x) > nfft else 1
    frames = []
    win = np.hanning(nfft)
    for i in range(width):
        s = i * hop
        seg = x[s:s + nfft]
        if len(seg) < nfft:
            seg = np.pad(seg, (0, nfft - len(seg)))
        frames.append(np.abs(np.fft.rfft(seg * win)))
    spectrum = 20 * np.log10(np.array(frames).T + 1e-9)
    # log-frequency rows from 40 Hz to 18 kHz
    freqs = np.fft.rfftfreq(nfft, 1 / dsp.SR)
    rows = np.geomspace(40, 18000, 64)
    idx = np.clip(np.searchsorted(freqs, rows), 0, len(freqs) - 1)
    return {"min": mins, "max": maxs, "spectrum": spectrum[idx]}


# ----------------------------------------------------------------------------------------------
# Report, README, contact sheet


def check(stats: dict) -> list[str]:
    """Faults that make a clip unfit to ship."""
    bad = []
    name = stats["name"]
    if stats["decoded_samples"] != stats["samples"]:
        bad.append(f"{name}: decodes to {stats['decoded_samples']} samples, wrote {stats['samples']}")
    if stats["music"]:
        if stats["seam_ratio"] > 1.0:
            bad.append(f"{name}: loop point steps {stats['seam_ratio']:.2f}x a typical loud step")
        if stats["decoded_peak_db"] > -0.3:
            bad.append(f"{name}: decoded peak {stats['decoded_peak_db']:.2f} dBFS")
    else:
        limit_s = MAX_LENGTH.get(name, MAX_FX_LENGTH)
        if stats["seconds"] > limit_s:
            bad.append(f"{name}: {stats['seconds']:.2f} s, longer than {limit_s} s")
        if stats["decoded_peak_db"] > -0.1:
            bad.append(f"{name}: decoded peak {stats['decoded_peak_db']:.2f} dBFS")
    return bad


def write_readme(path: Path, results: list[dict]) -> None:
    lines = [
        "# Sounds",
        "",
        "Every clip here is synthesised by `tools/sound/make.py` (run `python3 tools/sound/make.py "
        "--out assets`); do not edit the files by hand. OGG Vorbis, 44.1 kHz; effects mono "
        f"(quality {OGG_QUALITY['fx']}), music stereo (quality {OGG_QUALITY['music']}). The file "
        "name is the sound type's name; the index is its value.",
        "",
        "Levels: effects are set so their loudest 200 ms reach "
        f"{FX_LOUDNESS:.0f} dB weighted loudness (as heard on both speakers), less a small trim for "
        "the busiest ones, with sample peaks limited to "
        f"{FX_CEILING} dBFS. Music averages {MUSIC_LOUDNESS:.0f} dB over the loop, peaks at most "
        f"{MUSIC_CEILING:.0f} dBFS, so effects sit on top of it.",
        "",
        "Loops: the three music files loop on their whole length (loop start 0, loop end = the "
        "sample count; also written as `LOOPSTART`/`LOOPLENGTH` comments). Each is a whole number "
        "of bars, rendered with its tails wrapped to the start, so the last sample runs straight "
        "into the first. The file begins a few samples before the first downbeat, on a quiet "
        "sample.",
        "",
        "| # | file | length (s) | samples | channels | loop | loop points (samples) | "
        "loudness (dB) | peak (dBFS) | size (KB) |",
        "|---|---|---|---|---|---|---|---|---|---|",
    ]
    for i, s in enumerate(results):
        loop = "yes" if s["music"] else "no"
        points = f"0 – {s['samples']} (downbeat at {s['downbeat']})" if s["music"] else "–"
        extra = f" ({s['bpm']} BPM, {s['bars']} bars)" if s["music"] else ""
        lines.append(
            f"| {i} | `{s['name']}.ogg`{extra} | {s['seconds']:.3f} | {s['samples']} | {s['channels']} | "
            f"{loop} | {points} | {s['loudness']:.1f} | {s['peak_db']:.1f} | {s['bytes'] / 1024:.0f} |")
    total = sum(s["bytes"] for s in results)
    lines += ["", f"Total: {total / 1024 / 1024:.2f} MB.", "", "## What each clip is", ""]
    for i, s in enumerate(results):
        if s["music"]:
            what = music.DESCRIPTIONS[s["name"]]
        else:
            what = " ".join((effects.RECIPES[s["name"]].__doc__ or "").split())
        lines.append(f"- {i} `{s['name']}`: {what}")
    lines.append("")
    path.write_text("\n".join(lines), encoding="utf-8")


def write_sheet(path: Path, results: list[dict]) -> bool:
    try:
        from PIL import Image, ImageDraw, ImageFont
    except ImportError:
        print("  (PIL not installed: no preview sheet)")
        return False
    cols, cell_w, wave_h, spec_h, label_h, pad = 4, 360, 70, 64, 30, 12
    rows = math.ceil(len(results) / cols)
    cell_h = label_h + wave_h + spec_h + pad
    img = Image.new("RGB", (cols * (cell_w + pad) + pad, rows * cell_h + pad), (24, 26, 32))
    d = ImageDraw.Draw(img)
    font = None
    for f in ("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
              "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"):
        if os.path.exists(f):
            font = ImageFont.truetype(f, 12)
            break
    font = font or ImageFont.load_default()
    for i, s in enumerate(results):
        x0 = pad + (i % cols) * (cell_w + pad)
        y0 = pad + (i // cols) * cell_h
        p = s["preview"]
        d.text((x0, y0), f"{i} {s['name']}{'  (loop)' if s['music'] else ''}", fill=(235, 235, 235), font=font)
        d.text((x0, y0 + 14), f"{s['seconds']:.2f} s  peak {s['peak_db']:.1f}  rms {s['rms_db']:.1f}  "
               f"loud {s['loudness']:.1f}", fill=(160, 170, 180), font=font)
        wy = y0 + label_h
        d.rectangle([x0, wy, x0 + cell_w - 1, wy + wave_h - 1], fill=(36, 40, 50))
        mid = wy + wave_h / 2
        for c in range(len(p["min"])):
            d.line([(x0 + c, mid - p["max"][c] * wave_h / 2), (x0 + c, mid - p["min"][c] * wave_h / 2)],
                   fill=(110, 200, 255))
        spectrum = p["spectrum"]
        lo, hi = spectrum.max() - 80, spectrum.max()
        v = np.clip((spectrum - lo) / (hi - lo), 0, 1)[::-1]
        rgb = np.stack([v ** 0.8 * 255, v ** 1.6 * 220, (1 - v) * v * 4 * 150 + v ** 3 * 60], -1).astype(np.uint8)
        sp = Image.fromarray(rgb, "RGB").resize((cell_w, spec_h), Image.NEAREST)
        img.paste(sp, (x0, wy + wave_h))
    path.parent.mkdir(parents=True, exist_ok=True)
    img.save(path, optimize=True)
    return True


def main(argv=None) -> int:
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", required=True, help="assets folder (clips go to OUT/Sounds/)")
    ap.add_argument("--only", nargs="*", help="just these clips (no README or preview)")
    ap.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1))
    ap.add_argument("--wav", action="store_true", help="keep the 16-bit WAV beside each OGG")
    ap.add_argument("--no-preview", action="store_true", help="skip the contact sheet PNG")
    args = ap.parse_args(argv)

    if not shutil.which("oggenc") or not shutil.which("oggdec"):
        print("error: oggenc/oggdec not found (Debian package vorbis-tools)", file=sys.stderr)
        return 2
    names = ORDER if not args.only else [n for n in ORDER if n in set(args.only)]
    unknown = set(args.only or []) - set(ORDER)
    if unknown:
        print(f"error: unknown clip(s): {', '.join(sorted(unknown))}", file=sys.stderr)
        return 2
    out = Path(args.out) / "Sounds"
    out.mkdir(parents=True, exist_ok=True)
    t0 = time.time()
    # longest first, so the loops start while the short effects fill the other workers
    todo = sorted(names, key=lambda n: (n not in MUSIC, ORDER.index(n)))
    results = {}
    with cf.ProcessPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        futures = {pool.submit(build, n, str(out), args.wav): n for n in todo}
        for fut in cf.as_completed(futures):
            s = fut.result()
            results[s["name"]] = s
            print(f"  made {s['name']:<16} in {s['render_s']:5.1f} s", flush=True)
    ordered = [results[n] for n in names]

    print()
    print(f"{'#':>2} {'clip':<16} {'len s':>7} {'ch':>2} {'peak':>6} {'rms':>6} {'loud':>6} {'limit':>5} "
          f"{'KB':>5}  notes")
    faults = []
    for s in ordered:
        note = ""
        if s["music"]:
            note = (f"loop 0..{s['samples']}, {s['bpm']} BPM x {s['bars']} bars, downbeat +{s['downbeat']}, "
                    f"seam {s['seam_ratio']:.2f}")
        lim = "" if s["music"] else f"{s['limited_db']:5.1f}"
        print(f"{ORDER.index(s['name']):>2} {s['name']:<16} {s['seconds']:7.3f} {s['channels']:>2} "
              f"{s['peak_db']:6.1f} {s['rms_db']:6.1f} {s['loudness']:6.1f} {lim:>5} {s['bytes'] / 1024:5.0f}  {note}")
        faults += check(s)
    total = sum(s["bytes"] for s in ordered)
    print(f"\n{len(ordered)} clips, {total / 1024 / 1024:.2f} MB, in {time.time() - t0:.1f} s")

    if not args.only:
        write_readme(out / "README.md", ordered)
        print(f"wrote {out / 'README.md'}")
        if not args.no_preview:
            sheet = Path(args.out) / "preview" / "sounds.png"
            if write_sheet(sheet, ordered):
                print(f"wrote {sheet}")
    for f in faults:
        print("FAULT:", f, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
