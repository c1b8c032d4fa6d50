#!/usr/bin/env python3
"""Draws the module's two images: the program icon (two ledger columns side by
side with a tick between them, at 16 and 32 pixels) and the header strip B1
(11 by 10 pixels, 24 bits, pale grey-blue shades). Run it again after changing
a drawing; the outputs are kept next to the resource script."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def header_strip():
    """Light at the top, a little deeper towards the bottom, as a raised header."""
    width, height = 11, 10
    top, bottom = (0xEE, 0xF2, 0xF7), (0xC9, 0xD5, 0xE2)
    rows = []
    for y in range(height):
        t = y / (height - 1)
        rgb = [round(a + (b - a) * t) for a, b in zip(top, bottom)]
        row = []
        for x in range(width):
            # A faint lighter line at the left edge keeps the stretched strip from looking flat.
            lift = 6 if x == 0 else 0
            row.append(tuple(min(255, c + lift) for c in rgb))
        rows.append(row)
    return width, height, rows


def write_bmp(path, width, height, rows):
    stride = (width * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(rows):  # bottom-up
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += bytes(stride - len(line))
        pixels += line
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    offset = 14 + len(info)
    head = struct.pack('<2sIHHI', b'BM', offset + len(pixels), 0, 0, offset)
    with open(path, 'wb') as f:
        f.write(head + info + pixels)


def icon_pixels(size):
    """RGBA rows, top first: a slate tile, two paper columns with ruled lines,
    and a green tick bridging them."""
    s = size / 32.0
    clear = (0, 0, 0, 0)
    slate, slate_edge = (70, 96, 128, 255), (44, 62, 86, 255)
    paper, rule = (246, 248, 251, 255), (150, 170, 196, 255)
    tick = (38, 150, 72, 255)
    px = [[clear] * size for _ in range(size)]

    def box(x0, y0, x1, y1, colour):
        for y in range(max(0, int(y0 * s)), min(size, int(round(y1 * s)))):
            for x in range(max(0, int(x0 * s)), min(size, int(round(x1 * s)))):
                px[y][x] = colour

    box(1, 1, 31, 31, slate_edge)
    box(2, 2, 30, 30, slate)
    for left in (5, 17):
        box(left, 6, left + 10, 27, paper)
        for y in range(10, 26, 4):
            box(left + 1, y, left + 9, y + 1, rule)
    # The tick: a short stroke down, a long stroke up, two pixels thick at 32.
    points = [(11, 18), (13, 20), (15, 22), (17, 20), (19, 18), (21, 16), (23, 14), (25, 12)]
    for x, y in points:
        box(x, y, x + 2, y + 2, tick)
        box(x + 1, y - 1, x + 2, y, tick)
    return px


def write_ico(path, sizes):
    images = []
    for size in sizes:
        rows = icon_pixels(size)
        xor = bytearray()
        for row in reversed(rows):
            for r, g, b, a in row:
                xor += bytes((b, g, r, a))
        mask_stride = ((size + 31) // 32) * 4
        mask = bytearray()
        for row in reversed(rows):
            bits = bytearray(mask_stride)
            for x, (_, _, _, a) in enumerate(row):
                if a == 0:
                    bits[x // 8] |= 0x80 >> (x % 8)
            mask += bits
        info = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
        images.append((size, info + xor + mask))
    head = struct.pack('<HHH', 0, 1, len(images))
    offset = len(head) + 16 * len(images)
    entries, data = bytearray(), bytearray()
    for size, blob in images:
        entries += struct.pack('<BBBBHHII', size % 256, size % 256, 0, 0, 1, 32, len(blob), offset + len(data))
        data += blob
    with open(path, 'wb') as f:
        f.write(head + entries + data)


if __name__ == '__main__':
    write_bmp(os.path.join(HERE, 'header_strip.bmp'), *header_strip())
    write_ico(os.path.join(HERE, 'program.ico'), [16, 32])
