#!/usr/bin/env python3
"""Synthesises the demo game's sound effects as PCM wave files.

Every sound is a few partials or a noise burst under an envelope, written as 16-bit mono at
22050 Hz, except Cursor.wav, which is 8-bit (the player reads both depths). A fixed noise seed
keeps the files the same on every run.

Writes Sound/Cursor, Decision, Cancel, Buzzer, BattleStart, Escape, Attack, Damage, Item,
Chest, Heal and Thunder .wav.

Usage: synth_sounds.py [OUTPUT_FOLDER]   (default: the folder of this script)
"""
import math
import os
import random
import struct
import sys

RATE = 22050


def envelope(t, length, attack=0.005, release=None):
    release = release if release is not None else length * 0.6
    if t < attack:
        return t / attack
    if t > length - release:
        return max(0.0, (length - t) / release)
    return 1.0


def tone(length, pitches, shape="sine", volume=0.5, glide=None, attack=0.005, release=None):
    """Notes played one after the other, each len(pitches)-th of the length; a glide bends the
    last note to that frequency."""
    samples = []
    per_note = length / len(pitches)
    phase = 0.0
    for index, pitch in enumerate(pitches):
        count = int(per_note * RATE)
        for i in range(count):
            t = i / RATE
            f = pitch
            if glide and index == len(pitches) - 1:
                f = pitch + (glide - pitch) * (i / count)
            phase += 2 * math.pi * f / RATE
            if shape == "square":
                wave = 1.0 if math.sin(phase) >= 0 else -1.0
                wave *= 0.5
            elif shape == "triangle":
                wave = 2 / math.pi * math.asin(math.sin(phase))
            else:
                wave = math.sin(phase) + 0.3 * math.sin(2 * phase)
            samples.append(wave * volume * envelope(t, per_note, attack, release))
    return samples


def noise(length, volume=0.5, smooth=0.0, seed=1, release=None):
    rng = random.Random(seed)
    samples, value = [], 0.0
    count = int(length * RATE)
    for i in range(count):
        value = smooth * value + (1 - smooth) * rng.uniform(-1, 1)
        samples.append(value * volume * envelope(i / RATE, length, 0.002, release))
    return samples


def mix(*parts):
    size = max(len(p) for p in parts)
    return [sum(p[i] for p in parts if i < len(p)) for i in range(size)]


def write_wave(path, samples, bits=16):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if bits == 8:
        data = bytes(int(max(-1.0, min(1.0, s)) * 127) + 128 for s in samples)
    else:
        data = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32000)) for s in samples)
    block = bits // 8
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * block, block, bits)
    header += b"data" + struct.pack("<I", len(data))
    with open(path, "wb") as out:
        out.write(header + data)


SOUNDS = {
    "Cursor": (lambda: tone(0.04, [1760], "square", 0.25), 8),
    "Decision": (lambda: tone(0.12, [880, 1320], "square", 0.3), 16),
    "Cancel": (lambda: tone(0.12, [660, 440], "square", 0.3), 16),
    "Buzzer": (lambda: tone(0.2, [110, 104], "square", 0.4, release=0.05), 16),
    "BattleStart": (lambda: mix(tone(0.6, [220, 330, 440, 660], "square", 0.25),
                                noise(0.6, 0.15, 0.5, 2)), 16),
    "Escape": (lambda: tone(0.4, [880], "triangle", 0.4, glide=220), 16),
    "Attack": (lambda: noise(0.18, 0.6, 0.2, 3), 16),
    "Damage": (lambda: mix(noise(0.25, 0.5, 0.6, 4), tone(0.25, [120], "sine", 0.4, glide=60)), 16),
    "Item": (lambda: tone(0.35, [1046, 1318, 1568, 2093], "triangle", 0.35), 16),
    "Chest": (lambda: mix(noise(0.15, 0.3, 0.7, 5), tone(0.6, [784, 988, 1175, 1568], "triangle", 0.3)), 16),
    "Heal": (lambda: tone(0.6, [523, 659, 784, 1046, 1318], "sine", 0.3), 16),
    "Thunder": (lambda: noise(1.4, 0.8, 0.93, 6, release=1.2), 16),
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for name, (make, bits) in SOUNDS.items():
        write_wave(os.path.join(out, "Sound", name + ".wav"), make(), bits)


if __name__ == "__main__":
    main()
