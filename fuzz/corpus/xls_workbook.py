#!/usr/bin/env python3
# Writes the seeds of xls_workbook/: copies of the workbooks in tests/data/xls/ (compound files),
# and bare "Workbook" streams (the harness stores them in a compound file) with chart sheets,
# embedded charts, text boxes, shape bodies continued across records, user views and a FILEPASS.
import os
import shutil
import struct

here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, "xls_workbook")
samples = os.path.join(here, "..", "..", "tests", "data", "xls")
os.makedirs(out, exist_ok=True)

for name in sorted(os.listdir(samples)):
    if name.endswith(".xls"):
        shutil.copy(os.path.join(samples, name), os.path.join(out, name))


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
for name, data in seeds.items():
    open(os.path.join(out, name), "wb").write(data)
