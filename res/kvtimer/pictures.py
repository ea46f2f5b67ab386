#!/usr/bin/python3
"""Draws the pictures of the resident scheduler's resources (run by hand; the
results are kept beside this script), 32 x 32 with transparency:
  KVtimer.png   icon 128: a clock face before a cloud
  Fine.png      icon 129: a sun
  Cloudy.png    icon 130: a cloud
  Rain.png      icon 131: a cloud with rain drops
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
CLEAR = (0, 0, 0, 0)


def png(name, pixel, w=32, h=32):
    raw = b''.join(b'\0' + b''.join(bytes(pixel(x, y)) for x in range(w)) for y in range(h))

    def chunk(kind, data):
        c = struct.pack('>I', len(data)) + kind + data
        return c + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0))
    data += chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
    with open(os.path.join(HERE, name), 'wb') as f:
        f.write(data)


def disc(x, y, cx, cy, r):
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def cloud(x, y, dy=0):
    return (disc(x, y, 11, 19 + dy, 6) or disc(x, y, 18, 15 + dy, 8) or disc(x, y, 24, 20 + dy, 5)
            or (6 <= x <= 28 and 19 + dy <= y <= 25 + dy))


def sun(x, y):
    if disc(x, y, 16, 16, 8):
        return (255, 200, 0, 255)
    a = math.atan2(y - 16, x - 16)
    d = math.hypot(x - 16, y - 16)
    if 10 <= d <= 14 and abs(math.sin(4 * a)) < 0.25:
        return (255, 160, 0, 255)
    return CLEAR


def cloudy(x, y):
    if cloud(x, y, -2):
        edge = not cloud(x - 1, y, -2) or not cloud(x + 1, y, -2) or not cloud(x, y - 1, -2) or not cloud(x, y + 1, -2)
        return (110, 110, 120, 255) if edge else (200, 200, 210, 255)
    return CLEAR


def rain(x, y):
    if cloud(x, y, -6):
        return (120, 120, 135, 255)
    for dx in (9, 16, 23):
        if y >= 22 and abs((x - dx) + (y - 22) // 3) <= 0 and y <= 30:
            return (40, 90, 230, 255)
    return CLEAR


def program(x, y):
    if disc(x, y, 12, 12, 10):
        if disc(x, y, 12, 12, 8):
            if (x == 12 and 6 <= y <= 12) or (y == 12 and 12 <= x <= 17):
                return (20, 20, 20, 255)
            return (255, 255, 255, 255)
        return (30, 70, 160, 255)
    if cloud(x, y, 3):
        return (210, 215, 225, 255)
    return CLEAR


if __name__ == '__main__':
    png('KVtimer.png', program)
    png('Fine.png', sun)
    png('Cloudy.png', cloudy)
    png('Rain.png', rain)
