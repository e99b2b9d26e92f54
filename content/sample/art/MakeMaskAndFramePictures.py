#!/usr/bin/env python3
"""Writes the pictures of the mask and frame-animation demos.

mainapp_masks/: a bowl and three fruits; mainapp_frames/: a four-frame walking character packed
into one atlas, with the "TextureAtlas" XML that `sprout pack frames` turns into hero.data.json.
Drawn here from simple shapes so the sample carries no outside images: run it again after a change
(and `sprout pack frames` on the XML).
"""
import math
import os

from MakePaintPictures import coverage, over, write_png

ROOT = os.path.join(os.path.dirname(__file__), "..", "mainapp")


def image(width, height, shade):
    pixels = []
    for y in range(height):
        for x in range(width):
            p = shade(x + 0.5, y + 0.5, [0, 0, 0, 0.0])
            pixels += [round(p[0]), round(p[1]), round(p[2]), round(p[3] * 255)]
    return pixels


def fruit(colour, leaf):
    size = 128

    def shade(x, y, p):
        d = math.hypot(x - 64, y - 70)
        p = over(p, colour, coverage(d, 52))
        # A highlight, so a turning fruit shows that it turns.
        p = over(p, (255, 255, 255), 0.55 * coverage(math.hypot(x - 46, y - 52), 12))
        p = over(p, leaf, coverage(math.hypot((x - 80) * 0.6, y - 16), 10))
        p = over(p, (110, 70, 30), coverage(abs(x - 64) * 3, 6) * (1 if 8 < y < 24 else 0))
        return p

    return size, size, image(size, size, shade)


def bowl():
    width, height = 520, 300

    def shade(x, y, p):
        # Seen from a little above: the body below the rim, the dark inside, the rim round it.
        body = coverage(math.hypot((x - 260) / 260, (y - 120) / 180) * 180, 180) * (1 if y > 120 else 0)
        p = over(p, (196, 110, 60), body)
        p = over(p, (120, 72, 40), coverage(math.hypot((x - 260) / 250, (y - 120) / 60) * 60, 60))
        rim = min(coverage(math.hypot((x - 260) / 258, (y - 120) / 62) * 62, 62),
                  1 - coverage(math.hypot((x - 260) / 240, (y - 120) / 52) * 52, 52))
        p = over(p, (230, 160, 90), rim)
        return p

    return width, height, image(width, height, shade)


def hero_frame(phase):
    """One frame of a round creature walking: the legs swing with `phase` (0..1)."""
    width, height = 96, 128
    swing = math.sin(phase * 2 * math.pi) * 18

    def leg(x, y, hip_x, angle):
        """Distance from (x, y) to a leg 34 long hanging from the hip, swung by `angle` degrees."""
        a = math.radians(angle)
        ex, ey = hip_x + 34 * math.sin(a), 84 + 34 * math.cos(a)
        vx, vy, wx, wy = ex - hip_x, ey - 84, x - hip_x, y - 84
        t = max(0.0, min(1.0, (wx * vx + wy * vy) / (vx * vx + vy * vy)))
        return math.hypot(wx - t * vx, wy - t * vy)

    def shade(x, y, p):
        p = over(p, (70, 90, 160), coverage(leg(x, y, 36, swing), 9))
        p = over(p, (70, 90, 160), coverage(leg(x, y, 60, -swing), 9))
        bob = abs(math.sin(phase * 2 * math.pi)) * 4
        p = over(p, (250, 180, 60), coverage(math.hypot(x - 48, y - 56 + bob), 36))
        for ex in (36, 60):
            p = over(p, (255, 255, 255), coverage(math.hypot(x - ex, y - 48 + bob), 8))
            p = over(p, (30, 30, 40), coverage(math.hypot(x - ex - 2, y - 48 + bob), 4))
        return p

    return width, height, image(width, height, shade)


def pack_atlas(frames, columns):
    """Frames side by side in rows of `columns`; returns the atlas and each frame's rectangle."""
    fw, fh = frames[0][0], frames[0][1]
    width, height = fw * columns, fh * ((len(frames) + columns - 1) // columns)
    atlas = [0] * (width * height * 4)
    rects = []
    for i, (w, h, pixels) in enumerate(frames):
        ox, oy = (i % columns) * fw, (i // columns) * fh
        rects.append((ox, oy, w, h))
        for y in range(h):
            start = ((oy + y) * width + ox) * 4
            atlas[start:start + w * 4] = pixels[y * w * 4:(y + 1) * w * 4]
    return width, height, atlas, rects


masks = os.path.join(ROOT, "mainapp_masks")
frames_folder = os.path.join(ROOT, "mainapp_frames")
os.makedirs(masks, exist_ok=True)
os.makedirs(frames_folder, exist_ok=True)
write_png(os.path.join(masks, "bowl.png"), *bowl())
for name, colour, leaf in (("apple", (214, 40, 40), (60, 160, 60)), ("pear", (170, 200, 60), (60, 140, 40)),
                           ("plum", (120, 50, 150), (60, 160, 60))):
    write_png(os.path.join(masks, name + ".png"), *fruit(colour, leaf))

walk = [hero_frame(i / 4) for i in range(4)]
width, height, atlas, rects = pack_atlas(walk, 4)
write_png(os.path.join(frames_folder, "hero.png"), width, height, atlas)
with open(os.path.join(frames_folder, "hero.xml"), "w") as f:
    f.write('<?xml version="1.0" encoding="UTF-8"?>\n<TextureAtlas imagePath="hero.png">\n')
    for i, (x, y, w, h) in enumerate(rects):
        f.write(f'  <SubTexture name="walk_{i}" x="{x}" y="{y}" width="{w}" height="{h}"/>\n')
    f.write("</TextureAtlas>\n")
