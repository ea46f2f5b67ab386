#!/usr/bin/python3
"""Draws the weather icons of the weekly and pinpoint lists (run by hand; the
results are kept beside this script). Each is a 16 x 16 24-bit BMP whose
black pixels are the mask colour of the image list, so black shows as
transparent and the drawings use no pure black of their own:
  Blank.bmp      bitmap 220: nothing (all mask)
  Sun.bmp        bitmap 212: an orange sun with rays
  Cloud.bmp      bitmap 213: a grey cloud
  RainCloud.bmp  bitmap 219: a dark cloud with blue drops
  Umbrella.bmp   bitmap 216: a blue umbrella with its handle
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


def disc(x, y, cx, cy, r):
    return (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r


def blank(x, y):
    return MASK


def sun(x, y):
    if disc(x, y, 8, 8, 4.2):
        return (255, 170, 20)
    if disc(x, y, 8, 8, 5.0):
        return (230, 90, 10)
    dx, dy = x + 0.5 - 8, y + 0.5 - 8
    d2 = dx * dx + dy * dy
    if 6.2 ** 2 <= d2 <= 7.6 ** 2 and (abs(dx) < 0.8 or abs(dy) < 0.8 or abs(abs(dx) - abs(dy)) < 0.8):
        return (240, 120, 0)
    return MASK


def cloud_shape(x, y, oy=0):
    return (disc(x, y, 5.5, 9 + oy, 3.2) or disc(x, y, 9, 7 + oy, 4.0) or disc(x, y, 12, 9.5 + oy, 2.8)
            or (3 <= x <= 13 and 9 + oy <= y <= 11 + oy))


def cloud_edge(x, y, oy=0):
    if cloud_shape(x, y, oy):
        return False
    return any(cloud_shape(x + dx, y + dy, oy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))


def cloud(x, y):
    if cloud_shape(x, y, 1):
        return (235, 235, 240)
    if cloud_edge(x, y, 1):
        return (110, 110, 125)
    return MASK


def rain_cloud(x, y):
    if cloud_shape(x, y, -2):
        return (150, 150, 165)
    if cloud_edge(x, y, -2):
        return (70, 70, 85)
    drops = [(4, 12), (8, 13), (12, 12), (6, 14), (10, 15)]
    for dx, dy in drops:
        if x == dx and dy - 1 <= y <= dy:
            return (40, 110, 230)
    return MASK


def umbrella(x, y):
    # canopy: upper half of a disc, scalloped at its lower edge
    if y <= 7 and disc(x, y, 8, 8, 7):
        if y == 7 and x in (1, 5, 10, 14):
            return MASK
        if abs(x + 0.5 - 8) < 1.0:
            return (200, 40, 40)
        return (40, 90, 220)
    # shaft and hooked handle
    if x == 8 and 8 <= y <= 13:
        return (90, 60, 30)
    if y == 14 and 5 <= x <= 8:
        return (90, 60, 30)
    if x == 5 and y == 13:
        return (90, 60, 30)
    return MASK


def main():
    for name, fn in (('Blank', blank), ('Sun', sun), ('Cloud', cloud), ('RainCloud', rain_cloud),
                     ('Umbrella', umbrella)):
        bmp24(os.path.join(HERE, name + '.bmp'), fn)


if __name__ == '__main__':
    main()
