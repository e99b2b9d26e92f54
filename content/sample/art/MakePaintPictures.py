#!/usr/bin/env python3
"""Writes the painting demos' pictures, brush, cake mesh and check data into
content/sample/mainapp/mainapp_paint/.

Drawn here from circles and stripes so the sample carries no outside images: run it again after a
change.
"""
import json
import math
import os
import struct
import zlib

from MakeScribbleCheckData import flat_points, uv_points, write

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


CAKE_W, CAKE_H = 512, 256
CAKE_SIDE = 0.75  # the side uses v below this; the rest of the picture is clear (the icing's glaze)


def cake(width, height):
    """The cake's side: pink sponge, cream waves, a chocolate foot and sprinkles of dots."""
    side_rows = int(height * CAKE_SIDE)
    pixels = []
    for row in range(height):
        y = height - 1 - row  # from the bottom, as v
        for x in range(width):
            if y >= side_rows:
                pixels += [0, 0, 0, 0]
                continue
            p = [240, 150, 186, 1.0]
            wave = side_rows * 0.55 + 9 * math.sin(x / width * 2 * math.pi * 8)
            p = over(p, (255, 246, 228), coverage(abs(y + 0.5 - wave), 9))
            p = over(p, (120, 70, 40), coverage(y + 0.5, 22))
            for k in range(24):
                cx = (k * 97 + 31) % width
                cy = 40 + (k * 53) % (side_rows - 60)
                colour = [(80, 180, 230), (250, 210, 60), (120, 200, 110), (170, 110, 220)][k % 4]
                p = over(p, colour, coverage(math.hypot(x + 0.5 - cx, y + 0.5 - cy), 11))
            pixels += [round(p[0]), round(p[1]), round(p[2]), round(p[3] * 255)]
    return pixels


def cake_mesh(radius=1.0, half_height=0.75, segments=64):
    """A cylinder whose side wraps the picture's lower part (u round, v up) and a lid of clear uv."""
    vertices, uv, triangles = [], [], []
    for j in range(segments + 1):
        a = 2 * math.pi * j / segments
        x, z = radius * math.cos(a), radius * math.sin(a)
        vertices += [[x, -half_height, z], [x, half_height, z]]
        uv += [[j / segments, 0.0], [j / segments, CAKE_SIDE - 0.002]]
    for j in range(segments):
        a, b = 2 * j, 2 * j + 2
        triangles += [a, a + 1, b, b, a + 1, b + 1]
    centre = len(vertices)
    vertices.append([0.0, half_height, 0.0])
    uv.append([0.5, 0.95])
    for j in range(segments):
        a = 2 * math.pi * j / segments
        vertices.append([radius * math.cos(a), half_height, radius * math.sin(a)])
        uv.append([0.5, 0.95])
    for j in range(segments):
        triangles += [centre, centre + 1 + (j + 1) % segments, centre + 1 + j]
    rounded = [[round(c, 5) for c in v] for v in vertices]
    return {"vertices": rounded, "uv": [[round(c, 5) for c in t] for t in uv], "triangles": triangles}


def rainbow(size):
    """Arcs of a rainbow over two clouds, for the flat painter."""
    centre_x, centre_y = size / 2, size * 0.62
    bands = [(230, 60, 60), (245, 150, 40), (250, 215, 50), (90, 190, 90), (70, 140, 230), (140, 90, 200)]
    pixels = []
    for row in range(size):
        for x in range(size):
            px, py = x + 0.5, row + 0.5
            p = [0, 0, 0, 0.0]
            d = math.hypot(px - centre_x, py - centre_y)
            if py < centre_y + 4:
                for k, colour in enumerate(bands):
                    outer = size * 0.45 - k * 18
                    p = over(p, colour, min(coverage(d, outer), 1 - coverage(d, outer - 18)))
            for cx in (size * 0.14, size * 0.86):
                for dx, dy, r in ((-22, 6, 26), (0, -8, 32), (24, 6, 26)):
                    p = over(p, (206, 218, 238), coverage(math.hypot(px - cx - dx, py - centre_y - dy), r))
            pixels += [round(p[0]), round(p[1]), round(p[2]), round(p[3] * 255)]
    return pixels


def window_mask(size):
    """A round window: the flat painter shows its picture only inside it."""
    pixels = []
    for row in range(size):
        for x in range(size):
            a = coverage(math.hypot(x + 0.5 - size / 2, row + 0.5 - size / 2), size * 0.47)
            pixels += [255, 255, 255, round(a * 255)]
    return pixels


def alpha_of(pixels, width, height):
    """alpha(x, y) with y from the bottom, as the checkers walk a picture."""
    return lambda x, y: pixels[((height - 1 - y) * width + x) * 4 + 3]


if __name__ == "__main__":
    write_png(os.path.join(OUT, "picture.png"), 512, 512, flower(512))
    write_png(os.path.join(OUT, "brush.png"), 64, 64, brush(64))

    cake_pixels = cake(CAKE_W, CAKE_H)
    write_png(os.path.join(OUT, "cake.png"), CAKE_W, CAKE_H, cake_pixels)
    with open(os.path.join(OUT, "cake.mesh.json"), "w") as f:
        json.dump(cake_mesh(), f, separators=(",", ":"))
        f.write("\n")

    RAINBOW = 400
    rainbow_pixels = rainbow(RAINBOW)
    mask_pixels = window_mask(RAINBOW)
    write_png(os.path.join(OUT, "rainbow.png"), RAINBOW, RAINBOW, rainbow_pixels)
    write_png(os.path.join(OUT, "window.png"), RAINBOW, RAINBOW, mask_pixels)
    # Only what the window lets through is there to paint.
    picture_alpha, mask_alpha = alpha_of(rainbow_pixels, RAINBOW, RAINBOW), alpha_of(mask_pixels, RAINBOW, RAINBOW)
    write(os.path.join(OUT, "rainbow-check.data.json"),
          flat_points(RAINBOW, RAINBOW, lambda x, y: min(picture_alpha(x, y), mask_alpha(x, y)), pen=64, brush_scale=1))
