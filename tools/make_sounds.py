#!/usr/bin/env python3
"""Synthesises the game's sound effects and its music loop into assets/sounds/ (mono, 22050 Hz,
16-bit PCM).

Run from anywhere: python3 tools/make_sounds.py. Deterministic: the same WAVs each run.
With --check it writes nothing and exits 1 if a committed sound differs from what it would write.
"""
import io
import math
import os
import random
import struct
import sys
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sounds")


def frames(seconds):
    return int(round(seconds * RATE))


def env_ad(t, attack, decay):
    """Fast attack, exponential decay."""
    if t < attack:
        return t / attack
    return math.exp(-(t - attack) / decay)


def fade_edges(buf, ms=4):
    n = min(len(buf) // 2, frames(ms / 1000))
    for i in range(n):
        g = i / n
        buf[i] *= g
        buf[-1 - i] *= g
    return buf


def bell(freq, seconds, decay, start=0.0, total=None, gain=1.0):
    """A struck tone: fundamental plus inharmonic partials that die faster."""
    total = total or seconds + start
    out = [0.0] * frames(total)
    partials = ((1.0, 1.0), (2.76, 0.35), (5.4, 0.15), (2.0, 0.25))
    s0 = frames(start)
    for i in range(frames(seconds)):
        if s0 + i >= len(out):
            break
        t = i / RATE
        v = 0.0
        for mult, amp in partials:
            v += amp * math.sin(2 * math.pi * freq * mult * t) * math.exp(-t * mult / decay)
        out[s0 + i] += gain * v * min(1.0, t / 0.002)
    return out


def mix(*bufs):
    n = max(len(b) for b in bufs)
    out = [0.0] * n
    for b in bufs:
        for i, v in enumerate(b):
            out[i] += v
    return out


def noise_filtered(seconds, cutoff_of_t, amp_of_t, resonance=0.4, seed=1, band=True):
    """White noise through a state-variable filter whose cutoff moves over time."""
    rng = random.Random(seed)
    low = bandp = 0.0
    out = []
    for i in range(frames(seconds)):
        t = i / RATE
        f = 2 * math.sin(math.pi * min(cutoff_of_t(t), RATE / 6) / RATE)
        x = rng.uniform(-1, 1)
        low += f * bandp
        high = x - low - resonance * bandp
        bandp += f * high
        out.append((bandp if band else low) * amp_of_t(t))
    return out


def normalise(buf, peak=0.8):
    m = max(abs(v) for v in buf) or 1.0
    return [v * peak / m for v in buf]


def tone(freq_of_t, seconds, amp_of_t, shape="sine"):
    out = []
    phase = 0.0
    for i in range(frames(seconds)):
        t = i / RATE
        phase += 2 * math.pi * freq_of_t(t) / RATE
        if shape == "sine":
            v = math.sin(phase)
        elif shape == "square":
            v = 0.6 * math.sin(phase) + 0.2 * math.sin(3 * phase) + 0.12 * math.sin(5 * phase)
        else:  # soft saw
            v = sum(math.sin(k * phase) / k for k in range(1, 7)) * 0.6
        out.append(v * amp_of_t(t))
    return out


# ------------------------------------------------------------------ the sounds

def collect_blue():
    # A bubbly pop: a sine whose pitch jumps up quickly.
    return tone(lambda t: 420 + 900 * (1 - math.exp(-t / 0.02)), 0.12, lambda t: env_ad(t, 0.003, 0.03))


def collect_red():
    # A rounder, lower pop with a small sparkle on top.
    pop = tone(lambda t: 300 + 500 * (1 - math.exp(-t / 0.025)), 0.16, lambda t: env_ad(t, 0.003, 0.04))
    return mix(pop, bell(1760, 0.12, 0.05, start=0.02, gain=0.25))


def gain_coin():
    # The classic two-note coin ding.
    return mix(bell(988, 0.08, 0.15, gain=0.7), bell(1319, 0.32, 0.12, start=0.07, total=0.4))


def evolve():
    # A rising shimmer: an upward sweep under an arpeggio.
    sweep = tone(lambda t: 220 * 2 ** (t / 0.35), 0.7,
                 lambda t: 0.4 * min(1, t / 0.05) * max(0.0, 1 - t / 0.7), "saw")
    notes = [523, 659, 784, 1047, 1319]
    arps = [bell(f, 0.3, 0.12, start=0.1 * k, total=0.8, gain=0.45) for k, f in enumerate(notes)]
    return mix(sweep, *arps)


def obstacle_hit():
    # A dull thud: a falling low sine with a short burst of dark noise.
    body = tone(lambda t: 45 + 80 * math.exp(-t / 0.04), 0.28, lambda t: env_ad(t, 0.002, 0.07))
    knock = noise_filtered(0.08, lambda t: 900, lambda t: env_ad(t, 0.001, 0.015), band=False, seed=3)
    return mix(body, [0.7 * v for v in knock])


def hadouken():
    # A looping energy hum: one second holding whole cycles of every part, so the loop is seamless.
    out = []
    for i in range(RATE):
        t = i / RATE
        wobble = 1 + 0.03 * math.sin(2 * math.pi * 6 * t)
        v = 0.0
        for k, amp in ((1, 0.5), (2, 0.3), (3, 0.2), (5, 0.1)):
            v += amp * math.sin(2 * math.pi * 110 * k * t + 2.0 * wobble * math.sin(2 * math.pi * 3 * t))
        v *= 0.75 + 0.25 * math.sin(2 * math.pi * 8 * t)
        out.append(v)
    rng = random.Random(7)
    hiss = [0.0] * RATE
    prev = 0.0
    for i in range(RATE):
        prev = 0.85 * prev + 0.15 * rng.uniform(-1, 1)
        hiss[i] = prev * 0.5
    # Cross-fade the hiss's tail into its head so the noise loops without a click too.
    xf = frames(0.05)
    for i in range(xf):
        g = i / xf
        hiss[i] = hiss[i] * g + hiss[RATE - xf + i] * (1 - g)
    return mix(out, hiss)


def hadouken_win():
    # A blast: a rising whoosh into a bright burst.
    whoosh = noise_filtered(0.6, lambda t: 400 + 5000 * t, lambda t: math.sin(math.pi * min(t / 0.6, 1)) ** 2,
                            seed=11)
    burst = noise_filtered(0.35, lambda t: 2500, lambda t: env_ad(t, 0.005, 0.08), seed=12, band=False)
    boom = tone(lambda t: 60 + 60 * math.exp(-t / 0.05), 0.4, lambda t: env_ad(t, 0.003, 0.1))
    late = [0.0] * frames(0.25)
    return mix(whoosh, late + [0.6 * v for v in burst], late + boom)


def enemy_push():
    # A whoosh: noise through a filter that sweeps up and back down as it swells and fades.
    return noise_filtered(0.5, lambda t: 300 + 2500 * math.sin(math.pi * t / 0.5),
                          lambda t: math.sin(math.pi * t / 0.5) ** 1.5, resonance=0.3, seed=21)


def success():
    # A short fanfare: rising triad and a held major chord.
    notes = [(523, 0.0, 0.14), (659, 0.13, 0.14), (784, 0.26, 0.14), (1047, 0.39, 0.6)]
    parts = []
    for f, start, dur in notes:
        pad = [0.0] * frames(start)
        parts.append(pad + tone(lambda t, f=f: f * (1 + 0.004 * math.sin(2 * math.pi * 5 * t)), dur,
                                lambda t, d=dur: min(1, t / 0.01) * (1 if t < d - 0.08 else max(0, (d - t) / 0.08)),
                                "square"))
    chord = [0.0] * frames(0.39)
    for f in (659, 784):
        parts.append(chord + tone(lambda t, f=f: f, 0.6,
                                  lambda t: 0.5 * min(1, t / 0.01) * (1 if t < 0.52 else max(0, (0.6 - t) / 0.08)),
                                  "square"))
    return mix(*parts)


def fail():
    # The sad trombone: four notes falling by semitones, the last one sagging and wobbling.
    notes = [(392, 0.0, 0.22), (370, 0.24, 0.22), (349, 0.48, 0.22), (330, 0.72, 0.45)]
    parts = []
    for k, (f, start, dur) in enumerate(notes):
        last = k == len(notes) - 1
        sag = 0.15 if last else 0.0
        wobble = 0.025 if last else 0.01
        pad = [0.0] * frames(start)
        parts.append(pad + tone(
            lambda t, f=f, sag=sag, wobble=wobble: f * (1 - sag * t) * (1 + wobble * math.sin(2 * math.pi * 6 * t)),
            dur, lambda t, d=dur: min(1, t / 0.02) * max(0.0, 1 - t / d) ** 0.5, "saw"))
    return mix(*parts)


def menu_click():
    # A crisp tick.
    tick = tone(lambda t: 2200, 0.035, lambda t: env_ad(t, 0.0005, 0.006))
    snap = noise_filtered(0.035, lambda t: 4000, lambda t: env_ad(t, 0.0003, 0.003), seed=31)
    return mix(tick, [0.5 * v for v in snap])


def buy_item():
    # A till: a mechanical clack, then two bright dings.
    clack = noise_filtered(0.05, lambda t: 1800, lambda t: env_ad(t, 0.0005, 0.01), seed=41)
    return mix([0.6 * v for v in clack], bell(1568, 0.2, 0.12, start=0.05, total=0.5, gain=0.7),
               bell(2093, 0.35, 0.14, start=0.14, total=0.5))


def new_item():
    # A reveal: a quick sparkling run up to a held bright note.
    notes = [784, 988, 1175, 1568, 1976]
    runs = [bell(f, 0.25, 0.08, start=0.06 * k, total=0.75, gain=0.5) for k, f in enumerate(notes)]
    held = bell(2349, 0.4, 0.25, start=0.32, total=0.75)
    return mix(*runs, held)


def music():
    """A calm four-second loop at 120 beats a minute: C, A minor, F and G, one a second, as a soft
    pad, a plucked arpeggio in eighths and a round bass. Every note that rings past the end wraps
    to the start, so the loop has no seam."""
    length = frames(4.0)
    out = [0.0] * length

    def add(buf, start):
        s0 = frames(start)
        for i, v in enumerate(buf):
            out[(s0 + i) % length] += v

    chords = [(261.63, 329.63, 392.00), (220.00, 261.63, 329.63), (174.61, 220.00, 261.63),
              (196.00, 246.94, 293.66)]
    for k, chord in enumerate(chords):
        start = float(k)
        for f in chord:
            # The pad swells in and out within its second, so neighbouring chords meet softly.
            add(tone(lambda t, f=f: f * (1 + 0.002 * math.sin(2 * math.pi * 4 * t)), 1.0,
                     lambda t: 0.12 * math.sin(math.pi * t) ** 2), start)
        add(tone(lambda t, f=chord[0] / 2: f, 0.9, lambda t: 0.45 * env_ad(t, 0.01, 0.35)), start)
        arpeggio = (chord[0] * 2, chord[1] * 2, chord[2] * 2, chord[1] * 2)
        for n, f in enumerate(arpeggio):
            add(bell(f, 0.6, 0.25, gain=0.22), start + 0.25 * n)
    return out


SOUNDS = {
    "Collect_Blue": collect_blue,
    "Collect_Red": collect_red,
    "Gain_Coin": gain_coin,
    "Evolve": evolve,
    "Obstacle_Hit": obstacle_hit,
    "Hadouken": hadouken,
    "Hadouken_Win": hadouken_win,
    "Enemy_Push": enemy_push,
    "Success": success,
    "Fail": fail,
    "Menu_Click": menu_click,
    "Buy_Item": buy_item,
    "New_Item": new_item,
    "Music": music,
}

# Loops keep their edges: a fade there would be heard once a turn.
LOOPS = {"Hadouken", "Music"}


def wav_bytes(samples):
    data = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767))))) for v in samples)
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data)
    return out.getvalue()


def main():
    check = "--check" in sys.argv[1:]
    os.makedirs(OUT, exist_ok=True)
    stale = []
    for name, make in SOUNDS.items():
        buf = normalise(make())
        if name not in LOOPS:
            buf = fade_edges(buf)
        path = os.path.join(OUT, name + ".wav")
        wav = wav_bytes(buf)
        if check:
            try:
                with open(path, "rb") as f:
                    same = f.read() == wav
            except OSError:
                same = False
            if not same:
                stale.append(os.path.relpath(path))
            continue
        with open(path, "wb") as f:
            f.write(wav)
        print(f"{os.path.relpath(path)}: {len(buf) / RATE:.2f} s")
    if stale:
        print("out of date (run tools/make_sounds.py):", *stale, sep="\n  ")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
