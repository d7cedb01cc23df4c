#!/usr/bin/env python3
# Writes the seeds of pdf_explorer/ and cff_charset/ (the committed font fixtures are named in
# pdf_explorer.list): a document with a bare CFF program (the symbol font of the installed URW
# set) as a simple Type1C font and as a CID font sharing one program, that CFF program, and small
# hand-made CFF programs of the three charset formats. Run by hand (it needs qpdf's command line
# tool); the replay reads the committed outputs.
import os
import struct
import subprocess
import tempfile
import zlib

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.normpath(os.path.join(here, "..", ".."))
explorer = os.path.join(here, "pdf_explorer")
charset = os.path.join(here, "cff_charset")


def sfnt_table(path, tag):
    data = open(path, "rb").read()
    for i in range(struct.unpack(">H", data[4:6])[0]):
        record = 12 + 16 * i
        if data[record:record + 4] == tag:
            offset, length = struct.unpack(">II", data[record + 8:record + 16])
            return data[offset:offset + length]
    raise SystemExit("no %r table in %s" % (tag, path))


def build(objects):
    """A PDF of the object bodies (the first is the catalog); qpdf writes its cross-reference table."""
    out = b"%PDF-1.5\n"
    for number, body in enumerate(objects, 1):
        out += b"%d 0 obj\n%s\nendobj\n" % (number, body)
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\n%%%%EOF\n" % (len(objects) + 1)
    with tempfile.TemporaryDirectory() as work:
        raw, fixed = os.path.join(work, "raw.pdf"), os.path.join(work, "fixed.pdf")
        with open(raw, "wb") as f:
            f.write(out)
        subprocess.run(["qpdf", "--warning-exit-0", "--object-streams=disable", raw, fixed], check=True,
                       stderr=subprocess.DEVNULL)
        return open(fixed, "rb").read()


def write(folder, name, data):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


cff = sfnt_table("/usr/share/fonts/opentype/urw-base35/StandardSymbolsPS.otf", b"CFF ")
packed = zlib.compress(cff, 9)
objects = [
    b"<< /Type /Catalog /Pages 2 0 R >>",
    b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
    b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources << /Font << /F0 4 0 R /F1 5 0 R >> >> >>",
    b"<< /Type /Font /Subtype /Type1 /BaseFont /StandardSymbolsPS /Encoding << /Differences [65 /Alpha] >>"
    b" /FontDescriptor 7 0 R >>",
    b"<< /Type /Font /Subtype /Type0 /BaseFont /StandardSymbolsPS /Encoding /Identity-H /DescendantFonts [6 0 R] >>",
    b"<< /Type /Font /Subtype /CIDFontType0 /BaseFont /StandardSymbolsPS /CIDSystemInfo << /Registry (Adobe)"
    b" /Ordering (Identity) /Supplement 0 >> /FontDescriptor 8 0 R >>",
    b"<< /Type /FontDescriptor /FontName /StandardSymbolsPS /Flags 4 /FontFile3 9 0 R >>",
    b"<< /Type /FontDescriptor /FontName /StandardSymbolsPS /Flags 4 /FontFile3 9 0 R >>",
    b"<< /Subtype /Type1C /Filter /FlateDecode /Length %d >>\nstream\n%s\nendstream" % (len(packed), packed),
]
write(explorer, "cff-fonts.pdf", build(objects))
write(charset, "symbols.cff", cff)


def small_cff(glyphs, charset_bytes):
    """Header, a Name INDEX of one name, a Top DICT with charset and CharStrings offsets."""
    dict_bytes = b"\x1d" + struct.pack(">I", 30) + b"\x0f" + b"\x1d" + struct.pack(">I", 27) + b"\x11"
    out = bytes([1, 0, 4, 1]) + b"\x00\x01\x01\x01\x02A"
    out += b"\x00\x01\x01\x01" + bytes([1 + len(dict_bytes)]) + dict_bytes
    return out + struct.pack(">H", glyphs) + b"\x01" + charset_bytes


write(charset, "format0.cff", small_cff(4, b"\x00" + struct.pack(">HHH", 5, 3, 9)))
write(charset, "format1.cff", small_cff(5, b"\x01" + struct.pack(">HBHB", 10, 2, 20, 0)))
write(charset, "format2.cff", small_cff(10001, b"\x02" + struct.pack(">HH", 1, 9999)))
