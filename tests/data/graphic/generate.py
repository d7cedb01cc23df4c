#!/usr/bin/env python3
"""Writes the BMP fixtures of the image-model and loader tests (and the sample pictures in
examples/): small Windows bitmaps with chosen sizes, bit counts and resolutions."""
import struct
from pathlib import Path

HERE = Path(__file__).parent
EXAMPLES = HERE.parent.parent.parent / "examples"


def bmp(width, height, bits, x_ppm, y_ppm, palette=()):
    row = ((width * bits + 31) // 32) * 4
    pixels = bytes(row * abs(height))
    pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    offset = 14 + 40 + len(pal)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(pixels), x_ppm, y_ppm, len(palette), 0)
    head = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return head + info + pal + pixels


def main():
    grey = [(i * 17, i * 17, i * 17) for i in range(16)]
    fixtures = {
        "rgb-40x30-96dpi.bmp": bmp(40, 30, 24, 3780, 3780),
        "grey4-16x8-72dpi.bmp": bmp(16, 8, 4, 2835, 2835, grey),
        "topdown-10x5-nores.bmp": bmp(10, -5, 32, 0, 0),
    }
    for name, data in fixtures.items():
        (HERE / name).write_bytes(data)
    (EXAMPLES / "photo-frame.bmp").write_bytes(bmp(64, 48, 24, 3780, 3780))
    (EXAMPLES / "icon-16-colours.bmp").write_bytes(bmp(32, 32, 4, 2835, 2835, grey))


if __name__ == "__main__":
    main()
