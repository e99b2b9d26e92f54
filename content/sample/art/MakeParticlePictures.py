#!/usr/bin/env python3
"""Writes the particle demo's spark and the mirror demo's buddy into content/sample/mainapp/.

Drawn here from circles so the sample carries no outside images: run it again after a change.
"""
import math
import os

from MakePaintPictures import coverage, over, write_png

ROOT = os.path.join(os.path.dirname(__file__), "..", "mainapp")


def spark(size):
    """White with a bright core and a soft glow, for tinting by the particle colours."""
    centre = size / 2
    pixels = []
    for y in range(size):
        for x in range(size):
            d = math.hypot(x + 0.5 - centre, y + 0.5 - centre) / centre
            a = max(0.0, 1 - d) ** 1.6
            pixels += [255, 255, 255, round(min(1.0, a) * 255)]
    return pixels


def buddy(size):
    """A round green friend with eyes and a smile, standing on its lower edge."""
    centre = size / 2
    body, eye, cheek = (90, 190, 90), (30, 40, 30), (240, 130, 140)
    pixels = []
    for y in range(size):
        for x in range(size):
            px, py = x + 0.5 - centre, y + 0.5 - centre  # y grows downwards in the picture
            p = [0, 0, 0, 0.0]
            p = over(p, body, coverage(math.hypot(px, py), size * 0.46))
            for side in (-1, 1):
                p = over(p, eye, coverage(math.hypot(px - side * size * 0.15, py + size * 0.08), size * 0.06))
                p = over(p, cheek, 0.8 * coverage(math.hypot(px - side * size * 0.27, py - size * 0.08), size * 0.06))
            d = math.hypot(px, py - size * 0.02)
            smile = min(coverage(d, size * 0.25), 1 - coverage(d, size * 0.2)) if py > size * 0.1 else 0
            p = over(p, eye, smile)
            pixels += [round(p[0]), round(p[1]), round(p[2]), round(p[3] * 255)]
    return pixels


write_png(os.path.join(ROOT, "mainapp_particles", "spark.png"), 64, 64, spark(64))
write_png(os.path.join(ROOT, "mainapp_mirror", "buddy.png"), 256, 256, buddy(256))
