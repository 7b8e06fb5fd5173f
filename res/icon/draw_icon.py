#!/usr/bin/env python3
"""Draws Tarvex's icon and writes it as a Windows .ico file.

The picture: a document sheet with a folded corner and three text lines,
and a round badge with a link arrow in its lower right corner. Shapes are
given in a 256 x 256 design space and rendered at 16, 32, 48, 64, 128 and
256 pixels by supersampling, as 32-bit BGRA with alpha. The images of 64 px
and more are stored PNG-compressed (Windows Vista and later read PNG icon
images of any size; the 256 px one must be), which keeps the program small;
the others as BMP images with an empty AND mask.

Usage: draw_icon.py OUTPUT.ico [PREVIEW_DIR]
"""
import math
import os
import struct
import sys
import zlib

SIZES = (16, 32, 48, 64, 128, 256)
DESIGN = 256.0

# Colours as (r, g, b, a).
OUTLINE = (0x4A, 0x55, 0x68, 255)
PAPER = (0xFF, 0xFF, 0xFF, 255)
FOLD = (0xD5, 0xDC, 0xE6, 255)
TEXT = (0x7F, 0x95, 0xB5, 255)
BADGE_RING = (0xFF, 0xFF, 0xFF, 255)
BADGE = (0xE2, 0x6D, 0x1F, 255)
ARROW = (0xFF, 0xFF, 0xFF, 255)


def inside_polygon(x, y, points):
    """Even-odd rule."""
    result = False
    j = len(points) - 1
    for i, (xi, yi) in enumerate(points):
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            result = not result
        j = i
    return result


def polygon(points):
    return lambda x, y: inside_polygon(x, y, points)


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def thick_segment(x0, y0, x1, y1, half_width):
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy

    def test(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= half_width * half_width

    return test


# Painter's order: later shapes cover earlier ones.
STROKE = 8
SHEET = [(40, 12), (156, 12), (212, 68), (212, 244), (40, 244)]
SHEET_INNER = [(40 + STROKE, 12 + STROKE), (156 - STROKE * 0.4, 12 + STROKE),
               (212 - STROKE, 68 + STROKE * 0.4), (212 - STROKE, 244 - STROKE),
               (40 + STROKE, 244 - STROKE)]
FOLD_OUTER = [(150, 12), (156, 12), (212, 68), (212, 76), (150, 76)]
FOLD_INNER = [(158 - STROKE / 2, 20), (204, 68 + STROKE / 2 - 4), (158 - STROKE / 2, 68 + STROKE / 2 - 4)]
BADGE_CENTRE = (178, 190)
SHAPES = [
    (polygon(SHEET), OUTLINE),
    (polygon(SHEET_INNER), PAPER),
    (polygon(FOLD_OUTER), OUTLINE),
    (polygon(FOLD_INNER), FOLD),
    (rect(70, 96, 182, 110), TEXT),
    (rect(70, 124, 168, 138), TEXT),
    (rect(70, 152, 128, 166), TEXT),
    (circle(*BADGE_CENTRE, 64), BADGE_RING),
    (circle(*BADGE_CENTRE, 55), BADGE),
    (thick_segment(150, 218, 192, 176, 9), ARROW),
    (polygon([(212, 156), (168, 162), (206, 200)]), ARROW),
]


def colour_at(x, y):
    for test, colour in reversed(SHAPES):
        if test(x, y):
            return colour
    return (0, 0, 0, 0)


def render(size, samples=4):
    """Rows top to bottom of (r, g, b, a) tuples, straight (not premultiplied) alpha."""
    scale = DESIGN / size
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = a = 0
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) * scale
                    y = (py + (sy + 0.5) / samples) * scale
                    cr, cg, cb, ca = colour_at(x, y)
                    r += cr * ca
                    g += cg * ca
                    b += cb * ca
                    a += ca
            n = samples * samples
            if a == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((round(r / a), round(g / a), round(b / a), round(a / n)))
        rows.append(row)
    return rows


def png_bytes(rows):
    size = len(rows)
    raw = b"".join(b"\x00" + bytes(c for pixel in row for c in pixel) for row in rows)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def bmp_bytes(rows):
    size = len(rows)
    mask_stride = ((size + 31) // 32) * 4
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0,
                         size * size * 4 + mask_stride * size, 0, 0, 0, 0)
    pixels = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    mask = b"\x00" * (mask_stride * size)
    return header + pixels + mask


def write_ico(path, images):
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b""
    for size, data in images:
        dim = 0 if size >= 256 else size
        entries += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(path, "wb") as out:
        out.write(directory + entries + b"".join(data for _, data in images))


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    images = []
    for size in SIZES:
        rows = render(size)
        images.append((size, png_bytes(rows) if size >= 64 else bmp_bytes(rows)))
        if len(sys.argv) == 3:
            os.makedirs(sys.argv[2], exist_ok=True)
            with open(os.path.join(sys.argv[2], "tarvex-%d.png" % size), "wb") as out:
                out.write(png_bytes(rows))
    write_ico(sys.argv[1], images)


if __name__ == "__main__":
    main()
