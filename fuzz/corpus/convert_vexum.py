#!/usr/bin/env python3
# Writes the seeds of convert_vexum/ (the workbooks with charts in tests/data/xls/ are named in
# convert_vexum.list): bare "Workbook" streams (the harness stores them in a compound file) with
# chart sheets whose charts hold the layout records, short payloads and no CHART record.
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, "convert_vexum")
os.makedirs(out, exist_ok=True)

def record(number, data=b""):
    return struct.pack("<HH", number, len(data)) + data


def nested(number, data, children):
    return record(number, data) + record(0x1033) + b"".join(children) + record(0x1034)


def bof(kind):
    return record(0x0809, struct.pack("<HHHHII", 0x0600, kind, 0x0DBB, 0x07CC, 0, 6))


def boundsheet(name, options=0):
    return record(0x0085, struct.pack("<IHBB", 0, options, len(name), 0) + name)


def chart_sheets(*charts):
    globals_ = bof(5) + record(0x008C, struct.pack("<HH", 81, 81))
    globals_ += b"".join(boundsheet(b"C%d" % i, 0x0200) for i in range(len(charts))) + record(0x000A)
    return globals_ + b"".join(bof(0x20) + chart + record(0x000A) for chart in charts)


frame = nested(0x1032, struct.pack("<HH", 4, 3), [record(0x1007, bytes(12)), record(0x100A, bytes(16))])
axis_parent = nested(0x1041, struct.pack("<HIIII", 0, 4000, 8000, 0, 1),
                     [record(0x104F, struct.pack("<Hxxiiii", 0, -1, 2, 3, 4)), nested(0x1035, b"", [frame])])
layout = nested(0x1002, struct.pack("<IIII", 1 << 16, 0, 480 << 16, 300 << 16),
                [record(0x1064, struct.pack("<II", 1 << 16, 1 << 16)), frame, record(0x1044, b"\x08\0\0"),
                 record(0x1046, b"\1\0"), axis_parent, record(0x1065, struct.pack("<I", 2))])
short = nested(0x1002, bytes(15), [record(0x1032, bytes(3)), record(0x1041, bytes(17)), record(0x1064, bytes(7))])

seeds = {
    "layout.biff": chart_sheets(layout),
    "short-payloads.biff": chart_sheets(short, layout),
    "no-chart-record.biff": chart_sheets(record(0x1003, bytes(12))),
}
for name, data in seeds.items():
    open(os.path.join(out, name), "wb").write(data)
