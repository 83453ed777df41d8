#!/usr/bin/env python3
"""Draws the program icon (48 x 48, 32-bit with alpha) and writes venkora.ico.

A teal rounded square with a white V above three rising bars. Run it again
only to change the icon; the .ico it writes is kept in the tree.
"""
import struct
import sys

SIZE = 48
SAMPLES = 4  # per axis, for smooth edges


def inside_rounded_square(x, y, margin=2.0, radius=9.0):
    lo, hi = margin, SIZE - margin
    if x < lo or x > hi or y < lo or y > hi:
        return False
    cx = min(max(x, lo + radius), hi - radius)
    cy = min(max(y, lo + radius), hi - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def near_segment(x, y, ax, ay, bx, by, half_width):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    px, py = ax + t * dx, ay + t * dy
    return (x - px) ** 2 + (y - py) ** 2 <= half_width ** 2


def in_v(x, y):
    return (near_segment(x, y, 13, 10, 24, 31, 3.2) or
            near_segment(x, y, 35, 10, 24, 31, 3.2))


def in_bars(x, y):
    bars = [(12, 19, 37), (21, 28, 35), (30, 37, 33)]  # left, right, top
    return any(l <= x <= r and top <= y <= 40 for l, r, top in bars)


def pixel(px, py):
    teal = (0x00, 0x79, 0x6B)
    white = (0xFF, 0xFF, 0xFF)
    bg = fg = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            x = px + (sx + 0.5) / SAMPLES
            y = py + (sy + 0.5) / SAMPLES
            if inside_rounded_square(x, y):
                if in_v(x, y) or in_bars(x, y):
                    fg += 1
                else:
                    bg += 1
    total = SAMPLES * SAMPLES
    covered = bg + fg
    if covered == 0:
        return (0, 0, 0, 0)
    r = (teal[0] * bg + white[0] * fg) // covered
    g = (teal[1] * bg + white[1] * fg) // covered
    b = (teal[2] * bg + white[2] * fg) // covered
    a = 255 * covered // total
    return (b, g, r, a)


def main(path):
    rows = []
    for y in range(SIZE - 1, -1, -1):  # bottom-up
        rows.append(b"".join(bytes(pixel(x, y)) for x in range(SIZE)))
    xor = b"".join(rows)
    and_row = ((SIZE + 31) // 32) * 4
    and_mask = b"\x00" * (and_row * SIZE)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, len(xor) + len(and_mask), 0, 0, 0, 0)
    image = header + xor + and_mask
    icondir = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 6 + 16)
    with open(path, "wb") as f:
        f.write(icondir + entry + image)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "venkora.ico")
