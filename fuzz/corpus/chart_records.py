#!/usr/bin/env python3
# Writes the seeds of chart_records/: the chart substreams of the workbooks in tests/data/xls/
# (taken out of their compound files), and small chart streams: nested frames, a chart cut off
# inside its subtree, cached series cells after the tree, BEGIN/END nesting deeper than the limit,
# axes and chart groups.
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, "chart_records")
samples = os.path.join(here, "..", "..", "tests", "data", "xls")
os.makedirs(out, exist_ok=True)


def compound_stream(data, wanted):
    """The stream named `wanted` of a compound file (version 3, 512-byte sectors)."""
    sector = 1 << struct.unpack_from("<H", data, 30)[0]
    mini_sector = 1 << struct.unpack_from("<H", data, 32)[0]
    dir_start, = struct.unpack_from("<I", data, 48)
    mini_cutoff, = struct.unpack_from("<I", data, 56)
    mini_fat_start, = struct.unpack_from("<I", data, 60)
    fat_sectors = [s for s in struct.unpack_from("<109I", data, 76) if s < 0xFFFFFFFA]

    def body(s):
        return data[(s + 1) * sector:(s + 2) * sector]

    fat = []
    for s in fat_sectors:
        fat += struct.unpack("<%dI" % (sector // 4), body(s))

    def chain(start):
        s, seen = start, []
        while s < 0xFFFFFFFA and s not in seen:
            seen.append(s)
            s = fat[s]
        return b"".join(body(s) for s in seen)

    directory = chain(dir_start)
    entries = [directory[i:i + 128] for i in range(0, len(directory), 128)]
    root_start, = struct.unpack_from("<I", entries[0], 116)
    mini_stream = chain(root_start)
    mini_fat = struct.unpack("<%dI" % (len(chain(mini_fat_start)) // 4), chain(mini_fat_start)) \
        if mini_fat_start < 0xFFFFFFFA else ()
    for e in entries:
        name_len, = struct.unpack_from("<H", e, 64)
        if e[:max(name_len - 2, 0)].decode("utf-16-le") != wanted:
            continue
        start, size = struct.unpack_from("<II", e, 116)
        if size >= mini_cutoff:
            return chain(start)[:size]
        s, parts = start, []
        while s < 0xFFFFFFFA:
            parts.append(mini_stream[s * mini_sector:(s + 1) * mini_sector])
            s = mini_fat[s]
        return b"".join(parts)[:size]
    raise KeyError(wanted)


def chart_substreams(workbook):
    """Every substream from a BOF of type 0x20 to its EOF, headers included."""
    position, start, charts = 0, None, []
    while position + 4 <= len(workbook):
        number, length = struct.unpack_from("<HH", workbook, position)
        if number == 0x0809 and struct.unpack_from("<H", workbook, position + 6)[0] == 0x20:
            start = position
        position += 4 + length
        if number == 0x000A and start is not None:
            charts.append(workbook[start:position])
            start = None
    return charts


written = set()
for name in sorted(os.listdir(samples)):
    if name.endswith(".xls") and name != "password.xls":
        book = compound_stream(open(os.path.join(samples, name), "rb").read(), "Workbook")
        for i, chart in enumerate(chart_substreams(book)):
            if chart not in written:  # charts of the same data come out byte for byte the same
                written.add(chart)
                open(os.path.join(out, "%s-%d.chart" % (name[:-4], i)), "wb").write(chart)


def record(number, data=b""):
    return struct.pack("<HH", number, len(data)) + data


BEGIN, END = record(0x1033), record(0x1034)
bof = record(0x0809, struct.pack("<HHHHII", 0x0600, 0x20, 0x0DBB, 0x07CC, 0, 6))
frame = record(0x1032, bytes(4)) + BEGIN + record(0x1007, bytes(12)) + record(0x100A, bytes(16)) + END
cells = (record(0x1065, b"\2\0") + record(0x0204, struct.pack("<HHHHB", 0, 0, 15, 2, 0) + b"Q1")
         + record(0x1065, b"\1\0") + record(0x0203, struct.pack("<HHHd", 0, 0, 15, 10.0)))
chart = bof + record(0x1002, bytes(16)) + BEGIN + frame + record(0x1003, bytes(12)) + BEGIN + END + END
# Axes and chart groups with the records that register with resolvers: a number format, pie and
# bar-of-pie groups, a 3-D view and a 3-D bar shape.
axis = (record(0x101D, bytes(18)) + BEGIN + record(0x104E, b"\xa4\0") + record(0x101F, bytes(42))
        + record(0x101E, bytes(30)) + END)
group = (record(0x1014, bytes(20)) + BEGIN + record(0x1019, bytes(6)) + record(0x1061, bytes(22))
         + record(0x1067, b"\2\0\x0a\xff") + record(0x103A, bytes(14)) + record(0x1006, bytes(8)) + BEGIN
         + record(0x105F, b"\1\1") + END + END)
groups = bof + record(0x1002, bytes(16)) + BEGIN + record(0x1041, bytes(18)) + BEGIN + axis + group + END + END
seeds = {
    "groups.chart": groups + record(0x000A),
    "frames.chart": chart + record(0x000A),
    "cut.chart": chart[:-9],
    "cells.chart": chart + cells + record(0x000A),
    "deep.chart": bof + record(0x1002) + (BEGIN + record(0x1032)) * 80 + END * 80 + record(0x000A),
}
for name, data in seeds.items():
    open(os.path.join(out, name), "wb").write(data)
