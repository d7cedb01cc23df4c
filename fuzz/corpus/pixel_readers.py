#!/usr/bin/env python3
# Writes the seeds of pixel_readers/ (the samples in tests/data/pixel/ are named in
# pixel_readers.list): the bare
# codestream of sample.jp2, and a few damaged headers (wrapped lengths, segments past the data).
import os
import struct
import zlib

here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, "pixel_readers")
samples = os.path.join(here, "..", "..", "tests", "data", "pixel")
os.makedirs(out, exist_ok=True)

jp2 = open(os.path.join(samples, "sample.jp2"), "rb").read()
open(os.path.join(out, "sample.j2c"), "wb").write(jp2[jp2.find(b"jp2c") + 4:])


def chunk(kind, data, length=None):
    body = kind + data
    return struct.pack(">I", len(data) if length is None else length) + body + struct.pack(">I", zlib.crc32(body))


ihdr = chunk(b"IHDR", struct.pack(">IIBBBBB", 9, 9, 8, 3, 0, 0, 0))
seeds = {
    # A chunk length that wraps a 32-bit position back onto the chunk itself.
    "wrapped-chunk.png": b"\x89PNG\r\n\x1a\n" + ihdr + chunk(b"zzZz", b"", 0xFFFFFFF4) + chunk(b"PLTE", b"\0" * 6),
    # A scan before the frame header, then bytes that look like an APP0.
    "scan-first.jpg": b"\xff\xd8\xff\xda\x00\x08\x01\x01\x00\x00\x3f\x00\xff\xe0\x00\x10JFIF\x00\x01\x02\x01\x01\x2c",
    # A comment block before the graphic control extension.
    "comment-first.gif": b"GIF89a\x02\x00\x02\x00\x00\x00\x00!\xfe\x03abc\x00!\xf9\x04\x01\x00\x00\x05\x00,",
    # A directory of 65535 entries, two of them present.
    "many-entries.tiff": b"MM\x00*\x00\x00\x00\x08\xff\xff" + struct.pack(">HHII", 256, 4, 1, 7) +
    struct.pack(">HHII", 282, 5, 1, 0xFFFFFFF0),
    # A top-level box of length 0 and a jp2h whose sub-box has length 0.
    "zero-boxes.jp2": b"\x00\x00\x00\x0cjP  \r\n\x87\n" + b"\x00\x00\x00\x10jp2h\x00\x00\x00\x00ihdr" +
    b"\x00\x00\x00\x00ftyp",
}
for name, data in seeds.items():
    open(os.path.join(out, name), "wb").write(data)
