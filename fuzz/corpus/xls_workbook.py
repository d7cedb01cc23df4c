#!/usr/bin/env python3
# Writes the seeds of xls_workbook/ (the workbooks in tests/data/xls/ are named in
# xls_workbook.list): bare "Workbook" streams (the harness stores them in a compound file) with chart sheets,
# embedded charts, text boxes, shape bodies continued across records, user views and a FILEPASS;
# fonts, cell formats, shared strings continued across records, every kind of cell, page setup,
# external sheets and a print area.
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, "xls_workbook")
os.makedirs(out, exist_ok=True)

def record(number, data=b""):
    return struct.pack("<HH", number, len(data)) + data


def bof(kind):
    return record(0x0809, struct.pack("<HHHHII", 0x0600, kind, 0x0DBB, 0x07CC, 0, 6))


def boundsheet(name, options=0):
    return record(0x0085, struct.pack("<IHBB", 0, options, len(name), 0) + name)


def art(kind, body=b"", version_instance=0, length=None):
    return struct.pack("<HHI", version_instance, kind, len(body) if length is None else length) + body


def shape(last_kind):
    return (art(0xF002, version_instance=0x0F, length=0) + art(0xF004, version_instance=0x0F, length=0)
            + art(0xF00A, struct.pack("<II", 1025, 0x0A00), 0x0C92) + art(0xF010, bytes(18)) + art(last_kind))


def obj(kind):
    return record(0x005D, struct.pack("<HHHHH", 0x15, 18, kind, 1, 0x6011) + bytes(12) + struct.pack("<I", 0))


def txo(text, runs):
    return record(0x01B6, struct.pack("<H", 0x0212) + bytes(8) + struct.pack("<HH", text, runs) + bytes(4))


setup = record(0x00A1, struct.pack("<HHHHHHHH", 9, 0, 1, 1, 1, 0x0002, 300, 300) + struct.pack("<dd", 0.5, 0.5)
               + struct.pack("<H", 1))
chart = bof(0x20) + record(0x1002, bytes(16)) + record(0x1033) + setup + record(0x1034) + record(0x000A)
eof = record(0x000A)

seeds = {
    "chart-sheet.biff": bof(5) + record(0x0022, b"\1\0") + boundsheet(b"Data") + boundsheet(b"Chart", 0x0200) + eof
    + bof(0x10) + record(0x01AA, bytes(8)) + record(0x01AB) + eof + chart,
    "drawings.biff": bof(5) + boundsheet(b"Drawn") + eof + bof(0x10)
    + record(0x00EC, shape(0xF00D)) + txo(5, 16) + record(0x003C, b"\0hello") + record(0x003C, bytes(16))
    + record(0x00EC, shape(0xF011)[:40]) + record(0x003C, shape(0xF011)[40:]) + obj(5) + chart
    + record(0x00EC, shape(0xF011)) + obj(8) + eof,
    "password.biff": bof(5) + record(0x002F, bytes(6)) + boundsheet(b"Locked") + eof + bof(0x10) + eof,
}


def cell(row, column, xf=15):
    return struct.pack("<HHH", row, column, xf)


def latin(text):
    return struct.pack("<HB", len(text), 0) + text


font = record(0x0031, struct.pack("<HHHHHBBBBBB", 200, 0x0002, 10, 700, 0, 1, 2, 0, 0, 5, 0) + b"Serif")
xfs = b"".join(record(0x00E0, struct.pack("<HHHHHHHIH", 0, 0, 1, 0x0006 * (i == 16), 0, 0x0011 * (i == 17), 0,
                                           (1 << 26) * (i == 18), 0)) for i in range(19))
# Shared strings: a string whose characters switch from 8-bit to 16-bit in a CONTINUE, a rich string
# with far-east data whose runs continue in the next record.
sst = (record(0x00FC, struct.pack("<II", 3, 3) + latin(b"plain") + struct.pack("<HB", 4, 0) + b"Be")
       + record(0x003C, struct.pack("<BHH", 1, ord("t"), 0x0101) + struct.pack("<HBHI", 2, 0x0C, 1, 2) + b"ab")
       + record(0x003C, struct.pack("<HH", 1, 0) + b"\xF1\xF2"))
cells = (record(0x0200, struct.pack("<IIHHH", 0, 10, 0, 10, 0))
         + b"".join(record(0x0208, struct.pack("<HHHHIHH", r, 0, 10, 255, 0, 0x0080 * (r == 2), 16)) for r in range(4))
         + record(0x00FD, cell(0, 0) + struct.pack("<I", 1)) + record(0x027E, cell(0, 1) + struct.pack("<I", 403))
         + record(0x0203, cell(0, 2) + struct.pack("<d", 2.5)) + record(0x0204, cell(0, 3) + latin(b"label"))
         + record(0x0205, cell(0, 4) + b"\x07\x01") + record(0x00BD, cell(1, 0) + struct.pack("<IHIH", 254, 16, 2, 1))
         + record(0x00BE, cell(1, 3, 16) + struct.pack("<HHH", 15, 17, 5))
         + record(0x0006, cell(2, 0) + bytes([0, 0, 0, 0, 0, 0, 0xFF, 0xFF]) + bytes(8))
         + record(0x04BC, bytes(10)) + record(0x0207, struct.pack("<HB", 6, 0) + b"ab") + record(0x003C, b"\x01c\0d\0e\0f\0")
         + record(0x0006, cell(2, 1) + bytes([2, 0, 0x2A, 0, 0, 0, 0xFF, 0xFF]) + bytes(8)))
layout = (setup + record(0x0026, struct.pack("<d", 0.75)) + record(0x0083, b"\1\0") + record(0x023E, b"\xB6\x06")
          + record(0x0225, struct.pack("<HH", 0, 300)) + record(0x0014, latin(b"&CHead"))
          + record(0x001B, struct.pack("<HHHH", 1, 5, 0, 255)) + record(0x00E5, struct.pack("<HHHHH", 1, 0, 1, 0, 2)))
area3d = struct.pack("<BHHHHH", 0x3B, 0, 0, 9, 0xC000, 0xC003)
print_area = record(0x0018, struct.pack("<HBBHHH4xBB", 0x0020, 0, 1, 26, 0, 1, 0, 6)
                    + struct.pack("<BH", 0x29, 23) + area3d + area3d.replace(b"\x3B", b"\x5B", 1) + b"\x10"
                    + struct.pack("<BBHHH", 0x19, 0x04, 1, 0, 0))
names = (record(0x01AE, struct.pack("<HH", 1, 0x0401)) + record(0x0017, struct.pack("<HHHH", 1, 0, 0, 0))
         + print_area)
seeds["model.biff"] = (bof(5) + font * 5 + record(0x041E, struct.pack("<HHB", 164, 3, 0) + b"0.0")
                       + record(0x0092, struct.pack("<H", 2) + bytes([1, 2, 3, 0, 4, 5, 6, 0])) + xfs + sst + names
                       + boundsheet(b"Cells") + eof + bof(0x10) + cells + layout + eof)

for name, data in seeds.items():
    open(os.path.join(out, name), "wb").write(data)
