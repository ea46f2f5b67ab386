#!/usr/bin/python3
"""Draws the moon-phase pictures of the tide table (run by hand; the results
are kept beside this script): Moon00.bmp to Moon29.bmp, where picture k shows
the moon at an age of k days (0 new moon, about 15 full moon, 29 the last
thin crescent). Each is a 16 x 16 24-bit BMP on a night-blue square; the lit
part is pale yellow, the dark part of the disc a dim grey-blue, so the new
moon still shows as a disc. The image list uses them without a mask.
"""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 16
SYNODIC = 29.53
SKY = (24, 32, 72)
DARK = (64, 72, 104)
LIT = (255, 236, 140)
RADIUS = 6.6


def bmp24(path, pixel):
    """Bottom-up 24-bit BMP; pixel(x, y) gives (r, g, b)."""
    row_bytes = ((SIZE * 3 + 3) // 4) * 4
    rows = []
    for y in range(SIZE - 1, -1, -1):
        row = bytearray()
        for x in range(SIZE):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += bytes(row_bytes - len(row))
        rows.append(bytes(row))
    pixels = b''.join(rows)
    offset = 14 + 40
    header = struct.pack('<2sIHHI', b'BM', offset + len(pixels), 0, 0, offset)
    info = struct.pack('<IiiHHIIiiII', 40, SIZE, SIZE, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, 'wb') as f:
        f.write(header + info + pixels)


def moon(age):
    phase = 2 * math.pi * age / SYNODIC  # 0 new, pi full

    def pixel(x, y):
        u = (x + 0.5 - SIZE / 2) / RADIUS
        v = (y + 0.5 - SIZE / 2) / RADIUS
        if u * u + v * v > 1.0:
            return SKY
        s = math.sqrt(max(0.0, 1.0 - v * v))
        if phase <= math.pi:
            lit = u > s * math.cos(phase)     # waxing: the right side grows
        else:
            lit = u < -s * math.cos(phase)    # waning: the left side stays
        return LIT if lit else DARK
    return pixel


if __name__ == '__main__':
    for k in range(30):
        bmp24(os.path.join(HERE, 'Moon%02d.bmp' % k), moon(k))
