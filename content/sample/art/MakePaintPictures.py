#!/usr/bin/env python3
"""Writes the painting demo's picture and brush into content/sample/mainapp/mainapp_paint/.

Drawn here from circles so the sample carries no outside images: run it again after a change.
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(__file__), "..", "mainapp", "mainapp_paint")


def write_png(path, width, height, rgba):
    rows = b"".join(b"\x00" + bytes(rgba[y * width * 4:(y + 1) * width * 4]) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) +
                chunk(b"IEND", b""))


def coverage(distance, radius):
    """Share of a pixel inside a circle's edge, for smooth outlines."""
    return max(0.0, min(1.0, radius - distance + 0.5))


def over(dst, colour, alpha):
    """Paints `colour` with `alpha` over the straight-alpha pixel `dst`."""
    out_a = alpha + dst[3] * (1 - alpha)
    if out_a <= 0:
        return [0, 0, 0, 0.0]
    rgb = [(colour[i] * alpha + dst[i] * dst[3] * (1 - alpha)) / out_a for i in range(3)]
    return rgb + [out_a]


def flower(size):
    centre = size / 2
    petal_colour, heart_colour, ring_colour = (236, 84, 150), (250, 196, 40), (214, 120, 20)
    pixels = []
    for y in range(size):
        for x in range(size):
            px, py = x + 0.5 - centre, y + 0.5 - centre
            p = [0, 0, 0, 0.0]
            for k in range(8):
                angle = k * math.pi / 4
                cx, cy = 160 * math.cos(angle), 160 * math.sin(angle)
                p = over(p, petal_colour, coverage(math.hypot(px - cx, py - cy), 80))
            d = math.hypot(px, py)
            p = over(p, heart_colour, coverage(d, 124))
            ring = min(coverage(d, 100), 1 - coverage(d, 88))
            p = over(p, ring_colour, ring)
            pixels += [round(p[0]), round(p[1]), round(p[2]), round(p[3] * 255)]
    return pixels


def brush(size):
    """White, opaque in the middle and fading out towards the rim."""
    centre = size / 2
    pixels = []
    for y in range(size):
        for x in range(size):
            d = math.hypot(x + 0.5 - centre, y + 0.5 - centre) / centre
            a = 1.0 if d < 0.7 else max(0.0, 1 - (d - 0.7) / 0.3)
            pixels += [255, 255, 255, round(a * 255)]
    return pixels


if __name__ == "__main__":
    write_png(os.path.join(OUT, "picture.png"), 512, 512, flower(512))
    write_png(os.path.join(OUT, "brush.png"), 64, 64, brush(64))
