#!/usr/bin/env python3
"""Makes the image fixtures of the decoder tests (run once; the results are committed).

BMP, GIF and JPEG files are written by ImageMagick's convert from source pictures made here;
PNG files are written by this script with zlib so that every colour type and bit depth is
covered exactly. Next to each fixture NAME.EXT lies NAME.expect: the pixels a decoder must
produce, as width and height (little-endian uint32), a has-alpha byte, then BGRA rows top-down
(straight alpha, before transparent pixels are replaced).
"""
import os
import struct
import subprocess
import zlib

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")
CONVERT = "/usr/bin/convert" if os.path.exists("/usr/bin/convert") else "convert"


def path(name):
    return os.path.join(HERE, name)


def write_expect(name, w, h, has_alpha, rgba):
    """rgba: list of (r, g, b, a) rows top-down."""
    out = struct.pack("<IIB", w, h, has_alpha)
    for r, g, b, a in rgba:
        out += bytes((b, g, r, a))
    with open(path(os.path.splitext(name)[0] + ".expect"), "wb") as f:
        f.write(out)


def write_pam(file, w, h, rgba):
    with open(file, "wb") as f:
        f.write(b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n" % (w, h))
        f.write(b"".join(bytes(p) for p in rgba))


def convert(src_pixels, w, h, args, name):
    tmp = path("_src.pam")
    write_pam(tmp, w, h, src_pixels)
    fmt, _, file = name.rpartition(":")
    subprocess.run([CONVERT, tmp] + args + [(fmt + ":" if fmt else "") + path(file)], check=True)
    os.remove(tmp)


def palette_colour(k):
    return (k * 29 % 256, k * 71 % 256, k * 113 % 256)


def indexed(w, h, n):
    return [palette_colour((x + 2 * y) % n) + (255,) for y in range(h) for x in range(w)]


def full_colour(w, h, alpha=False):
    px = []
    for y in range(h):
        for x in range(w):
            a = 255 if not alpha else [0, 255, 128, 7][(x + y) % 4]
            px.append(((x * 37 + y * 11) % 256, (x * 5 + y * 53) % 256, (x * x + y * 3) % 256, a))
    return px


def smooth(w, h):
    return [(x * 255 // (w - 1), y * 255 // (h - 1), (x + y) * 255 // (w + h - 2), 255)
            for y in range(h) for x in range(w)]


def make_bmp():
    for bits, (w, h, n) in {1: (13, 5, 2), 4: (11, 6, 16), 8: (23, 9, 40)}.items():
        px = indexed(w, h, n)
        convert(px, w, h, ["-alpha", "off", "-type", "Palette", "-colors", str(n), "-compress", "None"], "BMP3:bmp%d.bmp" % bits)
        write_expect("bmp%d.bmp" % bits, w, h, 0, px)
    px = full_colour(13, 7)
    convert(px, 13, 7, ["-alpha", "off", "-type", "TrueColor"], "BMP3:bmp24.bmp")
    write_expect("bmp24.bmp", 13, 7, 0, px)
    px = full_colour(13, 7, alpha=True)
    convert(px, 13, 7, ["-type", "TrueColorAlpha"], "BMP:bmp32.bmp")
    write_expect("bmp32.bmp", 13, 7, 1, px)
    px = indexed(9, 4, 40)
    convert(px, 9, 4, ["-alpha", "off", "-type", "Palette", "-compress", "RLE"], "BMP3:bmp8_rle.bmp")


def make_gif():
    px = indexed(10, 21, 12)
    convert(px, 10, 21, ["-alpha", "off", "-interlace", "GIF"], "gif_interlaced.gif")
    write_expect("gif_interlaced.gif", 10, 21, 0, px)
    # Every third pixel transparent.
    px = [p if (x + y) % 3 else (0, 0, 0, 0) for y in range(6) for x, p in
          zip(range(9), indexed(9, 6, 8)[y * 9:(y + 1) * 9])]
    convert(px, 9, 6, [], "gif_transparent.gif")
    write_expect("gif_transparent.gif", 9, 6, 1, px)
    # Three frames: a full first frame, then smaller frames at offsets.
    frames = [(0, 0, 12, 8, 1), (3, 2, 5, 4, 2), (1, 5, 11, 3, 3)]
    srcs = []
    for i, (x0, y0, w, h, seed) in enumerate(frames):
        fpx = [palette_colour((x + y * seed + seed) % 20) + (255,) for y in range(h) for x in range(w)]
        tmp = path("_f%d.pam" % i)
        write_pam(tmp, w, h, fpx)
        srcs += ["-page", "12x8+%d+%d" % (x0, y0), tmp]
        if i == 0:
            write_expect("gif_frames.gif", 12, 8, 0, fpx)
    subprocess.run([CONVERT, "-delay", "7", "-dispose", "None", "-loop", "3"] + srcs +
                   ["-alpha", "off", path("gif_frames.gif")], check=True)
    for i in range(3):
        os.remove(path("_f%d.pam" % i))


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def pack_row(values, depth):
    if depth == 8:
        return bytes(values)
    if depth == 16:
        return b"".join(struct.pack(">H", v) for v in values)
    out, acc, n = bytearray(), 0, 0
    for v in values:
        acc = (acc << depth) | v
        n += depth
        if n == 8:
            out.append(acc)
            acc, n = 0, 0
    if n:
        out.append(acc << (8 - n))
    return bytes(out)


def adam7_passes(w, h):
    for x0, y0, dx, dy in [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]:
        xs, ys = list(range(x0, w, dx)), list(range(y0, h, dy))
        if xs and ys:
            yield xs, ys


def write_png(name, w, h, colour, depth, samples, extra=b"", interlace=False):
    """samples(x, y) -> tuple of channel values at `depth`."""
    ihdr = struct.pack(">IIBBBBB", w, h, depth, colour, 0, 0, 1 if interlace else 0)
    raw = bytearray()
    passes = adam7_passes(w, h) if interlace else [(list(range(w)), list(range(h)))]
    for xs, ys in passes:
        for y in ys:
            raw.append(0)
            raw += pack_row([c for x in xs for c in samples(x, y)], depth)
    data = b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", ihdr) + extra
    data += png_chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + png_chunk(b"IEND", b"")
    with open(path(name), "wb") as f:
        f.write(data)


def make_png():
    w, h = 11, 5
    for depth in (1, 2, 4, 8, 16):
        top = (1 << depth) - 1
        grey = lambda x, y, t=top: ((x * 3 + y * 5) * (4099 if t > 255 else 1) % (t + 1),)
        write_png("png_g%d.png" % depth, w, h, 0, depth, grey)
        px = []
        for y in range(h):
            for x in range(w):
                v = grey(x, y)[0]
                v8 = v * 255 // top if depth <= 8 else v >> 8
                px.append((v8, v8, v8, 255))
        write_expect("png_g%d.png" % depth, w, h, 0, px)
    for depth in (8, 16):
        scale = 257 if depth == 16 else 1
        rgb = lambda x, y: tuple(c * scale for c in full_colour(w, h)[y * w + x][:3])
        write_png("png_rgb%d.png" % depth, w, h, 2, depth, rgb)
        write_expect("png_rgb%d.png" % depth, w, h, 0, full_colour(w, h))
        ga = lambda x, y: ((x * 20 + y) % 256 * scale, (x * 50 + y * 7) % 256 * scale)
        write_png("png_ga%d.png" % depth, w, h, 4, depth, ga)
        write_expect("png_ga%d.png" % depth, w, h, 1,
                     [(g, g, g, a) for y in range(h) for x in range(w) for g, a in [tuple(v // scale for v in ga(x, y))]])
        rgba = lambda x, y: tuple(c * scale for c in full_colour(w, h, True)[y * w + x])
        write_png("png_rgba%d.png" % depth, w, h, 6, depth, rgba)
        write_expect("png_rgba%d.png" % depth, w, h, 1, full_colour(w, h, True))
    for depth in (1, 2, 4, 8):
        n = min(1 << depth, 40)
        pal = b"".join(bytes(palette_colour(k)) for k in range(n))
        idx = lambda x, y, n=n: ((x + 2 * y) % n,)
        write_png("png_p%d.png" % depth, w, h, 3, depth, idx, png_chunk(b"PLTE", pal))
        write_expect("png_p%d.png" % depth, w, h, 0, indexed(w, h, n))
    # Palette with tRNS: real alpha bytes, but no alpha channel in the file.
    n = 16
    pal = b"".join(bytes(palette_colour(k)) for k in range(n))
    trns = bytes([0, 100] + [255] * 0)
    write_png("png_p4_trns.png", w, h, 3, 4, lambda x, y: ((x + 2 * y) % n,),
              png_chunk(b"PLTE", pal) + png_chunk(b"tRNS", trns))
    write_expect("png_p4_trns.png", w, h, 0,
                 [palette_colour(k) + ({0: 0, 1: 100}.get(k, 255),) for y in range(h) for x in range(w)
                  for k in [(x + 2 * y) % n]])
    # Grey 8 with tRNS on the value 0; RGB 16 with tRNS on one colour.
    write_png("png_g8_trns.png", w, h, 0, 8, lambda x, y: ((x * 25) % 256,),
              png_chunk(b"tRNS", struct.pack(">H", 0)))
    write_expect("png_g8_trns.png", w, h, 0,
                 [(v, v, v, 0 if v == 0 else 255) for y in range(h) for x in range(w) for v in [(x * 25) % 256]])
    key = full_colour(w, h)[2 * w + 3][:3]
    write_png("png_rgb16_trns.png", w, h, 2, 16, lambda x, y: tuple(c * 257 for c in full_colour(w, h)[y * w + x][:3]),
              png_chunk(b"tRNS", struct.pack(">HHH", *(c * 257 for c in key))))
    write_expect("png_rgb16_trns.png", w, h, 0,
                 [p[:3] + (0 if p[:3] == key else 255,) for p in full_colour(w, h)])
    # A linear file (gAMA 1.0) shown on a 2.2 screen gets brighter mid tones.
    write_png("png_gamma.png", 5, 1, 0, 8, lambda x, y: ((0, 64, 128, 192, 255)[x],),
              png_chunk(b"gAMA", struct.pack(">I", 100000)))
    write_expect("png_gamma.png", 5, 1, 0,
                 [(v, v, v, 255) for v in (round(255 * (s / 255) ** (1 / 2.2)) for s in (0, 64, 128, 192, 255))])
    # Adam7 interlacing.
    write_png("png_interlaced.png", 13, 9, 6, 8, lambda x, y: full_colour(13, 9, True)[y * 13 + x], interlace=True)
    write_expect("png_interlaced.png", 13, 9, 1, full_colour(13, 9, True))


def make_jpeg():
    px = smooth(33, 17)
    convert(px, 33, 17, ["-alpha", "off", "-quality", "95", "-sampling-factor", "1x1"], "jpeg_colour.jpg")
    write_expect("jpeg_colour.jpg", 33, 17, 0, px)
    grey = [(v, v, v, 255) for v in (x * 255 // 32 for y in range(17) for x in range(33))]
    convert(grey, 33, 17, ["-alpha", "off", "-colorspace", "Gray", "-quality", "95"], "jpeg_grey.jpg")
    write_expect("jpeg_grey.jpg", 33, 17, 0, grey)
    convert(px, 33, 17, ["-alpha", "off", "-interlace", "JPEG", "-quality", "95", "-sampling-factor", "1x1"],
            "jpeg_progressive.jpg")
    write_expect("jpeg_progressive.jpg", 33, 17, 0, px)


if __name__ == "__main__":
    os.makedirs(HERE, exist_ok=True)
    make_bmp()
    make_gif()
    make_png()
    make_jpeg()
