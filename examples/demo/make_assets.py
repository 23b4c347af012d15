#!/usr/bin/env python3
"""Makes the demo game's assets with the standard library only: a background picture, a
small sprite with transparency (PNG), the two endings' pictures (the gallery's), the message window's panel and its clear text
layer, and a short chime (WAV). Usage: make_assets.py OUT_DIR"""
import math
import os
import struct
import sys
import wave
import zlib


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a); writes an 8-bit RGBA PNG."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # filter: none
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def background(x, y):
    # A dusk sky: deep blue at the top to orange at the horizon, with a soft sun.
    t = y / 599.0
    r = int(30 + 200 * t)
    g = int(40 + 90 * t)
    b = int(110 - 60 * t)
    d = math.hypot(x - 560, y - 430)
    if d < 70:
        glow = 1.0 - d / 70.0
        r = min(255, int(r + 80 * glow))
        g = min(255, int(g + 70 * glow))
        b = min(255, int(b + 30 * glow))
    return (r, g, b, 255)


def sprite(x, y):
    # A star with soft edges on a transparent background.
    cx, cy = 31.5, 31.5
    a = math.atan2(y - cy, x - cx)
    d = math.hypot(x - cx, y - cy)
    edge = 18 + 10 * math.cos(5 * a)
    alpha = max(0.0, min(1.0, edge - d + 0.5))
    return (255, 230, 120, int(255 * alpha))


def panel(x, y):
    # The message window: deep blue, translucent, with a light one-pixel border.
    if x in (0, 719) or y in (0, 159):
        return (200, 215, 255, 230)
    return (16, 24, 64, 180)


def night_road(x, y):
    # The ending that follows the star: a night sky over a road of light.
    t = y / 599.0
    r, g, b = int(10 + 30 * t), int(14 + 30 * t), int(50 + 60 * t)
    if y > 380 and abs(x - 400) < (y - 380) * 1.6:
        glow = 1.0 - abs(x - 400) / max(1.0, (y - 380) * 1.6)
        r, g, b = min(255, r + int(200 * glow)), min(255, g + int(180 * glow)), min(255, b + int(90 * glow))
    if ((x * 73856093) ^ (y * 19349663)) % 1700 == 0 and y < 380:
        r = g = b = 240
    return (r, g, b, 255)


def deep_dusk(x, y):
    # The ending that stays: the sky gone deep blue, a far star low on the horizon.
    t = y / 599.0
    r, g, b = int(20 + 60 * t), int(24 + 40 * t), int(90 + 50 * t)
    d = math.hypot(x - 640, y - 470)
    if d < 6:
        r, g, b = 255, 240, 160
    return (r, g, b, 255)


def clear(x, y):
    return (0, 0, 0, 0)


def chime(path):
    rate = 22050
    frames = bytearray()
    for i in range(int(rate * 0.6)):
        t = i / rate
        v = math.exp(-5 * t) * (math.sin(2 * math.pi * 880 * t) + 0.5 * math.sin(2 * math.pi * 1320 * t))
        frames.extend(struct.pack("<h", int(12000 * v)))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


def theme(path):
    """Eight seconds of a soft arpeggio that loops seamlessly (whole notes of equal length)."""
    rate = 22050
    notes = [220.0, 277.18, 329.63, 440.0, 329.63, 277.18, 246.94, 329.63]
    frames = bytearray()
    step = rate  # one second per note
    for n, f in enumerate(notes):
        for i in range(step):
            t = i / rate
            env = min(1.0, t * 20) * math.exp(-2.5 * t)
            v = env * (math.sin(2 * math.pi * f * t) + 0.3 * math.sin(2 * math.pi * 2 * f * t))
            frames.extend(struct.pack("<h", int(7000 * v)))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(out, exist_ok=True)
    write_png(os.path.join(out, "bg.png"), 800, 600, background)
    write_png(os.path.join(out, "star.png"), 64, 64, sprite)
    write_png(os.path.join(out, "cg_follow.png"), 800, 600, night_road)
    write_png(os.path.join(out, "cg_stay.png"), 800, 600, deep_dusk)
    write_png(os.path.join(out, "panel.png"), 720, 160, panel)
    write_png(os.path.join(out, "panel_text.png"), 680, 130, clear)
    chime(os.path.join(out, "chime.wav"))
    theme(os.path.join(out, "theme.wav"))
    # The opening movie is ffmpeg's work (make_movie.py), not the standard library's.
    import make_movie
    make_movie.make_opening_movie(out)


if __name__ == "__main__":
    main()
