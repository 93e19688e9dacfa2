#!/usr/bin/env python3
"""Writes the sample sound bank's two tones (content/Sound/*.wav): short sine tones, 22,050 Hz,
mono, 16-bit, with a few milliseconds of fade at each end so they start and end without a click.
The files are committed; run this again only to change them."""

import math
import pathlib
import struct
import wave

RATE = 22050
FADE_SECONDS = 0.005


def tone(path, frequency, seconds, amplitude=0.4):
    count = int(RATE * seconds)
    fade = int(RATE * FADE_SECONDS)
    frames = bytearray()
    for i in range(count):
        envelope = min(1.0, i / fade, (count - 1 - i) / fade)
        sample = amplitude * envelope * math.sin(2 * math.pi * frequency * i / RATE)
        frames += struct.pack('<h', int(round(sample * 32767)))
    with wave.open(str(path), 'wb') as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(bytes(frames))


def main():
    folder = pathlib.Path(__file__).resolve().parent.parent / 'content' / 'Sound'
    folder.mkdir(parents=True, exist_ok=True)
    tone(folder / 'click.wav', 880.0, 0.08)
    tone(folder / 'tone.wav', 440.0, 0.25)


if __name__ == '__main__':
    main()
