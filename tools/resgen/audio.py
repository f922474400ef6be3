# Music and sound effects, synthesised with numpy and encoded by lame at 44.1 kHz.
# Music loops are an exact whole number of bars; note tails wrap round to the start, so the
# loop is seamless, and a few milliseconds of fade at both ends hide the encoder's padding.
import os
import subprocess
import tempfile
import wave

import numpy as np

RATE = 44100


def note_hz(n):
    """MIDI note number to frequency."""
    return 440.0 * 2 ** ((n - 69) / 12)


def env_adsr(n, a, d, s, r, hold):
    """Envelope of n samples: attack, decay to sustain level s, hold, release (times in seconds)."""
    t = np.arange(n) / RATE
    e = np.where(t < a, t / max(a, 1e-6), 1.0)
    e = np.where((t >= a) & (t < a + d), 1 - (1 - s) * (t - a) / max(d, 1e-6), e)
    e = np.where((t >= a + d) & (t < hold), s, e)
    e = np.where(t >= hold, s * np.exp(-(t - hold) / max(r, 1e-6)), e)
    return e.astype(np.float32)


def tone(freq, dur, kind="square", a=0.005, d=0.08, s=0.6, r=0.12, vib=0.0, duty=0.5):
    n = int((dur + r * 4) * RATE)
    t = np.arange(n) / RATE
    ph = 2 * np.pi * freq * t + (vib * np.sin(2 * np.pi * 5.5 * t) if vib else 0)
    if kind == "square":  # band-limited-ish: a few odd harmonics
        w = sum(np.sin(ph * k) / k for k in (1, 3, 5, 7, 9)) * (4 / np.pi) * 0.8
    elif kind == "pulse":
        w = np.sin(ph) + 0.5 * np.sin(2 * ph) + 0.33 * np.sin(3 * ph) * (1 - duty)
    elif kind == "saw":
        w = sum(np.sin(ph * k) / k * (-1) ** (k + 1) for k in range(1, 12)) * 0.6
    elif kind == "tri":
        w = sum(np.sin(ph * k) / (k * k) * (-1) ** ((k - 1) // 2) for k in (1, 3, 5, 7)) * 0.8
    else:
        w = np.sin(ph)
    return (w * env_adsr(n, a, d, s, r, dur)).astype(np.float32)


def noise_hit(dur, rng, tone_hz=None, decay=0.05, hp=True):
    n = int(dur * RATE)
    x = rng.standard_normal(n).astype(np.float32)
    if hp:
        x = np.diff(np.concatenate([[0], x])).astype(np.float32) * 0.6
    else:
        x = x * 0.25  # a kick is mostly its pitched thump; the noise only gives it a click
    e = np.exp(-np.arange(n) / RATE / decay).astype(np.float32)
    out = x * e
    if tone_hz:
        t = np.arange(n) / RATE
        f = tone_hz * np.exp(-t * 18) + tone_hz * 0.35
        out += np.sin(2 * np.pi * np.cumsum(f) / RATE).astype(np.float32) * np.exp(-t / (decay * 2.2)) * 1.4
    return out


def lowpass(x, cutoff):
    """One-pole low-pass, applied twice."""
    a = np.exp(-2 * np.pi * cutoff / RATE)
    y = x.astype(np.float64)
    for _ in range(2):
        out = np.empty_like(y)
        acc = 0.0
        # vectorised one-pole through a recursive filter in chunks would be faster; lengths are short
        b = 1 - a
        for i in range(len(y)):
            acc = b * y[i] + a * acc
            out[i] = acc
        y = out
    return y.astype(np.float32)


def add_wrapped(buf, sig, at):
    """Mix sig into a looping buffer starting at sample index at; the tail wraps to the start."""
    n = len(buf)
    at %= n
    end = at + len(sig)
    if end <= n:
        buf[at:end] += sig
    else:
        first = n - at
        buf[at:] += sig[:first]
        rest = sig[first:]
        while len(rest):
            k = min(n, len(rest))
            buf[:k] += rest[:k]
            rest = rest[k:]


def render_song(song, seed):
    rng = np.random.default_rng(seed)
    bpm, bars = song["bpm"], song["bars"]
    beat = 60.0 / bpm
    step = beat / 4  # sixteenth notes
    total = int(round(bars * 16 * step * RATE))
    L = np.zeros(total, np.float32)
    R = np.zeros(total, np.float32)
    pos = lambda s: int(round(s * step * RATE))  # noqa: E731
    chords = song["chords"]  # one root per bar, MIDI note, with a minor/major flag
    kick = noise_hit(0.25, rng, tone_hz=150, decay=0.06, hp=False) * 0.9
    snare = noise_hit(0.2, rng, tone_hz=220, decay=0.06) * 0.4
    hat = noise_hit(0.05, rng, decay=0.01) * 0.12
    for bar in range(bars):
        root, minor = chords[bar % len(chords)]
        third = 3 if minor else 4
        b0 = bar * 16
        # drums
        for s in song["kick"]:
            add_wrapped(L, kick, pos(b0 + s)); add_wrapped(R, kick, pos(b0 + s))
        for s in song["snare"]:
            add_wrapped(L, snare * 0.9, pos(b0 + s)); add_wrapped(R, snare, pos(b0 + s))
        for s in range(0, 16, 2 if song.get("hat8", True) else 1):
            h = hat * (1.0 if s % 4 == 2 else 0.6)
            add_wrapped(L, h * 0.7, pos(b0 + s)); add_wrapped(R, h, pos(b0 + s))
        # bass: root and fifth pattern
        for s, off in song["bass"]:
            sig = tone(note_hz(root - 24 + off), step * 1.6, "tri", a=0.004, d=0.1, s=0.7, r=0.05) * 0.55
            add_wrapped(L, sig, pos(b0 + s)); add_wrapped(R, sig, pos(b0 + s))
        # pad: soft chord on each bar
        for off in (0, third, 7):
            sig = tone(note_hz(root + off), 16 * step * 0.95, "saw", a=0.25, d=0.3, s=0.5, r=0.3) * 0.05
            add_wrapped(L, sig, pos(b0)); add_wrapped(R, sig * 0.8, pos(b0))
        # arpeggio
        if song.get("arp"):
            for s in range(0, 16, 2):
                off = (0, third, 7, 12)[(s // 2) % 4]
                sig = tone(note_hz(root + 12 + off), step * 0.9, "pulse", a=0.002, d=0.05, s=0.3, r=0.05) * 0.08
                add_wrapped(L, sig * 0.6, pos(b0 + s)); add_wrapped(R, sig, pos(b0 + s))
    # melody: list of (sixteenth index, MIDI note, length in sixteenths)
    for s, n, ln in song["melody"]:
        sig = tone(note_hz(n), ln * step * 0.92, song.get("lead", "square"), a=0.01, d=0.1, s=0.65, r=0.08,
                   vib=0.004 * note_hz(n) / 50) * 0.16
        add_wrapped(L, sig, pos(s)); add_wrapped(R, sig * 0.85, pos(s))
        echo = pos(3)  # a dotted-eighth echo on the other side widens the lead
        add_wrapped(R, sig * 0.3, pos(s) + echo); add_wrapped(L, sig * 0.18, pos(s) + 2 * echo)
    st = np.stack([L, R], axis=1)
    # level the mix so only the rare peaks reach the soft limiter
    st /= max(1e-6, float(np.percentile(np.abs(st), 99.9)))
    st = np.tanh(st * 1.2) / np.tanh(1.2)
    # headroom: lossy coding overshoots on transients, and the effects play on top
    st *= 0.5 / max(1e-6, np.abs(st).max())
    # the loop starts half a sixteenth before the downbeat, where the previous bar's notes have
    # decayed; a 20 ms raised-cosine fade there hides the encoder's padding without a click
    st = np.roll(st, int(round(step / 2 * RATE)), axis=0)
    f = int(0.020 * RATE)
    ramp = (np.sin(np.linspace(0, np.pi / 2, f, dtype=np.float32)) ** 2)[:, None]
    st[:f] *= ramp
    st[-f:] *= ramp[::-1]
    return st


def melody_from(phrases):
    """Phrases are lists of (note or None, sixteenths), optionally paired with a transposition;
    they are laid end to end."""
    out, s = [], 0
    for ph in phrases:
        ph, shift = ph if isinstance(ph, tuple) else (ph, 0)
        for n, ln in ph:
            if n is not None:
                out.append((s, n + shift, ln))
            s += ln
    return out


def title_song():
    # A minor, 112 bpm, 16 bars (about 34 s); the melody runs through the whole loop and its last
    # note, the leading tone, resolves onto the first note when the loop comes round
    A, F, C, G, E = 57, 53, 60, 55, 52
    chords = [(A, 1), (F, 0), (C, 0), (G, 0), (A, 1), (F, 0), (G, 0), (E, 0)]
    p1 = [(69, 4), (72, 2), (74, 2), (76, 6), (74, 2), (72, 4), (71, 4), (72, 4), (67, 4)]
    p2 = [(69, 4), (72, 2), (74, 2), (76, 4), (79, 4), (77, 4), (76, 4), (74, 8)]
    p3 = [(76, 2), (77, 2), (79, 4), (81, 6), (79, 2), (77, 4), (76, 4), (74, 4), (72, 4)]
    p4 = [(71, 4), (72, 4), (74, 4), (76, 4), (71, 8), (None, 8)]
    p5 = [(71, 4), (72, 4), (74, 4), (76, 4), (68, 12), (None, 4)]
    mel = melody_from([p1, p2, p3, p4, p1, p2, p3, p5])
    return {"bpm": 112, "bars": 16, "chords": chords, "melody": mel, "kick": [0, 8, 10], "snare": [4, 12],
            "bass": [(0, 0), (3, 0), (6, 7), (8, 0), (11, 0), (14, 7)], "arp": True, "lead": "pulse"}


def battle_song():
    # E minor, 140 bpm, 32 bars (about 55 s): four rounds of one 8-bar tune, the third an octave up
    E, C, D, B, A = 52, 48, 50, 47, 45
    chords = [(E, 1), (E, 1), (C, 0), (D, 0), (E, 1), (E, 1), (A, 1), (B, 0)]
    p1 = [(64, 2), (67, 2), (71, 4), (69, 2), (67, 2), (66, 4), (64, 4), (67, 4), (71, 4), (None, 4)]
    p2 = [(72, 4), (71, 2), (69, 2), (71, 4), (74, 4), (76, 8), (None, 8)]
    p3 = [(76, 2), (74, 2), (72, 2), (71, 2), (72, 4), (69, 4), (71, 2), (69, 2), (67, 2), (66, 2), (64, 8)]
    p4 = [(64, 2), (66, 2), (67, 2), (69, 2), (71, 4), (74, 4), (71, 8), (None, 8)]
    tune = [p1, p2, p3, p4]
    mel = melody_from(tune + tune + [(p1, 12), (p2, 12), p3, p4] + tune)
    return {"bpm": 140, "bars": 32, "chords": chords, "melody": mel, "kick": [0, 4, 8, 12], "snare": [4, 12],
            "bass": [(0, 0), (2, 0), (4, 12), (6, 0), (8, 0), (10, 0), (12, 12), (14, 7)], "arp": True,
            "hat8": False, "lead": "square"}


# ---- effects ----
def sfx_explosion(dur, seed, low, bright, boom_hz):
    rng = np.random.default_rng(seed)
    n = int(dur * RATE)
    x = rng.standard_normal(n).astype(np.float32)
    t = np.arange(n) / RATE
    body = lowpass(x, low) * 3.0
    crack = lowpass(x, bright) * np.exp(-t / 0.05)
    boom = np.sin(2 * np.pi * np.cumsum(boom_hz * np.exp(-t * 3) + 30) / RATE) * np.exp(-t / (dur * 0.3))
    env = np.minimum(1, t / 0.004) * np.exp(-t / (dur * 0.28))
    y = (body * env + crack * 0.6 + boom * 0.8).astype(np.float32)
    return y


def sfx_strike(seed):
    """Screen-clearing strike: rising whoosh into a long layered blast."""
    rng = np.random.default_rng(seed)
    whoosh_n = int(0.35 * RATE)
    t = np.arange(whoosh_n) / RATE
    w = lowpass(rng.standard_normal(whoosh_n).astype(np.float32), 2500) * (t / t[-1]) ** 2 * 1.5
    blast = sfx_explosion(1.8, seed + 1, 500, 4000, 90)
    y = np.concatenate([w, blast])
    for k, off in enumerate((0.5, 0.75, 1.0)):
        e = sfx_explosion(0.7, seed + 2 + k, 800, 5000, 120) * 0.5
        a = int((0.35 + off) * RATE)
        y[a:a + len(e)] += e[:len(y) - a]
    return y


def sfx_pickup():
    out = []
    for n, d in ((76, 0.06), (81, 0.06), (88, 0.16)):
        out.append(tone(note_hz(n), d, "pulse", a=0.002, d=0.04, s=0.6, r=0.03)[:int((d + 0.03) * RATE)])
    y = np.concatenate(out)
    sparkle = tone(note_hz(100), 0.18, "sine", a=0.002, d=0.05, s=0.3, r=0.04) * 0.3
    y[-len(sparkle):] += sparkle[:len(y)]
    return y


def finish(y, peak):
    y = y.astype(np.float32)
    y *= peak / max(1e-6, np.abs(y).max())
    f = int(0.003 * RATE)
    y[:f] *= np.linspace(0, 1, f)
    y[-f * 4:] *= np.linspace(1, 0, f * 4)
    return np.stack([y, y], axis=1)


def write_mp3(st, path, kbps=128):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    pcm = np.round(np.clip(st, -1, 1) * 32767).astype("<i2")
    with tempfile.TemporaryDirectory() as td:
        wav = os.path.join(td, "in.wav")
        with wave.open(wav, "wb") as wf:
            wf.setnchannels(2)
            wf.setsampwidth(2)
            wf.setframerate(RATE)
            wf.writeframes(pcm.tobytes())
        # constant bit rate, no replay-gain analysis, no tags: identical bytes on every run
        subprocess.run(["lame", "--quiet", "--noreplaygain", "-b", str(kbps), "--cbr", "-q", "2",
                        "--resample", "44.1", "-m", "j", wav, path], check=True)


# Every sound the generator writes, by resource name: music loops, then effects.
MUSIC = ("sound/titlemusic.mp3", "sound/shot.mp3")
EFFECTS = ("sound/explode4.mp3", "sound/explode5.mp3", "sound/explode6.mp3", "sound/toolcatch.mp3")


def generate(out_dir):
    def out(name):
        return os.path.join(out_dir, name)
    write_mp3(render_song(title_song(), 1), out(MUSIC[0]))
    write_mp3(render_song(battle_song(), 2), out(MUSIC[1]))
    # effects peak below the music so they sit in the mix rather than on top of it
    write_mp3(finish(sfx_explosion(1.3, 4, 350, 3500, 70), 0.7), out(EFFECTS[0]), 96)
    write_mp3(finish(sfx_strike(5), 0.7), out(EFFECTS[1]), 96)
    write_mp3(finish(sfx_explosion(0.5, 6, 900, 6000, 140), 0.45), out(EFFECTS[2]), 96)
    write_mp3(finish(sfx_pickup(), 0.35), out(EFFECTS[3]), 96)
