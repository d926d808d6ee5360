#!/usr/bin/env python3
"""Packs the hicolor PNG images into one Windows icon file, each image stored
as PNG, which Windows reads since Vista:
    make-ico.py OUTPUT.ico IMAGE.png...
"""

import struct
import sys


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise SystemExit("not a PNG image")
    return struct.unpack(">II", data[16:24])


def main():
    output, *inputs = sys.argv[1:]
    images = [open(name, "rb").read() for name in inputs]
    header = struct.pack("<HHH", 0, 1, len(images))
    directory = b""
    offset = len(header) + 16 * len(images)
    for data in images:
        width, height = png_size(data)
        # 256 is written as 0: the entry's byte cannot hold it.
        directory += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(output, "wb") as ico:
        ico.write(header + directory + b"".join(images))


if __name__ == "__main__":
    main()
