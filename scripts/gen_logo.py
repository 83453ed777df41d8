#!/usr/bin/env python3
"""Writes app/assets/logo.png: the program icon's design drawn at 192 x 192.

The shapes come from the icon generator, so the splash logo and the window
icon stay the same picture. Run it again only to change the logo.
"""
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "host", "platform", "resources"))
import make_icon  # noqa: E402

SIZE = 192
SAMPLES = 3
SCALE = make_icon.SIZE / SIZE


def rgba(px, py):
    teal, white = (0x00, 0x79, 0x6B), (0xFF, 0xFF, 0xFF)
    bg = fg = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            x = (px + (sx + 0.5) / SAMPLES) * SCALE
            y = (py + (sy + 0.5) / SAMPLES) * SCALE
            if make_icon.inside_rounded_square(x, y):
                if make_icon.in_v(x, y) or make_icon.in_bars(x, y):
                    fg += 1
                else:
                    bg += 1
    covered = bg + fg
    if covered == 0:
        return b"\x00\x00\x00\x00"
    color = [(t * bg + w * fg) // covered for t, w in zip(teal, white)]
    return bytes(color + [255 * covered // (SAMPLES * SAMPLES)])


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main(path):
    raw = b"".join(b"\x00" + b"".join(rgba(x, y) for x in range(SIZE)) for y in range(SIZE))
    png = (b"\x89PNG\r\n\x1a\n"
           + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(raw, 9))
           + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "app", "assets", "logo.png"))
