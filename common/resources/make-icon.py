#!/usr/bin/env python3
"""Draws the program icon, a padlock with a die, as a 32 x 32 PNG in the
classic 16-colour palette (fuchsia stands for the transparent mask, as in
the icons of that palette).

Also writes the same pixels as a C++ header, from which the program makes
its icon without decoding an image file (and so without image plugins).

Run it again after changing the drawing:
    python3 make-icon.py korimbo.png KorimboIconPixels.h
"""

import struct
import sys
import zlib

PALETTE = [
    (0x00, 0x00, 0x00),  # 0 black
    (0x80, 0x00, 0x00),  # 1 maroon
    (0x00, 0x80, 0x00),  # 2 green
    (0x80, 0x80, 0x00),  # 3 olive
    (0x00, 0x00, 0x80),  # 4 navy
    (0x80, 0x00, 0x80),  # 5 purple
    (0x00, 0x80, 0x80),  # 6 teal
    (0xC0, 0xC0, 0xC0),  # 7 silver
    (0x80, 0x80, 0x80),  # 8 gray
    (0xFF, 0x00, 0x00),  # 9 red
    (0x00, 0xFF, 0x00),  # 10 lime
    (0xFF, 0xFF, 0x00),  # 11 yellow
    (0x00, 0x00, 0xFF),  # 12 blue
    (0xFF, 0x00, 0xFF),  # 13 fuchsia: transparent
    (0x00, 0xFF, 0xFF),  # 14 aqua
    (0xFF, 0xFF, 0xFF),  # 15 white
]
BLACK, OLIVE, SILVER, GRAY, RED, YELLOW, NAVY, TRANSPARENT, WHITE = 0, 3, 7, 8, 9, 11, 4, 13, 15
SIZE = 32


def draw():
    image = [[TRANSPARENT] * SIZE for _ in range(SIZE)]

    def layer(inside, fill):
        """Paints a shape with fill(x, y) and a one-pixel black outline."""
        for y in range(SIZE):
            for x in range(SIZE):
                if not inside(x, y):
                    continue
                edge = any(not inside(x + dx, y + dy)
                           for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
                image[y][x] = BLACK if edge else fill(x, y)

    # Shackle: a half ring over two legs that go down into the body.
    cx, cy = 11.5, 10.0

    def shackle(x, y):
        if y < 0 or y > 13:
            return False
        if y <= cy:
            r2 = (x - cx) ** 2 + (y - cy) ** 2
            return 4.6 ** 2 <= r2 <= 8.2 ** 2
        return 4 <= x <= 7 or 16 <= x <= 19

    layer(shackle, lambda x, y: GRAY if x > cx + 1 else SILVER)
    # Catch of the shackle: a steel highlight on its left side.
    for y in range(6, 13):
        if image[y][5] == SILVER:
            image[y][5] = WHITE

    # Body: brass, lit from the top left.
    def body(x, y):
        return 2 <= x <= 21 and 12 <= y <= 28 and not (
            (x in (2, 21)) and (y in (12, 28)))

    def brass(x, y):
        if x >= 19 or y >= 26:
            return OLIVE
        if x == 3 or y == 13:
            return WHITE
        return YELLOW

    layer(body, brass)

    # Keyhole.
    for y in range(16, 25):
        for x in range(9, 15):
            round_part = (x - 11.5) ** 2 + (y - 17.5) ** 2 <= 2.6 ** 2
            slot = 11 <= x <= 12 and y <= 23
            if round_part or slot:
                image[y][x] = BLACK

    # Die in front of the lock: the randomness behind every password.
    def die(x, y):
        if not (17 <= x <= 30 and 17 <= y <= 30):
            return False
        corner = (x in (17, 30)) and (y in (17, 30))
        return not corner

    layer(die, lambda x, y: SILVER if x >= 28 or y >= 28 else WHITE)
    for px, py in ((19, 19), (25, 19), (22, 22), (19, 25), (25, 25)):
        for dy in range(2):
            for dx in range(2):
                image[py + dy][px + dx] = RED if (px, py) == (22, 22) else BLACK
    return image


def png(image):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    rows = b""
    for row in image:
        packed = bytes((row[i] << 4) | row[i + 1] for i in range(0, SIZE, 2))
        rows += b"\x00" + packed
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 4, 3, 0, 0, 0)
    palette = b"".join(bytes(c) for c in PALETTE)
    alpha = bytes(0 if i == TRANSPARENT else 255 for i in range(TRANSPARENT + 1))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"PLTE", palette)
            + chunk(b"tRNS", alpha) + chunk(b"IDAT", zlib.compress(rows, 9))
            + chunk(b"IEND", b""))


def header(image):
    colours = ",\n".join(
        "    0x%02X%02X%02X%02X" % ((0 if i == TRANSPARENT else 255,) + PALETTE[i])
        for i in range(len(PALETTE)))
    rows = ",\n".join('    "%s"' % "".join("%X" % index for index in row) for row in image)
    return ("// Written by make-icon.py from the drawing of korimbo.png; do not edit.\n"
            "#pragma once\n\n"
            "// The colours of the palette as ARGB, the transparent one with alpha 0.\n"
            "inline constexpr unsigned KorimboIconPalette[%d] = {\n%s,\n};\n\n"
            "// One row a line, top first; a hexadecimal digit a pixel, the index of its colour.\n"
            "inline constexpr char KorimboIconRows[%d][%d] = {\n%s,\n};\n"
            % (len(PALETTE), colours, SIZE, SIZE + 1, rows))


if __name__ == "__main__":
    target = sys.argv[1] if len(sys.argv) > 1 else "korimbo.png"
    pixels = sys.argv[2] if len(sys.argv) > 2 else "KorimboIconPixels.h"
    with open(target, "wb") as out:
        out.write(png(draw()))
    with open(pixels, "w") as out:
        out.write(header(draw()))
