#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_numfmt from the number-format fixture: one seed per distinct code of
tests/data/numfmt/formats.csv, with its first value (8-byte little-endian number, width byte, mode byte, UTF-8 code)."""
import csv
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURE = os.path.join(HERE, "..", "..", "tests", "data", "numfmt", "formats.csv")
OUT = os.path.join(HERE, "numfmt")

os.makedirs(OUT, exist_ok=True)
with open(FIXTURE, encoding="utf-8", newline="") as f:
    seen = set()
    for _, code, value in csv.reader(f):
        if code in seen:
            continue
        seen.add(code)
        text = value.startswith("t:")
        number = 0.0 if text else float(value[2:])
        with open(os.path.join(OUT, "code%03d" % len(seen)), "wb") as seed:
            seed.write(struct.pack("<dBB", number, 200, 1 if text else 0) + code.encode("utf-8"))
