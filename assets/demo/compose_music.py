#!/usr/bin/env python3
"""Composes the demo game's music: short loops written as standard MIDI files (format 0).

Each piece is a chord progression with a bass line, a chord pad and a melody that walks over
the chord tones with passing notes; a fixed seed per piece keeps the files the same on every run.

Writes Music/Title.mid, Town.mid, Field.mid, Dungeon.mid, Battle.mid, Victory.mid, Inn.mid,
Boat.mid and GameOver.mid.

Usage: compose_music.py [OUTPUT_FOLDER]   (default: the folder of this script)
"""
import os
import random
import struct
import sys

TICKS = 96  # ticks per quarter note

# General MIDI programs
PIANO, HARP, STRINGS, FLUTE, OBOE, CLARINET, BRASS, ORGAN = 0, 46, 48, 73, 68, 71, 61, 19
BASS, PIZZ, CHOIR, GUITAR, BELLS, TIMPANI, ACCORDION = 32, 45, 52, 24, 14, 47, 21

NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def chord(name, octave=4):
    """'Am', 'F', 'G7', 'Bb' into MIDI note numbers, root first."""
    root = NOTE[name[0]]
    rest = name[1:]
    if rest.startswith("b"):
        root -= 1
        rest = rest[1:]
    minor = rest.startswith("m")
    base = 12 * (octave + 1) + root
    notes = [base, base + (3 if minor else 4), base + 7]
    if rest.endswith("7"):
        notes.append(base + 10)
    return notes


class Piece:
    def __init__(self, tempo):
        self.events = []  # (tick, order, bytes)
        self.tempo = tempo

    def note(self, channel, tick, length, pitch, velocity):
        self.events.append((tick, 1, bytes([0x90 | channel, pitch, velocity])))
        self.events.append((tick + length, 0, bytes([0x80 | channel, pitch, 0])))

    def program(self, channel, program, volume=100, pan=64):
        self.events.append((0, -1, bytes([0xC0 | channel, program])))
        self.events.append((0, -1, bytes([0xB0 | channel, 7, volume])))
        self.events.append((0, -1, bytes([0xB0 | channel, 10, pan])))

    def write(self, path, end_tick):
        def varlen(value):
            out = [value & 0x7F]
            value >>= 7
            while value:
                out.insert(0, (value & 0x7F) | 0x80)
                value >>= 7
            return bytes(out)

        micros = 60000000 // self.tempo
        track = b"\x00\xff\x51\x03" + micros.to_bytes(3, "big")
        last = 0
        for tick, _, data in sorted(self.events, key=lambda e: (e[0], e[1])):
            track += varlen(tick - last) + data
            last = tick
        track += varlen(max(0, end_tick - last)) + b"\xff\x2f\x00"
        header = b"MThd" + struct.pack(">IHHH", 6, 0, 1, TICKS)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(header + b"MTrk" + struct.pack(">I", len(track)) + track)


def compose(progression, tempo, seed, lead, pad, bass=BASS, beats=4, rhythm="even",
            melody_octave=5, drums=False, bass_style="root"):
    """One loop: each chord of the progression lasts one bar."""
    rng = random.Random(seed)
    piece = Piece(tempo)
    piece.program(0, lead, 110, 70)
    piece.program(1, pad, 70, 50)
    piece.program(2, bass, 95, 64)
    bar = TICKS * beats
    previous = None
    for index, name in enumerate(progression):
        start = index * bar
        tones = chord(name, 3)
        for pitch in tones:
            piece.note(1, start, bar - 4, pitch + 12, 50)
        # Bass: root on the beat, fifth between, or a walking line.
        for beat in range(beats):
            if bass_style == "walk":
                pitch = tones[beat % len(tones)] - 12
            else:
                pitch = tones[0] - 12 if beat % 2 == 0 else tones[2] - 12
            piece.note(2, start + beat * TICKS, TICKS - 8, pitch, 90 if beat == 0 else 70)
        # Melody: steps over the chord tones with a passing note now and then.
        pattern = {"even": [2] * (2 * beats), "dotted": [3, 1] * beats,
                   "waltz": [4, 2] * (beats // 3 * 2 or 1), "slow": [4] * beats,
                   "run": [1] * (4 * beats)}[rhythm]
        scale_tones = sorted({t % 12 for t in chord(name)} | {(tones[0] + 2) % 12, (tones[0] + 9) % 12})
        tick = start
        for length in pattern:
            if tick >= start + bar:
                break
            if previous is None:
                pitch = chord(name, melody_octave)[rng.randrange(3)]
            else:
                step = rng.choice([-2, -1, -1, 0, 1, 1, 2])
                candidates = [p for p in range(previous - 5, previous + 6) if p % 12 in scale_tones]
                candidates.sort(key=lambda p: abs(p - previous - 2 * step))
                pitch = candidates[0]
                low, high = 12 * (melody_octave + 1) - 3, 12 * (melody_octave + 1) + 16
                pitch = min(max(pitch, low), high)
            sixteenth = TICKS // 4
            duration = length * (TICKS // 2 if rhythm != "run" else sixteenth)
            if rhythm == "run":
                duration = length * sixteenth
            if rng.random() < 0.12 and previous is not None:
                tick += duration       # a rest now and then lets the tune breathe
                continue
            piece.note(0, tick, max(8, duration - 6), pitch, rng.randrange(84, 112))
            previous = pitch
            tick += duration
        if drums:
            for beat in range(beats):
                piece.note(9, start + beat * TICKS, 20, 36 if beat % 2 == 0 else 38, 90)
                piece.note(9, start + beat * TICKS + TICKS // 2, 20, 42, 60)
    return piece, len(progression) * bar


PIECES = {
    "Title": dict(progression=["C", "Am", "F", "G", "C", "Em", "F", "G7"], tempo=84, seed=1,
                  lead=FLUTE, pad=STRINGS, rhythm="slow"),
    "Town": dict(progression=["G", "Em", "C", "D", "G", "C", "D", "G"], tempo=112, seed=2,
                 lead=OBOE, pad=ACCORDION, bass=PIZZ, rhythm="dotted"),
    "Field": dict(progression=["D", "A", "Bm", "G", "D", "A", "G", "A"], tempo=120, seed=3,
                  lead=BRASS, pad=STRINGS, rhythm="even", drums=True, bass_style="walk"),
    "Dungeon": dict(progression=["Am", "Am", "F", "E", "Dm", "Am", "E", "E7"], tempo=72, seed=4,
                    lead=CLARINET, pad=CHOIR, rhythm="slow", melody_octave=4),
    "Battle": dict(progression=["Em", "C", "D", "B", "Em", "C", "Am", "B7"], tempo=150, seed=5,
                   lead=BRASS, pad=STRINGS, rhythm="run", drums=True, bass_style="walk"),
    "Victory": dict(progression=["C", "F", "G7", "C"], tempo=132, seed=6, lead=BRASS,
                    pad=STRINGS, rhythm="even", drums=True),
    "Inn": dict(progression=["F", "C7", "F"], tempo=100, seed=7, lead=HARP, pad=STRINGS,
                beats=3, rhythm="waltz"),
    "Boat": dict(progression=["A", "D", "A", "E", "A", "D", "E", "A"], tempo=96, seed=8,
                 lead=FLUTE, pad=STRINGS, beats=3, rhythm="waltz", bass_style="walk"),
    "GameOver": dict(progression=["Am", "Dm", "E7", "Am"], tempo=60, seed=9, lead=OBOE,
                     pad=ORGAN, rhythm="slow", melody_octave=4),
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for name, settings in PIECES.items():
        piece, end = compose(**settings)
        piece.write(os.path.join(out, "Music", name + ".mid"), end)


if __name__ == "__main__":
    main()
