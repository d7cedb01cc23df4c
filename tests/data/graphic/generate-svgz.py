#!/usr/bin/env python3
"""Writes blank-65mb.svgz: a well-formed SVG of 10 by 5 points whose body is 65 MB of blanks,
gzip-compressed to about 64 KB; it is longer than the SVG reader's well-formedness pass reads."""
import gzip
from pathlib import Path

HERE = Path(__file__).parent


def main():
    head = b'<?xml version="1.0"?>\n<svg xmlns="http://www.w3.org/2000/svg" width="10pt" height="5pt">'
    with gzip.GzipFile(HERE / "blank-65mb.svgz", "wb", compresslevel=9, mtime=0) as out:
        out.write(head)
        blanks = b" " * (1 << 20)
        for _ in range(65):
            out.write(blanks)
        out.write(b"</svg>\n")


if __name__ == "__main__":
    main()
