#!/usr/bin/env python3
"""Writes the drag demo's pictures into content/sample/mainapp/mainapp_drag/.

Fruit, a basket, a card and a sticker drawn from circles and boxes, so the sample carries no
outside images: run it again after a change.
"""
import math
import os

from MakePaintPictures import coverage, write_png

OUT = os.path.join(os.path.dirname(__file__), "..", "mainapp", "mainapp_drag")


def canvas(size):
    return [0] * (size * size * 4)


def blend(img, size, x, y, colour, alpha):
    if alpha <= 0:
        return
    i = (y * size + x) * 4
    a0 = img[i + 3] / 255.0
    a = alpha + a0 * (1 - alpha)
    for c in range(3):
        src = colour[c]
        dst = img[i + c]
        img[i + c] = int(round((src * alpha + dst * a0 * (1 - alpha)) / a)) if a > 0 else 0
    img[i + 3] = int(round(a * 255))


def disc(img, size, cx, cy, r, colour):
    for y in range(size):
        for x in range(size):
            blend(img, size, x, y, colour, coverage(math.hypot(x + 0.5 - cx, y + 0.5 - cy), r))


def box(img, size, x0, y0, x1, y1, colour):
    for y in range(max(0, y0), min(size, y1)):
        for x in range(max(0, x0), min(size, x1)):
            blend(img, size, x, y, colour, 1.0)


def fruit(body, leaf, size=96):
    img = canvas(size)
    disc(img, size, size / 2, size / 2 - 4, size / 2 - 8, body)
    disc(img, size, size / 2 - 12, size / 2 - 16, size / 8, tuple(min(255, c + 70) for c in body))
    disc(img, size, size / 2 + 10, 12, 9, leaf)
    return img


def basket(w=240, h=140):
    img = [0] * (w * h * 4)
    for y in range(h):
        for x in range(w):
            inside = 10 <= x < w - 10 and 20 <= y < h
            if inside:
                weave = ((x // 20) + (y // 20)) % 2
                blend(img, w, x, y, (150, 95, 45) if weave else (180, 120, 60), 1.0)
    for y in range(0, 24):
        for x in range(w):
            blend(img, w, x, y, (110, 65, 30), 1.0)
    return img, w, h


def card(size=128):
    img = canvas(size)
    box(img, size, 4, 4, size - 4, size - 4, (70, 70, 90))
    box(img, size, 10, 10, size - 10, size - 10, (255, 255, 255))
    return img


def star(size=128, points=5):
    img = canvas(size)
    cx = cy = size / 2
    outer, inner = size / 2 - 4, size / 4.5
    for y in range(size):
        for x in range(size):
            dx, dy = x + 0.5 - cx, y + 0.5 - cy
            angle = math.atan2(dy, dx) + math.pi / 2
            sector = (angle % (2 * math.pi / points)) / (2 * math.pi / points)
            edge = inner + (outer - inner) * abs(1 - 2 * sector) ** 1.6
            blend(img, size, x, y, (255, 200, 40), coverage(math.hypot(dx, dy), edge))
    return img


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, body, leaf in [("apple", (220, 40, 40), (60, 150, 40)), ("pear", (170, 200, 60), (60, 130, 40)),
                             ("plum", (120, 50, 150), (60, 130, 40)), ("lemon", (250, 220, 60), (80, 150, 40))]:
        write_png(os.path.join(OUT, name + ".png"), 96, 96, fruit(body, leaf))
    img, w, h = basket()
    write_png(os.path.join(OUT, "basket.png"), w, h, img)
    write_png(os.path.join(OUT, "card.png"), 128, 128, card())
    write_png(os.path.join(OUT, "sticker.png"), 128, 128, star())


if __name__ == "__main__":
    main()
