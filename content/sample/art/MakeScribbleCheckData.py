#!/usr/bin/env python3
"""Writes a ScribbleCheckData record (a bundle's .data.json) from a picture's alpha.

  python3 MakeScribbleCheckData.py picture.png out.data.json --flat --pen 64 --brush-scale 1
      points in the flat painter's local units on a quarter-brush grid (PaintCompleteChecker)
  python3 MakeScribbleCheckData.py picture.png out.data.json --uv --brush-size 0.01
      texture coordinates every brush size of the height (PaintCompleteChecker3D)

A pixel gives a point when its alpha is above --min-alpha (10); rows count from the bottom of
the picture, as the checkers' own SetDataByTexture walk does. The format is in docs/ARCHITECTURE.md.
"""
import argparse
import json
import struct
import zlib


def read_png_alpha(path):
    """(width, height, alpha) of an 8-bit RGBA or RGB PNG; alpha[y][x] with y = 0 the top row."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + " is not a PNG")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError(path + ": only 8-bit RGB or RGBA PNGs without interlacing")
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up, corner = previous[i], previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([line[x * channels + 3] if channels == 4 else 255 for x in range(width)])
        previous = line
    return width, height, rows


def flat_points(width, height, alpha, pen, brush_scale, min_alpha=10):
    """The flat checker's record: a quarter-brush grid in local units (100 texels a unit, centred)."""
    g = int(pen * brush_scale * 0.25)
    points = [[round((x - width // 2) * 0.01, 4), round((y - height // 2) * 0.01, 4)]
              for y in range(0, height, g) for x in range(0, width, g) if alpha(x, y) > min_alpha]
    return {"gridSize": [g, g], "checkPoints": points}


def uv_points(width, height, alpha, brush_size, min_alpha=10):
    """The 3D checker's record: texture coordinates every brush size of the height."""
    e = int(brush_size * height)
    e = 1 if e < 2 else e
    points = [[round(x / width, 5), round(y / height, 5)]
              for y in range(0, height, e) for x in range(0, width, e) if alpha(x, y) > min_alpha]
    return {"gridSize": [brush_size, brush_size], "checkPoints": points}


def write(path, record):
    with open(path, "w") as f:
        json.dump(record, f, separators=(",", ":"))
        f.write("\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("picture")
    parser.add_argument("out")
    space = parser.add_mutually_exclusive_group(required=True)
    space.add_argument("--flat", action="store_true")
    space.add_argument("--uv", action="store_true")
    parser.add_argument("--pen", type=int, default=64, help="pen texture side in texels (--flat)")
    parser.add_argument("--brush-scale", type=float, default=1.0)
    parser.add_argument("--brush-size", type=float, default=0.01, help="_brushSize (--uv)")
    parser.add_argument("--min-alpha", type=int, default=10)
    args = parser.parse_args()
    width, height, rows = read_png_alpha(args.picture)

    def alpha(x, y):  # y from the bottom
        return rows[height - 1 - y][x]

    if args.flat:
        record = flat_points(width, height, alpha, args.pen, args.brush_scale, args.min_alpha)
    else:
        record = uv_points(width, height, alpha, args.brush_size, args.min_alpha)
    write(args.out, record)


if __name__ == "__main__":
    main()
