#!/usr/bin/python3
"""Draws the pictures of the updater's resources (run by hand; the results
are kept beside this script):
  Updater.png  icon 128: a green arrow into a box, 32 x 32
  TitlePicture.bmp  bitmap 132: the built-in title picture, 474 x 225, 24 bits
               (sky gradient, a sun and a cloud, a band for the text)
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def png(name, pixel, w=32, h=32):
    raw = b''.join(b'\0' + b''.join(bytes(pixel(x, y)) for x in range(w)) for y in range(h))

    def chunk(kind, data):
        c = struct.pack('>I', len(data)) + kind + data
        return c + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0))
    data += chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
    with open(os.path.join(HERE, name), 'wb') as f:
        f.write(data)


def bmp24(name, w, h, pixel):
    row_bytes = (w * 3 + 3) // 4 * 4
    rows = []
    for y in range(h - 1, -1, -1):  # bottom-up
        row = bytearray()
        for x in range(w):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += b'\0' * (row_bytes - len(row))
        rows.append(bytes(row))
    pixels = b''.join(rows)
    header = struct.pack('<2sIHHI', b'BM', 54 + len(pixels), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(os.path.join(HERE, name), 'wb') as f:
        f.write(header + info + pixels)


def disc(x, y, cx, cy, r):
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def icon(x, y):
    if 6 <= x <= 25 and 18 <= y <= 28 and (x in (6, 25) or y in (18, 28)):
        return (60, 60, 60, 255)
    if (13 <= x <= 18 and 3 <= y <= 14) or (abs(x - 15.5) <= 21 - y and 14 <= y <= 21):
        return (30, 160, 60, 255)
    return (0, 0, 0, 0)


def title(x, y):
    if y >= 180:
        return (245, 245, 250)
    if disc(x, y, 380, 70, 34):
        return (255, 205, 40)
    if disc(x, y, 120, 95, 30) or disc(x, y, 165, 80, 40) or disc(x, y, 210, 100, 28) or (120 <= x <= 210 and 95 <= y <= 128):
        return (255, 255, 255)
    t = y / 180.0
    return (int(70 + 100 * t), int(130 + 90 * t), int(220 + 30 * t))


if __name__ == '__main__':
    png('Updater.png', icon)
    bmp24('TitlePicture.bmp', 474, 225, title)
