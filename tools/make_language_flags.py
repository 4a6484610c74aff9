#!/usr/bin/env python3
"""Draws the menu flags of the shipped languages (data/Langs/<name>/Flag.bmp).

Each flag is a 16 x 16 24-bit BMP: the flag itself fills rows 3..13 and the rest
is magenta, the bottom-left pixel's colour, which the Language menu masks out.
Run from the top of the source tree: python3 tools/make_language_flags.py
"""
import math
import struct
import sys
from pathlib import Path

W, H = 16, 16
TOP, FLAG_H = 3, 11
BACK = (255, 0, 255)


def union_flag(u, v):
    # u, v in 0..1 over the flag; drawn on the usual 60 x 30 grid.
    x, y = u * 60.0, v * 30.0
    blue, white, red = (1, 33, 105), (255, 255, 255), (200, 16, 46)
    if abs(x - 30) < 3 or abs(y - 15) < 3:
        return red
    if abs(x - 30) < 5 or abs(y - 15) < 5:
        return white
    d = min(abs(y - x / 2.0), abs(y - (30 - x / 2.0))) * 2.0 / math.sqrt(5.0)
    if d < 1.2:
        return red
    if d < 3.0:
        return white
    return blue


def russian_flag(u, v):
    if v < 1 / 3:
        return (255, 255, 255)
    if v < 2 / 3:
        return (0, 57, 166)
    return (213, 43, 30)


def write_bmp(path, pixel):
    row_bytes = W * 3  # 48: already a multiple of 4
    data = bytearray()
    for y in range(H - 1, -1, -1):  # bottom row first
        for x in range(W):
            r, g, b = pixel(x, y)
            data += bytes((b, g, r))
    header = b"BM" + struct.pack("<IHHI", 14 + 40 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    assert len(data) == row_bytes * H
    Path(path).write_bytes(header + info + bytes(data))


def painter(flag):
    def pixel(x, y):
        if y < TOP or y >= TOP + FLAG_H:
            return BACK
        return flag((x + 0.5) / W, (y - TOP + 0.5) / FLAG_H)
    return pixel


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path("data/Langs")
    write_bmp(root / "English" / "Flag.bmp", painter(union_flag))
    write_bmp(root / "Russian" / "Flag.bmp", painter(russian_flag))


if __name__ == "__main__":
    main()
