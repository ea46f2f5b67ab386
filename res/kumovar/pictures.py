#!/usr/bin/python3
"""Draws the pictures of the main program's resources (run by hand; the
results are kept beside this script):
  Kumovar.png  icon 128: a sun behind a cloud, 32 x 32
  ProxyOn.bmp  bitmap 280: a red filled circle on white, 12 x 12, 16 colours
  ProxyOff.bmp bitmap 281: a black cross on white, 12 x 12, 16 colours
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def png(path, w, h, pixel):
    raw = b''.join(b'\0' + b''.join(bytes(pixel(x, y)) for x in range(w)) for y in range(h))
    def chunk(kind, data):
        c = struct.pack('>I', len(data)) + kind + data
        return c + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0))
    data += chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(data)


def bmp16(path, w, h, index):
    """4-bit BMP with the 16-colour palette; index(x, y) gives the colour."""
    palette = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
               (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
               (255, 0, 255), (0, 255, 255), (255, 255, 255)]
    row_bytes = ((w * 4 + 31) // 32) * 4
    rows = []
    for y in range(h - 1, -1, -1):  # bottom-up
        row = bytearray(row_bytes)
        for x in range(w):
            v = index(x, y)
            row[x // 2] |= v << 4 if x % 2 == 0 else v
        rows.append(bytes(row))
    pixels = b''.join(rows)
    pal = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in palette)
    offset = 14 + 40 + len(pal)
    header = struct.pack('<2sIHHI', b'BM', offset + len(pixels), 0, 0, offset)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 4, 0, len(pixels), 2835, 2835, 16, 0)
    with open(path, 'wb') as f:
        f.write(header + info + pal + pixels)


def icon(x, y):
    # sun: yellow disc at the upper left with rays; cloud: white blobs below right
    def inside(cx, cy, r):
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    cloud = inside(14, 21, 6) or inside(21, 18, 7) or inside(26, 23, 5) or (9 <= x <= 29 and 21 <= y <= 27)
    cloud_edge = not cloud and (inside(14, 21, 7) or inside(21, 18, 8) or inside(26, 23, 6) or (8 <= x <= 30 and 20 <= y <= 28))
    if cloud:
        return (250, 250, 255, 255)
    if cloud_edge:
        return (90, 110, 150, 255)
    if inside(12, 11, 7):
        return (255, 170, 20, 255)
    dx, dy = x - 12, y - 11
    if 9 * 9 <= dx * dx + dy * dy <= 11 * 11 and (dx == 0 or dy == 0 or abs(dx) == abs(dy)):
        return (255, 140, 0, 255)
    return (0, 0, 0, 0)


def main():
    png(os.path.join(HERE, 'Kumovar.png'), 32, 32, icon)
    bmp16(os.path.join(HERE, 'ProxyOn.bmp'), 12, 12,
          lambda x, y: 9 if (x - 5.5) ** 2 + (y - 5.5) ** 2 <= 4.6 ** 2 else 15)
    bmp16(os.path.join(HERE, 'ProxyOff.bmp'), 12, 12,
          lambda x, y: 0 if 1 <= x <= 10 and 1 <= y <= 10 and (x == y or x + y == 11) else 15)


if __name__ == '__main__':
    main()
