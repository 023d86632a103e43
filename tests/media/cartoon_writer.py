#!/usr/bin/env python3
"""Writes a cartoon file for the tests: "SN", the strip's offset, 4 unused
bytes, the frame count, then a 24-bit BMP strip of FRAMES frames side by
side. Each frame is magenta (the transparent colour: the strip's bottom-left
pixel) with a centred square of the frame's own colour.

    cartoon_writer.py OUT FRAMES FRAME_WIDTH FRAME_HEIGHT [SQUARE]

Frame colours, in order: red, green, blue, yellow, cyan, then greys.
"""

import struct
import sys

COLOURS = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0), (0, 255, 255)]
TRANSPARENT = (255, 0, 255)


def frame_colour(i):
    return COLOURS[i] if i < len(COLOURS) else (40 * i % 256,) * 3


def bmp(width, height, pixel):
    row = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):  # bottom-up
        line = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            line += bytes([b, g, r])
        data += line + bytes(row - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + bytes(data)


def main(argv):
    out, frames, fw, fh = argv[1], int(argv[2]), int(argv[3]), int(argv[4])
    square = int(argv[5]) if len(argv) > 5 else min(fw, fh) // 2

    def pixel(x, y):
        i, fx = divmod(x, fw)
        left, top = (fw - square) // 2, (fh - square) // 2
        if left <= fx < left + square and top <= y < top + square:
            return frame_colour(i)
        return TRANSPARENT

    picture = bmp(fw * frames, fh, pixel)
    with open(out, "wb") as f:
        f.write(b"SN" + struct.pack("<IIH", 12, 0, frames) + picture)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
