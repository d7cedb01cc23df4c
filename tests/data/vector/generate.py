#!/usr/bin/env python3
"""Writes the metafile, EPS and SVG sample pictures into examples/ and into the seed corpora of the
fuzz targets wmf, emf, eps and svg. Run from any folder; the outputs are committed."""
import gzip
import pathlib
import struct

ROOT = pathlib.Path(__file__).resolve().parents[3]


def wmf_records(records):
    """A standard metafile header (disk metafile, version 0x0300) followed by the records, each a
    (function, [16-bit parameters]) pair, and the end-of-file record."""
    body = b""
    largest = 3
    for function, params in records:
        words = 3 + len(params)
        largest = max(largest, words)
        body += struct.pack("<IH", words, function) + struct.pack("<%dh" % len(params), *params)
    body += struct.pack("<IH", 3, 0)
    total_words = (18 + len(body)) // 2
    header = struct.pack("<HHHIHIH", 2, 9, 0x0300, total_words, 0, largest, 0)
    return header + body


def placeable(left, top, right, bottom, units_per_inch, metafile):
    head = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, left, top, right, bottom, units_per_inch, 0)
    checksum = 0
    for (word,) in struct.iter_unpack("<H", head):
        checksum ^= word
    return head + struct.pack("<H", checksum) + metafile


def emf(frame, bounds, device=(1920, 1080), millimetres=(508, 286)):
    """EMR_HEADER (88 bytes) with the frame in hundredths of a millimetre, one rectangle, EMR_EOF."""
    rectangle = struct.pack("<II4i", 43, 24, *bounds)
    eof = struct.pack("<IIIII", 14, 20, 0, 16, 20)
    total = 88 + len(rectangle) + len(eof)
    header = struct.pack("<II4i4iIIIIHHIIIiiii", 1, 88, *bounds, *frame, 0x464D4520, 0x10000,
                         total, 3, 1, 0, 0, 0, 0, *device, *millimetres)
    return header + rectangle + eof


def tiff_gray(width, height):
    """A baseline TIFF: 8-bit grey, one uncompressed strip."""
    pixels = bytes((x * 255 // max(width - 1, 1)) for _ in range(height) for x in range(width))
    entries = [(256, 3, 1, width), (257, 3, 1, height), (258, 3, 1, 8), (259, 3, 1, 1),
               (262, 3, 1, 1), (273, 4, 1, 0), (277, 3, 1, 1), (278, 3, 1, height),
               (279, 4, 1, len(pixels))]
    ifd_size = 2 + 12 * len(entries) + 4
    strip = 8 + ifd_size
    ifd = struct.pack("<H", len(entries))
    for tag, kind, count, value in entries:
        if tag == 273:
            value = strip
        packed = struct.pack("<HI", value, 0)[:4] if kind == 3 else struct.pack("<I", value)
        ifd += struct.pack("<HHI", tag, kind, count) + packed
    ifd += struct.pack("<I", 0)
    return b"II*\x00" + struct.pack("<I", 8) + ifd + pixels


def eps(box, hires=None):
    lines = ["%!PS-Adobe-3.0 EPSF-3.0", "%%Creator: generate.py", "%%%%BoundingBox: %d %d %d %d" % box]
    if hires:
        lines.append("%%%%HiResBoundingBox: %g %g %g %g" % hires)
    lines += ["%%EndComments",
              "newpath %d %d moveto %d %d lineto stroke" % box,
              "%%EOF", ""]
    return "\n".join(lines).encode("ascii")


def dos_eps(postscript, wmf=b"", tiff=b""):
    """The DOS EPS binary header (30 bytes), the PostScript section, then the previews."""
    offset = 30
    wmf_offset = offset + len(postscript) if wmf else 0
    tiff_offset = offset + len(postscript) + len(wmf) if tiff else 0
    header = struct.pack("<IIIIIIIH", 0xC6D3D0C5, offset, len(postscript), wmf_offset, len(wmf),
                         tiff_offset, len(tiff), 0xFFFF)
    return header + postscript + wmf + tiff


SVG_VIEWBOX = b"""<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="4cm" height="3cm" viewBox="0 0 400 300">
  <rect x="10" y="10" width="380" height="280" fill="#e8f0ff" stroke="#204080" stroke-width="6"/>
  <circle cx="200" cy="150" r="90" fill="#f0a030"/>
</svg>
"""

SVG_PLAIN = b"""<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="2in" height="1in">
  <line x1="0" y1="0" x2="144" y2="72" stroke="black"/>
</svg>
"""

SVG_BROKEN = b"""<svg xmlns="http://www.w3.org/2000/svg" width="100pt" height="50pt"><g><rect width="10" height="10"/></svg>
"""


def main():
    window_wmf = wmf_records([(0x020B, [0, 0]), (0x020C, [-480, 960]), (0x041B, [400, 900, 20, 20])])
    placeable_wmf = placeable(0, 0, 1440, 720, 1440,
                              wmf_records([(0x020C, [720, 1440]), (0x041B, [700, 1400, 20, 20])]))
    drawing_emf = emf(frame=(0, 0, 21000, 29700), bounds=(0, 0, 793, 1122))
    box_eps = eps((0, 0, 100, 50), hires=(0.5, 0.5, 99.5, 49.5))
    samples = {
        "window.wmf": window_wmf,
        "placeable.wmf": placeable_wmf,
        "placeable.wmz": gzip.compress(placeable_wmf, mtime=0),
        "a4.emf": drawing_emf,
        "a4.emz": gzip.compress(drawing_emf, mtime=0),
        "box.eps": box_eps,
        "tiff-preview.eps": dos_eps(eps((10, 20, 110, 220)), tiff=tiff_gray(16, 8)),
        "wmf-preview.eps": dos_eps(eps((0, 0, 72, 36)), wmf=placeable_wmf),
        "viewbox.svg": SVG_VIEWBOX,
        "plain.svg": SVG_PLAIN,
        "viewbox.svgz": gzip.compress(SVG_VIEWBOX, mtime=0),
        "unclosed.svg": SVG_BROKEN,
    }
    # Damaged forms, for the seed corpora only: a record of size 0, a record size past the data,
    # a DIB record too small for its fields, a header record larger than the file, a PostScript
    # section longer than the file, a preview offset past the data, a negative view box, an
    # entity that names a file outside.
    damaged = {
        "zero-size-record.wmf": window_wmf[:18] + struct.pack("<I", 0) + window_wmf[22:],
        "huge-record.wmf": window_wmf[:18] + struct.pack("<I", 0xFFFFFFFF) + window_wmf[22:],
        "small-dibits.wmf": wmf_records([(0x0D33, [0] * 9)])[:18] + struct.pack("<IH", 3, 0x0D33) +
        wmf_records([(0x0D33, [0] * 9)])[24:],
        "header-past-data.emf": drawing_emf[:4] + struct.pack("<I", 0x7FFFFFFF) + drawing_emf[8:],
        "cut-section.eps": samples["tiff-preview.eps"][:8] + struct.pack("<I", 0xFFFFFFF0) +
        samples["tiff-preview.eps"][12:],
        "preview-past-data.eps": samples["wmf-preview.eps"][:12] + struct.pack("<I", 0x7FFFFFFF) +
        samples["wmf-preview.eps"][16:],
        "negative-viewbox.svg": SVG_VIEWBOX.replace(b"0 0 400 300", b"0 0 -400 300"),
        "external-entity.svg": b'<!DOCTYPE svg [<!ENTITY ext SYSTEM "file:///etc/hostname">]>\n' +
        SVG_PLAIN.split(b"\n", 1)[1].replace(b"</svg>", b"<text>&ext;</text></svg>"),
    }
    corpus = {"wmf": [".wmf", ".wmz"], "emf": [".emf", ".emz"], "eps": [".eps"], "svg": [".svg", ".svgz"]}
    for name, data in list(samples.items()) + list(damaged.items()):
        if name in samples:
            (ROOT / "examples" / name).write_bytes(data)
        for target, extensions in corpus.items():
            if pathlib.Path(name).suffix in extensions:
                folder = ROOT / "fuzz" / "corpus" / target
                folder.mkdir(parents=True, exist_ok=True)
                (folder / name).write_bytes(data)


if __name__ == "__main__":
    main()
