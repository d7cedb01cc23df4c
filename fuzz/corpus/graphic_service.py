#!/usr/bin/env python3
# Writes the seeds of graphic_service/ and ole_picture/ (the pixel samples of tests/data/pixel/ and
# the bitmaps of tests/data/graphic/ are named in graphic_service.list and ole_picture.list): the
# bare codestream of sample.jp2, the library's icons, a
# placeable and an enhanced metafile, and a few small pictures of the kinds the samples lack.
import importlib.util
import os
import struct
import zlib

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.join(here, "..", "..")
pixel = os.path.join(root, "tests", "data", "pixel")
service = os.path.join(here, "graphic_service")
ole = os.path.join(here, "ole_picture")
for folder in (service, ole):
    os.makedirs(folder, exist_ok=True)

jp2 = open(os.path.join(pixel, "sample.jp2"), "rb").read()
open(os.path.join(service, "sample.j2c"), "wb").write(jp2[jp2.find(b"jp2c") + 4:])


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(width, height, depth, colour, rows, extra=b""):
    raw = b"".join(b"\0" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, 0)) +
            extra + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


seeds = {
    "grey-1bit.png": png(9, 2, 1, 0, [b"\xaa\x80", b"\x55\x00"]),
    "palette-2bit.png": png(3, 1, 2, 3, [b"\x1b"], chunk(b"PLTE", b"\xff\0\0\0\xff\0\0\0\xff")),
    # An interlaced frame at an offset inside a larger logical screen, with a local colour table.
    "interlaced-offset.gif": b"GIF89a\x08\x00\x08\x00\x00\x00\x00" + b",\x02\x00\x02\x00\x04\x00\x04\x00\xc0" +
    b"\0\0\0\xff\xff\xff" + b"\x02\x04\x84\x8f\x01\x00\x00;",
}
for name, data in seeds.items():
    open(os.path.join(service, name), "wb").write(data)

module_spec = importlib.util.spec_from_file_location("icons", os.path.join(root, "scripts", "make-placeholder-icons.py"))
icons = importlib.util.module_from_spec(module_spec)
module_spec.loader.exec_module(icons)
open(os.path.join(ole, "placeholder.ico"), "wb").write(icons.icon_file(icons.fallback.broken(), 4))
open(os.path.join(ole, "pdf.ico"), "wb").write(icons.icon_file(icons.pdf_document(), 8))

metafile = struct.pack("<HHHIHIH", 2, 9, 0x300, 12, 0, 3, 0) + struct.pack("<IH", 3, 0)
head = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, 0, 0, 1440, 720, 1440, 0)
checksum = 0
for (word,) in struct.iter_unpack("<H", head):
    checksum ^= word
open(os.path.join(ole, "placeable.wmf"), "wb").write(head + struct.pack("<H", checksum) + metafile)
emf = (struct.pack("<II4i4iIIIIHHIIIiiii", 1, 88, 0, 0, 99, 99, 0, 0, 2540, 1270, 0x464D4520, 0x10000, 108, 2, 1,
                   0, 0, 0, 0, 1920, 1080, 508, 286) + struct.pack("<IIIII", 14, 20, 0, 16, 20))
open(os.path.join(ole, "frame.emf"), "wb").write(emf)
# A 16-bit top-down bitmap with colour masks.
info = struct.pack("<IiiHHIIiiII", 40, 2, -2, 1, 16, 3, 8, 0, 0, 0, 0) + struct.pack("<III", 0xF800, 0x7E0, 0x1F)
open(os.path.join(ole, "masks-16bit.bmp"), "wb").write(
    b"BM" + struct.pack("<IHHI", 14 + len(info) + 8, 0, 0, 14 + len(info)) + info + b"\x1f\x00\xe0\x07" * 2)
