#!/usr/bin/env python3
"""Writes a 12-megapixel photo (4000 x 3000, binary PPM) with a gradient and a grid, for the
annotator's drag-frame benchmark. Usage: make-bench-photo.py OUT.ppm"""
import sys

WIDTH, HEIGHT = 4000, 3000


def main() -> None:
    out = sys.argv[1]
    with open(out, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (WIDTH, HEIGHT))
        for y in range(HEIGHT):
            g = 60 + (y * 140) // HEIGHT
            row = bytearray()
            for x in range(0, WIDTH, 100):
                r = 80 + (x * 120) // WIDTH
                cell = bytes((r, g, 150)) * 98 + bytes((30, 30, 30)) * 2
                row += cell
            if y % 100 < 2:
                row = bytearray(b"\x1e" * (WIDTH * 3))
            f.write(row)


if __name__ == "__main__":
    main()
