"""Synthesised music and effects, encoded as real Ogg Vorbis and MP3 files by oggenc and lame."""

import math
import os
import random
import struct
import subprocess
import tempfile
import wave

RATE = 22050
OGGENC = "/usr/bin/oggenc"
LAME = "/usr/bin/lame"


def _silence(seconds):
    return [0.0] * int(seconds * RATE)


def _env(i, n, attack, release):
    """A linear attack and an exponential-looking release over n samples."""
    a = int(attack * RATE)
    if i < a:
        return i / max(1, a)
    t = (i - a) / max(1, n - a)
    return max(0.0, (1.0 - t)) ** release


def _add(buf, start, samples, gain=1.0):
    s = int(start * RATE)
    end = min(len(buf), s + len(samples))
    for i in range(max(0, s), end):
        buf[i] += samples[i - s] * gain


def _tone(freq, seconds, shape="sine", attack=0.005, release=2.0, glide=0.0):
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        f = freq + glide * i / max(1, n)
        phase += f / RATE
        p = phase % 1.0
        if shape == "sine":
            v = math.sin(2 * math.pi * p)
        elif shape == "tri":
            v = 4 * abs(p - 0.5) - 1
        elif shape == "square":
            v = 0.6 if p < 0.5 else -0.6
        else:
            v = 2 * p - 1
        out.append(v * _env(i, n, attack, release))
    return out


def _noise(rng, seconds, attack=0.002, release=3.0, smooth=0.0):
    n = int(seconds * RATE)
    out = []
    last = 0.0
    for i in range(n):
        v = rng.uniform(-1.0, 1.0)
        last = smooth * last + (1.0 - smooth) * v
        out.append(last * _env(i, n, attack, release))
    return out


def _normalise(buf, peak=0.85):
    top = max((abs(v) for v in buf), default=0.0)
    if top <= 0:
        return buf
    return [v * peak / top for v in buf]


def _midi(n):
    return 440.0 * 2 ** ((n - 69) / 12.0)


# --- effects -------------------------------------------------------------------------------------

def click(rng):
    buf = _silence(0.12)
    _add(buf, 0, _tone(1400, 0.06, "sine", 0.001, 3.0, -600))
    _add(buf, 0, _noise(rng, 0.02, 0.0005, 2.0), 0.3)
    return buf


def bat_on_ball(rng):
    buf = _silence(0.3)
    _add(buf, 0, _tone(820, 0.22, "sine", 0.0005, 4.0, -120))
    _add(buf, 0, _tone(1650, 0.1, "tri", 0.0005, 4.0), 0.4)
    _add(buf, 0, _noise(rng, 0.04, 0.0005, 3.0), 0.6)
    return buf


def boards(rng):
    buf = _silence(0.45)
    _add(buf, 0, _tone(140, 0.4, "sine", 0.001, 3.0, -50))
    _add(buf, 0, _tone(310, 0.2, "tri", 0.001, 3.0), 0.5)
    _add(buf, 0, _noise(rng, 0.12, 0.001, 2.5, 0.6), 0.6)
    return buf


def crowd(rng, seconds, cheer):
    buf = _silence(seconds)
    n = len(buf)
    low = 0.0
    for i in range(n):
        t = i / n
        env = math.sin(math.pi * min(1.0, t * 1.15)) if cheer else (1.0 - t) ** 0.7 * min(1.0, t * 12)
        v = rng.uniform(-1, 1)
        low = 0.85 * low + 0.15 * v
        buf[i] = low * env
    # Voices: a rising "hey" for a cheer, a falling "oh" for a groan.
    for k in range(9):
        base = rng.uniform(170, 320)
        glide = rng.uniform(60, 140) * (1 if cheer else -1)
        start = rng.uniform(0.0, 0.15)
        voice = _tone(base, seconds - start - 0.05, "saw", 0.08, 1.2, glide)
        _add(buf, start, voice, 0.05)
    return buf


def stumps(rng):
    buf = _silence(0.4)
    for k, t in enumerate((0.0, 0.05, 0.11, 0.19)):
        _add(buf, t, _tone(rng.uniform(600, 1100), 0.12, "tri", 0.0005, 4.0), 0.7 / (k + 1))
        _add(buf, t, _noise(rng, 0.03, 0.0005, 3.0), 0.4 / (k + 1))
    return buf


def crease_thump(rng):
    buf = _silence(0.16)
    _add(buf, 0, _tone(95, 0.15, "sine", 0.001, 2.5, -30))
    _add(buf, 0, _noise(rng, 0.05, 0.001, 2.0, 0.7), 0.5)
    return buf


# --- music ---------------------------------------------------------------------------------------

PROGRESSION = [(60, "maj"), (67, "maj"), (69, "min"), (65, "maj")]   # C G Am F


def _chord(root, kind):
    return [root, root + (4 if kind == "maj" else 3), root + 7]


def music(rng, seconds, bpm, energy, lead_seed):
    beat = 60.0 / bpm
    buf = _silence(seconds)
    bars = int(seconds / (4 * beat))
    melody_rng = random.Random(lead_seed)
    for bar in range(bars):
        root, kind = PROGRESSION[bar % len(PROGRESSION)]
        notes = _chord(root, kind)
        t0 = bar * 4 * beat
        # Bass on every beat, chord pad per bar, an arpeggio on eighths.
        for b in range(4):
            _add(buf, t0 + b * beat, _tone(_midi(root - 24), beat * 0.9, "tri", 0.005, 1.5), 0.5)
        for n in notes:
            _add(buf, t0, _tone(_midi(n), 4 * beat, "sine", 0.05, 0.8), 0.12)
        for e in range(8):
            n = notes[(e + bar) % 3] + (12 if e % 4 == 3 else 0)
            _add(buf, t0 + e * beat / 2, _tone(_midi(n + 12), beat * 0.45, "square", 0.003, 2.5), 0.08 * energy)
        # A short tune over the top.
        if energy > 0.5:
            for q in range(4):
                n = notes[melody_rng.randrange(3)] + 12
                _add(buf, t0 + q * beat, _tone(_midi(n), beat * 0.8, "tri", 0.01, 1.6), 0.22)
        # Drums: kick on 1 and 3, a clap on 2 and 4, hats on eighths.
        for b in range(4):
            if b % 2 == 0:
                _add(buf, t0 + b * beat, _tone(70, 0.18, "sine", 0.001, 3.0, -40), 0.7 * energy)
            else:
                _add(buf, t0 + b * beat, _noise(rng, 0.12, 0.001, 3.0, 0.3), 0.25 * energy)
        for e in range(8):
            _add(buf, t0 + e * beat / 2, _noise(rng, 0.03, 0.0005, 4.0), 0.08 * energy)
    return buf


# --- encoding ------------------------------------------------------------------------------------

def _write_wav(path, buf):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, v)) * 32000)) for v in buf))


def encode(buf, out_path, serial):
    """Writes `buf` to `out_path` as Ogg Vorbis or MP3 by the file's extension; fixed serial, no tags."""
    buf = _normalise(buf)
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "in.wav")
        _write_wav(wav, buf)
        if out_path.endswith(".ogg"):
            cmd = [OGGENC, "-Q", "-q", "2", "--serial", str(serial), "--discard-comments", "-o", out_path, wav]
        elif out_path.endswith(".mp3"):
            cmd = [LAME, "--quiet", "-m", "m", "-b", "64", "--noreplaygain", wav, out_path]
        else:
            raise ValueError("no encoder for " + out_path)
        subprocess.run(cmd, check=True)


# name -> (builder, seconds as documentation)
def catalogue():
    return {
        "click.mp3": lambda r: click(r),
        "ztc_sfx_loft2.ogg": lambda r: bat_on_ball(r),
        "ztc_sfx_boards.ogg": lambda r: boards(r),
        "ztc_sfx_crowdcheerloud.ogg": lambda r: crowd(r, 1.0, True),
        "ztc_sfx_crowdoh.ogg": lambda r: crowd(r, 0.9, False),
        "ztc_sfx_stumps.ogg": lambda r: stumps(r),
        "ztc_sfx_creasethump.ogg": lambda r: crease_thump(r),
        # The intro lasts the 7.5 s after which the menu starts the main theme.
        "ZODerozev_Loop_Intro.ogg": lambda r: music(r, 7.5, 128, 0.4, 11),
        "ZODerozev_Loop_Main.ogg": lambda r: music(r, 11.25, 128, 1.0, 12),
        "ingame_music.mp3": lambda r: music(r, 12.0, 140, 0.9, 13),
    }


def write_all(out_dir):
    names = []
    for index, (name, build) in enumerate(sorted(catalogue().items())):
        rng = random.Random(1000 + index)
        encode(build(rng), os.path.join(out_dir, name), 4242 + index)
        names.append(name)
    return names
