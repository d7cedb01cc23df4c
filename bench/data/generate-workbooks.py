#!/usr/bin/env python3
# Makes the workbooks of the spreadsheet-reader bench with Gnumeric's ssconvert (run by hand; the
# outputs are committed and the bench never runs this): ROWS x 20 cells, in each half of a row
# columns 0-7 numbers and 8-9 strings (a string repeats every 5000 rows), one number format per
# column of a half (10 formats), saved as BIFF8 and gzipped. The one-row workbook is the baseline of
# the memory figures.
import gzip, os, subprocess, sys, tempfile
from xml.sax.saxutils import escape

FORMATS = ["General", "0.00", "#,##0", "0%", "0.00E+00", "yyyy-mm-dd", "h:mm:ss", "# ?/8", "@", "@\" units\""]

def number(row, column):
    return [row * 1.25, row / 7.0, row * 37, (row % 100) / 100.0, row * 1234.5678, 40000 + row % 9000,
            (row % 1440) / 1440.0, row + 0.375][column]

def gnumeric(rows):
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<gnm:Workbook xmlns:gnm="http://www.gnumeric.org/v10.dtd">',
           '<gnm:SheetNameIndex><gnm:SheetName>Data</gnm:SheetName></gnm:SheetNameIndex><gnm:Sheets><gnm:Sheet>',
           '<gnm:Name>Data</gnm:Name><gnm:MaxCol>20</gnm:MaxCol><gnm:MaxRow>%d</gnm:MaxRow><gnm:Styles>' % rows]
    for half in (0, 10):
        for column, code in enumerate(FORMATS):
            out.append('<gnm:StyleRegion startCol="%d" startRow="0" endCol="%d" endRow="%d"><gnm:Style Format="%s"/>'
                       '</gnm:StyleRegion>' % (half + column, half + column, rows - 1, escape(code, {'"': "&quot;"})))
    out.append('</gnm:Styles><gnm:Cells>')
    for row in range(rows):
        for half in (0, 10):
            for column in range(8):
                out.append('<gnm:Cell Row="%d" Col="%d" ValueType="40">%r</gnm:Cell>'
                           % (row, half + column, number(row + half, column)))
            for column in (8, 9):
                out.append('<gnm:Cell Row="%d" Col="%d" ValueType="60">item %d of column %d</gnm:Cell>'
                           % (row, half + column, row % 5000, half + column))
    out.append('</gnm:Cells></gnm:Sheet></gnm:Sheets></gnm:Workbook>')
    return "\n".join(out)

here = os.path.dirname(os.path.abspath(__file__))
with tempfile.TemporaryDirectory() as work:
    for rows in (1, 500, 5000, 50000):
        source = os.path.join(work, "cells.gnumeric")
        with open(source, "w") as f:
            f.write(gnumeric(rows))
        target = os.path.join(work, "cells.xls")
        subprocess.run(["ssconvert", "--export-type=Gnumeric_Excel:excel_biff8", source, target], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(target, "rb") as f, gzip.open(os.path.join(here, "cells-%d.xls.gz" % (rows * 20)), "wb", 9) as g:
            g.write(f.read())
