#!/usr/bin/python3
"""Draws the drying icons of the index forecast list (run by hand; the
results are kept beside this script). Each is a 16 x 16 24-bit BMP whose
black pixels are the mask colour of the image list (black shows as
transparent; the drawings use no pure black of their own):
  ShirtCircle.bmp    bitmap 266: a shirt with a red circle (good drying)
  ShirtTriangle.bmp  bitmap 267: a shirt with a green triangle (fair)
  ShirtCross.bmp     bitmap 268: a shirt with a cross (poor)
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 16
MASK = (0, 0, 0)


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


SHIRT = (120, 170, 230)
SHIRT_EDGE = (40, 80, 150)


def shirt(x, y):
    """A T-shirt seen from the front: sleeves on rows 2-6, body rows 2-14."""
    body, sleeve, neck = parts(x, y)
    if not ((body or sleeve) and not neck):
        return None
    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        b2, s2, n2 = parts(x + dx, y + dy)
        if not ((b2 or s2) and not n2):
            return SHIRT_EDGE
    return SHIRT


def parts(x, y):
    body = 4 <= x <= 11 and 2 <= y <= 14
    sleeve = 2 <= y <= 6 and (1 <= x <= 14) and not (y >= 5 and (x < 3 or x > 12))
    neck = 2 <= y <= 3 and 6 <= x <= 9 and not (y == 3 and (x == 6 or x == 9))
    return body, sleeve, neck


def with_mark(mark, colour):
    def pixel(x, y):
        if mark(x, y):
            return colour
        s = shirt(x, y)
        return s if s else MASK
    return pixel


def circle(x, y):
    d2 = (x + 0.5 - 8) ** 2 + (y + 0.5 - 9.5) ** 2
    return 2.6 ** 2 <= d2 <= 4.0 ** 2


def triangle(x, y):
    # Apex at the top (row 5), base on row 13.
    if not 5 <= y <= 13:
        return False
    half = (y - 5) * 0.55
    inner = half - 1.3
    dx = abs(x + 0.5 - 8)
    return dx <= half + 0.3 and (dx >= inner or y >= 12)


def cross(x, y):
    if not (4 <= x <= 11 and 6 <= y <= 13):
        return False
    a, b = x - 4, y - 6
    return abs(a - b) <= 0 or abs(a - (7 - b)) <= 0 or abs(a - b) == 1 and a > b or abs(a - (7 - b)) == 1 and a > 7 - b


if __name__ == '__main__':
    bmp24(os.path.join(HERE, 'ShirtCircle.bmp'), with_mark(circle, (230, 20, 20)))
    bmp24(os.path.join(HERE, 'ShirtTriangle.bmp'), with_mark(triangle, (20, 160, 40)))
    bmp24(os.path.join(HERE, 'ShirtCross.bmp'), with_mark(cross, (90, 60, 60)))
