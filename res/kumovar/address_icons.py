#!/usr/bin/python3
"""Draws the address-book icons of the tree and the picker list (run by hand;
the results are kept beside this script). Each is a 16 x 16 24-bit BMP whose
black pixels are the mask colour of the image list:
  FolderClosed.bmp  bitmap 241: a closed yellow folder
  FolderOpen.bmp    bitmap 242: an open yellow folder
  AddressCard.bmp   bitmap 243: a white card with a blue head and lines
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 16
MASK = (0, 0, 0)
EDGE = (128, 96, 16)
YELLOW = (240, 200, 64)
LIGHT = (255, 232, 128)


def bmp24(path, pixel):
    row_bytes = ((SIZE * 3 + 3) // 4) * 4
    rows = []
    for y in range(SIZE - 1, -1, -1):
        row = bytearray()
        for x in range(SIZE):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += bytes(row_bytes - len(row))
        rows.append(bytes(row))
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(os.path.join(HERE, path), "wb") as f:
        f.write(header + info + data)


def folder_closed(x, y):
    if 2 <= y <= 3 and 1 <= x <= 6:
        return EDGE if y == 2 or x in (1, 6) else YELLOW
    if 4 <= y <= 13 and 1 <= x <= 14:
        return EDGE if y in (4, 13) or x in (1, 14) else YELLOW
    return MASK


def folder_open(x, y):
    if 2 <= y <= 3 and 1 <= x <= 6:
        return EDGE if y == 2 or x in (1, 6) else YELLOW
    if 4 <= y <= 13 and 1 <= x <= 12:
        if y in (4, 13) or x == 1:
            return EDGE
        if y >= 7:
            # The opened flap leans to the right.
            left = 1 + (13 - y) // 2 + 2
            if x >= left:
                return LIGHT
        return YELLOW
    if 7 <= y <= 13 and 13 <= x <= 15 - (13 - y) // 3:
        return EDGE if y in (7, 13) else LIGHT
    return MASK


def address_card(x, y):
    if not (1 <= x <= 14 and 3 <= y <= 12):
        return MASK
    if x in (1, 14) or y in (3, 12):
        return (96, 96, 96)
    if 3 <= x <= 5 and 5 <= y <= 7:
        return (48, 96, 200)
    if 3 <= x <= 5 and 8 <= y <= 10:
        return (48, 96, 200) if x == 4 or y > 8 else (250, 250, 250)
    if 7 <= x <= 12 and y in (6, 8, 10):
        return (120, 120, 120)
    return (250, 250, 250)


if __name__ == "__main__":
    bmp24("FolderClosed.bmp", folder_closed)
    bmp24("FolderOpen.bmp", folder_open)
    bmp24("AddressCard.bmp", address_card)
